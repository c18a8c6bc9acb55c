#include "aliasGuard.h"

#include "velklib/velkconversion.h"
#include "waverom/sampledSounds.h"
#include "waverom/singleCycles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace factory
{
	namespace
	{
		constexpr double kAudibleBand = 16000.0;              // Hz
		constexpr double kFoldLimit = 49920.0 - kAudibleBand; // Hz: a partial above folds below 16 kHz
		    // dB below the single's loudest partial: the 40 dB of the library's promise, and 3 dB for
		// what this model leaves out (the rounding to 8 bits, the exact course of the envelopes).
		constexpr double kAudible = -43.0;
		// A sampled wave's energy above a frequency is set against its loudest partial, which holds
		// less than all its energy.
		constexpr double kEnergyMargin = 6.0; // dB
		constexpr int kLastSingleCycle = 204;
		constexpr int kWhiteNoise = 234, kWhiteNoiseLoop = 239;
		constexpr double kBasePitch = 415.2896;  // Hz, where a sampled wave plays at its own speed
		constexpr double kHalfRomRate = 25000.0; // Hz
		constexpr float kLowestSamplePitch = 19.94f;
		constexpr int kRangeFirstKeys[waverom::kKeyRanges] = {0, 48, 60, 72, 84};
		constexpr double kInaudible = -100.0; // dB of full scale: partials below are none
		constexpr int kVelocities[] = {1, 64, 127};
		// Moments of a note at which the sources' envelopes set their balance, in seconds.
		constexpr double kMoments[] = {0.02, 0.2, 0.6};

		struct Partial
		{
			double frequency; // Hz
			double level;     // dB
		};

		// A wave's partials with their frequencies in multiples of the pitch it plays at: a single
		// cycle's harmonics for each key range, a sampled wave's energy between every sixth of an
		// octave as one partial in the middle and below them as one at its base pitch (the same
		// for every range). White noise has none. In rising order.
		using WaveSpectrum = std::array<std::vector<Partial>, waverom::kKeyRanges>;

		double powerDecibels(double power) { return power > 0.0 ? 10.0 * std::log10(power) : -HUGE_VAL; }

		std::vector<WaveSpectrum> makeWaveSpectra()
		{
			std::vector<WaveSpectrum> spectra;
			for (const waverom::SingleCycle& cycle : waverom::makeSingleCycles())
			{
				WaveSpectrum& spectrum = spectra.emplace_back();
				for (int range = 0; range < waverom::kKeyRanges; ++range)
					for (size_t h = 1; h < cycle.spectrum[range].size(); ++h)
						if (cycle.spectrum[range][h] > kInaudible)
							spectrum[range].push_back({static_cast<double>(h), cycle.spectrum[range][h]});
			}
			for (const auto& above : waverom::sampledSpectra())
			{
				const int wave = static_cast<int>(spectra.size()) + 1;
				std::vector<Partial> partials;
				for (size_t b = 0; b < above.size() && wave != kWhiteNoise && wave != kWhiteNoiseLoop; ++b)
				{
					// The power of each band sounds at its middle; below the first band, at the base pitch.
					const bool last = b + 1 == above.size();
					const double upper = last ? kHalfRomRate : above[b + 1].frequency;
					const double power = above[b].power - (last ? 0.0 : above[b + 1].power);
					const double middle = b == 0 ? kBasePitch : std::sqrt(above[b].frequency * upper);
					if (const double level = powerDecibels(power) + kEnergyMargin; level > kInaudible)
						partials.push_back({middle / kBasePitch, level});
				}
				spectra.emplace_back().fill(partials);
			}
			return spectra;
		}

		const std::vector<WaveSpectrum>& waveSpectra()
		{
			static const std::vector<WaveSpectrum> spectra = makeWaveSpectra();
			return spectra;
		}

		double hertz(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

		double decibels(double gain) { return gain > 0.0 ? 20.0 * std::log10(gain) : -HUGE_VAL; }

		float signedDepth(float (*curve)(uint8_t), int raw)
		{
			const float depth = curve(static_cast<uint8_t>(std::abs(raw - 50)));
			return raw <= 49 ? -depth : depth;
		}

		// The pitch the source plays at `key`, in semitones on the MIDI scale, as the engine sets
		// it at the start of the note.
		float notePitch(const velklib::SinglePreset& single, const velklib::SingleSource& source, int key)
		{
			float pitch = static_cast<float>(source.keyTrack ? key + source.coarse - 84 : source.coarse - 24);
			pitch += static_cast<float>(source.fine - 50) * 0.02f;
			pitch += velklib::ksCurveMod(static_cast<uint8_t>(key), static_cast<uint8_t>(single.keyScaleCurve), true) *
			         signedDepth(velklib::ksToFreq, source.freqKeyScaleToFreq);
			return pitch;
		}

		// How far the pitch rises above that while the note plays: an auto-bend from above and
		// the permanent vibrato.
		float pitchRise(const velklib::SinglePreset& single, const velklib::SingleSource& source, int velocity)
		{
			if (!source.vibABend)
				return 0.0f;
			float bend = 0.0f;
			if (single.autoBendTime > 0)
			{
				const float depth = signedDepth(velklib::autoBendDepth, single.autoBendDepth);
				const float touch = static_cast<float>(velocity - 64) / 63.0f;
				bend = std::max(0.0f, depth + depth * 0.5f * (single.velToDepth - 50) * 0.02f * touch);
			}
			return bend + velklib::vibratoDepth(static_cast<uint8_t>(std::abs(single.vibratoDepth - 50)));
		}

		// The source's level at `key` and `velocity` in dB, as the engine sets it at the start of
		// the note.
		double levelOf(const velklib::SinglePreset& single, const velklib::SingleSource& source, int key, int velocity)
		{
			const uint8_t curved =
			    velklib::velocityCurveValue(static_cast<uint8_t>(velocity), static_cast<uint8_t>(source.velCurve));
			float m = static_cast<float>(source.envLevel) * 0.01f;
			if (source.levelModVel != 50)
			{
				const uint8_t v = source.levelModVel > 50 ? curved : static_cast<uint8_t>(127 - curved);
				m *= velklib::velocityWithStrength(v, static_cast<uint8_t>(std::abs(source.levelModVel - 50)));
			}
			if (source.levelModKeyScale != 50)
			{
				float k =
				    velklib::ksCurveMod(static_cast<uint8_t>(key), static_cast<uint8_t>(single.keyScaleCurve), false);
				if (source.levelModKeyScale < 50)
					k = -k;
				m = std::clamp(m + static_cast<float>(std::abs(source.levelModKeyScale - 50)) * 0.02f * (k - 1.0f) *
				                       0.5f,
				               0.0f, 1.0f);
			}
			return decibels(velklib::envLevel(static_cast<uint8_t>(m * 100.0f + 0.5f)));
		}

		// The partials of the source's wave where it plays, in the key range of the table the
		// engine picks, and the frequency that multiplies them.
		struct Playing
		{
			const std::vector<Partial>* partials;
			double frequency; // Hz

			double highest() const { return partials->empty() ? 0.0 : partials->back().frequency * frequency; }
		};

		Playing playing(const velklib::SingleSource& source, float pitch, float rise)
		{
			const WaveSpectrum& spectrum = waveSpectra()[source.wave];
			if (source.wave + 1 <= kLastSingleCycle)
			{
				const int slot = static_cast<int>(std::clamp(std::ceil(pitch), 0.0f, 127.0f));
				int range = waverom::kKeyRanges - 1;
				while (slot < kRangeFirstKeys[range])
					--range;
				return {&spectrum[static_cast<size_t>(range)], hertz(pitch + rise)};
			}
			while (pitch < kLowestSamplePitch)
				pitch += 12.0f;
			return {&spectrum[0], hertz(pitch + rise)};
		}

		std::vector<Partial> partialsOf(const Playing& wave)
		{
			std::vector<Partial> partials = *wave.partials;
			for (Partial& partial : partials)
				partial.frequency *= wave.frequency;
			return partials;
		}

		// Whether source `s` is multiplied by the one before it.
		bool modulated(const velklib::SinglePreset& single, unsigned s)
		{
			return (s == 1 && single.ampModS1S2) || (s == 3 && single.ampModS3S4);
		}

		// A ring-modulated source sounds at the sums and differences of its and its modulator's
		// partials; the sums reach highest.
		std::vector<Partial> sumsOf(const std::vector<Partial>& carrier, const std::vector<Partial>& modulator)
		{
			std::vector<Partial> sums;
			for (const Partial& c : carrier)
				for (const Partial& m : modulator)
					sums.push_back({c.frequency + m.frequency, c.level + m.level});
			return sums;
		}

	}

	namespace
	{
		// The source's envelope `seconds` after it starts, 0..1, as the engine shapes it; the
		// attack rises, the decay falls, both at the rates their times give them. A source that
		// enters late is taken to enter at once: the balance that matters is that of the sources
		// at the same stage of their envelopes.
		double envelopeAt(const velklib::SinglePreset& single, const velklib::SingleSource& source, int key,
		                  int velocity, double seconds)
		{
			const uint8_t curved =
			    velklib::velocityCurveValue(static_cast<uint8_t>(velocity), static_cast<uint8_t>(source.velCurve));
			int attack = source.envAttack;
			int decay = source.envDecay;
			if (source.timeModVel != 50)
				attack = std::clamp(attack + curved * (source.timeModVel - 50) / 127, 0, 100);
			if (source.timeModKeyScale != 50)
			{
				const float k =
				    velklib::ksCurveMod(static_cast<uint8_t>(key), static_cast<uint8_t>(single.keyScaleCurve), false);
				const int d = static_cast<int>((k * 0.5f + 0.5f) * static_cast<float>(source.timeModKeyScale - 50));
				attack = std::clamp(attack + d, 0, 100);
				decay = std::clamp(decay + d, 0, 100);
			}
			constexpr double kSilence = -6.907755278982137; // ln 0.001
			double t = seconds;
			const double attackTime = velklib::envAttackTime(static_cast<uint8_t>(attack));
			if (t < attackTime)
				return 1.0 - std::exp(kSilence * t / attackTime);
			t -= attackTime;
			const double sustain = velklib::envSustainLevel(static_cast<uint8_t>(source.envSustain));
			return std::max(sustain,
			                std::exp(std::log(sustain) * t / velklib::envDecayTime(static_cast<uint8_t>(decay))));
		}

		// The first alias of the sources `first` .. `last` - 1.
		std::optional<Alias> firstAliasAmong(const velklib::SinglePreset& single, unsigned first, unsigned last)
		{
			const unsigned count = single.source2or4 ? 4 : 2;
			for (int key = 0; key <= kTopKey; ++key)
				for (const int velocity : kVelocities)
				{
					std::vector<Playing> waves;
					for (unsigned s = 0; s < count; ++s)
					{
						const velklib::SingleSource& source = single.sources[s];
						waves.push_back(
						    playing(source, notePitch(single, source, key), pitchRise(single, source, velocity)));
					}
					// Most keys leave every partial of the sources in question below the fold.
					bool folds = false;
					for (unsigned s = first; s < last; ++s)
						folds = folds ||
						        waves[s].highest() + (modulated(single, s) ? waves[s - 1].highest() : 0.0) > kFoldLimit;
					if (!folds)
						continue;
					std::vector<std::vector<Partial>> partials(count);
					std::vector<double> levels(count, -HUGE_VAL), strongest(count, -HUGE_VAL);
					for (unsigned s = 0; s < count; ++s)
					{
						partials[s] = partialsOf(waves[s]);
						if (!single.sourceMute[s])
							levels[s] = levelOf(single, single.sources[s], key, velocity);
					}
					for (unsigned s = 1; s < count; s += 2)
						if (modulated(single, s))
							partials[s] = sumsOf(partials[s], partials[s - 1]);
					for (unsigned s = 0; s < count; ++s)
						for (const Partial& partial : partials[s])
							strongest[s] = std::max(strongest[s], partial.level);
					for (const double seconds : kMoments)
					{
						std::vector<double> now(count);
						double loudest = -HUGE_VAL;
						for (unsigned s = 0; s < count; ++s)
						{
							now[s] =
							    levels[s] + decibels(envelopeAt(single, single.sources[s], key, velocity, seconds));
							loudest = std::max(loudest, now[s] + strongest[s]);
						}
						if (loudest == -HUGE_VAL)
							continue;
						for (unsigned s = first; s < last; ++s)
							for (const Partial& partial : partials[s])
								if (const double alias = now[s] + partial.level - loudest;
								    partial.frequency > kFoldLimit && alias > kAudible)
									return Alias{s, key, velocity, partial.frequency, alias};
					}
				}
			return std::nullopt;
		}
	}

	std::string Alias::text() const
	{
		char text[160];
		std::snprintf(text, sizeof text, "S%u aliases at key %d, velocity %d: a partial at %.1f kHz, %.1f dB",
		              source + 1, key, velocity, frequency / 1000.0, level);
		return text;
	}

	std::optional<Alias> firstAlias(const velklib::SinglePreset& single)
	{
		return firstAliasAmong(single, 0, single.source2or4 ? 4 : 2);
	}

	std::optional<Alias> firstAlias(const velklib::SinglePreset& single, unsigned source)
	{
		return firstAliasAmong(single, source, source + 1);
	}
}
