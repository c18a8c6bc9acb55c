#pragma once

#include "vst3Object.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Timers and file descriptors on the host's UI thread. Linux has no common event loop: the
// host lends its own (Linux::IRunLoop) through the host context, the factory's host context
// or a view's plug frame. The module registers one timer with the first run loop it is lent
// and drives every Timer from it; without a run loop, timers wait until one is lent.
// Watched descriptors are registered with the same run loop.
namespace vst3
{
	class RunLoop
	{
	public:
		// The period of the module's own timer at the host: the resolution of every Timer.
		static constexpr uint32 kTickMilliseconds = 10;

		static RunLoop& instance();

		// UI thread. Lends the run loop `hostObject` offers, when it offers one; every attach
		// is matched by a detach with the same object before the host object goes.
		void attach(FUnknown* hostObject);
		void detach(FUnknown* hostObject);
		// Lends `next` in place of `previous`; the same run loop stays registered throughout.
		void exchange(FUnknown* previous, FUnknown* next);
		bool hasHostRunLoop() const { return !m_loops.empty(); }

		// UI thread: one period of the module's timer has passed.
		void tick();

		// UI thread: `callback` runs whenever `fd` can be read, until unwatched. 0 when no
		// run loop is lent.
		uint64 watch(int fd, std::function<void()> callback);
		void unwatch(uint64 id);

	private:
		friend class Timer;

		struct TimerEntry
		{
			std::function<void()> callback;
			uint64 periodMilliseconds = 0;
			uint64 due = 0;
		};

		struct LentLoop
		{
			IPtr<Linux::IRunLoop> loop;
			int32 attachCount = 0;
		};

		// Registered with the host for one descriptor.
		class WatchHandler final : public Linux::IEventHandler
		{
		public:
			WatchHandler(int fd, std::function<void()> callback) : fd(fd), callback(std::move(callback)) {}

			tresult queryInterface(const TUID iid, void** obj) override;
			// Owned by the run loop: reference counts do not own it.
			uint32 addRef() override { return 1; }
			uint32 release() override { return 1; }
			void onFDIsSet(Linux::FileDescriptor) override { callback(); }

			int fd;
			std::function<void()> callback;
		};

		class TickHandler : public Linux::ITimerHandler
		{
		public:
			tresult queryInterface(const TUID iid, void** obj) override;
			// Lives as long as the module: reference counts do not own it.
			uint32 addRef() override { return 1; }
			uint32 release() override { return 1; }
			void onTimer() override;
		};

		uint64 addTimer(std::function<void()> callback, uint32 periodMilliseconds);
		void removeTimer(uint64 id);
		// The driving run loop changed: its successor takes the tick and the watches.
		void drive(Linux::IRunLoop* previous, Linux::IRunLoop* next);

		std::mutex m_timersMutex; // guards m_timers, m_nextTimerId and m_now
		std::map<uint64, TimerEntry> m_timers;
		uint64 m_nextTimerId = 1;
		uint64 m_now = 0;              // milliseconds of ticks so far
		std::vector<LentLoop> m_loops; // UI thread only; the first drives the timers
		TickHandler m_tickHandler;
		std::map<uint64, std::unique_ptr<WatchHandler>> m_watches; // UI thread only
		uint64 m_nextWatchId = 1;
	};

	// Calls a function on the UI thread every period until stopped or destroyed. May be
	// created and stopped on any thread; destroy it on the UI thread (or stop it first) so
	// that it is not running meanwhile.
	class Timer
	{
	public:
		Timer(std::function<void()> callback, uint32 periodMilliseconds);
		~Timer();

		Timer(const Timer&) = delete;
		Timer& operator=(const Timer&) = delete;

		void stop();

	private:
		uint64 m_id;
	};
}
