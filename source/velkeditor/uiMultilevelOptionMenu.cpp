/*
 * Keeps the current value's title as entry 0 of the menu. setTitle stores the title and, while the
 * menu is closed, adds or updates that entry and selects it. Opening removes the entry, and
 * closing puts the stored title back through setTitle.
 */
#include "uiMultilevelOptionMenu.h"

using VSTGUI::COptionMenu;

uiMultilevelOptionMenu::uiMultilevelOptionMenu(COptionMenu* menu) : m_menu(menu)
{
	m_menu->registerOptionMenuListener(this);
}

uiMultilevelOptionMenu::~uiMultilevelOptionMenu() { m_menu->unregisterOptionMenuListener(this); }

void uiMultilevelOptionMenu::setTitle(const std::string& title)
{
	m_title = title;
	// An open menu keeps its entries where the user sees them; closing adds the title.
	if (m_isOpen)
		return;
	if (m_hasTitleEntry)
	{
		m_menu->getEntry(0)->setTitle(title);
	}
	else
	{
		m_menu->addEntry(title, 0);
		m_hasTitleEntry = true;
	}
	// Selecting entry 0 makes the title the shown value.
	m_menu->setCurrent(0);
}

void uiMultilevelOptionMenu::onOptionMenuPrePopup(COptionMenu*)
{
	m_isOpen = true;
	if (!m_hasTitleEntry)
		return;
	m_menu->removeEntry(0);
	m_hasTitleEntry = false;
}

void uiMultilevelOptionMenu::onOptionMenuPostPopup(COptionMenu*)
{
	m_isOpen = false;
	setTitle(m_title);
}
