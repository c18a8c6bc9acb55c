#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;

// The host's own top-level window that a plug-in's editor is embedded in, on the host's
// own X connection, and the person in front of it: pointer and keys through the XTEST
// extension (real input events, as the server delivers them), and screenshots.
class HostWindow
{
public:
	// Null, with the reason in `error`, when there is no display or no XTEST.
	static std::unique_ptr<HostWindow> open(const std::string& title, int width, int height, std::string& error);
	~HostWindow();

	HostWindow(const HostWindow&) = delete;
	HostWindow& operator=(const HostWindow&) = delete;

	uint32_t id() const { return m_window; }
	xcb_connection_t* connection() const { return m_connection; }
	void resize(int width, int height);
	int width() const { return m_width; }
	int height() const { return m_height; }
	// Reads what the server sends this connection, without waiting.
	void drainEvents();

	// Points in the window's pixels. Modifiers: the names of the keys held meanwhile.
	void movePointer(int x, int y);
	void pressButton(int button);
	void releaseButton(int button);
	// Keysym names, as "Return" or "Control_L"; false for a name the keyboard lacks.
	bool pressKey(const std::string& name);
	bool releaseKey(const std::string& name);
	// Types the characters, with Shift where the keyboard needs it; false when one is missing.
	bool typeText(const std::string& utf8);

	// The window's part of the screen (menus and tool tips above it included) as PNG.
	bool screenshot(const std::string& path, std::string& error);

private:
	HostWindow(xcb_connection_t* connection, xcb_screen_t* screen) : m_connection(connection), m_screen(screen) {}
	bool findKey(uint32_t keysym, uint8_t& keycode, bool& shifted) const;
	void fakeKey(uint8_t keycode, bool press);
	bool fakeNamedKey(const std::string& name, bool press);
	void sync();

	xcb_connection_t* m_connection;
	xcb_screen_t* m_screen;
	xcb_window_t m_window = XCB_NONE;
	int m_width = 0;
	int m_height = 0;
	xkb_context* m_xkb = nullptr;
	xkb_keymap* m_keymap = nullptr;
};
