/*
 * Checks the Env envelope sample by sample against a model of its per-sample rule. The envelope
 * waits out a start delay, during which advance reports no output, then runs an attack, a
 * logarithmic decay to the sustain level, and a release from whatever level the note-off finds.
 * The helpers run the envelope for a number of outputs or until a state. Stage recomputes each
 * expected value with the same float steps, so outputs can be compared exactly.
 */
#include "velklib/velkenvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velklib;

namespace
{
	// At this rate 0.01 s is 499.2 samples and 0.1 s is 4992.
	constexpr float kRate = 49920.0f;
	constexpr uint8_t kRelease1058ms = 46; // envDecayToSeconds[46] = 1.058 s

	// The outputs of `count` samples after the delay.
	std::vector<float> run(Env& env, unsigned count)
	{
		std::vector<float> outputs;
		float output = -1.0f;
		while (outputs.size() < count)
		{
			// advance returns false while the delay counts down, and those calls are skipped, so
			// index 0 is the first sample after the delay.
			if (env.advance(output))
				outputs.push_back(output);
		}
		return outputs;
	}

	// The per-sample rule: value += value x coeff, where coeff = (ln target - ln start) / (rate x time).
	struct Stage
	{
		float value;
		float coeff;

		float step()
		{
			// Kept in float and in this order because the tests compare with ASSERT_EQ, not with a
			// tolerance.
			value += value * coeff;
			return value;
		}
	};

	// Attack and release aim at silence, whose logarithm is a double constant.
	float coeffToSilence(double lnStart, float seconds)
	{
		// The difference of logarithms and the division are done in double, and only the result is
		// narrowed to float.
		return static_cast<float>((Env::kLnSilence - lnStart) / (kRate * seconds));
	}

	float decayCoeff(float sustain, float start, float seconds)
	{
		// Everything stays in float here. With sustain 0.5, start 1 and 0.1 s this gives about
		// -0.693 / 4992 = -1.39e-4 per sample.
		return (std::log(sustain) - std::log(start)) / (kRate * seconds);
	}

	// Samples until the envelope reports `state`.
	unsigned samplesUntil(Env& env, Env::State state)
	{
		unsigned samples = 0;
		float output = 0.0f;
		// Counts every advance call, including delay calls that produce no output.
		while (env.getState() != state)
		{
			env.advance(output);
			++samples;
		}
		return samples;
	}
}

TEST(Envelope, AFreshEnvelopeIsFinishedNearSilence)
{
	Env env;
	float output = 0.0f;
	EXPECT_TRUE(env.isFinished());
	// Even a finished envelope reports an output, and that output is the silence level rather than
	// 0.
	EXPECT_TRUE(env.advance(output));
	EXPECT_EQ(output, Env::kSilence);
	env.release(10);
	EXPECT_TRUE(env.isFinished());
}

TEST(Envelope, TheDelayKeepsTheSourceSilentUntilTheCounterReachesIt)
{
	Env env;
	env.start(100, 0.01f, 0.1f, 0.5f, kRate);
	float output = -1.0f;
	// With a delay of 100, calls 1 to 99 return false and the 100th gives the attack's first
	// output, 0.
	for (int i = 1; i < 100; ++i)
		EXPECT_FALSE(env.advance(output)) << i;
	EXPECT_TRUE(env.advance(output));
	EXPECT_EQ(output, 0.0f);
	EXPECT_EQ(env.getState(), Env::Attack);

	env.start(0, 0.01f, 0.1f, 0.5f, kRate);
	EXPECT_TRUE(env.advance(output));
}

TEST(Envelope, AttackAndDecayFollowThePerSampleRule)
{
	const float attack = 0.01f, decay = 0.1f, sustain = 0.5f;
	Env env;
	env.start(0, attack, decay, sustain, kRate);
	const std::vector<float> outputs = run(env, 10000);

	EXPECT_EQ(outputs[0], 0.0f);
	// The attack output is 1 minus a value that starts at 1 and falls towards silence.
	Stage rising{1.0f, coeffToSilence(0.0, attack)};
	size_t i = 1;
	while (rising.value > Env::kSilence)
	{
		const float expected = 1.0f - rising.step();
		ASSERT_EQ(outputs[i], expected) << "attack sample " << i;
		++i;
	}
	// The attack takes about its time; the decay starts from the level reached.
	EXPECT_NEAR(static_cast<float>(i), attack * kRate, attack * kRate * 0.02f);
	const float start = 1.0f - rising.value;
	// The decay's first sample repeats the attack's end level; the decay step applies from the
	// next sample on.
	ASSERT_EQ(outputs[i], start);
	Stage falling{start, decayCoeff(sustain, start, decay)};
	const size_t decayStart = i;
	while (falling.value > sustain)
	{
		++i;
		ASSERT_EQ(outputs[i], falling.step()) << "decay sample " << i;
	}
	EXPECT_NEAR(static_cast<float>(i - decayStart), decay * kRate, decay * kRate * 0.02f);
	// The sustain holds the last decay value.
	for (++i; i < outputs.size(); ++i)
		ASSERT_EQ(outputs[i], falling.value);
	EXPECT_EQ(env.getState(), Env::Sustain);
}

TEST(Envelope, ZeroAttackOutputsFullLevelAndDecaysFromThereNextSample)
{
	Env env;
	env.start(0, 0.0f, 0.1f, 0.5f, kRate);
	const std::vector<float> outputs = run(env, 3);
	// With no attack the first output is already 1, and the decay's first sample repeats it before
	// the first step.
	EXPECT_EQ(outputs[0], 1.0f);
	EXPECT_EQ(outputs[1], 1.0f);
	EXPECT_EQ(env.getState(), Env::Decay);
	EXPECT_EQ(outputs[2], 1.0f + decayCoeff(0.5f, 1.0f, 0.1f));
}

TEST(Envelope, SustainAboveTheAttacksEndHoldsTheAttacksEnd)
{
	Env env;
	// A sustain of 1.0 lies above anything the attack reaches. The envelope therefore moves to
	// Sustain after one decay sample and holds the attack's last level.
	env.start(0, 0.005f, 1.0f, 1.0f, kRate);
	EXPECT_GT(samplesUntil(env, Env::Decay), 0u);
	float end = 0.0f;
	env.advance(end);
	EXPECT_EQ(env.getState(), Env::Sustain);
	EXPECT_LT(end, 1.0f);
	EXPECT_GE(end, 1.0f - Env::kSilence);
	EXPECT_EQ(run(env, 10).back(), end);
}

TEST(Envelope, ReleaseFromSustainTakesTheReleaseTime)
{
	Env env;
	env.start(0, 0.0f, 0.01f, 0.5f, kRate);
	samplesUntil(env, Env::Sustain);
	float level = 0.0f;
	env.advance(level);
	ASSERT_NEAR(level, 0.5f, 0.01f);

	env.release(kRelease1058ms);
	EXPECT_EQ(env.getState(), Env::Release);
	// The release starts from the current level, so its coefficient uses ln(level) rather than ln
	// 1.
	Stage falling{level, coeffToSilence(std::log(level), envDecayTime(kRelease1058ms))};
	float output = 0.0f;
	env.advance(output);
	EXPECT_EQ(output, falling.step());
	// 1.058 s x 49920 gives about 52815 samples, so the tolerance is about 528.
	const float expectedSamples = envDecayTime(kRelease1058ms) * kRate;
	EXPECT_NEAR(static_cast<float>(samplesUntil(env, Env::Finished)), expectedSamples, expectedSamples * 0.01f);
	env.advance(output);
	EXPECT_LE(output, Env::kSilence);
	EXPECT_TRUE(env.isFinished());
}

TEST(Envelope, NoteOffDuringTheDelayFinishesAtOnce)
{
	Env env;
	env.start(1000, 0.01f, 0.1f, 0.5f, kRate);
	float output = -1.0f;
	env.advance(output);
	env.release(kRelease1058ms);
	EXPECT_TRUE(env.isFinished());
	EXPECT_TRUE(env.advance(output));
	EXPECT_EQ(output, 0.0f);
}

TEST(Envelope, NoteOffDuringTheAttackReleasesFromTheLevelReached)
{
	Env env;
	env.start(0, 0.05f, 0.1f, 0.5f, kRate);
	const float reached = run(env, 200).back();
	ASSERT_GT(reached, 0.1f);
	env.release(kRelease1058ms);
	Stage falling{reached, coeffToSilence(std::log(reached), envDecayTime(kRelease1058ms))};
	const std::vector<float> outputs = run(env, 3);
	for (float output : outputs)
		EXPECT_EQ(output, falling.step());
}

TEST(Envelope, NoteOffBelowSilenceEndsAtOnceWithZero)
{
	Env env;
	env.start(0, 0.05f, 0.1f, 0.5f, kRate);
	// This level is below silence, so the note-off ends the note at once instead of starting a
	// release.
	ASSERT_EQ(run(env, 1).back(), 0.0f); // the attack's first output
	env.release(kRelease1058ms);
	EXPECT_TRUE(env.isFinished());
	EXPECT_EQ(run(env, 1).back(), 0.0f);
}

TEST(Envelope, ZeroDecayAndZeroSustainAreClampedInsteadOfBreakingTheCoefficient)
{
	Env env;
	// Zero decay time and zero sustain would put a division by zero and ln 0 into the decay
	// coefficient. The outputs must still stay finite and non-negative and settle within 20% of
	// kMinSustainLevel.
	env.start(0, 0.0f, 0.0f, 0.0f, kRate);
	for (float output : run(env, 2000))
	{
		ASSERT_TRUE(std::isfinite(output));
		ASSERT_GE(output, 0.0f);
	}
	EXPECT_EQ(env.getState(), Env::Sustain);
	EXPECT_NEAR(run(env, 1).back(), Env::kMinSustainLevel, Env::kMinSustainLevel * 0.2f);
}
