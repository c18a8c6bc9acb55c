/*
 * Drives the instrument's LCD. The constructor finds the 32 character cells by name, takes the
 * glyph bitmaps from a hidden font container, and starts dark. A timed sequence then turns the
 * light on, shows a start-up text and ends on the current preset. Every sequence runs on one
 * shared timer: after() replaces any pending step, so a sequence is a chain of steps that each
 * schedule the next. A click on the light cancels whatever is pending and plays the firmware
 * screen, which ends by restarting the start-up sequence.
 */
#include "uiDisplay.h"

#include "VelkEditor.h"

#include "velklib/velkbanks.h"

#include <cstdio>

using namespace VSTGUI;

namespace
{
	// Delays of the start-up and firmware sequences, in milliseconds.
	constexpr uint32 kPowerOnMilliseconds = 1000;
	constexpr uint32 kStartupTextMilliseconds = 2000;
	constexpr uint32 kFirmwareOffMilliseconds = 500;
	constexpr uint32 kFirmwareTextMilliseconds = 2000;
	constexpr unsigned char kUnknownGlyph = '?';

	// The characters of the glyph cells of the UI description, in the cells' order.
	const std::string& glyphCharacters()
	{
		// Index i of this string names the glyph drawn by cell i of fontExport, so reordering
		// either the string or the cells mislabels glyphs.
		static const std::string characters =
		    std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
		                "!\"$%&/()=?.,;:{}\\-+<>|[]'") +
		    "\xB4 ~*#@\xF6";
		return characters;
	}
}

uiDisplay::uiDisplay(VelkEditor& editor)
    : m_editor(editor), m_lines(ControlHelpers::initView<CViewContainer>(editor.getViewsByName(), "LCDLines")),
      m_light(ControlHelpers::initView<CView>(editor.getViewsByName(), "LCDLight"))
{
	// Starts dark, so nothing shows until the power-on step of the start-up sequence.
	switchPower(false);
	char name[8];
	for (unsigned column = 0; column < kColumns; ++column)
	{
		// The first row is "char0" followed by a two-digit column, the second row "char1"; column
		// 15 gives "char115", seven characters plus the terminator for the 8-byte buffer. A
		// missing view leaves a null cell, which setText skips.
		std::snprintf(name, sizeof(name), "char0%02u", column);
		m_firstRow[column] = ControlHelpers::initView<CView>(editor.getViewsByName(), name);
		std::snprintf(name, sizeof(name), "char1%02u", column);
		m_secondRow[column] = ControlHelpers::initView<CView>(editor.getViewsByName(), name);
	}
	buildGlyphs();
	doStartupAnimation();
	if (m_light)
		m_light->registerViewMouseListener(this);
}

uiDisplay::~uiDisplay()
{
	if (m_light)
		m_light->unregisterViewMouseListener(this);
	// Stops the timer so that no pending step runs on a destroyed display.
	destroyTimer();
}

// The cells of fontExport, in order, draw the characters of glyphCharacters(); the first
// cell of a character counts.
void uiDisplay::buildGlyphs()
{
	auto* cells = ControlHelpers::initView<CViewContainer>(m_editor.getViewsByName(), "fontExport");
	if (!cells)
		return;
	const std::string& characters = glyphCharacters();
	// Stops at the shorter of the cell count and the character list. map::emplace keeps the first
	// bitmap for a repeated character.
	for (uint32 i = 0; i < cells->getNbViews() && i < characters.size(); ++i)
		m_glyphs.emplace(static_cast<unsigned char>(characters[i]), cells->getView(i)->getBackground());
	cells->setVisible(false);
}

void uiDisplay::setText(const std::string& firstLine, const std::string& secondLine)
{
	setText(m_firstRow, firstLine);
	setText(m_secondRow, secondLine);
}

void uiDisplay::setText(Row& row, const std::string& text)
{
	for (size_t column = 0; column < kColumns; ++column)
	{
		CView* cell = row[column];
		if (!cell)
			continue;
		// Text shorter than 16 characters is padded with spaces, so characters left from an
		// earlier text are cleared.
		const auto character = static_cast<unsigned char>(column < text.size() ? text[column] : ' ');
		auto glyph = m_glyphs.find(character);
		if (glyph == m_glyphs.end())
			glyph = m_glyphs.find(kUnknownGlyph);
		// If "?" has no glyph either, the cell gets no bitmap and shows empty.
		CBitmap* bitmap = glyph != m_glyphs.end() ? glyph->second : nullptr;
		// Unchanged cells are not invalidated, so rewriting the same text redraws nothing.
		if (cell->getBackground() == bitmap)
			continue;
		cell->setBackground(bitmap);
		cell->invalid();
	}
}

void uiDisplay::setTextShowCurrentPreset()
{
	const velklib::Plugin& plugin = m_editor.getPlugin();
	const uint32_t preset = plugin.getCurrentPresetIndex();
	const velklib::PlayMode mode = plugin.getPlayMode();
	const velklib::PresetBanks::StorageInfo* bank = velklib::PresetBanks::getStorageInfoFromPresetIndex(preset, mode);
	// The kind is padded to seven characters, so the bank's short name starts at column 7; with no
	// bank, only the kind shows.
	const std::string kind = mode == velklib::PlayMode::Multi ? "MULTI  " : "SINGLE ";
	setText(kind + (bank ? bank->shortName : std::string()),
	        velklib::PresetBanks::getPresetNumberAsName(preset, mode) + "  " + plugin.getPresetName(preset));
}

void uiDisplay::switchPower(bool on)
{
	if (m_light)
		m_light->setVisible(on);
	if (m_lines)
		m_lines->setVisible(on);
}

void uiDisplay::after(uint32 milliseconds, std::function<void()> step)
{
	destroyTimer();
	m_timer = makeOwned<CVSTGUITimer>(
	    [this, step = std::move(step)](CVSTGUITimer*) {
		    // The timer goes first, and the step with it: keep a copy.
		    const std::function<void()> next = step;
		    destroyTimer();
		    // The timer is already gone, so a step that calls after() again starts a fresh timer.
		    // Each timer therefore fires only once.
		    next();
	    },
	    milliseconds, true);
}

void uiDisplay::destroyTimer()
{
	if (m_timer)
		m_timer->stop();
	m_timer = nullptr;
}

void uiDisplay::doStartupAnimation()
{
	// Power comes on after 1 s, the start-up text stays 2 s, and the preset shows 3 s after the
	// start.
	after(kPowerOnMilliseconds, [this] {
		switchPower(true);
		setText("  *Orvald' Velk-v*", "SYNTHESIZER");
		after(kStartupTextMilliseconds, [this] { setTextShowCurrentPreset(); });
	});
}

CMouseEventResult uiDisplay::viewOnMouseDown(CView*, CPoint, CButtonState)
{
	// Cancelling first lets a click in the middle of either sequence restart cleanly.
	destroyTimer();
	switchPower(false);
	after(kFirmwareOffMilliseconds, [this] {
		switchPower(true);
		setText("Firmware 1.26", "Sep 28 2022");
		after(kFirmwareTextMilliseconds, [this] { doStartupAnimation(); });
	});
	return kMouseEventHandled;
}
