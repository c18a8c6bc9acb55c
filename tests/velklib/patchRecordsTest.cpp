/*
 * Checks the byte layout of single and multi patch records: the checksum, name encoding, field
 * packing and the range checks applied on reading. readSingle and readMulti fill a preset from a
 * record, and writeSingle and writeMulti produce one. Tests round-trip records through both.
 * sealRecord must follow any byte edit, because readers reject a record whose last byte is not the
 * checksum of the bytes before it. Readers log problems, refusing some out-of-range values and
 * keeping others with a warning.
 */
#include "support/logCapture.h"
#include "velklib/velkpreset.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

using namespace velklib;

namespace
{
	using SingleRecord = std::array<uint8_t, kSingleRecordSize>;
	using MultiRecord = std::array<uint8_t, kMultiRecordSize>;

	template <size_t N>
	void sealRecord(std::array<uint8_t, N>& record)
	{
		// The last byte holds the checksum of every byte before it.
		record[N - 1] = getChecksum(record.data(), N - 1);
	}

	// Any 7-bit bytes with a valid pitch-bend range and vibrato wheel mode.
	SingleRecord randomSingleRecord(unsigned seed)
	{
		std::mt19937 random(seed);
		SingleRecord record{};
		for (auto& byte : record)
			byte = static_cast<uint8_t>(random() & 0x7F);
		for (unsigned i = 0; i < kNameLength; ++i)
			record[i] = static_cast<uint8_t>('A' + random() % 26);
		// Byte 15 keeps its upper bits and gets a low nibble of 0..12, the pitch bend range
		// readSingle accepts.
		record[15] = static_cast<uint8_t>((record[15] & 0x70) | (random() % 13));
		// The vibrato wheel mode sits in bits 5 and 6, so clearing bit 6 leaves a mode of 0 or 1.
		record[17] &= 0x3F;
		sealRecord(record);
		return record;
	}

	SingleRecord recordOf(const SinglePreset& preset)
	{
		SingleRecord record{};
		writeSingle(record.data(), preset);
		return record;
	}

	MultiRecord recordOf(const MultiPreset& preset)
	{
		MultiRecord record{};
		writeMulti(record.data(), preset);
		return record;
	}
}

TEST(Checksum, StartsFromA5AndKeepsSevenBits)
{
	// Empty input gives 0x25, which is 0xA5 with bit 7 dropped. 0xA5 + 0x50 + 0x0B is 0x100, whose
	// low seven bits are 0.
	EXPECT_EQ(getChecksum(nullptr, 0), 0x25);
	const uint8_t bytes[] = {0x50, 0x0B};
	EXPECT_EQ(getChecksum(bytes, 2), 0);
}

TEST(Names, ShortNameIsSpacePaddedAndReadsBackTrimmed)
{
	uint8_t bytes[kNameLength];
	writeName(bytes, "AB", kNameLength);
	// The name is padded with spaces to kNameLength and no zero terminator is written.
	EXPECT_EQ(std::memcmp(bytes, "AB        ", kNameLength), 0);

	char name[kNameLength + 1];
	EXPECT_TRUE(readName(name, bytes, kNameLength));
	EXPECT_STREQ(name, "AB");
}

TEST(Names, CharactersBeyondSevenBitsAreWrittenAsQuestionMarks)
{
	uint8_t bytes[kNameLength];
	writeName(bytes, "Caf\xC3\xA9", kNameLength);
	// é is two UTF-8 bytes, both outside 7 bits, so each becomes a question mark.
	EXPECT_EQ(std::memcmp(bytes, "Caf??     ", kNameLength), 0);
}

TEST(Names, AllSpacesReadAsEmptyName)
{
	const uint8_t bytes[] = "          ";
	char name[kNameLength + 1];
	// A name of only spaces reads as empty, and readName returns false.
	EXPECT_FALSE(readName(name, bytes, kNameLength));
	EXPECT_STREQ(name, "");
}

TEST(Names, ZeroByteEndsTheName)
{
	const uint8_t bytes[kNameLength] = {'P', 'i', 'a', 0, 'n', 'o', ' ', ' ', ' ', ' '};
	char name[kNameLength + 1];
	EXPECT_TRUE(readName(name, bytes, kNameLength));
	EXPECT_STREQ(name, "Pia");
}

TEST(SingleRecord, ReadingAndWritingReproducesEveryMeaningfulBit)
{
	for (unsigned seed = 1; seed <= 50; ++seed)
	{
		SingleRecord original = randomSingleRecord(seed);
		// Clearing the upper mute bits avoids the warning path, whose write-back differs from the
		// input.
		original[22] &= 0x0F;
		sealRecord(original);
		SinglePreset preset;
		ASSERT_TRUE(readSingle(preset, original.data()));

		SingleRecord expected = original;
		// The writer keeps only the low nibble of byte 15, so the expected record drops the upper
		// bits the random one had.
		expected[15] &= 0x0F;
		sealRecord(expected);
		EXPECT_EQ(recordOf(preset), expected) << "seed " << seed;
	}
}

TEST(SingleRecord, WaveAbove127UsesBitZeroOfTheFlagsByte)
{
	SinglePreset preset;
	preset.sources[2].wave = 200;
	const SingleRecord record = recordOf(preset);
	// Wave bytes start at 31 and flag bytes at 35. 200 is stored as 72 (0x48), with bit 0 of the
	// flags byte carrying the 128.
	EXPECT_EQ(record[31 + 2], 0x48);
	EXPECT_EQ(record[35 + 2] & 1, 1);

	SinglePreset read;
	ASSERT_TRUE(readSingle(read, record.data()));
	EXPECT_EQ(read.sources[2].wave, 200);
}

TEST(SingleRecord, WrongChecksumFailsAndLeavesTheRecordUntouched)
{
	SingleRecord record = randomSingleRecord(7);
	const uint8_t expected = record[87];
	// Byte 87 is the checksum written by sealRecord; adding one within 7 bits breaks it.
	record[87] = static_cast<uint8_t>((expected + 1) & 0x7F);

	SinglePreset preset;
	std::strcpy(preset.name, "Keep");
	const SinglePreset before = preset;
	LogCapture log;
	EXPECT_FALSE(readSingle(preset, record.data()));
	EXPECT_EQ(preset, before);
	ASSERT_EQ(log.texts().size(), 1u);
	EXPECT_EQ(log.texts()[0],
	          "Invalid checksum, expected " + std::to_string(expected) + " but got " + std::to_string(record[87]));
}

TEST(SingleRecord, PitchBendRangeUsesTheLowNibbleAndRejectsAbove12)
{
	SingleRecord record = randomSingleRecord(3);
	// 0x1C has low nibble 12 and is accepted despite its upper bit; 0x0D is 13 and is refused.
	record[15] = 0x1C;
	sealRecord(record);
	SinglePreset preset;
	EXPECT_TRUE(readSingle(preset, record.data()));
	EXPECT_EQ(preset.pitchBendDepth, 12);

	record[15] = 0x0D;
	sealRecord(record);
	LogCapture log;
	EXPECT_FALSE(readSingle(preset, record.data()));
	EXPECT_TRUE(log.contains("Invalid pitch bend range, valid is 0-12 but got 13"));
}

TEST(SingleRecord, OutOfRangeVibratoWheelModeKeepsBitZeroWithAWarning)
{
	SingleRecord record = randomSingleRecord(4);
	std::memcpy(record.data(), "Vib Test  ", kNameLength);
	// Mode 3 goes into bits 5 and 6. The reader keeps bit 0, giving 1, and the warning is prefixed
	// with the patch name.
	record[17] = static_cast<uint8_t>((record[17] & 0x1F) | (3 << 5));
	sealRecord(record);
	SinglePreset preset;
	LogCapture log;
	EXPECT_TRUE(readSingle(preset, record.data()));
	EXPECT_EQ(preset.vibWheelMode, 1);
	EXPECT_TRUE(log.contains("Vib Test: Invalid vibrato wheel mode, needs to be 0 or 1 but got 3"));
}

TEST(SingleRecord, MuteFlagsWithUpperBitsAreReadWithAWarning)
{
	SingleRecord record = randomSingleRecord(5);
	// 0x1F sets all four mute bits plus bit 4. The flags are still read, with a warning, and
	// written back as 0x0F.
	record[22] = 0x1F;
	sealRecord(record);
	SinglePreset preset;
	LogCapture log;
	EXPECT_TRUE(readSingle(preset, record.data()));
	for (bool muted : preset.sourceMute)
		EXPECT_TRUE(muted);
	EXPECT_TRUE(log.contains("Invalid sources mute flags, allowed are 0000xxxx but got 31"));
	EXPECT_EQ(recordOf(preset)[22], 0x0F);
}

// Values outside a field's width must never leak into neighbouring fields or
// produce a byte of 80h or more inside a system-exclusive message.
TEST(SingleRecord, WriterMasksEveryFieldToItsWidth)
{
	SinglePreset preset;
	preset.volume = 200;
	preset.polyMode = 7;
	preset.source2or4 = 3;
	preset.ampModS1S2 = 255;
	preset.ampModS3S4 = -1;
	preset.pitchBendDepth = 99;
	preset.lfoShape = 9;
	preset.keyScaleCurve = 12;
	preset.vibWheelMode = 5;
	preset.lfoSpeed = 255;
	for (auto& source : preset.sources)
	{
		source.fine = 300;
		source.coarse = -5;
		source.velCurve = 15;
		source.envLevel = 1000;
		source.freqKeyScaleToFreq = 128;
	}
	for (uint8_t byte : recordOf(preset))
		EXPECT_LE(byte, 0x7F);
}

TEST(MultiRecord, ReadsSingleTransposeAndTuneFromTheirOffsets)
{
	MultiPreset preset;
	MultiRecord record = recordOf(preset);
	// Single byte 0x7F reads as 63, so only six bits count. Transpose raw 0 reads as -24, and tune
	// raw 100 as 50.
	record[11 + 3] = 0x7F;
	record[51 + 3] = 0;
	record[59 + 3] = 100;
	sealRecord(record);
	ASSERT_TRUE(readMulti(preset, record.data()));
	EXPECT_EQ(preset.sections[3].single, 63);
	EXPECT_EQ(preset.sections[3].transpose, -24);
	EXPECT_EQ(preset.sections[3].tune, 50);
}

TEST(MultiRecord, ModeIsWrittenAsBitSixButNeverReadBack)
{
	MultiPreset preset;
	preset.sections[0].mode = 1;
	preset.sections[1].mode = 2;
	preset.sections[2].mode = 0;
	const MultiRecord record = recordOf(preset);
	// Only mode 1 sets bit 6 of byte 43 + section; modes 2 and 0 both leave it clear.
	EXPECT_EQ(record[43 + 0] & 0x40, 0x40);
	EXPECT_EQ(record[43 + 1] & 0x40, 0);
	EXPECT_EQ(record[43 + 2] & 0x40, 0);

	MultiPreset read;
	ASSERT_TRUE(readMulti(read, record.data()));
	for (const auto& section : read.sections)
		EXPECT_EQ(section.mode, 0);
}

TEST(MultiRecord, RoundTripKeepsEverySection)
{
	MultiPreset preset;
	std::strcpy(preset.name, "Split Bass");
	preset.volume = 80;
	for (unsigned k = 0; k < kSectionCount; ++k)
	{
		auto& section = preset.sections[k];
		// The values differ per section, so a field read from the wrong section would show up as a
		// mismatch.
		section = {static_cast<int>(k * 7),       static_cast<int>(k * 10), static_cast<int>(120 - k),
		           static_cast<int>(k),           static_cast<int>(k % 3),  0,
		           static_cast<int>(15 - k),      static_cast<int>(k % 3),  static_cast<int>(k * 6) - 24,
		           static_cast<int>(k * 14) - 50, static_cast<int>(k * 12)};
	}
	MultiPreset read;
	ASSERT_TRUE(readMulti(read, recordOf(preset).data()));
	EXPECT_EQ(read, preset);
}

TEST(MultiRecord, OutOfRangeValuesAreLoggedAndKept)
{
	MultiRecord record = recordOf(MultiPreset{});
	std::memcpy(record.data(), "Odd       ", kNameLength);
	// Byte 10 holds the multi volume.
	record[10] = 120;
	record[35 + 2] = 0x3B; // poly 11, output 3
	record[43 + 4] = 0x30; // velocity 3
	record[67 + 5] = 101;
	sealRecord(record);

	MultiPreset preset;
	LogCapture log;
	// Each bad value is logged with its section, yet it is stored and readMulti still succeeds.
	ASSERT_TRUE(readMulti(preset, record.data()));
	EXPECT_EQ(preset.volume, 120);
	EXPECT_EQ(preset.sections[2].poly, 11);
	EXPECT_EQ(preset.sections[5].level, 101);
	const std::vector<std::string> expected{
	    "Odd: Invalid multi volume 120",
	    "Odd: Invalid multi poly mode 11",
	    "Odd: Invalid multi output mode 3 in section 2",
	    "Odd: Invalid multi velo switch 3 in section 4",
	    "Odd: Invalid multi section level 101 in section 5",
	};
	EXPECT_EQ(log.texts(), expected);
}

TEST(MultiRecord, WriterMasksEveryFieldToItsWidth)
{
	MultiPreset preset;
	preset.volume = 500;
	for (auto& section : preset.sections)
		section = {255, 200, -1, 31, 7, 3, 99, 9, 200, -300, 1000};
	for (uint8_t byte : recordOf(preset))
		EXPECT_LE(byte, 0x7F);
}
