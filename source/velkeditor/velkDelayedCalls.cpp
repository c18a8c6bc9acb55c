#include "velkDelayedCalls.h"

namespace
{
	constexpr VSTGUI::uint32 kDelayMilliseconds = 1;
}

velkDelayedCalls::~velkDelayedCalls()
{
	std::lock_guard lock(m_mutex);
	m_calls.clear();
}

void velkDelayedCalls::delayCall(std::function<void()>&& f)
{
	std::lock_guard lock(m_mutex);
	const uint32_t id = m_nextId++;
	auto timer =
	    VSTGUI::makeOwned<VSTGUI::CVSTGUITimer>([this, id](VSTGUI::CVSTGUITimer*) { onTimer(id); }, kDelayMilliseconds);
	m_calls.emplace(id, PendingCall{std::move(f), std::move(timer)});
}

void velkDelayedCalls::runPending()
{
	std::map<uint32_t, PendingCall> due;
	{
		std::lock_guard lock(m_mutex);
		due.swap(m_calls);
	}
	for (auto& [id, call] : due)
	{
		call.timer = nullptr;
		call.function();
	}
}

void velkDelayedCalls::onTimer(uint32_t id)
{
	std::function<void()> function;
	{
		std::lock_guard lock(m_mutex);
		const auto found = m_calls.find(id);
		if (found == m_calls.end())
			return;
		function = std::move(found->second.function);
		m_calls.erase(found);
	}
	function();
}
