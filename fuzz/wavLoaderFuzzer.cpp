#include "velklib/velkwaveforms.h"
#include "velklib/wavLoader.h"

#include <cstdlib>

using namespace velklib;

// The RIFF reader and the waveform loader on outside bytes: neither may read outside the
// buffer, and every table the loader builds must be readable to its last sample.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	Data found;
	std::vector<CuePoint> cues;
	if (WavLoader::load(found, &cues, data, size) &&
	    (found.samples < data || found.samples + found.dataSize > data + size))
		std::abort();

	static Waveforms* const waveforms = new Waveforms();
	waveforms->loadFromMemory(data, static_cast<uint32_t>(size));
	volatile int sum = 0;
	for (uint32_t i = 0; i < Waveforms::kWaveformCount; ++i)
	{
		for (const KeyZone& key : (*waveforms)[static_cast<uint8_t>(i)].keys)
		{
			if (!key.data)
				continue;
			if (key.length < 2 || (key.length & (key.length - 1)) != 0)
				std::abort();
			sum = sum + key.data[0] + key.data[key.length - 1];
		}
	}
	return 0;
}
