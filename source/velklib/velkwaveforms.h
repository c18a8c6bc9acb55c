#pragma once

#include "base/staticArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velklib
{
	struct CuePoint;

	// Display names of the 256 waveforms, "001: Sin 1st" ... "256: Piano Noise Alt".
	extern const char* const g_waveformNames[256];

	// The table a waveform plays for one MIDI key.
	struct KeyZone
	{
		const int8_t* data = nullptr; // signed 8-bit samples
		uint32_t length = 0;          // sample count, a power of two
		float baseFrequency = 0.0f;   // Hz at which the table plays at its own sample rate
	};

	struct Waveform
	{
		StaticArray<KeyZone, 128> keys;
		std::vector<int8_t> buffer; // the table of an alternating waveform
		bool loop = false;          // the table repeats; otherwise it plays once
		bool alternate = false;     // the table is the sample followed by its reversal
		bool reverse = false;       // marked reversed in the ROM; played forward all the same
		bool spansSegments = false; // the table runs over several ROM segments
		float sampleRate = 0.0f;    // Hz, the ROM's rate
	};

	// The 256 waveforms of the wave ROM: 204 single cycles with five tables each, chosen
	// by key range, and 52 sampled sounds. Every key table points into this object's own
	// buffers, so it is neither copied nor moved.
	class Waveforms
	{
	public:
		static constexpr uint32_t kWaveformCount = 256;
		static constexpr uint32_t kSingleCycleCount = 204;
		static constexpr uint32_t kHalfWaveLength = 128;
		static constexpr uint32_t kCycleLength = 2 * kHalfWaveLength;
		static constexpr uint32_t kCyclesPerWaveform = 5;
		// The lowest key of every cycle's range, in cycle order.
		static constexpr uint8_t kCycleFirstKeys[kCyclesPerWaveform] = {0, 48, 60, 72, 84};
		// The pitch at which a sampled table plays at its recorded speed, just below MIDI note 68.
		static constexpr float kSampleBaseFrequency = 415.2896f;

		Waveforms();
		Waveforms(const Waveforms&) = delete;
		Waveforms& operator=(const Waveforms&) = delete;
		Waveforms(Waveforms&&) = delete;
		Waveforms& operator=(Waveforms&&) = delete;

		// Builds every waveform from the embedded wave ROM. Problems are logged; a stopped
		// load leaves the waveforms not yet built without tables.
		void loadFromMemory();
		// The same from another image in the ROM's layout.
		void loadFromMemory(const uint8_t* image, uint32_t size);

		static const char* getName(uint8_t index) { return g_waveformNames[index]; }
		// Whether a note may start anywhere in the table: looping sampled sounds that
		// neither alternate nor span several segments.
		bool canRandomStart(uint8_t index) const;

		const Waveform& operator[](uint8_t index) const { return waveforms[index]; }

	private:
		struct LoadState;
		bool defineSingleCycle(LoadState& state, size_t cue);
		bool defineSampled(LoadState& state, size_t cue);

		StaticArray<Waveform, kWaveformCount> waveforms;
		std::vector<int8_t> rom;         // the ROM's samples, signed
		std::vector<int8_t> cycleBuffer; // kCyclesPerWaveform cycles of kCycleLength per single-cycle waveform
	};
}
