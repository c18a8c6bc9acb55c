#pragma once

#include <xcb/xcb.h>

namespace VSTGUI
{
	class X11Connection;

	// The one place where X events become toolkit events: finds the listener of the
	// event's window on the connection and tells it, in its own pixels.
	void dispatchEvent(X11Connection& connection, const xcb_generic_event_t& event);

	// The name of the property that receives pasted text, on the window that asked.
	inline constexpr const char* kPasteProperty = "VELKORA_PASTE";
}
