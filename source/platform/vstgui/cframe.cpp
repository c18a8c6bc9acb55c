/*
 * Runs a view tree's window: it collects invalid rectangles, redraws them into a cairo back
 * buffer, and routes platform input to views. invalidRect merges each dirty pixel rectangle into
 * m_invalid and asks the platform for a redraw. render then swaps that list out, draws each
 * rectangle clipped, and hands the buffer and the rectangles to present. Mouse and key events pass
 * first through any open menu, then through the keyboard hooks, hover tracking and the focus view.
 * m_focusView and m_hoverView are raw pointers, so onViewRemoved must clear them as views leave.
 */
#include "cframe.h"

#include "ctextedit.h"
#include "x11PlatformFrame.h"

#include "velklib/logging.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{
	namespace
	{
		// Past this many rectangles the region becomes the one around them all.
		constexpr size_t kMaxInvalidRects = 16;
	}

	CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor) : CViewContainer(size), m_editor(editor) {}

	CFrame::~CFrame()
	{
		// The platform goes first so that no window callback reaches a frame that is half torn
		// down.
		m_platform.reset();
		m_openMenu = nullptr;
		// While this is still a frame, so that it forgets the views as they go.
		removeAll();
		if (m_backBuffer)
			cairo_surface_destroy(m_backBuffer);
	}

	bool CFrame::open(void* parent, PlatformType type, IPlatformFrameConfig* config)
	{
		if (m_platform)
			return false;
		// The pointer's value is the X11 window id, which fits in 32 bits; a null parent gives 0.
		const auto parentWindow = static_cast<uint32>(reinterpret_cast<uintptr_t>(parent));
		if (parentWindow == 0)
		{
			LOG("No parent window to open the editor in");
			return false;
		}
		IRunLoop* runLoop = nullptr;
		if (const auto* x11 = dynamic_cast<const X11::FrameConfig*>(config))
			runLoop = x11->runLoop;
		if (!runLoop && m_editor)
			runLoop = m_editor->getRunLoop();
		// Run loop precedence: the X11 configuration's, then the editor's, then the frame's own.
		m_platform = X11PlatformFrame::open(*this, runLoop ? *runLoop : getRunLoop(), parentWindow);
		if (!m_platform)
			return false;
		invalid();
		return true;
	}

	bool CFrame::setSize(CCoord width, CCoord height)
	{
		// Sizes are whole pixels: 300.6 becomes 301. A size that is already set returns true
		// without a redraw.
		width = std::round(width);
		height = std::round(height);
		if (width <= 0 || height <= 0)
			return false;
		const CRect size(0, 0, width, height);
		if (size == getViewSize())
			return true;
		CView::setViewSize(size, false);
		if (m_platform)
			m_platform->setSize(static_cast<int>(width), static_cast<int>(height));
		invalid();
		return true;
	}

	bool CFrame::setZoom(double zoom)
	{
		if (!(zoom > 0))
			return false;
		// Example: 800×600 at zoom 1, setZoom(1.5) gives 1200×900; a later setZoom(2) gives
		// 1200/1.5×2 = 1600 wide. The transform is rebuilt from identity, never stacked.
		const double scale = getZoom();
		if (!setSize(getWidth() / scale * zoom, getHeight() / scale * zoom))
			return false;
		setTransform(CGraphicsTransform().scale(zoom, zoom));
		return true;
	}

	void CFrame::setBitmapInterpolationQuality(BitmapInterpolationQuality quality)
	{
		m_quality = quality;
		invalid();
	}

	void CFrame::enableTooltips(bool state, uint32 delayMilliseconds)
	{
		m_tooltipsEnabled = state;
		m_tooltipDelay = delayMilliseconds;
		if (!state && m_platform)
			m_platform->hideTooltip();
	}

	void CFrame::registerKeyboardHook(IKeyboardHook* hook)
	{
		if (hook && std::find(m_keyboardHooks.begin(), m_keyboardHooks.end(), hook) == m_keyboardHooks.end())
			m_keyboardHooks.push_back(hook);
	}

	void CFrame::unregisterKeyboardHook(IKeyboardHook* hook) { std::erase(m_keyboardHooks, hook); }

	void CFrame::setFocusView(CView* view)
	{
		if (view == m_focusView)
			return;
		// m_focusView is already null while the previous view runs looseFocus, so that view sees
		// itself unfocused.
		if (CView* previous = std::exchange(m_focusView, nullptr))
			previous->looseFocus();
		m_focusView = view;
		if (view)
			view->takeFocus();
	}

	void CFrame::popupMenu(COptionMenu* menu)
	{
		if (!m_platform || m_openMenu)
		{
			// With no window, or with another menu open, the menu is told at once that it closed
			// with no choice.
			menu->popupClosed(nullptr, -1);
			return;
		}
		// The anchor is the menu's rectangle in frame pixels. scaleX is passed so the popup can
		// match the zoom.
		const CGraphicsTransform transform = menu->getGlobalTransform();
		CRect anchor = menu->getViewSize();
		transform.transform(anchor);
		m_openMenu = menu;
		m_platform->popupMenu(menu, anchor, m_menuTheme, transform.scaleX,
		                      [this](COptionMenu* chosen, int32 index) { menuClosed(m_openMenu, chosen, index); });
	}

	void CFrame::menuClosed(COptionMenu* menu, COptionMenu* chosen, int32 index)
	{
		// The menu is unset before popupClosed so its handler may open another. `keep` holds the
		// menu alive through its own callback.
		SharedPointer<COptionMenu> keep = std::exchange(m_openMenu, nullptr);
		menu->popupClosed(chosen, index);
	}

	void CFrame::requestClipboardText()
	{
		if (m_platform)
			m_platform->requestClipboard();
	}

	void CFrame::invalidRect(const CRect& rect)
	{
		CRect pixels = rect;
		// Example: (10.4, 5.2, 20.6, 8) becomes (10, 5, 21, 8), then is cut to the frame. A
		// rectangle wholly outside is dropped.
		pixels.makeIntegral().bound(getViewSize());
		if (pixels.isEmpty())
			return;
		bool merged = false;
		// Merges into the first rectangle it overlaps. Rectangles that only share an edge do not
		// overlap and stay apart.
		for (CRect& invalid : m_invalid)
			if (invalid.rectOverlap(pixels))
			{
				invalid.unite(pixels);
				merged = true;
				break;
			}
		if (!merged)
			m_invalid.push_back(pixels);
		// At 17 rectangles they collapse into their union, which can cover more than the sum of
		// them.
		if (m_invalid.size() > kMaxInvalidRects)
		{
			CRect all = m_invalid.front();
			for (const CRect& invalid : m_invalid)
				all.unite(invalid);
			m_invalid = {all};
		}
		if (m_platform)
			m_platform->scheduleRedraw();
	}

	void CFrame::render()
	{
		if (m_invalid.empty())
			return;
		const int width = static_cast<int>(getWidth());
		const int height = static_cast<int>(getHeight());
		// A new surface has undefined pixels, so a size change redraws the whole frame.
		if (!m_backBuffer || cairo_image_surface_get_width(m_backBuffer) != width ||
		    cairo_image_surface_get_height(m_backBuffer) != height)
		{
			if (m_backBuffer)
				cairo_surface_destroy(m_backBuffer);
			m_backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
			m_invalid = {getViewSize()};
		}
		// Drawing may invalidate again: that waits for the next render.
		const std::vector<CRect> rects = std::exchange(m_invalid, {});
		cairo_t* cr = cairo_create(m_backBuffer);
		{
			// The context lives in its own block so it is gone before cairo_destroy frees `cr`.
			CDrawContext context(cr);
			context.setBitmapInterpolationQuality(m_quality);
			for (const CRect& rect : rects)
			{
				context.saveGlobalState();
				context.clipRect(rect);
				// Black goes down first, so an area that no view covers shows black instead of
				// stale pixels.
				context.setFillColor(kBlackCColor);
				context.drawRect(rect, kDrawFilled);
				drawRect(&context, rect);
				context.restoreGlobalState();
			}
		}
		cairo_destroy(cr);
		// Flushing makes cairo's drawing visible in the surface's memory before the platform
		// copies it.
		cairo_surface_flush(m_backBuffer);
		if (m_platform)
			m_platform->present(m_backBuffer, rects);
	}

	void CFrame::onViewRemoved(CView* view)
	{
		// Matches the view itself or any descendant. The focus view is cleared without looseFocus,
		// since it is leaving anyway.
		auto isGoing = [view](const CView* other) { return other && (other == view || other->isChildOf(view)); };
		if (isGoing(m_focusView))
			m_focusView = nullptr;
		if (isGoing(m_hoverView))
		{
			m_hoverView = nullptr;
			if (m_platform)
				m_platform->hideTooltip();
		}
	}

	void CFrame::setHoverView(CView* view, CPoint where, CButtonState buttons)
	{
		if (view == m_hoverView)
			return;
		// The old view hears of the exit before the new one hears of the entry.
		if (CView* previous = std::exchange(m_hoverView, view))
			previous->dispatchMouseExited(where, buttons);
		if (view)
			view->dispatchMouseEntered(where, buttons);
		if (!m_platform)
			return;
		m_platform->setCursor(view ? view->getHoverCursor() : kCursorDefault);
		if (view && m_tooltipsEnabled && !view->getTooltipText().empty())
			m_platform->scheduleTooltip(view->getTooltipText(), where, m_tooltipDelay);
		else
			m_platform->hideTooltip();
	}

	void CFrame::platformOnMouseDown(CPoint where, CButtonState buttons)
	{
		if (m_platform)
		{
			// The press that closes a menu goes nowhere else.
			if (MenuPopup* menu = m_platform->getMenu())
			{
				menu->cancel();
				return;
			}
			m_platform->hideTooltip();
			m_platform->takeFocus();
		}
		// A press outside the focus view takes the focus away. A press inside keeps it.
		if (m_focusView && getViewAt(where, true, true) != m_focusView)
			setFocusView(nullptr);
		m_mouseDown = true;
		onMouseDown(where, buttons);
	}

	void CFrame::platformOnMouseUp(CPoint where, CButtonState buttons)
	{
		m_mouseDown = false;
		onMouseUp(where, buttons);
	}

	void CFrame::platformOnMouseMoved(CPoint where, CButtonState buttons)
	{
		if (m_platform && m_platform->getMenu())
			return;
		// Hover stays on the pressed view during a drag.
		if (!m_mouseDown)
			setHoverView(getViewAt(where, true), where, buttons);
		onMouseMoved(where, buttons);
	}

	void CFrame::platformOnMouseExited()
	{
		if (!m_mouseDown)
			setHoverView(nullptr, {}, {});
	}

	void CFrame::platformOnMouseWheel(CPoint where, CMouseWheelAxis axis, float distance, CButtonState buttons)
	{
		if (m_platform && m_platform->getMenu())
			return;
		onWheel(where, axis, distance, buttons);
	}

	int32 CFrame::platformOnKeyDown(VstKeyCode key)
	{
		if (m_platform)
			if (MenuPopup* menu = m_platform->getMenu())
				return menu->onKey(key);
		// Iterates a copy so a hook may unregister itself or others while it runs. The first hook
		// returning 1 consumes the key.
		for (IKeyboardHook* hook : std::vector(m_keyboardHooks))
			if (hook->onKeyDown(key, this) == 1)
				return 1;
		// -1 means that no one took the key.
		return m_focusView ? m_focusView->onKeyDown(key) : -1;
	}

	int32 CFrame::platformOnKeyUp(VstKeyCode key)
	{
		for (IKeyboardHook* hook : std::vector(m_keyboardHooks))
			if (hook->onKeyUp(key, this) == 1)
				return 1;
		return m_focusView ? m_focusView->onKeyUp(key) : -1;
	}

	void CFrame::platformOnExpose(const CRect& rect)
	{
		// The back buffer still holds what was drawn.
		if (m_platform && m_backBuffer && cairo_image_surface_get_width(m_backBuffer) == getWidth() &&
		    cairo_image_surface_get_height(m_backBuffer) == getHeight())
			m_platform->present(m_backBuffer, {rect});
		else
			invalidRect(rect);
	}

	void CFrame::platformOnPaste(const std::string& text)
	{
		// Paste only reaches a focused text edit; otherwise the text is dropped.
		if (auto* textEdit = dynamic_cast<CTextEdit*>(m_focusView))
			textEdit->paste(text);
	}

	// The hover view gets its exit, and the cursor and tool tip reset.
	void CFrame::platformOnConnectionLost() { setHoverView(nullptr, {}, {}); }
}
