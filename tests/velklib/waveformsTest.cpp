/*
 * Checks the loader of Waveforms against small WAVE images built in memory rather than the
 * embedded ROM. miniRom lays out labelled sampled segments and 640-sample single-cycle blocks with
 * a cue at each start, waveImage from the test support wraps them into the container, and load
 * passes the bytes to loadFromMemory while LogCapture collects the messages. Each test then reads
 * the resulting Waveform entries: their key tables, the loop, alternate, span and reverse flags,
 * and the buffer of an alternating waveform. Every load uses its own Waveforms, so one case's
 * errors or definitions cannot reach the next.
 */
#include "support/logCapture.h"
#include "support/testFiles.h"
#include "velklib/velkwaveforms.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace velklib;

static_assert(!std::is_copy_constructible_v<Waveforms> && !std::is_move_constructible_v<Waveforms>,
              "key tables point into the object's own buffers");

namespace
{
	// Samples per single-cycle block: 5 × 128. The block stores the first halves of five cycles,
	// which the loader mirrors into five 256-sample cycles, as the first test checks.
	constexpr uint32_t kBlock = 640;

	// One sampled segment of miniRom: its length in samples and the label text its cue carries.
	struct Segment
	{
		uint32_t length;
		std::string label;
	};

	// A miniature ROM: labelled sampled segments (segment k holds k * 16 + n), then
	// `cycleBlocks` single-cycle blocks, then the cue that ends the last block.
	std::vector<uint8_t> miniRom(const std::vector<Segment>& segments, uint32_t cycleBlocks = 0)
	{
		std::vector<uint8_t> samples;
		std::vector<TestCue> cues;
		for (size_t k = 0; k < segments.size(); ++k)
		{
			cues.push_back({static_cast<uint32_t>(samples.size()), segments[k].label});
			// Bytes are stored unsigned, so segment k sample n reads back 128 lower, as romSample
			// computes; the cast keeps only the low 8 bits once k * 16 + n passes 255.
			for (uint32_t n = 0; n < segments[k].length; ++n)
				samples.push_back(static_cast<uint8_t>(k * 16 + n));
		}
		for (uint32_t block = 0; block < cycleBlocks; ++block)
		{
			cues.push_back({static_cast<uint32_t>(samples.size()), ""});
			for (uint32_t n = 0; n < kBlock; ++n)
				samples.push_back(static_cast<uint8_t>(128 + (n * 7 + block) % 200 - 100));
		}
		// The closing cue marks where the last segment or block ends, so the loader can work out
		// its length; an image has one cue more than it has segments and blocks.
		cues.push_back({static_cast<uint32_t>(samples.size()), ""});
		return waveImage(samples, cues);
	}

	struct Loaded
	{
		// Held by pointer because Waveforms can be neither copied nor moved, which lets Loaded be
		// returned by value. A default-constructed Waveforms already holds the embedded ROM, and
		// loading replaces it.
		std::unique_ptr<Waveforms> waveforms = std::make_unique<Waveforms>();
		std::vector<std::string> log;
	};

	Loaded load(const std::vector<uint8_t>& image)
	{
		Loaded loaded;
		// Created after the Waveforms, so the texts taken below come only from loadFromMemory and
		// not from building the embedded ROM.
		LogCapture log;
		loaded.waveforms->loadFromMemory(image.data(), static_cast<uint32_t>(image.size()));
		loaded.log = log.texts();
		return loaded;
	}

	// For example, segment 1 sample 3 is stored as 19 and reads back as 19 − 128 = −109. The
	// unsigned wrap and the int8_t cast keep the result exact.
	int8_t romSample(uint32_t segment, uint32_t n) { return static_cast<int8_t>(segment * 16 + n - 128); }
}

TEST(Waveforms, SingleCycleBlocksBecomeFiveMirroredCyclesByKeyRange)
{
	// One 4-sample segment for index 204, then a single cycle block, which becomes waveform 0.
	const auto loaded = load(miniRom({{4, "w205"}}, 1));
	EXPECT_TRUE(loaded.log.empty());
	const Waveform& waveform = (*loaded.waveforms)[0];
	for (uint32_t c = 0; c < 5; ++c)
	{
		const int8_t* cycle = waveform.keys[Waveforms::kCycleFirstKeys[c]].data;
		for (uint32_t j = 0; j < 128; ++j)
		{
			// With block 0, cycle c sample j comes from block byte c * 128 + j. The second half
			// holds its complement, −stored − 1, in reverse order. For example, c = 1 and j = 2
			// give n = 130, so 910 % 200 − 100 = 10: cycle[2] is 10 and cycle[253] is −11.
			const auto stored = static_cast<int8_t>((c * 128 + j) * 7 % 200 - 100);
			ASSERT_EQ(cycle[j], stored) << c << " " << j;
			ASSERT_EQ(cycle[255 - j], static_cast<int8_t>(~stored)) << c << " " << j;
		}
	}
	const struct
	{
		uint8_t key;
		uint8_t cycle;
	} keys[] = {{0, 0}, {47, 0}, {48, 1}, {59, 1}, {60, 2}, {71, 2}, {72, 3}, {83, 3}, {84, 4}, {127, 4}};
	for (const auto& k : keys)
	{
		EXPECT_EQ(waveform.keys[k.key].data, waveform.keys[Waveforms::kCycleFirstKeys[k.cycle]].data) << int(k.key);
		EXPECT_EQ(waveform.keys[k.key].length, 256u);
		// One 256-sample cycle at 50 kHz, which is about 195.3 Hz for every key.
		EXPECT_FLOAT_EQ(waveform.keys[k.key].baseFrequency, 50000.0f / 256.0f);
	}
	EXPECT_TRUE(waveform.loop);
	EXPECT_FLOAT_EQ(waveform.sampleRate, 50000.0f);
	EXPECT_FALSE(loaded.waveforms->canRandomStart(0));
}

TEST(Waveforms, LabelsDescribeHowSampledWaveformsPlay)
{
	// Label numbers are one-based, so w223 is index 222. "a" marks alternating and "L2" a loop
	// over two segments, and W252R shows that the letter case of the label does not matter. w245L2
	// joins segments 1 and 2 into 8 samples; w255a plays 4 samples forward and then back.
	const auto loaded = load(miniRom({{8, "w223 w235 w254"}, {4, "w255a w245L2 W252R"}, {4, "w240"}}));
	EXPECT_TRUE(loaded.log.empty());
	const Waveforms& waveforms = *loaded.waveforms;
	const struct
	{
		uint8_t index;
		uint32_t segment;
		uint32_t length;
		bool loop, alternate, spans, reverse, randomStart;
	} cases[] = {
	    {222, 0, 8, false, false, false, false, false}, // String Sus: a one-shot
	    {234, 0, 8, true, false, false, false, true},   // String Loop: the name says it loops
	    {253, 0, 8, true, false, false, false, true},   // H Hat Alt: so does " Alt"
	    {254, 1, 8, true, true, false, false, false},   // Crash Alt with "a": forward and back
	    {244, 1, 8, true, false, true, false, false},   // over two segments
	    {251, 1, 4, false, false, false, true, false},  // reverse mark only: plays forward once
	    {239, 2, 4, true, false, false, false, true},   // Ac Snare Loop
	};
	for (const auto& c : cases)
	{
		const Waveform& waveform = waveforms[c.index];
		EXPECT_EQ(waveform.keys[0].length, c.length) << int(c.index);
		EXPECT_EQ(waveform.loop, c.loop) << int(c.index);
		EXPECT_EQ(waveform.alternate, c.alternate) << int(c.index);
		EXPECT_EQ(waveform.spansSegments, c.spans) << int(c.index);
		EXPECT_EQ(waveform.reverse, c.reverse) << int(c.index);
		EXPECT_EQ(waveforms.canRandomStart(c.index), c.randomStart) << int(c.index);
		// Sampled waveforms use one base frequency for every key, and the table is shared by all
		// keys, unlike single cycles.
		EXPECT_FLOAT_EQ(waveform.keys[60].baseFrequency, 415.2896f);
		EXPECT_EQ(waveform.keys[0].data, waveform.keys[127].data);
		if (!c.alternate)
		{
			EXPECT_EQ(waveform.keys[0].data[0], romSample(c.segment, 0)) << int(c.index);
		}
	}
	const Waveform& alternating = waveforms[254];
	// An alternating waveform plays from a buffer the Waveform owns: the segment forward, then
	// reversed.
	EXPECT_EQ(alternating.keys[0].data, alternating.buffer.data());
	const std::vector<int8_t> forwardAndBack{romSample(1, 0), romSample(1, 1), romSample(1, 2), romSample(1, 3),
	                                         romSample(1, 3), romSample(1, 2), romSample(1, 1), romSample(1, 0)};
	EXPECT_EQ(alternating.buffer, forwardAndBack);
	// Index 100 is named by no label and no cycle block, so it stays empty.
	EXPECT_EQ(waveforms[100].keys[0].data, nullptr);
}

TEST(Waveforms, DescriptionErrorsStopLoading)
{
	const struct
	{
		const char* label;
		const char* message;
	} cases[] = {
	    {"x12", "Invalid waveform desc x12"},
	    {"w300", "Error: Invalid waveform 299"},
	    {"w", "Error: Invalid waveform -1"},
	    {"w240l9", "Error: cue point index out of bounds"},
	    {"w205l0", "Error: Waveform 204 would play 0 samples, not a power of two"},
	};
	for (const auto& c : cases)
	{
		// The bad label sits on the first segment and a valid w206 on the second. Index 205
		// remaining empty shows that loading stops at the first bad description instead of
		// skipping it. In the cases, "w" alone reads as waveform 0 (index −1), L9 asks for nine
		// segments where only two exist, and L0 asks for none.
		const auto loaded = load(miniRom({{4, c.label}, {4, "w206"}}));
		EXPECT_EQ(loaded.log, std::vector<std::string>{c.message}) << c.label;
		EXPECT_EQ((*loaded.waveforms)[205].keys[0].data, nullptr) << c.label;
	}
}

TEST(Waveforms, ADoubleDefinitionIsReportedAndTheLaterOneKept)
{
	// Both segments name waveform 206; the message is logged and the 8-sample definition that
	// comes later wins.
	const auto loaded = load(miniRom({{4, "w206"}, {8, "w206"}}));
	EXPECT_EQ(loaded.log, std::vector<std::string>{"Error: Waveform 205 is defined twice!"});
	EXPECT_EQ((*loaded.waveforms)[205].keys[0].length, 8u);
}

// Loading starts afresh: what the embedded ROM defined before is gone as well.
TEST(Waveforms, ABrokenImageLeavesEveryWaveformEmpty)
{
	const struct
	{
		std::vector<uint8_t> image;
		const char* message;
	} cases[] = {
	    {{1, 2, 3}, "Failed to load Wave ROM"},
	    {waveImage({1, 2, 3, 4}, {{0, "w206"}, {99, ""}}),
	     "Error: cue point 2 at 99 is out of order or beyond the wave data"},
	    {waveImage({1, 2, 3, 4}, {{2, "w206"}, {1, ""}}),
	     "Error: cue point 2 at 1 is out of order or beyond the wave data"},
	    {miniRom({{3, "w206"}}), "Error: Waveform 205 would play 3 samples, not a power of two"},
	};
	for (const auto& c : cases)
	{
		const auto loaded = load(c.image);
		EXPECT_EQ(loaded.log, std::vector<std::string>{c.message});
		// This covers indices 0..203 as well, which the embedded ROM had filled before the failed
		// load.
		for (uint32_t i = 0; i < 256; ++i)
			ASSERT_EQ((*loaded.waveforms)[static_cast<uint8_t>(i)].keys[0].data, nullptr) << c.message << " " << i;
	}
}

// The fuzzer starts from these: they must be images the loader takes whole.
TEST(Waveforms, TheFuzzSeedsAreImagesTheLoaderTakes)
{
	const struct
	{
		const char* file;
		uint8_t defined;
	} seeds[] = {{"labelled-segments.wav", 239}, {"single-cycle.wav", 0}};
	for (const auto& seed : seeds)
	{
		// VELKORA_WAVLOADER_CORPUS names the directory holding the fuzzer's seed files.
		const auto loaded = load(readWholeFile(std::string(VELKORA_WAVLOADER_CORPUS) + "/" + seed.file));
		EXPECT_TRUE(loaded.log.empty()) << seed.file;
		EXPECT_NE((*loaded.waveforms)[seed.defined].keys[0].data, nullptr) << seed.file;
	}
}
