#pragma once

#include "velktypes.h"

namespace velklib
{
	// A listener for an engine that runs on its own (offline rendering, level checks):
	// notifications, replies and outgoing MIDI have no receiver.
	class SilentEngineListener : public IEngineListener
	{
	public:
		void onActiveSingleChanged(uint32_t) override {}
		void onSingleModified(uint32_t) override {}
		void onSinglesModified(uint32_t, uint32_t) override {}
		void onActiveSingleModified(uint32_t) override {}
		void onActiveMultiChanged(uint32_t) override {}
		void onMultiModified(uint32_t) override {}
		void onMultisModified(uint32_t, uint32_t) override {}
		void onActiveMultiModified(uint32_t) override {}
		void onParameterChanged(EParam, float) override {}
		void sendMidi(const SMidiEvent&) override {}
		void serializeCustomData(std::vector<uint8_t>&) override {}
		void deserializeCustomData(const std::vector<uint8_t>&) override {}
		void onPlayModeChanged() override {}
		void onConfigChanged() override {}
	};
}
