/*
 * Scales the editor while the handle is dragged with the left button alone. Mouse down records the
 * start point in frame coordinates and the current zoom. Each move sets the zoom to start zoom ×
 * current distance ÷ start distance, both measured from the frame's origin. Starting 500 px away
 * at zoom 1.0 and moving to 600 px gives 1.2.
 */
#include "uiResizer.h"

#include "VelkEditor.h"

#include <cmath>

using namespace VSTGUI;

namespace
{
	// Shift and Control are in the mask, so a press with either of them, or with another button,
	// is not handled.
	constexpr int32 kButtonMask = kLButton | kMButton | kRButton | kShift | kControl;

	double distanceFromOrigin(const CPoint& point) { return std::hypot(point.x, point.y); }
}

uiResizer::uiResizer(VelkEditor& editor)
    : m_editor(editor), m_handle(ControlHelpers::initView<CView>(editor.getViewsByName(), "resizeHandle"))
{
	if (m_handle)
		m_handle->registerViewMouseListener(this);
}

uiResizer::~uiResizer()
{
	if (m_handle)
		m_handle->unregisterViewMouseListener(this);
}

CMouseEventResult uiResizer::viewOnMouseDown(CView* view, CPoint pos, CButtonState buttons)
{
	if ((buttons & kButtonMask) != kLButton)
		return kMouseEventNotHandled;
	m_dragging = true;
	m_start = view->localToFrame(pos);
	m_startZoom = m_editor.getZoom();
	return kMouseEventHandled;
}

CMouseEventResult uiResizer::viewOnMouseMoved(CView* view, CPoint pos, CButtonState buttons)
{
	if (!m_dragging || (buttons & kButtonMask) != kLButton)
		return kMouseEventNotHandled;
	const double startDistance = distanceFromOrigin(m_start);
	// The start distance is 0 only at the frame's origin; the zoom is then left as it is.
	if (startDistance > 0)
		m_editor.changeZoom(m_startZoom * distanceFromOrigin(view->localToFrame(pos)) / startDistance);
	return kMouseEventHandled;
}
