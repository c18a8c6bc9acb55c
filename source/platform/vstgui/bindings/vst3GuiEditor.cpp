/*
 * Gives the VSTGUI toolkit a run loop built on the host's. Descriptor handlers become RunLoop
 * watches and toolkit timers become Timer objects, one map entry per handler. VSTGUIEditor
 * installs that loop, opens its frame in the host's X11 window once attached, and reports the
 * frame's size back to the host. It idles the frame from a timer that runs only between attach and
 * removal.
 */
#include "vst3GuiEditor.h"

#include "platform/vst3/vst3RunLoop.h"

#include "velklib/logging.h"

#include <map>
#include <memory>
#include <mutex>

namespace vst3
{
	namespace
	{
		class HostGuiRunLoop final : public VSTGUI::IRunLoop
		{
		public:
			bool registerEventHandler(int fd, VSTGUI::IEventHandler* handler) override
			{
				// A handler may be registered only once; a second registration is refused, as is a
				// watch id of 0 from RunLoop.
				if (!handler || m_watches.count(handler))
					return false;
				// The callback holds the raw handler pointer, so the handler must be unregistered
				// before it is destroyed.
				const uint64 id = RunLoop::instance().watch(fd, [handler] { handler->onEvent(); });
				if (id == 0)
					return false;
				m_watches[handler] = id;
				return true;
			}

			bool unregisterEventHandler(VSTGUI::IEventHandler* handler) override
			{
				const auto found = m_watches.find(handler);
				if (found == m_watches.end())
					return false;
				RunLoop::instance().unwatch(found->second);
				m_watches.erase(found);
				return true;
			}

			bool registerTimer(VSTGUI::uint32 intervalMilliseconds, VSTGUI::ITimerHandler* handler) override
			{
				std::lock_guard lock(m_timersMutex);
				if (!handler || m_timers.count(handler))
					return false;
				m_timers[handler] = std::make_unique<Timer>([handler] { handler->onTimer(); }, intervalMilliseconds);
				return true;
			}

			bool unregisterTimer(VSTGUI::ITimerHandler* handler) override
			{
				std::unique_ptr<Timer> timer;
				{
					std::lock_guard lock(m_timersMutex);
					const auto found = m_timers.find(handler);
					if (found == m_timers.end())
						return false;
					// The Timer is moved out and destroyed when `timer` leaves scope, after the
					// mutex is released.
					timer = std::move(found->second);
					m_timers.erase(found);
				}
				return true;
			}

		private:
			std::map<VSTGUI::IEventHandler*, uint64> m_watches; // UI thread only
			std::mutex m_timersMutex;                           // timers start and stop on any thread
			std::map<VSTGUI::ITimerHandler*, std::unique_ptr<Timer>> m_timers;
		};
	}

	VSTGUI::IRunLoop& guiRunLoop()
	{
		// A single loop per module, built on first use and shared by every editor.
		static HostGuiRunLoop runLoop;
		return runLoop;
	}

	void useHostRunLoopForGui() { VSTGUI::setRunLoop(&guiRunLoop()); }

	VSTGUIEditor::VSTGUIEditor(IEditController* controller, const ViewRect* size)
	    : EditorView(controller, size),
	      m_idleTimer(VSTGUI::makeOwned<VSTGUI::CVSTGUITimer>(
	          [this](VSTGUI::CVSTGUITimer* timer) { notify(timer, VSTGUI::CVSTGUITimer::kMsgTimer); },
	          kIdleMilliseconds, guiRunLoop()))
	{
		// Every editor installs the same loop, so repeated calls leave the toolkit's setting
		// unchanged.
		useHostRunLoopForGui();
	}

	VSTGUIEditor::~VSTGUIEditor() { m_idleTimer->stop(); }

	VSTGUI::CMessageResult VSTGUIEditor::notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message)
	{
		if (message != VSTGUI::CVSTGUITimer::kMsgTimer)
			return VSTGUI::kMessageUnknown;
		if (frame)
			frame->idle();
		return VSTGUI::kMessageNotified;
	}

	tresult VSTGUIEditor::onSize(ViewRect* newSize)
	{
		const tresult result = EditorView::onSize(newSize);
		// The frame follows only a size the base view accepted.
		if (result == kResultOk && frame)
			frame->setSize(newSize->getWidth(), newSize->getHeight());
		return result;
	}

	bool VSTGUIEditor::attachedToParent()
	{
		if (!open(getSystemWindow(), VSTGUI::PlatformType::kX11EmbedWindowID) || !frame || !frame->isOpen())
		{
			LOG("The editor could not open its window");
			if (frame)
				close();
			return false;
		}
		const VSTGUI::CRect& size = frame->getViewSize();
		ViewRect rect{0, 0, static_cast<int32>(size.getWidth()), static_cast<int32>(size.getHeight())};
		// The host is told of a new size only when the frame's size differs from the view's. The
		// idle timer starts only after a successful open.
		if (rect.getWidth() != getRect().getWidth() || rect.getHeight() != getRect().getHeight())
		{
			setRect(rect);
			if (IPlugFrame* plugFrame = getPlugFrame())
				plugFrame->resizeView(this, &rect);
		}
		m_idleTimer->start();
		return true;
	}

	void VSTGUIEditor::removedFromParent()
	{
		// The timer stops before close, so no idle tick reaches a frame that is being torn down.
		m_idleTimer->stop();
		close();
	}
}
