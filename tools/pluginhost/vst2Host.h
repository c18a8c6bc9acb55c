#pragma once

#include "pluginhost/pluginHost.h"

#include <utility>

namespace pluginhost
{
	// A VST 2.4 plug-in in the harness, with what only this interface has.
	class IHostedVst2Plugin : public IHostedPlugin
	{
	public:
		// Whether the host honours the plug-in's audioMasterIOChanged by re-reading its
		// channel counts; it does unless told otherwise.
		virtual void setAcceptIoChanges(bool accept) = 0;
		// How often the plug-in called audioMasterIOChanged.
		virtual int32_t ioChangedCount() const = 0;
		// Parameter changes the plug-in reported with audioMasterAutomate since the last call.
		virtual std::vector<std::pair<int32_t, float>> takeAutomation() = 0;

		// Whether the plug-in keeps its state in chunks; a host keeps the parameters of
		// one that does not.
		virtual bool hasChunks() const = 0;
		// The current program alone, as the plug-in's program chunk (saveState and
		// loadState use its bank chunk).
		virtual bool saveProgramState(std::vector<uint8_t>& state) = 0;
		virtual bool loadProgramState(const std::vector<uint8_t>& state) = 0;

		// Any opcode, passed to the plug-in's dispatcher as it is.
		virtual intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) = 0;
	};

	// loadVst2 with the VST 2.4 extras.
	std::unique_ptr<IHostedVst2Plugin> loadVst2Plugin(const std::string& path, std::string& error);
}
