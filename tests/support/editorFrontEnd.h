#pragma once

#include "VelkEditor.h"

#include "velklib/velkplugin.h"

#include <utility>
#include <vector>

// The plug-in around the editor: edits go to the facade as a VST 2.4 host would send
// them back, and are recorded.
class EditorFrontEnd : public velklib::IPluginListener, public velkEditorListener
{
public:
	velklib::Plugin* plugin = nullptr;
	std::vector<std::pair<velklib::EParam, float>> edits;
	int sizeChanges = 0;
	int sysexSent = 0;

	void changeParameter(velklib::EParam param, float value) override
	{
		edits.emplace_back(param, value);
		plugin->setParameter(param, value);
	}
	void onSizeChanged() override { ++sizeChanges; }

	void onActiveSingleChanged(uint32_t) override {}
	void onSingleModified(uint32_t) override {}
	void onActiveSingleModified(uint32_t) override {}
	void onSinglesModified(uint32_t, uint32_t) override {}
	void onActiveMultiChanged(uint32_t) override {}
	void onMultiModified(uint32_t) override {}
	void onActiveMultiModified(uint32_t) override {}
	void onMultisModified(uint32_t, uint32_t) override {}
	void sendMidi(const velklib::SMidiEvent&) override { ++sysexSent; }
	void onParameterChanged(velklib::EParam, float) override {}
	void serializeCustomData(std::vector<uint8_t>&) override {}
	void deserializeCustomData(const std::vector<uint8_t>&) override {}
	void onPlayModeChanged() override {}
	void onConfigChanged() override {}
};
