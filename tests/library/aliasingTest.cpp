// The factory singles free of aliasing up to the top of the keyboard.

#include "measures.h"
#include "notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace library;

// No alias component above -40 dB of a note's loudest partial in the audible band, on every
// single at the top keys at full velocity (the factory generator checks every key up to 108
// for every source; this measures what the engine plays).
TEST(LibraryAliasing, NoSingleAliasesUpToTheTopKey)
{
	constexpr double kLimit = -40.0;                // dB
	constexpr uint8_t kKeys[] = {90, 99, 107, 108}; // 107: B7
	constexpr uint8_t kVelocity = 127;
	for (const uint8_t key : kKeys)
	{
		int above20 = 0, above30 = 0, above40 = 0;
		std::vector<std::pair<double, const FactorySingle*>> worst;
		for (const FactorySingle& single : factorySingles())
		{
			const double alias = aliasLevel(*single.preset, key, kVelocity);
			above20 += alias > -20.0;
			above30 += alias > -30.0;
			above40 += alias > kLimit;
			worst.emplace_back(alias, &single);
			EXPECT_LE(alias, kLimit) << single.display << " at key " << int(key);
		}
		std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
		std::printf("Key %d at velocity %d: %d singles alias above -20 dB, %d above -30 dB, %d above -40 dB; worst "
		            "%.1f dB (%s)\n",
		            key, kVelocity, above20, above30, above40, worst.front().first,
		            worst.front().second->display.c_str());
	}
}
