/*
 * Keeps the stack of open menu levels and turns hover, clicks and keys into changes to it. Each
 * level holds its menu and highlighted index. Besides the root, levels are pushed only by
 * openSubmenu, when the deepest level highlights an enabled entry that has a submenu. A choice
 * records the chosen menu and index and answers kChosen; every other input answers kOpen or
 * kClosed.
 */
#include "menuNavigation.h"

namespace VSTGUI
{
	MenuNavigation::MenuNavigation(COptionMenu* root) { m_levels.push_back({root}); }

	bool MenuNavigation::opensSubmenu(const Level& level) const
	{
		const CMenuItem* item = level.menu->getEntry(level.highlighted);
		return item && item->hasSubmenu() && item->isEnabled();
	}

	void MenuNavigation::openSubmenu()
	{
		const Level& deepest = m_levels.back();
		if (opensSubmenu(deepest))
			m_levels.push_back({deepest.menu->getEntry(deepest.highlighted)->getSubmenu()});
	}

	void MenuNavigation::hover(size_t level, int32 index)
	{
		if (level >= m_levels.size())
			return;
		Level& target = m_levels[level];
		// Hovering again over the entry that opened a submenu keeps that submenu and any deeper
		// ones open.
		if (target.highlighted == index && level + 1 < m_levels.size())
			return; // the submenu it opened stays open
		const CMenuItem* item = target.menu->getEntry(index);
		// Separators and titles never take the highlight and leave -1 instead. A disabled entry
		// can be highlighted by hover, but opensSubmenu refuses to open its submenu.
		target.highlighted = item && !item->isSeparator() && !item->isTitle() ? index : -1;
		m_levels.resize(level + 1);
		openSubmenu();
	}

	MenuNavigation::Outcome MenuNavigation::click(int32 level, int32 index)
	{
		if (level < 0 || static_cast<size_t>(level) >= m_levels.size())
			return Outcome::kClosed;
		hover(static_cast<size_t>(level), index);
		return choose(static_cast<size_t>(level));
	}

	MenuNavigation::Outcome MenuNavigation::choose(size_t level)
	{
		const Level& target = m_levels[level];
		const CMenuItem* item = target.menu->getEntry(target.highlighted);
		// A click on a submenu entry or an unselectable one keeps the menu open; hover has already
		// opened the submenu if there is one.
		if (!item || !item->isSelectable() || item->hasSubmenu())
			return Outcome::kOpen;
		m_chosenMenu = target.menu;
		m_chosenIndex = target.highlighted;
		return Outcome::kChosen;
	}

	void MenuNavigation::step(int32 direction)
	{
		Level& deepest = m_levels.back();
		const int32 count = deepest.menu->getNbEntries();
		int32 index = deepest.highlighted;
		for (int32 tried = 0; tried < count; ++tried)
		{
			// With no highlight, down starts at 0 and up at count - 1. Otherwise the index wraps:
			// with 5 entries, 4 + 1 gives 0 and 0 - 1 gives 4. Each entry is tried at most once,
			// so a menu with nothing selectable keeps its highlight.
			index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
			const CMenuItem* item = deepest.menu->getEntry(index);
			if (item->isEnabled() && !item->isSeparator() && !item->isTitle())
			{
				deepest.highlighted = index;
				return;
			}
		}
	}

	MenuNavigation::Outcome MenuNavigation::key(unsigned char virt)
	{
		switch (virt)
		{
		case VKEY_UP: step(-1); return Outcome::kOpen;
		case VKEY_DOWN: step(1); return Outcome::kOpen;
		case VKEY_RIGHT:
			openSubmenu();
			// Whether a submenu was just opened with nothing highlighted, or the deepest level
			// simply has no highlight, right moves to its first selectable entry.
			if (m_levels.back().highlighted < 0)
				step(1);
			return Outcome::kOpen;
		case VKEY_LEFT:
			// The root level is never popped; closing it takes Escape or a click outside.
			if (m_levels.size() > 1)
				m_levels.pop_back();
			return Outcome::kOpen;
		case VKEY_RETURN:
		case VKEY_ENTER:
			if (opensSubmenu(m_levels.back()))
			{
				openSubmenu();
				// A submenu opened by Return starts with its first selectable entry highlighted.
				step(1);
				return Outcome::kOpen;
			}
			return choose(m_levels.size() - 1);
		case VKEY_ESCAPE: return Outcome::kClosed;
		default: return Outcome::kOpen;
		}
	}
}
