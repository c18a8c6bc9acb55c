#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A standard MIDI file as one list of timed events, all tracks merged in time order
// and ticks turned into seconds through the file's tempo map.
namespace render
{
	struct TimedEvent
	{
		double seconds = 0.0;
		uint32_t sysexStart = 0;  // in MidiSong::sysex
		uint32_t sysexLength = 0; // 0: a channel message
		uint8_t status = 0;       // channel messages only
		uint8_t data1 = 0;
		uint8_t data2 = 0;
	};

	struct MidiSong
	{
		std::vector<TimedEvent> events;
		std::vector<uint8_t> sysex; // the system-exclusive messages (F0 .. F7) of every event, one after the other

		std::span<const uint8_t> sysexOf(const TimedEvent& event) const
		{
			return {sysex.data() + event.sysexStart, event.sysexLength};
		}
	};

	// False with a reason in `error` for anything that is not a readable MIDI file.
	bool readMidiFile(const std::vector<uint8_t>& bytes, MidiSong& song, std::string& error);
}
