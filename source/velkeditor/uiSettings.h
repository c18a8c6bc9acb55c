#pragma once

#include "velkControlHelpers.h"

#include "velklib/velkengine.h"

#include "platform/vstgui/cviewcontainer.h"

#include <array>

class VelkEditor;

// The System page: one menu per MIDI and audio setting of the engine's configuration.
// The audio output menu exists only in the VST3 plug-in: a VST 2.4 host takes the outputs
// the plug-in has.
class uiSettings : public VSTGUI::IControlListener
{
public:
	uiSettings(VelkEditor& editor, VSTGUI::CViewContainer* page);

	uiSettings(const uiSettings&) = delete;
	uiSettings& operator=(const uiSettings&) = delete;

	// The menus show the configuration the engine has.
	void updateValues();
	void valueChanged(VSTGUI::CControl* control) override;

private:
	using Field = int32_t velklib::Engine::Config::*;

	struct Toggle
	{
		const char* name;
		Field field;
		VSTGUI::COptionMenu* menu;
	};

	VSTGUI::COptionMenu* initOptionMenu(const std::string& name);
	// An option menu of "Off" and "On".
	VSTGUI::COptionMenu* initToggle(const std::string& name);

	VelkEditor& m_editor;
	TViewsByName m_viewsByName;
	VSTGUI::COptionMenu* m_midiReceiveChannel;
	VSTGUI::COptionMenu* m_midiReceiveProgramChange;
	VSTGUI::COptionMenu* m_audioOutputMode;
	std::array<Toggle, 9> m_toggles;
};
