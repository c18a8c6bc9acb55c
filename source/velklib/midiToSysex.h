#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace velklib
{
	// Collects the system-exclusive messages of a standard MIDI file.
	class MidiToSysex
	{
	public:
		// Appends the file's system-exclusive bytes to `out`. A file that does not start
		// with "MThd" gives false without a log and leaves `out` unchanged.
		static bool readFile(std::vector<uint8_t>& out, const char* path);
		// The same for an open stream, read from its current position.
		static bool readStream(std::vector<uint8_t>& out, FILE* file);

		static bool checkChunk(FILE* file, const char* id);
		// Big-endian 32-bit length; -1 when all four bytes read as FFh (as at end of file).
		static int getChunkLength(FILE* file);
		static bool ignoreChunk(FILE* file);
		// A variable-length quantity of at most four bytes; -1 with `count` 0 at end of file
		// or when the quantity does not end within four bytes.
		static int readVarLen(FILE* file, int* count);

	private:
		static bool readTrack(std::vector<uint8_t>& out, FILE* file);
	};
}
