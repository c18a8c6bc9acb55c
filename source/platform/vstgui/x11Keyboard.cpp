/*
 * Translates X key events through xkbcommon: create sets up the XKB extension and loads the core
 * keyboard's keymap and state, reload replaces them when the mapping changes, and translate turns
 * a keycode and the event's state into a virtual key, a character and modifiers. The keymap, state
 * and context are owned here and released in the destructor.
 */
#include "x11Keyboard.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <utility>

namespace VSTGUI
{
	namespace
	{
		// Keypad variants map to the same virtual keys as the main keys, and ISO_Left_Tab, which
		// Shift+Tab produces, maps to Tab.
		constexpr std::pair<xkb_keysym_t, unsigned char> kVirtualKeys[] = {
		    {XKB_KEY_BackSpace, VKEY_BACK}, {XKB_KEY_Tab, VKEY_TAB},        {XKB_KEY_ISO_Left_Tab, VKEY_TAB},
		    {XKB_KEY_Return, VKEY_RETURN},  {XKB_KEY_KP_Enter, VKEY_ENTER}, {XKB_KEY_Escape, VKEY_ESCAPE},
		    {XKB_KEY_space, VKEY_SPACE},    {XKB_KEY_End, VKEY_END},        {XKB_KEY_KP_End, VKEY_END},
		    {XKB_KEY_Home, VKEY_HOME},      {XKB_KEY_KP_Home, VKEY_HOME},   {XKB_KEY_Left, VKEY_LEFT},
		    {XKB_KEY_KP_Left, VKEY_LEFT},   {XKB_KEY_Up, VKEY_UP},          {XKB_KEY_KP_Up, VKEY_UP},
		    {XKB_KEY_Right, VKEY_RIGHT},    {XKB_KEY_KP_Right, VKEY_RIGHT}, {XKB_KEY_Down, VKEY_DOWN},
		    {XKB_KEY_KP_Down, VKEY_DOWN},   {XKB_KEY_Page_Up, VKEY_PAGEUP}, {XKB_KEY_Page_Down, VKEY_PAGEDOWN},
		    {XKB_KEY_Insert, VKEY_INSERT},  {XKB_KEY_Delete, VKEY_DELETE},  {XKB_KEY_KP_Delete, VKEY_DELETE},
		};

		// A linear search of the table; 0 for any keysym it lacks.
		unsigned char virtualKeyOf(xkb_keysym_t keysym)
		{
			for (const auto& [sym, virt] : kVirtualKeys)
				if (sym == keysym)
					return virt;
			return 0;
		}
	}

	std::unique_ptr<X11Keyboard> X11Keyboard::create(xcb_connection_t* connection)
	{
		if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
		                                 XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
			return nullptr;
		// Negative means the server reports no core keyboard device.
		const int32 device = xkb_x11_get_core_keyboard_device_id(connection);
		xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
		if (device < 0 || !context)
		{
			xkb_context_unref(context);
			return nullptr;
		}
		std::unique_ptr<X11Keyboard> keyboard(new X11Keyboard(connection, context, device));
		// A keyboard whose first keymap cannot be loaded is not returned; its destructor frees the
		// context.
		return keyboard->reload() ? std::move(keyboard) : nullptr;
	}

	X11Keyboard::X11Keyboard(xcb_connection_t* connection, xkb_context* context, int32 device)
	    : m_connection(connection), m_context(context), m_device(device)
	{}

	X11Keyboard::~X11Keyboard()
	{
		xkb_state_unref(m_state);
		xkb_keymap_unref(m_keymap);
		xkb_context_unref(m_context);
	}

	bool X11Keyboard::reload()
	{
		// The new keymap and state are built before the old ones are dropped, so a failure keeps
		// the keyboard working with the old mapping.
		xkb_keymap* keymap =
		    xkb_x11_keymap_new_from_device(m_context, m_connection, m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
		xkb_state* state = keymap ? xkb_x11_state_new_from_device(keymap, m_connection, m_device) : nullptr;
		if (!state)
		{
			xkb_keymap_unref(keymap);
			return false;
		}
		xkb_state_unref(m_state);
		xkb_keymap_unref(m_keymap);
		m_keymap = keymap;
		m_state = state;
		return true;
	}

	VstKeyCode X11Keyboard::translate(xcb_keycode_t keycode, uint16_t state)
	{
		// The event's own state, so that no XKB state events need following.
		constexpr uint16_t kModifierMask = 0xFF;
		// The low eight bits are the core modifiers, passed as depressed with nothing latched or
		// locked; bits 13 and 14 carry the group, passed as the locked group.
		xkb_state_update_mask(m_state, state & kModifierMask, 0, 0, 0, 0, (state >> 13) & 3);
		const xkb_keysym_t keysym = xkb_state_key_get_one_sym(m_state, keycode);
		VstKeyCode code;
		code.virt = virtualKeyOf(keysym);
		// The character without Control's transformation, so that Control+V stays 'v'.
		code.character = static_cast<int32>(xkb_keysym_to_utf32(keysym));
		// Virtual keys other than space carry no character, while space keeps both. Example:
		// Shift+Tab gives ISO_Left_Tab, so virt VKEY_TAB, character 0 and the shift modifier.
		if (code.virt != 0 && code.virt != VKEY_SPACE)
			code.character = 0;
		// Modifiers come from the core state, Mod1 taken as Alt, as modifiersOf does for mouse
		// events.
		if (state & XCB_MOD_MASK_SHIFT)
			code.modifier |= MODIFIER_SHIFT;
		if (state & XCB_MOD_MASK_CONTROL)
			code.modifier |= MODIFIER_CONTROL;
		if (state & XCB_MOD_MASK_1)
			code.modifier |= MODIFIER_ALTERNATE;
		return code;
	}
}
