#pragma once

#include "coptionmenu.h"

#include <vector>

namespace VSTGUI
{
	// Where the user is in an open menu: one level per open menu (the root, then the
	// submenus opened from it), each with its highlighted entry. Mouse and keys move
	// through it; a choice or a close ends it.
	class MenuNavigation
	{
	public:
		struct Level
		{
			COptionMenu* menu;
			int32 highlighted = -1;
		};

		enum class Outcome
		{
			kOpen,
			kChosen,
			kClosed,
		};

		explicit MenuNavigation(COptionMenu* root);

		const std::vector<Level>& getLevels() const { return m_levels; }
		COptionMenu* getChosenMenu() const { return m_chosenMenu; }
		int32 getChosenIndex() const { return m_chosenIndex; }

		// The mouse over entry `index` of level `level` (-1: over none): it is highlighted,
		// deeper levels close, and a submenu entry opens its submenu.
		void hover(size_t level, int32 index);
		// A click on an entry; a click outside every level (level -1) closes the menu.
		Outcome click(int32 level, int32 index);
		// Up and down move among the selectable entries of the deepest level, right and
		// Return open a submenu, left closes one, Return chooses, Escape closes all.
		Outcome key(unsigned char virt);

	private:
		bool opensSubmenu(const Level& level) const;
		void openSubmenu();
		void step(int32 direction);
		Outcome choose(size_t level);

		std::vector<Level> m_levels;
		COptionMenu* m_chosenMenu = nullptr;
		int32 m_chosenIndex = -1;
	};
}
