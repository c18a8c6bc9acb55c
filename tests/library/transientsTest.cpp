// Levels, DC and clicks of the factory library.

#include "measures.h"
#include "notes.h"
#include "support/engineSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>

using namespace library;

TEST(LibraryTransients, NoSingleCarriesDc)
{
	double worst = -HUGE_VAL;
	const FactorySingle* worstSingle = nullptr;
	for (const FactorySingle& single : factorySingles())
	{
		Note note;
		note.seconds = 1.2;
		const double dc = dcLevel(play(*single.preset, note), note.rate, 0.2, 1.0);
		EXPECT_LT(dc, -50.0) << single.display;
		if (dc > worst)
		{
			worst = dc;
			worstSingle = &single;
		}
	}
	std::printf("DC of a held middle C (mean of 0.2 .. 1.2 s): at most %.1f dBFS (%s)\n", worst,
	            worstSingle->display.c_str());
}

namespace
{
	constexpr double kAudibleClick = 12.0; // dB above the signal around it

	using Level = std::function<double(double seconds)>;

	struct Partial
	{
		double hz, peak;
		Level level = [](double) { return 1.0; };
	};

	// 0.8 s of sines, plus `offset`.
	std::vector<float> sines(
	    const std::vector<Partial>& partials, const Level& offset = [](double) { return 0.0; })
	{
		std::vector<float> out(static_cast<size_t>(0.8 * kEngineRate));
		for (size_t n = 0; n < out.size(); ++n)
		{
			const double t = static_cast<double>(n) / kEngineRate;
			double sum = offset(t);
			for (const Partial& partial : partials)
				sum += partial.peak * partial.level(t) * std::sin(2.0 * M_PI * partial.hz * t);
			out[n] = static_cast<float>(sum);
		}
		return out;
	}

	// Released at 0.5 s, silent (-60 dB) `seconds` later.
	Level releasedIn(double seconds)
	{
		return [seconds](double t) { return t < 0.5 ? 1.0 : std::pow(0.001, (t - 0.5) / seconds); };
	}
}

// The detector hears an instant release, a layer stopping within a millisecond and a step, and
// leaves alone a release of 0.1 s, the troughs of beating layers and the edges of a low saw.
TEST(LibraryTransients, TheClickDetectorHearsCutsAndStepsOnly)
{
	const Level stopsAt300ms = [](double t) { return std::clamp((0.3 - t) * 1000.0, 0.0, 1.0); };
	std::vector<Partial> lowSaw;
	for (int h = 1; h * 65.4 < 16000.0; ++h)
		lowSaw.push_back({h * 65.4, 0.3 / h});
	const struct
	{
		const char* what;
		std::vector<float> samples;
		bool clicks;
	} cases[] = {
	    {"instant release", sines({{1000.0, 0.3, releasedIn(0.001)}}), true},
	    {"0.1 s release", sines({{1000.0, 0.3, releasedIn(0.1)}}), false},
	    {"beating, released", sines({{3000.0, 0.2, releasedIn(0.16)}, {3020.9, 0.2, releasedIn(0.16)}}), false},
	    {"layer stops in 1 ms", sines({{220.0, 0.2}, {2000.0, 0.2, stopsAt300ms}}), true},
	    {"step", sines({{65.4, 0.3}}, [](double t) { return t < 0.4 ? 0.0 : 0.02; }), true},
	    {"low saw", sines(lowSaw), false},
	};
	for (const auto& c : cases)
	{
		const Click click = worstClick(c.samples, kEngineRate, 0.005);
		std::printf("  %-20s %5.1f dB\n", c.what, click.decibels);
		EXPECT_EQ(click.decibels >= kAudibleClick, c.clicks) << c.what;
	}
}

TEST(LibraryTransients, NotesPlayAndEndWithoutClicks)
{
	int clicking = 0;
	for (const FactorySingle& single : factorySingles())
	{
		Click worst;
		uint8_t worstKey = 0;
		for (const uint8_t key : {36, 60, 84, 96, 108})
		{
			Note note;
			note.key = key;
			note.seconds = 1.0;
			note.releaseAfter = 0.5;
			const Click click = worstClick(play(*single.preset, note), note.rate, 0.005);
			if (click.decibels > worst.decibels)
			{
				worst = click;
				worstKey = key;
			}
		}
		if (worst.decibels >= kAudibleClick)
		{
			++clicking;
			if (clicking <= 40)
				std::printf("  %-28s key %3d: %5.1f dB at %.3f s\n", single.display.c_str(), worstKey, worst.decibels,
				            worst.seconds);
		}
	}
	std::printf(
	    "%d singles click (a step %.0f dB or more above the signal around it) on C2, C4, C6, C7 or C8, held 0.5 s\n",
	    clicking, kAudibleClick);
	EXPECT_EQ(clicking, 0);
}

namespace
{
	// One drum of a kit: played as the kit's section and as its single on its own.
	double kitLevel(EngineHarness& harness, uint8_t channel, uint8_t key)
	{
		harness.engine->clearAllVoices();
		const auto out = harness.render(static_cast<int>(0.6 * kEngineRate), {midi(uint8_t(0x90 | channel), key, 100)});
		return loudness(out[0], kEngineRate);
	}
}

// A kit sounds its drums as loud as the same drums play as singles: its zones never sound
// together from one key.
TEST(LibraryLevels, DrumKitsPlayTheirDrumsAtTheSinglesLevel)
{
	using velklib::PresetBanks;
	EngineHarness harness;
	std::vector<double> differences;
	for (unsigned m = 0; m < PresetBanks::multiCount(); ++m)
	{
		const velklib::MultiPreset& kit = PresetBanks::getFactoryMulti(m);
		const unsigned offset = PresetBanks::getSinglesOffsetForMulti(m);
		const auto plays = [](const velklib::MultiSection& section) { return section.poly != 1 && section.level > 0; };
		const auto isDrum = [&](const velklib::MultiSection& section) {
			return plays(section) && factorySingles()[offset + section.single].family == factory::Family::Drum;
		};
		// A kit: three drums or more and nothing else (in a band the drums make room for the others).
		if (std::count_if(kit.sections.begin(), kit.sections.end(), isDrum) < 3 ||
		    std::count_if(kit.sections.begin(), kit.sections.end(), plays) !=
		        std::count_if(kit.sections.begin(), kit.sections.end(), isDrum))
			continue;
		for (const velklib::MultiSection& section : kit.sections)
		{
			if (!isDrum(section) || section.zoneLow > section.zoneHigh)
				continue;
			const auto key = static_cast<uint8_t>((section.zoneLow + section.zoneHigh) / 2);
			harness.engine->setPlayMode(velklib::PlayMode::Multi);
			harness.engine->setMulti(m);
			const double inKit = kitLevel(harness, static_cast<uint8_t>(section.channel), key);
			harness.engine->setPlayMode(velklib::PlayMode::Single);
			harness.engine->setSingle(offset + static_cast<unsigned>(section.single));
			const double alone = kitLevel(harness, 0, key);
			differences.push_back(inKit - alone);
			EXPECT_NEAR(inKit, alone, 3.0)
			    << PresetBanks::getFactoryPresetName(m, velklib::PlayMode::Multi) << " key " << int(key);
		}
	}
	ASSERT_FALSE(differences.empty());
	std::sort(differences.begin(), differences.end());
	std::printf("Drums in the kits against the same drums as singles: %zu drums, %.1f .. %.1f dB, median %.1f dB\n",
	            differences.size(), differences.front(), differences.back(), differences[differences.size() / 2]);
}
