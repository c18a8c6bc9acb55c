#pragma once

#include "vstguibase.h"

#include <chrono>
#include <mutex>
#include <vector>

// The UI thread's run loop: it serves file descriptors that became readable (an X
// connection) and timers, and nothing in it blocks. Each host kind drives it its own way:
// a VST3 host lends its run loop (see bindings/vst3GuiEditor.h), a VST 2.4 host calls
// idle, which runs one pass of OwnRunLoop, and a program of its own (the test host, a
// test) runs OwnRunLoop itself.
namespace VSTGUI
{
	class IEventHandler
	{
	public:
		virtual ~IEventHandler() = default;
		// The descriptor can be read without blocking (or is closed).
		virtual void onEvent() = 0;
	};

	class ITimerHandler
	{
	public:
		virtual ~ITimerHandler() = default;
		virtual void onTimer() = 0;
	};

	class IRunLoop
	{
	public:
		virtual ~IRunLoop() = default;

		// UI thread. A handler is registered once, with one descriptor.
		virtual bool registerEventHandler(int fd, IEventHandler* handler) = 0;
		virtual bool unregisterEventHandler(IEventHandler* handler) = 0;
		// Any thread. The handler runs on the UI thread every interval until unregistered.
		virtual bool registerTimer(uint32 intervalMilliseconds, ITimerHandler* handler) = 0;
		virtual bool unregisterTimer(ITimerHandler* handler) = 0;
	};

	// The run loop of the module's timers, and of frames opened without one of their own:
	// the one installed, else OwnRunLoop::instance().
	IRunLoop& getRunLoop();
	// Null goes back to OwnRunLoop. The loop installed must outlive every timer on it.
	void setRunLoop(IRunLoop* loop);

	// Our own loop: poll() over the registered descriptors, timers on the steady clock.
	class OwnRunLoop final : public IRunLoop
	{
	public:
		static OwnRunLoop& instance();

		bool registerEventHandler(int fd, IEventHandler* handler) override;
		bool unregisterEventHandler(IEventHandler* handler) override;
		bool registerTimer(uint32 intervalMilliseconds, ITimerHandler* handler) override;
		bool unregisterTimer(ITimerHandler* handler) override;

		// One pass: waits up to `timeoutMilliseconds` (0: not at all) for a descriptor or
		// the next timer, then serves the ready descriptors and the due timers.
		void runOnce(int timeoutMilliseconds);
		// Passes until `milliseconds` have gone by.
		void runFor(int milliseconds);

	private:
		using Clock = std::chrono::steady_clock;

		struct Timer
		{
			ITimerHandler* handler;
			std::chrono::milliseconds interval;
			Clock::time_point due;
		};

		struct Watch
		{
			int fd;
			IEventHandler* handler;
		};

		int waitMilliseconds(int timeoutMilliseconds);
		void serveDescriptors(int timeoutMilliseconds);
		void serveTimers();
		bool isWatched(IEventHandler* handler);

		std::mutex m_mutex; // guards both lists; never held while a handler runs
		std::vector<Timer> m_timers;
		std::vector<Watch> m_watches;
	};
}
