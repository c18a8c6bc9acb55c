/*
 * Wraps one xcb connection: open connects to the display, picks a 24-bit true-colour visual and
 * its colormap, and sets up the keyboard and cursor context, which the destructor releases. Atoms
 * and cursors are fetched on first use and cached by name and by type. Windows register a listener
 * under their id; processEvents drains the event queue into dispatchEvent, which finds listeners
 * through getListener and asks isDoubleClick about button presses.
 */
#include "x11Connection.h"

#include "x11Dispatch.h"

#include "velklib/logging.h"

#include <cstdlib>
#include <cstring>

namespace VSTGUI
{
	namespace
	{
		constexpr xcb_timestamp_t kDoubleClickMilliseconds = 400;
		constexpr int kDoubleClickDistance = 4; // pixels either way

		const char* cursorName(CCursorType type)
		{
			switch (type)
			{
			case kCursorIBeam: return "xterm";
			case kCursorVSize: return "sb_v_double_arrow";
			case kCursorHand: return "hand2";
			default: return "left_ptr";
			}
		}

		xcb_screen_t* screenOf(xcb_connection_t* connection, int number)
		{
			for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; --number, xcb_screen_next(&it))
				if (number == 0)
					return it.data;
			return nullptr;
		}
	}

	std::unique_ptr<X11Connection> X11Connection::open()
	{
		int screenNumber = 0;
		// With no display name, xcb_connect uses the DISPLAY environment variable and reports the
		// default screen number.
		xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
		if (xcb_connection_has_error(connection))
		{
			const char* display = std::getenv("DISPLAY");
			LOG("Cannot connect to the X display \"", display ? display : "", "\"");
			// Even a failed connection is an object that must be disconnected to be freed.
			xcb_disconnect(connection);
			return nullptr;
		}
		std::unique_ptr<X11Connection> result(new X11Connection(connection));
		// Returning null here lets the destructor disconnect.
		if (!result->chooseVisual(screenNumber))
			return nullptr;
		result->m_keyboard = X11Keyboard::create(connection);
		if (!result->m_keyboard)
			LOG("The X display has no keyboard extension: keys are not handled");
		// Without a cursor context, cursor() returns XCB_NONE for every type.
		if (xcb_cursor_context_new(connection, result->m_screen, &result->m_cursorContext) < 0)
			result->m_cursorContext = nullptr;
		return result;
	}

	// The screen's own visual when it is 24-bit true colour, else another of those.
	bool X11Connection::chooseVisual(int screenNumber)
	{
		m_screen = screenOf(m_connection, screenNumber);
		if (!m_screen)
		{
			LOG("The X display has no screen ", screenNumber);
			return false;
		}
		// Only depth 24 is searched, and the outer loop stops after the first depth that yields a
		// visual. Within it the first true-colour visual is kept unless the root visual turns up,
		// which replaces it.
		for (auto depth = xcb_screen_allowed_depths_iterator(m_screen); depth.rem && !m_visual; xcb_depth_next(&depth))
		{
			if (depth.data->depth != 24)
				continue;
			for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
			{
				if (visual.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
					continue;
				if (!m_visual || visual.data->visual_id == m_screen->root_visual)
					m_visual = visual.data;
			}
		}
		if (!m_visual)
		{
			LOG("The X display offers no 24-bit true-colour visual");
			return false;
		}
		m_depth = 24;
		// The default colormap suits only the root visual; any other visual needs a colormap of
		// its own, which the destructor frees.
		if (m_visual->visual_id == m_screen->root_visual)
			m_colormap = m_screen->default_colormap;
		else
		{
			m_colormap = xcb_generate_id(m_connection);
			xcb_create_colormap(m_connection, XCB_COLORMAP_ALLOC_NONE, m_colormap, m_screen->root, m_visual->visual_id);
			m_ownColormap = true;
		}
		return true;
	}

	X11Connection::~X11Connection()
	{
		// Cursors are freed before the context that loaded them, and the keyboard goes before the
		// disconnect because it keeps the connection pointer.
		for (const auto& [type, cursor] : m_cursors)
			xcb_free_cursor(m_connection, cursor);
		if (m_cursorContext)
			xcb_cursor_context_free(m_cursorContext);
		if (m_ownColormap)
			xcb_free_colormap(m_connection, m_colormap);
		m_keyboard.reset();
		xcb_disconnect(m_connection);
	}

	xcb_atom_t X11Connection::atom(const char* name)
	{
		// The map entry is made on the first call; a failed lookup leaves it at XCB_NONE, so the
		// next call asks the server again. Each lookup waits for the server's reply.
		auto& atom = m_atoms[name];
		if (atom != XCB_NONE)
			return atom;
		xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
		    m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
		if (reply)
		{
			atom = reply->atom;
			std::free(reply);
		}
		return atom;
	}

	xcb_cursor_t X11Connection::cursor(CCursorType type)
	{
		if (!m_cursorContext)
			return XCB_NONE;
		auto& cursor = m_cursors[type];
		if (cursor == XCB_NONE)
			cursor = xcb_cursor_load_cursor(m_cursorContext, cursorName(type));
		return cursor;
	}

	// A null listener removes the window, after which its events find no listener and are dropped.
	void X11Connection::setListener(xcb_window_t window, IPlatformWindowListener* listener)
	{
		if (listener)
			m_listeners[window] = listener;
		else
			m_listeners.erase(window);
	}

	IPlatformWindowListener* X11Connection::getListener(xcb_window_t window) const
	{
		const auto found = m_listeners.find(window);
		return found == m_listeners.end() ? nullptr : found->second;
	}

	bool X11Connection::isDoubleClick(xcb_window_t window, uint8_t button, xcb_timestamp_t time, int16_t x, int16_t y)
	{
		const Press& last = m_lastPress;
		// Example: presses of the same button on the same window at 1000 ms at (10, 10) and at
		// 1300 ms at (12, 13) make a double click, since 300 ≤ 400 and 2 and 3 are within 4
		// pixels.
		const bool isDouble =
		    last.window == window && last.button == button && time - last.time <= kDoubleClickMilliseconds &&
		    std::abs(x - last.x) <= kDoubleClickDistance && std::abs(y - last.y) <= kDoubleClickDistance;
		// A third press starts over.
		m_lastPress = isDouble ? Press() : Press{window, button, time, x, y};
		return isDouble;
	}

	bool X11Connection::processEvents()
	{
		// Polling never blocks: the loop ends when the queue is empty, and each event is freed
		// after it is dispatched.
		while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
		{
			dispatchEvent(*this, *event);
			std::free(event);
		}
		return !isBroken();
	}
}
