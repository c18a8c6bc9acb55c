#pragma once

#include "platform/vstgui/ckickbutton.h"
#include "platform/vstgui/coptionmenu.h"
#include "platform/vstgui/ctextedit.h"

#include "base/staticArray.h"

#include "velklib/velktypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VelkEditor;
class uiPopup;

// The Play page's preset browser: a page of 32 preset names in four columns of eight,
// of the singles in single play mode and of the multis in multi mode, with the bank
// selector, a live search, steps through presets, pages and banks, factory resets,
// .syx and .mid files, and a context menu for copy, paste and sending to the hardware.
// The list maps its positions to preset indices: all presets, or the search's hits.
class uiSingles : public VSTGUI::IViewMouseListener, public VSTGUI::IControlListener
{
public:
	static constexpr uint32_t kPageSize = 32;
	static constexpr uint32_t kRows = 8;
	// Context menu tags: copy, paste, and the hardware's memory places from kTagSendFirst on.
	static constexpr VSTGUI::int32 kTagCopy = 0;
	static constexpr VSTGUI::int32 kTagPaste = 1;
	static constexpr VSTGUI::int32 kTagSendFirst = 1000;

	struct Button
	{
		VSTGUI::CKickButton* button = nullptr;
		VSTGUI::CTextLabel* caption = nullptr;
		VSTGUI::CColor color;
	};

	explicit uiSingles(VelkEditor& editor);
	~uiSingles() override;

	uiSingles(const uiSingles&) = delete;
	uiSingles& operator=(const uiSingles&) = delete;

	// Shows the list positions start .. start + 31.
	void setPresetNames(uint32_t start);
	uint32_t getPageStart() const { return m_pageStart; }
	// Shows the page holding the preset (by default the current one).
	void focusOnPreset(std::optional<uint32_t> preset = std::nullopt);
	void setProgram(uint32_t preset);
	void setBank(uint32_t bank);
	void initBankList();
	void restoreDefaultIndexMap();
	void updateSearch();
	void onPlayModeChanged();
	// The arrow keys move through the list; true when a preset was selected.
	bool onKeyDown(const VSTGUI::VstKeyCode& code);
	// The list position of the preset, or the list's size when it is not listed.
	uint32_t getIndexMapIndex(uint32_t preset) const;
	// The text of list position `position`; false when it shows none.
	bool getPresetName(std::string& name, uint32_t position) const;
	velklib::PlayMode getCopyPasteBufferPlayMode() const;
	// What a context menu choice does to `preset`.
	void onPopupChoice(VSTGUI::int32 tag, uint32_t preset);

	VSTGUI::CMouseEventResult viewOnMouseDown(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                          VSTGUI::CButtonState buttons) override;
	void valueChanged(VSTGUI::CControl* control) override;

private:
	Button initButton(const std::string& name);
	static void enableButton(Button& button, bool on);
	void openPopup(uint32_t preset, VSTGUI::CView* entry);
	void showErrorMessage(const std::string& text);
	bool selectPosition(int64_t position);
	uint32_t listSize() const { return static_cast<uint32_t>(m_indexMap.size()); }
	// The first file chosen in a selector for saving or opening (.syx first), or none.
	std::optional<std::string> chooseFile(bool save) const;
	// The export path the user agreed to, or none.
	std::optional<std::string> exportPath(const std::string& chosen);
	bool handleStepButton(VSTGUI::CControl* control);
	bool handleResetButton(VSTGUI::CControl* control);
	bool handleFileButton(VSTGUI::CControl* control);
	void restoreFactoryPresets(uint32_t first, uint32_t end);

	VelkEditor& m_editor;
	StaticArray<VSTGUI::CTextLabel*, kPageSize> m_entries{};
	VSTGUI::CColor m_normalColor;
	VSTGUI::CColor m_currentColor;
	Button m_btBankDec, m_btBankInc, m_btBankReset, m_btBankImport, m_btBankExport;
	Button m_btPageDec, m_btPageInc, m_btPageReset;
	Button m_btSingleDec, m_btSingleInc, m_btSingleReset, m_btSingleImport, m_btSingleExport;
	VSTGUI::CTextEdit* m_search = nullptr;
	VSTGUI::COptionMenu* m_bankSelect = nullptr;
	std::vector<uint32_t> m_indexMap;
	uint32_t m_pageStart = 0;
	std::unique_ptr<uiPopup> m_popup;
	std::vector<uint8_t> m_copyBuffer;
};
