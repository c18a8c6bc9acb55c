/*
 * Plays notes through an EngineHarness and measures the rendered output with frequencyOf and
 * peakOf. The tests check how a voice source sets its pitch, when sampled one-shot waves end a
 * voice, and how delay, pressure, source muting, the two-source mode and auto bend change what
 * sounds. The fixture keeps one harness per test, so playedFrequency and the ring test release
 * each note and render past its release before the next preset plays.
 */
#include "support/engineSupport.h"
#include "velklib/velkwaveforms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velklib;

namespace
{
	constexpr double kRate = Engine::kEngineSampleRate;
	constexpr uint8_t kSine = 0;           // "001: Sin 1st"
	constexpr uint8_t kStringSus = 222;    // "223: String Sus", one-shot
	constexpr uint8_t kStringAttack = 220; // "221: String Attack", one-shot

	// Converts equal-tempered pitch to hertz, with pitch 69 at 440 Hz. Pitch 70 gives 440 ·
	// 2^(1/12) ≈ 466.16 Hz.
	double noteFrequency(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

	struct VoiceSourceTest : ::testing::Test
	{
		EngineHarness h;
		Engine& engine = *h.engine;

		// Renders the held note, then a long stretch after its note-off so no voice is left for
		// the next call. Frequency is measured on the held part only, skipping its first 1000
		// frames.
		double playedFrequency(const SinglePreset& single, uint8_t note)
		{
			h.playSingle(single);
			const auto out = h.render(24960, {midi(MidiStatus::NoteOn, note, 100)});
			h.render(49920, {midi(MidiStatus::NoteOff, note, 0)});
			return frequencyOf(out[0], kRate, 1000);
		}
	};
}

TEST_F(VoiceSourceTest, PitchFollowsKeyCoarseFineAndSectionTune)
{
	SinglePreset single = testSingle(kSine);
	EXPECT_NEAR(playedFrequency(single, 69), 440.0, 0.5);

	single.sources[0].fine = 100; // one semitone up
	EXPECT_NEAR(playedFrequency(single, 69), noteFrequency(70), 0.5);

	// 50 returns the fine tuning to the value the first check used.
	single.sources[0].fine = 50;
	single.sources[0].keyTrack = false;
	single.sources[0].coarse = 60; // a fixed pitch of 36 on every key
	EXPECT_NEAR(playedFrequency(single, 90), noteFrequency(36), 0.2);
	EXPECT_NEAR(playedFrequency(single, 20), noteFrequency(36), 0.2);
}

TEST_F(VoiceSourceTest, LowPitchesRaiseSampledWavesByOctavesButNotSingleCycles)
{
	SinglePreset single = testSingle(kSine);
	single.sources[0].coarse = 0; // pitch = note - 84: far below 19.94 for a low note
	// A single cycle keeps its low pitch; it is not raised.
	EXPECT_NEAR(playedFrequency(single, 110), noteFrequency(26), 0.2);
	EXPECT_NEAR(playedFrequency(single, 100), noteFrequency(16), 0.2);

	// A sampled wave plays one table on every key: at pitch 10 it sounds as at pitch 22.
	const auto sampledAt = [](uint8_t note) {
		// A fresh harness for each note keeps earlier voices out of the comparison.
		EngineHarness fresh;
		SinglePreset sampled = testSingle(kStringAttack);
		sampled.sources[0].coarse = 0;
		fresh.playSingle(sampled);
		return fresh.render(4992, {midi(MidiStatus::NoteOn, note, 100)})[0];
	};
	const auto raised = sampledAt(84 + 10);
	EXPECT_GT(peakOf(raised), 0.05f);
	// Pitch 10 is below 19.94 and is raised one octave to 22, so its output equals the output at
	// pitch 22 sample for sample, while pitch 21 differs.
	EXPECT_EQ(raised, sampledAt(84 + 22));
	EXPECT_NE(raised, sampledAt(84 + 21));
}

TEST_F(VoiceSourceTest, VoiceEndsWhenItsOneShotSampleHasPlayed)
{
	h.playSingle(testSingle(kStringAttack));
	const auto out = h.render(static_cast<int>(kRate * 2), {midi(MidiStatus::NoteOn, 68, 100)});
	EXPECT_GT(peakOf(out[0]), 0.05f);
	// Everything after 1.5 seconds is silent because the one-shot sample has run out.
	EXPECT_EQ(peakOf(out[0], static_cast<size_t>(kRate * 1.5)), 0.0f);
	EXPECT_EQ(engine.getActiveVoiceCount(), 0u); // although its envelope still sustains
	// The String Sus entry of the waveform table is marked as not looping.
	EXPECT_FALSE(engine.getWaveforms()[kStringSus].loop);
}

TEST(VoiceSourceRendering, AOneShotSampleEndsOnTheSameSampleInBlocksOfAnySize)
{
	const auto renderInBlocks = [](int block) {
		EngineHarness h;
		h.playSingle(testSingle(kStringAttack));
		constexpr int kFrames = 12000; // the sample has ended after about 7500
		std::vector<float> out;
		for (int done = 0; done < kFrames; done += block)
		{
			// The last block is cut to fit. With 61-frame blocks, 196 full blocks cover 11956
			// frames and a final block of 44 frames follows.
			const int frames = std::min(block, kFrames - done);
			const auto part = h.render(frames, done == 0 ? std::vector{midi(MidiStatus::NoteOn, 68, 100)}
			                                             : std::vector<SMidiEvent>{});
			out.insert(out.end(), part[0].begin(), part[0].end());
		}
		return out;
	};
	const auto whole = renderInBlocks(3000);
	ASSERT_GT(peakOf(whole), 0.05f);
	// Equal output with 1-frame and 61-frame blocks shows that the sample's end does not depend on
	// block boundaries.
	EXPECT_EQ(renderInBlocks(1), whole);
	EXPECT_EQ(renderInBlocks(61), whole);
}

TEST_F(VoiceSourceTest, DelayedSourceStaysSilentUntilItsDelayEnds)
{
	SinglePreset single = testSingle(kSine);
	single.sources[0].envDelay = 40; // tenths of a second
	h.playSingle(single);
	const auto out = h.render(static_cast<int>(kRate), {midi(MidiStatus::NoteOn, 60, 100)});
	const auto delay = static_cast<size_t>(envDelayTime(40) * kRate);
	// The silence check stops two frames short of the computed delay of envDelayTime(40) · kRate
	// frames. From the delay on, the source must be loud.
	EXPECT_EQ(peakOf(std::vector<float>(out[0].begin(), out[0].begin() + static_cast<long>(delay) - 2)), 0.0f);
	EXPECT_GT(peakOf(out[0], delay), 0.3f);
}

TEST_F(VoiceSourceTest, PressureCanSilenceOrOpenASource)
{
	SinglePreset single = testSingle(kSine);
	single.sources[0].levelModPressure = 100;
	h.playSingle(single);
	EXPECT_GT(peakOf(h.render(4992, {midi(MidiStatus::NoteOn, 60, 100)})[0]), 0.3f);
	// With levelModPressure 100, full channel pressure silences the held note; the first 10 frames
	// of that block are not checked.
	EXPECT_EQ(peakOf(h.render(4992, {midi(MidiStatus::ChannelPressure, 127)})[0], 10), 0.0f);

	single.sources[0].levelModPressure = 0;
	h.playSingle(single);
	// With levelModPressure 0, the note starts silent under zero pressure and opens under full
	// pressure.
	EXPECT_EQ(peakOf(h.render(4992, {midi(MidiStatus::ChannelPressure, 0), midi(MidiStatus::NoteOn, 60, 100)})[0]),
	          0.0f);
	EXPECT_GT(peakOf(h.render(4992, {midi(MidiStatus::ChannelPressure, 127)})[0], 10), 0.3f);
}

TEST_F(VoiceSourceTest, MutedFirstSourceStillModulatesTheSecond)
{
	SinglePreset single = testSingle(kSine);
	single.sourceMute[0] = true;
	single.sourceMute[1] = false;
	// With ampModS1S2 at 2, source 1 still shapes source 2 although source 1 is muted. With 0, the
	// output is plain source 2 at pitch 72.
	single.ampModS1S2 = 2;
	single.sources[1].coarse = 96; // an octave up: the product holds the sum and difference tones
	h.playSingle(single);
	const auto ring = h.render(9984, {midi(MidiStatus::NoteOn, 60, 100)})[0];
	h.render(49920, {midi(MidiStatus::NoteOff, 60, 0)});

	single.ampModS1S2 = 0;
	h.playSingle(single);
	const auto plain = h.render(9984, {midi(MidiStatus::NoteOn, 60, 100)})[0];
	EXPECT_NEAR(frequencyOf(plain, kRate, 1000), noteFrequency(72), 1.0);
	EXPECT_GT(peakOf(ring, 1000), 0.2f);
	EXPECT_NE(ring, plain);
}

TEST_F(VoiceSourceTest, TwoSourceSingleNeverPlaysSourcesThreeAndFour)
{
	SinglePreset single = testSingle(kSine);
	single.sourceMute[0] = true;
	single.sourceMute[1] = true;
	// With source2or4 at 0, only sources 1 and 2 play, so muting both leaves silence. With 1,
	// sources 3 and 4 sound.
	single.source2or4 = 0;
	h.playSingle(single);
	EXPECT_EQ(peakOf(h.render(4992, {midi(MidiStatus::NoteOn, 60, 100)})[0]), 0.0f);
	single.source2or4 = 1;
	h.playSingle(single);
	EXPECT_GT(peakOf(h.render(4992, {midi(MidiStatus::NoteOn, 60, 100)})[0]), 0.3f);
}

TEST_F(VoiceSourceTest, AutoBendStartsAwayAndGlidesToThePitch)
{
	SinglePreset single = testSingle(kSine);
	single.sources[0].vibABend = true;
	single.autoBendDepth = 100; // +12 semitones at the start
	single.autoBendTime = 60;
	h.playSingle(single);
	const float bendTime = envDelayTime(60);
	const auto out = h.render(static_cast<int>(kRate * (bendTime + 0.5)), {midi(MidiStatus::NoteOn, 57, 100)})[0];
	const std::vector<float> start(out.begin(), out.begin() + 2000);
	// The first 2000 frames are already gliding down, so they only have to sit above pitch 66,
	// nine semitones up, and not the full twelve.
	EXPECT_GT(frequencyOf(start, kRate), noteFrequency(57 + 9));
	// From 100 frames after the bend time on, the pitch must have settled on note 57.
	EXPECT_NEAR(frequencyOf(out, kRate, static_cast<size_t>(kRate * bendTime) + 100), noteFrequency(57), 1.0);
}
