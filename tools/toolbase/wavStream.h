#pragma once

#include "toolbase/files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolbase
{
	// A 16-bit PCM WAV file written block by block, so that a render of any length needs
	// no more memory than a block. The header goes first with the length expected; at
	// the end it is fixed to the length written where the output can seek, and a pipe
	// gets silence up to the length its header promised.
	class WavStream
	{
	public:
		// The most frames a WAV file of `channels` 16-bit channels can hold (32-bit lengths).
		static uint64_t maxFrames(uint16_t channels);

		WavStream(OutputFile& file, uint16_t channels, uint32_t sampleRate, uint64_t expectedFrames);

		bool begin();
		// One block: `channels` channels of `frames` samples, multiplied by `gain` and then
		// limited to full scale. Writes nothing beyond the expected length.
		bool write(const float* const* channels, uint32_t frames, float gain);
		bool finish();

		// What was written, measured after the gain and before limiting.
		struct Levels
		{
			double peak = 0.0;    // linear, 1.0 is full scale
			double rms = 0.0;     // linear
			uint64_t clipped = 0; // samples beyond full scale, limited to it
			uint64_t frames = 0;
		};
		Levels levels() const;

	private:
		bool writeHeader(uint64_t frames, bool atStart);

		OutputFile& m_file;
		uint16_t m_channels;
		uint32_t m_sampleRate;
		uint64_t m_expectedFrames;
		uint64_t m_frames = 0;
		double m_peak = 0.0;
		double m_sumOfSquares = 0.0;
		uint64_t m_clipped = 0;
		std::vector<uint8_t> m_bytes; // one block, interleaved, little-endian
	};
}
