#pragma once

#include "cevents.h"

#include <xcb/xcb.h>

#include <memory>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace VSTGUI
{
	// The keyboard of an X connection through XKB: a key press becomes the character it
	// types and the virtual key it is.
	class X11Keyboard
	{
	public:
		// Null when the server has no XKB.
		static std::unique_ptr<X11Keyboard> create(xcb_connection_t* connection);
		~X11Keyboard();

		X11Keyboard(const X11Keyboard&) = delete;
		X11Keyboard& operator=(const X11Keyboard&) = delete;

		// `state` is the key event's modifier and group state.
		VstKeyCode translate(xcb_keycode_t keycode, uint16_t state);
		// The keymap changed.
		bool reload();

	private:
		X11Keyboard(xcb_connection_t* connection, xkb_context* context, int32 device);

		xcb_connection_t* m_connection;
		xkb_context* m_context;
		int32 m_device;
		xkb_keymap* m_keymap = nullptr;
		xkb_state* m_state = nullptr;
	};
}
