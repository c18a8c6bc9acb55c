#pragma once

#include "cdrawcontext.h"
#include "cevents.h"

#include <map>
#include <string>
#include <vector>

namespace VSTGUI
{
	class CFrame;
	class CView;
	class CViewContainer;

	using CViewAttributeID = uint32;

	constexpr CViewAttributeID makeViewAttributeID(const char (&id)[5])
	{
		return uint32(uint8_t(id[0])) << 24 | uint32(uint8_t(id[1])) << 16 | uint32(uint8_t(id[2])) << 8 |
		       uint32(uint8_t(id[3]));
	}

	// The attribute 'uicv': the view's custom-view-name from the UI description, UTF-8
	// without a terminating zero.
	constexpr CViewAttributeID kCViewCustomViewNameAttribute = makeViewAttributeID("uicv");

	// Told about the mouse events of the views it is registered with, before the view
	// itself: an answer other than kMouseEventNotHandled or kMouseEventNotImplemented
	// takes the event from the view.
	class IViewMouseListener
	{
	public:
		virtual ~IViewMouseListener() = default;
		virtual CMouseEventResult viewOnMouseDown(CView* view, CPoint pos, CButtonState buttons)
		{
			return kMouseEventNotImplemented;
		}
		virtual CMouseEventResult viewOnMouseUp(CView* view, CPoint pos, CButtonState buttons)
		{
			return kMouseEventNotImplemented;
		}
		virtual CMouseEventResult viewOnMouseMoved(CView* view, CPoint pos, CButtonState buttons)
		{
			return kMouseEventNotImplemented;
		}
		virtual CMouseEventResult viewOnMouseCancel(CView* view) { return kMouseEventNotImplemented; }
		virtual void viewOnMouseEntered(CView* view) {}
		virtual void viewOnMouseExited(CView* view) {}
		virtual void viewOnMouseEnabled(CView* view, bool state) {}
	};

	// A rectangle of the window that draws itself and may take mouse and key events. Its
	// rectangle, and every point its events carry, are in its parent's coordinates. It
	// draws its background bitmap, if it has one, at the bitmap's own size.
	class CView : public CBaseObject
	{
	public:
		explicit CView(const CRect& size);
		~CView() override;

		CView(const CView&) = delete;
		CView& operator=(const CView&) = delete;

		// Drawing, in the parent's coordinates. drawRect is what containers call.
		virtual void draw(CDrawContext* context);
		virtual void drawRect(CDrawContext* context, const CRect& updateRect) { draw(context); }

		// Mouse. Points are in the parent's coordinates.
		virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons)
		{
			return kMouseEventNotImplemented;
		}
		virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons)
		{
			return kMouseEventNotImplemented;
		}
		virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons)
		{
			return kMouseEventNotImplemented;
		}
		virtual CMouseEventResult onMouseCancel() { return kMouseEventNotImplemented; }
		virtual void onMouseEntered(CPoint& where, const CButtonState& buttons) {}
		virtual void onMouseExited(CPoint& where, const CButtonState& buttons) {}
		// `distance` in notches, positive away from the user; true when used.
		virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
		                     const CButtonState& buttons)
		{
			return false;
		}
		virtual bool hitTest(const CPoint& where, const CButtonState& buttons) const
		{
			return m_size.pointInside(where);
		}
		// The cursor while the mouse is over the view.
		virtual CCursorType getHoverCursor() const { return kCursorDefault; }

		// The mouse listeners first, then the view's own handler.
		CMouseEventResult dispatchMouseDown(CPoint& where, const CButtonState& buttons);
		CMouseEventResult dispatchMouseUp(CPoint& where, const CButtonState& buttons);
		CMouseEventResult dispatchMouseMoved(CPoint& where, const CButtonState& buttons);
		CMouseEventResult dispatchMouseCancel();
		// The view and its listeners.
		void dispatchMouseEntered(CPoint where, const CButtonState& buttons);
		void dispatchMouseExited(CPoint where, const CButtonState& buttons);

		// Keys: 1 handled, -1 not.
		virtual int32 onKeyDown(VstKeyCode& keyCode) { return -1; }
		virtual int32 onKeyUp(VstKeyCode& keyCode) { return -1; }
		virtual bool wantsFocus() const { return false; }
		virtual void takeFocus() {}
		virtual void looseFocus() {}

		void registerViewMouseListener(IViewMouseListener* listener);
		void unregisterViewMouseListener(IViewMouseListener* listener);

		// The rectangle, in the parent's coordinates.
		const CRect& getViewSize() const { return m_size; }
		virtual void setViewSize(const CRect& rect, bool invalid = true);
		CCoord getWidth() const { return m_size.getWidth(); }
		CCoord getHeight() const { return m_size.getHeight(); }

		// Visible: the flag set and an alpha above 0.
		bool isVisible() const { return m_visible && m_alpha > 0; }
		virtual void setVisible(bool state);
		float getAlphaValue() const { return m_alpha; }
		void setAlphaValue(float alpha);
		bool getMouseEnabled() const { return m_mouseEnabled; }
		void setMouseEnabled(bool state);
		bool getTransparency() const { return m_transparent; }
		void setTransparency(bool state);

		// The view holds a reference of its background.
		CBitmap* getBackground() const { return m_background; }
		void setBackground(CBitmap* background);

		const std::string& getTooltipText() const { return m_tooltip; }
		void setTooltipText(std::string text) { m_tooltip = std::move(text); }

		bool getAttribute(CViewAttributeID id, uint32 inSize, void* buffer, uint32& outSize) const;
		bool getAttributeSize(CViewAttributeID id, uint32& outSize) const;
		bool setAttribute(CViewAttributeID id, uint32 inSize, const void* buffer);

		// Redraw: invalid() asks for the whole view, invalidRect for a part (in the
		// parent's coordinates). setDirty(true) is invalid(); setDirty(false), a view that
		// says it is drawn, changes nothing: the frame keeps what is invalid.
		void invalid() { invalidRect(m_size); }
		virtual void invalidRect(const CRect& rect);
		void setDirty(bool state = true)
		{
			if (state)
				invalid();
		}

		CViewContainer* getParentView() const { return m_parent; }
		virtual CFrame* getFrame() const;
		bool isChildOf(const CView* ancestor) const;
		// From the parent's coordinates to the frame's pixels.
		CGraphicsTransform getGlobalTransform() const;
		CPoint& localToFrame(CPoint& point) const;
		CPoint& frameToLocal(CPoint& point) const;

	private:
		friend class CViewContainer;

		CRect m_size;
		bool m_visible = true;
		bool m_mouseEnabled = true;
		bool m_transparent = false;
		float m_alpha = 1.f;
		CBitmap* m_background = nullptr;
		std::string m_tooltip;
		std::map<CViewAttributeID, std::vector<uint8_t>> m_attributes;
		std::vector<IViewMouseListener*> m_mouseListeners;
		CViewContainer* m_parent = nullptr;
	};
}
