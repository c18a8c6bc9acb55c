/*
 * Builds events for a hosted plug-in, renders it block by block and measures levels. render slices
 * the events for each block, rebases their offsets and hands the plug-in pointers into its own
 * buffers, which start filled with 1; peak reads a range of the result.
 */
#include "hostedPlayback.h"

#include <algorithm>
#include <cmath>

pluginhost::MidiEvent midi(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2)
{
	return {offset, status, data1, data2, {}};
}

pluginhost::MidiEvent sysex(int32_t offset, std::vector<uint8_t> bytes) { return {offset, 0, 0, 0, std::move(bytes)}; }

Audio render(pluginhost::IHostedPlugin& plugin, const std::vector<pluginhost::MidiEvent>& events, int32_t length,
             int32_t blockSize)
{
	const auto outputCount = static_cast<size_t>(plugin.outputCount());
	Audio audio(outputCount, std::vector<float>(static_cast<size_t>(length), 1.0f));
	std::vector<float*> outputs(outputCount);
	for (int32_t start = 0; start < length; start += blockSize)
	{
		// The last block may be short: 1000 samples in blocks of 512 give 512, then 488.
		const int32_t count = std::min(blockSize, length - start);
		std::vector<pluginhost::MidiEvent> block;
		for (const pluginhost::MidiEvent& event : events)
		{
			if (event.offset >= start && event.offset < start + count)
			{
				block.push_back(event);
				// An event at 600 reaches the block that starts at 512 with offset 88.
				block.back().offset -= start;
			}
		}
		for (size_t channel = 0; channel < outputCount; ++channel)
			outputs[channel] = audio[channel].data() + start;
		plugin.process(block, outputs.data(), count);
	}
	return audio;
}

float peak(const std::vector<float>& samples, size_t from, size_t to)
{
	float result = 0.0f;
	// `to` is clamped to the size, so the default SIZE_MAX reads to the end; an empty range gives
	// 0.
	for (size_t i = from; i < std::min(to, samples.size()); ++i)
		result = std::max(result, std::abs(samples[i]));
	return result;
}
