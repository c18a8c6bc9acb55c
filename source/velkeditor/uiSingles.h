#pragma once

#include "platform/vstgui/coptionmenu.h"

#include "base/staticArray.h"

#include <cstdint>
#include <optional>
#include <vector>

class VelkEditor;

// The Play page's preset browser: a page of 32 preset names in four columns of eight,
// of the singles in single play mode and of the multis in multi mode, with the bank
// selector. The list maps its positions to preset indices (all presets, in order).
class uiSingles : public VSTGUI::IViewMouseListener, public VSTGUI::IControlListener
{
public:
	static constexpr uint32_t kPageSize = 32;
	static constexpr uint32_t kRows = 8;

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
	void initBankList();
	void restoreDefaultIndexMap();
	void onPlayModeChanged();
	// The arrow keys move through the list; true when a preset was selected.
	bool onKeyDown(const VSTGUI::VstKeyCode& code);
	// The list position of the preset, or the list's size when it is not listed.
	uint32_t getIndexMapIndex(uint32_t preset) const;

	VSTGUI::CMouseEventResult viewOnMouseDown(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                          VSTGUI::CButtonState buttons) override;
	void valueChanged(VSTGUI::CControl* control) override;

private:
	bool selectPosition(int64_t position);

	VelkEditor& m_editor;
	StaticArray<VSTGUI::CTextLabel*, kPageSize> m_entries{};
	VSTGUI::CColor m_normalColor;
	VSTGUI::CColor m_currentColor;
	VSTGUI::COptionMenu* m_bankSelect = nullptr;
	std::vector<uint32_t> m_indexMap;
	uint32_t m_pageStart = 0;
};
