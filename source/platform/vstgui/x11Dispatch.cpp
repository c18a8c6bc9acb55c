/*
 * Turns xcb events into calls on the listener registered for the event's window. Errors are
 * logged, keymap changes reload the keyboard, button presses become wheel steps or mouse-downs
 * with double-click detection, and motion, crossing, key and pasted-selection events each become
 * their own listener call. Events of windows with no listener, and types not handled, are dropped;
 * coordinates pass through as the event gives them, relative to its window.
 */
#include "x11Dispatch.h"

#include "x11Connection.h"

#include "velklib/logging.h"

#include <cstdlib>

namespace VSTGUI
{
	namespace
	{
		constexpr uint8_t kWheelUp = 4;
		constexpr uint8_t kWheelDown = 5;
		constexpr uint8_t kWheelLeft = 6;
		constexpr uint8_t kWheelRight = 7;
		constexpr uint32_t kMaxPasteWords = 16384; // 64 KiB of text

		// Only Shift, Control and Mod1 are read, Mod1 taken as Alt; other modifier bits are
		// ignored.
		int32 modifiersOf(uint16_t state)
		{
			int32 buttons = 0;
			if (state & XCB_MOD_MASK_SHIFT)
				buttons |= kShift;
			if (state & XCB_MOD_MASK_CONTROL)
				buttons |= kControl;
			if (state & XCB_MOD_MASK_1)
				buttons |= kAlt;
			return buttons;
		}

		// For events that report held buttons, such as motion: the modifiers plus each of the
		// first three buttons held down.
		int32 buttonsOf(uint16_t state)
		{
			int32 buttons = modifiersOf(state);
			if (state & XCB_BUTTON_MASK_1)
				buttons |= kLButton;
			if (state & XCB_BUTTON_MASK_2)
				buttons |= kMButton;
			if (state & XCB_BUTTON_MASK_3)
				buttons |= kRButton;
			return buttons;
		}

		// X buttons 1 to 3 only; wheel buttons and any higher button give 0, which callers take as
		// no mouse button.
		int32 buttonOf(uint8_t detail)
		{
			switch (detail)
			{
			case XCB_BUTTON_INDEX_1: return kLButton;
			case XCB_BUTTON_INDEX_2: return kMButton;
			case XCB_BUTTON_INDEX_3: return kRButton;
			default: return 0;
			}
		}

		void buttonPress(X11Connection& connection, const xcb_button_press_event_t& event,
		                 IPlatformWindowListener& listener)
		{
			const CPoint where(event.event_x, event.event_y);
			const CButtonState modifiers(modifiersOf(event.state));
			// Wheel buttons 4 to 7 arrive as presses: up and right give +1, down and left −1, and
			// they never reach the double-click tracking.
			switch (event.detail)
			{
			case kWheelUp: listener.platformOnMouseWheel(where, kMouseWheelAxisY, 1, modifiers); return;
			case kWheelDown: listener.platformOnMouseWheel(where, kMouseWheelAxisY, -1, modifiers); return;
			case kWheelLeft: listener.platformOnMouseWheel(where, kMouseWheelAxisX, -1, modifiers); return;
			case kWheelRight: listener.platformOnMouseWheel(where, kMouseWheelAxisX, 1, modifiers); return;
			default: break;
			}
			const int32 button = buttonOf(event.detail);
			if (button == 0)
				return;
			int32 buttons = modifiersOf(event.state) | button;
			// The raw X button number goes to isDoubleClick, so a left press and a right press
			// never pair.
			if (connection.isDoubleClick(event.event, event.detail, event.time, event.event_x, event.event_y))
				buttons |= kDoubleClick;
			listener.platformOnMouseDown(where, buttons);
		}

		void selectionArrived(X11Connection& connection, const xcb_selection_notify_event_t& event,
		                      IPlatformWindowListener& listener)
		{
			// A property of None means the selection owner delivered nothing.
			if (event.property == XCB_NONE)
				return;
			// Asks for at most 16384 32-bit words, with delete set, from the requesting window's
			// property; text beyond that limit is not read.
			xcb_get_property_reply_t* reply =
			    xcb_get_property_reply(connection.get(),
			                           xcb_get_property(connection.get(), 1, event.requestor, event.property,
			                                            XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPasteWords),
			                           nullptr);
			if (!reply)
				return;
			// Only 8-bit data is taken as text, its length counted in bytes; other formats are
			// dropped.
			if (reply->format == 8)
			{
				const auto* text = static_cast<const char*>(xcb_get_property_value(reply));
				listener.platformOnPaste(std::string(text, text + xcb_get_property_value_length(reply)));
			}
			std::free(reply);
		}
	}

	void dispatchEvent(X11Connection& connection, const xcb_generic_event_t& event)
	{
		// The top bit marks an event sent by another client; masking it lets such events dispatch
		// like the server's own. Type 0 is an error.
		const uint8_t type = event.response_type & 0x7F;
		if (type == 0)
		{
			const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
			LOG("X error ", error.error_code, " from request ", error.major_code);
			return;
		}
		// A keymap change names no window, so it is handled before any listener lookup; a failed
		// reload keeps the old keymap.
		if (type == XCB_MAPPING_NOTIFY)
		{
			if (X11Keyboard* keyboard = connection.getKeyboard())
				keyboard->reload();
			return;
		}
		// Every other event the toolkit selects names its window in the same place.
		auto windowOf = [&](const auto& typed) { return connection.getListener(typed.event); };
		switch (type)
		{
		case XCB_EXPOSE:
		{
			const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
			// Expose names its window in `window`; the damaged area becomes a rect from origin and
			// size, e.g. x 10 and width 20 give left 10 and right 30.
			if (IPlatformWindowListener* listener = connection.getListener(expose.window))
				listener->platformOnExpose(
				    CRect(expose.x, expose.y, expose.x + expose.width, expose.y + expose.height));
			return;
		}
		case XCB_BUTTON_PRESS:
		{
			const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
			if (IPlatformWindowListener* listener = windowOf(press))
				buttonPress(connection, press, *listener);
			return;
		}
		case XCB_BUTTON_RELEASE:
		{
			const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
			IPlatformWindowListener* listener = windowOf(release);
			// Releases of wheel buttons are ignored, since buttonOf gives 0 for them.
			if (listener && buttonOf(release.detail) != 0)
				listener->platformOnMouseUp(CPoint(release.event_x, release.event_y),
				                            modifiersOf(release.state) | buttonOf(release.detail));
			return;
		}
		case XCB_MOTION_NOTIFY:
		{
			const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
			if (IPlatformWindowListener* listener = windowOf(motion))
				listener->platformOnMouseMoved(CPoint(motion.event_x, motion.event_y), buttonsOf(motion.state));
			return;
		}
		case XCB_ENTER_NOTIFY:
		{
			const auto& enter = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
			// Entering is reported as a move, so hover state follows as soon as the pointer
			// arrives.
			if (IPlatformWindowListener* listener = windowOf(enter))
				listener->platformOnMouseMoved(CPoint(enter.event_x, enter.event_y), buttonsOf(enter.state));
			return;
		}
		case XCB_LEAVE_NOTIFY:
		{
			const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
			IPlatformWindowListener* listener = windowOf(leave);
			// Leaving into a window of our own inside, or by a grab, is not leaving.
			if (listener && leave.mode == XCB_NOTIFY_MODE_NORMAL && leave.detail != XCB_NOTIFY_DETAIL_INFERIOR)
				listener->platformOnMouseExited();
			return;
		}
		case XCB_KEY_PRESS:
		case XCB_KEY_RELEASE:
		{
			const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
			IPlatformWindowListener* listener = windowOf(key);
			X11Keyboard* keyboard = connection.getKeyboard();
			// Without the keyboard extension, key events are dropped.
			if (!listener || !keyboard)
				return;
			const VstKeyCode code = keyboard->translate(key.detail, key.state);
			if (type == XCB_KEY_PRESS)
				listener->platformOnKeyDown(code);
			else
				listener->platformOnKeyUp(code);
			return;
		}
		case XCB_SELECTION_NOTIFY:
		{
			const auto& selection = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
			// A selection event names the window that asked for the selection as its requestor,
			// not as `event`.
			if (IPlatformWindowListener* listener = connection.getListener(selection.requestor))
				selectionArrived(connection, selection, *listener);
			return;
		}
		default: return;
		}
	}
}
