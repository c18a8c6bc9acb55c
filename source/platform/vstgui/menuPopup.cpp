/*
 * Shows a MenuNavigation as popup windows. After each navigation change, sync keeps one Level per
 * navigation level, laying out and creating windows for new ones and redrawing those whose
 * highlight moved. Pointer events come to whichever Level's window got them, and hitAt maps them
 * through screen coordinates to a level and entry. Hover updates the navigation, a release over an
 * entry clicks it, and keys arrive through onKey. A press outside every level, or a key outcome
 * other than kOpen, calls finish, which releases the grab, destroys the windows and reports once
 * through `closed`.
 */
#include "menuPopup.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{
	namespace
	{
		// Proportions of the font size.
		constexpr double kItemHeight = 1.5;
		constexpr double kSeparatorHeight = 0.5;
		constexpr double kPadding = 0.5;
		constexpr double kMarkWidth = 0.8;
		constexpr double kArrowWidth = 1.0;
	}

	MenuPopup::MenuPopup(X11Connection& connection, COptionMenu* menu, const CRect& anchor,
	                     const GenericOptionMenuTheme& theme, double scale, Closed closed)
	    : m_connection(connection), m_menu(menu), m_anchor(anchor), m_theme(theme), m_font(*theme.font),
	      m_navigation(menu), m_closed(std::move(closed))
	{
		// The size is scaled and rounded but never below 1: 12 at scale 1.5 gives 18, and 0.4 at
		// scale 1 rounds to 0 and becomes 1.
		m_font.setSize(std::max(1.0, std::round(m_font.getSize() * scale)));
		sync();
		// The first level's window holds the pointer grab until finish or the destructor.
		if (!m_levels.empty() && m_levels.front()->window)
			m_levels.front()->window->grabPointer();
	}

	MenuPopup::~MenuPopup()
	{
		// finish has already ungrabbed and cleared the levels, so only an unfinished popup ungrabs
		// here.
		if (!m_finished && !m_levels.empty() && m_levels.front()->window)
			m_levels.front()->window->ungrabPointer();
	}

	// Windows follow the navigation: a level that shows another menu is made anew, one
	// whose highlight moved is drawn again.
	void MenuPopup::sync()
	{
		const auto& levels = m_navigation.getLevels();
		// Drops windows for levels the navigation has closed.
		m_levels.resize(std::min(m_levels.size(), levels.size()));
		for (size_t i = 0; i < levels.size(); ++i)
		{
			// A level now showing another menu is dropped along with every deeper one, and the
			// loop rebuilds them below.
			if (i < m_levels.size() && m_levels[i]->menu != levels[i].menu)
				m_levels.resize(i);
			if (i == m_levels.size())
			{
				// Layout comes before the window because the window is created at level.rect. A
				// submenu's layout reads its parent from m_levels, which this loop has already
				// pushed.
				auto level = std::make_unique<Level>(*this, i);
				level->menu = levels[i].menu;
				level->highlighted = levels[i].highlighted;
				layout(*level);
				// The Level is the window's listener; keeping it behind unique_ptr keeps its
				// address fixed while m_levels grows.
				level->window = X11Window::createPopup(m_connection, level->rect, level.get());
				m_levels.push_back(std::move(level));
				draw(*m_levels.back());
				continue;
			}
			if (m_levels[i]->highlighted != levels[i].highlighted)
			{
				m_levels[i]->highlighted = levels[i].highlighted;
				draw(*m_levels[i]);
			}
		}
	}

	void MenuPopup::layout(Level& level)
	{
		const CCoord size = m_font.getSize();
		// At font size 12, an entry is 18 pixels high, a separator 6 and the padding 6.
		const CCoord itemHeight = std::round(size * kItemHeight);
		const CCoord padding = std::round(size * kPadding);
		CCoord width = 0;
		CCoord height = 0;
		for (int32 i = 0; i < level.menu->getNbEntries(); ++i)
		{
			const CMenuItem* item = level.menu->getEntry(i);
			const CCoord entryHeight = item->isSeparator() ? std::round(size * kSeparatorHeight) : itemHeight;
			level.items.push_back(CRect(0, height, 0, height + entryHeight));
			height += entryHeight;
			width = std::max(width, measureStringWidth(item->getTitle(), m_font));
		}
		// Room for the widest title, padding on both sides, the check mark and the arrow: a
		// 100-pixel title at size 12 gives 100 + 12 + 21.6 = 133.6, so 134.
		width = std::ceil(width + 2 * padding + size * (kMarkWidth + kArrowWidth));
		if (level.index == 0)
			width = std::max(width, std::round(m_anchor.getWidth()));
		for (CRect& item : level.items)
			item.right = width;

		// The first level opens under the menu, a submenu beside the entry that opened it;
		// both stay on the screen.
		const CCoord screenWidth = m_connection.getScreen()->width_in_pixels;
		const CCoord screenHeight = m_connection.getScreen()->height_in_pixels;
		CPoint origin(m_anchor.left, m_anchor.bottom);
		if (level.index == 0)
		{
			// Flips above the anchor when it would run off the bottom of the screen.
			if (origin.y + height > screenHeight)
				origin.y = m_anchor.top - height;
		}
		else
		{
			const Level& parent = *m_levels[level.index - 1];
			// A parent with no highlight falls back to its first entry's row.
			const CRect& entry = parent.items[static_cast<size_t>(std::max(parent.highlighted, 0))];
			origin = CPoint(parent.rect.right, parent.rect.top + entry.top);
			// Opens on the parent's left when there is no room on its right.
			if (origin.x + width > screenWidth)
				origin.x = parent.rect.left - width;
		}
		// The max with 0 keeps clamp's upper bound from falling below its lower bound when the
		// menu is bigger than the screen; the menu then sits at 0.
		origin.x = std::clamp(origin.x, 0.0, std::max(screenWidth - width, 0.0));
		origin.y = std::clamp(origin.y, 0.0, std::max(screenHeight - height, 0.0));
		// The second point is the size; the height is at least 1, so an empty menu still gets a
		// window.
		level.rect = CRect(origin, CPoint(width, std::max(height, 1.0)));
	}

	void MenuPopup::draw(Level& level)
	{
		// A level whose window was not created is not drawn.
		if (!level.window)
			return;
		const CCoord size = m_font.getSize();
		const CCoord padding = std::round(size * kPadding);
		const int width = static_cast<int>(level.rect.getWidth());
		const int height = static_cast<int>(level.rect.getHeight());
		// The level is painted into an image, which is then handed to the window whole.
		cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
		cairo_t* cr = cairo_create(image);
		{
			CDrawContext context(cr);
			context.setFont(&m_font);
			context.setFillColor(m_theme.backgroundColor);
			context.drawRect(CRect(0, 0, width, height), kDrawFilled);
			for (int32 i = 0; i < level.menu->getNbEntries(); ++i)
			{
				const CMenuItem* item = level.menu->getEntry(i);
				const CRect& rect = level.items[static_cast<size_t>(i)];
				if (item->isSeparator())
				{
					context.setFrameColor(m_theme.separatorColor);
					context.drawLine(CPoint(padding, rect.getCenter().y), CPoint(width - padding, rect.getCenter().y));
					continue;
				}
				// Only a selectable entry shows the highlight, even when the navigation has
				// highlighted it.
				const bool highlighted = i == level.highlighted && item->isSelectable();
				if (highlighted)
				{
					context.setFillColor(m_theme.selectedBackgroundColor);
					context.drawRect(rect, kDrawFilled);
				}
				context.setFontColor(item->isTitle()      ? m_theme.titleTextColor
				                     : !item->isEnabled() ? m_theme.disabledTextColor
				                     : highlighted        ? m_theme.selectedTextColor
				                                          : m_theme.textColor);
				const CCoord textLeft = padding + size * kMarkWidth;
				context.drawString(item->getTitle(), CRect(textLeft, rect.top, rect.right, rect.bottom), kLeftText);
				context.setFillColor(highlighted ? m_theme.selectedTextColor : m_theme.textColor);
				const CPoint centre = rect.getCenter();
				// The mark shows checked entries, and on the first level also the menu's current
				// index.
				if (item->isChecked() || (level.index == 0 && i == m_menu->getCurrentIndex()))
					context.drawRect(CRect(padding, centre.y - size / 6, padding + size / 3, centre.y + size / 6),
					                 kDrawFilled);
				if (item->hasSubmenu())
				{
					CGraphicsPath* arrow = context.createGraphicsPath();
					arrow->beginSubpath(CPoint(rect.right - padding - size / 3, centre.y - size / 4));
					arrow->addLine(CPoint(rect.right - padding, centre.y));
					arrow->addLine(CPoint(rect.right - padding - size / 3, centre.y + size / 4));
					arrow->closeSubpath();
					context.drawGraphicsPath(arrow, kDrawFilled);
					arrow->forget();
				}
			}
			context.setFrameColor(m_theme.frameColor);
			// The half-pixel inset puts the one-pixel frame lines on whole pixels.
			context.drawRect(CRect(0.5, 0.5, width - 0.5, height - 0.5));
		}
		// The context's block ends first, and the image outlives present.
		cairo_destroy(cr);
		level.window->present(image, {CRect(0, 0, width, height)});
		cairo_surface_destroy(image);
	}

	// Points come relative to the window they arrived at; with the grab, that may be the
	// first level's window for a point anywhere on the screen.
	MenuPopup::Hit MenuPopup::hitAt(const Level& from, CPoint where) const
	{
		// Example: for a level at (300, 200), the point (10, 5) in its window is (310, 205) on the
		// screen.
		const CPoint screen = where + from.rect.getTopLeft();
		// Deepest levels first, since a submenu may lie over its parent.
		for (size_t i = m_levels.size(); i-- > 0;)
		{
			const Level& level = *m_levels[i];
			if (!level.rect.pointInside(screen))
				continue;
			const CPoint local = screen - level.rect.getTopLeft();
			for (size_t entry = 0; entry < level.items.size(); ++entry)
				if (level.items[entry].pointInside(local))
					return {static_cast<int32>(i), static_cast<int32>(entry)};
			// Inside a level but between entries, no entry is named, and hover then clears the
			// highlight.
			return {static_cast<int32>(i), -1};
		}
		return {};
	}

	void MenuPopup::pointerDown(const Level& from, CPoint where)
	{
		const Hit hit = hitAt(from, where);
		// A press outside every level closes the menu without a choice.
		if (hit.level < 0)
		{
			finish(MenuNavigation::Outcome::kClosed);
			return;
		}
		// Any press or move over a level arms the popup. Until then it is unarmed, so releasing
		// the click that opened the menu is ignored in pointerUp.
		m_armed = true;
		m_navigation.hover(static_cast<size_t>(hit.level), hit.entry);
		sync();
	}

	void MenuPopup::pointerUp(const Level& from, CPoint where)
	{
		const Hit hit = hitAt(from, where);
		// A release outside an entry, or before the popup is armed, chooses nothing.
		if (!m_armed || hit.level < 0 || hit.entry < 0)
			return;
		const MenuNavigation::Outcome outcome = m_navigation.click(hit.level, hit.entry);
		sync();
		// Only a choice ends the popup; a click on a submenu entry leaves it open.
		if (outcome == MenuNavigation::Outcome::kChosen)
			finish(outcome);
	}

	void MenuPopup::pointerMoved(const Level& from, CPoint where)
	{
		const Hit hit = hitAt(from, where);
		if (hit.level < 0)
			return;
		m_armed = true;
		m_navigation.hover(static_cast<size_t>(hit.level), hit.entry);
		sync();
	}

	void MenuPopup::Level::platformOnMouseDown(CPoint where, CButtonState buttons) { popup.pointerDown(*this, where); }

	void MenuPopup::Level::platformOnMouseUp(CPoint where, CButtonState buttons) { popup.pointerUp(*this, where); }

	void MenuPopup::Level::platformOnMouseMoved(CPoint where, CButtonState buttons)
	{
		popup.pointerMoved(*this, where);
	}

	int32 MenuPopup::onKey(const VstKeyCode& key)
	{
		// Once finished, keys are answered with -1.
		if (m_finished)
			return -1;
		const MenuNavigation::Outcome outcome = m_navigation.key(key.virt);
		sync();
		// kChosen and kClosed both end the popup.
		if (outcome != MenuNavigation::Outcome::kOpen)
			finish(outcome);
		return 1;
	}

	void MenuPopup::finish(MenuNavigation::Outcome outcome)
	{
		if (m_finished)
			return;
		// Set first, so a second call, including one made from the callback, does nothing.
		m_finished = true;
		if (!m_levels.empty() && m_levels.front()->window)
			m_levels.front()->window->ungrabPointer();
		// The windows are destroyed before the callback runs.
		m_levels.clear();
		const bool chosen = outcome == MenuNavigation::Outcome::kChosen;
		// A close without a choice reports null and -1.
		m_closed(chosen ? m_navigation.getChosenMenu() : nullptr, chosen ? m_navigation.getChosenIndex() : -1);
	}
}
