#pragma once

#include "x11Connection.h"

#include <cairo.h>

#include <memory>
#include <vector>

namespace VSTGUI
{
	// One X window and nothing else: made as the child of a host's window (a frame) or
	// on its own above everything (a menu, a tool tip). Its events go to its listener
	// through the connection; pictures reach it with present.
	class X11Window
	{
	public:
		// Null, with a log line, when `parent` is no window of the display.
		static std::unique_ptr<X11Window> createChild(X11Connection& connection, uint32 parent, int width, int height,
		                                              IPlatformWindowListener* listener);
		// At `rect` in the screen's pixels, shown at once.
		static std::unique_ptr<X11Window> createPopup(X11Connection& connection, const CRect& rect,
		                                              IPlatformWindowListener* listener);
		~X11Window();

		X11Window(const X11Window&) = delete;
		X11Window& operator=(const X11Window&) = delete;

		xcb_window_t getId() const { return m_id; }
		int getWidth() const { return m_width; }
		int getHeight() const { return m_height; }

		void setSize(int width, int height);
		// Copies the rectangles of `image` (which has the window's size) to the window.
		void present(cairo_surface_t* image, const std::vector<CRect>& rects);
		void setCursor(CCursorType type);
		// Pointer events anywhere come to this window (or another of ours) until ungrabbed.
		bool grabPointer();
		void ungrabPointer();
		void takeFocus();
		// The window's top-left corner in the screen's pixels.
		CPoint getScreenPosition() const;
		// Asks the clipboard's owner for its text; it arrives as a selection event.
		void requestClipboard();

	private:
		X11Window(X11Connection& connection, xcb_window_t id, int width, int height, IPlatformWindowListener* listener);

		X11Connection& m_connection;
		xcb_window_t m_id;
		int m_width;
		int m_height;
		cairo_surface_t* m_surface;
	};
}
