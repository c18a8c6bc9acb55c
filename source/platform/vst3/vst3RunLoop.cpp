/*
 * Counts the Linux run loops that hosts lend and keeps the module's one tick timer and every
 * descriptor watch registered with the first of them; when that loop is detached, the next takes
 * them over. Each host tick advances a millisecond clock by kTickMilliseconds and fires the Timer
 * entries that have come due. Timer periods therefore resolve to whole ticks.
 */
#include "vst3RunLoop.h"

#include <algorithm>

namespace vst3
{
	RunLoop& RunLoop::instance()
	{
		// A function-local static, created on first use and shared by the whole module.
		static RunLoop runLoop;
		return runLoop;
	}

	void RunLoop::attach(FUnknown* hostObject)
	{
		IPtr<Linux::IRunLoop> loop = queryInterfacePtr<Linux::IRunLoop>(hostObject);
		if (!loop)
			return;
		// The same loop lent again through another host object only raises its count.
		const auto lent = std::find_if(m_loops.begin(), m_loops.end(),
		                               [&](const LentLoop& entry) { return entry.loop.get() == loop.get(); });
		if (lent != m_loops.end())
		{
			++lent->attachCount;
			return;
		}
		// Only the first lent loop takes the tick and the watches; later ones wait as spares.
		if (m_loops.empty())
			drive(nullptr, loop.get());
		m_loops.push_back({std::move(loop), 1});
	}

	void RunLoop::detach(FUnknown* hostObject)
	{
		IPtr<Linux::IRunLoop> loop = queryInterfacePtr<Linux::IRunLoop>(hostObject);
		const auto lent = std::find_if(m_loops.begin(), m_loops.end(),
		                               [&](const LentLoop& entry) { return loop && entry.loop.get() == loop.get(); });
		// Objects offering no known loop are ignored; a loop stays until its count reaches 0.
		if (lent == m_loops.end() || --lent->attachCount > 0)
			return;
		const bool wasDriving = lent == m_loops.begin();
		// This copy keeps the loop referenced after erase, so drive can still unregister from it.
		const IPtr<Linux::IRunLoop> gone = lent->loop;
		m_loops.erase(lent);
		if (wasDriving)
			drive(gone.get(), m_loops.empty() ? nullptr : m_loops.front().loop.get());
	}

	void RunLoop::drive(Linux::IRunLoop* previous, Linux::IRunLoop* next)
	{
		if (previous)
		{
			previous->unregisterTimer(&m_tickHandler);
			for (const auto& [id, watch] : m_watches)
				previous->unregisterEventHandler(watch.get());
		}
		if (next)
		{
			next->registerTimer(&m_tickHandler, kTickMilliseconds);
			for (const auto& [id, watch] : m_watches)
				next->registerEventHandler(watch.get(), watch->fd);
		}
	}

	uint64 RunLoop::watch(int fd, std::function<void()> callback)
	{
		if (m_loops.empty())
			return 0;
		auto handler = std::make_unique<WatchHandler>(fd, std::move(callback));
		if (m_loops.front().loop->registerEventHandler(handler.get(), fd) != kResultOk)
			return 0;
		// Ids start at 1, so 0 never names a watch.
		const uint64 id = m_nextWatchId++;
		m_watches.emplace(id, std::move(handler));
		return id;
	}

	void RunLoop::unwatch(uint64 id)
	{
		const auto found = m_watches.find(id);
		if (found == m_watches.end())
			return;
		if (!m_loops.empty())
			m_loops.front().loop->unregisterEventHandler(found->second.get());
		m_watches.erase(found);
	}

	void RunLoop::exchange(FUnknown* previous, FUnknown* next)
	{
		// Attaching first means that when both objects lend the same loop its count goes 1, 2, 1
		// and it is never unregistered.
		attach(next);
		detach(previous);
	}

	void RunLoop::tick()
	{
		std::vector<uint64> due;
		{
			// Ids are gathered under the lock and callbacks run outside it, because a callback
			// calling addTimer or removeTimer would otherwise lock the non-recursive mutex twice.
			std::lock_guard lock(m_timersMutex);
			m_now += kTickMilliseconds;
			for (const auto& [id, entry] : m_timers)
				if (entry.due <= m_now)
					due.push_back(id);
		}
		// A callback may add or stop timers, this one included: each is looked up again.
		for (uint64 id : due)
		{
			std::function<void()> callback;
			{
				std::lock_guard lock(m_timersMutex);
				const auto found = m_timers.find(id);
				if (found == m_timers.end())
					continue;
				// The next due time counts from this tick: a 25 ms timer added at 0 fires at 30,
				// then at 60.
				found->second.due = m_now + found->second.periodMilliseconds;
				callback = found->second.callback;
			}
			callback();
		}
	}

	uint64 RunLoop::addTimer(std::function<void()> callback, uint32 periodMilliseconds)
	{
		std::lock_guard lock(m_timersMutex);
		const uint64 id = m_nextTimerId++;
		m_timers[id] = TimerEntry{std::move(callback), periodMilliseconds, m_now + periodMilliseconds};
		return id;
	}

	void RunLoop::removeTimer(uint64 id)
	{
		std::lock_guard lock(m_timersMutex);
		m_timers.erase(id);
	}

	tresult RunLoop::TickHandler::queryInterface(const TUID iid, void** obj)
	{
		if (answerInterface<FUnknown>(iid, obj, this) || answerInterface<Linux::ITimerHandler>(iid, obj, this))
			return kResultOk;
		return noInterface(obj);
	}

	tresult RunLoop::WatchHandler::queryInterface(const TUID iid, void** obj)
	{
		if (answerInterface<FUnknown>(iid, obj, this) || answerInterface<Linux::IEventHandler>(iid, obj, this))
			return kResultOk;
		return noInterface(obj);
	}

	void RunLoop::TickHandler::onTimer() { RunLoop::instance().tick(); }

	Timer::Timer(std::function<void()> callback, uint32 periodMilliseconds)
	    : m_id(RunLoop::instance().addTimer(std::move(callback), periodMilliseconds))
	{}

	// Erasing an id already removed does nothing, so calling stop before destruction has no
	// further effect.
	Timer::~Timer() { stop(); }

	void Timer::stop() { RunLoop::instance().removeTimer(m_id); }
}
