#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace waverom
{
	constexpr int kHalfWaveLength = 128;
	constexpr int kKeyRanges = 5;

	// The level of every harmonic (index 0..127) of each key range's cycle in dB of full scale,
	// -inf where the cycle has none: what the factory generator checks the transpositions of
	// the library against.
	using CycleSpectrum = std::array<std::vector<double>, kKeyRanges>;

	// One single-cycle waveform as the ROM stores it: five half waves of 128 samples, one
	// per key range. The engine plays each as a whole cycle: the half followed by itself
	// reversed in time and negated (bitwise complement).
	struct SingleCycle
	{
		std::string name;
		std::vector<int8_t> halfWaves; // 5 x 128
		CycleSpectrum spectrum;
	};

	// Waveforms 1..204 in order.
	std::vector<SingleCycle> makeSingleCycles();
}
