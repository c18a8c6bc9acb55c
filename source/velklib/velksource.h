#pragma once

#include "velkconversion.h"
#include "velkenvelope.h"
#include "velkpreset.h"
#include "velksectionState.h"

#include <cstdint>

namespace velklib
{
	class Random;
	class Waveforms;

	// One oscillator and envelope of a voice: plays a waveform of the wave ROM at the
	// pitch of the note and the source settings, shaped by its envelope and a level
	// from velocity, key and pressure, following bend, vibrato, auto-bend and fine tune.
	class Source
	{
	public:
		Source() = default;
		// Plays from `waveforms`; `random` picks the start of a table that may start anywhere.
		// Both belong to the engine and outlive every voice.
		Source(const Waveforms& waveforms, Random& random, const SinglePreset& single, uint8_t index);

		// `transpose`, `tune` and `level` are the multi section's.
		void init(uint8_t note, uint8_t velocity, float sampleRate, int transpose, int tune, int level);

		// Renders `count` samples (at most kMaxRun) of a stretch: the raw wave samples (-1..1) into `raw` and
		// envelope x level into `envelopes`. `pitchOffsets` holds the voice's vibrato and
		// auto-bend offset of every sample (`steadyOffsets`: all the same), `pressure` is
		// the voice's channel pressure. Returns the first sample after which the source is
		// finished, or `count`.
		int process(int count, const float* __restrict pitchOffsets, bool steadyOffsets, float pressure,
		            const SectionState& state, float* __restrict raw, float* __restrict envelopes);

		// Releases with the source's own release time, or with the raw release setting `release` 0..100.
		void onNoteOff(uint8_t velocity);
		void onNoteOff(uint8_t velocity, uint8_t release);

		const SingleSource& getSource() const { return single->sources.at(index); }

	private:
		void initPitch(uint8_t note, int transpose, int tune);
		void initTable(uint8_t waveIndex);
		void initEnvelope(uint8_t note, uint8_t vel);
		void initLevel(uint8_t note, uint8_t vel, int sectionLevel);
		float currentLevel(float pressure) const;
		uint32_t incrementFor(float currentPitch) const;
		// The table's sample at `position`, interpolated, -1..1.
		float sampleAt(uint32_t position) const
		{
			const uint32_t i = position >> shift;
			const float a = data[i];
			const float b = data[(i + 1) & (length - 1)];
			// The fraction is below 2^31: a signed conversion is exact and cheaper.
			const float frac = static_cast<float>(static_cast<int32_t>(position & (phaseUnit - 1))) * invPhaseUnit;
			return (a + (b - a) * frac) * (1.0f / 128.0f);
		}
		// The raw samples of a stretch at a steady step; returns the sample at which a
		// one-shot table ended, or `count`.
		int readSteady(int count, uint32_t& position, uint32_t step, bool& ended, float* __restrict raw) const;
		// Semitones of the current sample: note-time pitch plus what modulates it now.
		float pitchAt(float pitchOffset, const SectionState& state) const;

		const Waveforms* waveforms = nullptr;
		Random* random = nullptr;
		const SinglePreset* single = nullptr;
		uint8_t index = 0;
		// The settings the per-sample path reads, checked once: edits of the single
		// change what they hold, never where they are.
		const SingleSource* settings = nullptr;

		float pitch = 0.0f; // semitones on the MIDI note scale (69 = 440 Hz), set at note start
		uint8_t velocity = 0;
		Env env;

		const int8_t* data = nullptr;
		uint32_t length = 1;    // a power of two
		uint32_t phase = 0;     // table index in the top bits
		uint32_t phaseUnit = 0; // 2^32 / length
		float invPhaseUnit = 0.0f;
		uint32_t shift = 0; // log2(phaseUnit)
		uint32_t increment = 0;
		double incrementPerHz = 0.0;

		float sampleRate = 0.0f;
		float level = 0.0f; // gain 0..1
		float cachedPitch = -1.0f;
		bool loop = true;
		bool finished = false;
		float minPitch = -128.0f;
	};
}
