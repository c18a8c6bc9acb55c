#pragma once

#include "velktypes.h"

#include <cstdint>
#include <vector>

namespace velklib
{
	class Engine;

	// Sits between the engine and the host: asks the engine for enough samples at its
	// own rate for each host block, converts every channel to the host rate and moves
	// the MIDI event offsets from host samples to engine samples.
	class Resampler
	{
	public:
		Resampler(Engine& engine, float engineRate, float hostRate, uint32_t maxChannels);
		~Resampler();

		Resampler(const Resampler&) = delete;
		Resampler& operator=(const Resampler&) = delete;

		// Fills `sampleCount` host samples of each output; consumes the events.
		void process(float** outputs, int channelCount, int sampleCount, std::vector<SMidiEvent>& events);

	private:
		void setChannelCount(uint32_t count);
		int processResample(float** outputs, int channelCount, int hostSamples, std::vector<SMidiEvent>& events);
		// Drops the `dispatched` events the engine has handled and moves the others
		// `renderedSamples` earlier, into the next pass.
		static void clearMidiEvents(std::vector<SMidiEvent>& events, size_t dispatched, int renderedSamples);
		void destroyResamplers();

		Engine& engine;
		float engineRate;
		float hostRate;
		float engineToHost; // engine samples per host sample
		float hostToEngine; // host samples per engine sample
		std::vector<void*> handles;
		std::vector<SMidiEvent> pendingEvents;
		std::vector<std::vector<float>> buffers;
		std::vector<float*> channelPointers; // host outputs of the current pass
		std::vector<float*> renderPointers;  // where the engine renders into the buffers
	};
}
