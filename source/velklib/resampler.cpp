#include "resampler.h"

#include "velkengine.h"

#include <libresample.h>

#include <algorithm>

namespace velklib
{
	namespace
	{
		constexpr size_t kReservedEvents = 128;
		constexpr int kHighQuality = 1;
	}

	Resampler::Resampler(Engine& engine, float engineRate, float hostRate, uint32_t maxChannels)
	    : engine(engine), engineRate(engineRate), hostRate(hostRate), engineToHost(engineRate / hostRate),
	      hostToEngine(hostRate / engineRate)
	{
		pendingEvents.reserve(kReservedEvents);
		channelPointers.reserve(maxChannels);
		renderPointers.reserve(maxChannels);
	}

	Resampler::~Resampler() { destroyResamplers(); }

	void Resampler::process(float** outputs, int channelCount, int sampleCount, std::vector<SMidiEvent>& events)
	{
		setChannelCount(static_cast<uint32_t>(channelCount));
		if (engineRate == hostRate)
		{
			engine.processAudio(outputs, channelCount, sampleCount, events);
			return;
		}
		if (channelCount == 0)
		{
			// Nothing to fill, but the engine's time and the block's events go on.
			for (auto& event : events)
				event.offset = static_cast<int32_t>(static_cast<float>(event.offset) * engineToHost);
			engine.processAudio(outputs, 0, static_cast<int>(engineToHost * static_cast<float>(sampleCount) + 0.5f),
			                    events);
			events.clear();
			return;
		}
		// Every pass renders new engine samples, so the converter gives output within a few passes.
		int done = 0;
		while (done < sampleCount)
		{
			for (int c = 0; c < channelCount; ++c)
				channelPointers[c] = outputs[c] + done;
			const int produced = processResample(channelPointers.data(), channelCount, sampleCount - done, events);
			if (produced < 0)
				break; // a converter error
			done += produced;
		}
		for (int c = 0; c < channelCount; ++c)
			std::fill(outputs[c] + done, outputs[c] + sampleCount, 0.0f);
	}

	void Resampler::setChannelCount(uint32_t count)
	{
		if (buffers.size() == count)
			return;
		destroyResamplers();
		buffers.assign(count, {});
		channelPointers.assign(count, nullptr);
		renderPointers.assign(count, nullptr);
		for (uint32_t c = 0; c < count; ++c)
			handles.push_back(resample_open(kHighQuality, hostToEngine, hostToEngine));
	}

	int Resampler::processResample(float** outputs, int channelCount, int hostSamples, std::vector<SMidiEvent>& events)
	{
		// At least one new sample: the converter holds back the input its filter still needs
		// (a few dozen samples), which a short host block would otherwise never give it.
		const int kept = static_cast<int>(buffers[0].size());
		const int needed = std::max(static_cast<int>(engineToHost * static_cast<float>(hostSamples) + 0.5f), kept + 1);

		// Offsets count from the start of this pass's window, which begins with the kept
		// samples; the engine counts from its first newly rendered sample.
		for (auto& event : events)
		{
			event.offset = std::max(-1, static_cast<int>(static_cast<float>(event.offset) * engineToHost) - kept);
			pendingEvents.push_back(std::move(event));
		}
		events.clear();

		if (kept < needed)
		{
			for (int c = 0; c < channelCount; ++c)
			{
				buffers[c].resize(static_cast<size_t>(needed), 0.0f);
				renderPointers[c] = buffers[c].data() + kept;
			}
			const size_t dispatched =
			    engine.processAudio(renderPointers.data(), channelCount, needed - kept, pendingEvents);
			clearMidiEvents(pendingEvents, dispatched, needed - kept);
		}

		int produced = 0;
		for (int c = 0; c < channelCount; ++c)
		{
			auto& buffer = buffers[c];
			int used = 0;
			produced = resample_process(handles[c], hostToEngine, buffer.data(), static_cast<int>(buffer.size()), 0,
			                            &used, outputs[c], hostSamples);
			buffer.erase(buffer.begin(), buffer.begin() + used);
		}
		return produced;
	}

	void Resampler::clearMidiEvents(std::vector<SMidiEvent>& events, size_t dispatched, int renderedSamples)
	{
		events.erase(events.begin(), events.begin() + static_cast<long>(dispatched));
		for (auto& event : events)
			event.offset = std::max(-1, event.offset - renderedSamples);
	}

	void Resampler::destroyResamplers()
	{
		for (void* handle : handles)
			resample_close(handle);
		handles.clear();
	}
}
