/*
 * Checks the sysex dumps embedded through velkdata, listed in kDumps in a fixed order that the
 * tests index: entries 0 to 11 are bank dumps and entry 12 is Tesmo. The dumps must have exact
 * sizes and message boundaries. Every record must decode through Sysex::readBuffer without
 * logging, with every field in range and a printable name unique within its dump. Every factory
 * single must have at least one source that can sound.
 */
#include "support/logCapture.h"
#include "velklib/velkbanks.h"
#include "velklib/velksysex.h"

#include "velkdata/velkdata.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace velklib;

namespace
{
	struct Dump
	{
		// A label used only in failure messages.
		const char* name;
		const uint8_t* data;
		uint32_t size;
	};

	const Dump kDumps[] = {
	    {"VELKINT", velkdata::getData_sysex_VELKINT(), velkdata::getDataSize_sysex_VELKINT()},
	    {"A101", velkdata::getData_sysex_A101(), velkdata::getDataSize_sysex_A101()},
	    {"A102", velkdata::getData_sysex_A102(), velkdata::getDataSize_sysex_A102()},
	    {"A103", velkdata::getData_sysex_A103(), velkdata::getDataSize_sysex_A103()},
	    {"A104", velkdata::getData_sysex_A104(), velkdata::getDataSize_sysex_A104()},
	    {"A105", velkdata::getData_sysex_A105(), velkdata::getDataSize_sysex_A105()},
	    {"A200", velkdata::getData_sysex_A200(), velkdata::getDataSize_sysex_A200()},
	    {"E101", velkdata::getData_sysex_E101(), velkdata::getDataSize_sysex_E101()},
	    {"E102", velkdata::getData_sysex_E102(), velkdata::getDataSize_sysex_E102()},
	    {"J101", velkdata::getData_sysex_J101(), velkdata::getDataSize_sysex_J101()},
	    {"J102", velkdata::getData_sysex_J102(), velkdata::getDataSize_sysex_J102()},
	    {"J103", velkdata::getData_sysex_J103(), velkdata::getDataSize_sysex_J103()},
	    {"Tesmo", velkdata::getData_sysex_Tesmo(), velkdata::getDataSize_sysex_Tesmo()},
	};

	// Copies the bytes into a vector so that slices can be compared with operator==.
	std::vector<uint8_t> bytesOf(const Dump& dump) { return {dump.data, dump.data + dump.size}; }

	// The tests vary only the fourth byte and the last one of this eight-byte message opening.
	std::vector<uint8_t> header(uint8_t function, uint8_t s1, uint8_t s2)
	{
		return {0xF0, 0x40, 0x00, function, 0x00, 0x03, s1, s2};
	}

	void expectName(const char* name, std::set<std::string>& seen, const std::string& where)
	{
		const std::string text(name);
		// A name must have 1 to 10 characters, each printable ASCII from space to tilde.
		EXPECT_FALSE(text.empty()) << where;
		EXPECT_LE(text.size(), 10u) << where;
		for (const char c : text)
			EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << where << " " << text;
		// insert's second member is false for a duplicate. Singles and multis of one dump are
		// checked in separate sets.
		EXPECT_TRUE(seen.insert(text).second) << where << ": name '" << text << "' is not unique";
	}

	void expectInRange(const SinglePreset& single, const std::string& where)
	{
		EXPECT_LE(single.volume, 99) << where;
		EXPECT_LE(single.polyMode, 2) << where;
		EXPECT_LE(single.source2or4, 1) << where;
		EXPECT_LE(single.ampModS1S2, 2) << where;
		EXPECT_LE(single.ampModS3S4, 2) << where;
		// These parameters share a maximum of 100, and only that upper bound is tested for them.
		for (const int centred : {int(single.pressureToFreq), int(single.vibratoDepth), int(single.pressureToVibrato),
		                          int(single.autoBendDepth), int(single.velToDepth), int(single.autoBendKeyScaleToTime),
		                          int(single.lfoSpeed), int(single.autoBendTime)})
			EXPECT_LE(centred, 100) << where;
		EXPECT_LE(single.pitchBendDepth, 12) << where;
		EXPECT_LE(single.lfoShape, 3) << where;
		EXPECT_LE(single.keyScaleCurve, 4) << where;
		EXPECT_LE(single.vibWheelMode, 1) << where;
		for (const SingleSource& s : single.sources)
		{
			// coarse is the one source value allowed up to 127. Every value in the list below must
			// lie within 0..100.
			EXPECT_TRUE(s.coarse >= 0 && s.coarse <= 127) << where;
			EXPECT_LE(s.velCurve, 7) << where;
			for (const int value :
			     {s.fine, s.envLevel, s.envDelay, s.envAttack, s.envDecay, s.envSustain, s.envRelease, s.levelModVel,
			      s.levelModPressure, s.levelModKeyScale, s.timeModVel, s.timeModKeyScale, s.freqKeyScaleToFreq})
				EXPECT_TRUE(value >= 0 && value <= 100) << where;
		}
	}

	void expectInRange(const MultiPreset& multi, unsigned singlesInBank, const std::string& where)
	{
		EXPECT_LE(multi.volume, 99) << where;
		bool anySectionOn = false;
		for (const MultiSection& s : multi.sections)
		{
			// The section must refer to one of the bank's singles; callers pass 64.
			EXPECT_LT(unsigned(s.single), singlesInBank) << where;
			EXPECT_TRUE(s.zoneLow >= 0 && s.zoneLow <= 127 && s.zoneHigh >= 0 && s.zoneHigh <= 127) << where;
			EXPECT_LE(s.poly, 9) << where;
			EXPECT_LE(s.output, 2) << where;
			EXPECT_LE(s.channel, 15) << where;
			EXPECT_LE(s.velocity, 2) << where;
			EXPECT_TRUE(s.transpose >= -24 && s.transpose <= 24) << where;
			EXPECT_TRUE(s.tune >= -50 && s.tune <= 50) << where;
			EXPECT_LE(s.level, 100) << where;
			// A section counts as playing when its poly value is not 1 and its level is not 0.
			anySectionOn = anySectionOn || (s.poly != 1 && s.level != 0);
		}
		EXPECT_TRUE(anySectionOn) << where << ": no section plays";
	}
}

TEST(FactoryLibrary, DumpsHaveTheExactSizesAndHeaders)
{
	// A bank dump is 8091 bytes holding three messages at bytes 0..2824, 2825..5649 and
	// 5650..8090. Each opens with a function-0x21 header whose last byte is 0x00, 0x20 or 0x40,
	// and each ends with F7.
	for (size_t b = 0; b < 12; ++b)
	{
		const auto bytes = bytesOf(kDumps[b]);
		ASSERT_EQ(bytes.size(), 8091u) << kDumps[b].name;
		EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), header(0x21, 0, 0x00)) << kDumps[b].name;
		EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2825, bytes.begin() + 2833), header(0x21, 0, 0x20));
		EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5650, bytes.begin() + 5658), header(0x21, 0, 0x40));
		for (const size_t end : {2824u, 5649u, 8090u})
			EXPECT_EQ(bytes[end], 0xF7) << kDumps[b].name << " " << end;
	}
	const auto tesmo = bytesOf(kDumps[12]);
	ASSERT_EQ(tesmo.size(), 19400u);
	// Tesmo holds 200 messages of 97 bytes, 19400 in all. The header's last byte counts 0..63 and
	// wraps, so message 64 carries 0 again.
	for (unsigned i = 0; i < 200; ++i)
	{
		const auto start = tesmo.begin() + 97 * i;
		EXPECT_EQ(std::vector<uint8_t>(start, start + 8), header(0x20, 0, uint8_t(i % 64))) << i;
		EXPECT_EQ(start[96], 0xF7) << i;
	}
}

TEST(FactoryLibrary, EveryRecordReadsBackCleanAndInRange)
{
	for (size_t b = 0; b < 13; ++b)
	{
		LogCapture log;
		Sysex::SysexResult result;
		EXPECT_TRUE(Sysex::readBuffer(result, bytesOf(kDumps[b]), Sysex::kAnyChannel));
		// gtest builds the streamed message only when the expectation fails, so front() is reached
		// only when the log holds a text.
		EXPECT_TRUE(log.texts().empty()) << kDumps[b].name << ": " << log.texts().front();
		const bool tesmo = b == 12;
		// A bank dump yields 64 singles and 32 multis; Tesmo yields 200 singles and no multis.
		ASSERT_EQ(result.singles.size(), tesmo ? 200u : 64u) << kDumps[b].name;
		ASSERT_EQ(result.multis.size(), tesmo ? 0u : 32u) << kDumps[b].name;

		std::set<std::string> singleNames, multiNames;
		for (size_t i = 0; i < result.singles.size(); ++i)
		{
			const std::string where = std::string(kDumps[b].name) + " single " + std::to_string(i + 1);
			expectName(result.singles[i].name, singleNames, where);
			expectInRange(result.singles[i], where);
		}
		for (size_t i = 0; i < result.multis.size(); ++i)
		{
			const std::string where = std::string(kDumps[b].name) + " multi " + std::to_string(i + 1);
			expectName(result.multis[i].name, multiNames, where);
			expectInRange(result.multis[i], 64, where);
		}
	}
}

TEST(FactoryLibrary, EverySingleHasAnAudibleSource)
{
	for (unsigned i = 0; i < PresetBanks::singleCount(); ++i)
	{
		const SinglePreset& single = PresetBanks::getFactorySingle(i);
		// source2or4 selects four sources instead of two. A source counts as audible only if it is
		// unmuted and its envelope level is above 0.
		const unsigned sources = single.source2or4 ? 4 : 2;
		bool audible = false;
		for (unsigned s = 0; s < sources; ++s)
			audible = audible || (!single.sourceMute[s] && single.sources[s].envLevel > 0);
		EXPECT_TRUE(audible) << PresetBanks::getSingleNumberAsName(i) << " " << single.name;
	}
}
