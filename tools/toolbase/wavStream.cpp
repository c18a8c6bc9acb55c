/*
 * Writes 16-bit PCM WAV to an OutputFile in blocks: begin writes a 44-byte header sized for the
 * expected frame count, each write converts one block and appends it, and finish settles the
 * length. Calls go in that order. Expected frames are capped at what a 32-bit RIFF size can hold,
 * and write drops frames past that count, so the header's sizes never overflow. While converting,
 * write also accumulates the peak, sum of squares and clipped count that levels reports.
 */
#include "toolbase/wavStream.h"

#include "velklib/wavWriter.h"

#include <algorithm>
#include <cmath>

namespace toolbase
{
	namespace
	{
		constexpr uint32_t kHeaderSize = 44; // "RIFF", "fmt " and the "data" chunk's header
		constexpr uint64_t kMaxRiffSize = 0xFFFFFFFFu;
	}

	// With 2 channels this is (4294967295 - 44) / 4 = 1073741812 frames, about 6.2 hours at 48
	// kHz.
	uint64_t WavStream::maxFrames(uint16_t channels) { return (kMaxRiffSize - kHeaderSize) / (2u * channels); }

	WavStream::WavStream(OutputFile& file, uint16_t channels, uint32_t sampleRate, uint64_t expectedFrames)
	    : m_file(file), m_channels(channels), m_sampleRate(sampleRate),
	      m_expectedFrames(std::min(expectedFrames, maxFrames(channels)))
	{}

	bool WavStream::writeHeader(uint64_t frames, bool atStart)
	{
		using velklib::WavWriter;
		// frames never exceeds maxFrames, so the product fits the 32-bit cast. For example, 48000
		// stereo frames give 192000 bytes.
		const auto dataSize = static_cast<uint32_t>(frames * m_channels * 2u);
		std::vector<uint8_t> header;
		WavWriter::appendId(header, "RIFF");
		// The RIFF size counts everything after its own 8 bytes: 36 + 192000 = 192036 in the
		// example above.
		WavWriter::appendLE32(header, kHeaderSize - 8 + dataSize);
		WavWriter::appendId(header, "WAVE");
		WavWriter::appendChunk(header, "fmt ", WavWriter::formatChunk(m_channels, m_sampleRate, 16));
		WavWriter::appendId(header, "data");
		WavWriter::appendLE32(header, dataSize);
		// At the start the header is appended. At the end it overwrites bytes 0 to 43 and the file
		// position returns to the end.
		return atStart ? m_file.write(header.data(), header.size()) : m_file.writeAt(0, header.data(), header.size());
	}

	bool WavStream::begin() { return writeHeader(m_expectedFrames, true); }

	bool WavStream::write(const float* const* channels, uint32_t frames, float gain)
	{
		// Once the expected length is reached, count is 0 and the block is dropped, though write()
		// still returns the file's state.
		const auto count = static_cast<uint32_t>(std::min<uint64_t>(frames, m_expectedFrames - m_frames));
		m_bytes.resize(static_cast<size_t>(count) * m_channels * 2u);
		uint8_t* out = m_bytes.data();
		for (uint32_t i = 0; i < count; ++i)
		{
			for (uint16_t c = 0; c < m_channels; ++c)
			{
				const float sample = channels[c][i] * gain;
				const double magnitude = std::fabs(static_cast<double>(sample));
				m_peak = std::max(m_peak, magnitude);
				m_sumOfSquares += magnitude * magnitude;
				m_clipped += magnitude > 1.0 ? 1 : 0;
				// Samples are clamped to full scale, scaled by 32767 and rounded half away from
				// zero. So 0.5 becomes 16384, and -1.0 becomes -32767, never -32768.
				const auto pcm = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
				*out++ = static_cast<uint8_t>(pcm);
				*out++ = static_cast<uint8_t>(static_cast<uint16_t>(pcm) >> 8);
			}
		}
		m_frames += count;
		return m_file.write(m_bytes.data(), m_bytes.size());
	}

	bool WavStream::finish()
	{
		// A seekable output gets a header with the frames actually written, which may be fewer
		// than expected.
		if (m_file.seekable())
			return writeHeader(m_frames, false);
		// A pipe keeps the header it got: silence up to the length promised there.
		m_bytes.assign(static_cast<size_t>(4096) * m_channels * 2u, 0);
		// For example, with 10000 frames expected and 9000 written, one 1000-frame run of zeros is
		// appended.
		for (uint64_t frames = m_frames; frames < m_expectedFrames;)
		{
			const uint64_t count = std::min<uint64_t>(4096, m_expectedFrames - frames);
			if (!m_file.write(m_bytes.data(), static_cast<size_t>(count) * m_channels * 2u))
				return false;
			frames += count;
		}
		return true;
	}

	WavStream::Levels WavStream::levels() const
	{
		Levels levels;
		levels.peak = m_peak;
		levels.clipped = m_clipped;
		levels.frames = m_frames;
		const uint64_t samples = m_frames * m_channels;
		// RMS is taken over every sample of every channel, and is 0 when nothing was written.
		levels.rms = samples ? std::sqrt(m_sumOfSquares / static_cast<double>(samples)) : 0.0;
		return levels;
	}
}
