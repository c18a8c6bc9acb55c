#include "support/engineSupport.h"
#include "velklib/resampler.h"

#include <gtest/gtest.h>

#include <random>

using namespace velklib;

namespace
{
	// First sample of `samples` above a threshold, by default a small one.
	size_t onset(const std::vector<float>& samples, float threshold = 0.01f)
	{
		for (size_t i = 0; i < samples.size(); ++i)
			if (std::fabs(samples[i]) > threshold)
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

namespace
{
	// A single whose note stops at once when released.
	SinglePreset shortSingle()
	{
		SinglePreset single = testSingle(13);
		for (auto& source : single.sources)
			source.envRelease = 0;
		return single;
	}

	// An engine at a host rate, played in blocks of one size through buffers kept for it.
	class BlockPlayer
	{
	public:
		BlockPlayer(float rate, int block) : m_rate(rate), m_block(block), m_left(block), m_right(block)
		{
			m_h = std::make_unique<EngineHarness>(rate);
			m_h->playSingle(shortSingle());
		}

		// Plays `seconds` of a held note, then lets it stop.
		void playNote(double seconds)
		{
			play({midi(MidiStatus::NoteOn, 48, 100)});
			for (auto blocks = static_cast<long>(seconds * m_rate / m_block); blocks > 0; --blocks)
				play({});
			play({midi(MidiStatus::NoteOff, 48, 0)});
			while (m_h->engine->getActiveVoiceCount() > 0)
				play({});
		}

		// Where a note at `offset` of a block of `probe` samples starts to sound, counted
		// from the start of that block: where it first reaches `threshold`.
		size_t onsetOfNote(int offset, int probe = 8192, float threshold = 0.01f)
		{
			return onset(m_h->render(probe, {midi(MidiStatus::NoteOn, 60, 100, offset)})[0], threshold);
		}

		Engine& engine() { return *m_h->engine; }

	private:
		void play(std::vector<SMidiEvent> events)
		{
			float* outputs[2] = {m_left.data(), m_right.data()};
			m_h->engine->process(outputs, 2, m_block, events);
		}

		float m_rate;
		int m_block;
		std::vector<float> m_left, m_right;
		std::unique_ptr<EngineHarness> m_h;
	};
}

// Blocks of a few samples above the engine rate ask for less than one engine sample each:
// the engine renders no more than the host's clock needs, so nothing piles up.
TEST(Resampler, TinyBlocksAboveTheEngineRateKeepTime)
{
	const struct
	{
		float rate;
		int block;
	} cases[] = {{88200.0f, 1}, {96000.0f, 1}, {192000.0f, 2}, {192000.0f, 3}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
		BlockPlayer fresh(c.rate, c.block);
		BlockPlayer played(c.rate, c.block);
		played.playNote(2.0);
		EXPECT_NEAR(static_cast<double>(played.onsetOfNote(100)), static_cast<double>(fresh.onsetOfNote(100)), 2.0);
	}
}

// At 44.1 kHz a block of 512 asks for 579.6 engine samples: a note after a minute of sound
// still lands where it does in a fresh instance.
TEST(Resampler, EventTimesDoNotDriftWhileItPlays)
{
	BlockPlayer fresh(44100.0f, 512);
	BlockPlayer played(44100.0f, 512);
	played.playNote(60.0);
	EXPECT_NEAR(static_cast<double>(played.onsetOfNote(300)), static_cast<double>(fresh.onsetOfNote(300)), 2.0);
}

// The delay from an event to its sound is the converter's look-ahead, and the host is told
// it. Onsets are taken well above the converter's ringing.
TEST(Resampler, TheReportedLatencyIsTheDelayOfANote)
{
	constexpr float kLoud = 0.25f;
	BlockPlayer direct(Engine::kEngineSampleRate, 4096);
	const double engineDelay = static_cast<double>(direct.onsetOfNote(0, 4096, kLoud));
	EXPECT_EQ(direct.engine().getLatency(), 0u);
	for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
	{
		SCOPED_TRACE(rate);
		BlockPlayer hosted(rate, 512);
		const double latency = hosted.engine().getLatency();
		EXPECT_GT(latency, 0.0);
		const double expected = 100.0 + latency + engineDelay * rate / Engine::kEngineSampleRate;
		EXPECT_NEAR(static_cast<double>(hosted.onsetOfNote(100, 4096, kLoud)), expected, 1.5);
	}
}

// The position arithmetic over ten minutes at every rate and block size: what a block
// renders follows the host's clock, and an event sounds where it does at the start.
TEST(ConverterClock, TenMinutesAtAnyRateAndBlockSizeKeepEventTimes)
{
	constexpr uint32_t kLookAhead = 30;
	for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
	{
		// Fixed sizes, and sizes drawn from 1..16 and from 1..2000 (as -16 and -2000).
		for (int block : {64, 441, 512, 4096, -16, -2000})
		{
			SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
			const double ratio = Engine::kEngineSampleRate / rate;
			ConverterClock clock(ratio, kLookAhead);
			clock.rendered(static_cast<uint64_t>(clock.due(0))); // the look-ahead, once
			std::mt19937 random(5);
			const auto end = static_cast<uint64_t>(600.0 * rate);
			int64_t mostDue = 0;
			while (clock.getHostPosition() < end)
			{
				const int samples = block > 0 ? block : 1 + static_cast<int>(random() % static_cast<uint32_t>(-block));
				const int64_t due = clock.due(static_cast<uint64_t>(samples));
				mostDue = std::max(mostDue, due - static_cast<int64_t>(samples * ratio));
				clock.rendered(static_cast<uint64_t>(std::max<int64_t>(due, 0)));
				clock.advance(static_cast<uint64_t>(samples));
			}
			EXPECT_LE(mostDue, 1) << "no block renders more than its share";
			EXPECT_EQ(clock.getEnginePosition(), clock.engineTime(clock.getHostPosition()));
			// Host time of the sound of an event 100 samples into the next block, less that time.
			const auto delay = [&](uint64_t hostSample) {
				return static_cast<double>(clock.engineTime(hostSample)) * rate / Engine::kEngineSampleRate -
				       static_cast<double>(hostSample);
			};
			EXPECT_NEAR(delay(clock.getHostPosition() + 100), delay(100), rate / 1000.0);
		}
	}
}
