#pragma once

#include "menuNavigation.h"
#include "x11Window.h"

#include <functional>
#include <memory>
#include <vector>

namespace VSTGUI
{
	// An open option menu, drawn by us with the frame's menu theme: one window above
	// everything per level of its MenuNavigation, the pointer grabbed so that a click
	// anywhere else closes it. It never blocks; the choice (or none) goes to `closed`.
	class MenuPopup
	{
	public:
		using Closed = std::function<void(COptionMenu* chosen, int32 index)>;

		// Opens under `anchor` (the menu's rectangle in the screen's pixels), its text at the
		// theme's font size times `scale`.
		MenuPopup(X11Connection& connection, COptionMenu* menu, const CRect& anchor,
		          const GenericOptionMenuTheme& theme, double scale, Closed closed);
		~MenuPopup();

		MenuPopup(const MenuPopup&) = delete;
		MenuPopup& operator=(const MenuPopup&) = delete;

		bool isFinished() const { return m_finished; }
		// Keys go to the frame's window: it hands them on.
		int32 onKey(const VstKeyCode& key);
		// Closes without a choice.
		void cancel() { finish(MenuNavigation::Outcome::kClosed); }

	private:
		// One open level: its window, where it is, where its entries are (in its pixels).
		struct Level : IPlatformWindowListener
		{
			Level(MenuPopup& popup, size_t index) : popup(popup), index(index) {}

			void platformOnMouseDown(CPoint where, CButtonState buttons) override;
			void platformOnMouseUp(CPoint where, CButtonState buttons) override;
			void platformOnMouseMoved(CPoint where, CButtonState buttons) override;
			void platformOnMouseExited() override {}
			void platformOnMouseWheel(CPoint, CMouseWheelAxis, float, CButtonState) override {}
			int32 platformOnKeyDown(VstKeyCode key) override { return popup.onKey(key); }
			int32 platformOnKeyUp(VstKeyCode key) override { return -1; }
			void platformOnExpose(const CRect& rect) override { popup.draw(*this); }

			MenuPopup& popup;
			size_t index;
			COptionMenu* menu = nullptr;
			int32 highlighted = -1;
			CRect rect;
			std::vector<CRect> items;
			std::unique_ptr<X11Window> window;
		};

		// The screen point over level and entry, as far as there is one.
		struct Hit
		{
			int32 level = -1;
			int32 entry = -1;
		};

		Hit hitAt(const Level& from, CPoint where) const;
		void pointerDown(const Level& from, CPoint where);
		void pointerUp(const Level& from, CPoint where);
		void pointerMoved(const Level& from, CPoint where);

		void sync();
		void layout(Level& level);
		void draw(Level& level);
		void finish(MenuNavigation::Outcome outcome);

		X11Connection& m_connection;
		SharedPointer<COptionMenu> m_menu;
		CRect m_anchor;
		GenericOptionMenuTheme m_theme;
		CFontDesc m_font; // the theme's at the frame's scale
		MenuNavigation m_navigation;
		Closed m_closed;
		std::vector<std::unique_ptr<Level>> m_levels;
		bool m_armed = false; // the opening click's release chooses nothing
		bool m_finished = false;
	};
}
