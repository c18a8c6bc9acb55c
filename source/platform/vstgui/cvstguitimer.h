#pragma once

#include "runLoop.h"

#include <functional>

namespace VSTGUI
{
	// Calls back on the UI thread every period while started, from the module's run loop
	// (getRunLoop). A timer may be made, started and stopped on any thread; the callback
	// may forget the timer that runs it.
	class CVSTGUITimer : public CBaseObject, private ITimerHandler
	{
	public:
		// The message a listener's notify gets, with the timer as sender; compared by its
		// address, which one array has in the whole module.
		static constexpr char kMsgTimer[] = "timer";

		using CallbackFunc = std::function<void(CVSTGUITimer*)>;

		CVSTGUITimer(CallbackFunc callback, uint32 fireTimeMilliseconds = 100, bool doStart = true);
		// Notifies `listener`, which must outlive the timer's running.
		CVSTGUITimer(CBaseObject* listener, uint32 fireTimeMilliseconds = 100, bool doStart = false);
		// On a run loop of the caller's instead of the module's.
		CVSTGUITimer(CallbackFunc callback, uint32 fireTimeMilliseconds, IRunLoop& runLoop);
		~CVSTGUITimer() override;

		bool start();
		bool stop();
		bool isRunning() const { return m_runningOn != nullptr; }

	private:
		void onTimer() override;
		IRunLoop& runLoop() const { return m_runLoop ? *m_runLoop : getRunLoop(); }

		CallbackFunc m_callback;
		uint32 m_fireTime;
		IRunLoop* m_runLoop = nullptr;   // the caller's, or null for the module's
		IRunLoop* m_runningOn = nullptr; // the loop it was started on, while it runs
	};
}
