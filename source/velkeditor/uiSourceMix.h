#pragma once

#include "platform/vstgui/cviewcontainer.h"

class VelkEditor;

// The source-mix pad: its handle is a two-axis control of the mix of sources 1 and 2
// (vertical) and of sources 3 and 4 (horizontal). The handle moves inside a circle, so
// the two mixes reach their extremes one at a time; a right click centres it.
class uiSourceMix : public VSTGUI::IViewMouseListener
{
public:
	explicit uiSourceMix(VelkEditor& editor);
	~uiSourceMix() override;

	uiSourceMix(const uiSourceMix&) = delete;
	uiSourceMix& operator=(const uiSourceMix&) = delete;

	// The handle follows the two parameters; nothing is sent.
	void onSourceMixParametersChanged();
	// Sends the two mixes the handle stands at.
	void updateMixValuesFromView();
	void resetToCenter(bool notify);
	// Keeps the handle's centre inside the circle.
	void limitBounds();

	VSTGUI::CMouseEventResult viewOnMouseDown(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                          VSTGUI::CButtonState buttons) override;
	VSTGUI::CMouseEventResult viewOnMouseMoved(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                           VSTGUI::CButtonState buttons) override;
	VSTGUI::CMouseEventResult viewOnMouseUp(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                        VSTGUI::CButtonState buttons) override
	{
		return VSTGUI::kMouseEventNotImplemented;
	}
	VSTGUI::CMouseEventResult viewOnMouseCancel(VSTGUI::CView* view) override
	{
		return VSTGUI::kMouseEventNotImplemented;
	}

private:
	void moveHandleTo(const VSTGUI::CPoint& origin);

	VelkEditor& m_editor;
	bool m_dragging = false;
	VSTGUI::CViewContainer* m_pad;
	VSTGUI::CView* m_handle;
	VSTGUI::CPoint m_handleSize;
	VSTGUI::CPoint m_travel; // the largest origin the handle can have, in the pad
	VSTGUI::CPoint m_center; // of the centred handle, in the pad
	VSTGUI::CCoord m_radius = 0;
	VSTGUI::CCoord m_radiusSquared = 0;
};
