#include "logging.h"

#include "base/boundedQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace velklib::logging
{
	namespace
	{
		// A line of an audio thread waiting in the ring.
		struct RingLine
		{
			const char* function = "";
			int line = 0;
			LineText text;
		};

		// Lines of the audio threads of every instance, in the order they were logged; taken
		// out only under g_sinkMutex.
		using LineRing = BoundedQueue<RingLine, 512>;

		std::mutex g_sinkMutex; // guards g_sink, the output and the ring's taking side
		Sink g_sink;
		std::atomic<uint32_t> g_lostLines{0};
		thread_local bool t_realtime = false;

		LineRing& ring()
		{
			static LineRing lines;
			return lines;
		}

		void printLine(std::string_view function, int line, std::string_view text)
		{
			std::printf("%.*s@%d: %.*s\n", static_cast<int>(function.size()), function.data(), line,
			            static_cast<int>(text.size()), text.data());
			std::fflush(stdout);
		}

		void output(std::string_view function, int line, std::string_view text)
		{
			if (g_sink)
				g_sink(function, line, text);
			else
				printLine(function, line, text);
		}

		// With g_sinkMutex held.
		void drainRing()
		{
			RingLine line;
			while (ring().pop(line))
				output(line.function, line.line, line.text.view());
			if (const uint32_t lost = g_lostLines.exchange(0, std::memory_order_relaxed))
				output(__func__, __LINE__,
				       "The audio thread's log was full: " + std::to_string(lost) + " lines were lost");
		}
	}

	Sink setSink(Sink sink)
	{
		std::lock_guard lock(g_sinkMutex);
		std::swap(g_sink, sink);
		return sink;
	}

	RealtimeScope::RealtimeScope() : m_outer(t_realtime) { t_realtime = true; }

	RealtimeScope::~RealtimeScope() { t_realtime = m_outer; }

	bool onRealtimeThread() { return t_realtime; }

	void flush()
	{
		if (t_realtime)
			return;
		std::lock_guard lock(g_sinkMutex);
		drainRing();
	}

	void LineText::append(std::string_view part)
	{
		const size_t room = kCapacity - m_length;
		if (part.size() <= room)
		{
			std::memcpy(m_text + m_length, part.data(), part.size());
			m_length += part.size();
			return;
		}
		// The line ends in the mark from the first part that does not fit on.
		const size_t kept = room >= kCutMark.size() ? room - kCutMark.size() : 0;
		std::memcpy(m_text + m_length, part.data(), std::min(kept, part.size()));
		m_length = std::min(m_length + kept, kCapacity - kCutMark.size());
		std::memcpy(m_text + m_length, kCutMark.data(), kCutMark.size());
		m_length = kCapacity;
	}

	void emit(const char* function, int line, std::string_view text)
	{
		std::lock_guard lock(g_sinkMutex);
		drainRing();
		output(function, line, text);
	}

	void defer(const char* function, int line, const LineText& text)
	{
		if (!ring().push({function, line, text}))
			g_lostLines.fetch_add(1, std::memory_order_relaxed);
	}
}
