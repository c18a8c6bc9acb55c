#include "velkDelayedCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// The toolkit's own run loop runs here as the host's UI thread would run it: one pass
// after more than the calls' 1 ms went by.
namespace
{
	void tick(int times = 1)
	{
		for (int i = 0; i < times; ++i)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
			VSTGUI::OwnRunLoop::instance().runOnce(0);
		}
	}
}

TEST(DelayedCalls, EachCallRunsOnceFromTheNextTick)
{
	velkDelayedCalls calls;
	std::vector<int> ran;
	std::thread audio([&] {
		calls.delayCall([&] { ran.push_back(1); });
		calls.delayCall([&] { ran.push_back(2); });
	});
	audio.join();
	EXPECT_TRUE(ran.empty());
	tick();
	EXPECT_EQ(ran, (std::vector<int>{1, 2}));
	tick(5);
	EXPECT_EQ(ran.size(), 2u);
}

TEST(DelayedCalls, RunningThePendingCallsRunsEachOnceInOrder)
{
	velkDelayedCalls calls;
	std::vector<int> ran;
	for (int i = 0; i < 3; ++i)
		calls.delayCall([&ran, i] { ran.push_back(i); });
	calls.runPending();
	EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
	tick(3);
	calls.runPending();
	EXPECT_EQ(ran.size(), 3u);
}

TEST(DelayedCalls, ACallMayScheduleAnother)
{
	velkDelayedCalls calls;
	int runs = 0;
	calls.delayCall([&] {
		++runs;
		calls.delayCall([&] { ++runs; });
	});
	tick();
	EXPECT_EQ(runs, 1);
	tick();
	EXPECT_EQ(runs, 2);
}

TEST(DelayedCalls, CallsPendingAtDestructionNeverRun)
{
	bool ran = false;
	{
		auto calls = std::make_unique<velkDelayedCalls>();
		calls->delayCall([&] { ran = true; });
	}
	tick(3);
	EXPECT_FALSE(ran);
}
