// How the factory singles answer velocity: middle C at velocities 30, 100 and 127.

#include "measures.h"
#include "notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace library;
using factory::Family;

namespace
{
	struct Touch
	{
		const FactorySingle* single;
		double level[3]; // dB at velocities 30, 100, 127
		double brightness[3];

		double range() const { return level[2] - level[0]; }
		bool sensitive() const { return range() >= 1.5; }
		bool brighter() const { return brightness[2] >= 1.1 * brightness[0]; }
		// A player hears the step from 100 to 127 in level or in colour.
		bool hardDiffersFromFirm() const
		{
			return std::fabs(level[2] - level[1]) >= 1.0 || std::fabs(brightness[2] / brightness[1] - 1.0) >= 0.1;
		}
	};

	const std::vector<Touch>& touches()
	{
		static const std::vector<Touch> all = [] {
			std::vector<Touch> result;
			for (const FactorySingle& single : factorySingles())
			{
				Touch touch{&single, {}, {}};
				const uint8_t velocities[3] = {30, 100, 127};
				for (int v = 0; v < 3; ++v)
				{
					Note note;
					note.velocity = velocities[v];
					note.seconds = 1.2;
					const std::vector<float> samples = play(*single.preset, note);
					touch.level[v] = loudness(samples, note.rate);
					touch.brightness[v] = brightness(samples, note.rate);
				}
				result.push_back(touch);
			}
			return result;
		}();
		return all;
	}

	bool inFamilies(const Touch& touch, std::initializer_list<Family> families)
	{
		return std::find(families.begin(), families.end(), touch.single->family) != families.end();
	}

	double median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values.empty() ? 0.0 : values[values.size() / 2];
	}

	const char* familyName(Family family)
	{
		static const char* const kNames[] = {"keys", "plucked", "struck",  "bass", "drum",  "brass", "wind",
		                                     "lead", "organ",   "strings", "pad",  "choir", "effect"};
		return kNames[static_cast<int>(family)];
	}
}

// Keys, plucked, struck, bass, brass and drum sounds span at least 15 dB from soft to hard
// notes (median); organs, pads, strings and choirs may stay flatter.
TEST(LibraryDynamics, PercussiveAndBrassSinglesSpanFifteenDecibels)
{
	std::map<Family, std::vector<double>> ranges;
	std::vector<double> all, dynamic;
	int flat = 0;
	for (const Touch& touch : touches())
	{
		ranges[touch.single->family].push_back(touch.range());
		all.push_back(touch.range());
		flat += touch.range() < 1.5;
		if (inFamilies(touch,
		               {Family::Keys, Family::Plucked, Family::Struck, Family::Bass, Family::Brass, Family::Drum}))
			dynamic.push_back(touch.range());
	}
	std::printf("Level from velocity 30 to 127 at middle C: median %.1f dB over all %zu singles, %d change less "
	            "than 1.5 dB\n",
	            median(all), all.size(), flat);
	for (const auto& [family, values] : ranges)
		std::printf("  %-8s %3zu singles, median %5.1f dB\n", familyName(family), values.size(), median(values));
	std::printf("  keys, plucked, struck, bass, brass and drums: median %.1f dB\n", median(dynamic));
	EXPECT_GE(median(dynamic), 15.0);
}

// Every single that answers velocity sounds different at 127 than at 100.
TEST(LibraryDynamics, HardNotesDifferFromFirmOnes)
{
	int sensitive = 0, same = 0;
	for (const Touch& touch : touches())
		if (touch.sensitive())
		{
			++sensitive;
			same += !touch.hardDiffersFromFirm();
			EXPECT_TRUE(touch.hardDiffersFromFirm())
			    << touch.single->display << ": 100 and 127 differ by " << touch.level[2] - touch.level[1] << " dB";
		}
	std::printf("%d velocity-sensitive singles (1.5 dB or more from 30 to 127), %d sound the same at 100 and 127 "
	            "(less than 1 dB apart, centroids within 10 %%)\n",
	            sensitive, same);
}

// A brighter layer comes in with velocity in at least a third of the keys, plucked and brass.
TEST(LibraryDynamics, HardNotesAreBrighter)
{
	int brighter = 0, group = 0, groupBrighter = 0;
	for (const Touch& touch : touches())
	{
		brighter += touch.brighter();
		if (inFamilies(touch, {Family::Keys, Family::Plucked, Family::Brass}))
		{
			++group;
			groupBrighter += touch.brighter();
		}
	}
	std::printf("Brighter at 127 than at 30 (centroid 10 %% higher): %d singles; %d of %d keys, plucked and "
	            "brass\n",
	            brighter, groupBrighter, group);
	EXPECT_GE(3 * groupBrighter, group);
}
