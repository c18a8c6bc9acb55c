/*
 * Implements the base view: its rectangle, visibility, alpha, background bitmap and a map of byte
 * attributes keyed by four-character IDs. Mouse events reach registered mouse listeners first
 * through dispatch and fall to the view's own handler only when none takes them. Enter, exit and
 * enable changes go to the view and then to each listener. Redraw requests and coordinate
 * conversions walk up the parent chain to the frame, so a view in no frame ignores invalidation.
 */
#include "cview.h"

#include "cframe.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI
{
	namespace
	{
		bool takesEvent(CMouseEventResult result)
		{
			// NotImplemented counts as declining, so a listener that keeps the default methods
			// never takes an event from the view.
			return result != kMouseEventNotHandled && result != kMouseEventNotImplemented;
		}

		// Asks each listener (a copy of the list: they may unregister meanwhile) until one
		// takes the event, then the view.
		template <typename ListenerCall, typename ViewCall>
		CMouseEventResult dispatch(const std::vector<IViewMouseListener*>& listeners, ListenerCall listenerCall,
		                           ViewCall viewCall)
		{
			for (IViewMouseListener* listener : std::vector(listeners))
				if (const CMouseEventResult result = listenerCall(listener); takesEvent(result))
					return result;
			return viewCall();
		}
	}

	CView::CView(const CRect& size) : m_size(size) {}

	CView::~CView()
	{
		// Releases the reference setBackground took.
		if (m_background)
			m_background->forget();
	}

	void CView::draw(CDrawContext* context)
	{
		if (m_background)
			context->drawBitmap(m_background, m_size);
		setDirty(false);
	}

	CMouseEventResult CView::dispatchMouseDown(CPoint& where, const CButtonState& buttons)
	{
		return dispatch(
		    m_mouseListeners, [&](IViewMouseListener* l) { return l->viewOnMouseDown(this, where, buttons); },
		    [&] { return onMouseDown(where, buttons); });
	}

	CMouseEventResult CView::dispatchMouseUp(CPoint& where, const CButtonState& buttons)
	{
		return dispatch(
		    m_mouseListeners, [&](IViewMouseListener* l) { return l->viewOnMouseUp(this, where, buttons); },
		    [&] { return onMouseUp(where, buttons); });
	}

	CMouseEventResult CView::dispatchMouseMoved(CPoint& where, const CButtonState& buttons)
	{
		return dispatch(
		    m_mouseListeners, [&](IViewMouseListener* l) { return l->viewOnMouseMoved(this, where, buttons); },
		    [&] { return onMouseMoved(where, buttons); });
	}

	CMouseEventResult CView::dispatchMouseCancel()
	{
		return dispatch(
		    m_mouseListeners, [&](IViewMouseListener* l) { return l->viewOnMouseCancel(this); },
		    [&] { return onMouseCancel(); });
	}

	void CView::dispatchMouseEntered(CPoint where, const CButtonState& buttons)
	{
		// The view hears enter and exit before its listeners, the reverse of the down, up and move
		// order.
		onMouseEntered(where, buttons);
		for (IViewMouseListener* listener : std::vector(m_mouseListeners))
			listener->viewOnMouseEntered(this);
	}

	void CView::dispatchMouseExited(CPoint where, const CButtonState& buttons)
	{
		onMouseExited(where, buttons);
		for (IViewMouseListener* listener : std::vector(m_mouseListeners))
			listener->viewOnMouseExited(this);
	}

	void CView::registerViewMouseListener(IViewMouseListener* listener)
	{
		if (listener && std::find(m_mouseListeners.begin(), m_mouseListeners.end(), listener) == m_mouseListeners.end())
			m_mouseListeners.push_back(listener);
	}

	void CView::unregisterViewMouseListener(IViewMouseListener* listener) { std::erase(m_mouseListeners, listener); }

	void CView::setViewSize(const CRect& rect, bool invalid)
	{
		// An equal rectangle returns early and invalidates nothing.
		if (rect == m_size)
			return;
		// Invalidates the old rectangle and then the new one, so both the area left behind and the
		// area now covered redraw.
		if (invalid)
			this->invalid();
		m_size = rect;
		if (invalid)
			this->invalid();
	}

	void CView::setVisible(bool state)
	{
		if (state == m_visible)
			return;
		// Whichever way, the rectangle shows something else now.
		m_visible = true;
		invalid();
		m_visible = state;
	}

	void CView::setAlphaValue(float alpha)
	{
		if (alpha == m_alpha)
			return;
		m_alpha = alpha;
		invalid();
	}

	void CView::setMouseEnabled(bool state)
	{
		if (state == m_mouseEnabled)
			return;
		m_mouseEnabled = state;
		for (IViewMouseListener* listener : std::vector(m_mouseListeners))
			listener->viewOnMouseEnabled(this, state);
	}

	void CView::setTransparency(bool state)
	{
		if (state == m_transparent)
			return;
		m_transparent = state;
		invalid();
	}

	void CView::setBackground(CBitmap* background)
	{
		if (background == m_background)
			return;
		// Takes a reference on the new bitmap before releasing the old one.
		if (background)
			background->remember();
		if (m_background)
			m_background->forget();
		m_background = background;
		invalid();
	}

	bool CView::getAttribute(CViewAttributeID id, uint32 inSize, void* buffer, uint32& outSize) const
	{
		const auto found = m_attributes.find(id);
		// A buffer smaller than the stored value gets nothing and false, so getAttributeSize can
		// be used to size it first.
		if (found == m_attributes.end() || found->second.size() > inSize)
			return false;
		outSize = static_cast<uint32>(found->second.size());
		// An empty attribute succeeds with outSize 0 and leaves the buffer untouched.
		if (outSize > 0)
			std::memcpy(buffer, found->second.data(), outSize);
		return true;
	}

	bool CView::getAttributeSize(CViewAttributeID id, uint32& outSize) const
	{
		const auto found = m_attributes.find(id);
		if (found == m_attributes.end())
			return false;
		outSize = static_cast<uint32>(found->second.size());
		return true;
	}

	bool CView::setAttribute(CViewAttributeID id, uint32 inSize, const void* buffer)
	{
		// A null buffer is accepted only with size 0, which stores an empty attribute; any
		// existing value under the ID is replaced.
		if (inSize > 0 && !buffer)
			return false;
		const auto* bytes = static_cast<const uint8_t*>(buffer);
		m_attributes[id].assign(bytes, bytes + inSize);
		return true;
	}

	void CView::invalidRect(const CRect& rect)
	{
		CFrame* frame = getFrame();
		if (!frame)
			return;
		// Converts to the frame's pixels before asking the frame. For example, inside a container
		// whose child transform shifts by (10, 20), a rectangle at (0, 0) is invalidated at (10,
		// 20).
		CRect pixels = rect;
		getGlobalTransform().transform(pixels);
		frame->invalidRect(pixels);
	}

	// Climbs the parents, so a view without a parent has no frame.
	CFrame* CView::getFrame() const { return m_parent ? m_parent->getFrame() : nullptr; }

	bool CView::isChildOf(const CView* ancestor) const
	{
		// Starts at the parent, so a view never counts as its own ancestor.
		for (const CView* view = m_parent; view; view = view->m_parent)
			if (view == ancestor)
				return true;
		return false;
	}

	CGraphicsTransform CView::getGlobalTransform() const
	{
		CGraphicsTransform transform;
		for (const CViewContainer* container = m_parent; container; container = container->m_parent)
			transform = container->getChildTransform() * transform;
		return transform;
	}

	CPoint& CView::localToFrame(CPoint& point) const
	{
		getGlobalTransform().transform(point);
		return point;
	}

	CPoint& CView::frameToLocal(CPoint& point) const
	{
		// The inverse maps frame pixels back to the parent's coordinates.
		getGlobalTransform().inverse().transform(point);
		return point;
	}
}
