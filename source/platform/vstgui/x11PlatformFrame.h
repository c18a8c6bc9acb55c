#pragma once

#include "cvstguitimer.h"
#include "menuPopup.h"
#include "x11Window.h"

#include <memory>
#include <string>

namespace VSTGUI
{
	class CFrame;

	// What a frame has of X11 while it is open: its own connection, served by the run
	// loop, its window in the host's, and the menu and tool tip it shows. Redraws come
	// from a timer of the same run loop, started only while something is invalid.
	class X11PlatformFrame : private IEventHandler
	{
	public:
		// Null, with a log line, when there is no display or no such parent window.
		static std::unique_ptr<X11PlatformFrame> open(CFrame& frame, IRunLoop& runLoop, uint32 parent);
		~X11PlatformFrame() override;

		X11PlatformFrame(const X11PlatformFrame&) = delete;
		X11PlatformFrame& operator=(const X11PlatformFrame&) = delete;

		void setSize(int width, int height);
		void present(cairo_surface_t* image, const std::vector<CRect>& rects);
		void scheduleRedraw();
		void setCursor(CCursorType type);
		void takeFocus();
		void requestClipboard();

		// The tool tip shows `text` under `where` (frame pixels) once `delay` has passed.
		void scheduleTooltip(const std::string& text, CPoint where, uint32 delayMilliseconds);
		void hideTooltip();

		// `anchor` in frame pixels.
		void popupMenu(COptionMenu* menu, const CRect& anchor, const GenericOptionMenuTheme& theme, double scale,
		               MenuPopup::Closed closed);
		MenuPopup* getMenu() const { return m_menu && !m_menu->isFinished() ? m_menu.get() : nullptr; }

	private:
		X11PlatformFrame(CFrame& frame, IRunLoop& runLoop, std::unique_ptr<X11Connection> connection);

		void onEvent() override;
		void showTooltip();

		CFrame& m_frame;
		IRunLoop& m_runLoop;
		std::unique_ptr<X11Connection> m_connection;
		std::unique_ptr<X11Window> m_window;
		bool m_watching = false;
		SharedPointer<CVSTGUITimer> m_redrawTimer;
		SharedPointer<CVSTGUITimer> m_tooltipTimer;
		std::string m_tooltipText;
		CPoint m_tooltipPosition;
		std::unique_ptr<X11Window> m_tooltip;
		std::unique_ptr<MenuPopup> m_menu;
	};
}
