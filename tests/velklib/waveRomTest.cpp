// The embedded wave ROM: its container, and the content our generator makes.

#include "support/logCapture.h"
#include "velkdata/velkdata.h"
#include "velklib/velkwaveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>

using namespace velklib;

namespace
{
	const Waveforms& rom()
	{
		static const auto waveforms = std::make_unique<Waveforms>();
		return *waveforms;
	}

	const uint8_t* image() { return velkdata::getData_waverom(); }

	uint32_t le32(uint32_t offset)
	{
		const uint8_t* p = image() + offset;
		return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
	}

	uint16_t le16(uint32_t offset) { return static_cast<uint16_t>(image()[offset] | image()[offset + 1] << 8); }

	std::string id(uint32_t offset) { return std::string(reinterpret_cast<const char*>(image() + offset), 4); }

	struct SegmentCue
	{
		uint32_t position;
		const char* label;
	};

	const SegmentCue kSegmentCues[30] = {
	    {0, "w225 w245L2"},
	    {32768, "w223 w235"},
	    {65536, "w230 w236 w248L3"},
	    {81920, "w233 w238"},
	    {98304, "w212 w255a"},
	    {131072, "w214"},
	    {147456, "w215 w241"},
	    {155648, "w218"},
	    {163840, "w210 w247L3 w252r"},
	    {172032, "w207"},
	    {180224, "w213"},
	    {196608, "w232 w237"},
	    {212992, "w224"},
	    {221184, "w234 w239"},
	    {229376, "w226"},
	    {262144, "w217 w243L2 w250L6 w253r"},
	    {278528, "w216"},
	    {294912, "w227 w256a"},
	    {303104, "w231"},
	    {311296, "w222 w244L2"},
	    {319488, "w221"},
	    {327680, "w228 w246L2"},
	    {335872, "w229"},
	    {344064, "w220"},
	    {352256, "w209"},
	    {360448, "w205 w249L5"},
	    {364544, "w208"},
	    {368640, "w219 w242"},
	    {372736, "w206 w240 w251r"},
	    {376832, "w211 w254a"},
	};

	constexpr uint32_t kCueCount = 235;
	constexpr uint32_t kDataOffset = 44;
	constexpr uint32_t kCueChunk = kDataOffset + 524288;
	constexpr uint32_t kListChunk = kCueChunk + 8 + 4 + kCueCount * 24;

	uint32_t cuePosition(uint32_t cue)
	{
		return cue <= 30 ? kSegmentCues[cue - 1].position : 393216 + 640 * (cue - 31);
	}

	// The label sub-chunk texts of the "adtl" list, by cue identifier.
	std::vector<std::string> labels()
	{
		std::vector<std::string> texts(kCueCount + 1);
		const uint32_t end = kListChunk + 8 + le32(kListChunk + 4);
		for (uint32_t pos = kListChunk + 12; pos < end; pos += 8 + ((le32(pos + 4) + 1) & ~1u))
			if (id(pos) == "labl")
				texts.at(le32(pos + 8)) = reinterpret_cast<const char*>(image() + pos + 12);
		return texts;
	}

	// Engine keys play the table at 440 * 2^((key - 69) / 12) Hz; each range's cycle must
	// keep its partials below half the engine rate at the highest key it is made for. The open
	// top range is made for key 108, where its partials may pass half the engine rate as long
	// as they fold back above 16 kHz.
	int harmonicLimit(int range)
	{
		const int keys[5] = {47, 59, 71, 83, 108};
		const double limit = range == 4 ? 49920.0 - 16000.0 : 24960.0;
		const double frequency = 440.0 * std::pow(2.0, (keys[range] - 69) / 12.0);
		return std::min(127, static_cast<int>(limit / frequency));
	}

	// Amplitude of every harmonic of a 256-sample cycle, in 8-bit steps.
	std::vector<double> harmonics(const int8_t* cycle)
	{
		static const auto turn = [] {
			std::vector<std::pair<double, double>> table(256);
			for (int n = 0; n < 256; ++n)
				table[n] = {std::cos(2.0 * M_PI * n / 256.0), std::sin(2.0 * M_PI * n / 256.0)};
			return table;
		}();
		std::vector<double> amplitudes(129);
		for (int h = 1; h <= 128; ++h)
		{
			double re = 0.0, im = 0.0;
			for (int n = 0; n < 256; ++n)
			{
				re += cycle[n] * turn[(h * n) % 256].first;
				im += cycle[n] * turn[(h * n) % 256].second;
			}
			amplitudes[h] = std::sqrt(re * re + im * im) / (h == 128 ? 256.0 : 128.0);
		}
		return amplitudes;
	}

	// Sampled waveforms only: a single cycle is a sum of harmonics and so runs on into
	// itself by construction (a sawtooth's edge at the wrap is the sawtooth).
	std::vector<uint8_t> loopingSamples()
	{
		std::vector<uint8_t> indices;
		for (uint32_t i = 204; i < 256; ++i)
			if (rom()[static_cast<uint8_t>(i)].loop)
				indices.push_back(static_cast<uint8_t>(i));
		return indices;
	}
}

TEST(WaveRom, TheImageHasTheFixedContainerLayout)
{
	ASSERT_EQ(velkdata::getDataSize_waverom(), 739648u);
	EXPECT_EQ(id(0), "RIFF");
	EXPECT_EQ(le32(4), 739648u - 8);
	EXPECT_EQ(id(8), "WAVE");

	EXPECT_EQ(id(12), "fmt ");
	EXPECT_EQ(le32(16), 16u);
	EXPECT_EQ(le16(20), 1); // integer PCM
	EXPECT_EQ(le16(22), 1); // mono
	EXPECT_EQ(le32(24), 50000u);
	EXPECT_EQ(le16(34), 8); // bits per sample

	EXPECT_EQ(id(36), "data");
	EXPECT_EQ(le32(40), 524288u);

	EXPECT_EQ(id(kCueChunk), "cue ");
	EXPECT_EQ(le32(kCueChunk + 4), 4 + kCueCount * 24);
	EXPECT_EQ(le32(kCueChunk + 8), kCueCount);
	for (uint32_t cue = 1; cue <= kCueCount; ++cue)
	{
		const uint32_t entry = kCueChunk + 12 + (cue - 1) * 24;
		ASSERT_EQ(le32(entry), cue);
		ASSERT_EQ(le32(entry + 4), cuePosition(cue)) << cue;
		ASSERT_EQ(le32(entry + 20), cuePosition(cue)) << cue;
	}

	EXPECT_EQ(id(kListChunk), "LIST");
	EXPECT_EQ(id(kListChunk + 8), "adtl");
	const auto texts = labels();
	for (uint32_t cue = 1; cue <= 30; ++cue)
		EXPECT_EQ(texts[cue], kSegmentCues[cue - 1].label) << cue;
	// The single-cycle cues carry the waveform's name; the loader does not read it.
	for (uint32_t cue = 31; cue < kCueCount; ++cue)
		EXPECT_EQ(texts[cue], std::string(Waveforms::getName(static_cast<uint8_t>(cue - 31))).substr(5)) << cue;

	const uint32_t trailing = kListChunk + 8 + le32(kListChunk + 4);
	EXPECT_EQ(trailing + 8 + le32(trailing + 4), 739648u) << id(trailing);
}

TEST(WaveRom, LoadsAllWaveformsWithoutComplaint)
{
	LogCapture log;
	const auto waveforms = std::make_unique<Waveforms>();
	EXPECT_TRUE(log.texts().empty());
	for (uint32_t i = 0; i < 256; ++i)
	{
		const Waveform& waveform = (*waveforms)[static_cast<uint8_t>(i)];
		EXPECT_FLOAT_EQ(waveform.sampleRate, 50000.0f) << i;
		for (const KeyZone& key : waveform.keys)
		{
			ASSERT_NE(key.data, nullptr) << i;
			ASSERT_EQ(key.length & (key.length - 1), 0u) << i;
			ASSERT_GE(key.length, 256u) << i;
		}
	}
}

// Our sines need no band limit, so their five cycles hold the same bytes; a sawtooth
// loses harmonics from range to range.
TEST(WaveRom, SingleCyclesChangeTableWithTheKeyRange)
{
	const Waveform& sine = rom()[0];
	EXPECT_STREQ(Waveforms::getName(0), "001: Sin 1st");
	EXPECT_NE(sine.keys[47].data, sine.keys[48].data);
	EXPECT_EQ(sine.keys[127].data, sine.keys[84].data);
	const Waveform& saw = rom()[13];
	EXPECT_STREQ(Waveforms::getName(13), "014: Saw 1");
	for (uint32_t c = 0; c < 5; ++c)
		for (uint32_t d = c + 1; d < 5; ++d)
		{
			EXPECT_NE(sine.keys[Waveforms::kCycleFirstKeys[c]].data, sine.keys[Waveforms::kCycleFirstKeys[d]].data);
			EXPECT_NE(std::memcmp(saw.keys[Waveforms::kCycleFirstKeys[c]].data,
			                      saw.keys[Waveforms::kCycleFirstKeys[d]].data, 256),
			          0)
			    << c << " " << d;
		}
	for (uint32_t i = 0; i < 204; ++i)
	{
		EXPECT_FALSE(rom().canRandomStart(static_cast<uint8_t>(i)));
		EXPECT_FLOAT_EQ(rom()[static_cast<uint8_t>(i)].keys[60].baseFrequency, 50000.0f / 256.0f);
	}
}

TEST(WaveRom, SampledWaveformsPlayAsTheirLabelsSay)
{
	const struct
	{
		int number;
		uint32_t length;
		bool loop, alternate, spans, randomStart;
	} cases[] = {
	    {205, 4096, false, false, false, false},  // Bass Drum
	    {223, 32768, false, false, false, false}, // String Sus
	    {235, 32768, true, false, false, true},   // String Loop, the same segment
	    {240, 4096, true, false, false, true},    // Ac Snare Loop
	    {245, 65536, true, false, true, false},   // Omnibus Loop 3 over two segments
	    {250, 65536, true, false, true, false},   // Omnibus Loop 8 over six
	    {249, 32768, true, false, true, false},   // Omnibus Loop 7 over five
	    {252, 8192, false, false, false, false},  // Ac Tom Rev plays forward, once
	    {254, 32768, true, true, false, false},   // H Hat Alt
	    {255, 65536, true, true, false, false},   // Crash Alt: forward and back
	    {256, 16384, true, true, false, false},   // Piano Noise Alt
	};
	for (const auto& c : cases)
	{
		const auto index = static_cast<uint8_t>(c.number - 1);
		const Waveform& waveform = rom()[index];
		EXPECT_EQ(waveform.keys[0].length, c.length) << c.number;
		EXPECT_EQ(waveform.loop, c.loop) << c.number;
		EXPECT_EQ(waveform.alternate, c.alternate) << c.number;
		EXPECT_EQ(waveform.spansSegments, c.spans) << c.number;
		EXPECT_EQ(rom().canRandomStart(index), c.randomStart) << c.number;
		EXPECT_FLOAT_EQ(waveform.keys[0].baseFrequency, 415.28961181640625f);
	}
}

TEST(WaveRom, SingleCyclesStayBelowHalfTheEngineRate)
{
	// Rounding to 8 bits spreads less than this over the harmonics.
	constexpr double kQuantisationFloor = 0.5; // steps
	for (uint32_t i = 0; i < 204; ++i)
	{
		const Waveform& waveform = rom()[static_cast<uint8_t>(i)];
		for (int range = 0; range < 5; ++range)
		{
			const auto amplitudes = harmonics(waveform.keys[Waveforms::kCycleFirstKeys[range]].data);
			for (int h = harmonicLimit(range) + 1; h <= 128; ++h)
				ASSERT_LT(amplitudes[h], kQuantisationFloor)
				    << Waveforms::getName(static_cast<uint8_t>(i)) << ", range " << range << ", harmonic " << h;
		}
	}
}

// Every single-cycle waveform fills the 8 bits with its loudest cycle; every sampled
// sound peaks at 127 either way, without a DC offset.
TEST(WaveRom, WaveformsFillTheRangeWithoutOffset)
{
	for (uint32_t i = 0; i < 204; ++i)
	{
		int loudest = 0;
		for (uint8_t firstKey : Waveforms::kCycleFirstKeys)
		{
			const int8_t* cycle = rom()[static_cast<uint8_t>(i)].keys[firstKey].data;
			double sum = 0.0;
			for (int n = 0; n < 256; ++n)
			{
				loudest = std::max(loudest, cycle[n] < 0 ? -cycle[n] - 1 : int(cycle[n]));
				sum += cycle[n];
			}
			// A mirrored cycle always averages -1/2 step.
			EXPECT_NEAR(sum / 256.0, -0.5, 1e-9) << Waveforms::getName(static_cast<uint8_t>(i));
		}
		EXPECT_EQ(loudest, 127) << Waveforms::getName(static_cast<uint8_t>(i));
	}

	const int8_t* samples = reinterpret_cast<const int8_t*>(image() + kDataOffset);
	for (uint32_t segment = 0; segment < 30; ++segment)
	{
		const uint32_t start = kSegmentCues[segment].position;
		const uint32_t end = segment + 1 < 30 ? kSegmentCues[segment + 1].position : 393216;
		int peak = 0;
		double sum = 0.0;
		for (uint32_t n = start; n < end; ++n)
		{
			const int value = static_cast<int8_t>(samples[n] ^ 0x80);
			peak = std::max(peak, std::abs(value));
			sum += value;
			ASSERT_GE(value, -127) << kSegmentCues[segment].label << " at " << n;
		}
		EXPECT_EQ(peak, 127) << kSegmentCues[segment].label;
		EXPECT_LT(std::fabs(sum / (end - start)), 0.5) << kSegmentCues[segment].label;
	}
}

// The step from a looping table's last sample to its first is no bigger than the steps
// around it, and neither is the change of slope there, give or take the rounding to 8 bits.
// A loop over several segments steps from one into the next no more than the segment before
// steps in its last cycle of the base pitch, or, where that one has died away, than the next
// steps in its first.
TEST(WaveRom, LoopsWrapAsSmoothlyAsTheyRun)
{
	constexpr int64_t kNeighbourhood = 32;
	constexpr int64_t kCycle = 121;                   // samples of the base pitch
	constexpr int kSilent = 1;                        // a step of rounding
	const int8_t* romStart = rom()[224].keys[0].data; // Piano, at the first cue
	for (uint8_t index : loopingSamples())
	{
		const KeyZone& table = rom()[index].keys[0];
		const auto at = [&](int64_t n) { return int(table.data[(n + table.length) % table.length]); };
		const auto step = [&](int64_t n) { return std::abs(at(n) - at(n - 1)); };
		const auto bend = [&](int64_t n) { return std::abs(at(n) - 2 * at(n - 1) + at(n - 2)); };
		// The largest of `measure` in the samples before `joint` (`direction` -1) or after it (+1).
		const auto largest = [&](int64_t joint, int direction, auto measure, int64_t skip, int64_t span) {
			int result = 0;
			for (int64_t n = 1; n < span; ++n)
				result = std::max(result, measure(direction > 0 ? joint + n + skip : joint - n));
			return result;
		};
		if (!rom()[index].spansSegments)
		{
			EXPECT_LE(step(0),
			          std::max(largest(0, -1, step, 0, kNeighbourhood), largest(0, 1, step, 0, kNeighbourhood)) + 1)
			    << Waveforms::getName(index);
			EXPECT_LE(std::max(bend(0), bend(1)),
			          std::max(largest(0, -1, bend, 0, kNeighbourhood), largest(0, 1, bend, 1, kNeighbourhood)) + 2)
			    << Waveforms::getName(index);
			continue;
		}
		for (const SegmentCue& cue : kSegmentCues)
		{
			const int64_t joint = int64_t(cue.position) - (table.data - romStart);
			if (joint < 0 || joint >= int64_t(table.length))
				continue;
			const int before = largest(joint, -1, step, 0, kCycle);
			const int allowed = before > kSilent ? before : largest(joint, 1, step, 0, kCycle);
			EXPECT_LE(step(joint), allowed + 1) << Waveforms::getName(index) << " at " << joint;
		}
	}
}

// Hits die away inside their segment; a sustained segment that a loop repeats stops, played
// once, where it stops.
TEST(WaveRom, OneShotsStopNearSilence)
{
	std::set<const int8_t*> loopedSegments;
	for (uint32_t i = 204; i < 256; ++i)
		if (rom()[static_cast<uint8_t>(i)].loop)
			loopedSegments.insert(rom()[static_cast<uint8_t>(i)].keys[0].data);
	for (uint32_t i = 204; i < 256; ++i)
	{
		const KeyZone& table = rom()[static_cast<uint8_t>(i)].keys[0];
		if (!rom()[static_cast<uint8_t>(i)].loop && !loopedSegments.count(table.data))
		{
			EXPECT_LE(std::abs(table.data[table.length - 1]), 8) << Waveforms::getName(static_cast<uint8_t>(i));
		}
	}
}

// The generator uses only exactly rounded arithmetic: every compiler and machine makes
// the same bytes. When the content is changed on purpose, this number changes with it.
TEST(WaveRom, TheImageIsTheSameOnEveryBuild)
{
	uint64_t hash = 0xCBF29CE484222325ull;
	for (uint32_t n = 0; n < velkdata::getDataSize_waverom(); ++n)
		hash = (hash ^ image()[n]) * 0x100000001B3ull;
	EXPECT_EQ(hash, 4127173399030930142ull) << hash;
}
