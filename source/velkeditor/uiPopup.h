#pragma once

#include "platform/vstgui/coptionmenu.h"

#include <functional>
#include <string>

// A context menu made for one use over a view: entries are added, the menu opens, and the
// tag of the entry chosen reaches the callback. The menu lives in the view's parent while
// it is open and is taken out when it closes.
class uiPopup
{
public:
	using Callback = std::function<void(VSTGUI::int32 tag)>;

	explicit uiPopup(VSTGUI::CView* view);
	~uiPopup() { removeMenu(); }

	uiPopup(const uiPopup&) = delete;
	uiPopup& operator=(const uiPopup&) = delete;

	VSTGUI::CMenuItem* addEntry(const std::string& text, VSTGUI::int32 tag, bool enabled = true);
	VSTGUI::CMenuItem* addEntry(const std::string& text, VSTGUI::COptionMenu* submenu, bool enabled = true);
	void addSeparator();
	// Opens the menu; false when it cannot (no menu, no open window). A choice of an entry
	// with a tag of 0 or more calls `callback` once the menu closed.
	bool popup(Callback callback);
	void removeMenu();

private:
	VSTGUI::COptionMenu* m_menu = nullptr;
};
