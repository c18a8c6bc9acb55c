#pragma once

#include "base/staticArray.h"

#include <cstdint>

// The patch records and their byte layout. The records keep the instrument's raw
// values: members marked "centre 50" hold 0..100 for a user value of -50..+50.
namespace velklib
{
	constexpr unsigned kNameLength = 10;
	constexpr unsigned kSingleRecordSize = 88;
	constexpr unsigned kMultiRecordSize = 76;
	constexpr unsigned kSourceCount = 4;
	constexpr unsigned kSectionCount = 8;

	struct SingleSource
	{
		int fine = 50;               // centre 50
		int coarse = 0;              // 0..127, shown as a note name
		uint8_t wave = 0;            // 0..255, index into the wave ROM
		bool keyTrack = true;        // pitch follows the key
		bool vibABend = false;       // vibrato and auto-bend act on this source
		bool pressureToFreq = false; // pressure bends this source
		int velCurve = 0;            // 0..7 (shown 1..8)
		int envLevel = 0;            // 0..100
		int envDelay = 0;            // 0..100
		int envAttack = 0;           // 0..100
		int envDecay = 0;            // 0..100
		int envSustain = 0;          // 0..100
		int envRelease = 0;          // 0..100
		int levelModVel = 50;        // centre 50
		int levelModPressure = 50;   // centre 50
		int levelModKeyScale = 50;   // centre 50
		int timeModVel = 50;         // centre 50
		int timeModKeyScale = 50;    // centre 50
		int freqKeyScaleToFreq = 50; // centre 50

		bool operator==(const SingleSource&) const = default;
	};

	struct SinglePreset
	{
		char name[kNameLength + 1] = {};
		uint8_t volume = 0;                  // 0..99 (shown 1..100)
		int polyMode = 0;                    // 0 Poly 1, 1 Poly 2, 2 Solo
		int source2or4 = 0;                  // 0 two sources, 1 four sources
		int ampModS1S2 = 0;                  // 0 off, 1 S2>S1, 2 S1>S2
		int ampModS3S4 = 0;                  // 0 off, 1 S4>S3, 2 S3>S4
		uint8_t pressureToFreq = 50;         // centre 50
		uint8_t vibratoDepth = 50;           // centre 50
		uint8_t pressureToVibrato = 50;      // centre 50
		int pitchBendDepth = 0;              // 0..12 semitones
		uint8_t lfoSpeed = 0;                // 0..100
		int lfoShape = 0;                    // 0 Tri, 1 Saw, 2 Square, 3 Random
		int keyScaleCurve = 0;               // 0..4 (shown 1..5)
		int vibWheelMode = 0;                // 0 Depth, 1 Speed
		uint8_t autoBendDepth = 50;          // centre 50
		uint8_t autoBendTime = 0;            // 0..100
		uint8_t velToDepth = 50;             // centre 50
		uint8_t autoBendKeyScaleToTime = 50; // centre 50
		StaticArray<bool, kSourceCount> sourceMute;
		StaticArray<SingleSource, kSourceCount> sources;

		bool operator==(const SinglePreset&) const = default;
	};

	struct MultiSection
	{
		int single = 0;     // 0..63 in the bank the multi plays; 255 = the current single
		int zoneLow = 0;    // 0..127
		int zoneHigh = 127; // 0..127; below zoneLow the zone wraps
		int poly = 0;       // 0 VR, 1 off, 2..9 = 1..8 voices
		int output = 1;     // 0 R, 1 LR, 2 L
		int mode = 0;       // 0 Keys, 1 Midi, 2 Both (written only)
		int channel = 0;    // 0..15
		int velocity = 0;   // 0 All, 1 Soft, 2 Loud
		int transpose = 0;  // -24..+24 semitones
		int tune = 0;       // -50..+50
		int level = 0;      // 0..100

		bool operator==(const MultiSection&) const = default;
	};

	struct MultiPreset
	{
		char name[kNameLength + 1] = {};
		int volume = 0; // 0..99 (shown 1..100)
		StaticArray<MultiSection, kSectionCount> sections;

		bool operator==(const MultiPreset&) const = default;
	};

	// Sum from A5h of the bytes, low 7 bits.
	uint8_t getChecksum(const uint8_t* data, unsigned count);

	// Copies at most `length` bytes up to a zero byte and drops trailing spaces;
	// `dest` holds length + 1 characters. True when the name is not empty.
	bool readName(char* dest, const uint8_t* src, unsigned length);
	// Writes exactly `length` bytes, space-padded; characters beyond 7 bits become '?'.
	void writeName(uint8_t* dest, const char* name, unsigned length);

	// Read an 88-byte single or 76-byte multi record; false on a bad checksum
	// (the record stays untouched) or an invalid pitch-bend range.
	bool readSingle(SinglePreset& preset, const uint8_t* src);
	bool readMulti(MultiPreset& preset, const uint8_t* src);

	// Write the records with their checksum. Every field is masked to its width,
	// so no byte of the record ever exceeds 7Fh.
	bool writeSingle(uint8_t* dest, const SinglePreset& preset);
	bool writeMulti(uint8_t* dest, const MultiPreset& preset);
}
