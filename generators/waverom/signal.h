#pragma once

#include "arithmetic.h"

#include <cstddef>
#include <functional>
#include <vector>

// Building blocks of the sampled sounds: signals at the ROM's rate, modal and additive
// oscillators, noise, filters, envelopes and loops.
namespace waverom
{
	constexpr double kRomRate = 50000.0; // Hz
	// The pitch at which a sample plays at its recorded speed.
	constexpr double kBasePitch = 415.2896;
	// The pitch nearest to it with a whole number of cycles in 4096 samples, and so in every
	// segment: sustained loops sit there, a cent below the base pitch, so that they repeat exactly.
	constexpr double kLoopPitch = 34.0 * kRomRate / 4096.0;
	// Partials stay below this, well inside the ROM's band.
	constexpr double kHighestPartial = 20000.0; // Hz

	using Signal = std::vector<double>;
	using Curve = std::function<double(double seconds)>;

	double timeOf(size_t sample);
	size_t samplesOf(double seconds);

	// A damped sinusoid of a modal model; at phase 0 (the default) it starts silent.
	struct Mode
	{
		double frequency; // Hz
		double amplitude;
		double decay;       // seconds for the amplitude to fall to 1/e
		double phase = 0.0; // radians
	};

	void addModes(Signal& out, const std::vector<Mode>& modes);

	// A mode whose pitch starts `glide` (a fraction) above its frequency and settles with
	// the time constant `glideTime`, as a struck drum head does.
	void addGlidingMode(Signal& out, const Mode& mode, double glide, double glideTime);

	// A harmonic tone: harmonic h sounds at h times the pitch (times `bend` over time) with
	// the level `level(h, t)`. Harmonics above kHighestPartial are left out.
	struct Tone
	{
		double pitch; // Hz
		Curve bend;   // frequency ratio over time; empty: steady
		std::function<double(int harmonic, double seconds)> level;
	};

	void addTone(Signal& out, const Tone& tone);

	// A vibrato as a frequency ratio: `cents` deep at `rate` Hz.
	Curve vibrato(double rate, double cents, double phase = 0.0);

	Signal whiteNoise(size_t length, SeededRandom& random);

	// The cookbook second-order filters, run in place.
	class Biquad
	{
	public:
		static Biquad lowPass(double frequency, double q);
		static Biquad highPass(double frequency, double q);
		static Biquad bandPass(double frequency, double q); // 0 dB at the centre

		void run(Signal& signal);

	private:
		Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

		double m_b0, m_b1, m_b2, m_a1, m_a2;
	};

	// An eighth-order Butterworth low pass at `corner` Hz, in place. A loop is filtered as if it
	// repeated forever, so that its end still runs on into its start.
	void lowPass8(Signal& signal, double corner, bool loop);

	// The share of a signal's energy above a frequency.
	struct EnergyAbove
	{
		double frequency; // Hz
		double share;     // 0..1
	};

	// The signal's energy, and its share above every sixth of an octave from 1 kHz to half the
	// ROM's rate, in rising order.
	double energyOf(const Signal& signal);
	std::vector<EnergyAbove> energyAbove(const Signal& signal);

	void multiply(Signal& signal, const Curve& envelope);
	void mix(Signal& out, const Signal& in, double gain);

	// Envelope shapes over time t in seconds.
	double attackDecay(double t, double attack, double decay); // linear rise, then e^(-t/decay)
	double riseAndFall(double t, double rise, double fall);    // smooth rise, then e^(-t/fall)

	// A one-shot starts from silence: a raised-cosine rise over `riseTime` seconds.
	void fadeIn(Signal& signal, double riseTime);

	// A one-shot dies away inside its segment: an exponential release over the last
	// `releaseTime` seconds that reaches zero at the last sample.
	void endNaturally(Signal& signal, double releaseTime);

	double softClip(double x);
	void removeDc(Signal& signal);

	// `rendered` holds a sustained sound a little longer than `length`: the overhang is
	// cross-faded onto the beginning, so that the last sample runs on into the first.
	Signal loopSeamlessly(const Signal& rendered, size_t length);

	// Rotates a loop to start at its gentlest upward zero crossing: played once, it starts
	// quietly.
	void startAtZeroCrossing(Signal& loop);

	// Rotates a loop to start at its upward zero crossing most like the start of `other`, in
	// value and slope. A loop that follows another one in the ROM starts so: a loop spanning
	// both runs from the end of the first into the second as the first runs into its own start.
	void startLike(Signal& loop, const Signal& other);
}
