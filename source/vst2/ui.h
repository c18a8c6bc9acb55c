#pragma once

#include "VelkEditor.h"

#include "platform/vst2/audioEffect.h"
#include "platform/vstgui/bindings/aeffGuiEditor.h"

#include <cstdint>
#include <vector>

// The editor window of the VST 2.4 plug-in: it lives as long as the effect, opens an
// editor in the host's window, serves it from the host's idle calls, reports edits as
// automation, and keeps the editor's rectangle (and with it the zoom) in the host's
// project as a settings record in the state's custom section.
//
// Settings record, 20 bytes: five 32-bit little-endian integers, the version (1) and the
// rectangle's left, top, right and bottom.
class velkui : public VSTGUI::LinuxAEffGUIEditor, public velkEditorListener
{
public:
	static constexpr size_t kSettingsSize = 20;
	static constexpr int32_t kSettingsVersion = 1;

	velkui(vst2::AudioEffectX* effect, velklib::Plugin& plugin);
	~velkui() override;

	bool open(void* parentWindow) override;
	void close() override;
	// The host's idle calls are the editor's only idle source.
	void idle() override;
	// Before the first opening: the default or restored rectangle.
	bool getRect(vst2::ERect** rect) override;
	bool updateRectFromEditor();

	// velkEditorListener
	void changeParameter(velklib::EParam param, float normalizedValue) override;
	void onSizeChanged() override;

	// The custom section of the engine's state.
	void saveState(std::vector<uint8_t>& out);
	// A record of another length or version is left alone. An open editor keeps its size:
	// the rectangle takes effect at the next opening.
	void loadState(const std::vector<uint8_t>& in);

private:
	void destroyEditor();
	void setHostRect();

	velklib::Plugin& m_plugin;
	vst2::AudioEffectX* m_effect;
	VelkEditor* m_editor = nullptr;
	VSTGUI::CRect m_rect = VelkEditor::getDefaultRect();
};
