#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velklib
{
	// What the RIFF reader found in a WAVE file.
	struct Data
	{
		const uint8_t* samples = nullptr; // first byte of the "data" chunk, inside the caller's buffer
		uint32_t dataSize = 0;            // bytes
		uint32_t bitsPerSample = 0;
		uint32_t channels = 0;
		uint32_t sampleRate = 0; // Hz
		bool isFloat = false;    // format 3
	};

	struct CuePoint
	{
		uint32_t position = 0; // sample frame index
		std::string label;     // possibly empty
	};

	// One entry of a "cue " chunk as the file stores it (six little-endian 32-bit values).
	struct SWaveFormatChunkCuePoint
	{
		uint32_t identifier = 0;
		uint32_t position = 0;
		uint32_t chunkId = 0;
		uint32_t chunkStart = 0;
		uint32_t blockStart = 0;
		uint32_t sampleOffset = 0;
	};
	static_assert(sizeof(SWaveFormatChunkCuePoint) == 24);

	// Reads RIFF WAVE images from memory. Every length in the image is checked against
	// what remains of the buffer: a damaged or hostile image gives false and a log line.
	class WavLoader
	{
	public:
		// Finds the format and the samples; with `cuePoints`, also the cue points with their
		// labels, in ascending identifier order. False without a log when the bytes are not
		// a RIFF WAVE file at all.
		static bool load(Data& out, std::vector<CuePoint>* cuePoints, const uint8_t* bytes, size_t size);

		// Reads an 8-bit mono integer file into signed samples (stored byte - 128).
		static bool load(std::vector<int8_t>& samples, int& sampleRate, std::vector<CuePoint>* cuePoints,
		                 const uint8_t* bytes, size_t size);
	};
}
