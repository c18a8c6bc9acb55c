#pragma once

#include "VelkEditor.h"

#include "support/quietPluginListener.h"

#include <utility>
#include <vector>

// The plug-in around the editor: edits go to the facade as a VST 2.4 host would send
// them back, and are recorded.
class EditorFrontEnd : public QuietPluginListener, public velkEditorListener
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

	void sendMidi(const velklib::SMidiEvent&) override { ++sysexSent; }
};
