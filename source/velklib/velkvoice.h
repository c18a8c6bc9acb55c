#pragma once

#include "velksectionState.h"
#include "velksource.h"
#include "velktypes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velklib
{
	class Engine;

	// One sounding note of a multi section: two or four sources, amplitude modulation
	// between source pairs, the note's auto-bend and the fade-in of the vibrato.
	class Voice
	{
	public:
		// `transpose`, `tune` and `level` come from the section; `elapsed` from the oldest
		// voice still sounding in it, so bend and vibrato fade-in run across overlapping notes.
		Voice(const Engine& engine, const SinglePreset& single, uint8_t note, uint8_t velocity, uint8_t channel,
		      float sampleRate, int transpose, int tune, int level, uint32_t elapsed);

		Voice(const Voice&) = delete;
		Voice& operator=(const Voice&) = delete;

		// One sample into the four per-slot sums.
		void process(float* sums, const SectionState& state);
		void onNoteOff(uint8_t velocity);
		void onNoteOff(uint8_t velocity, uint8_t release);
		bool isFinished() const;

		uint8_t getNote() const { return note; }
		uint8_t getChannel() const { return channel; }
		const MidiState& getChannelState() const { return channelState; }
		bool isKeyHeld() const { return keyHeld; }
		uint32_t getElapsed() const { return elapsed; }
		float getPitchOffset() const { return pitchOffset; }

		// Links of the multi's voice lists.
		Voice* prev = nullptr;
		Voice* next = nullptr;

	private:
		void processVoices(float* sums, const SectionState& state);
		void initAutoBend();
		void createSources(uint8_t note, uint8_t velocity, float sampleRate, int transpose, int tune, int level);

		const Engine& engine;
		const MidiState& channelState; // the controllers of the voice's channel
		const SinglePreset* single;
		uint8_t note;
		uint8_t velocity;
		uint8_t channel;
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
		float pitchOffset = 0.0f;   // semitones, read by the sources
		bool keyHeld = true;
	};

	inline float Source::currentLevel(const Voice& voice) const
	{
		const int modPressure = settings->levelModPressure;
		if (modPressure == 50)
			return level;
		int p = static_cast<int>(127.0f * voice.getChannelState().pressure + 0.5f);
		if (modPressure < 50)
			p = 127 - p;
		return std::clamp(level - pressureToEnvLevel(static_cast<uint8_t>(p)) *
		                              genericDepthModToLevel(static_cast<uint8_t>(modPressure)),
		                  0.0f, 1.0f);
	}

	inline float Source::process(float& envelopeOut, const Voice& voice, const SectionState& state)
	{
		float envelope = 0.0f;
		if (!env.advance(envelope))
		{
			envelopeOut = 0.0f;
			return 0.0f;
		}

		const uint32_t i = phase >> shift;
		const float a = data[i];
		const float b = data[(i + 1) & (length - 1)];
		const float frac = static_cast<float>(phase - (i << shift)) * invPhaseUnit;
		const float sample = (a + (b - a) * frac) * (1.0f / 128.0f);

		envelopeOut = currentLevel(voice) * envelope;

		float current = pitch;
		if (settings->vibABend)
			current += voice.getPitchOffset();
		current += state.pitchBend;
		if (settings->pressureToFreq)
			current += state.pressureFreq;
		current += state.fineTune;
		while (minPitch > current)
			current += 12.0f;
		if (current != cachedPitch)
			updateIncrement(current);

		const bool wasFinished = finished;
		const uint32_t previous = phase;
		phase += increment;
		if (phase < previous && !loop)
			finished = true;
		return wasFinished ? 0.0f : sample;
	}
}
