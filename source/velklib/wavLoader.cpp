#include "wavLoader.h"

#include "logging.h"

#include <cstring>
#include <map>
#include <optional>

namespace velklib
{
	namespace
	{
		constexpr size_t kRiffHeaderSize = 12; // "RIFF", length, "WAVE"
		constexpr size_t kChunkHeaderSize = 8; // identifier, length
		constexpr size_t kListTypeSize = 4;    // "adtl" and the like, before the sub-chunks
		constexpr uint32_t kFormatSize = 16;   // the fields of a PCM "fmt " chunk
		constexpr uint32_t kCueIdSize = 4;     // leads every "cue ", "labl" and "note" body
		constexpr uint16_t kFormatPcm = 1;
		constexpr uint16_t kFormatFloat = 3;

		uint16_t readLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

		uint32_t readLE32(const uint8_t* p)
		{
			return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
		}

		bool hasId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

		// A chunk identifier fit for a log line: outside bytes may be anything.
		std::string idText(const uint8_t* p)
		{
			std::string text(reinterpret_cast<const char*>(p), 4);
			for (char& c : text)
				if (c < 0x20 || c > 0x7E)
					c = '?';
			return "\"" + text + "\"";
		}

		struct Chunk
		{
			const uint8_t* id;
			const uint8_t* body;
			uint32_t length;
		};

		// Calls visit(chunk) for every chunk that starts more than a header's size before
		// `end`; each body is padded to an even length. A chunk that claims more bytes than
		// remain stops the walk with false, as does a visit that returns false.
		template <typename Visit>
		bool walkChunks(const uint8_t* begin, const uint8_t* end, const char* container, Visit visit)
		{
			const uint8_t* pos = begin;
			while (end - pos > static_cast<ptrdiff_t>(kChunkHeaderSize))
			{
				const uint32_t length = readLE32(pos + 4);
				const uint8_t* body = pos + kChunkHeaderSize;
				const size_t remaining = static_cast<size_t>(end - body);
				if (length > remaining)
				{
					LOG("Chunk ", idText(pos), " of ", length, " bytes runs past the end of ", container);
					return false;
				}
				if (!visit(Chunk{pos, body, length}))
					return false;
				const size_t padded = size_t(length) + (length & 1);
				if (padded >= remaining)
					break;
				pos = body + padded;
			}
			return true;
		}

		// What the "cue " and "LIST" chunks say, keyed by cue identifier.
		struct CueTable
		{
			std::map<uint32_t, SWaveFormatChunkCuePoint> entries;
			std::map<uint32_t, std::string> labels;
		};

		bool readCueChunk(CueTable& table, const Chunk& chunk)
		{
			const size_t entrySize = sizeof(SWaveFormatChunkCuePoint);
			const uint32_t count = chunk.length >= kCueIdSize ? readLE32(chunk.body) : 0;
			if (chunk.length < kCueIdSize || count > (chunk.length - kCueIdSize) / entrySize)
			{
				LOG("Cue chunk of ", chunk.length, " bytes is too short for ", count, " cue points");
				return false;
			}
			for (size_t i = 0; i < count; ++i)
			{
				const uint8_t* p = chunk.body + kCueIdSize + i * entrySize;
				const SWaveFormatChunkCuePoint entry{readLE32(p),      readLE32(p + 4),  readLE32(p + 8),
				                                     readLE32(p + 12), readLE32(p + 16), readLE32(p + 20)};
				if (!table.entries.emplace(entry.identifier, entry).second)
					LOG("Warning: duplicated cue point ", entry.identifier);
			}
			return true;
		}

		// A "labl" or "note" sub-chunk: cue identifier, then text with trailing zeros.
		bool readLabel(CueTable& table, const Chunk& label)
		{
			if (label.length < kCueIdSize)
			{
				LOG("Label ", idText(label.id), " of ", label.length, " bytes has no cue id");
				return false;
			}
			const uint32_t id = readLE32(label.body);
			std::string text(label.body + kCueIdSize, label.body + label.length);
			while (!text.empty() && text.back() == '\0')
				text.pop_back();
			if (!text.empty() && !table.labels.emplace(id, text).second)
				LOG("Warning: duplicated cue label ", text, " found for cue id ", id);
			return true;
		}

		bool readListChunk(CueTable& table, const Chunk& chunk)
		{
			if (chunk.length < kListTypeSize)
				return true;
			return walkChunks(chunk.body + kListTypeSize, chunk.body + chunk.length, "its list", [&](const Chunk& sub) {
				if (hasId(sub.id, "labl") || hasId(sub.id, "note"))
					return readLabel(table, sub);
				return true;
			});
		}

		// The frame a cue entry points at. Uncompressed files keep chunk and block start at 0,
		// so a sample offset given without a position is a frame index as well.
		uint32_t cuePosition(const SWaveFormatChunkCuePoint& entry)
		{
			return entry.position == 0 ? entry.sampleOffset : entry.position;
		}
	}

	bool WavLoader::load(Data& out, std::vector<CuePoint>* cuePoints, const uint8_t* bytes, size_t size)
	{
		if (size < kRiffHeaderSize || !hasId(bytes, "RIFF") || !hasId(bytes + 8, "WAVE"))
			return false;

		std::optional<Chunk> format, data;
		CueTable cues;
		const bool walked = walkChunks(bytes + kRiffHeaderSize, bytes + size, "the file", [&](const Chunk& chunk) {
			if (hasId(chunk.id, "fmt "))
				format = chunk;
			else if (hasId(chunk.id, "data"))
				data = chunk;
			else if (cuePoints && hasId(chunk.id, "cue "))
				return readCueChunk(cues, chunk);
			else if (cuePoints && (hasId(chunk.id, "list") || hasId(chunk.id, "LIST")))
				return readListChunk(cues, chunk);
			return true;
		});
		if (!walked)
			return false;
		if (!data)
		{
			LOG("Failed to find wave data in file");
			return false;
		}
		if (!format)
		{
			LOG("Failed to find format information in file");
			return false;
		}
		if (format->length < kFormatSize)
		{
			LOG("Format chunk of ", format->length, " bytes is too short");
			return false;
		}
		const uint16_t tag = readLE16(format->body);
		if (tag != kFormatPcm && tag != kFormatFloat)
		{
			LOG("Unsupported sample format ", tag);
			return false;
		}

		out.samples = data->body;
		out.dataSize = data->length;
		out.channels = readLE16(format->body + 2);
		out.sampleRate = readLE32(format->body + 4);
		out.bitsPerSample = readLE16(format->body + 14);
		out.isFloat = tag == kFormatFloat;

		if (cuePoints)
		{
			cuePoints->clear();
			for (const auto& [id, entry] : cues.entries)
			{
				const auto label = cues.labels.find(id);
				cuePoints->push_back({cuePosition(entry), label == cues.labels.end() ? std::string() : label->second});
			}
		}
		return true;
	}

	bool WavLoader::load(std::vector<int8_t>& samples, int& sampleRate, std::vector<CuePoint>* cuePoints,
	                     const uint8_t* bytes, size_t size)
	{
		Data data;
		if (!load(data, cuePoints, bytes, size))
			return false;
		// Outside bytes decide the format: a wrong one is bad input, not a programming error.
		if (data.bitsPerSample != 8 || data.channels != 1 || data.isFloat)
		{
			LOG("invalid sample format");
			return false;
		}
		sampleRate = static_cast<int>(data.sampleRate);
		// Unsigned to signed is b - 128, which on a byte flips its top bit: eight at a time.
		samples.resize(data.dataSize);
		const uint8_t* from = data.samples;
		int8_t* to = samples.data();
		size_t i = 0;
		for (; i + 8 <= data.dataSize; i += 8)
		{
			uint64_t eight;
			std::memcpy(&eight, from + i, 8);
			eight ^= 0x8080808080808080ull;
			std::memcpy(to + i, &eight, 8);
		}
		for (; i < data.dataSize; ++i)
			to[i] = static_cast<int8_t>(from[i] ^ 0x80);
		return true;
	}
}
