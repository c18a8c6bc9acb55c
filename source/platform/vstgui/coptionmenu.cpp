/*
 * Keeps a menu's entries as shared items and its current entry as the control's value, an index
 * from 0 to the last entry. Every add or remove goes through entriesChanged, which resets the
 * maximum and applies the value again against it. popup hands the menu to the frame. When the
 * popup closes, popupClosed records the chosen menu and index, updates the current entry, then
 * tells the control listener, the option-menu listeners and the one-shot callback, in that order.
 */
#include "coptionmenu.h"

#include "cframe.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{
	CMenuItem::CMenuItem(std::string title, int32 flags, int32 tag)
	    : m_title(std::move(title)), m_flags(flags), m_tag(tag)
	{}

	CMenuItem::CMenuItem(std::string title, COptionMenu* submenu) : CMenuItem(std::move(title)) { setSubmenu(submenu); }

	CMenuItem::~CMenuItem() { setSubmenu(nullptr); }

	// Remembers the new submenu before forgetting the old, so setting the same submenu again never
	// drops its count to zero in between. Passing null only releases the old one.
	void CMenuItem::setSubmenu(COptionMenu* submenu)
	{
		if (submenu)
			submenu->remember();
		if (m_submenu)
			m_submenu->forget();
		m_submenu = submenu;
	}

	COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
	                         CBitmap* bgWhenClick, int32 style)
	    : CParamDisplay(size, background, listener, tag)
	{
		setMin(0);
		setMax(0);
		setValue(0);
	}

	COptionMenu::COptionMenu() : COptionMenu(CRect()) {}

	COptionMenu::~COptionMenu() = default;

	CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32 index)
	{
		if (!item)
			return nullptr;
		// An index below 0 or past the count appends, and one equal to the count also lands at the
		// end. With 3 entries, index 3 and index -1 both append.
		const auto position =
		    index < 0 || index > getNbEntries() ? m_items.end() : m_items.begin() + static_cast<ptrdiff_t>(index);
		// adopt takes over the caller's reference instead of adding one, so a freshly created item
		// ends up owned by the list alone.
		m_items.insert(position, SharedPointer<CMenuItem>::adopt(item));
		entriesChanged();
		return item;
	}

	CMenuItem* COptionMenu::addEntry(const std::string& title, int32 index, int32 itemFlags)
	{
		return addEntry(new CMenuItem(title, itemFlags), index);
	}

	CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const std::string& title)
	{
		return addEntry(new CMenuItem(title, submenu));
	}

	CMenuItem* COptionMenu::addSeparator(int32 index)
	{
		return addEntry(new CMenuItem("", CMenuItem::kSeparator), index);
	}

	bool COptionMenu::removeEntry(int32 index)
	{
		if (index < 0 || index >= getNbEntries())
			return false;
		m_items.erase(m_items.begin() + index);
		entriesChanged();
		return true;
	}

	bool COptionMenu::removeAllEntry()
	{
		m_items.clear();
		entriesChanged();
		return true;
	}

	void COptionMenu::entriesChanged()
	{
		// The maximum is the last index, or 0 for an empty menu: 4 entries give 3.
		setMax(static_cast<float>(std::max(getNbEntries() - 1, 0)));
		setValue(getValue());
		invalid();
	}

	CMenuItem* COptionMenu::getEntry(int32 index) const
	{
		return index >= 0 && index < getNbEntries() ? m_items[static_cast<size_t>(index)].get() : nullptr;
	}

	// Drawn again even when the index stays: its entry may have a new title.
	bool COptionMenu::setCurrent(int32 index)
	{
		if (index < 0 || index >= getNbEntries())
			return false;
		setValue(static_cast<float>(index));
		invalid();
		return true;
	}

	// The value is an index: a normalised value lands on the nearest entry.
	void COptionMenu::setValue(float value) { CParamDisplay::setValue(std::round(value)); }

	COptionMenu* COptionMenu::getLastItemMenu(int32& idxInMenu) const
	{
		// The index is -1 whenever no menu was chosen, whatever m_lastIndex holds.
		idxInMenu = m_lastMenu ? m_lastIndex : -1;
		return m_lastMenu;
	}

	void COptionMenu::registerOptionMenuListener(IOptionMenuListener* listener)
	{
		if (listener && std::find(m_menuListeners.begin(), m_menuListeners.end(), listener) == m_menuListeners.end())
			m_menuListeners.push_back(listener);
	}

	void COptionMenu::unregisterOptionMenuListener(IOptionMenuListener* listener)
	{
		std::erase(m_menuListeners, listener);
	}

	bool COptionMenu::popup(PopupCallback callback)
	{
		CFrame* frame = getFrame();
		if (!frame || !frame->canPopupMenus())
			return false;
		// Cleared first, so a popup that closes without a choice reports nothing from an earlier
		// popup.
		m_lastMenu = nullptr;
		m_lastIndex = -1;
		m_popupCallback = std::move(callback);
		// Iterates a copy, since a listener may unregister itself during the call.
		for (IOptionMenuListener* listener : std::vector(m_menuListeners))
			listener->onOptionMenuPrePopup(this);
		frame->popupMenu(this);
		return true;
	}

	void COptionMenu::popupClosed(COptionMenu* menu, int32 index)
	{
		m_lastMenu = menu;
		m_lastIndex = menu ? index : -1;
		// A choice in a submenu leaves this menu's current entry alone but still calls
		// valueChanged.
		if (menu == this)
			setCurrent(index);
		if (menu)
			valueChanged();
		for (IOptionMenuListener* listener : std::vector(m_menuListeners))
			listener->onOptionMenuPostPopup(this);
		// exchange empties the stored callback before calling it, so a callback that opens a new
		// popup keeps its own callback.
		if (PopupCallback callback = std::exchange(m_popupCallback, {}))
			callback(this);
	}

	CMouseEventResult COptionMenu::onMouseDown(CPoint& where, const CButtonState& buttons)
	{
		if (!buttons.isLeftButton() || checkModifierClick(buttons))
			return kMouseEventNotHandled;
		// A successful popup needs no move or up events for this click; a failed one leaves the
		// click unhandled.
		return popup() ? kMouseDownEventHandledButDontNeedMovedOrUpEvents : kMouseEventNotHandled;
	}

	std::string COptionMenu::getDisplayText() const
	{
		const CMenuItem* current = getCurrent();
		return current ? current->getTitle() : std::string();
	}
}
