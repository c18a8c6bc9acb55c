#include "velkDelayedCalls.h"

namespace
{
	constexpr VSTGUI::uint32 kDelayMilliseconds = 1;
}

velkDelayedCalls::velkDelayedCalls()
    : m_timer(
          VSTGUI::makeOwned<VSTGUI::CVSTGUITimer>([this](VSTGUI::CVSTGUITimer*) { runPending(); }, kDelayMilliseconds))
{}

// The timer stops with the object; calls still waiting are never made.
velkDelayedCalls::~velkDelayedCalls() = default;

bool velkDelayedCalls::delayCall(const Call& call) { return m_calls.push(call); }

void velkDelayedCalls::runPending()
{
	// One taker at a time: another thread's turn, or a call that asks again, leaves the calls to
	// the turn that is running.
	if (m_running.exchange(true, std::memory_order_acquire))
		return;
	const uint32_t end = m_calls.end();
	Call call;
	while (m_calls.popBefore(end, call))
		call.function(call.object, call.a, call.b);
	m_running.store(false, std::memory_order_release);
}
