#pragma once

#include "velktypes.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace velklib
{
	class Engine;

	// The engine's position tied to the host's sample clock: once the host has had h
	// samples, the engine has rendered floor(h × engine rate / host rate) samples and the
	// converter's look-ahead beyond them, and what happens at host sample h sounds at
	// engine sample floor(h × ratio) + look-ahead. Positions count from the converters'
	// start, so rounding never adds up, however long it plays and whatever the blocks.
	class ConverterClock
	{
	public:
		ConverterClock(double engineToHost, uint32_t lookAhead) : engineToHost(engineToHost), lookAhead(lookAhead) {}

		uint64_t engineTime(uint64_t hostSample) const
		{
			return static_cast<uint64_t>(std::floor(static_cast<double>(hostSample) * engineToHost)) + lookAhead;
		}
		// Engine samples still to render before the next `hostSamples` can be given out;
		// negative when the engine is ahead.
		int64_t due(uint64_t hostSamples) const
		{
			return static_cast<int64_t>(engineTime(hostPosition + hostSamples)) - static_cast<int64_t>(enginePosition);
		}
		uint64_t getHostPosition() const { return hostPosition; }
		uint64_t getEnginePosition() const { return enginePosition; }

		void rendered(uint64_t engineSamples) { enginePosition += engineSamples; }
		void advance(uint64_t hostSamples) { hostPosition += hostSamples; }
		void restart() { hostPosition = enginePosition = 0; }

	private:
		double engineToHost; // engine samples per host sample
		uint64_t lookAhead;  // engine samples
		uint64_t hostPosition = 0;
		uint64_t enginePosition = 0;
	};

	// Sits between the engine and the host: asks the engine for enough samples at its
	// own rate for each host block, converts every channel to the host rate and moves
	// the MIDI event offsets from host samples to engine samples. The converter's
	// look-ahead is a constant delay from an event to its sound (getLatency).
	class Resampler
	{
	public:
		// Builds the first converter, which every channel's converter copies: the costly
		// part, so that it happens where the rate is set.
		Resampler(Engine& engine, float engineRate, float hostRate, uint32_t maxChannels);
		~Resampler();

		Resampler(const Resampler&) = delete;
		Resampler& operator=(const Resampler&) = delete;

		// Off the audio thread: converters for `channelCount` channels and room for host
		// blocks of up to `maxBlockSize` samples, so that such blocks allocate nothing.
		void prepare(uint32_t channelCount, uint32_t maxBlockSize);
		// Host samples from an event's time to its sound.
		uint32_t getLatency() const;

		// Fills `sampleCount` host samples of each output. The events' offsets are in
		// engine samples afterwards.
		void process(float** outputs, int channelCount, int sampleCount, std::span<SMidiEvent> events);

	private:
		void setChannelCount(uint32_t count);
		void destroyResamplers();
		// Moves the events to engine offsets from the block's first new sample; returns the
		// engine samples the block must render so that every one of them is dispatched.
		int64_t timeEvents(std::span<SMidiEvent> events, int sampleCount) const;
		// Renders `count` engine samples into the buffers, dispatching the events due in them.
		void render(int channelCount, int count, std::span<SMidiEvent> events, size_t& dispatched);
		// Host samples converted into the outputs from `done` on, at most `wanted`.
		int convert(float** outputs, int channelCount, int done, int wanted);

		Engine& engine;
		float engineRate;
		float hostRate;
		double hostToEngine; // host samples per engine sample: the converter's factor
		void* prototype = nullptr;
		uint32_t lookAhead = 0; // engine samples the converter needs beyond those it converts
		ConverterClock clock;
		std::vector<void*> handles;
		std::vector<std::vector<float>> buffers; // engine samples the converters have not taken yet
		std::vector<float*> renderPointers;      // where the engine renders into the buffers
	};
}
