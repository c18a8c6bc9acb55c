#pragma once

#include "midiFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What velkora-render plays the MIDI file through: the engine itself, or a plug-in
// binary driven through its plug-in interface as a host drives it.
namespace render
{
	// One event of a block, at its sample offset in the block.
	struct BlockEvent
	{
		const TimedEvent* event;
		std::span<const uint8_t> sysex; // the event's message, when it is system-exclusive
		int32_t offset;
	};

	class Renderer
	{
	public:
		virtual ~Renderer() = default;

		// Selects single `index`, or multi `index` when `multi` is set; false when refused.
		virtual bool selectPreset(uint32_t index, bool multi) = 0;
		// A normalised value for the engine parameter `id` (0..208); false when refused.
		virtual bool setParameter(uint32_t id, float value) = 0;
		// Renders one block of `channelCount` channels.
		virtual void process(const std::vector<BlockEvent>& events, float** outputs, int channelCount,
		                     int sampleCount) = 0;
		// Called after each block once every event is played: whether rendering may end.
		virtual bool canStop(bool lastBlockSilent, double blockSeconds) = 0;
		// The play mode and preset the engine is in, for messages; empty for a plug-in.
		virtual std::string playState() const = 0;
		// The whole state, as the plug-in interface stores it in a host's project; only
		// plug-ins have one.
		virtual bool saveState(std::vector<uint8_t>& state) = 0;
		virtual bool loadState(const std::vector<uint8_t>& state) = 0;
	};

	std::unique_ptr<Renderer> makeEngineRenderer(double rate);
	// An instrument plug-in; one with a single output plays it on every channel. On
	// failure the result is empty and `error` says why.
	std::unique_ptr<Renderer> makePluginRenderer(const std::string& path, double rate, int blockSize, int outputs,
	                                             std::string& error);
}
