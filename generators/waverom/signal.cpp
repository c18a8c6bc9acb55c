/*
 * Builds and shapes signals at the ROM's rate. The oscillators (addModes, addGlidingMode, addTone)
 * add into an existing Signal, so several sources can be layered in one buffer before envelopes,
 * filters and loop fixes are applied in place. The filters are cookbook Biquad sections; lowPass8
 * and energyAbove cascade four of them with Butterworth qualities to reach eighth order. No state
 * is shared between calls: each Biquad::run starts from silence.
 */
#include "signal.h"

#include <algorithm>
#include <cmath>

namespace waverom
{
	double timeOf(size_t sample) { return double(sample) / kRomRate; }

	// Rounds to the nearest sample, e.g. 0.01 s gives 500 samples.
	size_t samplesOf(double seconds) { return static_cast<size_t>(seconds * kRomRate + 0.5); }

	// Each mode is a complex phasor turned and shrunk a little every sample.
	void addModes(Signal& out, const std::vector<Mode>& modes)
	{
		for (const Mode& mode : modes)
		{
			// A mode at or above the limit is dropped whole, not attenuated.
			if (mode.frequency >= kHighestPartial)
				continue;
			const double step = kTwoPi * mode.frequency / kRomRate;
			// Per-sample shrink factor: after decay seconds (decay * kRomRate samples) the
			// amplitude has fallen by exactly e.
			const double damping = exponential(-1.0 / (mode.decay * kRomRate));
			const double turnCos = cosine(step) * damping;
			const double turnSin = sine(step) * damping;
			double re = mode.amplitude * cosine(mode.phase);
			double im = mode.amplitude * sine(mode.phase);
			for (double& sample : out)
			{
				// The output is the imaginary part, amplitude * sin(phase + n * step) * damping^n,
				// which is why phase 0 starts silent.
				sample += im;
				const double nextRe = re * turnCos - im * turnSin;
				im = re * turnSin + im * turnCos;
				re = nextRe;
			}
		}
	}

	void addGlidingMode(Signal& out, const Mode& mode, double glide, double glideTime)
	{
		double phase = 0.0;
		for (size_t n = 0; n < out.size(); ++n)
		{
			const double t = timeOf(n);
			// The decay is computed directly from t rather than by repeated multiplication; the
			// phase integrates a frequency that starts at (1 + glide) times the mode's, e.g. 150
			// Hz for 100 Hz with glide 0.5.
			out[n] += mode.amplitude * exponential(-t / mode.decay) * sine(phase);
			const double frequency = mode.frequency * (1.0 + glide * exponential(-t / glideTime));
			phase += kTwoPi * frequency / kRomRate;
		}
	}

	namespace
	{
		// Harmonic levels change slowly: they are worked out every this many samples and
		// interpolated in between.
		constexpr size_t kControlPeriod = 32;

		std::vector<double> levelsAt(const Tone& tone, int harmonics, size_t sample)
		{
			std::vector<double> levels(harmonics + 1, 0.0);
			for (int h = 1; h <= harmonics; ++h)
				levels[h] = tone.level(h, timeOf(sample));
			return levels;
		}
	}

	// sin(h * phase) for every harmonic from sin(phase) and cos(phase) by the Chebyshev recursion.
	void addTone(Signal& out, const Tone& tone)
	{
		// E.g. pitch 415.29 Hz gives 48 harmonics, the highest at about 19.93 kHz.
		const int harmonics = static_cast<int>(kHighestPartial / tone.pitch);
		// `to` is primed with the levels at sample 0, so at n = 0 it becomes `from` and the next
		// block's levels are fetched.
		std::vector<double> from, to = levelsAt(tone, harmonics, 0);
		double phase = 0.0;
		for (size_t n = 0; n < out.size(); ++n)
		{
			if (n % kControlPeriod == 0)
			{
				from = std::move(to);
				to = levelsAt(tone, harmonics, n + kControlPeriod);
			}
			// Runs 0, 1/32 ... 31/32 across each block, so levels ramp linearly from one control
			// point to the next.
			const double mix = double(n % kControlPeriod) / double(kControlPeriod);
			const double twoCos = 2.0 * cosine(phase);
			double previous = 0.0;
			double current = sine(phase);
			double sum = 0.0;
			for (int h = 1; h <= harmonics; ++h)
			{
				sum += (from[h] + (to[h] - from[h]) * mix) * current;
				// sin((h+1)x) = 2cos(x)sin(hx) - sin((h-1)x), starting from sin(0x) = 0, so each
				// harmonic costs two multiplies and no trigonometry.
				const double next = twoCos * current - previous;
				previous = current;
				current = next;
			}
			out[n] += sum;
			const double ratio = tone.bend ? tone.bend(timeOf(n)) : 1.0;
			phase += kTwoPi * tone.pitch * ratio / kRomRate;
			// Keeping the phase small preserves precision over long sounds.
			if (phase > kTwoPi)
				phase -= kTwoPi;
		}
	}

	Curve vibrato(double rate, double cents, double phase)
	{
		// E.g. 50 cents gives a depth of about 0.0293, so the ratio swings between about 0.971 and
		// 1.029.
		const double depth = power(2.0, cents / 1200.0) - 1.0;
		return [=](double t) { return 1.0 + depth * sine(kTwoPi * rate * t + phase); };
	}

	Signal whiteNoise(size_t length, SeededRandom& random)
	{
		Signal noise(length);
		for (double& sample : noise)
			sample = random.bipolar();
		return noise;
	}

	namespace
	{
		struct Coefficients
		{
			double cosW, alpha;
		};

		Coefficients prepare(double frequency, double q)
		{
			const double w = kTwoPi * frequency / kRomRate;
			// alpha = sin(w) / (2q), the shared term of the cookbook low-, high- and band-pass
			// designs.
			return {cosine(w), sine(w) / (2.0 * q)};
		}
	}

	Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
	    : m_b0(b0 / a0), m_b1(b1 / a0), m_b2(b2 / a0), m_a1(a1 / a0), m_a2(a2 / a0)
	{}

	Biquad Biquad::lowPass(double frequency, double q)
	{
		const auto [c, alpha] = prepare(frequency, q);
		return Biquad((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
	}

	Biquad Biquad::highPass(double frequency, double q)
	{
		const auto [c, alpha] = prepare(frequency, q);
		return Biquad((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
	}

	Biquad Biquad::bandPass(double frequency, double q)
	{
		const auto [c, alpha] = prepare(frequency, q);
		return Biquad(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
	}

	void Biquad::run(Signal& signal)
	{
		// The filter state is local, so every call filters from rest and a Biquad can be reused.
		double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
		for (double& sample : signal)
		{
			const double x = sample;
			const double y = m_b0 * x + m_b1 * x1 + m_b2 * x2 - m_a1 * y1 - m_a2 * y2;
			x2 = x1;
			x1 = x;
			y2 = y1;
			y1 = y;
			sample = y;
		}
	}

	namespace
	{
		// The qualities of the four sections of an eighth-order Butterworth filter.
		std::vector<double> butterworthQualities()
		{
			std::vector<double> qualities;
			for (int k = 1; k <= 4; ++k)
				qualities.push_back(0.5 / cosine(kPi * (2 * k - 1) / 16.0));
			return qualities;
		}

	}

	void lowPass8(Signal& signal, double corner, bool loop)
	{
		// A loop runs twice through the filter; the second time round is its steady state.
		Signal input = signal;
		if (loop)
			input.insert(input.end(), signal.begin(), signal.end());
		for (double q : butterworthQualities())
			Biquad::lowPass(corner, q).run(input);
		// Only the last signal.size() samples are kept: the whole signal for a one-shot, the
		// second pass for a loop.
		std::copy(input.end() - static_cast<ptrdiff_t>(signal.size()), input.end(), signal.begin());
	}

	double energyOf(const Signal& signal)
	{
		double sum = 0.0;
		for (double sample : signal)
			sum += sample * sample;
		return sum;
	}

	std::vector<EnergyAbove> energyAbove(const Signal& signal)
	{
		const double total = energyOf(signal);
		const double step = power(2.0, 1.0 / 6.0);
		std::vector<EnergyAbove> shares;
		// Steps of 2^(1/6) from 1 kHz give 28 frequencies below 25 kHz, the last about 22.6 kHz.
		for (double frequency = 1000.0; frequency < kRomRate / 2.0; frequency *= step)
		{
			Signal above = signal;
			for (double q : butterworthQualities())
				Biquad::highPass(frequency, q).run(above);
			// A silent signal reports a share of 0 instead of dividing by zero.
			shares.push_back({frequency, total > 0.0 ? energyOf(above) / total : 0.0});
		}
		return shares;
	}

	void multiply(Signal& signal, const Curve& envelope)
	{
		for (size_t n = 0; n < signal.size(); ++n)
			signal[n] *= envelope(timeOf(n));
	}

	void mix(Signal& out, const Signal& in, double gain)
	{
		// Stops at the shorter signal, so a short `in` affects only the start of `out`.
		for (size_t n = 0; n < out.size() && n < in.size(); ++n)
			out[n] += gain * in[n];
	}

	double attackDecay(double t, double attack, double decay)
	{
		// With attack 0 the first branch is never taken for t >= 0, so there is no division by
		// zero.
		return t < attack ? t / attack : exponential(-(t - attack) / decay);
	}

	double riseAndFall(double t, double rise, double fall)
	{
		// Both factors are below 1 for t > 0, so the peak stays under 1.
		return (1.0 - exponential(-t / rise)) * exponential(-t / fall);
	}

	void fadeIn(Signal& signal, double riseTime)
	{
		// The rise is clamped to the signal; the first sample gets gain 0.
		const size_t count = std::min(signal.size(), samplesOf(riseTime));
		for (size_t k = 0; k < count; ++k)
			signal[k] *= 0.5 * (1.0 - cosine(kPi * double(k) / double(count)));
	}

	// The release falls to e^-5 and a half-cosine over the same span takes the rest to zero.
	void endNaturally(Signal& signal, double releaseTime)
	{
		const size_t count = std::min(signal.size(), samplesOf(releaseTime));
		const size_t start = signal.size() - count;
		for (size_t k = 0; k < count; ++k)
		{
			// x runs from 1/count to 1; at x = 1 the half-cosine is 0, so the last sample is
			// silenced.
			const double x = double(k + 1) / double(count);
			signal[start + k] *= exponential(-5.0 * x) * 0.5 * (1.0 + cosine(kPi * x));
		}
	}

	double softClip(double x) { return x / std::sqrt(1.0 + x * x); }

	void removeDc(Signal& signal)
	{
		double sum = 0.0;
		for (double sample : signal)
			sum += sample;
		const double mean = sum / double(signal.size());
		for (double& sample : signal)
			sample -= mean;
	}

	Signal loopSeamlessly(const Signal& rendered, size_t length)
	{
		// Needs rendered.size() >= length; the overhang is the part past the loop's end.
		const size_t overlap = rendered.size() - length;
		Signal loop(rendered.begin(), rendered.begin() + static_cast<ptrdiff_t>(length));
		for (size_t k = 0; k < overlap; ++k)
		{
			const double fade = double(k) / double(overlap);
			// At k = 0 the first sample is entirely rendered[length], the sample that followed the
			// loop's last one, and the fade hands over to the loop's own start by the overlap's
			// end.
			loop[k] = fade * loop[k] + (1.0 - fade) * rendered[length + k];
		}
		return loop;
	}

	void startAtZeroCrossing(Signal& loop)
	{
		const size_t size = loop.size();
		size_t best = 0;
		// If no upward crossing exists, best stays 0 and the rotation leaves the loop unchanged.
		double bestStep = 1e300;
		for (size_t n = 0; n < size; ++n)
		{
			// The index wraps, so sample 0 is compared with the last sample as a loop plays it.
			const double before = loop[(n + size - 1) % size];
			if (before < 0.0 && loop[n] >= 0.0 && loop[n] - before < bestStep)
			{
				bestStep = loop[n] - before;
				best = n;
			}
		}
		std::rotate(loop.begin(), loop.begin() + static_cast<ptrdiff_t>(best), loop.end());
	}

	void startLike(Signal& loop, const Signal& other)
	{
		const size_t size = loop.size();
		size_t best = 0;
		double bestCost = 1e300;
		for (size_t n = 0; n < size; ++n)
		{
			const double before = loop[(n + size - 1) % size];
			const double valueGap = loop[n] - other[0];
			// Needs at least two samples in `other` to compare slopes.
			const double slopeGap = (loop[(n + 1) % size] - loop[n]) - (other[1] - other[0]);
			const double cost = valueGap * valueGap + slopeGap * slopeGap;
			if (before < 0.0 && loop[n] >= 0.0 && cost < bestCost)
			{
				bestCost = cost;
				best = n;
			}
		}
		std::rotate(loop.begin(), loop.begin() + static_cast<ptrdiff_t>(best), loop.end());
	}
}
