/*
 * Keeps an ordered list of child views, each holding one reference, and routes drawing and mouse
 * events through it. Every incoming point is in the parent's coordinates and is mapped into the
 * children's by toLocal, through the inverse of getChildTransform. Drawing walks the list forward
 * so later children paint over earlier ones, while mouse lookups walk it backward so the top-most
 * is asked first. A child that fully handles a press is kept in m_mouseDownView, and moves,
 * release and cancel go to it until onMouseUp, onMouseCancel or removeView clears it.
 */
#include "cviewcontainer.h"

#include "cframe.h"

#include <algorithm>

namespace VSTGUI
{
	CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

	// Removes every child with forget, so each child's reference is dropped.
	CViewContainer::~CViewContainer() { removeAll(); }

	bool CViewContainer::addView(CView* view, CView* before)
	{
		// A view that already has a parent is refused, so a view never sits in two lists; a null
		// view is refused too.
		if (!view || view->m_parent)
			return false;
		// A null or unknown `before` makes find return end(), so the view goes on top of all.
		const auto position = std::find(m_children.begin(), m_children.end(), before);
		m_children.insert(position, view);
		view->m_parent = this;
		// Runs after the parent is set, so the new view is marked while it is already attached.
		view->invalid();
		return true;
	}

	bool CViewContainer::removeView(CView* view, bool withForget)
	{
		const auto found = std::find(m_children.begin(), m_children.end(), view);
		if (found == m_children.end())
			return false;
		// Done while the view is still a child, and the frame is told before the view leaves the
		// list.
		view->invalid();
		if (CFrame* frame = getFrame())
			frame->onViewRemoved(view);
		// Drops the capture so later moves and releases never reach a removed view.
		if (m_mouseDownView == view)
			m_mouseDownView = nullptr;
		m_children.erase(found);
		view->m_parent = nullptr;
		// Comes last, after the container's final use of the pointer, since forget may free the
		// view.
		if (withForget)
			view->forget();
		return true;
	}

	void CViewContainer::removeAll(bool withForget)
	{
		// removeView erases the element it is given, so taking back() each time empties the list
		// top-most first.
		while (!m_children.empty())
			removeView(m_children.back(), withForget);
	}

	void CViewContainer::setTransform(const CGraphicsTransform& transform)
	{
		// An equal transform changes nothing and marks nothing for redraw.
		if (transform == m_transform)
			return;
		// The two calls bracket the change, so the area is marked both under the old transform and
		// under the new one.
		invalid();
		m_transform = transform;
		invalid();
	}

	CPoint CViewContainer::toLocal(const CPoint& where) const
	{
		CPoint local = where;
		// Example with an identity m_transform and a container at left 10, top 20: the parent
		// point (30, 40) becomes the child point (20, 20).
		getChildTransform().inverse().transform(local);
		return local;
	}

	bool CViewContainer::takesMouse(const CView* child, const CPoint& local, const CButtonState& buttons) const
	{
		return child->isVisible() && child->getMouseEnabled() && child->hitTest(local, buttons);
	}

	CView* CViewContainer::getViewAt(const CPoint& where, bool deep, bool mouseEnabledOnly) const
	{
		const CPoint local = toLocal(where);
		for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
		{
			CView* view = *child;
			// The hit test gets an empty button state here, unlike takesMouse, which passes the
			// real buttons.
			if (!view->isVisible() || !view->hitTest(local, {}) || (mouseEnabledOnly && !view->getMouseEnabled()))
				continue;
			// Passes `local` on because the inner container expects its parent's coordinates,
			// which are this container's children's; if nothing inside is hit, the container
			// itself is returned.
			if (auto* container = dynamic_cast<CViewContainer*>(view); container && deep)
				if (CView* inner = container->getViewAt(local, true, mouseEnabledOnly))
					return inner;
			return view;
		}
		return nullptr;
	}

	void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
	{
		CRect area = updateRect;
		// Both rectangles are in the parent's coordinates; an update outside this container draws
		// nothing.
		area.bound(getViewSize());
		if (area.isEmpty())
			return;
		context->saveGlobalState();
		context->clipRect(area);
		// The background is drawn before the child transform applies, so it fills the view in the
		// parent's coordinates.
		if (getBackground())
			context->drawBitmap(getBackground(), getViewSize());
		{
			CDrawContext::Transform transform(*context, getChildTransform());
			CRect localArea = area;
			// The update area is mapped into the children's coordinates, where each child's view
			// size is also given.
			getChildTransform().inverse().transform(localArea);
			const float alpha = context->getGlobalAlpha();
			for (CView* child : m_children)
			{
				CRect childArea = localArea;
				childArea.bound(child->getViewSize());
				if (!child->isVisible() || childArea.isEmpty())
					continue;
				// Alphas multiply down the tree: a context at 0.5 drawing a child at 0.5 gives
				// 0.25.
				context->setGlobalAlpha(alpha * child->getAlphaValue());
				child->drawRect(context, childArea);
			}
			// Restores the alpha so drawing after the loop does not inherit the last child's
			// factor.
			context->setGlobalAlpha(alpha);
		}
		context->restoreGlobalState();
		setDirty(false);
	}

	CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
	{
		const CPoint local = toLocal(where);
		// A child that does not take the press lets it through to the ones below.
		for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
		{
			CView* view = *child;
			if (!takesMouse(view, local, buttons))
				continue;
			CPoint point = local;
			// A copy is made because dispatch takes the point by reference and may change it; the
			// next child must still get the original.
			const CMouseEventResult result = view->dispatchMouseDown(point, buttons);
			// Only kMouseEventHandled captures the child. The "don't need moved or up" result
			// stops the search without capturing, and any other result lets the press go on to the
			// children below.
			if (result == kMouseEventHandled)
				m_mouseDownView = view;
			if (result == kMouseEventHandled || result == kMouseDownEventHandledButDontNeedMovedOrUpEvents)
				return result;
		}
		return kMouseEventNotHandled;
	}

	CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
	{
		// The capture is cleared before dispatching, so the release ends it whatever the child
		// does.
		CView* view = std::exchange(m_mouseDownView, nullptr);
		if (!view)
			return kMouseEventNotHandled;
		CPoint point = toLocal(where);
		return view->dispatchMouseUp(point, buttons);
	}

	CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
	{
		CPoint point = toLocal(where);
		// A captured child gets every move, even one outside its bounds.
		if (m_mouseDownView)
			return m_mouseDownView->dispatchMouseMoved(point, buttons);
		// Without a press, the move goes to the top-most view under the mouse.
		for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
			if (takesMouse(*child, point, buttons))
				return (*child)->dispatchMouseMoved(point, buttons);
		return kMouseEventNotHandled;
	}

	CMouseEventResult CViewContainer::onMouseCancel()
	{
		CView* view = std::exchange(m_mouseDownView, nullptr);
		return view ? view->dispatchMouseCancel() : kMouseEventNotHandled;
	}

	bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
	                             const CButtonState& buttons)
	{
		const CPoint local = toLocal(where);
		// A child that takes the mouse but returns false lets the wheel go on to the children
		// below it.
		for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
			if (takesMouse(*child, local, buttons) && (*child)->onWheel(local, axis, distance, buttons))
				return true;
		return false;
	}
}
