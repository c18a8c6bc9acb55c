#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velklib
{
	// Builds RIFF WAVE images in memory, little-endian as the format wants. Used by the
	// wave ROM generator, the listening tool and the tests; the engine only reads.
	class WavWriter
	{
	public:
		static constexpr uint16_t kFormatPcm = 1;

		static void appendLE16(std::vector<uint8_t>& out, uint16_t value)
		{
			out.push_back(static_cast<uint8_t>(value));
			out.push_back(static_cast<uint8_t>(value >> 8));
		}

		static void appendLE32(std::vector<uint8_t>& out, uint32_t value)
		{
			for (int shift = 0; shift < 32; shift += 8)
				out.push_back(static_cast<uint8_t>(value >> shift));
		}

		static void appendId(std::vector<uint8_t>& out, const char* id)
		{
			for (int i = 0; i < 4; ++i)
				out.push_back(static_cast<uint8_t>(id[i]));
		}

		// Identifier, length of the body, the body and a pad byte after an odd body.
		static void appendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body)
		{
			appendId(out, id);
			appendLE32(out, static_cast<uint32_t>(body.size()));
			out.insert(out.end(), body.begin(), body.end());
			if (body.size() & 1)
				out.push_back(0);
		}

		// The 16-byte body of an integer PCM "fmt " chunk.
		static std::vector<uint8_t> formatChunk(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample)
		{
			const uint16_t blockAlign = static_cast<uint16_t>(channels * ((bitsPerSample + 7) / 8));
			std::vector<uint8_t> body;
			appendLE16(body, kFormatPcm);
			appendLE16(body, channels);
			appendLE32(body, sampleRate);
			appendLE32(body, sampleRate * blockAlign);
			appendLE16(body, blockAlign);
			appendLE16(body, bitsPerSample);
			return body;
		}

		// The body of a "cue " chunk: cue points 1..n at these sample frames of the "data" chunk.
		static std::vector<uint8_t> cueChunk(const std::vector<uint32_t>& positions)
		{
			std::vector<uint8_t> body;
			appendLE32(body, static_cast<uint32_t>(positions.size()));
			for (uint32_t id = 1; id <= positions.size(); ++id)
			{
				appendLE32(body, id);
				appendLE32(body, positions[id - 1]);
				appendId(body, "data");
				appendLE32(body, 0);                 // chunk start
				appendLE32(body, 0);                 // block start
				appendLE32(body, positions[id - 1]); // sample offset
			}
			return body;
		}

		// The body of a "labl" or "note" sub-chunk: the cue identifier and a zero-terminated text.
		static std::vector<uint8_t> labelChunk(uint32_t cueId, const std::string& text)
		{
			std::vector<uint8_t> body;
			appendLE32(body, cueId);
			body.insert(body.end(), text.begin(), text.end());
			body.push_back(0);
			return body;
		}

		// "RIFF", the length of what follows, "WAVE" and the chunks.
		static std::vector<uint8_t> riffWave(const std::vector<uint8_t>& chunks)
		{
			std::vector<uint8_t> out;
			appendId(out, "RIFF");
			appendLE32(out, static_cast<uint32_t>(chunks.size() + 4));
			appendId(out, "WAVE");
			out.insert(out.end(), chunks.begin(), chunks.end());
			return out;
		}

		// A plain 16-bit PCM file; `samples` holds the channels interleaved.
		static std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples, uint16_t channels, uint32_t sampleRate)
		{
			std::vector<uint8_t> data;
			data.reserve(samples.size() * 2);
			for (int16_t sample : samples)
				appendLE16(data, static_cast<uint16_t>(sample));
			std::vector<uint8_t> chunks;
			appendChunk(chunks, "fmt ", formatChunk(channels, sampleRate, 16));
			appendChunk(chunks, "data", data);
			return riffWave(chunks);
		}
	};
}
