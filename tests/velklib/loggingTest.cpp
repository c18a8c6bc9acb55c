#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{
	void logSomething() { LOG("expected ", uint8_t{200}, " got ", -3, ", ", 'x', std::string(" ok")); }
}

TEST(Logging, WritesFunctionLineAndTextToStandardOutput)
{
	testing::internal::CaptureStdout();
	logSomething();
	const std::string output = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(output.starts_with("logSomething@")) << output;
	EXPECT_TRUE(output.ends_with(": expected 200 got -3, x ok\n")) << output;
}

TEST(Logging, CaptureSeesTheTextsAndRestoresTheSink)
{
	{
		LogCapture log;
		logSomething();
		EXPECT_EQ(log.texts(), std::vector<std::string>{"expected 200 got -3, x ok"});
	}
	testing::internal::CaptureStdout();
	logSomething();
	EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}

namespace
{
	void logOnTheAudioThread(const std::string& text)
	{
		const velklib::logging::RealtimeScope realtime;
		LOG(text);
	}

	// Keeps what reaches the sink, without asking for the waiting lines.
	class SinkRecord
	{
	public:
		SinkRecord()
		{
			velklib::logging::flush();
			m_previous = velklib::logging::setSink(
			    [this](std::string_view, int, std::string_view text) { texts.emplace_back(text); });
		}
		~SinkRecord()
		{
			velklib::logging::flush();
			velklib::logging::setSink(std::move(m_previous));
		}

		std::vector<std::string> texts;

	private:
		velklib::logging::Sink m_previous;
	};
}

// The audio thread only copies its lines; they reach the sink in order, before any line
// logged later on another thread, or with a flush.
TEST(Logging, AudioThreadLinesWaitAndKeepTheirOrder)
{
	SinkRecord sink;
	std::thread audio([] {
		const velklib::logging::RealtimeScope realtime;
		logOnTheAudioThread("audio 1");
		velklib::logging::flush(); // no effect on the audio thread
		logOnTheAudioThread("audio 2");
	});
	audio.join();
	EXPECT_TRUE(sink.texts.empty());
	LOG("from another thread");
	EXPECT_EQ(sink.texts, (std::vector<std::string>{"audio 1", "audio 2", "from another thread"}));

	logOnTheAudioThread("audio 3");
	EXPECT_EQ(sink.texts.size(), 3u);
	velklib::logging::flush();
	EXPECT_EQ(sink.texts.back(), "audio 3");
}

// A host that never calls on another thread for a while loses lines, not sound: the ring
// keeps what fits and the count of the rest is told when it drains.
TEST(Logging, AFullRingCountsTheLinesItLost)
{
	SinkRecord sink;
	constexpr int kLogged = 600;
	for (int i = 0; i < kLogged; ++i)
		logOnTheAudioThread("line " + std::to_string(i));
	velklib::logging::flush();
	ASSERT_GE(sink.texts.size(), 2u);
	const size_t kept = sink.texts.size() - 1;
	EXPECT_EQ(sink.texts.front(), "line 0");
	EXPECT_EQ(sink.texts[kept - 1], "line " + std::to_string(kept - 1));
	EXPECT_EQ(sink.texts.back(),
	          "The audio thread's log was full: " + std::to_string(kLogged - kept) + " lines were lost");
	logOnTheAudioThread("after");
	velklib::logging::flush();
	EXPECT_EQ(sink.texts.back(), "after") << "the ring takes lines again once drained";
}

TEST(Logging, AnOverlongAudioThreadLineIsVisiblyCut)
{
	using velklib::logging::LineText;
	SinkRecord sink;
	const std::string text(2 * LineText::kCapacity, 'x');
	logOnTheAudioThread(text);
	velklib::logging::flush();
	ASSERT_EQ(sink.texts.size(), 1u);
	EXPECT_EQ(sink.texts[0].size(), LineText::kCapacity);
	EXPECT_TRUE(sink.texts[0].ends_with(LineText::kCutMark));
	EXPECT_TRUE(text.starts_with(sink.texts[0].substr(0, LineText::kCapacity - LineText::kCutMark.size())));
}

// The parts of a line from the audio thread read as they do elsewhere.
TEST(Logging, AudioThreadLinesFormatTheirParts)
{
	SinkRecord sink;
	{
		const velklib::logging::RealtimeScope realtime;
		logSomething();
		LOG("gain ", 0.25, " of ", 1e-7, ", ", true);
	}
	velklib::logging::flush();
	EXPECT_EQ(sink.texts, (std::vector<std::string>{"expected 200 got -3, x ok", "gain 0.25 of 1e-07, true"}));
}
