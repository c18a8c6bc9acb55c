#include "base/midi.h"
#include "support/logCapture.h"
#include "velklib/silentEngineListener.h"
#include "velklib/velkengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace velklib;

// Every factory preset played through the engine the way a musician first tries it: middle C
// held at a firm velocity, then let go. Each must sound, stay clear of clipping and sit in
// one loudness window, so that stepping through the library never jumps in level.
namespace
{
	constexpr int kBlockSize = 416;    // 8.3 ms at the engine's rate
	constexpr int kWindowBlocks = 12;  // the loudness window: 4992 samples, 100 ms
	constexpr int kHoldBlocks = 180;   // 1.5 s: the slowest attacks have reached their level
	constexpr int kReleaseBlocks = 30; // at most 0.25 s of release
	constexpr uint8_t kMiddleC = 60;
	constexpr uint8_t kVelocity = 100;
	constexpr double kPeakLimit = -6.0; // dBFS: room for the notes of a chord

	struct Window
	{
		double low;  // dBFS
		double high; // dBFS
	};
	constexpr Window kSingleWindow{-30.0, -16.0};
	constexpr Window kMultiWindow{-30.0, -14.0}; // a multi plays several notes at once

	struct Key
	{
		uint8_t channel;
		uint8_t note;

		bool operator==(const Key&) const = default;
	};

	struct Level
	{
		std::string preset;
		double peak = 0.0;     // dBFS
		double loudness = 0.0; // dBFS
	};

	double toDBFS(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -HUGE_VAL; }

	// The peak of either channel and the loudness: the mean power of both channels over the
	// loudest window, as RMS.
	class Meter
	{
	public:
		void add(const float* left, const float* right)
		{
			double power = 0.0;
			for (int i = 0; i < kBlockSize; ++i)
			{
				m_peak = std::max({m_peak, std::fabs(left[i]), std::fabs(right[i])});
				power += 0.5 * (static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i]);
			}
			m_blockPowers[m_next] = power;
			m_next = (m_next + 1) % kWindowBlocks;
			double window = 0.0;
			for (const double p : m_blockPowers)
				window += p;
			m_loudest = std::max(m_loudest, window);
		}

		double peak() const { return toDBFS(m_peak); }
		double loudness() const { return toDBFS(std::sqrt(m_loudest / (kWindowBlocks * kBlockSize))); }

	private:
		std::array<double, kWindowBlocks> m_blockPowers{};
		int m_next = 0;
		float m_peak = 0.0f;
		double m_loudest = 0.0;
	};

	// One engine plays a whole kind of preset; a preset starts only when the previous one's
	// voices, stolen ones included, are gone.
	struct TestEngine
	{
		TestEngine() { engine.setSamplerate(Engine::kEngineSampleRate); }

		SilentEngineListener listener;
		Engine engine{&listener, PluginType::Vst3};
	};

	Level play(Engine& engine, const std::vector<Key>& keys, std::string preset)
	{
		std::vector<float> left(kBlockSize), right(kBlockSize);
		float* outputs[] = {left.data(), right.data()};
		std::vector<SMidiEvent> events;
		const auto render = [&] {
			engine.process(outputs, 2, kBlockSize, events);
			events.clear();
		};

		Meter meter;
		for (const Key& key : keys)
			events.push_back({static_cast<uint8_t>(MidiStatus::NoteOn | key.channel), key.note, kVelocity, {}, 0});
		for (int b = 0; b < kHoldBlocks; ++b)
		{
			render();
			meter.add(left.data(), right.data());
		}
		for (const Key& key : keys)
			events.push_back({static_cast<uint8_t>(MidiStatus::NoteOff | key.channel), key.note, 64, {}, 0});
		for (int b = 0; b < kReleaseBlocks && (b == 0 || engine.getActiveVoiceCount() > 0); ++b)
		{
			render();
			meter.add(left.data(), right.data());
		}

		engine.clearAllVoices();
		for (int b = 0; b < kReleaseBlocks && engine.getActiveVoiceCount() > 0; ++b)
			render();
		return {std::move(preset), meter.peak(), meter.loudness()};
	}

	std::string presetName(unsigned index, PlayMode mode, const char* name)
	{
		const auto* bank = PresetBanks::getStorageInfoFromPresetIndex(index, mode);
		return (bank ? bank->shortName : std::string("?")) + " " + PresetBanks::getPresetNumberAsName(index, mode) +
		       " " + name;
	}

	// Middle C when the zone holds it, else the zone's key nearest to it.
	uint8_t keyInZone(const MultiSection& section)
	{
		if (section.zoneLow > section.zoneHigh)
			return kMiddleC >= section.zoneLow || kMiddleC < section.zoneHigh ? kMiddleC
			                                                                  : static_cast<uint8_t>(section.zoneLow);
		return static_cast<uint8_t>(std::clamp<int>(kMiddleC, section.zoneLow, section.zoneHigh));
	}

	// The keys a musician first tries on a multi: on every channel that plays, middle C or the
	// key of a zone nearest to it, and the key of the zone next nearest, as a second hand would
	// play on a split or a kit (a key sounds one zone of them).
	std::vector<Key> keysOf(const MultiPreset& multi)
	{
		constexpr int kPolyOff = 1;
		constexpr int kSoftOnly = 1;
		constexpr size_t kHands = 2;
		std::vector<Key> keys;
		for (uint8_t channel = 0; channel < 16; ++channel)
		{
			std::vector<uint8_t> notes;
			for (const MultiSection& section : multi.sections)
			{
				if (section.poly == kPolyOff || section.level == 0 || section.velocity == kSoftOnly ||
				    (section.channel == 255 ? 0 : section.channel & 15) != channel)
					continue;
				if (const uint8_t note = keyInZone(section); std::find(notes.begin(), notes.end(), note) == notes.end())
					notes.push_back(note);
			}
			std::sort(notes.begin(), notes.end(), [](uint8_t a, uint8_t b) {
				return std::abs(a - kMiddleC) != std::abs(b - kMiddleC)
				           ? std::abs(a - kMiddleC) < std::abs(b - kMiddleC)
				           : a < b;
			});
			notes.resize(std::min(notes.size(), kHands));
			for (const uint8_t note : notes)
				keys.push_back({channel, note});
		}
		return keys;
	}

	std::vector<Level> measureSingles()
	{
		std::vector<Level> levels;
		TestEngine test;
		for (unsigned i = 0; i < PresetBanks::singleCount(); ++i)
		{
			test.engine.setSingle(i);
			levels.push_back(play(test.engine, {{0, kMiddleC}},
			                      presetName(i, PlayMode::Single, test.engine.getBanks().getSingles()[i].name)));
		}
		return levels;
	}

	std::vector<Level> measureMultis()
	{
		std::vector<Level> levels;
		TestEngine test;
		test.engine.setPlayMode(PlayMode::Multi);
		for (unsigned i = 0; i < PresetBanks::multiCount(); ++i)
		{
			test.engine.setMulti(i);
			const MultiPreset& multi = test.engine.getBanks().getMultis()[i];
			levels.push_back(play(test.engine, keysOf(multi), presetName(i, PlayMode::Multi, multi.name)));
		}
		return levels;
	}

	bool isOutside(const Level& level, const Window& window)
	{
		return level.peak >= kPeakLimit || level.loudness < window.low || level.loudness > window.high;
	}

	void printSummary(const char* kind, std::vector<Level> levels, const Window& window)
	{
		std::vector<const Level*> outside;
		for (const Level& level : levels)
			if (isOutside(level, window))
				outside.push_back(&level);
		std::vector<double> loudness;
		double peak = -HUGE_VAL;
		for (const Level& level : levels)
		{
			loudness.push_back(level.loudness);
			peak = std::max(peak, level.peak);
		}
		std::sort(loudness.begin(), loudness.end());
		std::printf("%-8s %4zu presets, %3zu outside %.0f .. %.0f dBFS; loudness min %.1f median %.1f max %.1f, "
		            "highest peak %.1f dBFS\n",
		            kind, levels.size(), outside.size(), window.low, window.high, loudness.front(),
		            loudness[loudness.size() / 2], loudness.back(), peak);
		for (const Level* level : outside)
			std::printf("         %-28s peak %6.1f  loudness %6.1f\n", level->preset.c_str(), level->peak,
			            level->loudness);
	}

	void expectInWindow(const std::vector<Level>& levels, const Window& window)
	{
		for (const Level& level : levels)
		{
			EXPECT_GT(level.loudness, -HUGE_VAL) << level.preset << " is silent";
			EXPECT_LT(level.peak, kPeakLimit) << level.preset << " peaks at " << level.peak << " dBFS";
			EXPECT_GE(level.loudness, window.low) << level.preset << " is too soft";
			EXPECT_LE(level.loudness, window.high) << level.preset << " is too loud";
		}
	}
}

TEST(FactoryLevels, EveryPresetSoundsBalancedAndClearOfClipping)
{
	LogCapture quiet; // switching presets logs every single
	const std::vector<Level> singles = measureSingles();
	const std::vector<Level> multis = measureMultis();

	std::printf("Factory levels, middle C at velocity %d: peak of either channel, loudest 100 ms RMS\n", kVelocity);
	printSummary("singles", singles, kSingleWindow);
	printSummary("multis", multis, kMultiWindow);

	ASSERT_EQ(singles.size(), PresetBanks::singleCount());
	ASSERT_EQ(multis.size(), PresetBanks::multiCount());
	expectInWindow(singles, kSingleWindow);
	expectInWindow(multis, kMultiWindow);
}
