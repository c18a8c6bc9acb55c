/*
 * Implements the Play page's preset browser. The constructor finds the 32 name labels, the
 * buttons, the search field and the bank menu by their custom view names. It fills m_indexMap with
 * every preset and shows the page that holds the current preset. m_indexMap maps list positions to
 * preset indices, and a search replaces it with the hits. Paging, stepping, clicks and arrow keys
 * all work on positions, and getIndexMapIndex converts back. setPresetNames is the one place that
 * writes the labels and m_pageStart. Button presses pass from valueChanged through three handlers,
 * and the first one that owns the control stops the chain.
 */
#include "uiSingles.h"

#include "VelkEditor.h"
#include "presetFiles.h"
#include "uiPopup.h"

#include "velklib/velkbanks.h"

#include "platform/vstgui/cfileselector.h"

#include <unistd.h>

using namespace VSTGUI;

namespace
{
	// Masked button states are compared for equality with one button, so a click with Shift or
	// Control held, or with two buttons, does nothing.
	constexpr int32 kButtonMask = kLButton | kMButton | kRButton | kShift | kControl;
	const char* const kEmptyName = "??????????";
	// Caption colour of a disabled button; the caption's own colour is restored when the button is
	// enabled again.
	const CColor kDisabledColor = {100, 100, 100, 255};
	// The size of a single's one-block dump: a copy buffer of this size holds a single.
	constexpr size_t kSingleDumpSize = 97;

	const CFileExtension kSysexFilter("Sysex File (*.syx)", "syx");
	const CFileExtension kMidiFilter("Midi File (*.mid)", "mid");

	// For example, "Pad  " gives "Pad". For an all-blank or empty text, find_last_not_of gives
	// npos, npos + 1 wraps to 0, and the whole text is erased.
	std::string withoutTrailingBlanks(std::string text)
	{
		text.erase(text.find_last_not_of(' ') + 1);
		return text;
	}

	// valueChanged runs for every value change of a button, and only values at or above one half
	// count as a press.
	bool pressed(const CControl* control) { return control->getValue() >= 0.5f; }

	// The hardware's memory places in the order of the menu: a submenu per bank letter and
	// group, eight places in each.
	COptionMenu* makeSendMenu(velklib::PlayMode mode)
	{
		// Tags run on from kTagSendFirst through bank, group and place, so tag - kTagSendFirst is
		// the place's ordinal. In single mode that is 4 × 4 × 8 = 128 places (tags 1000..1127); in
		// multi mode it is 64. For example, bank 'i', group 'B', place 3 is (1 × 4 + 1) × 8 + 2 =
		// 42, which is tag 1042.
		auto* menu = new COptionMenu(CRect());
		int32 tag = uiSingles::kTagSendFirst;
		for (const char bank : std::string(mode == velklib::PlayMode::Multi ? "IE" : "IiEe"))
			for (char group = 'A'; group <= 'D'; ++group)
			{
				auto* places = new COptionMenu(CRect());
				for (int place = 1; place <= 8; ++place)
					places->addEntry(new CMenuItem(std::to_string(place), CMenuItem::kNoFlags, tag++));
				menu->addEntry(places, std::string{bank, group, '-'});
				// The menu entry keeps its own reference to the submenu, so the creation reference
				// is dropped. The caller must also forget the returned menu.
				places->forget();
			}
		return menu;
	}
}

uiSingles::uiSingles(VelkEditor& editor) : m_editor(editor)
{
	const TViewsByName& views = editor.getViewsByName();
	for (uint32_t k = 0; k < kPageSize; ++k)
	{
		// Labels are named by column letter and row digit: for k = 10 that is column 10 / 8 = 'B'
		// and row 10 % 8 = 2, giving "singleB2". A label missing from the description stays null
		// and is skipped everywhere.
		const std::string name = std::string("single") + static_cast<char>('A' + k / kRows) + std::to_string(k % kRows);
		m_entries[k] = ControlHelpers::initView<CTextLabel>(views, name);
		if (m_entries[k])
			m_entries[k]->registerViewMouseListener(this);
	}
	// The colours of the list are the UI description's: its first entry shows the current
	// preset's, its third any other's.
	m_currentColor = m_entries[0] ? m_entries[0]->getFontColor() : kWhiteCColor;
	m_normalColor = m_entries[2] ? m_entries[2]->getFontColor() : kWhiteCColor;
	m_btBankDec = initButton("btBankDec");
	m_btBankInc = initButton("btBankInc");
	m_btBankReset = initButton("btBankReset");
	m_btBankImport = initButton("btBankImport");
	m_btBankExport = initButton("btBankExport");
	m_btPageDec = initButton("btPageDec");
	m_btPageInc = initButton("btPageInc");
	m_btPageReset = initButton("btPageReset");
	m_btSingleDec = initButton("btSingleDec");
	m_btSingleInc = initButton("btSingleInc");
	m_btSingleReset = initButton("btSingleReset");
	m_btSingleImport = initButton("btSingleImport");
	m_btSingleExport = initButton("btSingleExport");
	m_search = ControlHelpers::initView<CTextEdit>(views, "searchSingle");
	if (m_search)
	{
		m_search->setListener(this);
		// Every keystroke reaches valueChanged and reruns the search.
		m_search->setImmediateTextChange(true);
	}
	m_bankSelect = ControlHelpers::initView<COptionMenu>(views, "bankSelect");
	// The bank menu gets its entries before its value is set to the first one.
	initBankList();
	if (m_bankSelect)
	{
		m_bankSelect->setValue(0);
		m_bankSelect->setListener(this);
	}
	// The index map must exist before setPresetNames, which reads the list size. The current
	// preset is then rounded down to its page start, for example 70 → 64.
	restoreDefaultIndexMap();
	setPresetNames(editor.getPlugin().getCurrentPresetIndex() / kPageSize * kPageSize);
}

uiSingles::~uiSingles()
{
	// The popup's choice callback holds this object, so the popup goes first.
	m_popup.reset();
	for (CTextLabel* entry : m_entries)
		if (entry)
			entry->unregisterViewMouseListener(this);
}

uiSingles::Button uiSingles::initButton(const std::string& name)
{
	Button button;
	button.button = ControlHelpers::initView<CKickButton>(m_editor.getViewsByName(), name);
	if (button.button)
		button.button->setListener(this);
	// A button's caption label is named after the button plus "Text". Its description colour is
	// kept so enableButton can restore it.
	button.caption = ControlHelpers::initView<CTextLabel>(m_editor.getViewsByName(), name + "Text");
	if (button.caption)
		button.color = button.caption->getFontColor();
	return button;
}

void uiSingles::enableButton(Button& button, bool on)
{
	if (button.button)
		button.button->setMouseEnabled(on);
	if (button.caption)
		button.caption->setFontColor(on ? button.color : kDisabledColor);
}

void uiSingles::initBankList()
{
	if (!m_bankSelect)
		return;
	m_bankSelect->removeAllEntry();
	// Menu entries follow the order of getStorageInfos, so the menu index is an index into that
	// list; valueChanged and handleStepButton rely on this.
	for (const auto& bank : velklib::PresetBanks::getStorageInfos(m_editor.getPlugin().getPlayMode()))
		m_bankSelect->addEntry(bank.longName);
}

void uiSingles::restoreDefaultIndexMap()
{
	// Identity map: position i shows preset i.
	m_indexMap.resize(m_editor.getPlugin().getPresetCount());
	for (uint32_t i = 0; i < m_indexMap.size(); ++i)
		m_indexMap[i] = i;
}

bool uiSingles::getPresetName(std::string& name, uint32_t position) const
{
	name.clear();
	// Positions past the end of a short search list give empty text, which blanks the labels
	// there.
	if (position >= listSize())
		return false;
	const velklib::Plugin& plugin = m_editor.getPlugin();
	const uint32_t preset = m_indexMap[position];
	// A name of blanks shows as none.
	std::string presetName = withoutTrailingBlanks(plugin.getPresetName(preset));
	if (presetName.empty())
		presetName = kEmptyName;
	// The preset number comes before the name, and a modified preset gets a trailing "*".
	name = withoutTrailingBlanks(velklib::PresetBanks::getPresetNumberAsName(preset, plugin.getPlayMode()) + " " +
	                             presetName);
	if (plugin.isPresetModified(preset))
		name += "*";
	return !name.empty();
}

void uiSingles::setPresetNames(uint32_t start)
{
	const velklib::Plugin& plugin = m_editor.getPlugin();
	const velklib::PlayMode mode = plugin.getPlayMode();
	const uint32_t current = plugin.getCurrentPresetIndex();
	std::string text;
	for (uint32_t k = 0; k < kPageSize; ++k)
	{
		CTextLabel* entry = m_entries[k];
		if (!entry)
			continue;
		const uint32_t position = start + k;
		getPresetName(text, position);
		entry->setText(text);
		// Labels past the list end get empty text and keep their previous colour.
		if (position < listSize())
			entry->setFontColor(m_indexMap[position] == current ? m_currentColor : m_normalColor);
	}
	// The single reset button follows the current preset, whichever page is shown.
	enableButton(m_btSingleReset, plugin.isPresetModified(current));
	m_pageStart = start;
	const velklib::PresetBanks::StorageInfo* bank = velklib::PresetBanks::getStorageInfoFromPresetIndex(start, mode);
	// The bank menu is set only when the bank found for start differs from the one it shows.
	if (bank && m_bankSelect && m_bankSelect->getCurrentIndex() != bank->index)
		m_bankSelect->setCurrent(bank->index);
}

// A linear search. listSize() means "not listed", which callers treat as outside every page and
// past the last position.
uint32_t uiSingles::getIndexMapIndex(uint32_t preset) const
{
	for (uint32_t position = 0; position < m_indexMap.size(); ++position)
		if (m_indexMap[position] == preset)
			return position;
	return listSize();
}

void uiSingles::focusOnPreset(std::optional<uint32_t> preset)
{
	const uint32_t position = getIndexMapIndex(preset.value_or(m_editor.getPlugin().getCurrentPresetIndex()));
	// A position on another page moves the page to the one that holds it. For example, position 45
	// with page start 0 gives page start 32. An unlisted preset gives position listSize().
	if (position < m_pageStart || position >= m_pageStart + kPageSize)
		m_pageStart = position / kPageSize * kPageSize;
	setPresetNames(m_pageStart);
}

void uiSingles::setProgram(uint32_t preset)
{
	m_editor.getPlugin().setCurrentPresetIndex(preset);
	focusOnPreset(preset);
}

void uiSingles::setBank(uint32_t bank)
{
	if (!m_bankSelect)
		return;
	// valueChanged is called directly, so a bank chosen in code takes the same path as one chosen
	// in the menu.
	m_bankSelect->setCurrent(static_cast<int32>(bank));
	valueChanged(m_bankSelect);
}

void uiSingles::updateSearch()
{
	const std::string text = m_search ? m_search->getText() : std::string();
	const velklib::Plugin& plugin = m_editor.getPlugin();
	if (text.empty())
	{
		restoreDefaultIndexMap();
		setPresetNames(plugin.getCurrentPresetIndex() / kPageSize * kPageSize);
	}
	else
	{
		m_indexMap.clear();
		if (plugin.getPlayMode() == velklib::PlayMode::Multi)
			plugin.searchMultis(m_indexMap, text, plugin.getPresetCount());
		else
			plugin.searchSingles(m_indexMap, text, plugin.getPresetCount());
		setPresetNames(0);
	}
	const bool listsAll = text.empty();
	if (m_bankSelect)
	{
		CColor color = m_bankSelect->getFontColor();
		// The bank menu's text is hidden (alpha 0) while a search lists only hits.
		color.alpha = listsAll ? 255 : 0;
		m_bankSelect->setFontColor(color);
	}
	// These buttons act on banks, page starts or the list's positions as preset indices, so they
	// are disabled while a search is active.
	for (Button* button : {&m_btBankImport, &m_btBankExport, &m_btBankReset, &m_btPageReset, &m_btSingleImport})
		enableButton(*button, listsAll);
}

void uiSingles::onPlayModeChanged()
{
	// The bank list and the index map depend on the play mode, so both are rebuilt. Clearing the
	// search makes updateSearch size the map for the new mode's preset count.
	initBankList();
	if (m_search)
		m_search->setText({});
	updateSearch();
}

bool uiSingles::selectPosition(int64_t position)
{
	// Returning false for out-of-range positions lets onKeyDown try its fallbacks in turn.
	if (position < 0 || position >= static_cast<int64_t>(m_indexMap.size()))
		return false;
	setProgram(m_indexMap[static_cast<size_t>(position)]);
	return true;
}

// Left and right move by a column, up and down within one and round its ends.
bool uiSingles::onKeyDown(const VstKeyCode& code)
{
	// m is the current preset's list position, or n when the search does not list it.
	const auto m = static_cast<int64_t>(getIndexMapIndex(m_editor.getPlugin().getCurrentPresetIndex()));
	const auto n = static_cast<int64_t>(m_indexMap.size());
	const auto rows = static_cast<int64_t>(kRows);
	switch (code.virt)
	{
	case VKEY_LEFT: return selectPosition(m - rows);
	case VKEY_RIGHT: return selectPosition(m + rows);
	case VKEY_UP:
		// For example, with m = 0, position -1 fails, so the bottom of the first column (7) is
		// tried, then the last position n - 1 when the list is shorter.
		if (selectPosition(m - 1) || selectPosition(m + rows - 1))
			return true;
		return n > 0 && selectPosition(n - 1);
	case VKEY_DOWN:
		if (selectPosition(m + 1))
			return true;
		// For example, with n = 20 and m = 19, position 20 fails, and 19 - 19 % 8 = 16 is chosen,
		// the top of m's column.
		return selectPosition(m % rows == rows - 1 ? m - (rows - 1) : m - m % rows);
	default: return false;
	}
}

CMouseEventResult uiSingles::viewOnMouseDown(CView* view, CPoint, CButtonState buttons)
{
	const auto entry = std::find(m_entries.begin(), m_entries.end(), view);
	if (entry == m_entries.end())
		return kMouseEventNotHandled;
	// The label's index on the page plus the page start gives the list position; clicks on blank
	// labels past the end are swallowed.
	const uint32_t position = m_pageStart + static_cast<uint32_t>(entry - m_entries.begin());
	if (position >= listSize())
		return kMouseEventHandled;
	const uint32_t preset = m_indexMap[position];
	const int32 pressedButtons = buttons & kButtonMask;
	if (pressedButtons == kLButton)
		setProgram(preset);
	else if (pressedButtons == kRButton)
		openPopup(preset, view);
	return kMouseEventHandled;
}

velklib::PlayMode uiSingles::getCopyPasteBufferPlayMode() const
{
	// Only the size tells the modes apart: 97 bytes is a single, and any other size, empty
	// included, counts as a multi. Paste therefore also checks that the buffer is not empty.
	return m_copyBuffer.size() == kSingleDumpSize ? velklib::PlayMode::Single : velklib::PlayMode::Multi;
}

void uiSingles::openPopup(uint32_t preset, CView* entry)
{
	const velklib::PlayMode mode = m_editor.getPlugin().getPlayMode();
	// A new popup replaces any earlier one. The right-clicked preset is captured by value, so the
	// choice applies to it even if the current preset changes meanwhile.
	m_popup = std::make_unique<uiPopup>(entry);
	m_popup->addEntry("Copy", kTagCopy, true);
	m_popup->addEntry("Paste", kTagPaste, !m_copyBuffer.empty() && getCopyPasteBufferPlayMode() == mode);
	m_popup->addSeparator();
	COptionMenu* sendMenu = makeSendMenu(mode);
	m_popup->addEntry("Send to Velk Hardware", sendMenu, true);
	sendMenu->forget();
	m_popup->popup([this, preset](int32 tag) { onPopupChoice(tag, preset); });
}

void uiSingles::onPopupChoice(int32 tag, uint32_t preset)
{
	velklib::Plugin& plugin = m_editor.getPlugin();
	if (tag == kTagCopy)
		plugin.getPreset(m_copyBuffer, preset);
	else if (tag == kTagPaste)
	{
		// One paste per copy.
		if (getCopyPasteBufferPlayMode() == plugin.getPlayMode() && plugin.setPreset(m_copyBuffer, preset))
			m_copyBuffer.clear();
	}
	else if (tag >= kTagSendFirst)
		plugin.sendPreset(preset, static_cast<uint8_t>((tag - kTagSendFirst) & 255));
}

void uiSingles::showErrorMessage(const std::string& text) { m_editor.showMessageBoxOk(text); }

void uiSingles::valueChanged(CControl* control)
{
	if (control == m_search)
	{
		updateSearch();
		return;
	}
	if (control == m_bankSelect)
	{
		const auto& banks = velklib::PresetBanks::getStorageInfos(m_editor.getPlugin().getPlayMode());
		// The menu value is an index into the storage infos; an out-of-range value is ignored.
		const auto bank = static_cast<size_t>(m_bankSelect->getValue());
		if (bank >= banks.size())
			return;
		// An active search is cleared first, so list positions are preset indices again and the
		// bank's offset can serve as a page start.
		if (m_search && !m_search->getText().empty())
		{
			m_search->setText({});
			updateSearch();
		}
		setPresetNames(banks[bank].offset);
		return;
	}
	if (pressed(control))
		handleStepButton(control) || handleResetButton(control) || handleFileButton(control);
}

bool uiSingles::handleStepButton(CControl* control)
{
	// current is a list position, or listSize() when the search does not list the current preset.
	// Single dec then selects the last hit, and single inc does nothing.
	const uint32_t current = getIndexMapIndex(m_editor.getPlugin().getCurrentPresetIndex());
	const uint32_t bank = m_bankSelect ? static_cast<uint32_t>(m_bankSelect->getValue()) : 0;
	if (control == m_btPageDec.button)
	{
		if (m_pageStart >= kPageSize)
			setPresetNames(m_pageStart - kPageSize);
	}
	else if (control == m_btPageInc.button)
	{
		// A next page exists only when its start is inside the list. For example, with 40
		// positions, page start 32 is allowed but 64 is not.
		if (m_pageStart + kPageSize < listSize())
			setPresetNames(m_pageStart + kPageSize);
	}
	else if (control == m_btBankDec.button)
	{
		if (bank > 0)
			setBank(bank - 1);
	}
	else if (control == m_btBankInc.button)
	{
		if (bank + 1 < velklib::PresetBanks::getStorageInfos(m_editor.getPlugin().getPlayMode()).size())
			setBank(bank + 1);
	}
	else if (control == m_btSingleDec.button)
	{
		if (current > 0)
			setProgram(m_indexMap[current - 1]);
	}
	else if (control == m_btSingleInc.button)
	{
		if (current + 1 < listSize())
			setProgram(m_indexMap[current + 1]);
	}
	else
		return false;
	// Any of its buttons counts as handled, even when no step was possible, so the other handlers
	// never see it.
	return true;
}

void uiSingles::restoreFactoryPresets(uint32_t first, uint32_t end)
{
	velklib::Plugin& plugin = m_editor.getPlugin();
	// The half-open range is clamped to the preset count, so a page or bank reaching past the last
	// preset stops at it.
	for (uint32_t preset = first; preset < std::min(end, plugin.getPresetCount()); ++preset)
		plugin.restoreFactoryPreset(preset);
}

bool uiSingles::handleResetButton(CControl* control)
{
	velklib::Plugin& plugin = m_editor.getPlugin();
	const velklib::PlayMode mode = plugin.getPlayMode();
	if (control == m_btSingleReset.button)
	{
		const uint32_t preset = plugin.getCurrentPresetIndex();
		const auto* bank = velklib::PresetBanks::getStorageInfoFromPresetIndex(preset, mode);
		const std::string factory = (bank ? bank->longName : std::string()) + " - " +
		                            velklib::PresetBanks::getPresetNumberAsName(preset, mode) + " " +
		                            velklib::PresetBanks::getFactoryPresetName(preset, mode);
		if (m_editor.showMessageBoxYesNo("Do you want to reset the selected preset to factory defaults? Factory "
		                                 "Preset is:\n\n" +
		                                 factory))
			plugin.restoreFactoryPreset(preset);
	}
	else if (control == m_btPageReset.button)
	{
		// The page's positions are used as preset indices; this button is disabled while a search
		// is active.
		if (m_editor.showMessageBoxYesNo("Do you want to reset the current page to factory defaults? This will "
		                                 "discard all edits to all " +
		                                 std::to_string(kPageSize) + " Singles on this page."))
			restoreFactoryPresets(m_pageStart, m_pageStart + kPageSize);
	}
	else if (control == m_btBankReset.button)
	{
		// The bank is the one holding the page start, and the whole bank from offset to offset +
		// count is reset.
		const auto* bank = velklib::PresetBanks::getStorageInfoFromPresetIndex(m_pageStart, mode);
		if (bank && m_editor.showMessageBoxYesNo("Do you want to reset the Bank " + bank->longName +
		                                         " to factory defaults? This will discard all edits to all "
		                                         "Singles for this Bank."))
			restoreFactoryPresets(bank->offset, bank->offset + bank->count);
	}
	else
		return false;
	return true;
}

std::optional<std::string> uiSingles::chooseFile(bool save) const
{
	// adopt takes over the creation reference, so the selector is released when this function
	// returns.
	auto selector = SharedPointer<CNewFileSelector>::adopt(CNewFileSelector::create(
	    m_editor.getFrame(), save ? CNewFileSelector::kSelectSaveFile : CNewFileSelector::kSelectFile));
	selector->setTitle("Choose a sysex file");
	selector->addFileExtension(kSysexFilter);
	// Saving offers only .syx files; opening also accepts .mid files.
	if (!save)
		selector->addFileExtension(kMidiFilter);
	if (!selector->runModal() || selector->getNumSelectedFiles() == 0)
		return std::nullopt;
	return std::string(selector->getSelectedFile(0));
}

// The file selector asked before overwriting the file it was given; the extension added
// after it names another file, which must not be replaced unasked.
std::optional<std::string> uiSingles::exportPath(const std::string& chosen)
{
	const std::string path = presetFiles::fixFileExtension(chosen);
	// Only when the extension fix changed the name is existence tested (access with F_OK);
	// otherwise the selector has already asked.
	if (path != chosen && access(path.c_str(), F_OK) == 0 &&
	    !m_editor.showMessageBoxYesNo("The file " + path + " exists already. Do you want to replace it?"))
		return std::nullopt;
	return path;
}

bool uiSingles::handleFileButton(CControl* control)
{
	velklib::Plugin& plugin = m_editor.getPlugin();
	// The preset and the page as they were when the button was pressed.
	const uint32_t preset = plugin.getCurrentPresetIndex();
	const uint32_t pageStart = m_pageStart;
	std::string message;
	// The bank export button writes the page that starts at the page start.
	if (control == m_btSingleExport.button || control == m_btBankExport.button)
	{
		const std::optional<std::string> chosen = chooseFile(true);
		const std::optional<std::string> path = chosen ? exportPath(*chosen) : std::nullopt;
		if (path)
			message = control == m_btSingleExport.button ? presetFiles::exportPreset(plugin, preset, *path)
			                                             : presetFiles::exportPage(plugin, pageStart, *path);
	}
	else if (control == m_btSingleImport.button)
	{
		if (const std::optional<std::string> path = chooseFile(false))
			message = presetFiles::importPreset(plugin, preset, *path);
	}
	else if (control == m_btBankImport.button)
	{
		if (const std::optional<std::string> path = chooseFile(false))
			message = presetFiles::importBank(plugin, pageStart, *path, [this](const std::string& question) {
				return m_editor.showMessageBoxYesNo(question);
			});
	}
	else
		return false;
	// The preset file functions return an error text, which is empty on success.
	if (!message.empty())
		showErrorMessage(message);
	return true;
}
