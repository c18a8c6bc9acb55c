#pragma once

#include "signal.h"

#include <cstdint>
#include <vector>

namespace waverom
{
	// One sampled segment of the ROM: where it starts, the waveforms its label describes
	// (engine waveform numbers with the flags a: alternate, r: reverse, L: spanned segments)
	// and the sound it holds, which runs to the next segment.
	struct Segment
	{
		uint32_t position; // sample index
		const char* label;
		Signal (*sound)(size_t length);
	};

	constexpr uint32_t kSampledArea = 393216; // samples; the single cycles follow

	const std::vector<Segment>& segments();

	// The sampled area: every segment's sound, normalised to full scale, as signed samples.
	std::vector<int8_t> makeSampledArea();
}
