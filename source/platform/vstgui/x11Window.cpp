/*
 * Makes single X windows over XCB and drives them. makeWindow sends a checked create request with
 * a fixed event mask and the connection's depth, visual and colormap. createChild embeds the
 * result in a host's window and advertises XEmbed info, while createPopup puts it on the root as
 * an override-redirect window. Each window owns a cairo XCB surface of its size, and present
 * paints an offscreen image into it, clipped to the given rectangles. The constructor registers
 * the listener with the connection under the window's id, and the destructor removes it first, so
 * no event reaches a listener whose window is being torn down.
 */
#include "x11Window.h"

#include "x11Dispatch.h"

#include "velklib/logging.h"

#include <cairo-xcb.h>

#include <algorithm>
#include <cstdlib>

namespace VSTGUI
{
	namespace
	{
		// Structure, focus and property events are not in this mask, so no window made here
		// selects them at creation.
		constexpr uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
		                                XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
		                                XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
		                                XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
		// The flags word of _XEMBED_INFO, with only the mapped bit set.
		constexpr uint32_t kXEmbedMapped = 1;

		// Returns XCB_NONE when the server rejects the request. The position is narrowed to int16
		// and each side is raised to at least 1, so a 0 by 0 rect gives a 1 by 1 window.
		xcb_window_t makeWindow(X11Connection& connection, xcb_window_t parent, const CRect& rect, bool popup)
		{
			xcb_connection_t* c = connection.get();
			const xcb_window_t id = xcb_generate_id(c);
			// In the order of the value mask's bits.
			const uint32_t values[] = {0, 0, popup ? 1u : 0u, kEventMask, connection.getColormap()};
			// The checked request lets xcb_request_check below wait for the server's answer, so a
			// bad parent id is reported here rather than later as an asynchronous error.
			const xcb_void_cookie_t cookie = xcb_create_window_checked(
			    c, connection.getDepth(), id, parent, static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top),
			    static_cast<uint16_t>(std::max(rect.getWidth(), 1.0)),
			    static_cast<uint16_t>(std::max(rect.getHeight(), 1.0)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
			    connection.getVisual()->visual_id,
			    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
			        XCB_CW_COLORMAP,
			    values);
			// The error reply is allocated by XCB and must be freed by the caller; the generated
			// id is then simply not returned.
			if (xcb_generic_error_t* error = xcb_request_check(c, cookie))
			{
				std::free(error);
				return XCB_NONE;
			}
			return id;
		}
	}

	std::unique_ptr<X11Window> X11Window::createChild(X11Connection& connection, uint32 parent, int width, int height,
	                                                  IPlatformWindowListener* listener)
	{
		// The child starts at the parent's origin.
		const xcb_window_t id = makeWindow(connection, parent, CRect(0, 0, width, height), false);
		if (id == XCB_NONE)
		{
			LOG("Cannot make a window in the parent window ", parent);
			return nullptr;
		}
		// Hosts that embed by XEmbed see a window that wants to be shown.
		const xcb_atom_t xembedInfo = connection.atom("_XEMBED_INFO");
		// Version 0, flags mapped: two 32-bit words, as the change_property call below states.
		const uint32_t info[] = {0, kXEmbedMapped};
		xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, id, xembedInfo, xembedInfo, 32, 2, info);
		// Mapped at once and flushed, so the host can reparent or show it without waiting for the
		// editor's next request.
		xcb_map_window(connection.get(), id);
		xcb_flush(connection.get());
		return std::unique_ptr<X11Window>(new X11Window(connection, id, width, height, listener));
	}

	// Override-redirect keeps the window manager from placing or decorating it. Unlike
	// createChild, a failure here returns null without a log line.
	std::unique_ptr<X11Window> X11Window::createPopup(X11Connection& connection, const CRect& rect,
	                                                  IPlatformWindowListener* listener)
	{
		const xcb_window_t id = makeWindow(connection, connection.getScreen()->root, rect, true);
		if (id == XCB_NONE)
			return nullptr;
		xcb_map_window(connection.get(), id);
		xcb_flush(connection.get());
		// The stored size is truncated from the rect and not clamped, so a zero-wide rect stores
		// width 0 while the real window is 1 pixel wide.
		return std::unique_ptr<X11Window>(new X11Window(connection, id, static_cast<int>(rect.getWidth()),
		                                                static_cast<int>(rect.getHeight()), listener));
	}

	// The surface is made with the unclamped size given by the factory.
	X11Window::X11Window(X11Connection& connection, xcb_window_t id, int width, int height,
	                     IPlatformWindowListener* listener)
	    : m_connection(connection), m_id(id), m_width(width), m_height(height),
	      m_surface(cairo_xcb_surface_create(connection.get(), id, connection.getVisual(), width, height))
	{
		m_connection.setListener(m_id, listener);
	}

	X11Window::~X11Window()
	{
		// The listener is removed before the window is destroyed, so events still queued for this
		// id are not handed to a listener that may already be gone.
		m_connection.setListener(m_id, nullptr);
		cairo_surface_destroy(m_surface);
		xcb_destroy_window(m_connection.get(), m_id);
		xcb_flush(m_connection.get());
	}

	void X11Window::setSize(int width, int height)
	{
		// An unchanged size sends nothing to the server.
		if (width == m_width && height == m_height)
			return;
		m_width = width;
		m_height = height;
		// The stored size stays as asked, the server and surface get at least 1: setSize(0, 300)
		// stores 0 by 300 and configures 1 by 300.
		const uint32_t values[] = {static_cast<uint32_t>(std::max(width, 1)),
		                           static_cast<uint32_t>(std::max(height, 1))};
		xcb_configure_window(m_connection.get(), m_id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
		cairo_xcb_surface_set_size(m_surface, std::max(width, 1), std::max(height, 1));
		xcb_flush(m_connection.get());
	}

	// Null image or no rectangles: nothing is drawn or flushed.
	void X11Window::present(cairo_surface_t* image, const std::vector<CRect>& rects)
	{
		if (!image || rects.empty())
			return;
		cairo_t* cr = cairo_create(m_surface);
		// The rectangles are added to one path, so the clip is their union and the image is copied
		// once.
		for (const CRect& rect : rects)
			cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
		cairo_clip(cr);
		// SOURCE replaces the window's pixels, transparent ones included, instead of blending over
		// what was shown.
		cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
		// The image is placed at 0,0, so its coordinates are the window's and the rectangles are
		// in both.
		cairo_set_source_surface(cr, image, 0, 0);
		cairo_paint(cr);
		cairo_destroy(cr);
		cairo_surface_flush(m_surface);
		xcb_flush(m_connection.get());
	}

	void X11Window::setCursor(CCursorType type)
	{
		// The connection maps the cursor type to a cursor id.
		const uint32_t cursor = m_connection.cursor(type);
		xcb_change_window_attributes(m_connection.get(), m_id, XCB_CW_CURSOR, &cursor);
		xcb_flush(m_connection.get());
	}

	// Blocks on the server's reply. A missing reply counts as not grabbed.
	bool X11Window::grabPointer()
	{
		constexpr uint16_t kMask =
		    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
		xcb_grab_pointer_reply_t* reply =
		    xcb_grab_pointer_reply(m_connection.get(),
		                           xcb_grab_pointer(m_connection.get(), 1, m_id, kMask, XCB_GRAB_MODE_ASYNC,
		                                            XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
		                           nullptr);
		const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
		std::free(reply);
		return grabbed;
	}

	void X11Window::ungrabPointer()
	{
		xcb_ungrab_pointer(m_connection.get(), XCB_CURRENT_TIME);
		xcb_flush(m_connection.get());
	}

	void X11Window::takeFocus()
	{
		// If this window becomes unviewable, the focus reverts to its parent.
		xcb_set_input_focus(m_connection.get(), XCB_INPUT_FOCUS_PARENT, m_id, XCB_CURRENT_TIME);
		xcb_flush(m_connection.get());
	}

	// Blocks on a round trip; without a reply the result is (0, 0).
	CPoint X11Window::getScreenPosition() const
	{
		xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
		    m_connection.get(),
		    xcb_translate_coordinates(m_connection.get(), m_id, m_connection.getScreen()->root, 0, 0), nullptr);
		if (!reply)
			return {};
		const CPoint position(reply->dst_x, reply->dst_y);
		std::free(reply);
		return position;
	}

	void X11Window::requestClipboard()
	{
		// The owner converts the clipboard to UTF-8 text and stores it in the kPasteProperty
		// property of this window.
		xcb_convert_selection(m_connection.get(), m_id, m_connection.atom("CLIPBOARD"),
		                      m_connection.atom("UTF8_STRING"), m_connection.atom(kPasteProperty), XCB_CURRENT_TIME);
		xcb_flush(m_connection.get());
	}
}
