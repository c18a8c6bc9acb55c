/*
 * Builds the 256 waveforms from a wave ROM image. The image is read as signed 8-bit mono samples
 * with cue points, and each pair of neighbouring cues bounds one segment. A segment of exactly
 * five half waves becomes the next single-cycle waveform, numbered in ROM order. Any other segment
 * is sampled, and its cue label names the waveform numbers it defines and how. A LoadState carries
 * the cues, the defined marks, the rate and the single-cycle count through one load. The first
 * error logs and stops the load, leaving the later waveforms empty.
 */
#include "velkwaveforms.h"

#include "logging.h"
#include "velkdata/velkdata.h"
#include "wavLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

namespace velklib
{
	namespace
	{
		// One token of a segment's description: "w", the waveform number, then the flags
		// "a" (alternate), "r" (reverse) and "l" with the number of segments it spans.
		struct Description
		{
			// Zero-based: "w1" gives 0, and a "w" with no digits gives -1, which is rejected
			// later.
			int index = -1;
			bool alternate = false;
			bool reverse = false;
			bool spans = false;
			uint32_t segmentCount = 0;
		};

		// Reads the decimal digits at `pos`; capped, so that no label can overflow it.
		uint32_t readNumber(const std::string& text, size_t& pos)
		{
			// At the cap, value·10 + 9 still fits in 32 bits, so "w99999999" reads as 1000000 and
			// is then rejected as out of range.
			constexpr uint32_t kCap = 1000000;
			uint32_t value = 0;
			// Stops at the first non-digit and leaves pos there, so flag parsing resumes right
			// after the number.
			for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
				value = std::min(value * 10 + static_cast<uint32_t>(text[pos] - '0'), kCap);
			return value;
		}

		// `token` starts with "w".
		Description parseDescription(const std::string& token)
		{
			Description description;
			size_t pos = 1;
			// For example, "w12ar" gives index 11, alternate and reverse.
			description.index = static_cast<int>(readNumber(token, pos)) - 1;
			while (pos < token.size())
			{
				// Unknown flag characters are skipped. An "l" with no digits spans 0 segments,
				// which later fails the table-length check.
				const char flag = token[pos++];
				if (flag == 'a')
					description.alternate = true;
				else if (flag == 'r')
					description.reverse = true;
				else if (flag == 'l')
				{
					description.spans = true;
					// For example, "w200l3" gives index 199, spanning three segments.
					description.segmentCount = readNumber(token, pos);
				}
			}
			return description;
		}

		std::vector<std::string> lowerCaseWords(const std::string& text)
		{
			std::vector<std::string> words;
			std::string word;
			// The appended space flushes the last word. Runs of spaces yield no empty words, so
			// every word has a first character.
			for (char c : text + ' ')
			{
				if (c != ' ')
					word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
				else if (!word.empty())
					words.push_back(std::exchange(word, {}));
			}
			return words;
		}

		// The oscillator wraps its phase with a shift and a mask.
		bool isTableLength(uint64_t length)
		{
			// n & (n - 1) clears the lowest set bit and is zero only for powers of two. For
			// example, 4096 passes and 6000 fails. The upper bound keeps the length within a
			// KeyZone's 32-bit field.
			return length >= 2 && length <= UINT32_MAX && (length & (length - 1)) == 0;
		}

		// Cue points must follow each other inside the samples: segments run from one to the next.
		bool checkCuePositions(const std::vector<CuePoint>& cues, size_t sampleCount)
		{
			for (size_t i = 0; i < cues.size(); ++i)
			{
				// Equal neighbours and a cue exactly at the end of the data are accepted; they
				// make empty segments.
				if (cues[i].position > sampleCount || (i > 0 && cues[i].position < cues[i - 1].position))
				{
					LOG("Error: cue point ", i + 1, " at ", cues[i].position,
					    " is out of order or beyond the wave data");
					return false;
				}
			}
			return true;
		}
	}

	struct Waveforms::LoadState
	{
		std::vector<CuePoint> cues;
		// Marks which waveforms already have tables, so that a second definition can be reported.
		StaticArray<bool, kWaveformCount> defined;
		float sampleRate = 0.0f;
		// The number of single cycles defined so far, which is also the index the next one gets.
		uint32_t cycleCount = 0;
	};

	Waveforms::Waveforms() { loadFromMemory(); }

	void Waveforms::loadFromMemory() { loadFromMemory(velkdata::getData_waverom(), velkdata::getDataSize_waverom()); }

	void Waveforms::loadFromMemory(const uint8_t* image, uint32_t size)
	{
		// Clearing first means tables from an earlier load cannot survive, including alternating
		// buffers.
		for (Waveform& waveform : waveforms)
			waveform = Waveform{};
		LoadState state;
		int sampleRate = 0;
		if (!WavLoader::load(rom, sampleRate, &state.cues, image, size))
		{
			LOG("Failed to load Wave ROM");
			return;
		}
		if (!checkCuePositions(state.cues, rom.size()))
			return;
		state.sampleRate = static_cast<float>(sampleRate);
		// Sized once for all single cycles before any key points into it, so this load never
		// reallocates it under those pointers.
		cycleBuffer.assign(kSingleCycleCount * kCyclesPerWaveform * kCycleLength, 0);
		// n cues bound n - 1 segments, the last cue closing the final one; fewer than two cues
		// define nothing.
		for (size_t cue = 0; cue + 1 < state.cues.size(); ++cue)
		{
			// The positions were checked to ascend, so this subtraction cannot wrap.
			const uint32_t length = state.cues[cue + 1].position - state.cues[cue].position;
			// Only exactly 5 · 128 = 640 samples counts as a single cycle; any other length is
			// read as sampled.
			const bool defined = length == kCyclesPerWaveform * kHalfWaveLength ? defineSingleCycle(state, cue)
			                                                                    : defineSampled(state, cue);
			if (!defined)
				return;
		}
	}

	// Five half waves of 128 samples; each becomes a cycle whose second half is the first
	// mirrored in time and negated (bitwise complement), one cycle per key range.
	bool Waveforms::defineSingleCycle(LoadState& state, size_t cue)
	{
		if (state.cycleCount == kSingleCycleCount)
		{
			LOG("Error: more than ", kSingleCycleCount, " single-cycle waveforms");
			return false;
		}
		// Single cycles take indices in ROM order: the first 640-sample segment becomes waveform
		// 0.
		const uint32_t index = state.cycleCount++;
		const int8_t* halfWaves = rom.data() + state.cues[cue].position;
		int8_t* cycles = cycleBuffer.data() + size_t(index) * kCyclesPerWaveform * kCycleLength;
		for (uint32_t c = 0; c < kCyclesPerWaveform; ++c)
		{
			const int8_t* half = halfWaves + c * kHalfWaveLength;
			int8_t* cycle = cycles + c * kCycleLength;
			for (uint32_t j = 0; j < kHalfWaveLength; ++j)
			{
				cycle[j] = half[j];
				// Complement is -x - 1, so 100 becomes -101 and -128 becomes 127, always within
				// int8. Writing from the end mirrors the half in time.
				cycle[kCycleLength - 1 - j] = static_cast<int8_t>(~half[j]);
			}
		}

		Waveform& waveform = waveforms[index];
		waveform.sampleRate = state.sampleRate;
		waveform.loop = true;
		uint32_t c = 0;
		for (uint32_t key = 0; key < waveform.keys.size(); ++key)
		{
			// Key ranges: 0–47 use cycle 0, 48–59 cycle 1, 60–71 cycle 2, 72–83 cycle 3, and
			// 84–127 cycle 4. One step per key is enough because the first keys ascend.
			if (c + 1 < kCyclesPerWaveform && key >= kCycleFirstKeys[c + 1])
				++c;
			// At the ROM rate, a 256-sample cycle plays at sampleRate / 256 Hz.
			waveform.keys[key] = {cycles + c * kCycleLength, kCycleLength, state.sampleRate / kCycleLength};
		}
		state.defined[index] = true;
		return true;
	}

	// A sampled segment defines every waveform its label describes.
	bool Waveforms::defineSampled(LoadState& state, size_t cue)
	{
		const std::vector<CuePoint>& cues = state.cues;
		for (const std::string& token : lowerCaseWords(cues[cue].label))
		{
			if (token[0] != 'w')
			{
				LOG("Invalid waveform desc ", token);
				return false;
			}
			const Description description = parseDescription(token);
			// Indices are zero-based, so labels "w1" to "w256" are valid.
			if (description.index < 0 || description.index >= static_cast<int>(kWaveformCount))
			{
				LOG("Error: Invalid waveform ", description.index);
				return false;
			}
			const auto index = static_cast<uint8_t>(description.index);
			// A redefinition is only logged; the later segment replaces the earlier tables.
			if (state.defined[index])
				LOG("Error: Waveform ", index, " is defined twice!");

			Waveform& waveform = waveforms[index];
			waveform = Waveform{};
			waveform.sampleRate = state.sampleRate;
			waveform.reverse = description.reverse;
			uint32_t length = cues[cue + 1].position - cues[cue].position;
			if (!description.spans && !description.alternate)
			{
				const std::string name = getName(index);
				// A plain sampled waveform loops when its display name says so. For example, "235:
				// String Loop" and "254: H Hat Alt" loop, while "227: Piano Noise" plays once.
				waveform.loop = name.find("Loop") != std::string::npos || name.find(" Alt") != std::string::npos;
			}
			else
			{
				waveform.loop = true;
				waveform.alternate = description.alternate;
				if (description.spans)
				{
					// Spanning needs the closing cue to exist: "l3" at cue 5 needs cue 8.
					if (cue + description.segmentCount >= cues.size())
					{
						LOG("Error: cue point index out of bounds");
						return false;
					}
					length = cues[cue + description.segmentCount].position - cues[cue].position;
					waveform.spansSegments = true;
				}
			}

			const int8_t* samples = rom.data() + cues[cue].position;
			// Computed in 64 bits, so doubling a long segment cannot wrap before the check.
			const uint64_t tableLength = description.alternate ? 2 * uint64_t(length) : length;
			if (!isTableLength(tableLength))
			{
				LOG("Error: Waveform ", index, " would play ", tableLength, " samples, not a power of two");
				// Clears the partly set waveform before the load stops.
				waveform = Waveform{};
				return false;
			}
			if (description.alternate)
			{
				waveform.buffer.resize(tableLength);
				for (uint32_t k = 0; k < length; ++k)
					waveform.buffer[k] = waveform.buffer[tableLength - 1 - k] = samples[k];
				samples = waveform.buffer.data();
			}
			for (KeyZone& key : waveform.keys)
				key = {samples, static_cast<uint32_t>(tableLength), kSampleBaseFrequency};
			state.defined[index] = true;
		}
		return true;
	}

	bool Waveforms::canRandomStart(uint8_t index) const
	{
		const Waveform& waveform = waveforms[index];
		// Indices below kSingleCycleCount are excluded by number, whichever segment defined them.
		return index >= kSingleCycleCount && waveform.loop && !waveform.alternate && !waveform.spansSegments;
	}

	// The text numbers are one-based: getName(0) returns the "001" entry.
	const char* const g_waveformNames[256] = {
	    "001: Sin 1st",
	    "002: Sin 2nd",
	    "003: Sin 3rd",
	    "004: Sin 4th",
	    "005: Sin 5th",
	    "006: Sin 6th",
	    "007: Sin 7th",
	    "008: Sin 8th",
	    "009: Sin 9th",
	    "010: Sin 10th",
	    "011: Sin 11th",
	    "012: Sin 12th",
	    "013: Sin 16th",
	    "014: Saw 1",
	    "015: Saw 2",
	    "016: Saw 3",
	    "017: Saw 4",
	    "018: Saw 5",
	    "019: Saw 6",
	    "020: Saw 7",
	    "021: Saw 8",
	    "022: Saw 9",
	    "023: Saw 10",
	    "024: Saw 11",
	    "025: Saw 12",
	    "026: Saw 13",
	    "027: Saw 14",
	    "028: Saw 15",
	    "029: Saw 16",
	    "030: Saw 17",
	    "031: Saw 18",
	    "032: Saw 19",
	    "033: Square 1",
	    "034: Square 2",
	    "035: Square 3",
	    "036: Square 4",
	    "037: Square 5",
	    "038: Inverse Saw",
	    "039: Triangle",
	    "040: Random",
	    "041: French Horn",
	    "042: String",
	    "043: String",
	    "044: String Pad",
	    "045: Piano 1",
	    "046: El Grand",
	    "047: E Piano 1",
	    "048: E Piano 2",
	    "049: E Piano 3",
	    "050: Clavi",
	    "051: Vibe",
	    "052: A Guitar",
	    "053: F Guitar",
	    "054: F Guitar",
	    "055: Ac Bass",
	    "056: Ac Bass",
	    "057: Digi Bass 1",
	    "058: Pick Bass",
	    "059: Digi Bass 2",
	    "060: Round Bass",
	    "061: Fretless",
	    "062: Fretless",
	    "063: Flute",
	    "064: Panflute",
	    "065: Harmonica",
	    "066: Glocken",
	    "067: Tine",
	    "068: Harp",
	    "069: Marimba",
	    "070: E Tom",
	    "071: Log Drum",
	    "072: Jazz Organ 1",
	    "073: Mello Pad",
	    "074: Synth Solo",
	    "075: Synth 2",
	    "076: French Horn",
	    "077: French Horn",
	    "078: Brass",
	    "079: Brass",
	    "080: Brass",
	    "081: Brass",
	    "082: Trumpet",
	    "083: Trumpet",
	    "084: Violin",
	    "085: String",
	    "086: Piano 1",
	    "087: Piano 2",
	    "088: Piano 3",
	    "089: Piano 2",
	    "090: Piano 3",
	    "091: Piano 4",
	    "092: Piano 4",
	    "093: El Grand",
	    "094: E Piano 1",
	    "095: E Piano 2",
	    "096: E Piano 2",
	    "097: Clavi",
	    "098: Harpsichord",
	    "099: Vibe",
	    "100: A Guitar",
	    "101: F Guitar",
	    "102: Strat",
	    "103: Strat",
	    "104: Ac Bass",
	    "105: Pull Bass",
	    "106: Pull Bass",
	    "107: Round Bass",
	    "108: Slap Bass",
	    "109: Slap Bass",
	    "110: Slap Bass",
	    "111: Fretless",
	    "112: Fretless",
	    "113: Synth Bass",
	    "114: Synth Bass",
	    "115: Harmonica",
	    "116: Clarinet",
	    "117: Clarinet",
	    "118: Oboe",
	    "119: Oboe",
	    "120: Shakuhachi",
	    "121: Oriental Bell",
	    "122: Oriental Bell",
	    "123: Bell",
	    "124: Koto",
	    "125: Sitar",
	    "126: E Tom",
	    "127: Log Drum",
	    "128: Log Drum",
	    "129: Steel Drum",
	    "130: Steel Drum",
	    "131: Voice 1",
	    "132: Voice 2",
	    "133: Accordion",
	    "134: Accordion",
	    "135: Jazz Organ 2",
	    "136: Rock Organ 1",
	    "137: Draw Bar 1",
	    "138: Draw Bar 2",
	    "139: Pipe Organ 1",
	    "140: Pipe Organ 2",
	    "141: Rock Organ 2",
	    "142: Synth Solo",
	    "143: Synth Solo",
	    "144: Synth 2",
	    "145: Synth 2",
	    "146: Synth 3",
	    "147: Brass",
	    "148: Brass",
	    "149: Orchestra",
	    "150: Piano 1",
	    "151: Piano 4",
	    "152: E Piano 1",
	    "153: E Piano 1",
	    "154: E Piano 2",
	    "155: E Piano 3",
	    "156: Clavi",
	    "157: Harpsichord",
	    "158: Harpsichord",
	    "159: Vibe",
	    "160: Digi Bass 1",
	    "161: Digi Bass 2",
	    "162: Digi Bass 2",
	    "163: Pick Bass",
	    "164: Glocken",
	    "165: Glocken",
	    "166: Tine",
	    "167: Tine",
	    "168: Tine",
	    "169: Tube Bell",
	    "170: Tube Bell",
	    "171: Tube Bell",
	    "172: Xylophone",
	    "173: Xylophone",
	    "174: Harp",
	    "175: Koto",
	    "176: Sitar",
	    "177: Sitar",
	    "178: Kalimba",
	    "179: Kalimba",
	    "180: Kalimba",
	    "181: Log Drum",
	    "182: Steel Drum",
	    "183: Pipe Organ 3",
	    "184: Pipe Organ 3",
	    "185: Synth 1",
	    "186: Synth 2",
	    "187: Synth 3",
	    "188: Synth 3",
	    "189: Synth 4",
	    "190: Synth 4",
	    "191: Clavi",
	    "192: Digi Bass 1",
	    "193: Digi Bass 1",
	    "194: Pick Bass",
	    "195: Pick Bass",
	    "196: Round Bass",
	    "197: Round Bass",
	    "198: Harmonica",
	    "199: Harmonica",
	    "200: Harp",
	    "201: Koto",
	    "202: Sitar",
	    "203: Marimba",
	    "204: Synth 1",
	    "205: Bass Drum",
	    "206: Ac Snare",
	    "207: Tight Snare",
	    "208: E Snare",
	    "209: Rim",
	    "210: Ac Tom",
	    "211: H Hat",
	    "212: Crash",
	    "213: Ride",
	    "214: Strat Guitar",
	    "215: Fuzz Mute",
	    "216: A Guitar",
	    "217: F Guitar",
	    "218: Guitar Harmo",
	    "219: Pull Bass",
	    "220: Bass Harmo",
	    "221: Bowed String",
	    "222: String Attack",
	    "223: String Sus",
	    "224: Pizzicato",
	    "225: Piano",
	    "226: El Grand",
	    "227: Piano Noise",
	    "228: Trumpet",
	    "229: Shakuhachi Attack",
	    "230: Shakuhachi Sus",
	    "231: Pan Flute Attack",
	    "232: Pan Flute Sus",
	    "233: Voice",
	    "234: White Noise",
	    "235: String Loop",
	    "236: Shakuhachi Loop",
	    "237: Pan Flute Loop",
	    "238: Voice Loop",
	    "239: White Noise Loop",
	    "240: Ac Snare Loop",
	    "241: F Guitar Loop",
	    "242: Pull Bass Loop",
	    "243: Omnibus Loop 1",
	    "244: Omnibus Loop 2",
	    "245: Omnibus Loop 3",
	    "246: Omnibus Loop 4",
	    "247: Omnibus Loop 5",
	    "248: Omnibus Loop 6",
	    "249: Omnibus Loop 7",
	    "250: Omnibus Loop 8",
	    "251: Ac Snare Rev",
	    "252: Ac Tom Rev",
	    "253: F Guitar Rev",
	    "254: H Hat Alt",
	    "255: Crash Alt",
	    "256: Piano Noise Alt",
	};
}
