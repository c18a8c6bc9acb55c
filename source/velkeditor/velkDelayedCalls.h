#pragma once

#include "platform/vstgui/cvstguitimer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

// Runs functions later, each exactly once, on the host's UI thread. Any thread may
// schedule; the functions run from a 1 ms toolkit timer (on the module's run loop: the
// host's for VST3), or earlier when the owner, called on the UI thread, runs the pending
// ones itself: hosts that lend no run loop (no editor open) would otherwise never run them.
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
		VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> timer;
	};

	void onTimer(uint32_t id);

	std::mutex m_mutex; // guards m_nextId and m_calls, never held while a function runs
	uint32_t m_nextId = 0;
	std::map<uint32_t, PendingCall> m_calls;
};
