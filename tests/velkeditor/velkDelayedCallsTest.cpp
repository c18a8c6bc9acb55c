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

	// Notes the first number of every call it gets; a call with a second number schedules
	// a call with that number.
	struct Recorder
	{
		void record(uint32_t a, uint32_t b)
		{
			ran.push_back(static_cast<int>(a));
			if (b != 0)
				calls->delayCall(velkDelayedCalls::callOf<&Recorder::record>(this, b, 0));
		}

		velkDelayedCalls::Call call(uint32_t a, uint32_t b = 0)
		{
			return velkDelayedCalls::callOf<&Recorder::record>(this, a, b);
		}

		velkDelayedCalls* calls = nullptr;
		std::vector<int> ran;
	};
}

TEST(DelayedCalls, EachCallRunsOnceFromTheNextTick)
{
	velkDelayedCalls calls;
	Recorder recorder;
	std::thread audio([&] {
		EXPECT_TRUE(calls.delayCall(recorder.call(1)));
		EXPECT_TRUE(calls.delayCall(recorder.call(2)));
	});
	audio.join();
	EXPECT_TRUE(recorder.ran.empty());
	tick();
	EXPECT_EQ(recorder.ran, (std::vector<int>{1, 2}));
	tick(5);
	EXPECT_EQ(recorder.ran.size(), 2u);
}

TEST(DelayedCalls, RunningThePendingCallsRunsEachOnceInOrder)
{
	velkDelayedCalls calls;
	Recorder recorder;
	for (uint32_t i = 0; i < 3; ++i)
		calls.delayCall(recorder.call(i));
	calls.runPending();
	EXPECT_EQ(recorder.ran, (std::vector<int>{0, 1, 2}));
	tick(3);
	calls.runPending();
	EXPECT_EQ(recorder.ran.size(), 3u);
}

TEST(DelayedCalls, ACallMayScheduleAnotherForTheNextTurn)
{
	velkDelayedCalls calls;
	Recorder recorder;
	recorder.calls = &calls;
	calls.delayCall(recorder.call(1, 2));
	tick();
	EXPECT_EQ(recorder.ran, (std::vector<int>{1}));
	tick();
	EXPECT_EQ(recorder.ran, (std::vector<int>{1, 2}));
}

// A call may ask for the waiting calls itself (a host answering a notification at once asks
// for names, which runs what waits): the turn that runs goes on, each call once, in order.
TEST(DelayedCalls, ACallThatRunsThePendingCallsLeavesThemToItsTurn)
{
	struct Reentrant
	{
		void run(uint32_t a, uint32_t)
		{
			ran.push_back(static_cast<int>(a));
			calls->runPending();
		}
		velkDelayedCalls* calls = nullptr;
		std::vector<int> ran;
	};
	velkDelayedCalls calls;
	Reentrant reentrant;
	reentrant.calls = &calls;
	for (uint32_t i = 1; i <= 3; ++i)
		calls.delayCall(velkDelayedCalls::callOf<&Reentrant::run>(&reentrant, i, 0));
	calls.runPending();
	EXPECT_EQ(reentrant.ran, (std::vector<int>{1, 2, 3}));
}

TEST(DelayedCalls, CallsPendingAtDestructionNeverRun)
{
	Recorder recorder;
	{
		auto calls = std::make_unique<velkDelayedCalls>();
		calls->delayCall(recorder.call(1));
	}
	tick(3);
	EXPECT_TRUE(recorder.ran.empty());
}

// The queue has a fixed size: a UI thread that does not run leaves no room for more, and
// makes room again when it runs.
TEST(DelayedCalls, AFullQueueRefusesCallsUntilTheyRun)
{
	velkDelayedCalls calls;
	Recorder recorder;
	for (uint32_t i = 0; i < velkDelayedCalls::kCapacity; ++i)
		ASSERT_TRUE(calls.delayCall(recorder.call(i)));
	EXPECT_FALSE(calls.delayCall(recorder.call(9999)));
	calls.runPending();
	EXPECT_EQ(recorder.ran.size(), velkDelayedCalls::kCapacity);
	EXPECT_EQ(recorder.ran.back(), static_cast<int>(velkDelayedCalls::kCapacity - 1));
	EXPECT_TRUE(calls.delayCall(recorder.call(1)));
}
