#pragma once

#include "platformWindow.h"
#include "x11Keyboard.h"

#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

#include <map>
#include <memory>
#include <string>

namespace VSTGUI
{
	// One connection to the X display: its screen and true-colour visual, the keyboard,
	// the cursors, and the listeners of the windows made on it, to which its events go.
	class X11Connection
	{
	public:
		// Null, with a log line, when there is no display or it has no 24-bit true-colour visual.
		static std::unique_ptr<X11Connection> open();
		~X11Connection();

		X11Connection(const X11Connection&) = delete;
		X11Connection& operator=(const X11Connection&) = delete;

		xcb_connection_t* get() const { return m_connection; }
		xcb_screen_t* getScreen() const { return m_screen; }
		xcb_visualtype_t* getVisual() const { return m_visual; }
		uint8_t getDepth() const { return m_depth; }
		xcb_colormap_t getColormap() const { return m_colormap; }
		int getFileDescriptor() const { return xcb_get_file_descriptor(m_connection); }
		bool isBroken() const { return xcb_connection_has_error(m_connection) != 0; }
		X11Keyboard* getKeyboard() const { return m_keyboard.get(); }

		xcb_atom_t atom(const char* name);
		xcb_cursor_t cursor(CCursorType type);

		void setListener(xcb_window_t window, IPlatformWindowListener* listener);
		IPlatformWindowListener* getListener(xcb_window_t window) const;

		// Whether a button press makes a double click with the one before.
		bool isDoubleClick(xcb_window_t window, uint8_t button, xcb_timestamp_t time, int16_t x, int16_t y);

		// Dispatches every event waiting; false once the connection is broken.
		bool processEvents();

	private:
		explicit X11Connection(xcb_connection_t* connection) : m_connection(connection) {}
		bool chooseVisual(int screenNumber);

		struct Press
		{
			xcb_window_t window = XCB_NONE;
			uint8_t button = 0;
			xcb_timestamp_t time = 0;
			int16_t x = 0;
			int16_t y = 0;
		};

		xcb_connection_t* m_connection;
		xcb_screen_t* m_screen = nullptr;
		xcb_visualtype_t* m_visual = nullptr;
		uint8_t m_depth = 0;
		xcb_colormap_t m_colormap = XCB_NONE;
		bool m_ownColormap = false;
		std::unique_ptr<X11Keyboard> m_keyboard;
		xcb_cursor_context_t* m_cursorContext = nullptr;
		std::map<CCursorType, xcb_cursor_t> m_cursors;
		std::map<std::string, xcb_atom_t> m_atoms;
		std::map<xcb_window_t, IPlatformWindowListener*> m_listeners;
		Press m_lastPress;
	};
}
