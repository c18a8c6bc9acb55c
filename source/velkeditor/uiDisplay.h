#pragma once

#include "base/staticArray.h"

#include "platform/vstgui/cviewcontainer.h"
#include "platform/vstgui/cvstguitimer.h"

#include <functional>
#include <map>
#include <string>

class VelkEditor;

// The instrument's two-line LCD of 16 characters: each cell is a view whose background
// is the glyph of its character, over a backlight that can be off. It plays a start-up
// sequence when the editor opens, shows the play mode, bank and current preset, and a
// firmware screen when clicked. Texts are 8-bit: the bytes B4h and F6h have glyphs.
class uiDisplay : public VSTGUI::IViewMouseListener
{
public:
	static constexpr size_t kColumns = 16;
	using Row = StaticArray<VSTGUI::CView*, kColumns>;

	explicit uiDisplay(VelkEditor& editor);
	~uiDisplay() override;

	uiDisplay(const uiDisplay&) = delete;
	uiDisplay& operator=(const uiDisplay&) = delete;

	void setText(const std::string& firstLine, const std::string& secondLine);
	// Characters beyond 16 are not shown; a character without a glyph shows "?".
	void setText(Row& row, const std::string& text);
	void setTextShowCurrentPreset();
	// Off: neither the light nor the characters show.
	void switchPower(bool on);
	void doStartupAnimation();
	void destroyTimer();

	VSTGUI::CMouseEventResult viewOnMouseDown(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                          VSTGUI::CButtonState buttons) override;

private:
	// One step of a sequence: after `milliseconds`, `step` runs. At most one is pending.
	void after(VSTGUI::uint32 milliseconds, std::function<void()> step);
	void buildGlyphs();

	VelkEditor& m_editor;
	VSTGUI::CViewContainer* m_lines;
	VSTGUI::CView* m_light;
	VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> m_timer;
	std::map<unsigned char, VSTGUI::CBitmap*> m_glyphs;
	Row m_firstRow{};
	Row m_secondRow{};
};
