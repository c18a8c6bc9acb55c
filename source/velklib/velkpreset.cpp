/*
 * Converts single and multi patch records between their structs and fixed-size byte records, one
 * byte per value. Members repeated per source or per section are interleaved: all copies of one
 * member sit side by side, and copy s is at the member's base position plus s. Reading first
 * checks the checksum, then unpacks bytes and bit-packed fields. Writing masks every value to its
 * field width with field and dataByte, then computes the checksum over all preceding bytes.
 * Out-of-range multi values are logged but kept, while an out-of-range single pitch-bend depth
 * rejects the record.
 */
#include "velkpreset.h"

#include "logging.h"

#include <cstring>

namespace velklib
{
	namespace
	{
		// Single record: byte positions of the fixed part and of the first source's
		// copy of every interleaved source member (source s adds s).
		constexpr unsigned kVolume = 10;
		constexpr unsigned kModes = 11;
		constexpr unsigned kPressureToFreq = 12;
		constexpr unsigned kVibratoDepth = 13;
		constexpr unsigned kPressureToVibrato = 14;
		constexpr unsigned kPitchBendDepth = 15;
		constexpr unsigned kLfoSpeed = 16;
		constexpr unsigned kLfoShapes = 17;
		constexpr unsigned kAutoBendDepth = 18;
		constexpr unsigned kAutoBendTime = 19;
		constexpr unsigned kVelToDepth = 20;
		constexpr unsigned kAutoBendKeyScaleToTime = 21;
		constexpr unsigned kSourceMute = 22;
		// Each per-source member takes four consecutive bytes, one per source: fine at 23..26,
		// coarse at 27..30, and so on up to 83..86. That leaves byte 87, the last of the 88, for
		// the checksum; bytes 0..9 hold the name.
		constexpr unsigned kFine = 23;
		constexpr unsigned kCoarse = 27;
		constexpr unsigned kWave = 31;
		constexpr unsigned kSourceFlags = 35;
		constexpr unsigned kEnvLevel = 39;
		constexpr unsigned kEnvDelay = 43;
		constexpr unsigned kEnvAttack = 47;
		constexpr unsigned kEnvDecay = 51;
		constexpr unsigned kEnvSustain = 55;
		constexpr unsigned kEnvRelease = 59;
		constexpr unsigned kLevelModVel = 63;
		constexpr unsigned kLevelModPressure = 67;
		constexpr unsigned kLevelModKeyScale = 71;
		constexpr unsigned kTimeModVel = 75;
		constexpr unsigned kTimeModKeyScale = 79;
		constexpr unsigned kFreqKeyScaleToFreq = 83;
		constexpr unsigned kSingleChecksum = kSingleRecordSize - 1;

		// Multi record: first section's byte of every interleaved section member.
		constexpr unsigned kMultiVolume = 10;
		// Each per-section member takes eight consecutive bytes: section singles at 11..18, zone
		// lows at 19..26, up to levels at 67..74, leaving byte 75 of 76 for the checksum.
		constexpr unsigned kSectionSingle = 11;
		constexpr unsigned kSectionZoneLow = 19;
		constexpr unsigned kSectionZoneHigh = 27;
		constexpr unsigned kSectionPolyOutput = 35;
		constexpr unsigned kSectionChannelVelocity = 43;
		constexpr unsigned kSectionTranspose = 51;
		constexpr unsigned kSectionTune = 59;
		constexpr unsigned kSectionLevel = 67;
		constexpr unsigned kMultiChecksum = kMultiRecordSize - 1;

		// Transpose -24..+24 is stored as 0..48 and tune -50..+50 as 0..100, so both fit a 7-bit
		// data byte.
		constexpr int kTransposeOffset = 24;
		constexpr int kTuneOffset = 50;
		constexpr int kMaxPitchBendDepth = 12;

		// A field of `bits` bits placed at bit `shift` of a data byte.
		constexpr uint8_t field(int value, unsigned bits, unsigned shift = 0)
		{
			// Bits of value above the width are dropped before shifting. For example, field(6, 3,
			// 4) gives 0x60, and field(5, 2, 3) keeps 5 & 3 = 1 and gives 8.
			return static_cast<uint8_t>((static_cast<unsigned>(value) & ((1u << bits) - 1)) << shift);
		}

		// Keeps the low seven bits, so every written byte stays at or below 7Fh; 200 becomes 72.
		constexpr uint8_t dataByte(int value) { return field(value, 7); }

		constexpr int bits(uint8_t byte, unsigned count, unsigned shift = 0)
		{
			// Extracts `count` bits starting at bit `shift`; bits(0x35, 3, 4) is (0x35 >> 4) & 7 =
			// 3.
			return (byte >> shift) & ((1 << count) - 1);
		}

		// The sum covers every byte before checksumPos, so the stored checksum byte is excluded
		// from its own sum.
		bool checksumMatches(const uint8_t* src, unsigned checksumPos)
		{
			const uint8_t expected = getChecksum(src, checksumPos);
			if (expected == src[checksumPos])
				return true;
			LOG("Invalid checksum, expected ", expected, " but got ", src[checksumPos]);
			return false;
		}

		void readSource(SingleSource& source, const uint8_t* src, unsigned s)
		{
			// Flags byte: bit 0 carries the wave's eighth bit, bit 1 keyTrack, bit 2 vibABend, bit
			// 3 pressureToFreq and bits 4..6 the velocity curve.
			const uint8_t flags = src[kSourceFlags + s];
			source.fine = src[kFine + s];
			source.coarse = src[kCoarse + s];
			// The wave index needs eight bits, so it is split across two bytes: wave 200 (C8h) is
			// stored as 48h in the wave byte plus a set bit 0 in the flags. Reading ORs 1 << 7
			// back on, giving 48h | 80h = 200.
			source.wave = static_cast<uint8_t>(src[kWave + s] | (bits(flags, 1) << 7));
			source.keyTrack = bits(flags, 1, 1);
			source.vibABend = bits(flags, 1, 2);
			source.pressureToFreq = bits(flags, 1, 3);
			source.velCurve = bits(flags, 3, 4);
			source.envLevel = src[kEnvLevel + s];
			source.envDelay = src[kEnvDelay + s];
			source.envAttack = src[kEnvAttack + s];
			source.envDecay = src[kEnvDecay + s];
			source.envSustain = src[kEnvSustain + s];
			source.envRelease = src[kEnvRelease + s];
			source.levelModVel = src[kLevelModVel + s];
			source.levelModPressure = src[kLevelModPressure + s];
			source.levelModKeyScale = src[kLevelModKeyScale + s];
			source.timeModVel = src[kTimeModVel + s];
			source.timeModKeyScale = src[kTimeModKeyScale + s];
			source.freqKeyScaleToFreq = src[kFreqKeyScaleToFreq + s];
		}

		void writeSource(uint8_t* dest, const SingleSource& source, unsigned s)
		{
			dest[kFine + s] = dataByte(source.fine);
			dest[kCoarse + s] = dataByte(source.coarse);
			// dataByte keeps only the low seven bits of the wave; the flags byte below carries the
			// eighth.
			dest[kWave + s] = dataByte(source.wave);
			dest[kSourceFlags + s] = static_cast<uint8_t>(
			    field(source.wave >> 7, 1) | field(source.keyTrack, 1, 1) | field(source.vibABend, 1, 2) |
			    field(source.pressureToFreq, 1, 3) | field(source.velCurve, 3, 4));
			dest[kEnvLevel + s] = dataByte(source.envLevel);
			dest[kEnvDelay + s] = dataByte(source.envDelay);
			dest[kEnvAttack + s] = dataByte(source.envAttack);
			dest[kEnvDecay + s] = dataByte(source.envDecay);
			dest[kEnvSustain + s] = dataByte(source.envSustain);
			dest[kEnvRelease + s] = dataByte(source.envRelease);
			dest[kLevelModVel + s] = dataByte(source.levelModVel);
			dest[kLevelModPressure + s] = dataByte(source.levelModPressure);
			dest[kLevelModKeyScale + s] = dataByte(source.levelModKeyScale);
			dest[kTimeModVel + s] = dataByte(source.timeModVel);
			dest[kTimeModKeyScale + s] = dataByte(source.timeModKeyScale);
			dest[kFreqKeyScaleToFreq + s] = dataByte(source.freqKeyScaleToFreq);
		}

		void readSection(MultiSection& section, const uint8_t* src, unsigned k)
		{
			// Two packed bytes: the poly/output byte holds poly in bits 0..3 and output in bits
			// 4..5; the channel/velocity byte holds channel in bits 0..3 and velocity in bits
			// 4..5.
			const uint8_t polyOutput = src[kSectionPolyOutput + k];
			const uint8_t channelVelocity = src[kSectionChannelVelocity + k];
			// Only the low six bits are read, so the single number is always 0..63.
			section.single = bits(src[kSectionSingle + k], 6);
			section.zoneLow = src[kSectionZoneLow + k];
			section.zoneHigh = src[kSectionZoneHigh + k];
			section.poly = bits(polyOutput, 4);
			section.output = bits(polyOutput, 2, 4);
			section.mode = 0; // the mode bit is written for the hardware but never read back
			section.channel = bits(channelVelocity, 4);
			section.velocity = bits(channelVelocity, 2, 4);
			// Undoes the offset: a stored 36 gives transpose +12, and a stored 0 gives -24.
			section.transpose = src[kSectionTranspose + k] - kTransposeOffset;
			section.tune = src[kSectionTune + k] - kTuneOffset;
			section.level = src[kSectionLevel + k];
		}

		// Only logs. The out-of-range value stays in the section, so the preset is still accepted.
		void checkSection(const MultiPreset& preset, const MultiSection& section, unsigned k)
		{
			if (section.poly > 9)
				LOG(preset.name, ": Invalid multi poly mode ", section.poly);
			if (section.output > 2)
				LOG(preset.name, ": Invalid multi output mode ", section.output, " in section ", k);
			if (section.velocity > 2)
				LOG(preset.name, ": Invalid multi velo switch ", section.velocity, " in section ", k);
			if (section.level > 100)
				LOG(preset.name, ": Invalid multi section level ", section.level, " in section ", k);
		}

		void writeSection(uint8_t* dest, const MultiSection& section, unsigned k)
		{
			dest[kSectionSingle + k] = field(section.single, 6);
			dest[kSectionZoneLow + k] = dataByte(section.zoneLow);
			dest[kSectionZoneHigh + k] = dataByte(section.zoneHigh);
			dest[kSectionPolyOutput + k] = static_cast<uint8_t>(field(section.poly, 4) | field(section.output, 2, 4));
			dest[kSectionChannelVelocity + k] = static_cast<uint8_t>(
			    field(section.channel, 4) | field(section.velocity, 2, 4) | field(section.mode, 1, 6));
			dest[kSectionTranspose + k] = dataByte(section.transpose + kTransposeOffset);
			dest[kSectionTune + k] = dataByte(section.tune + kTuneOffset);
			dest[kSectionLevel + k] = dataByte(section.level);
		}
	}

	uint8_t getChecksum(const uint8_t* data, unsigned count)
	{
		// Example: bytes 01h and 02h sum to A5h + 3 = A8h, and the low seven bits give 28h. Any
		// data length gives a result of 0..7Fh.
		unsigned sum = 0xA5;
		for (unsigned i = 0; i < count; ++i)
			sum += data[i];
		return static_cast<uint8_t>(sum & 0x7F);
	}

	bool readName(char* dest, const uint8_t* src, unsigned length)
	{
		// Clearing length + 1 bytes leaves the name terminated even when all `length` source bytes
		// are used.
		std::memset(dest, 0, length + 1);
		for (unsigned i = 0; i < length && src[i] != 0; ++i)
			dest[i] = static_cast<char>(src[i]);
		// Strips trailing spaces and zeros from the end, so "PIANO" padded to ten bytes reads back
		// as "PIANO", and an all-space name reads back empty.
		for (unsigned i = length; i > 0 && (dest[i - 1] == ' ' || dest[i - 1] == 0); --i)
			dest[i - 1] = 0;
		return dest[0] != 0;
	}

	void writeName(uint8_t* dest, const char* name, unsigned length)
	{
		// The copy stops at the name's terminator, so shorter names stay space-padded to the full
		// length; no terminator is written.
		std::memset(dest, ' ', length);
		for (unsigned i = 0; i < length && name[i] != 0; ++i)
		{
			const auto c = static_cast<uint8_t>(name[i]);
			dest[i] = c > 0x7F ? '?' : c;
		}
	}

	bool readSingle(SinglePreset& preset, const uint8_t* src)
	{
		// The checksum is checked before any member is written, so a record that fails it leaves
		// preset unchanged.
		if (!checksumMatches(src, kSingleChecksum))
			return false;

		// readName's result is ignored, so a record with an empty name still loads.
		readName(preset.name, src, kNameLength);
		preset.volume = src[kVolume];
		const uint8_t modes = src[kModes];
		// Modes byte: polyMode in bits 0..1, source2or4 in bit 2, ampModS1S2 in bits 3..4,
		// ampModS3S4 in bits 5..6.
		preset.polyMode = bits(modes, 2);
		preset.source2or4 = bits(modes, 1, 2);
		preset.ampModS1S2 = bits(modes, 2, 3);
		preset.ampModS3S4 = bits(modes, 2, 5);
		preset.pressureToFreq = src[kPressureToFreq];
		preset.vibratoDepth = src[kVibratoDepth];
		preset.pressureToVibrato = src[kPressureToVibrato];

		// Four bits allow 0..15; 13..15 reject the record. At that point the name and the members
		// up to pressureToVibrato are already stored in preset.
		preset.pitchBendDepth = bits(src[kPitchBendDepth], 4);
		if (preset.pitchBendDepth > kMaxPitchBendDepth)
		{
			LOG("Invalid pitch bend range, valid is 0-12 but got ", preset.pitchBendDepth);
			return false;
		}

		preset.lfoSpeed = src[kLfoSpeed];
		const uint8_t shapes = src[kLfoShapes];
		// Shapes byte: lfoShape in bits 0..1, keyScaleCurve in bits 2..4, vibWheelMode in bits
		// 5..6.
		preset.lfoShape = bits(shapes, 2);
		preset.keyScaleCurve = bits(shapes, 3, 2);
		preset.vibWheelMode = bits(shapes, 2, 5);
		if (preset.vibWheelMode > 1)
		{
			LOG(preset.name, ": Invalid vibrato wheel mode, needs to be 0 or 1 but got ", preset.vibWheelMode);
			// Keeps the low bit instead of rejecting the record: a stored 3 becomes 1, and a
			// stored 2 becomes 0.
			preset.vibWheelMode &= 1;
		}

		preset.autoBendDepth = src[kAutoBendDepth];
		preset.autoBendTime = src[kAutoBendTime];
		preset.velToDepth = src[kVelToDepth];
		preset.autoBendKeyScaleToTime = src[kAutoBendKeyScaleToTime];

		const uint8_t mute = src[kSourceMute];
		// Only bits 0..3 are read, one per source (bit s mutes source s); set upper bits are
		// logged and then ignored.
		if (mute & 0xF0)
			LOG("Invalid sources mute flags, allowed are 0000xxxx but got ", mute);
		for (unsigned s = 0; s < kSourceCount; ++s)
			preset.sourceMute[s] = bits(mute, 1, s);

		for (unsigned s = 0; s < kSourceCount; ++s)
			readSource(preset.sources[s], src, s);
		return true;
	}

	bool writeSingle(uint8_t* dest, const SinglePreset& preset)
	{
		writeName(dest, preset.name, kNameLength);
		dest[kVolume] = dataByte(preset.volume);
		// Packs the same bit positions that readSingle unpacks, each value masked to its width.
		dest[kModes] = static_cast<uint8_t>(field(preset.polyMode, 2) | field(preset.source2or4, 1, 2) |
		                                    field(preset.ampModS1S2, 2, 3) | field(preset.ampModS3S4, 2, 5));
		dest[kPressureToFreq] = dataByte(preset.pressureToFreq);
		dest[kVibratoDepth] = dataByte(preset.vibratoDepth);
		dest[kPressureToVibrato] = dataByte(preset.pressureToVibrato);
		dest[kPitchBendDepth] = field(preset.pitchBendDepth, 4);
		dest[kLfoSpeed] = dataByte(preset.lfoSpeed);
		dest[kLfoShapes] = static_cast<uint8_t>(field(preset.lfoShape, 2) | field(preset.keyScaleCurve, 3, 2) |
		                                        field(preset.vibWheelMode, 2, 5));
		dest[kAutoBendDepth] = dataByte(preset.autoBendDepth);
		dest[kAutoBendTime] = dataByte(preset.autoBendTime);
		dest[kVelToDepth] = dataByte(preset.velToDepth);
		dest[kAutoBendKeyScaleToTime] = dataByte(preset.autoBendKeyScaleToTime);

		uint8_t mute = 0;
		for (unsigned s = 0; s < kSourceCount; ++s)
			mute |= field(preset.sourceMute[s], 1, s);
		dest[kSourceMute] = mute;

		for (unsigned s = 0; s < kSourceCount; ++s)
			writeSource(dest, preset.sources[s], s);
		// Must come last: the checksum covers bytes 0..86, so any byte written after it would not
		// be counted.
		dest[kSingleChecksum] = getChecksum(dest, kSingleChecksum);
		return true;
	}

	bool readMulti(MultiPreset& preset, const uint8_t* src)
	{
		if (!checksumMatches(src, kMultiChecksum))
			return false;

		readName(preset.name, src, kNameLength);
		preset.volume = src[kMultiVolume];
		// A volume above 99 is logged and kept as read.
		if (preset.volume > 99)
			LOG(preset.name, ": Invalid multi volume ", preset.volume);

		for (unsigned k = 0; k < kSectionCount; ++k)
		{
			readSection(preset.sections[k], src, k);
			checkSection(preset, preset.sections[k], k);
		}
		return true;
	}

	bool writeMulti(uint8_t* dest, const MultiPreset& preset)
	{
		writeName(dest, preset.name, kNameLength);
		dest[kMultiVolume] = dataByte(preset.volume);
		for (unsigned k = 0; k < kSectionCount; ++k)
			writeSection(dest, preset.sections[k], k);
		// Written after every section so that the sum over bytes 0..74 sees their final values.
		dest[kMultiChecksum] = getChecksum(dest, kMultiChecksum);
		return true;
	}
}
