#include "resampler.h"

#include "velkengine.h"

#include <libresample.h>

#include <algorithm>
#include <cmath>

namespace velklib
{
	namespace
	{
		constexpr int kHighQuality = 1;
		// Passes after the first, one engine sample each, before a converter that still
		// gives nothing is given up for this block.
		constexpr int kMaxExtraPasses = 64;
	}

	namespace
	{
		// The converter gives out host samples up to its filter's width before the end of
		// what it has; one sample more keeps every block whole at every rate.
		uint32_t lookAheadOf(void* converter)
		{
			return converter ? static_cast<uint32_t>(resample_get_filter_width(converter)) + 1 : 0;
		}
	}

	Resampler::Resampler(Engine& engine, float engineRate, float hostRate, uint32_t maxChannels)
	    : engine(engine), engineRate(engineRate), hostRate(hostRate),
	      hostToEngine(static_cast<double>(hostRate) / engineRate),
	      prototype(engineRate == hostRate ? nullptr : resample_open(kHighQuality, hostToEngine, hostToEngine)),
	      lookAhead(lookAheadOf(prototype)), clock(static_cast<double>(engineRate) / hostRate, lookAhead)
	{
		handles.reserve(maxChannels);
		renderPointers.reserve(maxChannels);
	}

	Resampler::~Resampler()
	{
		destroyResamplers();
		if (prototype)
			resample_close(prototype);
	}

	void Resampler::prepare(uint32_t channelCount, uint32_t maxBlockSize)
	{
		if (engineRate == hostRate)
			return;
		setChannelCount(channelCount);
		const auto room = static_cast<size_t>(maxBlockSize / hostToEngine) + lookAhead + 2;
		for (auto& buffer : buffers)
			buffer.reserve(room);
	}

	uint32_t Resampler::getLatency() const { return static_cast<uint32_t>(std::lround(lookAhead * hostToEngine)); }

	void Resampler::process(float** outputs, int channelCount, int sampleCount, std::span<SMidiEvent> events)
	{
		if (engineRate == hostRate)
		{
			engine.processAudio(outputs, channelCount, sampleCount, events);
			return;
		}
		// Without outputs the engine's time and the block's events go on; the converters stay.
		if (channelCount > 0)
			setChannelCount(static_cast<uint32_t>(channelCount));

		// A block without samples renders only what its events need.
		const int64_t due = sampleCount > 0 ? clock.due(static_cast<uint64_t>(sampleCount)) : 0;
		const int64_t needed = std::max(due, timeEvents(events, sampleCount));
		size_t dispatched = 0;
		render(channelCount, static_cast<int>(std::max<int64_t>(needed, 0)), events, dispatched);
		clock.advance(static_cast<uint64_t>(sampleCount));
		if (channelCount == 0)
			return;

		int done = convert(outputs, channelCount, 0, sampleCount);
		// The converter holds back what its filter still needs: only when it gives nothing
		// more does the engine render beyond the host's clock, one sample at a time.
		for (int pass = 0; done < sampleCount && pass < kMaxExtraPasses; ++pass)
		{
			render(channelCount, 1, events, dispatched);
			done += convert(outputs, channelCount, done, sampleCount - done);
		}
		for (int c = 0; c < channelCount; ++c)
			std::fill(outputs[c] + done, outputs[c] + sampleCount, 0.0f);
	}

	int64_t Resampler::timeEvents(std::span<SMidiEvent> events, int sampleCount) const
	{
		int64_t needed = 0;
		for (SMidiEvent& event : events)
		{
			// An event behind the block is due at once; one beyond it plays at its end.
			int64_t offset = -1;
			if (event.offset >= 0)
			{
				const auto hostSample =
				    clock.getHostPosition() +
				    static_cast<uint64_t>(std::clamp(event.offset, 0, std::max(sampleCount - 1, 0)));
				offset = static_cast<int64_t>(clock.engineTime(hostSample)) -
				         static_cast<int64_t>(clock.getEnginePosition());
			}
			event.offset = static_cast<int32_t>(std::max<int64_t>(offset, -1));
			needed = std::max<int64_t>(needed, event.offset + 1);
		}
		return events.empty() ? 0 : std::max<int64_t>(needed, 1);
	}

	void Resampler::render(int channelCount, int count, std::span<SMidiEvent> events, size_t& dispatched)
	{
		if (count == 0)
			return;
		for (int c = 0; c < channelCount; ++c)
		{
			auto& buffer = buffers[static_cast<size_t>(c)];
			const size_t kept = buffer.size();
			buffer.resize(kept + static_cast<size_t>(count));
			renderPointers[static_cast<size_t>(c)] = buffer.data() + kept;
		}
		dispatched += engine.processAudio(renderPointers.data(), channelCount, count, events.subspan(dispatched));
		clock.rendered(static_cast<uint64_t>(count));
		for (SMidiEvent& event : events.subspan(dispatched))
			event.offset = std::max(-1, event.offset - count);
	}

	int Resampler::convert(float** outputs, int channelCount, int done, int wanted)
	{
		int produced = 0;
		for (int c = 0; c < channelCount; ++c)
		{
			auto& buffer = buffers[static_cast<size_t>(c)];
			int used = 0;
			produced = resample_process(handles[static_cast<size_t>(c)], hostToEngine, buffer.data(),
			                            static_cast<int>(buffer.size()), 0, &used, outputs[c] + done, wanted);
			buffer.erase(buffer.begin(), buffer.begin() + used);
		}
		return std::max(produced, 0);
	}

	void Resampler::setChannelCount(uint32_t count)
	{
		if (buffers.size() == count)
			return;
		destroyResamplers();
		buffers.assign(count, {});
		renderPointers.assign(count, nullptr);
		for (uint32_t c = 0; c < count; ++c)
			handles.push_back(resample_dup(prototype));
		// New converters start empty: the clock starts again with them.
		clock.restart();
	}

	void Resampler::destroyResamplers()
	{
		for (void* handle : handles)
			resample_close(handle);
		handles.clear();
	}
}
