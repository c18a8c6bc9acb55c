#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A standard MIDI file as one list of timed events, all tracks merged in time order
// and ticks turned into seconds through the file's tempo map.
namespace render
{
	struct TimedEvent
	{
		double seconds = 0.0;
		uint8_t status = 0; // channel messages only; 0 for a system-exclusive message
		uint8_t data1 = 0;
		uint8_t data2 = 0;
		std::vector<uint8_t> sysex; // F0 .. F7
	};

	// False with a reason in `error` for anything that is not a readable MIDI file.
	bool readMidiFile(const std::vector<uint8_t>& bytes, std::vector<TimedEvent>& events, std::string& error);
}
