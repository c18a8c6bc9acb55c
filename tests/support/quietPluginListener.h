/*
 * Implements each listener callback shown here with an empty body, so tests can build a
 * velklib::Plugin without a front end.
 */
#pragma once

#include "velklib/velkplugin.h"

// A front end that hears nothing: every notification of the facade is dropped.
class QuietPluginListener : public velklib::IPluginListener
{
public:
	void onActiveSingleChanged(uint32_t) override {}
	void onSingleModified(uint32_t) override {}
	void onActiveSingleModified(uint32_t) override {}
	void onSinglesModified(uint32_t, uint32_t) override {}
	void onActiveMultiChanged(uint32_t) override {}
	void onMultiModified(uint32_t) override {}
	void onActiveMultiModified(uint32_t) override {}
	void onMultisModified(uint32_t, uint32_t) override {}
	void sendMidi(const velklib::SMidiEvent&) override {}
	void onParameterChanged(velklib::EParam, float) override {}
	// Leaves the buffer as passed, so a saved state gets no custom data from this listener.
	void serializeCustomData(std::vector<uint8_t>&) override {}
	void deserializeCustomData(const std::vector<uint8_t>&) override {}
	void onPlayModeChanged() override {}
	void onConfigChanged() override {}
};
