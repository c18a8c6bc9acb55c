#include "midiFile.h"

#include "base/midi.h"

#include <algorithm>
#include <map>

namespace render
{
	namespace
	{
		constexpr uint32_t kDefaultTempo = 500000; // microseconds per quarter note: 120 BPM
		constexpr uint8_t kSysexEvent = MidiStatus::SysexStart;
		constexpr uint8_t kEscapeEvent = MidiStatus::SysexEnd; // continuation packet of a system-exclusive message
		constexpr uint8_t kMetaEvent = 0xFF;
		constexpr uint8_t kEndOfTrack = 0x2F;
		constexpr uint8_t kSetTempo = 0x51;
		constexpr size_t kNone = SIZE_MAX;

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

		// While a file is read, an event's `seconds` holds its tick (exact in a double far
		// beyond what a file can reach); assignSeconds turns ticks into seconds.
		bool readTrack(Cursor track, MidiSong& song, std::map<uint64_t, uint32_t>& tempos, std::string& error)
		{
			uint64_t tick = 0;
			uint8_t runningStatus = 0;
			size_t openSysex = kNone; // the event whose message continues in F7 packets
			while (!track.atEnd())
			{
				uint32_t delta = 0;
				uint8_t status = 0;
				if (!track.varLen(delta) || !track.byte(status))
					return fail(error, "track ends inside an event");
				tick += delta;

				if (status == kMetaEvent)
				{
					uint8_t type = 0;
					uint32_t length = 0;
					std::vector<uint8_t> data;
					if (!track.byte(type) || !track.varLen(length) || !track.bytes(data, length))
						return fail(error, "track ends inside a meta event");
					if (type == kEndOfTrack)
						return true;
					if (type == kSetTempo && length == 3)
						tempos[tick] = (uint32_t{data[0]} << 16) | (uint32_t{data[1]} << 8) | data[2];
					runningStatus = 0;
					continue;
				}
				if (status == kSysexEvent || status == kEscapeEvent)
				{
					uint32_t length = 0;
					if (!track.varLen(length) || track.remaining() < length)
						return fail(error, "track ends inside a system-exclusive event");
					if (status == kSysexEvent)
					{
						TimedEvent event;
						event.seconds = static_cast<double>(tick);
						event.sysexStart = static_cast<uint32_t>(song.sysex.size());
						song.sysex.push_back(MidiStatus::SysexStart);
						openSysex = song.events.size();
						song.events.push_back(event);
					}
					if (openSysex != kNone)
					{
						TimedEvent& open = song.events[openSysex];
						track.bytes(song.sysex, length);
						open.sysexLength = static_cast<uint32_t>(song.sysex.size() - open.sysexStart);
						if (song.sysex.back() == MidiStatus::SysexEnd)
							openSysex = kNone;
					}
					else
						track.skip(length);
					runningStatus = 0;
					continue;
				}

				TimedEvent event;
				event.seconds = static_cast<double>(tick);
				uint8_t first = status;
				if (status & 0x80)
				{
					if (status >= MidiStatus::SysexStart)
						return fail(error, "unexpected system message in a track");
					runningStatus = status;
					if (!track.byte(first))
						return fail(error, "track ends inside a channel event");
				}
				else if (runningStatus == 0)
				{
					return fail(error, "data byte without a status");
				}
				event.status = runningStatus;
				event.data1 = first;
				if (MidiStatus::dataByteCount(runningStatus) == 2 && !track.byte(event.data2))
					return fail(error, "track ends inside a channel event");
				song.events.push_back(event);
			}
			return true;
		}

		// Seconds of every event, through the tempo map; `events` are sorted by tick.
		void assignSeconds(std::vector<TimedEvent>& events, const std::map<uint64_t, uint32_t>& tempos,
		                   int16_t division)
		{
			if (division < 0)
			{
				// Time code: frames per second times ticks per frame.
				const double ticksPerSecond =
				    -static_cast<int8_t>(division >> 8) * static_cast<double>(division & 0xFF);
				for (auto& e : events)
					e.seconds /= ticksPerSecond;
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
				const auto eventTick = static_cast<uint64_t>(e.seconds);
				for (; change != tempos.end() && change->first < eventTick; ++change)
				{
					seconds += static_cast<double>(change->first - tick) * tempo / 1e6 / ticksPerQuarter;
					tick = change->first;
					tempo = change->second;
				}
				e.seconds = seconds + static_cast<double>(eventTick - tick) * tempo / 1e6 / ticksPerQuarter;
			}
		}
	}

	bool readMidiFile(const std::vector<uint8_t>& bytes, MidiSong& song, std::string& error)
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

		// An event takes at least two bytes of the file: room for all of them at once, of
		// which only the part used takes memory.
		song = {};
		song.events.reserve(bytes.size() / 2);
		std::map<uint64_t, uint32_t> tempos;
		while (!file.atEnd())
		{
			if (!file.number(id, 4) || !file.number(length, 4))
				return fail(error, "damaged chunk header");
			if (file.remaining() < length)
				return fail(error, "file ends inside a chunk");
			Cursor chunk(bytes.data() + (bytes.size() - file.remaining()), length);
			file.skip(length);
			if (id == 0x4D54726B /* MTrk */ && !readTrack(chunk, song, tempos, error))
				return false;
		}
		// Tracks one after the other, then a stable sort: simultaneous events keep track order.
		std::stable_sort(song.events.begin(), song.events.end(),
		                 [](const TimedEvent& a, const TimedEvent& b) { return a.seconds < b.seconds; });
		assignSeconds(song.events, tempos, static_cast<int16_t>(division));
		return true;
	}
}
