/*
 * Plays one source of a voice: a wavetable oscillator with its envelope and level, set up from the
 * single preset when a note starts. init must run before process; it fixes the pitch first,
 * because the pitch chooses the key zone's table, then sets up the envelope and the note's level.
 * process renders one stretch of up to kMaxRun samples into raw table samples and per-sample
 * gains. The oscillator phase is 32-bit fixed point over the whole table, so one wrap of the phase
 * is one pass through the table. The returned index tells the caller where the source ended within
 * the stretch, and a note-off releases the envelope.
 */
#include "velksource.h"

#include "base/checks.h"
#include "velkconversion.h"
#include "velkrandom.h"
#include "velkwaveforms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace velklib
{
	namespace
	{
		constexpr uint8_t kLastSingleCycleWave = 203;
		constexpr float kMinSingleCyclePitch = -128.0f;
		constexpr float kMinSamplePitch = 19.94f;
		const int8_t kSilence[1] = {0};

		// 2^p by the classic fast approximation: the integer part of p toward zero (plus one
		// below zero), a rational correction for the fraction, placed in a float's exponent.
		float fastpow2(float p)
		{
			// Example: for p = 1, w = 1 and z = 0, so the bracket comes to about 1 + 121.274 +
			// 5.726 = 128. Scaled by 2^23, that is the bit pattern of 2.0f.
			const float offset = p < 0.0f ? 1.0f : 0.0f;
			const int w = static_cast<int>(p);
			const float z = p - static_cast<float>(w) + offset;
			const auto bits = static_cast<uint32_t>(static_cast<float>(1 << 23) *
			                                        (p + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z));
			return std::bit_cast<float>(bits);
		}
	}

	// settings is taken once here and then read by process for its per-source switches and
	// pressure depth.
	Source::Source(const Waveforms& waveforms, Random& random, const SinglePreset& single, uint8_t index)
	    : waveforms(&waveforms), random(&random), single(&single), index(index), settings(&getSource())
	{}

	void Source::init(uint8_t note, uint8_t vel, float rate, int transpose, int tune, int sectionLevel)
	{
		const SingleSource& src = getSource();
		velocity = vel;
		sampleRate = rate;
		// Must run before initTable, which picks the key zone and its table from the pitch this
		// sets.
		initPitch(note, transpose, tune);
		initTable(src.wave);
		// The curved velocity feeds the envelope and the level; the raw velocity is what gets
		// stored.
		const uint8_t curvedVelocity = velocityCurveValue(vel, static_cast<uint8_t>(src.velCurve));
		initEnvelope(note, curvedVelocity);
		initLevel(note, curvedVelocity, sectionLevel);
	}

	void Source::initPitch(uint8_t note, int transpose, int tune)
	{
		const SingleSource& src = getSource();
		if (src.keyTrack)
			pitch = static_cast<float>(note + src.coarse - 84 + transpose) + static_cast<float>(tune) * 0.02f;
		else
			pitch = static_cast<float>(src.coarse - 24);
		// Fine is centred on 50 in steps of 0.02 semitone: fine 75 raises the pitch by half a
		// semitone.
		pitch += static_cast<float>(src.fine - 50) * 0.02f;
		pitch += ksCurveMod(note, static_cast<uint8_t>(single->keyScaleCurve), true) *
		         signedDepth(ksToFreq, src.freqKeyScaleToFreq);
	}

	void Source::initTable(uint8_t waveIndex)
	{
		const Waveform& waveform = (*waveforms)[waveIndex];
		// The zone comes from the pitch rounded up: pitch 60.3 uses slot 61, and pitches outside
		// 0..127 use the end slots.
		const auto slot = static_cast<size_t>(std::clamp(std::ceil(pitch), 0.0f, 127.0f));
		const KeyZone& zone = waveform.keys[slot];
		loop = waveform.loop;
		data = zone.data ? zone.data : kSilence; // a waveform left without tables plays silence
		length = zone.data ? zone.length : 1;
		finished = zone.data == nullptr;

		// One table sample spans phaseUnit steps of the 32-bit phase: a 256-sample table gives
		// 2^24, and shift becomes 24.
		phaseUnit = static_cast<uint32_t>((uint64_t{1} << 32) / length);
		invPhaseUnit = 1.0f / static_cast<float>(phaseUnit);
		shift = static_cast<uint32_t>(std::countr_zero(phaseUnit));
		// Masking with length - 1 keeps the start inside the table only for power-of-two lengths;
		// waves that disallow a random start begin at phase 0.
		const uint32_t start = waveforms->canRandomStart(waveIndex) ? random->next() & (length - 1) : 0;
		phase = start * phaseUnit;

		// Waves 0..203 use the lower pitch floor; higher indices use the sample floor. pitchAt
		// raises the pitch by octaves until it reaches this floor.
		minPitch = waveIndex <= kLastSingleCycleWave ? kMinSingleCyclePitch : kMinSamplePitch;
		// The phase step per hertz of output. A note at the zone's base frequency, with equal wave
		// and output rates, steps exactly phaseUnit, one table sample per output sample.
		incrementPerHz = static_cast<double>(phaseUnit) * waveform.sampleRate /
		                 (static_cast<double>(zone.baseFrequency) * sampleRate);
		// Resetting the cached pitch makes the first retune in process compute a step for this
		// table, instead of reusing the previous note's.
		cachedPitch = -1.0f;
	}

	void Source::initEnvelope(uint8_t note, uint8_t vel)
	{
		const SingleSource& src = getSource();
		int attack = src.envAttack;
		int decay = src.envDecay;
		if (src.timeModVel != 50)
			attack = std::clamp(attack + vel * (src.timeModVel - 50) / 127, 0, 100);
		if (src.timeModKeyScale != 50)
		{
			const float k = ksCurveMod(note, static_cast<uint8_t>(single->keyScaleCurve), false);
			// Key scaling shifts attack and decay by the same amount: with k = 1 and
			// timeModKeyScale 60, d is 10.
			const int d = static_cast<int>((k * 0.5f + 0.5f) * static_cast<float>(src.timeModKeyScale - 50));
			attack = std::clamp(attack + d, 0, 100);
			decay = std::clamp(decay + d, 0, 100);
		}
		// The delay is handed over in samples, while attack and decay are passed as times together
		// with the rate.
		env.start(static_cast<uint32_t>(envDelayTime(static_cast<uint8_t>(src.envDelay)) * sampleRate),
		          envAttackTime(static_cast<uint8_t>(attack)), envDecayTime(static_cast<uint8_t>(decay)),
		          envSustainLevel(static_cast<uint8_t>(src.envSustain)), sampleRate);
	}

	void Source::initLevel(uint8_t note, uint8_t vel, int sectionLevel)
	{
		const SingleSource& src = getSource();
		float m = static_cast<float>(src.envLevel) * 0.01f;
		if (src.levelModVel != 50)
		{
			// Above centre, louder notes keep more level; below centre, the velocity is inverted,
			// so softer notes do.
			const uint8_t v = src.levelModVel > 50 ? vel : static_cast<uint8_t>(127 - vel);
			m *= velocityWithStrength(v, static_cast<uint8_t>(std::abs(src.levelModVel - 50)));
		}
		if (src.levelModKeyScale != 50)
		{
			float k = ksCurveMod(note, static_cast<uint8_t>(single->keyScaleCurve), false);
			if (src.levelModKeyScale < 50)
				k = -k;
			// Key scaling can only lower the level.
			m = std::clamp(m + static_cast<float>(std::abs(src.levelModKeyScale - 50)) * 0.02f * (k - 1.0f) * 0.5f,
			               0.0f, 1.0f);
		}
		// Rounds to the nearest step: m = 0.8 at section level 100 gives 80.5, which becomes 80.
		level = envLevel(static_cast<uint8_t>(m * static_cast<float>(sectionLevel) + 0.5f));
	}

	float Source::currentLevel(float pressure) const
	{
		const int modPressure = settings->levelModPressure;
		if (modPressure == 50)
			return level;
		// Pressure 0..1 maps to 0..127 with rounding: 0.5 gives 64. Below centre the value is
		// inverted, so 0.5 gives 63.
		int p = static_cast<int>(127.0f * pressure + 0.5f);
		if (modPressure < 50)
			p = 127 - p;
		return std::clamp(level - pressureToEnvLevel(static_cast<uint8_t>(p)) *
		                              genericDepthModToLevel(static_cast<uint8_t>(modPressure)),
		                  0.0f, 1.0f);
	}

	uint32_t Source::incrementFor(float currentPitch) const
	{
		// Note 69 gives 440 Hz and each 12 semitones double it, so 81 gives about 880 Hz.
		const float frequency = 440.0f * fastpow2((currentPitch - 69.0f) / 12.0f);
		// The step is truncated, not rounded, after going through 64 bits.
		return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<double>(frequency) * incrementPerHz));
	}

	float Source::pitchAt(float pitchOffset, const SectionState& state) const
	{
		float current = pitch;
		if (settings->vibABend)
			current += pitchOffset;
		current += state.pitchBend;
		if (settings->pressureToFreq)
			current += state.pressureFreq;
		current += state.fineTune;
		// Example: a sample wave at pitch 10 is raised by one octave to 22, the first value not
		// below 19.94.
		while (minPitch > current)
			current += 12.0f;
		return current;
	}

	int Source::process(int count, const float* __restrict pitchOffsets, bool steadyOffsets, float pressure,
	                    const SectionState& state, float* __restrict raw, float* __restrict envelopes)
	{
		VELK_ASSERT(count >= 0 && count <= kMaxRun);
		// Within a stretch the level and the switches hold; only the envelope, the
		// oscillator and the voice's pitch offset move from sample to sample. The
		// oscillator runs on local copies, written back at the end.
		const float currentLevelNow = currentLevel(pressure);
		uint32_t position = phase;
		uint32_t step = increment;
		float stepPitch = cachedPitch;
		bool ended = finished;

		// Each sample is read before the step is added, so sample j plays the phase reached after
		// j steps.
		const auto readTable = [&] { return ended ? 0.0f : sampleAt(position); };
		const auto retune = [&](float current) {
			if (current == stepPitch)
				return;
			stepPitch = current;
			step = incrementFor(current);
		};
		int finishedAt = count;
		// A one-shot table ends when the phase wraps: the source is finished from this sample on.
		const auto advanceOscillator = [&](int j) {
			const uint32_t previous = position;
			position += step;
			// An unsigned sum smaller than its start means the phase passed 2^32, which is the end
			// of the table.
			if (position < previous && !loop && !ended)
			{
				ended = true;
				finishedAt = std::min(finishedAt, j);
			}
		};

		// Takes the fast path only when the envelope is held at sustain and the pitch offset
		// cannot move: either the caller marks it steady, or this source ignores it. The pitch
		// then comes from the first offset alone.
		if (env.getState() == Env::Sustain && (steadyOffsets || !settings->vibABend))
		{
			// Held at a steady pitch: envelope and step stay as they are for the whole stretch.
			float envelope = 0.0f;
			env.advance(envelope);
			const float level = currentLevelNow * envelope;
			retune(pitchAt(pitchOffsets[0], state));
			// readSteady returns where a one-shot table ran out, or count if it did not.
			finishedAt = readSteady(count, position, step, ended, raw);
			std::fill_n(envelopes, count, level);
		}
		else
		{
			for (int j = 0; j < count; ++j)
			{
				float envelope = 0.0f;
				if (env.advance(envelope))
				{
					raw[j] = readTable();
					envelopes[j] = currentLevelNow * envelope;
					retune(pitchAt(pitchOffsets[j], state));
					advanceOscillator(j);
				}
				else
				{
					// Still in its delay: silent, and the oscillator stands still.
					raw[j] = 0.0f;
					envelopes[j] = 0.0f;
				}
				// Records the first sample at which the table ended or the envelope finished;
				// later samples leave it alone.
				if (finishedAt == count && (ended || env.isFinished()))
					finishedAt = j;
			}
		}
		phase = position;
		increment = step;
		cachedPitch = stepPitch;
		finished = ended;
		return finishedAt;
	}

	int Source::readSteady(int count, uint32_t& position, uint32_t step, bool& ended, float* __restrict raw) const
	{
		// A one-shot table plays up to and including the sample whose step wraps the phase.
		int audible = count;
		int finishedAt = count;
		if (ended)
		{
			audible = 0;
			finishedAt = 0;
		}
		else if (!loop && step > 0)
		{
			// Steps needed to pass 2^32, rounded up. Example: position 2^32 - 100 with step 30
			// needs 4 steps, so samples 0..3 play and finishedAt is 3.
			const uint64_t stepsToWrap = ((uint64_t{1} << 32) - position + step - 1) / step;
			if (stepsToWrap <= static_cast<uint64_t>(count))
			{
				audible = static_cast<int>(stepsToWrap);
				finishedAt = audible - 1;
				ended = true;
			}
		}
		uint32_t p = position;
		for (int j = 0; j < audible; ++j)
		{
			raw[j] = sampleAt(p);
			p += step;
		}
		std::fill(raw + audible, raw + count, 0.0f);
		// Advances the phase by the whole stretch even when the table ran out part way, matching
		// the per-sample loop.
		position += static_cast<uint32_t>(count) * step;
		return finishedAt;
	}

	// Releases with the preset's release time; the note argument is unused.
	void Source::onNoteOff(uint8_t) { env.release(static_cast<uint8_t>(getSource().envRelease)); }

	// Releases with the release time given by the caller instead of the preset's.
	void Source::onNoteOff(uint8_t, uint8_t release) { env.release(release); }
}
