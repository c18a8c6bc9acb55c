#pragma once

#include "ccontrol.h"
#include "kickBehaviour.h"

namespace VSTGUI
{
	// A momentary button: its maximum while held down, its minimum otherwise; the listener
	// hears of both. The background is a filmstrip of two frames of heightOfOneImage:
	// released, then pressed.
	class CKickButton : public CControl
	{
	public:
		CKickButton(const CRect& size, IControlListener* listener, int32 tag, CCoord heightOfOneImage,
		            CBitmap* background, const CPoint& offset = CPoint());

		CCoord getHeightOfOneImage() const { return m_heightOfOneImage; }

		void draw(CDrawContext* context) override;
		CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseCancel() override;

	private:
		void show(bool down);

		CCoord m_heightOfOneImage;
		CPoint m_offset;
		KickBehaviour m_press;
	};
}
