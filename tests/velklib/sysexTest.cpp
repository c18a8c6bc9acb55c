/*
 * Drives the Sysex reader and writer against each other. Helper functions build named presets and
 * encode them with the writers, readBuffer decodes the bytes into a SysexResult, and the tests
 * compare its preset lists, first numbers, channel, requests and flags. Log output is checked
 * through a LogCapture made in each test, often as the exact list of lines, so a check that logs
 * too much or too little fails. Byte offsets follow one layout: F0, manufacturer, channel,
 * function, group, machine ID, subcommand 1 and subcommand 2 fill bytes 0 to 7, records follow,
 * and F7 ends the message.
 */
#include "support/logCapture.h"
#include "support/testFiles.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velklib;
using Result = Sysex::SysexResult;

namespace
{
	// std::string::copy writes at most kNameLength characters and appends no terminator. Longer
	// names are cut, and whatever follows the copied text is what the preset held after default
	// construction.
	template <typename Preset>
	Preset named(const std::string& name)
	{
		Preset preset;
		name.copy(preset.name, kNameLength);
		return preset;
	}

	SinglePreset namedSingle(const std::string& name) { return named<SinglePreset>(name); }

	MultiPreset namedMulti(const std::string& name) { return named<MultiPreset>(name); }

	// A factory-style bank: singles 1-32, singles 33-64 and the 32 multis as three all-block dumps.
	std::vector<uint8_t> bankDump()
	{
		std::vector<SinglePreset> singles;
		std::vector<MultiPreset> multis;
		for (int i = 0; i < 32; ++i)
		{
			singles.push_back(namedSingle("Single " + std::to_string(i)));
			multis.push_back(namedMulti("Multi " + std::to_string(i)));
		}
		std::vector<uint8_t> upper, lower, multiBytes;
		EXPECT_TRUE(Sysex::writeSingles(upper, singles, 0, InternalUpper, 0));
		// The same 32 presets go to the lower half with first number 0, and the reader files them
		// as numbers 32 to 63. That is why the bank test finds "Single 1" at index 33.
		EXPECT_TRUE(Sysex::writeSingles(lower, singles, 0, InternalLower, 0));
		EXPECT_TRUE(Sysex::writeMultis(multiBytes, multis, 0, InternalUpper, 0));
		// The upper singles come first, so the checksum test can find its third single by its
		// offset from the start of the buffer.
		return upper + lower + multiBytes;
	}

	// One single in a one-block dump takes 97 bytes: the 8-byte header, one 88-byte record and the
	// closing F7.
	std::vector<uint8_t> oneSingleDump(uint8_t number, StorageLocation location, uint8_t channel = 0)
	{
		std::vector<uint8_t> bytes;
		EXPECT_TRUE(Sysex::writeSingle(bytes, namedSingle("One"), channel, location, number));
		return bytes;
	}
}

TEST(SysexReader, MachineIdRequestIsShortAndSetsItsFlag)
{
	Result result;
	// A machine ID request is only F0, manufacturer 0x40, the channel, function 0x60 and F7. The
	// filter value 255 lets every channel through, as the omni read in the channel test shows.
	EXPECT_TRUE(Sysex::readBuffer(result, {0xF0, 0x40, 0x00, 0x60, 0xF7}, 255));
	EXPECT_TRUE(result.machineIdRequest);
	EXPECT_EQ(result.channel, 0);
}

TEST(SysexReader, BytesWithoutAnEndByteAreNeverParsed)
{
	Result result;
	LogCapture log;
	// A second F0 arrives before any F7 and the buffer then ends, so no message is complete: the
	// reader returns false and logs nothing.
	EXPECT_FALSE(Sysex::readBuffer(result, {0xF0, 0x40, 0x00, 0x60, 0x00, 0xF0, 0x40}, 255));
	EXPECT_FALSE(result.machineIdRequest);
	EXPECT_TRUE(log.texts().empty());
}

TEST(SysexReader, FactoryBankYieldsAllSinglesAndMultis)
{
	Result result;
	ASSERT_TRUE(Sysex::readBuffer(result, bankDump(), 255));
	EXPECT_EQ(result.singles.size(), 64u);
	EXPECT_EQ(result.multis.size(), 32u);
	// firstSingle is 32 although the first dump started at 0, so it reflects the lower-half dump
	// that was read last.
	EXPECT_EQ(result.firstSingle, 32u);
	EXPECT_EQ(result.firstMulti, 0u);
	// Singles are appended in message order, so index 33 is the second preset of the lower dump.
	EXPECT_STREQ(result.singles[33].name, "Single 1");
	EXPECT_STREQ(result.multis[31].name, "Multi 31");
}

TEST(SysexReader, OneBlockDumpAddressesItsSingle)
{
	// 0x25 is 37, a lower-half number, so InternalLower is a location the writer accepts for it.
	const auto bytes = oneSingleDump(0x25, InternalLower);
	ASSERT_EQ(bytes.size(), 97u);
	Result result;
	ASSERT_TRUE(Sysex::readBuffer(result, bytes, 255));
	ASSERT_EQ(result.singles.size(), 1u);
	EXPECT_EQ(result.firstSingle, 37u);
}

TEST(SysexReader, ChannelFilterSkipsOtherChannels)
{
	const auto bytes = oneSingleDump(3, InternalUpper, 4);
	Result filtered;
	LogCapture log;
	// The dump is on channel 4, so a filter of 3 makes the read fail with a log line. The filter
	// 255 accepts it and records the channel.
	EXPECT_FALSE(Sysex::readBuffer(filtered, bytes, 3));
	EXPECT_TRUE(filtered.singles.empty());
	EXPECT_TRUE(log.contains("Skipping read, expected channel 3 but sysex has 4"));

	Result omni;
	EXPECT_TRUE(Sysex::readBuffer(omni, bytes, 255));
	EXPECT_EQ(omni.channel, 4);
}

TEST(SysexReader, ParameterSendUnpacksSourceAndEightBitValue)
{
	Result result;
	// Traced: 0x1E is parameter 30. 0x05 holds the source in its upper bits (0x05 >> 1 = 2) and
	// the value's top bit in bit 0, which joins 0x12 to give 0x80 + 0x12 = 146.
	ASSERT_TRUE(Sysex::readBuffer(result, {0xF0, 0x40, 0x00, 0x10, 0x00, 0x03, 0x1E, 0x05, 0x12, 0xF7}, 255));
	ASSERT_EQ(result.parameterChanges.size(), 1u);
	EXPECT_EQ(result.parameterChanges[0], (Sysex::ParameterChange{30, 2, 146}));
}

TEST(SysexReader, RequestsAddressSinglesAndMultis)
{
	Result result;
	// Traced: external 0x05 is single 64 + 5 = 69, internal 0x43 is multi 0x43 - 0x40 = 3,
	// external 0x20 is all singles from 64 + 32 = 96, and external 0x40 is all multis from 32 + 0
	// = 32.
	const std::vector<uint8_t> bytes{
	    0xF0, 0x40, 0x02, 0x00, 0x00, 0x03, 0x01, 0x05, 0xF7, // one single: external 5 -> 69
	    0xF0, 0x40, 0x02, 0x00, 0x00, 0x03, 0x00, 0x43, 0xF7, // one multi: 3
	    0xF0, 0x40, 0x02, 0x01, 0x00, 0x03, 0x01, 0x20, 0xF7, // all singles from 96
	    0xF0, 0x40, 0x02, 0x01, 0x00, 0x03, 0x01, 0x40, 0xF7, // all multis from 32
	};
	ASSERT_TRUE(Sysex::readBuffer(result, bytes, 255));
	EXPECT_EQ(result.singleRequests, std::vector<unsigned>{69});
	EXPECT_EQ(result.multiRequests, std::vector<unsigned>{3});
	EXPECT_TRUE(result.allSinglesRequest);
	EXPECT_EQ(result.firstSingle, 96u);
	EXPECT_TRUE(result.allMultisRequest);
	EXPECT_EQ(result.firstMulti, 32u);
	EXPECT_EQ(result.channel, 2);
}

TEST(SysexReader, SubcommandOneAboveOneIsReadAsItsLowBit)
{
	auto bytes = oneSingleDump(5, InternalUpper);
	// Byte 6 is subcommand 1. The value 2 is read through its low bit as 0 (internal), so number 5
	// gains no external offset, and a warning is logged.
	bytes[6] = 2;
	Result result;
	LogCapture log;
	ASSERT_TRUE(Sysex::readBuffer(result, bytes, 255));
	EXPECT_EQ(result.firstSingle, 5u);
	EXPECT_TRUE(log.contains("Expected subcommand 1 to be 0=intern or 1=extern but got 2, treating as 0"));
}

TEST(SysexReader, RejectsMessagesWithTheirReason)
{
	struct Case
	{
		std::vector<uint8_t> bytes;
		const char* reason;
	};
	// Each message fails exactly one check and keeps every earlier field valid, so the one
	// expected log line shows which check runs first. The minimum length grows as the reader
	// learns more: 4 before the function is known, 10 for a parameter send, and 7 and then 9 for a
	// dump header.
	const Case cases[] = {
	    {{0xF0, 0x41, 0x00, 0x60, 0xF7}, "Sysex from wrong manufacturer"},
	    {{0xF0, 0x40, 0x10, 0x60, 0xF7}, "Invalid channel number 16, expected 0-15"},
	    {{0xF0, 0x40, 0x00, 0x40, 0x01, 0x03, 0xF7}, "Expected group to be 0x00 (Synthesizer group) but got 1"},
	    {{0xF0, 0x40, 0x00, 0x40, 0x00, 0x04, 0xF7}, "Expected machine ID to be 0x03 but got 4"},
	    {{0xF0, 0x40, 0x00, 0x30, 0x00, 0x03, 0xF7},
	     "Invalid function, expected all block data dump (21h) or single block data dump (20h) but got 48"},
	    {{0xF0, 0x40, 0x00, 0x21, 0x00, 0x03, 0x00, 0x10, 0xF7},
	     "Invalid subcommand 2, needs to be 00h, 20h or 40h but got 16"},
	    {{0xF0, 0x40, 0xF7}, "Sysex message too short, expected at least 4 bytes but got 3"},
	    {{0xF0, 0x40, 0x00, 0x10, 0x00, 0x03, 0x01, 0xF7},
	     "Sysex message too short, expected at least 10 bytes but got 8"},
	    {{0xF0, 0x40, 0x00, 0x20, 0x00, 0xF7}, "Sysex message too short, expected at least 7 bytes but got 6"},
	    {{0xF0, 0x40, 0x00, 0x20, 0x00, 0x03, 0x00, 0xF7},
	     "Sysex message too short, expected at least 9 bytes but got 8"},
	};
	for (const auto& c : cases)
	{
		Result result;
		LogCapture log;
		EXPECT_FALSE(Sysex::readBuffer(result, c.bytes, 255)) << c.reason;
		// Comparing the whole log also proves that the reader stops at the first failure and does
		// not report several.
		EXPECT_EQ(log.texts(), std::vector<std::string>{c.reason});
	}
}

TEST(SysexReader, WriteResultsAreAcceptedAndErrorsLogged)
{
	Result result;
	LogCapture log;
	// One Result is shared across the four codes, and every write result is accepted. 0x40 logs
	// nothing, while 0x41 to 0x43 each log their own error line, in code order.
	for (uint8_t code : {0x40, 0x41, 0x42, 0x43})
	{
		std::vector<uint8_t> bytes;
		Sysex::writeWriteResult(bytes, 1, code);
		EXPECT_TRUE(Sysex::readBuffer(result, bytes, 255));
	}
	EXPECT_EQ(log.texts(),
	          (std::vector<std::string>{"Got Sysex stating Write Error", "Got Sysex stating Write Error Protected",
	                                    "Got Sysex stating Write Error No Card"}));
}

TEST(SysexReader, DumpStopsAtTheFirstBadRecordButKeepsTheOnesBefore)
{
	auto bytes = bankDump();
	// 8 header bytes plus two 88-byte records reach the third single, and byte 87 is its last.
	// Flipping bit 0 breaks its checksum.
	bytes[8 + 88 * 2 + 87] ^= 1; // third single of the first message
	Result result;
	LogCapture log;
	EXPECT_TRUE(Sysex::readBuffer(result, bytes, 255));
	// The two singles before the bad record are kept and the other 30 of that message are dropped.
	// The lower-half message and the multis after it are still read, and readBuffer returns true.
	EXPECT_EQ(result.singles.size(), 2u + 32u);
	EXPECT_EQ(result.multis.size(), 32u);
	EXPECT_TRUE(log.contains("Invalid checksum"));
}

TEST(SysexReader, ShortDumpAddsNothingAndSucceeds)
{
	Result result;
	// A one-block dump whose record is a single byte adds no preset. It still succeeds and takes
	// its number, 5, from subcommand 2.
	EXPECT_TRUE(Sysex::readBuffer(result, {0xF0, 0x40, 0x00, 0x20, 0x00, 0x03, 0x00, 0x05, 0x11, 0xF7}, 255));
	EXPECT_TRUE(result.singles.empty());
	EXPECT_EQ(result.firstSingle, 5u);
}

TEST(SysexWriter, SingleNumberMustMatchItsStorageHalf)
{
	std::vector<uint8_t> bytes;
	LogCapture log;
	// Numbers below 32 need the upper half, 32 to 63 need the lower half, and 64 is out of range.
	// Each mismatch makes the write fail with its log line.
	EXPECT_FALSE(Sysex::writeSingle(bytes, SinglePreset{}, 0, InternalLower, 10));
	EXPECT_TRUE(log.contains("If single number is < 32, storage location needs to be I or E"));
	EXPECT_FALSE(Sysex::writeSingle(bytes, SinglePreset{}, 0, ExternalUpper, 40));
	EXPECT_TRUE(log.contains("If single number is >= 32, storage location needs to be i or e"));
	EXPECT_FALSE(Sysex::writeSingle(bytes, SinglePreset{}, 0, InternalLower, 64));
	EXPECT_TRUE(log.contains("Preset number needs to be within range 0-63"));

	ASSERT_TRUE(Sysex::writeSingle(bytes, SinglePreset{}, 0, InternalLower, 40));
	// A valid write puts internal 0 in subcommand 1 and the number itself, 40 = 0x28, in
	// subcommand 2.
	EXPECT_EQ(bytes[6], 0x00);
	EXPECT_EQ(bytes[7], 0x28);
}

TEST(SysexWriter, ThirtyTwoSinglesMakeAnAllBlockDump)
{
	std::vector<uint8_t> bytes;
	ASSERT_TRUE(Sysex::writeSingles(bytes, std::vector<SinglePreset>(32), 5, ExternalLower, 0));
	// 2825 = 8 header bytes + 32 records of 88 bytes + F7. Byte 3, 0x21, marks an all-block dump,
	// and bytes 6 and 7, 0x01 and 0x20, encode external and lower half.
	ASSERT_EQ(bytes.size(), 2825u);
	EXPECT_EQ(bytes[2], 5);
	EXPECT_EQ(bytes[3], 0x21);
	EXPECT_EQ(bytes[6], 0x01);
	EXPECT_EQ(bytes[7], 0x20);
	EXPECT_EQ(bytes.back(), 0xF7);

	LogCapture log;
	EXPECT_FALSE(Sysex::writeSingles(bytes, std::vector<SinglePreset>(33), 0, InternalUpper, 0));
	EXPECT_TRUE(log.contains("Too many singles for one command"));
}

TEST(SysexWriter, MultiNumbersAndCounts)
{
	std::vector<uint8_t> bytes;
	LogCapture log;
	EXPECT_FALSE(Sysex::writeMulti(bytes, MultiPreset{}, 0, InternalUpper, 32));
	EXPECT_TRUE(log.contains("Multi number needs to be within range 0-32"));
	EXPECT_FALSE(Sysex::writeMultis(bytes, std::vector<MultiPreset>(33), 0, InternalUpper, 0));
	EXPECT_TRUE(log.contains("Too many multis for one command"));

	ASSERT_TRUE(Sysex::writeMulti(bytes, MultiPreset{}, 0, ExternalUpper, 8));
	// 85 = 8 header bytes + one 76-byte multi record + F7. 0x48 = 0x40 + 8 marks multi 8, and 0x01
	// marks external.
	EXPECT_EQ(bytes.size(), 85u);
	EXPECT_EQ(bytes[6], 0x01);
	EXPECT_EQ(bytes[7], 0x48);
}

TEST(SysexWriter, RequestsAndShortMessages)
{
	std::vector<uint8_t> bytes;
	ASSERT_TRUE(Sysex::writeOneSingleRequest(bytes, 3, ExternalLower, 33));
	// Requests use function 0x00 for one single and 0x01 for all singles, with the location in
	// bytes 6 and 7 as in dumps. Number 33 is sent as 0x21.
	EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF0, 0x40, 0x03, 0x00, 0x00, 0x03, 0x01, 0x21, 0xF7}));
	ASSERT_TRUE(Sysex::writeAllSinglesRequest(bytes, 3, InternalLower));
	EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF0, 0x40, 0x03, 0x01, 0x00, 0x03, 0x00, 0x20, 0xF7}));
	ASSERT_TRUE(Sysex::writeMachineIdRequest(bytes, 3));
	EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF0, 0x40, 0x03, 0x60, 0xF7}));
	Sysex::writeMachineIdResponse(bytes, 3);
	EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF0, 0x40, 0x03, 0x61, 0x00, 0x03, 0xF7}));
	// These are the same bytes that the reader test unpacks to parameter 30, source 2, value 146.
	Sysex::writeParameterChange(bytes, 3, {30, 2, 146});
	EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF0, 0x40, 0x03, 0x10, 0x00, 0x03, 0x1E, 0x05, 0x12, 0xF7}));

	LogCapture log;
	// Channel 16 is out of range, and each of the three writers refuses it and logs the same line
	// once.
	EXPECT_FALSE(Sysex::writeOneSingleRequest(bytes, 16, InternalUpper, 0));
	EXPECT_FALSE(Sysex::writeAllSinglesRequest(bytes, 16, InternalUpper));
	EXPECT_FALSE(Sysex::writeMachineIdRequest(bytes, 16));
	EXPECT_EQ(log.texts(), std::vector<std::string>(3, "Channel number needs to be within range 0-15"));
	EXPECT_FALSE(Sysex::writeOneSingleRequest(bytes, 0, InternalLower, 64));
	EXPECT_TRUE(log.contains("Single number needs to be within range 0-63"));
}

TEST(SysexFile, ReadsAWholeFileAndReportsAMissingOne)
{
	const auto bank = bankDump();
	// The bank is written to a temporary .syx file and read back through its path.
	TempFile file(bank, ".syx");
	Result result;
	EXPECT_TRUE(Sysex::readFile(result, file.path(), 255));
	EXPECT_EQ(result.singles.size(), 64u);

	LogCapture log;
	std::vector<uint8_t> bytes;
	// This overload only loads raw bytes. A missing file makes it fail and log the path.
	EXPECT_FALSE(Sysex::readFile(bytes, "/nonexistent/bank.syx"));
	EXPECT_TRUE(log.contains("Failed to open file /nonexistent/bank.syx"));
}

TEST(StorageLocationHelpers, SubcommandsFollowTheLocation)
{
	// Subcommand 1 follows internal or external and gives 0 or 1. Subcommand 2 follows upper or
	// lower and gives 0x00 or 0x20.
	EXPECT_EQ(getSysexSubcommand1Storage(InternalUpper), 0);
	EXPECT_EQ(getSysexSubcommand1Storage(ExternalLower), 1);
	EXPECT_EQ(getSysexSubcommand2Storage(InternalLower), 0x20);
	EXPECT_EQ(getSysexSubcommand2Storage(ExternalUpper), 0x00);
	EXPECT_TRUE(verifySingleNumberAgainstStorageLocation(StorageLocation(4), 10));
}
