#pragma once

#include <cstdint>
#include <vector>

namespace waverom
{
	// The whole wave ROM as a RIFF WAVE image: 8-bit mono at 50000 Hz, the sampled
	// segments, the single-cycle blocks, cue points with labels and padding to its fixed size.
	std::vector<uint8_t> makeRomImage();
}
