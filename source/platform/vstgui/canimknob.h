#pragma once

#include "ccontrol.h"
#include "knobDrag.h"

namespace VSTGUI
{
	// A knob turned by dragging up and down (KnobDrag), by the wheel, and set back to its
	// default value by a click with Control. Shift drags and turns finer by the zoom factor.
	class CKnobBase : public CControl
	{
	public:
		CKnobBase(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background);

		// The fine-adjustment divisor.
		void setZoomFactor(float factor) { m_zoomFactor = factor; }
		float getZoomFactor() const { return m_zoomFactor; }

		CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseCancel() override;
		bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
		             const CButtonState& buttons) override;
		CCursorType getHoverCursor() const override { return kCursorVSize; }

	private:
		double frameY(const CPoint& where) const;
		void turnTo(float normalized);

		KnobDrag m_drag;
		float m_zoomFactor = 1.5f;
	};

	// A knob drawn as one frame of a filmstrip: frames of heightOfOneImage stacked from the
	// minimum to the maximum.
	class CAnimKnob : public CKnobBase
	{
	public:
		CAnimKnob(const CRect& size, IControlListener* listener, int32 tag, CCoord heightOfOneImage,
		          CBitmap* background, const CPoint& offset = CPoint());

		CCoord getHeightOfOneImage() const { return m_heightOfOneImage; }
		int32 getNumSubPixmaps() const;

		void draw(CDrawContext* context) override;

	private:
		CCoord m_heightOfOneImage;
		CPoint m_offset;
	};
}
