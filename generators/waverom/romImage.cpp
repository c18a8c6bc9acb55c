/*
 * Builds the wave ROM image. It renders the single cycles, derives the cue points from the sampled
 * segments and the cycle blocks, and appends the fmt, data, cue and LIST chunks in that order. A
 * JUNK chunk then brings the image to exactly kImageSize. The cue list feeds both the cue chunk
 * and the label list, so the two stay in the same order.
 */
#include "romImage.h"

#include "sampledSounds.h"
#include "singleCycles.h"
#include "velklib/wavWriter.h"

#include <stdexcept>
#include <string>

using velklib::WavWriter;

namespace waverom
{
	namespace
	{
		constexpr uint32_t kSampleRate = 50000;
		constexpr uint32_t kDataSize = 524288;
		constexpr uint32_t kImageSize = 739648;
		// One single cycle's block, which is also the step between the cue points of consecutive
		// cycles.
		constexpr uint32_t kCycleBlockSize = kKeyRanges * kHalfWaveLength;
		constexpr int8_t kSilence = 0;

		struct Cue
		{
			uint32_t position;
			std::string label;
		};

		// Cue points 1..30 start the sampled segments, then one per single-cycle block and
		// one where the last block ends.
		std::vector<Cue> cuePoints(const std::vector<SingleCycle>& cycles)
		{
			std::vector<Cue> cues;
			for (const Segment& segment : segments())
				cues.push_back({segment.position, segment.label});
			for (size_t k = 0; k < cycles.size(); ++k)
				cues.push_back({kSampledArea + static_cast<uint32_t>(k) * kCycleBlockSize, cycles[k].name});
			// The final "end" cue marks where the last block stops, so every other cue has a next
			// cue to measure its length against.
			cues.push_back({kSampledArea + static_cast<uint32_t>(cycles.size()) * kCycleBlockSize, "end"});
			return cues;
		}

		std::vector<uint8_t> dataChunk(const std::vector<SingleCycle>& cycles)
		{
			std::vector<int8_t> samples = makeSampledArea();
			for (const SingleCycle& cycle : cycles)
				samples.insert(samples.end(), cycle.halfWaves.begin(), cycle.halfWaves.end());
			// Everything after the last block is filled with silence, up to kDataSize samples.
			samples.resize(kDataSize, kSilence);
			std::vector<uint8_t> bytes;
			for (int8_t sample : samples)
				bytes.push_back(static_cast<uint8_t>(sample + 128));
			return bytes;
		}

		std::vector<uint8_t> cueChunk(const std::vector<Cue>& cues)
		{
			std::vector<uint32_t> positions;
			for (const Cue& cue : cues)
				positions.push_back(cue.position);
			return WavWriter::cueChunk(positions);
		}

		// Per cue: its label, an empty note and a text record giving the length of its segment.
		std::vector<uint8_t> labelList(const std::vector<Cue>& cues)
		{
			std::vector<uint8_t> body;
			WavWriter::appendId(body, "adtl");
			// Ids count from 1, following the order of the cues.
			for (uint32_t id = 1; id <= cues.size(); ++id)
			{
				WavWriter::appendChunk(body, "labl", WavWriter::labelChunk(id, cues[id - 1].label));
				WavWriter::appendChunk(body, "note", WavWriter::labelChunk(id, ""));

				std::vector<uint8_t> text;
				WavWriter::appendLE32(text, id);
				// A segment's length is the next cue's position minus this one. The "end" cue has
				// no successor and gets 0.
				WavWriter::appendLE32(text, id < cues.size() ? cues[id].position - cues[id - 1].position : 0);
				WavWriter::appendId(text, "rgn ");
				WavWriter::appendLE32(text, 0); // country, language
				WavWriter::appendLE32(text, 0); // dialect, code page
				WavWriter::appendChunk(body, "ltxt", text);
			}
			return body;
		}
	}

	std::vector<uint8_t> makeRomImage()
	{
		const std::vector<SingleCycle> cycles = makeSingleCycles();
		const std::vector<Cue> cues = cuePoints(cycles);
		std::vector<uint8_t> chunks;
		WavWriter::appendChunk(chunks, "fmt ", WavWriter::formatChunk(1, kSampleRate, 8));
		WavWriter::appendChunk(chunks, "data", dataChunk(cycles));
		WavWriter::appendChunk(chunks, "cue ", cueChunk(cues));
		WavWriter::appendChunk(chunks, "LIST", labelList(cues));

		// The image has a fixed size; a padding chunk that readers skip fills it.
		constexpr size_t kHeadersBefore = 12 + 8; // RIFF header and the padding chunk's own
		// The JUNK size is unsigned, so chunks that are too large must be caught here rather than
		// allowed to wrap around.
		if (kHeadersBefore + chunks.size() > kImageSize)
			throw std::runtime_error("the wave ROM's chunks exceed its fixed size");
		// The JUNK body takes up whatever space remains. With the 12-byte RIFF header and the
		// 8-byte JUNK header, the total comes to kImageSize.
		WavWriter::appendChunk(chunks, "JUNK", std::vector<uint8_t>(kImageSize - kHeadersBefore - chunks.size(), 0));
		return WavWriter::riffWave(chunks);
	}
}
