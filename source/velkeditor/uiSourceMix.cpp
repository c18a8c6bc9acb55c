/*
 * Moves a handle inside the pad view and maps its origin to two parameters: top / travel.y to
 * source mix 1–2, and left / travel.x to source mix 3–4. Parameter changes move the handle, and
 * drags move it and send both values. Every move ends in limitBounds, which pulls the handle's
 * centre back onto the circle. If either view is missing, the constructor stops early and no mouse
 * listener is registered.
 */
#include "uiSourceMix.h"

#include "VelkEditor.h"

#include <cmath>

using namespace VSTGUI;

namespace
{
	constexpr int32 kButtonMask = kLButton | kMButton | kRButton | kShift | kControl;
}

uiSourceMix::uiSourceMix(VelkEditor& editor)
    : m_editor(editor), m_pad(ControlHelpers::initView<CViewContainer>(editor.getViewsByName(), "throttleArea")),
      m_handle(ControlHelpers::initView<CView>(editor.getViewsByName(), "throttle"))
{
	if (!m_pad || !m_handle)
		return;
	const CRect& handle = m_handle->getViewSize();
	m_handleSize = CPoint(handle.getWidth(), handle.getHeight());
	// The handle's position in the UI description is read as its farthest origin.
	m_travel = handle.getTopLeft();
	m_handle->registerViewMouseListener(this);
	resetToCenter(false);
	m_center = m_handle->getViewSize().getCenter();
	// For example, a pad 200 wide with a handle 40 wide gives a radius of 100 - 20 = 80.
	m_radius = m_pad->getWidth() / 2 - m_handleSize.x / 2;
	m_radiusSquared = m_radius * m_radius;
	onSourceMixParametersChanged();
}

uiSourceMix::~uiSourceMix()
{
	if (m_handle)
		m_handle->unregisterViewMouseListener(this);
}

void uiSourceMix::moveHandleTo(const CPoint& origin) { m_handle->setViewSize(CRect(origin, m_handleSize)); }

void uiSourceMix::resetToCenter(bool notify)
{
	if (!m_handle)
		return;
	// Half the travel on both axes puts both mixes at 0.5.
	moveHandleTo(CPoint(m_travel.x / 2, m_travel.y / 2));
	m_pad->invalid();
	if (notify)
		updateMixValuesFromView();
}

void uiSourceMix::updateMixValuesFromView()
{
	const CRect& handle = m_handle->getViewSize();
	// For example, travel.y 160 and top 40 send 0.25.
	m_editor.setParameterFromUi(velklib::Param_SourceMix12, static_cast<float>(handle.top / m_travel.y));
	m_editor.setParameterFromUi(velklib::Param_SourceMix34, static_cast<float>(handle.left / m_travel.x));
}

void uiSourceMix::onSourceMixParametersChanged()
{
	if (!m_handle)
		return;
	const velklib::Plugin& plugin = m_editor.getPlugin();
	moveHandleTo(CPoint(plugin.getParameter(velklib::Param_SourceMix34) * m_travel.x,
	                    plugin.getParameter(velklib::Param_SourceMix12) * m_travel.y));
	limitBounds();
	m_pad->invalid();
}

void uiSourceMix::limitBounds()
{
	const CPoint center = m_handle->getViewSize().getCenter();
	const CPoint distance(center.x - m_center.x, center.y - m_center.y);
	const CCoord squared = distance.x * distance.x + distance.y * distance.y;
	if (squared <= m_radiusSquared)
		return;
	// The centre offset is scaled back onto the circle. With radius 80 and offset (60, 80), the
	// distance is 100, the scale is 0.8, and the new offset is (48, 64).
	const CCoord scale = m_radius / std::sqrt(squared);
	moveHandleTo(CPoint(m_center.x + distance.x * scale - m_handleSize.x / 2,
	                    m_center.y + distance.y * scale - m_handleSize.y / 2));
}

CMouseEventResult uiSourceMix::viewOnMouseDown(CView* view, CPoint pos, CButtonState buttons)
{
	const int32 pressed = buttons & kButtonMask;
	if (pressed == kRButton)
	{
		// A right click centres the handle and sends both mixes.
		resetToCenter(true);
		return kMouseEventHandled;
	}
	if (pressed != kLButton)
		return kMouseEventNotHandled;
	m_dragging = true;
	return kMouseEventHandled;
}

// The pointer is the handle's centre.
CMouseEventResult uiSourceMix::viewOnMouseMoved(CView* view, CPoint pos, CButtonState buttons)
{
	if (!m_dragging || (buttons & kButtonMask) != kLButton)
		return kMouseEventNotHandled;
	const CPoint mouse = view->localToFrame(pos);
	const CGraphicsTransform transform = m_handle->getGlobalTransform();
	CRect handle = m_handle->getViewSize();
	transform.transform(handle);
	const double zoom = m_editor.getZoom();
	// In frame coordinates the handle is zoomed, so its scaled half size is subtracted. The
	// transform back then gives pad coordinates.
	handle.moveTo(CPoint(mouse.x - m_handleSize.x * zoom / 2, mouse.y - m_handleSize.y * zoom / 2));
	transform.inverse().transform(handle);
	m_handle->setViewSize(handle);
	limitBounds();
	updateMixValuesFromView();
	m_pad->invalid();
	return kMouseEventHandled;
}
