#pragma once

#include "platform/vstgui/coptionmenu.h"

#include <string>

// An option menu whose values sit in submenus shows the title of none of them as its
// current entry. This keeps an extra first entry holding the current value's title and
// takes it out while the menu is open, so that only the real entries show there.
class uiMultilevelOptionMenu : public VSTGUI::IOptionMenuListener
{
public:
	explicit uiMultilevelOptionMenu(VSTGUI::COptionMenu* menu);
	~uiMultilevelOptionMenu() override;

	uiMultilevelOptionMenu(const uiMultilevelOptionMenu&) = delete;
	uiMultilevelOptionMenu& operator=(const uiMultilevelOptionMenu&) = delete;

	VSTGUI::COptionMenu* getMenu() const { return m_menu; }
	void setTitle(const std::string& title);
	// The owner removed every entry, the title entry with them.
	void onMenuCleared() { m_hasTitleEntry = false; }

	void onOptionMenuPrePopup(VSTGUI::COptionMenu* menu) override;
	void onOptionMenuPostPopup(VSTGUI::COptionMenu* menu) override;

private:
	VSTGUI::COptionMenu* m_menu;
	std::string m_title;
	bool m_isOpen = false;
	bool m_hasTitleEntry = false;
};
