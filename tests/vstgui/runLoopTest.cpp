/*
 * Tests the singleton OwnRunLoop and the CVSTGUITimer that runs on it. Timers registered with an
 * interval in milliseconds, and handlers registered for file descriptors, are called while runFor
 * or runOnce drives the loop. The helper handlers count their calls, and CountingTimer can also
 * run extra code from inside its callback. All tests share the one loop instance, so each test
 * unregisters or stops what it registered.
 */
#include "platform/vstgui/cvstguitimer.h"
#include "platform/vstgui/runLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

using namespace VSTGUI;

// Our own run loop and the toolkit's timers on it.

namespace
{
	struct CountingTimer : ITimerHandler
	{
		void onTimer() override
		{
			++count;
			if (then)
				then();
		}
		int count = 0;
		std::function<void()> then;
	};

	struct Readable : IEventHandler
	{
		explicit Readable(int fd) : fd(fd) {}
		void onEvent() override
		{
			char byte;
			// The pipe is non-blocking, so read fails once the pipe is drained and the loop ends
			// instead of blocking.
			while (read(fd, &byte, 1) == 1)
				++bytes;
		}
		int fd;
		int bytes = 0;
	};
}

TEST(OwnRunLoop, TimersFireEveryIntervalUntilUnregistered)
{
	OwnRunLoop& loop = OwnRunLoop::instance();
	CountingTimer fast;
	CountingTimer stopper;
	ASSERT_TRUE(loop.registerTimer(5, &fast));
	EXPECT_FALSE(loop.registerTimer(5, &fast)); // once only
	// A handler may unregister another, or itself.
	stopper.then = [&] {
		loop.unregisterTimer(&fast);
		loop.unregisterTimer(&stopper);
	};
	ASSERT_TRUE(loop.registerTimer(60, &stopper));
	// fast fires every 5 ms until stopper removes it at 60 ms, which is about 12 times; the bounds
	// leave room for timing jitter.
	loop.runFor(100);
	EXPECT_GE(fast.count, 5);
	EXPECT_LE(fast.count, 13);
	EXPECT_EQ(stopper.count, 1);
	const int fired = fast.count;
	loop.runFor(20);
	EXPECT_EQ(fast.count, fired);
	EXPECT_FALSE(loop.unregisterTimer(&fast));
}

TEST(OwnRunLoop, AReadableDescriptorCallsItsHandlerWithoutWaiting)
{
	OwnRunLoop& loop = OwnRunLoop::instance();
	int fds[2];
	ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
	Readable readable(fds[0]);
	ASSERT_TRUE(loop.registerEventHandler(fds[0], &readable));
	// A timeout of 0 only polls, so with nothing written no handler runs.
	loop.runOnce(0);
	EXPECT_EQ(readable.bytes, 0);
	ASSERT_EQ(write(fds[1], "ab", 2), 2);
	loop.runOnce(0);
	EXPECT_EQ(readable.bytes, 2);
	EXPECT_TRUE(loop.unregisterEventHandler(&readable));
	ASSERT_EQ(write(fds[1], "c", 1), 1);
	loop.runOnce(0);
	EXPECT_EQ(readable.bytes, 2);
	close(fds[0]);
	close(fds[1]);
}

TEST(CVSTGUITimer, ACallbackMayForgetItsTimerAndListenersHearTheTimerMessage)
{
	int runs = 0;
	CVSTGUITimer* oneShot = new CVSTGUITimer(
	    [&](CVSTGUITimer* timer) {
		    ++runs;
		    // Forgetting the timer from inside its own callback ends it, so it runs just once.
		    timer->forget();
	    },
	    1);
	OwnRunLoop::instance().runFor(30);
	EXPECT_EQ(runs, 1);

	struct Listener : CBaseObject
	{
		CMessageResult notify(CBaseObject* sender, IdStringPtr message) override
		{
			if (message == CVSTGUITimer::kMsgTimer)
				++messages;
			return kMessageNotified;
		}
		int messages = 0;
	} listener;
	auto timer = makeOwned<CVSTGUITimer>(&listener, 1);
	EXPECT_FALSE(timer->isRunning()); // this one waits for start
	timer->start();
	OwnRunLoop::instance().runFor(20);
	timer->stop();
	EXPECT_GT(listener.messages, 0);
	(void)oneShot;
}

TEST(CVSTGUITimer, StartedOnAnyThreadItFiresOnTheLoopsThread)
{
	std::thread::id firedOn;
	SharedPointer<CVSTGUITimer> timer;
	std::thread([&] {
		timer = makeOwned<CVSTGUITimer>(
		    [&](CVSTGUITimer* t) {
			    firedOn = std::this_thread::get_id();
			    t->stop();
		    },
		    1);
	}).join();
	OwnRunLoop::instance().runFor(20);
	// The timer is made on another thread, yet its callback runs on the thread that runs the loop.
	EXPECT_EQ(firedOn, std::this_thread::get_id());
}
