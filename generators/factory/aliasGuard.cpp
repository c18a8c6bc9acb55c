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
		constexpr double kAudible = -40.0;                    // dB below the single's loudest partial
		// A sampled wave's energy above a frequency is set against its loudest partial, which holds
		// less than all its energy.
		constexpr double kEnergyMargin = 6.0; // dB
		constexpr int kLastSingleCycle = 204;
		constexpr int kWhiteNoise = 234, kWhiteNoiseLoop = 239;
		constexpr double kBasePitch = 415.2896; // Hz, where a sampled wave plays at its own speed
		constexpr double kHalfRomRate = 25000.0; // Hz
		constexpr float kLowestSamplePitch = 19.94f;
		constexpr int kRangeFirstKeys[waverom::kKeyRanges] = {0, 48, 60, 72, 84};
		constexpr int kVelocities[] = {1, 64, 127};

		struct Partial
		{
			double frequency; // Hz
			double level;     // dB
		};

		const std::vector<waverom::CycleSpectrum>& cycleSpectra()
		{
			static const std::vector<waverom::CycleSpectrum> spectra = waverom::singleCycleSpectra();
			return spectra;
		}

		const std::vector<std::vector<waverom::EnergyAbove>>& sampledSpectra()
		{
			static const std::vector<std::vector<waverom::EnergyAbove>> spectra = waverom::sampledSpectra();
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
		double levelOf(const velklib::SinglePreset& single, const velklib::SingleSource& source, int key,
		               int velocity)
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
				float k = velklib::ksCurveMod(static_cast<uint8_t>(key), static_cast<uint8_t>(single.keyScaleCurve), false);
				if (source.levelModKeyScale < 50)
					k = -k;
				m = std::clamp(m + static_cast<float>(std::abs(source.levelModKeyScale - 50)) * 0.02f * (k - 1.0f) * 0.5f,
				               0.0f, 1.0f);
			}
			return decibels(velklib::envLevel(static_cast<uint8_t>(m * 100.0f + 0.5f)));
		}

		// The partials of the source's wave where it plays: a single cycle's harmonics in the key
		// range of the table the engine picks, a sampled wave's energy between every sixth of an
		// octave as one partial in the middle, and below them as one at its base pitch.
		std::vector<Partial> partialsOf(const velklib::SingleSource& source, float pitch, float rise)
		{
			const int wave = source.wave + 1;
			std::vector<Partial> partials;
			if (wave == kWhiteNoise || wave == kWhiteNoiseLoop)
				return partials;
			if (wave <= kLastSingleCycle)
			{
				const int slot = static_cast<int>(std::clamp(std::ceil(pitch), 0.0f, 127.0f));
				int range = waverom::kKeyRanges - 1;
				while (slot < kRangeFirstKeys[range])
					--range;
				const std::vector<double>& levels = cycleSpectra()[static_cast<size_t>(wave - 1)][static_cast<size_t>(range)];
				const double fundamental = hertz(pitch + rise);
				for (size_t h = 1; h < levels.size(); ++h)
					if (levels[h] > -HUGE_VAL)
						partials.push_back({static_cast<double>(h) * fundamental, levels[h]});
				return partials;
			}
			while (pitch < kLowestSamplePitch)
				pitch += 12.0f;
			const double ratio = hertz(pitch + rise) / kBasePitch;
			const auto& shares = sampledSpectra()[static_cast<size_t>(wave - waverom::kFirstSampledWave)];
			// What lies below the first sixth of an octave sounds at the base pitch.
			if (const double below = 1.0 - shares.front().share; below > 0.0)
				partials.push_back({kBasePitch * ratio, 10.0 * std::log10(below)});
			for (size_t b = 0; b < shares.size(); ++b)
			{
				const double upper = b + 1 < shares.size() ? shares[b + 1].frequency : kHalfRomRate;
				const double inBand = shares[b].share - (b + 1 < shares.size() ? shares[b + 1].share : 0.0);
				if (inBand > 0.0)
					partials.push_back({std::sqrt(shares[b].frequency * upper) * ratio,
					                    10.0 * std::log10(inBand) + kEnergyMargin});
			}
			return partials;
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
		// The first alias of the sources `first` .. `last` - 1.
		std::optional<Alias> firstAliasAmong(const velklib::SinglePreset& single, unsigned first, unsigned last)
		{
			const unsigned count = single.source2or4 ? 4 : 2;
			for (int key = 0; key <= kTopKey; ++key)
				for (const int velocity : kVelocities)
				{
					std::vector<std::vector<Partial>> partials(count);
					std::vector<double> levels(count, -HUGE_VAL);
					for (unsigned s = 0; s < count; ++s)
					{
						const velklib::SingleSource& source = single.sources[s];
						partials[s] =
						    partialsOf(source, notePitch(single, source, key), pitchRise(single, source, velocity));
						if (!single.sourceMute[s])
							levels[s] = levelOf(single, source, key, velocity);
					}
					for (unsigned s = 1; s < count; s += 2)
						if ((s == 1 && single.ampModS1S2) || (s == 3 && single.ampModS3S4))
							partials[s] = sumsOf(partials[s], partials[s - 1]);
					// The loudest partial of the single in the audible band.
					double loudest = -HUGE_VAL;
					for (unsigned s = 0; s < count; ++s)
						for (const Partial& partial : partials[s])
							if (partial.frequency <= kAudibleBand)
								loudest = std::max(loudest, levels[s] + partial.level);
					for (unsigned s = first; s < last; ++s)
						for (const Partial& partial : partials[s])
							if (const double alias = levels[s] + partial.level - loudest;
							    partial.frequency > kFoldLimit && alias > kAudible)
								return Alias{s, key, velocity, partial.frequency, alias};
				}
			return std::nullopt;
		}
	}

	std::string Alias::text() const
	{
		char text[160];
		std::snprintf(text, sizeof text, "S%u aliases at key %d, velocity %d: a partial at %.1f kHz, %.1f dB", source + 1,
		              key, velocity, frequency / 1000.0, level);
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
