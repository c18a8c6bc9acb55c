/*
 * Maps the settings page's option menus to fields of the engine's Config. The toggles table pairs
 * each view name with a pointer to its Config member, so one loop builds, shows and stores all
 * nine on/off settings. updateValues copies the config into the menus. valueChanged copies the
 * config, changes the field of the menu that changed, and writes it back only when it differs.
 */
#include "uiSettings.h"

#include "VelkEditor.h"

using namespace VSTGUI;
using Config = velklib::Engine::Config;

namespace
{
	// The channel menu lists channels 1 to 16 as entries 0 to 15, then Omni at 16.
	constexpr int32 kOmniIndex = 16;

	void addEntries(COptionMenu* menu, std::initializer_list<const char*> titles)
	{
		if (!menu)
			return;
		for (const char* title : titles)
			menu->addEntry(title);
	}

	void show(COptionMenu* menu, int32_t index)
	{
		if (menu)
			menu->setCurrent(index);
	}
}

uiSettings::uiSettings(VelkEditor& editor, CViewContainer* page)
    : m_editor(editor), m_toggles{{{"midiSendSysex", &Config::midiSendSysex, nullptr},
                                   {"midiReceiveModWheel", &Config::midiReceiveModWheel, nullptr},
                                   {"midiReceiveVelocity", &Config::midiReceiveVelocity, nullptr},
                                   {"midiReceivePressure", &Config::midiReceivePressure, nullptr},
                                   {"midiReceiveVolume", &Config::midiReceiveVolume, nullptr},
                                   {"midiReceiveSysEx", &Config::midiReceiveSysEx, nullptr},
                                   {"midiReceivePitchBend", &Config::midiReceivePitchBend, nullptr},
                                   {"midiReceiveHoldPedal", &Config::midiReceiveHoldPedal, nullptr},
                                   {"midiReceivePan", &Config::midiReceivePan, nullptr}}}
{
	if (page)
		ControlHelpers::getViewsByCustomViewName(m_viewsByName, page);
	m_midiReceiveChannel = initOptionMenu("midiReceiveChannel");
	m_midiReceiveProgramChange = initOptionMenu("midiReceiveProgramChange");
	m_audioOutputMode = initOptionMenu("audioOutputMode");
	for (Toggle& toggle : m_toggles)
		toggle.menu = initToggle(toggle.name);
	// The audio settings are hidden for the Vst2 plugin type.
	if (CViewContainer* audio = ControlHelpers::initView<CViewContainer>(m_viewsByName, "audio"))
		audio->setVisible(m_editor.getPlugin().getPluginType() != velklib::PluginType::Vst2);
	if (m_midiReceiveChannel)
	{
		for (int channel = 1; channel <= 16; ++channel)
			m_midiReceiveChannel->addEntry(std::to_string(channel));
		m_midiReceiveChannel->addEntry("Omni");
	}
	// The entry index is stored as the value, so each menu's entry order must match the values of
	// its Config field.
	addEntries(m_midiReceiveProgramChange, {"off", "Norm", "Sect"});
	addEntries(m_audioOutputMode, {"Stereo", "8 Channels"});
	updateValues();
}

COptionMenu* uiSettings::initOptionMenu(const std::string& name)
{
	COptionMenu* menu = ControlHelpers::initView<COptionMenu>(m_viewsByName, name);
	if (menu)
		menu->setListener(this);
	return menu;
}

COptionMenu* uiSettings::initToggle(const std::string& name)
{
	COptionMenu* menu = initOptionMenu(name);
	addEntries(menu, {"Off", "On"});
	return menu;
}

void uiSettings::updateValues()
{
	const Config config = m_editor.getPlugin().getConfig();
	// With Omni on, entry 16 shows; otherwise the stored channel's own entry shows.
	show(m_midiReceiveChannel, config.midiReceiveOmni ? kOmniIndex : config.midiReceiveChannel);
	for (const Toggle& toggle : m_toggles)
		show(toggle.menu, config.*toggle.field != 0 ? 1 : 0);
	show(m_midiReceiveProgramChange, config.midiReceiveProgramChange);
	show(m_audioOutputMode, config.audioOutputMode);
}

void uiSettings::valueChanged(CControl* control)
{
	auto* menu = dynamic_cast<COptionMenu*>(control);
	if (!menu)
		return;
	const Config old = m_editor.getPlugin().getConfig();
	Config config = old;
	// The chosen index is stored as it is: for the channel, entry 0 is channel 1.
	const int32 index = menu->getCurrentIndex();
	if (menu == m_midiReceiveChannel)
	{
		// Omni keeps the channel chosen before it.
		config.midiReceiveOmni = index == kOmniIndex ? 1 : 0;
		if (index != kOmniIndex)
			config.midiReceiveChannel = index;
	}
	else if (menu == m_midiReceiveProgramChange)
	{
		config.midiReceiveProgramChange = index;
	}
	else if (menu == m_audioOutputMode)
	{
		config.audioOutputMode = index;
	}
	// Toggles are checked for every menu; a toggle stores 1 for On and 0 for Off.
	for (const Toggle& toggle : m_toggles)
		if (menu == toggle.menu)
			config.*toggle.field = index > 0 ? 1 : 0;
	// Choosing the value already set writes nothing.
	if (!(config == old))
		m_editor.getPlugin().setConfig(config);
}
