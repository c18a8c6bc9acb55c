#include "loudness.h"

#include "velklib/velkconversion.h"

#include <algorithm>
#include <cmath>

namespace factory
{
	namespace
	{
		constexpr float kMultiPeak = 0.28f;
		// Two keys of every channel (two drums of a kit, a bass note under a chord) together
		// peak at most 3 dB above one: half of full scale.
		constexpr float kMultiCeiling = 0.35f;
	}

	float peakTarget(Loudness loudness)
	{
		switch (loudness)
		{
		case Loudness::Pad: return 0.21f;
		case Loudness::Lead: return 0.2f;
		case Loudness::Pluck: return 0.31f;
		case Loudness::Hit: return 0.4f;
		}
		return 0.2f;
	}

	float decibels(int dB)
	{
		constexpr float kOneDecibel = 1.12201845f;
		float gain = 1.0f;
		for (int i = 0; i < std::abs(dB); ++i)
			gain = dB > 0 ? gain * kOneDecibel : gain / kOneDecibel;
		return gain;
	}

	int highestVolume(float peak, float target)
	{
		int volume = 99;
		while (volume > 0 && peak * volumeGain(volume) > target)
			--volume;
		return volume;
	}

	float levelGain(int envLevel) { return velklib::envLevel(static_cast<uint8_t>(std::clamp(envLevel, 0, 100))); }

	float volumeGain(int volume) { return velklib::volume(static_cast<uint8_t>(std::clamp(volume, 0, 99))); }

	float levelSum(const velklib::SinglePreset& single, int sectionLevel)
	{
		// Echoes (sources without sustain that start a quarter second late or later) sound when
		// the others have passed their peak: the louder of the two groups sets the single's peak.
		constexpr int kEchoDelay = 40;
		const unsigned count = single.source2or4 ? 4 : 2;
		float onset = 0.0f;
		float echoes = 0.0f;
		for (unsigned s = 0; s < count; ++s)
		{
			// A muted source only modulates its partner.
			if (single.sourceMute[s])
				continue;
			const velklib::SingleSource& source = single.sources[s];
			const float raw = static_cast<float>(source.envLevel) * 0.01f * static_cast<float>(sectionLevel);
			const bool echo = source.envDelay >= kEchoDelay && source.envSustain == 0;
			(echo ? echoes : onset) += levelGain(static_cast<int>(raw + 0.5f));
		}
		return std::max(onset, echoes);
	}

	int balancedVolume(float levelSum, Loudness loudness)
	{
		const float target = peakTarget(loudness);
		if (levelSum * volumeGain(99) < target * 0.5f)
			return -1;
		return highestVolume(levelSum, target);
	}

	int balancedMultiVolume(float together, float loudestPart)
	{
		return highestVolume(together, std::clamp(loudestPart, kMultiPeak, kMultiCeiling));
	}
}
