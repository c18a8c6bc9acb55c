/*
 * Checks the velkconversion lookup tables and curve functions against fixed values. The tables are
 * read at chosen indices; the functions map raw patch values to times, levels, depths, speeds,
 * key-scaling factors and velocity factors. The last test checks what happens to raw values past a
 * table's end. Every test reads tables or calls free functions, so the tests share no state and
 * may run in any order. Most float results are compared exactly, so a change in rounding anywhere
 * in a curve shows up as a failure.
 */
#include "velklib/velkconversion.h"

#include <gtest/gtest.h>

using namespace velklib;

TEST(CurveTables, LineTablesFollowTheirPointsRoundingHalvesUp)
{
	// Each case pairs a 101-entry table, held by reference, with an index in 0..100 and the entry
	// expected there.
	struct Case
	{
		const std::array<uint16_t, 101>& table;
		unsigned index;
		uint16_t expected;
	};
	// The points sit on both sides of the bends in the tables: in the first table, index 10 reads
	// 10, 11 reads 12 and 12 reads 15, so the step between neighbours grows from 2 to 3.
	const Case cases[] = {
	    {g_bufTesmo_08754, 0, 0},      {g_bufTesmo_08754, 10, 10},    {g_bufTesmo_08754, 11, 12},
	    {g_bufTesmo_08754, 12, 15},    {g_bufTesmo_08754, 62, 244},   {g_bufTesmo_08754, 76, 544},
	    {g_bufTesmo_08754, 100, 4000}, {g_bufTesmo_08855, 0, 16},     {g_bufTesmo_08855, 1, 59},
	    {g_bufTesmo_08855, 88, 2116},  {g_bufTesmo_08855, 100, 2500}, {g_bufTesmo_11045, 50, 0},
	    {g_bufTesmo_11045, 65, 74},    {g_bufTesmo_11045, 91, 691},   {g_bufTesmo_11045, 100, 1536},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.table[c.index], c.expected) << "index " << c.index;
	// The third table is mirrored around its middle entry, which is 0, so it rises the same way
	// towards both ends; d stops at 50 so both reads stay within 0..100.
	for (unsigned d = 0; d <= 50; ++d)
		EXPECT_EQ(g_bufTesmo_11045[50 - d], g_bufTesmo_11045[50 + d]) << "distance " << d;
}

TEST(CurveTables, KeyScalingCurvesRampBetweenTheirFlatParts)
{
	// Curves are stored back to back in one flat array of 128 entries each, so key k of curve c
	// sits at c * 128 + k.
	auto key = [](unsigned curve, unsigned k) { return g_ksCurves[curve * 128 + k]; };
	// Curve 0 stays flat at 0 up to key 36, starts rising at 37 and is at full scale by key 96.
	EXPECT_EQ(key(0, 36), 0);
	EXPECT_EQ(key(0, 37), 2);
	EXPECT_EQ(key(0, 96), 127);
	EXPECT_EQ(key(2, 60), 96);
	// Curve 3 holds 0 up to key 54, ramps from key 55 to key 77 and reaches 127 at 78.
	EXPECT_EQ(key(3, 54), 0);
	EXPECT_EQ(key(3, 55), 5);
	EXPECT_EQ(key(3, 77), 122);
	EXPECT_EQ(key(3, 78), 127);
	EXPECT_EQ(key(4, 127), 127);
}

TEST(Curves, DepthsMoveInWholeSemitones)
{
	// Inputs below 20 give no depth, and the results are whole semitone counts, so exact
	// comparison holds: 20 gives 1, 45 gives 7 and 50 gives 12.
	EXPECT_EQ(vibratoDepth(0), 0.0f);
	EXPECT_EQ(vibratoDepth(19), 0.0f);
	EXPECT_EQ(vibratoDepth(20), 1.0f);
	EXPECT_EQ(vibratoDepth(45), 7.0f);
	EXPECT_EQ(vibratoDepth(50), 12.0f);
	EXPECT_EQ(ksToFreq(20), 1.0f);
	EXPECT_EQ(autoBendDepth(50), 12.0f);
	EXPECT_EQ(pressureToFreq(19), 0.0f);
}

TEST(Curves, TimesLevelsAndSpeeds)
{
	// The delay time is computed rather than stored exactly, so it is compared within float
	// tolerance; raw 0 must still give exactly 0.
	EXPECT_FLOAT_EQ(envDelayTime(100), 12.0276f);
	EXPECT_FLOAT_EQ(envDelayTime(10), 0.030069f);
	EXPECT_EQ(envDelayTime(0), 0.0f);
	EXPECT_EQ(envAttackTime(100), 33.4696f);
	EXPECT_EQ(envDecayTime(0), 0.00364583f);
	EXPECT_EQ(envLevel(100), 1.0f);
	EXPECT_EQ(envSustainLevel(0), 0.00298182f);
	EXPECT_EQ(volume(99), 1.0f);
	EXPECT_EQ(pressureToEnvLevel(127), 1.0f);
	// The expected speeds are written as reciprocals of 12.32 at raw 0 and of 0.078182 at raw 100.
	EXPECT_FLOAT_EQ(lfoSpeed(0), 1.0f / 12.32f);
	EXPECT_FLOAT_EQ(lfoSpeed(100), 1.0f / 0.078182f);
}

TEST(Curves, KeyScalingFactor)
{
	// Both pairs fit one curve value scaled two ways: value 127 gives 127/128 = 0.9921875 with the
	// flag set and 127/64 - 1 = 0.984375 without it, and value 0 gives 0 and -1.
	EXPECT_EQ(ksCurveMod(65, 4, true), 0.0f);
	EXPECT_EQ(ksCurveMod(66, 4, true), 0.9921875f);
	EXPECT_EQ(ksCurveMod(65, 4, false), -1.0f);
	EXPECT_EQ(ksCurveMod(66, 4, false), 0.984375f);
	// The half range belongs to the last curve only.
	EXPECT_EQ(ksCurveMod(0, 0, true), -1.0f);
}

TEST(Curves, PressureDepthIsZeroAtTheCentreAndFullAtBothEnds)
{
	// The centre value 50 gives no depth and both ends give full depth. 75 lies 25 steps off the
	// centre and reads pressureToEnvLvl entry 63.
	EXPECT_EQ(genericDepthModToLevel(50), 0.0f);
	EXPECT_EQ(genericDepthModToLevel(0), 1.0f);
	EXPECT_EQ(genericDepthModToLevel(100), 1.0f);
	EXPECT_EQ(genericDepthModToLevel(75), pressureToEnvLvl[63]);
}

TEST(Curves, VelocityCurves)
{
	// Curve 0 passes velocity through at both ends, while curve 7 turns the ends around: velocity
	// 0 gives 127 and 127 gives 0.
	EXPECT_EQ(velocityCurveValue(127, 0), 127);
	EXPECT_EQ(velocityCurveValue(0, 0), 0);
	EXPECT_EQ(velocityCurveValue(0, 7), 127);
	EXPECT_EQ(velocityCurveValue(127, 7), 0);
	// Velocity 64: pre-map entry 32 is 64, halved to 32.
	EXPECT_EQ(velocityCurveValue(64, 1), 108);
}

TEST(Curves, VelocityWithStrength)
{
	// At strength 0 the factor is 1 for every velocity, so velocity has no effect.
	for (unsigned v = 0; v <= 127; ++v)
		EXPECT_EQ(velocityWithStrength(static_cast<uint8_t>(v), 0), 1.0f) << "velocity " << v;
	EXPECT_FLOAT_EQ(velocityWithStrength(0, 50), 0.01f);
	// a = 52, b = -12, j = 88: 88 x 2116 / 2500 = 74.48, raised to 75.
	EXPECT_FLOAT_EQ(velocityWithStrength(64, 25), 0.75f);
	// Full velocity at strength 50 gives exactly 1, while velocity 0 at the same strength gives
	// 0.01.
	EXPECT_EQ(velocityWithStrength(127, 50), 1.0f);
}

TEST(Curves, RawValuesBeyondATableReadItsLastEntry)
{
	// Each raw value past a function's range reads the same as that range's last value, so
	// out-of-range patch bytes cannot index past a table.
	EXPECT_EQ(envDelayTime(255), envDelayTime(100));
	EXPECT_EQ(envAttackTime(127), envAttackTime(100));
	EXPECT_EQ(envDecayTime(200), envDecayTime(100));
	EXPECT_EQ(envLevel(101), envLevel(100));
	EXPECT_EQ(envSustainLevel(150), envSustainLevel(100));
	EXPECT_EQ(volume(127), volume(99));
	EXPECT_EQ(pressureToEnvLevel(255), pressureToEnvLevel(127));
	EXPECT_EQ(lfoSpeed(127), lfoSpeed(100));
	EXPECT_EQ(vibratoDepth(205), 12.0f);
	EXPECT_EQ(genericDepthModToLevel(255), 1.0f);
	// Both the key and the curve number are limited: key 255 acts as 127 and curve 7 as curve 4.
	EXPECT_EQ(ksCurveMod(255, 7, true), ksCurveMod(127, 4, true));
	// The velocity is limited to 127 and the curve number to 7.
	EXPECT_EQ(velocityCurveValue(255, 9), velocityCurveValue(127, 7));
	// The strength is limited to 50, the top value used by the other strength tests.
	EXPECT_EQ(velocityWithStrength(255, 255), velocityWithStrength(127, 50));
}
