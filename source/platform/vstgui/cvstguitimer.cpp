/*
 * Wraps a callback as a run-loop timer handler. start registers the timer with the caller's loop
 * or the module's, and m_runningOn records the loop that accepted it. stop unregisters from that
 * same loop, so a stop always goes to the loop the timer was started on. The listener constructor
 * only turns the callback into a notify call with kMsgTimer.
 */
#include "cvstguitimer.h"

namespace VSTGUI
{
	CVSTGUITimer::CVSTGUITimer(CallbackFunc callback, uint32 fireTimeMilliseconds, bool doStart)
	    : m_callback(std::move(callback)), m_fireTime(fireTimeMilliseconds)
	{
		if (doStart)
			start();
	}

	CVSTGUITimer::CVSTGUITimer(CBaseObject* listener, uint32 fireTimeMilliseconds, bool doStart)
	    : CVSTGUITimer([listener](CVSTGUITimer* timer) { listener->notify(timer, kMsgTimer); }, fireTimeMilliseconds,
	                   doStart)
	{}

	CVSTGUITimer::CVSTGUITimer(CallbackFunc callback, uint32 fireTimeMilliseconds, IRunLoop& runLoop)
	    : m_callback(std::move(callback)), m_fireTime(fireTimeMilliseconds), m_runLoop(&runLoop)
	{}

	// Stopping here means no registration outlives the object.
	CVSTGUITimer::~CVSTGUITimer() { stop(); }

	bool CVSTGUITimer::start()
	{
		// A second start does nothing; the result says whether the timer runs, not whether this
		// call started it.
		if (!m_runningOn && runLoop().registerTimer(m_fireTime, this))
			m_runningOn = &runLoop();
		return m_runningOn != nullptr;
	}

	bool CVSTGUITimer::stop()
	{
		// Clearing before unregistering makes a second stop do nothing; it answers true either
		// way.
		if (IRunLoop* loop = std::exchange(m_runningOn, nullptr))
			loop->unregisterTimer(this);
		return true;
	}

	void CVSTGUITimer::onTimer()
	{
		// The callback may drop the last other reference.
		remember();
		m_callback(this);
		forget();
	}
}
