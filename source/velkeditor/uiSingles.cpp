#include "uiSingles.h"

#include "VelkEditor.h"

#include "velklib/velkbanks.h"

using namespace VSTGUI;

namespace
{
	constexpr int32 kButtonMask = kLButton | kMButton | kRButton | kShift | kControl;
	const char* const kEmptyName = "??????????";

	std::string withoutTrailingBlanks(std::string text)
	{
		text.erase(text.find_last_not_of(' ') + 1);
		return text;
	}
}

uiSingles::uiSingles(VelkEditor& editor) : m_editor(editor)
{
	for (uint32_t k = 0; k < kPageSize; ++k)
	{
		const std::string name = std::string("single") + static_cast<char>('A' + k / kRows) + std::to_string(k % kRows);
		m_entries[k] = ControlHelpers::initView<CTextLabel>(editor.getViewsByName(), name);
		if (m_entries[k])
			m_entries[k]->registerViewMouseListener(this);
	}
	// The colours of the list are the UI description's: its first entry shows the current
	// preset's, its third any other's.
	m_currentColor = m_entries[0] ? m_entries[0]->getFontColor() : kWhiteCColor;
	m_normalColor = m_entries[2] ? m_entries[2]->getFontColor() : kWhiteCColor;
	m_bankSelect = ControlHelpers::initView<COptionMenu>(editor.getViewsByName(), "bankSelect");
	initBankList();
	if (m_bankSelect)
	{
		m_bankSelect->setValue(0);
		m_bankSelect->setListener(this);
	}
	restoreDefaultIndexMap();
	setPresetNames(editor.getPlugin().getCurrentPresetIndex() / kPageSize * kPageSize);
}

uiSingles::~uiSingles()
{
	for (CTextLabel* entry : m_entries)
		if (entry)
			entry->unregisterViewMouseListener(this);
}

void uiSingles::initBankList()
{
	if (!m_bankSelect)
		return;
	m_bankSelect->removeAllEntry();
	for (const auto& bank : velklib::PresetBanks::getStorageInfos(m_editor.getPlugin().getPlayMode()))
		m_bankSelect->addEntry(bank.longName);
}

void uiSingles::restoreDefaultIndexMap()
{
	m_indexMap.resize(m_editor.getPlugin().getPresetCount());
	for (uint32_t i = 0; i < m_indexMap.size(); ++i)
		m_indexMap[i] = i;
}

void uiSingles::setPresetNames(uint32_t start)
{
	const velklib::Plugin& plugin = m_editor.getPlugin();
	const velklib::PlayMode mode = plugin.getPlayMode();
	const uint32_t current = plugin.getCurrentPresetIndex();
	for (uint32_t k = 0; k < kPageSize; ++k)
	{
		CTextLabel* entry = m_entries[k];
		if (!entry)
			continue;
		const uint32_t position = start + k;
		if (position >= m_indexMap.size())
		{
			entry->setText({});
			continue;
		}
		const uint32_t preset = m_indexMap[position];
		std::string name = plugin.getPresetName(preset);
		if (name.empty())
			name = kEmptyName;
		std::string text =
		    withoutTrailingBlanks(velklib::PresetBanks::getPresetNumberAsName(preset, mode) + " " + name);
		if (plugin.isPresetModified(preset))
			text += "*";
		entry->setText(text);
		entry->setFontColor(preset == current ? m_currentColor : m_normalColor);
	}
	m_pageStart = start;
	const velklib::PresetBanks::StorageInfo* bank = velklib::PresetBanks::getStorageInfoFromPresetIndex(start, mode);
	if (bank && m_bankSelect && m_bankSelect->getCurrentIndex() != bank->index)
		m_bankSelect->setCurrent(bank->index);
}

uint32_t uiSingles::getIndexMapIndex(uint32_t preset) const
{
	for (uint32_t position = 0; position < m_indexMap.size(); ++position)
		if (m_indexMap[position] == preset)
			return position;
	return static_cast<uint32_t>(m_indexMap.size());
}

void uiSingles::focusOnPreset(std::optional<uint32_t> preset)
{
	const uint32_t position = getIndexMapIndex(preset.value_or(m_editor.getPlugin().getCurrentPresetIndex()));
	if (position < m_pageStart || position >= m_pageStart + kPageSize)
		m_pageStart = position / kPageSize * kPageSize;
	setPresetNames(m_pageStart);
}

void uiSingles::setProgram(uint32_t preset)
{
	m_editor.getPlugin().setCurrentPresetIndex(preset);
	focusOnPreset(preset);
}

void uiSingles::onPlayModeChanged()
{
	initBankList();
	restoreDefaultIndexMap();
	setPresetNames(m_editor.getPlugin().getCurrentPresetIndex() / kPageSize * kPageSize);
}

bool uiSingles::selectPosition(int64_t position)
{
	if (position < 0 || position >= static_cast<int64_t>(m_indexMap.size()))
		return false;
	setProgram(m_indexMap[static_cast<size_t>(position)]);
	return true;
}

// Left and right move by a column, up and down within one and round its ends.
bool uiSingles::onKeyDown(const VstKeyCode& code)
{
	const auto m = static_cast<int64_t>(getIndexMapIndex(m_editor.getPlugin().getCurrentPresetIndex()));
	const auto n = static_cast<int64_t>(m_indexMap.size());
	const auto rows = static_cast<int64_t>(kRows);
	switch (code.virt)
	{
	case VKEY_LEFT: return selectPosition(m - rows);
	case VKEY_RIGHT: return selectPosition(m + rows);
	case VKEY_UP:
		if (selectPosition(m - 1) || selectPosition(m + rows - 1))
			return true;
		return n > 0 && selectPosition(n - 1);
	case VKEY_DOWN:
		if (selectPosition(m + 1))
			return true;
		return selectPosition(m % rows == rows - 1 ? m - (rows - 1) : m - m % rows);
	default: return false;
	}
}

CMouseEventResult uiSingles::viewOnMouseDown(CView* view, CPoint, CButtonState buttons)
{
	const auto entry = std::find(m_entries.begin(), m_entries.end(), view);
	if (entry == m_entries.end())
		return kMouseEventNotHandled;
	const size_t position = m_pageStart + static_cast<size_t>(entry - m_entries.begin());
	if (position < m_indexMap.size() && (buttons & kButtonMask) == kLButton)
		setProgram(m_indexMap[position]);
	return kMouseEventHandled;
}

void uiSingles::valueChanged(CControl* control)
{
	if (control != m_bankSelect)
		return;
	const auto& banks = velklib::PresetBanks::getStorageInfos(m_editor.getPlugin().getPlayMode());
	const auto bank = static_cast<size_t>(m_bankSelect->getValue());
	if (bank < banks.size())
		setPresetNames(banks[bank].offset);
}
