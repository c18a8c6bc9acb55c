/*
 * Gain curves for spectra, each a linear factor that callers multiply per harmonic: a fall per
 * octave, the harmonics a string position cancels, summed formant boosts and low-pass responses.
 */
#include "timbre.h"

#include "arithmetic.h"

#include <cmath>

namespace waverom
{
	double slope(double harmonic, double dbPerOctave)
	{
		// Octaves above the fundamental times the fall: harmonic 4 at 6 dB per octave gives
		// decibels(-12).
		return decibels(-dbPerOctave * logarithm(harmonic) / logarithm(2.0));
	}

	double strikePosition(int harmonic, double position) { return std::fabs(sine(kPi * harmonic * position)); }

	double formants(double frequency, const std::vector<Formant>& list)
	{
		double gain = 1.0;
		for (const Formant& formant : list)
		{
			const double x = (frequency - formant.centre) / (formant.width / 2.0);
			// At the centre x is 0 and the whole boost is added; half a width away x is 1 and it
			// halves.
			gain += (decibels(formant.gain) - 1.0) / (1.0 + x * x);
		}
		return gain;
	}

	double lowPass(double frequency, double corner, int poles)
	{
		const double x = frequency / corner;
		double x2n = 1.0;
		for (int i = 0; i < poles; ++i)
			x2n *= x * x;
		return 1.0 / std::sqrt(1.0 + x2n);
	}

	double resonantLowPass(double frequency, double corner, double q, int stages)
	{
		const double x = frequency / corner;
		const double real = 1.0 - x * x;
		// At the corner x is 1, the real part vanishes, so each stage gives q.
		const double imaginary = x / q;
		double gain = 1.0;
		for (int i = 0; i < stages; ++i)
			gain /= std::sqrt(real * real + imaginary * imaginary);
		return gain;
	}
}
