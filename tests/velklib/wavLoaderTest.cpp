/*
 * Tests WavLoader::load on RIFF/WAVE images assembled in memory from WavWriter and the
 * test-support chunk builders. The tests cover where the format, sample, cue and label chunks are
 * found, and how odd chunks, duplicates and missing chunks are handled. They also check that every
 * length taken from the file is bounds-checked, that every truncation is read without overrun, and
 * how the 8-bit overload converts samples. Most cases go through load(), which keeps the sample
 * offset and the log lines because the Data it returns points into a buffer that is freed on
 * return.
 */
#include "support/logCapture.h"
#include "support/testFiles.h"
#include "velklib/wavLoader.h"
#include "velklib/wavWriter.h"

#include <gtest/gtest.h>

using namespace velklib;

namespace
{
	// Unsigned 8-bit samples centred on 0x80. The 8-bit reader subtracts 128, so 0x00, 0x80, 0xFF,
	// 0x40 and 0xC0 become -128, 0, 127, -64 and 64. Five bytes make the data chunk odd, so it
	// carries a pad byte.
	const std::vector<uint8_t> kSamples{0x00, 0x80, 0xFF, 0x40, 0xC0};

	std::vector<uint8_t> littleEndian(uint32_t value)
	{
		std::vector<uint8_t> bytes;
		WavWriter::appendLE32(bytes, value);
		return bytes;
	}

	std::vector<uint8_t> withChunks(const std::vector<uint8_t>& chunks) { return WavWriter::riffWave(chunks); }

	// Reads back as one channel at 50000 Hz and 8 bits per sample. Byte 0 of its payload is the
	// format tag that other tests overwrite.
	const std::vector<uint8_t> kFormat = riffChunk("fmt ", WavWriter::formatChunk(1, 50000, 8));

	struct Loaded
	{
		bool ok = false;
		Data data;               // `samples` points into a copy that is gone
		ptrdiff_t samplesAt = 0; // where `samples` pointed
		std::vector<CuePoint> cues;
		std::vector<std::string> log;
	};

	// Loads from a buffer of exactly the image's size, so that any read past it is caught
	// by the address sanitizer.
	Loaded load(const std::vector<uint8_t>& image)
	{
		LogCapture log;
		Loaded result;
		const std::vector<uint8_t> exact(image);
		result.ok = WavLoader::load(result.data, &result.cues, exact.data(), exact.size());
		// The offset is taken while the exact buffer still exists, and it is left at 0 on failure.
		result.samplesAt = result.ok ? result.data.samples - exact.data() : 0;
		result.log = log.texts();
		return result;
	}
}

TEST(WavLoader, FindsFormatSamplesAndLabelledCuesInIdentifierOrder)
{
	// The cue entries are stored out of order and the second has no label.
	std::vector<uint8_t> cues = littleEndian(3);
	// Each cue entry is six 32-bit words: id, position, three zeros, then the sample offset. Ids
	// 3, 1 and 2 are stored in that order, with positions of id · 10.
	for (uint32_t id : {3u, 1u, 2u})
		for (uint32_t value : {id, id * 10, 0u, 0u, 0u, id * 10})
			cues = cues + littleEndian(value);
	const auto image = withChunks(kFormat + riffChunk("data", kSamples) + riffChunk("cue ", cues) +
	                              labelListChunk({{0, "first"}, {0, ""}, {0, "third"}}) + riffChunk("JUNK", {1, 2, 3}));
	const std::vector<uint8_t> exact(image);
	std::vector<CuePoint> found;
	Data data;
	ASSERT_TRUE(WavLoader::load(data, &found, exact.data(), exact.size()));
	// 44 = a 12-byte RIFF header + a fmt chunk of 8 + 16 bytes + the data chunk's 8-byte header.
	EXPECT_EQ(data.samples, exact.data() + 44);
	EXPECT_EQ(data.dataSize, kSamples.size());
	EXPECT_EQ(data.channels, 1u);
	EXPECT_EQ(data.sampleRate, 50000u);
	EXPECT_EQ(data.bitsPerSample, 8u);
	EXPECT_FALSE(data.isFloat);
	ASSERT_EQ(found.size(), 3u);
	// Cues come back sorted by id, so positions 10, 20 and 30 follow ids 1, 2 and 3. The
	// unlabelled second cue gets an empty label, and the JUNK chunk is skipped.
	EXPECT_EQ(found[0].position, 10u);
	EXPECT_EQ(found[0].label, "first");
	EXPECT_EQ(found[1].position, 20u);
	EXPECT_EQ(found[1].label, "");
	EXPECT_EQ(found[2].position, 30u);
	EXPECT_EQ(found[2].label, "third");
}

TEST(WavLoader, OddChunksArePaddedAndCuesAreReadOnlyWhenAsked)
{
	// The three-byte chunk is followed by a pad byte, and the format chunk is only found if the
	// reader skips that byte.
	const auto image = withChunks(riffChunk("odd ", {1, 2, 3}) + kFormat + riffChunk("data", kSamples) +
	                              cueChunk({{2, "w1"}}) + labelListChunk({{2, "w1"}}));
	const Loaded loaded = load(image);
	ASSERT_TRUE(loaded.ok);
	EXPECT_EQ(loaded.data.dataSize, kSamples.size());
	ASSERT_EQ(loaded.cues.size(), 1u);
	EXPECT_EQ(loaded.cues[0].label, "w1");

	Data data;
	// A null cue list skips cue parsing, and the load still succeeds.
	EXPECT_TRUE(WavLoader::load(data, nullptr, image.data(), image.size()));
}

TEST(WavLoader, ACueWithoutPositionUsesItsSampleOffset)
{
	std::vector<uint8_t> cues = littleEndian(1);
	// The position is 0, so the cue falls back to its sample offset, 4.
	for (uint32_t value : {1u, 0u, 0u, 0u, 0u, 4u})
		cues = cues + littleEndian(value);
	const Loaded loaded = load(withChunks(kFormat + riffChunk("data", kSamples) + riffChunk("cue ", cues)));
	ASSERT_TRUE(loaded.ok);
	ASSERT_EQ(loaded.cues.size(), 1u);
	EXPECT_EQ(loaded.cues[0].position, 4u);
}

TEST(WavLoader, SomethingElseThanRiffWaveIsRejectedQuietly)
{
	// Empty input, a bare RIFF tag, a header cut inside WAVE, a wrong RIFF tag and a non-WAVE form
	// type all fail with nothing logged.
	const std::vector<std::vector<uint8_t>> cases = {
	    {},
	    {'R', 'I', 'F', 'F'},
	    {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'},
	    {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
	    {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
	};
	for (const auto& bytes : cases)
	{
		const Loaded loaded = load(bytes);
		EXPECT_FALSE(loaded.ok) << bytes.size();
		EXPECT_TRUE(loaded.log.empty()) << bytes.size();
	}
}

TEST(WavLoader, MissingOrUnusableChunksAreReported)
{
	const auto data = riffChunk("data", kSamples);
	auto adpcm = WavWriter::formatChunk(1, 50000, 8);
	adpcm[0] = 2;
	struct Case
	{
		std::vector<uint8_t> chunks;
		const char* message;
	};
	// Each image lacks one required part or has an unusable format chunk, and exactly one reason
	// is logged.
	const Case cases[] = {
	    {kFormat, "Failed to find wave data in file"},
	    {{}, "Failed to find wave data in file"},
	    {data, "Failed to find format information in file"},
	    {riffChunk("fmt ", {1, 0, 1, 0}) + data, "Format chunk of 4 bytes is too short"},
	    {riffChunk("fmt ", adpcm) + data, "Unsupported sample format 2"},
	};
	for (const auto& c : cases)
	{
		const Loaded loaded = load(withChunks(c.chunks));
		EXPECT_FALSE(loaded.ok) << c.message;
		EXPECT_EQ(loaded.log, std::vector<std::string>{c.message});
	}
}

TEST(WavLoader, DuplicatedCuesAndLabelsKeepTheFirstWithAWarning)
{
	std::vector<uint8_t> cues = littleEndian(2);
	// Both cues use id 7, and the first one, at position 5, is kept.
	for (uint32_t position : {5u, 9u})
		for (uint32_t value : {7u, position, 0u, 0u, 0u, position})
			cues = cues + littleEndian(value);
	std::vector<uint8_t> list{'a', 'd', 't', 'l'};
	WavWriter::appendChunk(list, "labl", WavWriter::labelChunk(7, "first"));
	// The label list repeats id 7. The first labl wins, the later labl and the non-empty note each
	// log a warning, and the empty note logs none.
	WavWriter::appendChunk(list, "note", WavWriter::labelChunk(7, ""));
	WavWriter::appendChunk(list, "labl", WavWriter::labelChunk(7, "second"));
	WavWriter::appendChunk(list, "note", WavWriter::labelChunk(7, "remark"));

	const Loaded loaded =
	    load(withChunks(kFormat + riffChunk("data", kSamples) + riffChunk("cue ", cues) + riffChunk("LIST", list)));
	ASSERT_TRUE(loaded.ok);
	ASSERT_EQ(loaded.cues.size(), 1u);
	EXPECT_EQ(loaded.cues[0].position, 5u);
	EXPECT_EQ(loaded.cues[0].label, "first");
	EXPECT_EQ(loaded.log, (std::vector<std::string>{"Warning: duplicated cue point 7",
	                                                "Warning: duplicated cue label second found for cue id 7",
	                                                "Warning: duplicated cue label remark found for cue id 7"}));
}

// Lengths come from outside: none may lead the reader past the buffer.
TEST(WavLoader, LengthsPastTheEndAreRejected)
{
	const auto data = riffChunk("data", kSamples);
	std::vector<uint8_t> longData = data;
	// The samples plus their pad byte are 6 bytes, so a declared size of 7 reaches one byte past
	// the image.
	longData[4] = 7; // one more byte than the samples and their pad byte
	std::vector<uint8_t> hugeChunk = riffChunk("junk", {0});
	hugeChunk[4] = hugeChunk[5] = hugeChunk[6] = hugeChunk[7] = 0xFF;

	std::vector<uint8_t> manyCues = littleEndian(0x0AAAAAAB); // 24 times this wraps around 32 bits
	// 0x0AAAAAAB · 24 = 2^32 + 8, so a wrapped 32-bit product would claim only 8 bytes of entries,
	// which fits in the 28-byte chunk. The expected rejection shows that the size check does not
	// wrap.
	manyCues = manyCues + std::vector<uint8_t>(24, 0);
	// longLabel declares 20 bytes for its labl chunk but only 4 follow. shortLabel's 2 bytes
	// cannot hold the 4-byte cue id.
	std::vector<uint8_t> longLabel{'a', 'd', 't', 'l', 'l', 'a', 'b', 'l', 20, 0, 0, 0, 1, 0, 0, 0};
	std::vector<uint8_t> shortLabel{'a', 'd', 't', 'l', 'l', 'a', 'b', 'l', 2, 0, 0, 0, 1, 0};

	struct Case
	{
		std::vector<uint8_t> chunks;
		const char* message;
	};
	// Each case has one length that is too long or too short and must fail with only its own
	// message. The 2-byte cue chunk cannot even hold its 4-byte count, which is reported as 0 cue
	// points.
	const Case cases[] = {
	    {kFormat + longData, "Chunk \"data\" of 7 bytes runs past the end of the file"},
	    {kFormat + data + hugeChunk, "Chunk \"junk\" of 4294967295 bytes runs past the end of the file"},
	    {kFormat + data + riffChunk("cue ", manyCues), "Cue chunk of 28 bytes is too short for 178956971 cue points"},
	    {kFormat + data + riffChunk("cue ", {1, 0}), "Cue chunk of 2 bytes is too short for 0 cue points"},
	    {kFormat + data + riffChunk("LIST", longLabel), "Chunk \"labl\" of 20 bytes runs past the end of its list"},
	    {kFormat + data + riffChunk("LIST", shortLabel), "Label \"labl\" of 2 bytes has no cue id"},
	};
	for (const auto& c : cases)
	{
		const Loaded loaded = load(withChunks(c.chunks));
		EXPECT_FALSE(loaded.ok) << c.message;
		EXPECT_EQ(loaded.log, std::vector<std::string>{c.message});
	}
}

TEST(WavLoader, EveryTruncationIsReadSafely)
{
	const auto image = waveImage(kSamples, {{0, "w205"}, {2, "w206a"}, {5, ""}});
	// Samples start at 44 and take 5 bytes, so they end at 49.
	const size_t samplesEnd = 44 + kSamples.size();
	for (size_t size = 0; size < image.size(); ++size)
	{
		const std::vector<uint8_t> prefix(image.begin(), image.begin() + static_cast<long>(size));
		const Loaded loaded = load(prefix);
		if (loaded.ok)
		{
			// A successful load of a prefix must still report the full sample range, never a
			// clipped one.
			EXPECT_EQ(loaded.samplesAt + loaded.data.dataSize, samplesEnd) << size;
		}
		if (size < samplesEnd)
		{
			// No prefix that cuts into the header or the samples may load.
			EXPECT_FALSE(loaded.ok) << size;
		}
	}
}

TEST(WavLoader, EightBitReaderMakesSignedSamples)
{
	std::vector<int8_t> samples;
	int rate = 0;
	std::vector<CuePoint> cues;
	const auto image = waveImage(kSamples, {{3, "w1"}}, 22050);
	// This overload fills signed samples, the rate from the format chunk and the cue list.
	ASSERT_TRUE(WavLoader::load(samples, rate, &cues, image.data(), image.size()));
	EXPECT_EQ(samples, (std::vector<int8_t>{-128, 0, 127, -64, 64}));
	EXPECT_EQ(rate, 22050);
	ASSERT_EQ(cues.size(), 1u);
	EXPECT_EQ(cues[0].label, "w1");
}

// A wrong format in a file is bad input, not a programming error: false, a log line.
TEST(WavLoader, EightBitReaderRejectsOtherSampleFormats)
{
	auto floatFormat = WavWriter::formatChunk(1, 50000, 8);
	floatFormat[0] = 3;
	// 16-bit data, two channels and float data (format tag 3) are all refused by the 8-bit reader
	// with the same log line.
	const std::vector<std::vector<uint8_t>> formats = {
	    WavWriter::formatChunk(1, 50000, 16),
	    WavWriter::formatChunk(2, 50000, 8),
	    floatFormat,
	};
	for (const auto& format : formats)
	{
		LogCapture log;
		const auto image = withChunks(riffChunk("fmt ", format) + riffChunk("data", kSamples));
		std::vector<int8_t> samples;
		int rate = 0;
		EXPECT_FALSE(WavLoader::load(samples, rate, nullptr, image.data(), image.size()));
		EXPECT_EQ(log.texts(), std::vector<std::string>{"invalid sample format"});
	}

	LogCapture log;
	std::vector<int8_t> samples;
	int rate = 0;
	const std::vector<uint8_t> notWave{1, 2, 3};
	// Input that is not RIFF/WAVE fails without a log line, as it does with the Data overload.
	EXPECT_FALSE(WavLoader::load(samples, rate, nullptr, notWave.data(), notWave.size()));
	EXPECT_TRUE(log.texts().empty());
}
