#pragma once

#include "cevents.h"
#include "cgeometry.h"

#include <string>

namespace VSTGUI
{
	// What a window of the toolkit hears from the window system, in its own pixels. The
	// frame and the open menus implement it; the X11 dispatch function calls it.
	class IPlatformWindowListener
	{
	public:
		virtual ~IPlatformWindowListener() = default;
		virtual void platformOnMouseDown(CPoint where, CButtonState buttons) = 0;
		virtual void platformOnMouseUp(CPoint where, CButtonState buttons) = 0;
		virtual void platformOnMouseMoved(CPoint where, CButtonState buttons) = 0;
		virtual void platformOnMouseExited() = 0;
		virtual void platformOnMouseWheel(CPoint where, CMouseWheelAxis axis, float distance, CButtonState buttons) = 0;
		// 1 handled, -1 not.
		virtual int32 platformOnKeyDown(VstKeyCode key) = 0;
		virtual int32 platformOnKeyUp(VstKeyCode key) = 0;
		// A part of the window lost its pixels.
		virtual void platformOnExpose(const CRect& rect) = 0;
		// The clipboard's text, asked for earlier.
		virtual void platformOnPaste(const std::string& text) {}
		// The connection to the window system is gone.
		virtual void platformOnConnectionLost() {}
	};
}
