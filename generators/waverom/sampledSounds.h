#pragma once

#include "signal.h"

#include <cstdint>
#include <vector>

namespace waverom
{
	// One sampled segment of the ROM: where it starts, the waveforms its label describes
	// (engine waveform numbers with the flags a: alternate, r: reverse, L: spanned segments)
	// and the sound it holds, which runs to the next segment. A pitched sound is band-limited
	// at its base pitch; a sustained sound that loops starts at an upward zero crossing.
	struct Segment
	{
		uint32_t position; // sample index
		const char* label;
		Signal (*sound)(size_t length);
		bool pitched;
		bool loops;
	};

	constexpr uint32_t kSampledArea = 393216; // samples; the single cycles follow
	constexpr uint32_t kFirstSampledWave = 205;

	const std::vector<Segment>& segments();

	// The sampled area: every segment's sound, normalised to full scale, as signed samples.
	std::vector<int8_t> makeSampledArea();

	// The mean power of a sampled waveform above a frequency at its base pitch, as a ratio to
	// that of a sine at full scale.
	struct PowerAbove
	{
		double frequency; // Hz
		double power;
	};

	// For waveforms 205..256 (at index number - 205): the power above every sixth of an octave
	// from 1 kHz (and above 0 Hz first), over all the segments the waveform spans. The factory
	// generator keeps the library's transpositions of the sampled sounds from folding audibly.
	std::vector<std::vector<PowerAbove>> sampledSpectra();
}
