/*
 * Turns knob controls by mouse drag and wheel, and draws the filmstrip knob by showing one stacked
 * frame of its background bitmap. A press starts a KnobDrag, or with Control resets to the default
 * and ends the edit at once. Moves feed the drag's result through turnTo, which tells the listener
 * only when the clamped value really changed. Release or cancel ends the drag and the edit begun
 * on the press.
 */
#include "canimknob.h"

#include <cmath>

namespace VSTGUI
{
	CKnobBase::CKnobBase(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background)
	    : CControl(size, listener, tag, background)
	{}

	double CKnobBase::frameY(const CPoint& where) const
	{
		// The point is copied because `where` is const and is converted to frame coordinates.
		CPoint point = where;
		return localToFrame(point).y;
	}

	void CKnobBase::turnTo(float normalized)
	{
		// Comparing before and after skips valueChanged when clamping leaves the control where it
		// was, for example dragging further past the maximum.
		const float before = getValue();
		setValueNormalized(normalized);
		if (getValue() != before)
			valueChanged();
	}

	CMouseEventResult CKnobBase::onMouseDown(CPoint& where, const CButtonState& buttons)
	{
		// Other buttons, and modifier clicks the listener took, leave the knob alone and open no
		// edit.
		if (!buttons.isLeftButton() || checkModifierClick(buttons))
			return kMouseEventNotHandled;
		beginEdit();
		// Control-click is a whole gesture by itself: the edit opened above is closed here because
		// no moved or up events will follow.
		if (buttons & kControl)
		{
			const float before = getValue();
			setValue(getDefaultValue());
			if (getValue() != before)
				valueChanged();
			endEdit();
			return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
		}
		// The press position and normalized value anchor the later moves; Shift at press time
		// starts a fine drag.
		m_drag.begin(frameY(where), getValueNormalized(), (buttons & kShift) != 0);
		return kMouseEventHandled;
	}

	CMouseEventResult CKnobBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
	{
		if (!m_drag.isDragging())
			return kMouseEventNotHandled;
		turnTo(m_drag.move(frameY(where), (buttons & kShift) != 0, m_zoomFactor));
		return kMouseEventHandled;
	}

	CMouseEventResult CKnobBase::onMouseUp(CPoint& where, const CButtonState& buttons)
	{
		if (!m_drag.isDragging())
			return kMouseEventNotHandled;
		m_drag.end();
		endEdit();
		return kMouseEventHandled;
	}

	// Treated as a release, so a cancelled drag still ends the edit begun on mouse down.
	CMouseEventResult CKnobBase::onMouseCancel()
	{
		CPoint unused;
		return onMouseUp(unused, {});
	}

	bool CKnobBase::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
	                        const CButtonState& buttons)
	{
		if (axis != kMouseWheelAxisY)
			return false;
		// Shift divides the notch step by a positive zoom factor: with wheelInc 0.1 and zoom 1.5,
		// one notch turns about 0.067.
		const float step = getWheelInc() / ((buttons & kShift) && m_zoomFactor > 0 ? m_zoomFactor : 1.f);
		beginEdit();
		turnTo(getValueNormalized() + distance * step);
		endEdit();
		return true;
	}

	CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32 tag, CCoord heightOfOneImage,
	                     CBitmap* background, const CPoint& offset)
	    : CKnobBase(size, listener, tag, background), m_heightOfOneImage(heightOfOneImage), m_offset(offset)
	{}

	int32 CAnimKnob::getNumSubPixmaps() const
	{
		const CBitmap* background = getBackground();
		if (!background || m_heightOfOneImage <= 0)
			return 0;
		// Frames are counted by rounding: a 1000-row strip of 50-row frames gives 20.
		return static_cast<int32>(std::lround(background->getHeight() / m_heightOfOneImage));
	}

	void CAnimKnob::draw(CDrawContext* context)
	{
		if (const int32 frames = getNumSubPixmaps(); frames > 0)
		{
			// The normalized value picks the frame: with 20 frames, 0.5 × 19 = 9.5 rounds away
			// from zero to frame 10.
			const auto frame = std::lround(getValueNormalized() * static_cast<float>(frames - 1));
			context->drawBitmap(getBackground(), getViewSize(),
			                    CPoint(m_offset.x, m_offset.y + static_cast<CCoord>(frame) * m_heightOfOneImage), 1.f,
			                    m_heightOfOneImage);
		}
		// Cleared in both cases, including a knob with no usable strip.
		setDirty(false);
	}
}
