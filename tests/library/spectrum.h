#pragma once

#include <cstddef>
#include <vector>

// Power spectra of rendered notes.
namespace library
{
	// The power of every bin 0..n/2 of `n` samples from `samples` (n a power of two), under a
	// Hann window. Bin k lies at k * rate / n.
	std::vector<double> powerSpectrum(const float* samples, size_t n);

	double toDecibels(double power);
}
