/*
 * Runs a host window on its own X connection and drives it as a user would, through XTEST. open
 * connects, requires XTEST, loads the keyboard map through XKB if it can, then creates, names and
 * maps the window. Each fake input or resize ends in sync(), a round trip that returns only after
 * the server has handled every earlier request, so scripted steps take effect in order. Keys are
 * found in the XKB keymap by keysym; without a keymap no key can be pressed. screenshot reads the
 * window's rectangle from the root window, not from the window itself.
 */
#include "hostWindow.h"

#include <cairo.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>

namespace
{
	constexpr uint32_t kBackground = 0x303030;

	// Decodes one UTF-8 sequence at `text[i]`, advancing `i`.
	uint32_t nextCodePoint(const std::string& text, size_t& i)
	{
		const auto lead = static_cast<unsigned char>(text[i++]);
		const int length = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
		// For example, "é" is C3 A9: lead 0xC3 gives length 1 and code 0x03, then 0x03 << 6 | 0x29
		// = 0xE9. A sequence cut off at the end of the text stops at the end.
		uint32_t code = length == 0 ? lead : lead & (0x3F >> length);
		for (int k = 0; k < length && i < text.size(); ++k)
			code = code << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
		return code;
	}
}

std::unique_ptr<HostWindow> HostWindow::open(const std::string& title, int width, int height, std::string& error)
{
	int screenNumber = 0;
	// A null display name means the DISPLAY environment variable is used. xcb_connect always
	// returns a connection object, which must be disconnected even when it failed.
	xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
	if (xcb_connection_has_error(connection))
	{
		xcb_disconnect(connection);
		error = "cannot connect to the X display (is DISPLAY set?)";
		return nullptr;
	}
	auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
	// Steps to the screen that DISPLAY named, for instance 1 in ":0.1".
	for (; screenNumber > 0 && screens.rem; --screenNumber)
		xcb_screen_next(&screens);
	// From here the window owns the connection, so each later failure frees it through the
	// destructor. The destructor skips destroying m_window while it is still XCB_NONE.
	std::unique_ptr<HostWindow> window(new HostWindow(connection, screens.data));
	const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
	if (!xtest || !xtest->present)
	{
		error = "the X display has no XTEST extension";
		return nullptr;
	}
	window->m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
	// Without the XKB extension m_keymap stays null, and findKey then fails every key.
	if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
	                                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
		window->m_keymap = xkb_x11_keymap_new_from_device(
		    window->m_xkb, connection, xkb_x11_get_core_keyboard_device_id(connection), XKB_KEYMAP_COMPILE_NO_FLAGS);

	window->m_window = xcb_generate_id(connection);
	// XCB takes the values in the order of the mask bits: back pixel comes before the event mask.
	const uint32_t values[] = {kBackground, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
	xcb_create_window(connection, XCB_COPY_FROM_PARENT, window->m_window, window->m_screen->root, 0, 0,
	                  static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
	                  window->m_screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
	xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window->m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
	                    static_cast<uint32_t>(title.size()), title.data());
	xcb_map_window(connection, window->m_window);
	window->m_width = width;
	window->m_height = height;
	// The round trip makes sure the window exists on the server before its id is handed to the
	// editor.
	window->sync();
	return window;
}

HostWindow::~HostWindow()
{
	if (m_window != XCB_NONE)
		xcb_destroy_window(m_connection, m_window);
	xkb_keymap_unref(m_keymap);
	xkb_context_unref(m_xkb);
	xcb_disconnect(m_connection);
}

void HostWindow::sync()
{
	// GetInputFocus is used only for its reply. Because requests are handled in order, the reply
	// proves that everything sent before it has been processed.
	std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void HostWindow::resize(int width, int height)
{
	const uint32_t values[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
	xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
	m_width = width;
	m_height = height;
	sync();
}

void HostWindow::drainEvents()
{
	// Events are discarded. Reading them keeps the connection's queue, fed by structure
	// notifications, from growing.
	while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
		std::free(event);
}

void HostWindow::movePointer(int x, int y)
{
	// A detail of 0 makes the motion absolute: x and y are positions on the root window.
	xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root, static_cast<int16_t>(x),
	                    static_cast<int16_t>(y), XCB_NONE);
	sync();
}

void HostWindow::pressButton(int button)
{
	xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
	                    XCB_NONE);
	sync();
}

void HostWindow::releaseButton(int button)
{
	xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0,
	                    0, XCB_NONE);
	sync();
}

// The key that gives the keysym on the first level, else on the second (with Shift).
bool HostWindow::findKey(uint32_t keysym, uint8_t& keycode, bool& shifted) const
{
	if (!m_keymap || keysym == XKB_KEY_NoSymbol)
		return false;
	// Level 0 is searched over all keys before level 1, so an unshifted key is preferred to a
	// shifted one, even one with a lower keycode. Only layout 0 is searched.
	for (int level = 0; level < 2; ++level)
		for (xkb_keycode_t key = xkb_keymap_min_keycode(m_keymap); key <= xkb_keymap_max_keycode(m_keymap); ++key)
		{
			const xkb_keysym_t* symbols = nullptr;
			const int count =
			    xkb_keymap_key_get_syms_by_level(m_keymap, key, 0, static_cast<xkb_level_index_t>(level), &symbols);
			for (int i = 0; i < count; ++i)
				if (symbols[i] == keysym)
				{
					// Core X keycodes go from 8 to 255, so the value fits in 8 bits.
					keycode = static_cast<uint8_t>(key);
					shifted = level == 1;
					return true;
				}
		}
	return false;
}

void HostWindow::fakeKey(uint8_t keycode, bool press)
{
	xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0,
	                    0, XCB_NONE);
	sync();
}

bool HostWindow::pressKey(const std::string& name) { return fakeNamedKey(name, true); }

bool HostWindow::releaseKey(const std::string& name) { return fakeNamedKey(name, false); }

bool HostWindow::fakeNamedKey(const std::string& name, bool press)
{
	uint8_t keycode = 0;
	bool shifted = false;
	if (!findKey(xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS), keycode, shifted))
		return false;
	fakeKey(keycode, press);
	return true;
}

bool HostWindow::typeText(const std::string& utf8)
{
	uint8_t shift = 0;
	bool unused = false;
	// Shift must be found up front, even for text that needs no Shift.
	if (!findKey(XKB_KEY_Shift_L, shift, unused))
		return false;
	for (size_t i = 0; i < utf8.size();)
	{
		uint8_t keycode = 0;
		bool shifted = false;
		// A code point with no keysym maps to NoSymbol, which findKey rejects. Typing stops there,
		// and the characters before it stay typed.
		if (!findKey(xkb_utf32_to_keysym(nextCodePoint(utf8, i)), keycode, shifted))
			return false;
		// For "A" the sequence is: Shift down, A down, A up, Shift up.
		if (shifted)
			fakeKey(shift, true);
		fakeKey(keycode, true);
		fakeKey(keycode, false);
		if (shifted)
			fakeKey(shift, false);
	}
	return true;
}

bool HostWindow::screenshot(const std::string& path, std::string& error)
{
	// The window's origin is expressed in root coordinates, so its rectangle can be cut from the
	// root window. Menus and tool tips lying above it are captured too.
	xcb_translate_coordinates_reply_t* position = xcb_translate_coordinates_reply(
	    m_connection, xcb_translate_coordinates(m_connection, m_window, m_screen->root, 0, 0), nullptr);
	if (!position)
	{
		error = "the window is gone";
		return false;
	}
	const int16_t x = position->dst_x;
	const int16_t y = position->dst_y;
	std::free(position);
	xcb_get_image_reply_t* image =
	    xcb_get_image_reply(m_connection,
	                        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, x, y,
	                                      static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height), ~0u),
	                        nullptr);
	// The copy below takes 4 bytes per pixel for depth 24, so a reply that is shorter or at
	// another depth is refused.
	if (!image || image->depth != 24 ||
	    static_cast<size_t>(xcb_get_image_data_length(image)) < static_cast<size_t>(m_width) * m_height * 4)
	{
		std::free(image);
		error = "cannot read the screen (it must be 24-bit true colour)";
		return false;
	}
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
	const int stride = cairo_image_surface_get_stride(surface);
	unsigned char* pixels = cairo_image_surface_get_data(surface);
	// The per-row length comes from the reply, because rows may carry padding beyond width × 4.
	const int rowBytes = xcb_get_image_data_length(image) / m_height;
	for (int row = 0; row < m_height; ++row)
		std::memcpy(pixels + row * stride, xcb_get_image_data(image) + row * rowBytes,
		            static_cast<size_t>(m_width) * 4);
	std::free(image);
	// Cairo has to be told that its pixel data was written directly before it saves the surface.
	cairo_surface_mark_dirty(surface);
	const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
	cairo_surface_destroy(surface);
	if (status != CAIRO_STATUS_SUCCESS)
		error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
	return status == CAIRO_STATUS_SUCCESS;
}
