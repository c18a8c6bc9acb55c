/*
 * Tests MidiToSysex, which reads a standard MIDI file and appends every system-exclusive message
 * in its tracks, as complete F0..F7 messages, to a byte vector. Each file is built in memory with
 * the support helpers, written to a temporary file and read back. Failures must return false, keep
 * what was collected before the error and log exactly one reason. readVarLen is also tested on its
 * own.
 */
#include "support/logCapture.h"
#include "support/testFiles.h"
#include "velklib/midiToSysex.h"

#include <gtest/gtest.h>

using namespace velklib;

namespace
{
	const std::vector<uint8_t> kFirst{0xF0, 0x40, 0x00, 0x60, 0xF7};
	const std::vector<uint8_t> kSecond{0xF0, 0x40, 0x01, 0x40, 0x00, 0x03, 0xF7};
	// The standard end-of-track meta event after a delta of 0.
	const std::vector<uint8_t> kEndOfTrack{0x00, 0xFF, 0x2F, 0x00};

	// A delta time of 0 and a system-exclusive event holding `message` (which starts with F0).
	std::vector<uint8_t> sysexEvent(const std::vector<uint8_t>& message, uint32_t delta = 0)
	{
		// A file's sysex event uses F0 as its status, followed by a length that counts the bytes
		// after F0 up to and including F7. That is why the message's own F0 is dropped from the
		// body.
		const std::vector<uint8_t> body(message.begin() + 1, message.end());
		return varLen(delta) + std::vector<uint8_t>{0xF0} + varLen(static_cast<uint32_t>(body.size())) + body;
	}

	struct ReadResult
	{
		bool ok;
		std::vector<uint8_t> bytes;
	};

	ReadResult read(const std::vector<uint8_t>& file)
	{
		TempFile temp(file, ".mid");
		// 0x11 sits before anything readFile adds. Erasing it leaves only the appended bytes,
		// which match the expectation only if readFile appends rather than replaces.
		ReadResult result{false, {0x11}};
		result.ok = MidiToSysex::readFile(result.bytes, temp.path().c_str());
		result.bytes.erase(result.bytes.begin());
		return result;
	}
}

TEST(MidiToSysex, CollectsEveryMessageOfATrack)
{
	const auto result = read(midiFile({sysexEvent(kFirst) + sysexEvent(kSecond, 200) + kEndOfTrack}));
	EXPECT_TRUE(result.ok);
	EXPECT_EQ(result.bytes, kFirst + kSecond);
}

TEST(MidiToSysex, MissingEndOfTrackFailsAtTheEndOfTheFileKeepingWhatWasFound)
{
	LogCapture log;
	// Without end-of-track the reader tries to read another delta time at the end of the file. It
	// fails, but the message found before stays in the output.
	const auto result = read(midiFile({sysexEvent(kFirst)}));
	EXPECT_FALSE(result.ok);
	EXPECT_EQ(result.bytes, kFirst);
	EXPECT_EQ(log.texts(), std::vector<std::string>{"Failed to read variable length variable"});
}

TEST(MidiToSysex, SkipsForeignChunksAndReadsEveryTrack)
{
	// The reader skips the unknown XFIH chunk by its length, then reads both MTrk chunks in turn.
	const auto file = chunk("MThd", {0, 1, 0, 2, 0, 96}) + chunk("XFIH", {1, 2, 3, 4, 5}) +
	                  chunk("MTrk", sysexEvent(kFirst) + kEndOfTrack) +
	                  chunk("MTrk", sysexEvent(kSecond) + kEndOfTrack);
	const auto result = read(file);
	EXPECT_TRUE(result.ok);
	EXPECT_EQ(result.bytes, kFirst + kSecond);
}

// Long meta events, channel events with running status and split messages are
// all part of ordinary files written by sequencers.
TEST(MidiToSysex, ReadsTracksWithLongMetaEventsNotesAndPackets)
{
	const std::vector<uint8_t> copyright(300, 'c');
	// A length of 300 needs two variable-length bytes.
	const auto meta = std::vector<uint8_t>{0x00, 0xFF, 0x02} + varLen(300) + copyright;
	const std::vector<uint8_t> notes{0x00, 0x90, 60,   100,  0x10, 64, 90, 0x10, 0xC0, 5, 0x00,
	                                 0xE0, 0x00, 0x40, 0x00, 0x80, 60, 0,  0x00, 64,   0};
	// kSecond split into a first packet and a continuation, then an escaped machine-ID request.
	const std::vector<uint8_t> packets{0x00, 0xF0, 0x03, 0x40, 0x01, 0x40, 0x10, 0xF7, 0x03, 0x00,
	                                   0x03, 0xF7, 0x00, 0xF7, 0x05, 0xF0, 0x40, 0x00, 0x60, 0xF7};
	const auto result = read(midiFile({meta + notes + sysexEvent(kFirst) + packets + kEndOfTrack}));
	EXPECT_TRUE(result.ok);
	// The meta and channel events add nothing. The two packets are joined back into kSecond, and
	// the escaped event yields kFirst again.
	EXPECT_EQ(result.bytes, kFirst + kSecond + kFirst);
}

TEST(MidiToSysex, RawSysexFileIsNotAMidiFile)
{
	LogCapture log;
	// Without an MThd chunk, reading fails and logs nothing.
	const auto result = read(kFirst);
	EXPECT_FALSE(result.ok);
	EXPECT_TRUE(result.bytes.empty());
	EXPECT_TRUE(log.texts().empty());
}

TEST(MidiToSysex, TruncatedInputFailsWithAReason)
{
	struct Case
	{
		std::vector<uint8_t> track;
		const char* reason;
	};
	const Case cases[] = {
	    {{0x00, 0xF0, 0x10, 0x40}, "Unexpected end of file inside a system exclusive event"},
	    {{0x00, 0xF0, 0x80}, "Failed to read variable length variable"},
	    {{0x00, 0xFF, 0x01, 0x20, 'a'}, "Unexpected end of file inside a meta event"},
	    {{0x00, 0x90, 60}, "Unexpected end of file inside a channel event"},
	    {{0x00, 60, 100}, "Data byte 60 without running status"},
	    {{0x00, 0xF8}, "Invalid event status 248"},
	    {{0x00}, "Unexpected end of file, expected an event"},
	    {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "Failed to read variable length variable"},
	};
	for (const auto& c : cases)
	{
		LogCapture log;
		const auto result = read(midiFile({c.track}));
		EXPECT_FALSE(result.ok) << c.reason;
		EXPECT_TRUE(result.bytes.empty()) << c.reason;
		EXPECT_EQ(log.texts(), std::vector<std::string>{c.reason});
	}
}

TEST(MidiToSysex, TruncatedHeaderIsReported)
{
	LogCapture log;
	// The header declares 6 bytes, but only 2 follow.
	const auto result = read({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1});
	EXPECT_FALSE(result.ok);
	EXPECT_TRUE(log.contains("Unexpected end of file inside the header chunk"));
}

TEST(MidiToSysex, MissingFileIsReported)
{
	LogCapture log;
	std::vector<uint8_t> bytes;
	EXPECT_FALSE(MidiToSysex::readFile(bytes, "/nonexistent/song.mid"));
	EXPECT_TRUE(log.contains("Failed to open file /nonexistent/song.mid"));
}

TEST(MidiToSysex, VariableLengthQuantities)
{
	struct Case
	{
		std::vector<uint8_t> bytes;
		int value;
		int count;
	};
	const Case cases[] = {
	    {{0x00}, 0, 1},         {{0x7F}, 127, 1},
	    {{0x81, 0x00}, 128, 2}, {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4},
	    {{0x81}, -1, 0},        {{0x80, 0x80, 0x80, 0x80, 0x00}, -1, 0},
	};
	for (const auto& c : cases)
	{
		TempFile temp(c.bytes);
		FILE* file = std::fopen(temp.path().c_str(), "rb");
		ASSERT_NE(file, nullptr);
		// 99 shows that readVarLen writes the count even when it fails.
		int count = 99;
		EXPECT_EQ(MidiToSysex::readVarLen(file, &count), c.value);
		EXPECT_EQ(count, c.count);
		std::fclose(file);
	}
}
