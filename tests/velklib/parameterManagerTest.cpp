/*
 * Checks how ParameterManager queues value changes and applies them one sample per process call.
 * setVSTParam takes a normalised value and setVSTParamReal a plain one, and either may ask for
 * smoothing. Each process call advances pending changes by one step and reports which ids moved.
 * It returns false once nothing moved, so tests drain the queue with while (manager.process())
 * before and after a change.
 */
#include "velklib/parametermanager.h"

#include <gtest/gtest.h>

using namespace velklib;

namespace
{
	const uint32_t kAttack = Param_SourceS1EnvAttack;

	// Converts a plain value to 0..1 using the table's minimum and inverse range.
	float normalizedOf(EParam param, float value)
	{
		return (value - g_params[param].m_min) * g_params[param].m_invRange;
	}
}

TEST(ParameterManager, FirstSampleListsEveryParameterAtItsDefault)
{
	ParameterManager manager;
	// The first call reports all kParamCount parameters, so hosts can read every default.
	EXPECT_TRUE(manager.process());
	EXPECT_EQ(manager.getChangedCount(), kParamCount);
	EXPECT_FALSE(manager.process());
	EXPECT_EQ(manager.getChangedCount(), 0u);
	EXPECT_EQ(manager.getCurrent(Param_Volume), 100.0f);
	EXPECT_EQ(manager.getCurrent(Param_SourceMix12), 0.0f);
}

TEST(ParameterManager, SmoothedChangeWalksOverOneHundredMillisecondsAndLandsExactly)
{
	ParameterManager manager;
	while (manager.process())
	{}
	// Normalised 1.0 is the attack's maximum, which lands as exactly 100.
	ASSERT_TRUE(manager.setVSTParam(kAttack, 1.0f, true));
	int steps = 0;
	float previous = manager.getCurrent(kAttack);
	while (manager.process())
	{
		++steps;
		ASSERT_EQ(manager.getChangedCount(), 1u);
		EXPECT_EQ(manager.getChanged(0), kAttack);
		EXPECT_GE(manager.getCurrent(kAttack), previous);
		previous = manager.getCurrent(kAttack);
		// Halfway through the 4992 steps the value is near 50, so the walk is linear.
		if (steps == 2496)
		{
			EXPECT_NEAR(manager.getCurrent(kAttack), 50.0f, 0.01f);
		}
	}
	EXPECT_EQ(steps, 4992);
	EXPECT_EQ(manager.getCurrent(kAttack), 100.0f);
}

TEST(ParameterManager, UnsmoothedChangeArrivesOnTheNextSampleInOneStep)
{
	ParameterManager manager;
	while (manager.process())
	{}
	// The normalised value is stored at once; the plain value follows on the next process call.
	ASSERT_TRUE(manager.setVSTParamReal(Param_MultiS3Transpose, -12.0f, false));
	EXPECT_FLOAT_EQ(manager.getNormalized(Param_MultiS3Transpose), normalizedOf(Param_MultiS3Transpose, -12.0f));
	EXPECT_TRUE(manager.process());
	EXPECT_EQ(manager.getCurrent(Param_MultiS3Transpose), -12.0f);
	EXPECT_FALSE(manager.process());
}

TEST(ParameterManager, SettingTheSameValueTwiceQueuesNothing)
{
	ParameterManager manager;
	while (manager.process())
	{}
	EXPECT_TRUE(manager.setVSTParam(Param_LfoSpeed, 0.5f, false));
	// Setting the same value again, whether normalised or plain, returns false and queues nothing.
	EXPECT_FALSE(manager.setVSTParam(Param_LfoSpeed, 0.5f, false));
	EXPECT_FALSE(manager.setVSTParamReal(Param_LfoSpeed, 50.0f, false));
	EXPECT_TRUE(manager.process());
	EXPECT_EQ(manager.getChangedCount(), 1u);
	EXPECT_FALSE(manager.hasPending());
}

TEST(ParameterManager, ManyOverlappingChangesAllLand)
{
	ParameterManager manager;
	while (manager.process())
	{}
	for (uint32_t p = 0; p < kParamCount; ++p)
		manager.setVSTParam(p, p % 2 ? 0.25f : 0.75f, p % 3 == 0);
	while (manager.process())
	{}
	for (uint32_t p = 0; p < kParamCount; ++p)
	{
		const CParam& d = g_params[p];
		EXPECT_FLOAT_EQ(manager.getCurrent(p), d.m_min + (p % 2 ? 0.25f : 0.75f) * (d.m_max - d.m_min)) << p;
	}
}

TEST(ParameterManager, TheZeroEndingAShortNameGivesHostsAValueWithinRange)
{
	ParameterManager manager;
	// 0 normalises to 0 and 200 to 1.0, the two ends of the normalised range.
	ASSERT_TRUE(manager.setVSTParamReal(Param_Name06, 0.0f, false));
	EXPECT_EQ(manager.getNormalized(Param_Name06), 0.0f);
	ASSERT_TRUE(manager.setVSTParamReal(Param_Name06, 200.0f, false));
	EXPECT_EQ(manager.getNormalized(Param_Name06), 1.0f);
}
