#pragma once

#include "platform/vst3/vst3RunLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Runs functions later, each exactly once, on the host's UI thread. Any thread may
// schedule; the functions run from a 1 ms timer on the host's run loop, or earlier
// when the owner, called on the UI thread, runs the pending ones itself: hosts that
// lend no run loop (no editor open) would otherwise never run them.
class velkDelayedCalls
{
public:
	velkDelayedCalls() = default;
	virtual ~velkDelayedCalls();

	velkDelayedCalls(const velkDelayedCalls&) = delete;
	velkDelayedCalls& operator=(const velkDelayedCalls&) = delete;

	// Any thread.
	void delayCall(std::function<void()>&& f);

	// UI thread: runs every pending function now, in the order scheduled.
	void runPending();

private:
	struct PendingCall
	{
		std::function<void()> function;
		std::unique_ptr<vst3::Timer> timer;
	};

	void onTimer(uint32_t id);

	std::mutex m_mutex; // guards m_nextId and m_calls, never held while a function runs
	uint32_t m_nextId = 0;
	std::map<uint32_t, PendingCall> m_calls;
};
