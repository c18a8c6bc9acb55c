#include "velkora-render/midiFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The render tool's own reader of standard MIDI files: tracks, tempo map, system-exclusive packets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	render::MidiSong song;
	std::string error;
	render::readMidiFile(std::vector<uint8_t>(data, data + size), song, error);
	return 0;
}
