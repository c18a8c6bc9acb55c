/*
 * Feeds arbitrary bytes to the MIDI-to-sysex reader through an in-memory read-only stream, then
 * discards whatever it extracts.
 */
#include "velklib/midiToSysex.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
	if (!file)
		return 0;
	std::vector<uint8_t> out;
	velklib::MidiToSysex::readStream(out, file);
	std::fclose(file);
	return 0;
}
