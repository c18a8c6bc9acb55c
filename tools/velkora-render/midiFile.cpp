#include "midiFile.h"

#include <algorithm>
#include <map>

namespace render
{
	namespace
	{
		constexpr uint32_t kDefaultTempo = 500000; // microseconds per quarter note: 120 BPM

		// Reads big-endian numbers and variable-length quantities, never past the end.
		class Cursor
		{
		public:
			Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

			bool atEnd() const { return m_pos >= m_size; }
			size_t remaining() const { return m_size - m_pos; }

			bool byte(uint8_t& value)
			{
				if (atEnd())
					return false;
				value = m_data[m_pos++];
				return true;
			}

			bool number(uint32_t& value, int bytes)
			{
				value = 0;
				for (int i = 0; i < bytes; ++i)
				{
					uint8_t b = 0;
					if (!byte(b))
						return false;
					value = (value << 8) | b;
				}
				return true;
			}

			bool varLen(uint32_t& value)
			{
				value = 0;
				for (int i = 0; i < 4; ++i)
				{
					uint8_t b = 0;
					if (!byte(b))
						return false;
					value = (value << 7) | (b & 0x7F);
					if (!(b & 0x80))
						return true;
				}
				return false;
			}

			bool bytes(std::vector<uint8_t>& out, uint32_t count)
			{
				if (remaining() < count)
					return false;
				out.insert(out.end(), m_data + m_pos, m_data + m_pos + count);
				m_pos += count;
				return true;
			}

			bool skip(uint32_t count)
			{
				if (remaining() < count)
					return false;
				m_pos += count;
				return true;
			}

		private:
			const uint8_t* m_data;
			size_t m_size;
			size_t m_pos = 0;
		};

		bool fail(std::string& error, const char* reason)
		{
			error = reason;
			return false;
		}

		struct TickEvent
		{
			uint64_t tick = 0;
			TimedEvent event;
		};

		int dataByteCount(uint8_t status)
		{
			const uint8_t kind = status & 0xF0;
			return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
		}

		bool readTrack(Cursor track, std::vector<TickEvent>& events, std::map<uint64_t, uint32_t>& tempos,
		               std::string& error)
		{
			uint64_t tick = 0;
			uint8_t runningStatus = 0;
			bool sysexOpen = false; // a message continues in F7 packets
			while (!track.atEnd())
			{
				uint32_t delta = 0;
				uint8_t status = 0;
				if (!track.varLen(delta) || !track.byte(status))
					return fail(error, "track ends inside an event");
				tick += delta;

				if (status == 0xFF)
				{
					uint8_t type = 0;
					uint32_t length = 0;
					std::vector<uint8_t> data;
					if (!track.byte(type) || !track.varLen(length) || !track.bytes(data, length))
						return fail(error, "track ends inside a meta event");
					if (type == 0x2F)
						return true;
					if (type == 0x51 && length == 3)
						tempos[tick] = (uint32_t{data[0]} << 16) | (uint32_t{data[1]} << 8) | data[2];
					runningStatus = 0;
					continue;
				}
				if (status == 0xF0 || status == 0xF7)
				{
					uint32_t length = 0;
					std::vector<uint8_t> data;
					if (!track.varLen(length) || !track.bytes(data, length))
						return fail(error, "track ends inside a system-exclusive event");
					if (status == 0xF7 && sysexOpen && !events.empty())
						events.back().event.sysex.insert(events.back().event.sysex.end(), data.begin(), data.end());
					else if (status == 0xF0)
					{
						TickEvent e{tick, {}};
						e.event.sysex.push_back(0xF0);
						e.event.sysex.insert(e.event.sysex.end(), data.begin(), data.end());
						events.push_back(std::move(e));
					}
					sysexOpen = !events.empty() && !events.back().event.sysex.empty() &&
					            events.back().event.sysex.back() != 0xF7;
					runningStatus = 0;
					continue;
				}

				TickEvent e{tick, {}};
				uint8_t first = status;
				if (status & 0x80)
				{
					if (status > 0xEF)
						return fail(error, "unexpected system message in a track");
					runningStatus = status;
					if (!track.byte(first))
						return fail(error, "track ends inside a channel event");
				}
				else if (runningStatus == 0)
				{
					return fail(error, "data byte without a status");
				}
				e.event.status = runningStatus;
				e.event.data1 = first;
				if (dataByteCount(runningStatus) == 2 && !track.byte(e.event.data2))
					return fail(error, "track ends inside a channel event");
				events.push_back(std::move(e));
			}
			return true;
		}

		// Seconds of every event, through the tempo map; `events` are sorted by tick.
		void assignSeconds(std::vector<TickEvent>& events, const std::map<uint64_t, uint32_t>& tempos, int16_t division)
		{
			if (division < 0)
			{
				// Time code: frames per second times ticks per frame.
				const double ticksPerSecond =
				    -static_cast<int8_t>(division >> 8) * static_cast<double>(division & 0xFF);
				for (auto& e : events)
					e.event.seconds = static_cast<double>(e.tick) / ticksPerSecond;
				return;
			}
			// The events are in tick order: one walk through the tempo map serves them all.
			const double ticksPerQuarter = division == 0 ? 96.0 : division;
			double seconds = 0.0;
			uint64_t tick = 0;
			uint32_t tempo = kDefaultTempo;
			auto change = tempos.begin();
			for (auto& e : events)
			{
				for (; change != tempos.end() && change->first < e.tick; ++change)
				{
					seconds += static_cast<double>(change->first - tick) * tempo / 1e6 / ticksPerQuarter;
					tick = change->first;
					tempo = change->second;
				}
				e.event.seconds = seconds + static_cast<double>(e.tick - tick) * tempo / 1e6 / ticksPerQuarter;
			}
		}
	}

	bool readMidiFile(const std::vector<uint8_t>& bytes, std::vector<TimedEvent>& events, std::string& error)
	{
		Cursor file(bytes.data(), bytes.size());
		uint32_t id = 0;
		uint32_t length = 0;
		if (!file.number(id, 4) || id != 0x4D546864 /* MThd */ || !file.number(length, 4) || length < 6)
			return fail(error, "not a standard MIDI file");
		uint32_t format = 0, trackCount = 0, division = 0;
		if (!file.number(format, 2) || !file.number(trackCount, 2) || !file.number(division, 2) ||
		    !file.skip(length - 6))
			return fail(error, "damaged file header");
		if (static_cast<int16_t>(division) < 0 && (division & 0xFF) == 0)
			return fail(error, "time code without ticks per frame");

		std::vector<TickEvent> timed;
		std::map<uint64_t, uint32_t> tempos;
		while (!file.atEnd())
		{
			if (!file.number(id, 4) || !file.number(length, 4))
				return fail(error, "damaged chunk header");
			if (file.remaining() < length)
				return fail(error, "file ends inside a chunk");
			Cursor chunk(bytes.data() + (bytes.size() - file.remaining()), length);
			file.skip(length);
			if (id == 0x4D54726B /* MTrk */)
			{
				std::vector<TickEvent> track;
				if (!readTrack(chunk, track, tempos, error))
					return false;
				timed.insert(timed.end(), std::make_move_iterator(track.begin()), std::make_move_iterator(track.end()));
			}
		}
		// Tracks one after the other, then a stable sort: simultaneous events keep track order.
		std::stable_sort(timed.begin(), timed.end(),
		                 [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
		assignSeconds(timed, tempos, static_cast<int16_t>(division));
		events.clear();
		for (auto& e : timed)
			events.push_back(std::move(e.event));
		return true;
	}
}
