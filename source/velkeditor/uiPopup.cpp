/*
 * Opens a one-use context menu over a view. The constructor places an invisible option menu of the
 * view's size in the view's parent. Entries are added, then popup opens it. The menu is taken out
 * of the parent before the chosen tag reaches the callback. Without a parent no menu exists: every
 * call does nothing and popup returns false.
 */
#include "uiPopup.h"

#include "platform/vstgui/cviewcontainer.h"

using namespace VSTGUI;

uiPopup::uiPopup(CView* view)
{
	CViewContainer* parent = view->getParentView();
	if (!parent)
		return;
	m_menu = new COptionMenu(view->getViewSize(), nullptr, 0);
	// Only its popup shows: neither background nor the chosen entry's title over the view.
	m_menu->setTransparency(true);
	m_menu->setFontColor(kTransparentCColor);
	parent->addView(m_menu);
}

CMenuItem* uiPopup::addEntry(const std::string& text, int32 tag, bool enabled)
{
	if (!m_menu)
		return nullptr;
	CMenuItem* item = m_menu->addEntry(new CMenuItem(text, CMenuItem::kNoFlags, tag));
	item->setEnabled(enabled);
	return item;
}

CMenuItem* uiPopup::addEntry(const std::string& text, COptionMenu* submenu, bool enabled)
{
	if (!m_menu)
		return nullptr;
	CMenuItem* item = m_menu->addEntry(submenu, text);
	item->setEnabled(enabled);
	return item;
}

void uiPopup::addSeparator()
{
	if (m_menu)
		m_menu->addSeparator();
}

bool uiPopup::popup(Callback callback)
{
	if (!m_menu)
		return false;
	const bool opened = m_menu->popup([this, callback = std::move(callback)](COptionMenu* menu) {
		int32 index = -1;
		const COptionMenu* chosenIn = menu->getLastItemMenu(index);
		const CMenuItem* item = chosenIn ? chosenIn->getEntry(index) : nullptr;
		// No choice, or an item that cannot be found, gives tag -1, and the callback is not
		// called.
		const int32 tag = item ? item->getTag() : -1;
		// The menu is out of the parent before the callback runs.
		removeMenu();
		if (tag >= 0 && callback)
			callback(tag);
	});
	// A menu that fails to open is removed too, so it never stays in the parent.
	if (!opened)
		removeMenu();
	return opened;
}

void uiPopup::removeMenu()
{
	if (!m_menu)
		return;
	if (CViewContainer* parent = m_menu->getParentView())
		parent->removeView(m_menu);
	m_menu = nullptr;
}
