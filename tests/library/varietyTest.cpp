// Every factory single its own sound, and names that say what plays.

#include "measures.h"
#include "notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace library;
using factory::Family;

namespace
{
	// Everything of a single that reaches the sound: the name does not, nor the sources a
	// two-source single leaves unused, nor muted sources that modulate nothing.
	velklib::SinglePreset soundOf(const velklib::SinglePreset& single)
	{
		// Starts from a full copy, so every field not cleared below still takes part in the
		// equality test. The name is zeroed so that two singles differing only in name compare
		// equal.
		velklib::SinglePreset sound = single;
		std::fill(std::begin(sound.name), std::end(sound.name), '\0');
		// With source2or4 clear only sources 0 and 1 count, so ampModS3S4 cannot reach the sound
		// and is cleared as well.
		const unsigned count = single.source2or4 ? 4 : 2;
		if (count == 2)
			sound.ampModS3S4 = 0;
		for (unsigned s = 0; s < velklib::kSourceCount; ++s)
		{
			// A muted source still counts when its pair's amp-mod flag is set: source 0 while
			// ampModS1S2 is set, source 2 while ampModS3S4 is set.
			const bool modulates = (s == 0 && sound.ampModS1S2) || (s == 2 && sound.ampModS3S4);
			// Unused and non-modulating muted sources are reset to a default source, so leftover
			// settings cannot tell two like sounds apart. The mute flag becomes true inside the
			// count and false past it: a two-source single ends with sources 2 and 3 unmuted,
			// whatever they held.
			if (s >= count || (single.sourceMute[s] && !modulates))
			{
				sound.sources[s] = velklib::SingleSource{};
				sound.sourceMute[s] = s < count;
			}
		}
		return sound;
	}

	// Note's defaults apply (key 60, velocity 100, the engine rate), and releaseAfter stays
	// negative, so the note is held for the whole rendering.
	Note heldNote(double seconds)
	{
		Note note;
		note.seconds = seconds;
		return note;
	}

	std::string lowered(std::string text)
	{
		// Each char passes through unsigned char before tolower, which keeps bytes above 127
		// within tolower's domain.
		std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
		return text;
	}
}

TEST(LibraryVariety, NoTwoSinglesSoundTheSame)
{
	// Each distinct reduced preset is kept with the first single that had it, so a later copy is
	// reported against that first single.
	std::vector<std::pair<velklib::SinglePreset, const FactorySingle*>> sounds;
	int copies = 0;
	for (const FactorySingle& single : factorySingles())
	{
		const velklib::SinglePreset sound = soundOf(*single.preset);
		// The equality test is SinglePreset's operator== on whole reduced presets, checked against
		// every kept sound in turn.
		const auto same =
		    std::find_if(sounds.begin(), sounds.end(), [&](const auto& other) { return other.first == sound; });
		if (same != sounds.end())
		{
			++copies;
			ADD_FAILURE() << single.display << " sounds the same as " << same->second->display;
		}
		else
			sounds.emplace_back(sound, &single);
	}
	std::printf("%d of %zu singles sound the same as an earlier one (every setting that reaches the sound)\n", copies,
	            factorySingles().size());
}

// On a held middle C the Bend, Hard and Mono treatments differ from their plain timbre, as
// much as the other treatments do.
TEST(LibraryVariety, TreatmentsDifferFromTheirTimbre)
{
	// As different as the same note 1.3 dB louder.
	constexpr double kAudible = 0.15;
	// Differences are grouped by suffix for the summary; std::map prints the suffixes in
	// alphabetical order.
	std::map<std::string, std::vector<double>> byTreatment;
	for (const FactorySingle& single : factorySingles())
	{
		// The treatment is the last word of the name. For a name "Glass Pad Wide" the suffix is
		// "Wide" and the plain single sought is "Glass Pad" in the same bank. Names without a
		// space, or ending in some other word, are skipped.
		const auto space = single.name.rfind(' ');
		if (space == std::string::npos)
			continue;
		const std::string suffix = single.name.substr(space + 1);
		if (suffix != "Soft" && suffix != "Wide" && suffix != "Oct" && suffix != "Echo" && suffix != "Bend" &&
		    suffix != "Hard" && suffix != "Mono")
			continue;
		const std::string base = single.name.substr(0, space);
		// Only a plain single from the same bank counts; a treatment without one is skipped rather
		// than failed.
		const auto plain = std::find_if(factorySingles().begin(), factorySingles().end(), [&](const FactorySingle& s) {
			return s.bank == single.bank && s.name == base;
		});
		if (plain == factorySingles().end())
			continue;
		// Both sides render the same held middle C for 1 s, so only the presets differ.
		const double difference =
		    spectralDifference(play(*single.preset, heldNote(1.0)), play(*plain->preset, heldNote(1.0)), kEngineRate);
		byTreatment[suffix].push_back(difference);
		EXPECT_GE(difference, kAudible) << single.display << " against " << plain->display;
	}
	std::printf("Treatments against their plain timbre, held middle C, spectral difference 0..1 (audible from %.2f):\n",
	            kAudible);
	for (auto& [suffix, values] : byTreatment)
	{
		std::sort(values.begin(), values.end());
		// values is sorted, so front() is the least and values[size / 2] the median, the upper one
		// for even counts. No list is empty, because a key only exists after a push.
		const auto below = std::count_if(values.begin(), values.end(), [&](double d) { return d < kAudible; });
		std::printf("  %-5s %3zu pairs: least %.2f, median %.2f; %td below\n", suffix.c_str(), values.size(),
		            values.front(), values[values.size() / 2], below);
	}
}

// Strings, pads and choirs swell in: none reaches its full level within 50 ms.
TEST(LibraryVariety, StringsPadsAndChoirsSwellIn)
{
	int slow = 0, quick = 0, swells = 0;
	for (const FactorySingle& single : factorySingles())
	{
		// Every single is measured for the count of slow ones, but only strings, pads and choirs
		// are held to the 50 ms bound.
		const double rise = riseTime(play(*single.preset, heldNote(3.0)), kEngineRate);
		slow += rise > 0.2;
		if (single.family == Family::Strings || single.family == Family::Pad || single.family == Family::Choir)
		{
			++swells;
			quick += rise <= 0.05;
			EXPECT_GT(rise, 0.05) << single.display << " reaches its full level at once";
		}
	}
	std::printf("%d singles take longer than 200 ms to reach full level; %d of %zd strings, pads and choirs reach it "
	            "within 50 ms\n",
	            slow, quick, static_cast<ptrdiff_t>(swells));
}

// Bells ring with inharmonic partials, reverse sounds swell in.
TEST(LibraryVariety, NamesPromiseWhatPlays)
{
	int bells = 0, harmonicBells = 0, metals = 0, reversed = 0;
	double quickestSwell = HUGE_VAL;
	for (const FactorySingle& single : factorySingles())
	{
		const std::vector<float> samples = play(*single.preset, heldNote(1.0));
		const bool harmonic = isHarmonic(samples, kEngineRate);
		// This is a substring match in any case, so any name containing "bel" counts as a bell.
		if (lowered(single.name).find("bel") != std::string::npos)
		{
			++bells;
			harmonicBells += harmonic;
			EXPECT_FALSE(harmonic) << single.display << " rings like an organ";
		}
		if (single.family == Family::Struck && !harmonic)
			++metals;
		// rfind from position 0 can only match at the start, so this tests for the prefix "Rev ".
		if (single.name.rfind("Rev ", 0) == 0)
		{
			const double rise = riseTime(samples, kEngineRate);
			++reversed;
			// quickestSwell stays HUGE_VAL when no name starts with "Rev ".
			quickestSwell = std::min(quickestSwell, rise);
			EXPECT_GT(rise, 0.1) << single.display << " does not swell";
		}
	}
	std::printf("%d of %d bell-named singles are harmonic; %d struck singles are inharmonic; %d reverse sounds reach "
	            "full level after %.0f ms at the soonest\n",
	            harmonicBells, bells, metals, reversed, 1000.0 * quickestSwell);
}
