#pragma once

#include "platform/vstgui/cview.h"

class VelkEditor;

// The handle in the window's corner that scales the editor: dragging it scales by how far
// the pointer is from the window's top-left corner compared with where the drag began.
class uiResizer : public VSTGUI::IViewMouseListener
{
public:
	explicit uiResizer(VelkEditor& editor);
	~uiResizer() override;

	uiResizer(const uiResizer&) = delete;
	uiResizer& operator=(const uiResizer&) = delete;

	VSTGUI::CMouseEventResult viewOnMouseDown(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                          VSTGUI::CButtonState buttons) override;
	VSTGUI::CMouseEventResult viewOnMouseMoved(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                           VSTGUI::CButtonState buttons) override;
	VSTGUI::CMouseEventResult viewOnMouseUp(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                        VSTGUI::CButtonState buttons) override
	{
		return VSTGUI::kMouseEventNotImplemented;
	}

private:
	VelkEditor& m_editor;
	VSTGUI::CView* m_handle;
	bool m_dragging = false;
	VSTGUI::CPoint m_start; // frame pixels
	double m_startZoom = 0.5;
};
