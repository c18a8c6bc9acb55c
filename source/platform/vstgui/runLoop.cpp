/*
 * Serves the UI thread's event sources, either through an installed IRunLoop or through the
 * process-wide OwnRunLoop. OwnRunLoop keeps descriptor watches and timers under one mutex. Each
 * runOnce pass works out how long poll may block, which is no longer than until the next timer. It
 * then polls the descriptors and fires the due timers. Handlers run from copies of the lists with
 * the mutex released, and each is checked as still registered right before it runs, so a handler
 * may unregister others or itself.
 */
#include "runLoop.h"

#include <poll.h>

#include <algorithm>
#include <atomic>

namespace VSTGUI
{
	namespace
	{
		// Atomic so that setRunLoop and getRunLoop need no lock between them.
		std::atomic<IRunLoop*> g_installedRunLoop{nullptr};
	}

	IRunLoop& getRunLoop()
	{
		IRunLoop* installed = g_installedRunLoop;
		return installed ? *installed : OwnRunLoop::instance();
	}

	void setRunLoop(IRunLoop* loop) { g_installedRunLoop = loop; }

	OwnRunLoop& OwnRunLoop::instance()
	{
		static OwnRunLoop loop;
		return loop;
	}

	bool OwnRunLoop::registerEventHandler(int fd, IEventHandler* handler)
	{
		std::lock_guard lock(m_mutex);
		// A handler may hold only one watch, and a null handler or a negative descriptor is
		// refused; two handlers may still share a descriptor.
		if (!handler || fd < 0 ||
		    std::any_of(m_watches.begin(), m_watches.end(), [&](const Watch& w) { return w.handler == handler; }))
			return false;
		m_watches.push_back({fd, handler});
		return true;
	}

	bool OwnRunLoop::unregisterEventHandler(IEventHandler* handler)
	{
		std::lock_guard lock(m_mutex);
		return std::erase_if(m_watches, [&](const Watch& w) { return w.handler == handler; }) > 0;
	}

	bool OwnRunLoop::registerTimer(uint32 intervalMilliseconds, ITimerHandler* handler)
	{
		std::lock_guard lock(m_mutex);
		if (!handler ||
		    std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.handler == handler; }))
			return false;
		// An interval of 0 becomes 1 ms, so a served timer's next due time always lies after the
		// pass that served it.
		const std::chrono::milliseconds interval(std::max<uint32>(intervalMilliseconds, 1));
		m_timers.push_back({handler, interval, Clock::now() + interval});
		return true;
	}

	bool OwnRunLoop::unregisterTimer(ITimerHandler* handler)
	{
		std::lock_guard lock(m_mutex);
		return std::erase_if(m_timers, [&](const Timer& t) { return t.handler == handler; }) > 0;
	}

	void OwnRunLoop::runOnce(int timeoutMilliseconds)
	{
		serveDescriptors(waitMilliseconds(timeoutMilliseconds));
		serveTimers();
	}

	void OwnRunLoop::runFor(int milliseconds)
	{
		const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
		for (auto now = Clock::now(); now < end; now = Clock::now())
			runOnce(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
	}

	// The wait asked for, cut short by the next timer.
	int OwnRunLoop::waitMilliseconds(int timeoutMilliseconds)
	{
		std::lock_guard lock(m_mutex);
		const auto now = Clock::now();
		int wait = std::max(timeoutMilliseconds, 0);
		for (const Timer& timer : m_timers)
			wait = std::min<int>(wait, static_cast<int>(std::max<int64>(
			                               std::chrono::ceil<std::chrono::milliseconds>(timer.due - now).count(), 0)));
		return wait;
	}

	void OwnRunLoop::serveDescriptors(int timeoutMilliseconds)
	{
		std::vector<Watch> watches;
		{
			std::lock_guard lock(m_mutex);
			watches = m_watches;
		}
		std::vector<pollfd> fds;
		for (const Watch& watch : watches)
			fds.push_back({watch.fd, POLLIN, 0});
		// With no descriptors registered, poll only sleeps for the timeout, which is how a pass
		// waits for its next timer.
		if (poll(fds.data(), fds.size(), timeoutMilliseconds) <= 0)
			return;
		// A handler may unregister others (or itself): each is looked up again.
		for (size_t i = 0; i < fds.size(); ++i)
			if (fds[i].revents != 0 && isWatched(watches[i].handler))
				watches[i].handler->onEvent();
	}

	void OwnRunLoop::serveTimers()
	{
		std::vector<ITimerHandler*> due;
		const auto now = Clock::now();
		{
			std::lock_guard lock(m_mutex);
			for (Timer& timer : m_timers)
			{
				if (timer.due > now)
					continue;
				// Rearmed from now rather than from the old due time, so a timer that fell behind
				// fires once in this pass, not once per missed interval.
				timer.due = now + timer.interval;
				due.push_back(timer.handler);
			}
		}
		for (ITimerHandler* handler : due)
		{
			bool registered = false;
			{
				std::lock_guard lock(m_mutex);
				registered =
				    std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.handler == handler; });
			}
			if (registered)
				handler->onTimer();
		}
	}

	bool OwnRunLoop::isWatched(IEventHandler* handler)
	{
		std::lock_guard lock(m_mutex);
		return std::any_of(m_watches.begin(), m_watches.end(), [&](const Watch& w) { return w.handler == handler; });
	}
}
