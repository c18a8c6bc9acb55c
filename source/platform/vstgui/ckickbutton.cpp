/*
 * Turns mouse presses into a momentary value. Mouse events go to m_press, and when it answers
 * true, show sets the value to the maximum or minimum and tells the listener. draw reads the value
 * to pick the filmstrip frame. A handled down calls beginEdit and a holding up calls endEdit, so
 * the two stay paired, and a cancel runs the up path.
 */
#include "ckickbutton.h"

namespace VSTGUI
{
	CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32 tag, CCoord heightOfOneImage,
	                         CBitmap* background, const CPoint& offset)
	    : CControl(size, listener, tag, background), m_heightOfOneImage(heightOfOneImage), m_offset(offset)
	{}

	void CKickButton::draw(CDrawContext* context)
	{
		if (CBitmap* background = getBackground())
		{
			// Only a value exactly at the maximum counts as pressed. With an image height of 20,
			// the pressed frame is read from offset.y + 20 and the released one from offset.y.
			const CCoord frame = getValue() == getMax() ? m_heightOfOneImage : 0;
			context->drawBitmap(background, getViewSize(), CPoint(m_offset.x, m_offset.y + frame), 1.f,
			                    m_heightOfOneImage);
		}
		setDirty(false);
	}

	void CKickButton::show(bool down)
	{
		setValue(down ? getMax() : getMin());
		valueChanged();
	}

	CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons)
	{
		if (!buttons.isLeftButton() || checkModifierClick(buttons))
			return kMouseEventNotHandled;
		beginEdit();
		if (m_press.press(hitTest(where, buttons)))
			show(true);
		return kMouseEventHandled;
	}

	CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
	{
		if (m_press.move(hitTest(where, buttons)))
			show(m_press.isDown());
		return m_press.isHolding() ? kMouseEventHandled : kMouseEventNotHandled;
	}

	CMouseEventResult CKickButton::onMouseUp(CPoint& where, const CButtonState& buttons)
	{
		if (!m_press.isHolding())
			return kMouseEventNotHandled;
		if (m_press.release())
			show(false);
		endEdit();
		return kMouseEventHandled;
	}

	CMouseEventResult CKickButton::onMouseCancel()
	{
		CPoint outside;
		return onMouseUp(outside, {});
	}
}
