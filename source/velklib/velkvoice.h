#pragma once

#include "velksectionState.h"
#include "velksource.h"
#include "velkstretch.h"
#include "velktypes.h"

#include <array>
#include <cstdint>

namespace velklib
{
	class Random;
	class Waveforms;

	// What every voice of an engine plays from and with; the engine owns it all and
	// outlives its voices.
	struct VoiceResources
	{
		const Waveforms& waveforms;
		Random& random; // picks where a table starts
		// Gain of each source slot at each sample of the stretch, set by the source-mix parameters.
		const SlotGains& sourceMixGains;
	};

	// One sounding note of a multi section: two or four sources, amplitude modulation
	// between source pairs, the note's auto-bend and the fade-in of the vibrato.
	class Voice
	{
	public:
		// `channelState` holds the controllers of the note's channel. `transpose`, `tune` and
		// `level` come from the section; `elapsed` from the oldest voice still sounding in it,
		// so bend and vibrato fade-in run across overlapping notes.
		Voice(const VoiceResources& resources, const MidiState& channelState, const SinglePreset& single, uint8_t note,
		      uint8_t velocity, float sampleRate, int transpose, int tune, int level, uint32_t elapsed);

		Voice(const Voice&) = delete;
		Voice& operator=(const Voice&) = delete;

		// Adds `count` samples of the stretch into the per-slot sums. True when the voice
		// has finished: it then added its samples up to the one in which it finished.
		bool process(SlotSums& sums, const SectionState& state, int count);
		// Releases every source with its own release time, or with the raw release setting
		// `release` 0..100 (a stolen voice fades out fast).
		void onNoteOff(uint8_t velocity);
		void onNoteOff(uint8_t velocity, uint8_t release);

		uint8_t getNote() const { return note; }
		bool isKeyHeld() const { return keyHeld; }
		uint32_t getElapsed() const { return elapsed; }

		// Links of the multi's voice lists.
		Voice* prev = nullptr;
		Voice* next = nullptr;

	private:
		void computePitchOffsets(StretchValues& offsets, const SectionState& state, int count) const;
		void initAutoBend();
		void createSources(const VoiceResources& resources, float sampleRate, int transpose, int tune, int level);

		const SlotGains& sourceMixGains;
		const MidiState& channelState;
		const SinglePreset* single;
		uint8_t note;
		uint8_t velocity;
		float invSampleRate;

		std::array<Source, 4> sources;
		uint32_t sourceCount = 0;
		// Amplitude modulation pairs: a source multiplied by the raw wave of the one created before it.
		std::array<bool, 4> modulatedByPrevious{};
		std::array<float, 4> gains{}; // 0 for a muted source that exists only to modulate
		std::array<uint32_t, 4> slots{};

		uint32_t elapsed;
		float autoBendTime = 0.0f; // seconds
		float invAutoBendTime = 0.0f;
		float autoBendDepth = 0.0f; // semitones
		bool keyHeld = true;
	};
}
