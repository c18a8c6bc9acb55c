/*
 * Drives a live engine through EngineHarness to check parameter edits and what they do to the
 * stored presets. The cases are smoothed and unsmoothed changes reaching the stored single,
 * refusal of parameters that belong to the other play mode, the source-mix crossfade, the mode
 * parameter, source swapping, and the parameter values a newly activated preset sets. The fixture
 * builds a fresh harness for each test, so no engine state carries between tests. Values go in
 * normalized to 0..1 through normalized(). Changes take effect while the engine renders, so the
 * tests render before they read stored values.
 */
#include "support/engineSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velklib;

namespace
{
	// Inverts the g_params scaling: a value equal to m_min gives 0, and m_min plus the parameter's
	// range gives 1.
	float normalized(EParam param, float value) { return (value - g_params[param].m_min) * g_params[param].m_invRange; }

	struct EngineParameterTest : ::testing::Test
	{
		EngineHarness h;
		// Bound in the initializer after h, which is declared first; members initialize in
		// declaration order, so swapping the two would bind to an unconstructed harness.
		Engine& engine = *h.engine;
	};
}

TEST_F(EngineParameterTest, SmoothedChangeWalksThroughThePatchValues)
{
	SinglePreset single = testSingle();
	single.sources[2].envAttack = 0;
	h.playSingle(single);
	// The first block applies every parameter, so the smoothed change below starts from the stored
	// attack of 0.
	h.render(16);
	ASSERT_TRUE(engine.setParameter(Param_SourceS3EnvAttack, 1.0f, true));
	int previous = 0;
	// The ramp lasts 4992 samples. After each 96-sample step the stored value must never fall and
	// must lie within 1 of its linear share, for example 100 * 96 / 4992 ≈ 1.9 after the first
	// step.
	for (int step = 0; step < 4992; step += 96)
	{
		h.render(96);
		const int stored = engine.getBanks().getSingles()[0].sources[2].envAttack;
		EXPECT_GE(stored, previous);
		EXPECT_NEAR(stored, 100.0 * (step + 96) / 4992.0, 1.0);
		previous = stored;
	}
	EXPECT_EQ(engine.getBanks().getSingles()[0].sources[2].envAttack, 100);
}

TEST_F(EngineParameterTest, UnsmoothedChangeArrivesOnTheNextSample)
{
	h.playSingle(testSingle());
	h.render(16);
	// An unsmoothed change skips the ramp and shows in the stored preset after a single rendered
	// sample.
	engine.setParameter(Param_SourceS1Coarse, normalized(Param_SourceS1Coarse, 96.0f), false);
	h.render(1);
	EXPECT_EQ(engine.getBanks().getSingles()[0].sources[0].coarse, 96);
}

TEST_F(EngineParameterTest, ParametersOfTheOtherModeAreRefused)
{
	h.render(16);
	// A fresh engine plays in Single mode, so a Multi parameter is refused and the refusal is
	// logged.
	EXPECT_FALSE(engine.setParameter(Param_MultiVolume, 0.5f, false));
	EXPECT_TRUE(h.log.contains("Refusing to modify parameter Param_MultiVolume in mode != Multi"));
	engine.setPlayMode(PlayMode::Multi);
	const SinglePreset before = engine.getBanks().getSingles()[0];
	EXPECT_FALSE(engine.setParameter(Param_Volume, 0.2f, true));
	EXPECT_TRUE(h.log.contains("Refusing to modify parameter Param_Volume in mode != Single"));
	// 5000 samples outlast the 4992-sample ramp, so a refused smoothed change would have landed by
	// now if it had been accepted.
	h.render(5000);
	EXPECT_EQ(engine.getBanks().getSingles()[0], before);
}

TEST_F(EngineParameterTest, SourceMixCrossfadesBetweenPairs)
{
	SinglePreset single = testSingle();
	single.sourceMute[0] = true;
	single.sourceMute[1] = false;
	h.playSingle(single);
	// Source 1 is muted and source 2 is not. At mix -1 the note is silent, so that end of the mix
	// weighs source 1 alone.
	engine.setParameter(Param_SourceMix12, normalized(Param_SourceMix12, -1.0f), false);
	EXPECT_EQ(peakOf(h.render(4992, {midi(MidiStatus::NoteOn, 60, 100)})[0]), 0.0f);
	engine.setParameter(Param_SourceMix12, normalized(Param_SourceMix12, 0.0f), false);
	// At the middle of the mix the unmuted source 2 is heard.
	EXPECT_GT(peakOf(h.render(4992)[0], 1), 0.3f);
}

TEST_F(EngineParameterTest, ModeParameterSwitchesAtOnce)
{
	h.render(16);
	EXPECT_TRUE(engine.setParameter(Param_Mode, 1.0f, true));
	EXPECT_EQ(engine.getPlayMode(), PlayMode::Multi);
	EXPECT_EQ(engine.getParameter(Param_Mode), 1.0f);
	// The mode switch sends exactly one notification and no other listener call.
	EXPECT_EQ(h.listener.calls, std::vector<std::string>{"playModeChanged"});
}

TEST_F(EngineParameterTest, SwappingSourcesLeavesTheMuteFlagsInPlace)
{
	SinglePreset single = testSingle();
	single.sources[0].wave = 5;
	single.sources[1].wave = 6;
	single.sourceMute[0] = true;
	single.sourceMute[1] = false;
	h.playSingle(single);
	// Only the source contents trade places; sourceMute[0] keeps its value.
	EXPECT_TRUE(engine.swapSources(0, 1));
	EXPECT_EQ(engine.getBanks().getSingles()[0].sources[0].wave, 6);
	EXPECT_EQ(engine.getBanks().getSingles()[0].sources[1].wave, 5);
	EXPECT_TRUE(engine.getBanks().getSingles()[0].sourceMute[0]);
	// Swapping a source with itself is refused, and so is index 4.
	EXPECT_FALSE(engine.swapSources(2, 2));
	EXPECT_FALSE(engine.swapSources(0, 4));
}

TEST_F(EngineParameterTest, ActivatingAPresetMovesTheParameters)
{
	engine.storeSingle(5, testSingle());
	engine.setSingle(5);
	// Activating a preset pushes its values into the parameters: sustain reads 1.0, and each name
	// character is exposed as a parameter holding its character code.
	EXPECT_FLOAT_EQ(engine.getParameter(Param_SourceS1EnvSustain), 1.0f);
	EXPECT_FLOAT_EQ(engine.getParameter(Param_Volume), normalized(Param_Volume, 100.0f));
	EXPECT_FLOAT_EQ(engine.getParameter(Param_Name01), normalized(Param_Name01, 'T'));
}
