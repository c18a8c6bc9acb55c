#pragma once

#include "base/boundedQueue.h"
#include "platform/vstgui/cvstguitimer.h"

#include <atomic>
#include <cstdint>

// Runs calls later, each exactly once, on the host's UI thread. Any thread may schedule,
// the audio thread too: a call is a small record put into a queue of fixed size, without
// allocating or locking. A toolkit timer (on the module's run loop: the host's for VST3)
// runs the waiting calls every millisecond, or earlier the owner, called on the UI thread,
// runs them itself: hosts that lend no run loop (no editor open) would otherwise never run them.
class velkDelayedCalls
{
public:
	// One call: a function of an object and two numbers.
	struct Call
	{
		void (*function)(void* object, uint32_t a, uint32_t b) = nullptr;
		void* object = nullptr;
		uint32_t a = 0;
		uint32_t b = 0;
	};

	// The call of `Method`(a, b) of `object`.
	template <auto Method, typename Object>
	static Call callOf(Object* object, uint32_t a, uint32_t b)
	{
		return {[](void* self, uint32_t x, uint32_t y) { (static_cast<Object*>(self)->*Method)(x, y); }, object, a, b};
	}

	static constexpr uint32_t kCapacity = 1024;

	// UI thread.
	velkDelayedCalls();
	virtual ~velkDelayedCalls();

	velkDelayedCalls(const velkDelayedCalls&) = delete;
	velkDelayedCalls& operator=(const velkDelayedCalls&) = delete;

	// Any thread. False when kCapacity calls wait already: this one is not made.
	bool delayCall(const Call& call);

	// UI thread: runs the calls scheduled so far, in their order; those they schedule wait
	// for the next turn. Nothing, when called during a turn.
	void runPending();

private:
	BoundedQueue<Call, kCapacity> m_calls;
	std::atomic<bool> m_running{false}; // a turn of runPending takes calls out
	VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> m_timer;
};
