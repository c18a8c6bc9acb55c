/*
 * Embeds a frame in an X11 child window: open makes a connection and a window of the frame's size
 * under the host's parent and has the run loop watch the connection's descriptor, calling onEvent
 * when it is readable. Invalidations start a 16 ms timer that renders and stops once nothing is
 * left to draw. Tooltips are popup windows drawn with cairo after a delay, and menus are popups
 * placed in screen coordinates. Once the connection is lost, m_watching turns false and drawing
 * and redraw requests do nothing.
 */
#include "x11PlatformFrame.h"

#include "cframe.h"

#include "velklib/logging.h"

#include <cmath>

namespace VSTGUI
{
	namespace
	{
		constexpr uint32 kRedrawMilliseconds = 16;
		constexpr CCoord kTooltipPadding = 4;
		constexpr CPoint kTooltipOffset{0, 20}; // below the pointer's tip
		constexpr CColor kTooltipBackground{255, 255, 225, 255};
		constexpr CColor kTooltipFrame{96, 96, 96, 255};
	}

	std::unique_ptr<X11PlatformFrame> X11PlatformFrame::open(CFrame& frame, IRunLoop& runLoop, uint32 parent)
	{
		std::unique_ptr<X11Connection> connection = X11Connection::open();
		if (!connection)
			return nullptr;
		std::unique_ptr<X11PlatformFrame> platform(new X11PlatformFrame(frame, runLoop, std::move(connection)));
		const CRect& size = frame.getViewSize();
		// The window takes the frame's view size in whole pixels, e.g. 400.7 wide becomes 400.
		platform->m_window = X11Window::createChild(*platform->m_connection, parent, static_cast<int>(size.getWidth()),
		                                            static_cast<int>(size.getHeight()), &frame);
		// Returning null before registration lets the destructor skip unregistering, since
		// m_watching is still false.
		if (!platform->m_window)
			return nullptr;
		platform->m_watching =
		    runLoop.registerEventHandler(platform->m_connection->getFileDescriptor(), platform.get());
		if (!platform->m_watching)
		{
			LOG("The run loop does not watch the X connection");
			return nullptr;
		}
		return platform;
	}

	X11PlatformFrame::X11PlatformFrame(CFrame& frame, IRunLoop& runLoop, std::unique_ptr<X11Connection> connection)
	    : m_frame(frame), m_runLoop(runLoop), m_connection(std::move(connection)),
	      m_redrawTimer(makeOwned<CVSTGUITimer>(
	          [this](CVSTGUITimer* timer) {
		          // Renders what was invalidated since the last tick.
		          m_frame.render();
		          // Drawing waits on the server now and then; xcb queues the events that arrive
		          // meanwhile, where the run loop's descriptor no longer announces them.
		          if (m_watching)
			          onEvent();
		          // A tick with nothing left invalid stops the timer until scheduleRedraw starts
		          // it again.
		          if (!m_frame.hasInvalidRegion())
			          timer->stop();
	          },
	          kRedrawMilliseconds, runLoop))
	{}

	X11PlatformFrame::~X11PlatformFrame()
	{
		// The timers stop first, so no callback runs while the frame is being torn down.
		m_redrawTimer->stop();
		hideTooltip();
		if (m_watching)
			m_runLoop.unregisterEventHandler(this);
		// The popups and the window are released here, before the connection member they were made
		// on is destroyed.
		m_menu.reset();
		m_tooltip.reset();
		m_window.reset();
	}

	void X11PlatformFrame::onEvent()
	{
		// A finished menu is dropped on the next event.
		if (m_menu && m_menu->isFinished())
			m_menu.reset();
		if (m_connection->processEvents())
			return;
		LOG("The connection to the X display was lost");
		// Clearing m_watching makes present and scheduleRedraw do nothing and keeps the destructor
		// from unregistering a second time.
		m_runLoop.unregisterEventHandler(this);
		m_watching = false;
		m_redrawTimer->stop();
		m_frame.platformOnConnectionLost();
	}

	void X11PlatformFrame::setSize(int width, int height) { m_window->setSize(width, height); }

	void X11PlatformFrame::present(cairo_surface_t* image, const std::vector<CRect>& rects)
	{
		if (m_watching)
			m_window->present(image, rects);
	}

	void X11PlatformFrame::scheduleRedraw()
	{
		if (m_watching)
			m_redrawTimer->start();
	}

	void X11PlatformFrame::setCursor(CCursorType type) { m_window->setCursor(type); }

	void X11PlatformFrame::takeFocus() { m_window->takeFocus(); }

	void X11PlatformFrame::requestClipboard() { m_window->requestClipboard(); }

	void X11PlatformFrame::scheduleTooltip(const std::string& text, CPoint where, uint32 delayMilliseconds)
	{
		// Each call replaces any pending or shown tooltip, so only the latest text appears.
		hideTooltip();
		m_tooltipText = text;
		m_tooltipPosition = where;
		m_tooltipTimer = makeOwned<CVSTGUITimer>(
		    [this](CVSTGUITimer* timer) {
			    // Stopping itself makes the timer fire once.
			    timer->stop();
			    showTooltip();
		    },
		    delayMilliseconds, m_runLoop);
		m_tooltipTimer->start();
	}

	void X11PlatformFrame::hideTooltip()
	{
		if (m_tooltipTimer)
			m_tooltipTimer->stop();
		m_tooltip.reset();
	}

	void X11PlatformFrame::showTooltip()
	{
		const CCoord textWidth = measureStringWidth(m_tooltipText, *kNormalFont);
		// Example: text 60 wide gives a window 68 wide, and a 12-point font gives 12 × 1.5 + 8 =
		// 26 high.
		const int width = static_cast<int>(std::ceil(textWidth + 2 * kTooltipPadding));
		const int height = static_cast<int>(std::ceil(kNormalFont->getSize() * 1.5 + 2 * kTooltipPadding));
		// The tooltip sits 20 pixels below the given point, in screen coordinates.
		const CPoint origin = m_window->getScreenPosition() + m_tooltipPosition + kTooltipOffset;
		m_tooltip = X11Window::createPopup(*m_connection, CRect(origin, CPoint(width, height)), nullptr);
		if (!m_tooltip)
			return;
		cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
		cairo_t* cr = cairo_create(image);
		{
			// The draw context lives in its own scope, so it is gone before cairo_destroy.
			CDrawContext context(cr);
			context.setFillColor(kTooltipBackground);
			context.setFrameColor(kTooltipFrame);
			// The half-pixel inset keeps the frame's stroke on whole pixels inside the window's
			// edges.
			context.drawRect(CRect(0.5, 0.5, width - 0.5, height - 0.5), kDrawFilledAndStroked);
			context.setFontColor(kBlackCColor);
			context.drawString(m_tooltipText, CRect(0, 0, width, height));
		}
		cairo_destroy(cr);
		m_tooltip->present(image, {CRect(0, 0, width, height)});
		cairo_surface_destroy(image);
	}

	void X11PlatformFrame::popupMenu(COptionMenu* menu, const CRect& anchor, const GenericOptionMenuTheme& theme,
	                                 double scale, MenuPopup::Closed closed)
	{
		hideTooltip();
		// The previous menu goes before the new one opens.
		m_menu.reset();
		// The anchor is in frame coordinates; offsetting it by the window's screen position places
		// the menu on screen.
		CRect screen = anchor;
		const CPoint position = m_window->getScreenPosition();
		screen.offset(position.x, position.y);
		m_menu = std::make_unique<MenuPopup>(*m_connection, menu, screen, theme, scale, std::move(closed));
	}
}
