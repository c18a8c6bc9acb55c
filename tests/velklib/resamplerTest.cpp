#include "support/engineSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace velklib;

namespace
{
	// First sample of `samples` above a small threshold.
	size_t onset(const std::vector<float>& samples)
	{
		for (size_t i = 0; i < samples.size(); ++i)
			if (std::fabs(samples[i]) > 0.01f)
				return i;
		return samples.size();
	}
}

TEST(Resampler, ConvertsToTheHostRateAtThePlayedPitch)
{
	EngineHarness h(44100.0f);
	h.playSingle(testSingle(0));
	const auto out = h.render(22050, {midi(MidiStatus::NoteOn, 69, 100)});
	EXPECT_NEAR(frequencyOf(out[0], 44100.0, 2000), 440.0, 0.5);
	EXPECT_GT(peakOf(out[0], 2000), 0.4f);
}

TEST(Resampler, EventsKeepTheirHostTime)
{
	for (float rate : {44100.0f, 96000.0f})
	{
		EngineHarness early(rate), late(rate);
		early.playSingle(testSingle(13));
		late.playSingle(testSingle(13));
		const auto a = early.render(1024, {midi(MidiStatus::NoteOn, 60, 100, 100)});
		const auto b = late.render(1024, {midi(MidiStatus::NoteOn, 60, 100, 300)});
		const auto difference = static_cast<long>(onset(b[0])) - static_cast<long>(onset(a[0]));
		EXPECT_NEAR(difference, 200, 2) << rate;
	}
}

TEST(Resampler, EveryEventIsDispatchedExactlyOnceInOrder)
{
	EngineHarness h(44100.0f);
	std::mt19937 random(7);
	std::vector<std::string> expected;
	uint32_t program = 1;
	for (int block = 0; block < 300; ++block)
	{
		const int frames = 1 + static_cast<int>(random() % 700);
		std::vector<int32_t> offsets;
		for (int e = static_cast<int>(random() % 3); e > 0; --e)
			offsets.push_back(static_cast<int32_t>(random() % static_cast<uint32_t>(frames)));
		std::sort(offsets.begin(), offsets.end());
		std::vector<SMidiEvent> events;
		for (const int32_t offset : offsets)
		{
			events.push_back(midi(MidiStatus::ProgramChange, static_cast<uint8_t>(program % 64), 0, offset));
			expected.push_back("activeSingleChanged " + std::to_string(program % 64));
			++program;
		}
		h.render(frames, events);
	}
	h.render(4096);
	EXPECT_EQ(h.listener.calls, expected);
}

TEST(Resampler, ChannelCountChangeRestartsTheConverters)
{
	EngineHarness h(48000.0f);
	h.playSingle(testSingle(0));
	h.render(512, {midi(MidiStatus::NoteOn, 69, 100)});
	const auto eight = h.render(4800, {}, 8);
	const auto two = h.render(4800, {}, 2);
	EXPECT_NEAR(frequencyOf(eight[0], 48000.0, 100), 440.0, 1.0);
	EXPECT_NEAR(frequencyOf(two[0], 48000.0, 200), 440.0, 1.0);
}
