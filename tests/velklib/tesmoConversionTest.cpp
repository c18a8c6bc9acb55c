/*
 * Checks convertTesmoPreset, which builds a one-block single dump from a 76-byte record plus a
 * separate name. The output is read back with readBuffer to confirm the header, name, number and
 * fields. A bad size, an overlong name or an out-of-range number each fail with one log line and
 * leave the output vector untouched.
 */
#include "support/logCapture.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace velklib;

namespace
{
	// A sister-module record: the single record without name, mute byte and checksum.
	std::vector<uint8_t> tesmoRecord(unsigned size = 76)
	{
		// Every byte not set below is 50, so the fields compared after conversion are exactly the
		// ones written here.
		std::vector<uint8_t> data(size, 50);
		data[5] = 0x03; // pitch-bend range 3
		data[7] = 0x01; // lfo shape saw
		for (unsigned s = 0; s < 4; ++s)
			data[20 + s] = static_cast<uint8_t>(10 + s); // waves
		return data;
	}
}

TEST(TesmoConversion, ProducesAOneBlockDumpThatReadsBack)
{
	const auto data = tesmoRecord();
	std::vector<uint8_t> out;
	// Header traced: channel 2, one-block function 0x20, internal 0x00 and number 40 = 0x28. The
	// dump is 97 bytes because 76 record bytes, a 10-character name, the mute byte and a checksum
	// make the 88-byte record.
	ASSERT_TRUE(Sysex::convertTesmoPreset(out, 2, 40, "Tesmo Pad", data.data(), 76));
	ASSERT_EQ(out.size(), 97u);
	EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 8)),
	          (std::vector<uint8_t>{0xF0, 0x40, 0x02, 0x20, 0x00, 0x03, 0x00, 0x28}));
	// Record byte 22 is 0 although every input byte is nonzero, and all four sources read back as
	// unmuted.
	EXPECT_EQ(out[8 + 22], 0);
	EXPECT_EQ(out.back(), 0xF7);

	Sysex::SysexResult result;
	ASSERT_TRUE(Sysex::readBuffer(result, out, 255));
	ASSERT_EQ(result.singles.size(), 1u);
	const SinglePreset& single = result.singles[0];
	EXPECT_STREQ(single.name, "Tesmo Pad");
	EXPECT_EQ(result.firstSingle, 40u);
	EXPECT_EQ(single.pitchBendDepth, 3);
	EXPECT_EQ(single.lfoShape, 1);
	for (unsigned s = 0; s < 4; ++s)
	{
		EXPECT_FALSE(single.sourceMute[s]);
		EXPECT_EQ(single.sources[s].wave, 10 + s);
	}
}

TEST(TesmoConversion, RejectsBadInputAndLeavesTheOutputAlone)
{
	struct Case
	{
		unsigned size;
		std::string name;
		uint8_t number;
		const char* reason;
	};
	const Case cases[] = {
	    {75, "Short", 0, "Invalid Tesmo data size"},
	    {76, "Eleven Char", 0, "Invalid Tesmo single name, max length is 10"},
	    {76, "Number", 64, "Preset number needs to be within range 0-63"},
	};
	for (const auto& c : cases)
	{
		const auto data = tesmoRecord(c.size);
		std::vector<uint8_t> out{1, 2, 3};
		LogCapture log;
		EXPECT_FALSE(Sysex::convertTesmoPreset(out, 0, c.number, c.name, data.data(), c.size));
		EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
		EXPECT_EQ(log.texts(), std::vector<std::string>{c.reason});
	}

	const auto data = tesmoRecord();
	std::vector<uint8_t> out;
	// 63 and a name of exactly ten characters are the largest values that are accepted.
	EXPECT_TRUE(Sysex::convertTesmoPreset(out, 0, 63, "Ten Chars!", data.data(), 76));
}
