#pragma once

#include "ctextlabel.h"

#include <functional>
#include <string>
#include <vector>

namespace VSTGUI
{
	class COptionMenu;

	// One entry of an option menu: a choice, a title (not selectable), a separator or a
	// submenu, of which it holds a reference.
	class CMenuItem : public CBaseObject
	{
	public:
		enum Flags : int32
		{
			kNoFlags = 0,
			kDisabled = 1 << 0,
			kTitle = 1 << 1,
			kChecked = 1 << 3,
			kSeparator = 1 << 4,
		};

		explicit CMenuItem(std::string title, int32 flags = kNoFlags, int32 tag = -1);
		CMenuItem(std::string title, COptionMenu* submenu);
		~CMenuItem() override;

		const std::string& getTitle() const { return m_title; }
		void setTitle(std::string title) { m_title = std::move(title); }
		int32 getTag() const { return m_tag; }
		void setTag(int32 tag) { m_tag = tag; }
		bool isEnabled() const { return !(m_flags & kDisabled); }
		void setEnabled(bool state) { setFlag(kDisabled, !state); }
		bool isTitle() const { return (m_flags & kTitle) != 0; }
		bool isChecked() const { return (m_flags & kChecked) != 0; }
		bool isSeparator() const { return (m_flags & kSeparator) != 0; }
		COptionMenu* getSubmenu() const { return m_submenu; }
		void setSubmenu(COptionMenu* submenu);
		bool hasSubmenu() const { return m_submenu != nullptr; }
		// Something the user can pick: no separator or title, and enabled.
		bool isSelectable() const { return !isSeparator() && !isTitle() && isEnabled(); }

	private:
		void setFlag(int32 flag, bool state) { m_flags = state ? (m_flags | flag) : (m_flags & ~flag); }

		std::string m_title;
		int32 m_flags;
		int32 m_tag;
		COptionMenu* m_submenu = nullptr;
	};

	using CMenuItemList = std::vector<SharedPointer<CMenuItem>>;

	// How the popup menus of a frame look. Default constructed: the toolkit's own theme.
	struct GenericOptionMenuTheme
	{
		SharedPointer<CFontDesc> font = kNormalFont;
		CColor backgroundColor{48, 48, 48, 255};
		CColor frameColor{120, 120, 120, 255};
		CColor textColor{230, 230, 230, 255};
		CColor selectedBackgroundColor{48, 112, 192, 255};
		CColor selectedTextColor = kWhiteCColor;
		CColor disabledTextColor{128, 128, 128, 255};
		CColor titleTextColor{170, 170, 170, 255};
		CColor separatorColor{96, 96, 96, 255};
	};

	class IOptionMenuListener
	{
	public:
		virtual void onOptionMenuPrePopup(COptionMenu* menu) = 0;
		virtual void onOptionMenuPostPopup(COptionMenu* menu) = 0;
		virtual ~IOptionMenuListener() = default;
	};

	// A control that shows its current entry's title and, clicked, pops up its entries in
	// a menu of ours (drawn with the frame's menu theme). Its value is the index of the
	// current entry: minimum 0, maximum the last entry.
	class COptionMenu : public CParamDisplay
	{
	public:
		// Called when the popup closed, with or without a choice.
		using PopupCallback = std::function<void(COptionMenu*)>;

		explicit COptionMenu(const CRect& size, IControlListener* listener = nullptr, int32 tag = -1,
		                     CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, int32 style = 0);
		// A submenu.
		COptionMenu();
		~COptionMenu() override;

		// Takes over the item's reference; at `index`, or at the end for -1.
		CMenuItem* addEntry(CMenuItem* item, int32 index = -1);
		CMenuItem* addEntry(const std::string& title, int32 index = -1, int32 itemFlags = CMenuItem::kNoFlags);
		// The new entry holds a reference of the submenu; the caller keeps its own.
		CMenuItem* addEntry(COptionMenu* submenu, const std::string& title);
		CMenuItem* addSeparator(int32 index = -1);
		bool removeEntry(int32 index);
		bool removeAllEntry();
		int32 getNbEntries() const { return static_cast<int32>(m_items.size()); }
		CMenuItem* getEntry(int32 index) const;
		const CMenuItemList* getItems() const { return &m_items; }

		CMenuItem* getCurrent() const { return getEntry(getCurrentIndex()); }
		int32 getCurrentIndex() const { return m_items.empty() ? -1 : static_cast<int32>(getValue()); }
		bool setCurrent(int32 index);
		void setValue(float value) override;

		// The menu (this one or a submenu) and the index in it of the entry chosen in the
		// last popup; null when the popup closed without a choice.
		COptionMenu* getLastItemMenu(int32& idxInMenu) const;

		void registerOptionMenuListener(IOptionMenuListener* listener);
		void unregisterOptionMenuListener(IOptionMenuListener* listener);

		// Opens the popup over the menu's rectangle; false when the menu is in no open
		// frame. The popup does not block: the choice arrives through popupClosed.
		bool popup(PopupCallback callback = {});
		// The popup closed with the entry `index` of `menu` chosen (null: nothing chosen).
		// A choice in this menu makes it current; any choice tells the control listener.
		// Then the option-menu listeners hear of the close, then the popup's callback.
		void popupClosed(COptionMenu* menu, int32 index);

		CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

	protected:
		std::string getDisplayText() const override;

	private:
		void entriesChanged();

		CMenuItemList m_items;
		COptionMenu* m_lastMenu = nullptr;
		int32 m_lastIndex = -1;
		std::vector<IOptionMenuListener*> m_menuListeners;
		PopupCallback m_popupCallback;
	};
}
