#pragma once

#include "velklib/velkpreset.h"

#include <cmath>
#include <cstdint>
#include <vector>

// What the library's checks measure on notes of the factory singles.
namespace library
{
	// The worst alias of a note, in dB relative to the note's loudest partial; -inf without one.
	// The note is rendered eight times faster than the engine runs, where nothing of it folds:
	// everything above half the engine's rate is what would fold at the engine's rate. An alias
	// component is such folded power that lands in the audible band (up to 16 kHz) where it
	// stands above the note's own spectrum around it (within 100 Hz, where noise evens out; 41 ms
	// Hann windows at 0, 41 and 164 ms, sources that enter late heard from the start). White
	// noise sources are silenced: folded, noise is the same noise.
	double aliasLevel(const velklib::SinglePreset& single, uint8_t key, uint8_t velocity);

	// The loudest 100 ms RMS, in dB.
	double loudness(const std::vector<float>& samples, float rate);

	// The spectral centroid of the loudest 82 ms, in Hz.
	double brightness(const std::vector<float>& samples, float rate);

	// Seconds until the 10 ms RMS first comes within 1 dB of its loudest.
	double riseTime(const std::vector<float>& samples, float rate);

	// The mean of `seconds` from `from` on, in dB of full scale.
	double dcLevel(const std::vector<float>& samples, float rate, double from, double seconds);

	// The worst click after `from` seconds, in dB above the signal around it, found in the
	// second difference of the signal (the edges of the wave, steps and kinks) in frames of 1 ms.
	// A step or a kink is a frame whose largest value stands above the second largest of the
	// 70 ms on either side (its neighbours left out). A cut-off is 20 ms of steady sound (its
	// halves' power within 3 dB) followed, from 2 ms later, by 20 ms in which no frame comes near
	// it. Frames below -50 dBFS do not count.
	struct Click
	{
		double decibels = -HUGE_VAL;
		double seconds = 0.0; // where it happens
	};
	Click worstClick(const std::vector<float>& samples, float rate, double from);

	// Whether the strong partials (within 30 dB of the strongest, in the loudest 82 ms) all lie
	// within 1 % of multiples of one fundamental no lower than half the lowest of them.
	bool isHarmonic(const std::vector<float>& samples, float rate);

	// How different two renderings of one note are, 0 (the same) .. 1 (nothing in common): the
	// power spectra of 82 ms frames compared bin by bin up to 16 kHz, |a - b| / (a + b), averaged
	// over the frames in which either still sounds (within 60 dB of the loudest).
	double spectralDifference(const std::vector<float>& a, const std::vector<float>& b, float rate);
}
