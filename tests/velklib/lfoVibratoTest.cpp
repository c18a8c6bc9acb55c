/*
 * Checks the LFO and the vibrato at the engine's rate. Lfo::process is called once per sample with
 * a preset and a wheel value, and its output moves in steps of 1/64 at most once every
 * kHoldSamples. Cycle lengths are measured between rising edges of the square shape and compared
 * with the lfoSpeed table. Equal seeds must give equal random steps. Vibrato::process is checked
 * as a function of the preset, the LFO value, pressure and wheel.
 */
#include "velklib/velkconversion.h"
#include "velklib/velklfo.h"
#include "velklib/velkvibrato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velklib;

namespace
{
	constexpr float kRate = 49920.0f;
	constexpr unsigned kHoldSamples = 848; // 17 ms at 49920 Hz

	enum Shape
	{
		Tri = 0,
		Saw = 1,
		Square = 2,
		RandomShape = 3,
	};

	// Every other preset field keeps its default. wheelMode 0 is depth mode and 1 is speed mode,
	// as the wheel tests show.
	SinglePreset lfoSingle(int shape, uint8_t speed, int wheelMode = 0)
	{
		SinglePreset single;
		single.lfoShape = shape;
		single.lfoSpeed = speed;
		single.vibWheelMode = wheelMode;
		return single;
	}

	std::vector<float> runLfo(Lfo& lfo, const SinglePreset& single, unsigned samples, float modWheel = 0.0f)
	{
		std::vector<float> outputs(samples);
		for (float& output : outputs)
			output = lfo.process(single, kRate, modWheel);
		return outputs;
	}

	// Sample positions where the output changes.
	std::vector<size_t> changes(const std::vector<float>& outputs)
	{
		std::vector<size_t> positions;
		for (size_t i = 1; i < outputs.size(); ++i)
		{
			if (outputs[i] != outputs[i - 1])
				positions.push_back(i);
		}
		return positions;
	}

	// Sample positions where a square output rises.
	std::vector<size_t> risingEdges(const std::vector<float>& outputs)
	{
		std::vector<size_t> positions;
		for (size_t i = 1; i < outputs.size(); ++i)
		{
			// On the square shape, which takes only 0 and 1, each increase is a 0-to-1 edge.
			if (outputs[i] > outputs[i - 1])
				positions.push_back(i);
		}
		return positions;
	}
}

TEST(Lfo, OutputMovesInStepsOf1Over64AtMostOnceEvery17ms)
{
	Random random;
	Lfo lfo(random);
	const std::vector<float> outputs = runLfo(lfo, lfoSingle(Tri, 100), 20000);
	for (float output : outputs)
		ASSERT_EQ(output * 64, std::trunc(output * 64));
	const std::vector<size_t> positions = changes(outputs);
	// More than ten changes make sure the spacing check below actually compares positions.
	ASSERT_GT(positions.size(), 10u);
	for (size_t i = 1; i < positions.size(); ++i)
		EXPECT_GE(positions[i] - positions[i - 1], kHoldSamples);
}

TEST(Lfo, SlowTriangleWalksThroughEveryStep)
{
	Random random;
	Lfo lfo(random);
	// Speed 0 takes 12.32 s per cycle, 614822 samples here, so the run covers one cycle.
	const std::vector<float> outputs = runLfo(lfo, lfoSingle(Tri, 0), static_cast<unsigned>(12.32f * kRate));
	EXPECT_EQ(outputs.front(), -63.0f / 64);
	EXPECT_GE(*std::max_element(outputs.begin(), outputs.end()), 63.0f / 64);
	EXPECT_EQ(outputs.back(), -63.0f / 64);
	std::vector<float> levels = outputs;
	std::sort(levels.begin(), levels.end());
	// The steps from -63/64 to 63/64 are 127 distinct values, and one full cycle must visit each
	// of them.
	EXPECT_GE(std::unique(levels.begin(), levels.end()) - levels.begin(), 127);
}

TEST(Lfo, SquareIsUnipolar)
{
	Random random;
	Lfo lfo(random);
	const std::vector<float> outputs = runLfo(lfo, lfoSingle(Square, 100), 20000);
	for (float output : outputs)
		ASSERT_TRUE(output == 0.0f || output == 1.0f) << output;
	EXPECT_GT(risingEdges(outputs).size(), 3u);
}

TEST(Lfo, SpeedIndexZeroIsOneCycleIn12Seconds)
{
	Random random;
	Lfo lfo(random);
	// 1,400,000 samples are about 28 s, room for two 12.32 s cycles and so for exactly two rising
	// edges one cycle apart.
	const std::vector<size_t> edges = risingEdges(runLfo(lfo, lfoSingle(Square, 0), 1400000));
	ASSERT_EQ(edges.size(), 2u);
	// The phase runs in single precision: the cycle is close to, not exactly, the table's time.
	EXPECT_NEAR(static_cast<float>(edges[1] - edges[0]), 12.32f * kRate, 0.01f * 12.32f * kRate);
}

TEST(Lfo, WheelRaisesTheSpeedIndexBy32InSpeedMode)
{
	Random random;
	Lfo lfo(random);
	// lfoSpeed gives cycles per second, so rate over speed is the number of samples per cycle at
	// index 32.
	const float cycle = kRate / lfoSpeed(32);
	const std::vector<size_t> edges = risingEdges(runLfo(lfo, lfoSingle(Square, 0, 1), 40000, 1.0f));
	ASSERT_GE(edges.size(), 3u);
	// The gap between the second and third edges is measured, so a partial first cycle does not
	// count.
	EXPECT_NEAR(static_cast<float>(edges[2] - edges[1]), cycle, 0.005f * cycle);

	// In depth mode the wheel leaves the speed alone.
	Lfo depthMode(random);
	// At index 0, 40000 samples (about 0.8 s) are far too few for a rising edge.
	EXPECT_EQ(risingEdges(runLfo(depthMode, lfoSingle(Square, 0, 0), 40000, 1.0f)).size(), 0u);
}

TEST(Lfo, RandomTakesANewValueOncePerCycle)
{
	Random random;
	Lfo lfo(random);
	// Ten cycles are run; eight to ten changes are accepted, each about one cycle apart.
	const unsigned cycle = static_cast<unsigned>(kRate / lfoSpeed(100));
	const std::vector<float> outputs = runLfo(lfo, lfoSingle(RandomShape, 100), 10 * cycle);
	const std::vector<size_t> positions = changes(outputs);
	EXPECT_GE(positions.size(), 8u);
	EXPECT_LE(positions.size(), 10u);
	for (size_t i = 1; i < positions.size(); ++i)
		EXPECT_NEAR(static_cast<float>(positions[i] - positions[i - 1]), cycle, 0.005f * cycle);
	for (float output : outputs)
		ASSERT_TRUE(output >= -1.0f && output <= 1.0f);
}

TEST(Lfo, EachEngineGeneratorGivesTheSameRandomSteps)
{
	Random first(7);
	Random second(7);
	Lfo a(first);
	Lfo b(second);
	Random other(7);
	Lfo unrelated(other);
	const SinglePreset single = lfoSingle(RandomShape, 100);
	// The third generator shares the seed but runs first, showing that generators keep separate
	// state.
	runLfo(unrelated, single, 30000);
	EXPECT_EQ(runLfo(a, single, 30000), runLfo(b, single, 30000));
}

TEST(Vibrato, DepthInWholeSemitonesMovedByPressureAndWheel)
{
	struct Case
	{
		uint8_t depth;
		uint8_t pressureToVibrato;
		int wheelMode;
		float pressure;
		float wheel;
		float expected; // semitones at LFO value 1
	};
	// The comments give the depth relative to 50, which is the centre.
	const Case cases[] = {
	    {60, 50, 0, 0.0f, 0.0f, 0.0f},   // +10 is below one semitone
	    {70, 50, 0, 0.0f, 0.0f, 1.0f},   // +20
	    {100, 50, 0, 0.0f, 0.0f, 12.0f}, // +50
	    {0, 50, 0, 0.0f, 0.0f, -12.0f},  // -50
	    {50, 50, 0, 0.0f, 1.0f, 1.0f},   // a full wheel adds a semitone
	    {30, 50, 0, 0.0f, 1.0f, 0.0f},   // also to a negative depth
	    {50, 50, 1, 0.0f, 1.0f, 0.0f},   // not in speed mode
	    {100, 50, 0, 0.0f, 1.0f, 12.0f}, // at most 12
	    {50, 100, 1, 1.0f, 0.0f, 12.0f}, // full pressure, full pressureToVibrato
	    {30, 100, 1, 0.5f, 0.0f, -7.0f}, // pressure deepens a negative depth
	    {100, 0, 1, 1.0f, 0.0f, 0.0f},   // and reduces, but never past zero
	    {70, 0, 1, 1.0f, 0.0f, 0.0f},
	};
	for (const Case& c : cases)
	{
		SinglePreset single;
		single.vibratoDepth = c.depth;
		single.pressureToVibrato = c.pressureToVibrato;
		single.vibWheelMode = c.wheelMode;
		EXPECT_FLOAT_EQ(Vibrato::process(single, 1.0f, c.pressure, c.wheel), c.expected)
		    << "depth " << int(c.depth) << " pressure to vibrato " << int(c.pressureToVibrato);
		// At an LFO value of -0.5 the result is exactly -0.5 times the result at 1, so vibrato
		// scales linearly with the LFO.
		EXPECT_FLOAT_EQ(Vibrato::process(single, -0.5f, c.pressure, c.wheel), -0.5f * c.expected);
	}
}
