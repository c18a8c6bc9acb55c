#include "logging.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace velklib::logging
{
	namespace
	{
		// Lines of the audio threads of every instance, in the order they were logged. Any
		// thread may add (several hosts' audio threads at once); lines are taken out only
		// under g_sinkMutex, one taker at a time. Each slot's sequence number tells whether
		// it is free for the line of round `position` or holds it (the bounded queue of
		// D. Vyukov).
		class LineRing
		{
		public:
			static constexpr uint32_t kLines = 512; // a power of two

			struct Line
			{
				const char* function = "";
				int line = 0;
				LineText text;
			};

			LineRing()
			{
				for (uint32_t i = 0; i < kLines; ++i)
					m_slots[i].sequence.store(i, std::memory_order_relaxed);
			}

			// False when the ring is full.
			bool push(const char* function, int line, const LineText& text)
			{
				uint32_t position = m_pushPosition.load(std::memory_order_relaxed);
				for (;;)
				{
					Slot& slot = m_slots[position % kLines];
					const uint32_t sequence = slot.sequence.load(std::memory_order_acquire);
					const auto lead = static_cast<int32_t>(sequence - position);
					if (lead < 0)
						return false;
					if (lead > 0)
					{
						position = m_pushPosition.load(std::memory_order_relaxed);
						continue;
					}
					if (m_pushPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
					{
						slot.line = {function, line, text};
						slot.sequence.store(position + 1, std::memory_order_release);
						return true;
					}
				}
			}

			// The oldest line, when there is one; the caller holds g_sinkMutex.
			bool pop(Line& out)
			{
				Slot& slot = m_slots[m_popPosition % kLines];
				if (slot.sequence.load(std::memory_order_acquire) != m_popPosition + 1)
					return false;
				out = slot.line;
				slot.sequence.store(m_popPosition + kLines, std::memory_order_release);
				++m_popPosition;
				return true;
			}

		private:
			struct Slot
			{
				std::atomic<uint32_t> sequence;
				Line line;
			};

			std::array<Slot, kLines> m_slots;
			std::atomic<uint32_t> m_pushPosition{0};
			uint32_t m_popPosition = 0;
		};

		static_assert(std::atomic<uint32_t>::is_always_lock_free);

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
			LineRing::Line line;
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
		if (!ring().push(function, line, text))
			g_lostLines.fetch_add(1, std::memory_order_relaxed);
	}
}
