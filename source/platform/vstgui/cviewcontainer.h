#pragma once

#include "cview.h"

#include <vector>

namespace VSTGUI
{
	// A view holding views. Children are in its own coordinates: (0, 0) is its top-left
	// corner, and its transform (a scale, for the frame) maps them into it. The last child
	// is the top-most: it draws last and is asked first about the mouse.
	class CViewContainer : public CView
	{
	public:
		explicit CViewContainer(const CRect& size);
		~CViewContainer() override;

		// The container takes over the caller's reference; `before` names the child the
		// view goes under (none: on top of all).
		bool addView(CView* view, CView* before = nullptr);
		// Without forget the caller gets the container's reference.
		bool removeView(CView* view, bool withForget = true);
		void removeAll(bool withForget = true);
		uint32 getNbViews() const { return static_cast<uint32>(m_children.size()); }
		CView* getView(uint32 index) const { return index < m_children.size() ? m_children[index] : nullptr; }

		void setTransform(const CGraphicsTransform& transform);
		const CGraphicsTransform& getTransform() const { return m_transform; }
		// From the children's coordinates to this container's parent's.
		CGraphicsTransform getChildTransform() const
		{
			return CGraphicsTransform{1, 1, getViewSize().left, getViewSize().top} * m_transform;
		}

		// The top-most visible child at `where` (in this container's parent's coordinates);
		// `deep` goes on into containers down to the innermost view.
		CView* getViewAt(const CPoint& where, bool deep = false, bool mouseEnabledOnly = false) const;

		void drawRect(CDrawContext* context, const CRect& updateRect) override;

		// The top-most child under the mouse that takes a press gets its moves and release.
		CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
		CMouseEventResult onMouseCancel() override;
		bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
		             const CButtonState& buttons) override;

	protected:
		CPoint toLocal(const CPoint& where) const;
		bool takesMouse(const CView* child, const CPoint& local, const CButtonState& buttons) const;

	private:
		std::vector<CView*> m_children; // one reference each
		CGraphicsTransform m_transform;
		CView* m_mouseDownView = nullptr;
	};
}
