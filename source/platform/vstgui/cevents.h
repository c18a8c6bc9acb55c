#pragma once

#include "vstguibase.h"

// What input events carry: mouse buttons and modifiers, the answers of mouse handlers,
// key codes (the VST 2.4 virtual keys) and the mouse cursors.
namespace VSTGUI
{
	enum CButton : int32
	{
		kLButton = 1 << 1,
		kMButton = 1 << 2,
		kRButton = 1 << 3,
		kShift = 1 << 4,
		kControl = 1 << 5,
		kAlt = 1 << 6,
		kDoubleClick = 1 << 10,
	};

	class CButtonState
	{
	public:
		constexpr CButtonState(int32 state = 0) : m_state(state) {}

		constexpr int32 operator()() const { return m_state; }
		constexpr int32 operator&(int32 mask) const { return m_state & mask; }
		constexpr bool operator==(const CButtonState&) const = default;

		constexpr int32 getModifierState() const { return m_state & (kShift | kControl | kAlt); }
		constexpr bool isLeftButton() const { return (m_state & kLButton) != 0; }
		constexpr bool isDoubleClick() const { return (m_state & kDoubleClick) != 0; }

	private:
		int32 m_state;
	};

	enum CMouseEventResult : int32
	{
		kMouseEventNotImplemented = 0,
		kMouseEventHandled = 1,
		kMouseEventNotHandled = 2,
		// Handled, and the view wants no moved or up events of this press.
		kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
	};

	enum CMouseWheelAxis
	{
		kMouseWheelAxisX,
		kMouseWheelAxisY,
	};

	// The virtual keys of VST 2.4; 0 for a key that types a character.
	enum VirtualKeyCodes : unsigned char
	{
		VKEY_BACK = 1,
		VKEY_TAB = 2,
		VKEY_RETURN = 4,
		VKEY_ESCAPE = 6,
		VKEY_SPACE = 7,
		VKEY_END = 9,
		VKEY_HOME = 10,
		VKEY_LEFT = 11,
		VKEY_UP = 12,
		VKEY_RIGHT = 13,
		VKEY_DOWN = 14,
		VKEY_PAGEUP = 15,
		VKEY_PAGEDOWN = 16,
		VKEY_ENTER = 19,
		VKEY_INSERT = 21,
		VKEY_DELETE = 22,
	};

	enum VstModifierKeys : unsigned char
	{
		MODIFIER_SHIFT = 1,
		MODIFIER_ALTERNATE = 2,
		MODIFIER_COMMAND = 4,
		MODIFIER_CONTROL = 8,
	};

	struct VstKeyCode
	{
		int32 character = 0;        // the Unicode code point typed, or 0
		unsigned char virt = 0;     // VirtualKeyCodes
		unsigned char modifier = 0; // VstModifierKeys
	};

	enum CCursorType
	{
		kCursorDefault,
		kCursorIBeam,
		kCursorVSize,
		kCursorHand,
	};
}
