#pragma once

#include <vector>

// Shapes of spectra, shared by the single cycles and the sampled sounds.
namespace waverom
{
	// A source whose harmonics fall by `dbPerOctave`: the level of harmonic `harmonic`
	// relative to the first (6 dB per octave is a sawtooth).
	double slope(double harmonic, double dbPerOctave);

	// A string struck or plucked at `position` (fraction of its length) does not excite
	// the harmonics that have a node there.
	double strikePosition(int harmonic, double position);

	// A resonance of a body, a bore or a vocal tract.
	struct Formant
	{
		double centre; // Hz
		double width;  // Hz between the points where the boost has halved
		double gain;   // dB at the centre
	};

	// The summed boost of the formants at `frequency`, linear, at least 1.
	double formants(double frequency, const std::vector<Formant>& list);

	// A Butterworth-like low pass of `poles` poles with its corner at `corner`.
	double lowPass(double frequency, double corner, int poles);

	// A two-pole resonant low pass at `corner` with quality `q`, applied `stages` times.
	double resonantLowPass(double frequency, double corner, double q, int stages);
}
