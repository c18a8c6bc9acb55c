/*
 * Plays one note of a section as a set of sources. The constructor sizes the note's auto-bend from
 * the single, key and velocity, then creates the sources. Each process call turns the elapsed
 * sample count into per-sample pitch offsets, runs every source, and adds each source into its
 * slot sum. A source may first be multiplied by its partner's raw wave. Because elapsed advances
 * by every call's count, the bend and vibrato fade-in only line up when calls cover consecutive
 * stretches.
 */
#include "velkvoice.h"

#include "base/checks.h"
#include "velkconversion.h"

#include <algorithm>
#include <cmath>

namespace velklib
{
	Voice::Voice(const VoiceResources& resources, const MidiState& channelState, const SinglePreset& single,
	             uint8_t note, uint8_t velocity, float sampleRate, int transpose, int tune, int level, uint32_t elapsed)
	    : sourceMixGains(resources.sourceMixGains), channelState(channelState), single(&single), note(note),
	      velocity(velocity), invSampleRate(1.0f / sampleRate), elapsed(elapsed)
	{
		initAutoBend();
		createSources(resources, sampleRate, transpose, tune, level);
	}

	void Voice::initAutoBend()
	{
		const float t = envDelayTime(single->autoBendTime);
		const float k = ksCurveMod(note, static_cast<uint8_t>(single->keyScaleCurve), false);
		// Key scaling moves the time by up to half of itself. With k = 1 and
		// autoBendKeyScaleToTime 100, a 1 s time becomes 1 + 1·50·0.02·0.5 = 1.5 s, 0 gives 0.5 s,
		// and 50 leaves it at 1 s.
		autoBendTime = t + k * (single->autoBendKeyScaleToTime - 50) * 0.02f * (t * 0.5f);
		invAutoBendTime = autoBendTime > 0.0f ? 1.0f / autoBendTime : 0.0f;

		const float d = signedDepth(velklib::autoBendDepth, single->autoBendDepth);
		const float v = (velocity - 64) / 63.0f;
		const float w = (single->velToDepth - 50) * 0.02f;
		// The depth is scaled by 1 + 0.5·w·v. With velToDepth 100 and velocity 127 it is 1.5 times
		// d; with velocity 64 or velToDepth 50 it is d.
		autoBendDepth = d + d * 0.5f * w * v;
	}

	void Voice::createSources(const VoiceResources& resources, float sampleRate, int transpose, int tune, int level)
	{
		const uint32_t count = single->source2or4 ? 4 : 2;
		for (uint32_t pos = 0; pos < count; ++pos)
		{
			const bool modulatesNext = (pos == 0 && single->ampModS1S2 != 0) || (pos == 2 && single->ampModS3S4 != 0);
			// A muted S1 or S3 is still needed when it modulates the source above it.
			if (single->sourceMute[pos] && !modulatesNext)
				continue;
			// Only created sources are counted, so indices stay packed. `slots` maps each index
			// back to its preset position, which picks the mix gains.
			const uint32_t i = sourceCount++;
			gains[i] = single->sourceMute[pos] ? 0.0f : 1.0f;
			slots[i] = pos;
			// Since a modulating S1 or S3 is always created, a modulated source's partner is
			// always at index i - 1.
			modulatedByPrevious[i] = (pos == 1 && single->ampModS1S2 != 0) || (pos == 3 && single->ampModS3S4 != 0);
			sources[i] = Source(resources.waveforms, resources.random, *single, static_cast<uint8_t>(pos));
			sources[i].init(note, velocity, sampleRate, transpose, tune, level);
		}
	}

	void Voice::computePitchOffsets(StretchValues& offsets, const SectionState& state, int count) const
	{
		if (single->autoBendTime == 0)
		{
			// Without auto-bend the vibrato passes through unchanged and at full depth from the
			// first sample.
			std::copy_n(state.vibrato.begin(), count, offsets.begin());
			return;
		}
		// The bend falls from its full depth to 0 over the bend time in steps of 1/128
		// semitone, then the vibrato fades in over twice the bend time.
		for (int j = 0; j < count; ++j)
		{
			// c counts bend times since the note began. For a 0.1 s bend at 48 kHz, sample 2400
			// gives c = 0.5: the bend is at half depth and the vibrato is silent. c = 2 gives no
			// bend and half vibrato; from c = 3 the vibrato is full.
			const float c = static_cast<float>(elapsed + static_cast<uint32_t>(j)) * invSampleRate * invAutoBendTime;
			const float fall = std::clamp(1.0f - c, 0.0f, 1.0f);
			const float rise = std::clamp((c - 1.0f) * 0.5f, 0.0f, 1.0f);
			// Truncation quantises toward zero: a 2-semitone bend at fall 0.3 gives
			// trunc(76.8)/128 = 0.59375 semitones.
			offsets[j] = std::trunc(fall * autoBendDepth * 128.0f) / 128.0f + rise * state.vibrato[j];
		}
	}

	bool Voice::process(SlotSums& sums, const SectionState& state, int count)
	{
		VELK_ASSERT(count >= 0 && count <= kMaxRun);
		StretchValues offsets;
		computePitchOffsets(offsets, state, count);

		const bool steadyOffsets = std::all_of(offsets.begin() + 1, offsets.begin() + count,
		                                       [&](float offset) { return offset == offsets[0]; });

		std::array<StretchValues, 4> raw;
		std::array<StretchValues, 4> envelopes;
		// Each source returns the index of its last sample; the voice lasts as long as its longest
		// source. With no sources the result stays -1, so the voice finishes with nothing heard.
		int lastToFinish = -1;
		for (uint32_t i = 0; i < sourceCount; ++i)
			lastToFinish =
			    std::max(lastToFinish, sources[i].process(count, offsets.data(), steadyOffsets, channelState.pressure,
			                                              state, raw[i].data(), envelopes[i].data()));
		// Finished once every source is: the samples after that one are not heard.
		const bool finished = lastToFinish < count;
		// For example, with count 64 and sources ending at 10 and 30, the voice finishes and the
		// first 31 samples are added.
		const int heard = finished ? lastToFinish + 1 : count;

		for (uint32_t i = 0; i < sourceCount; ++i)
		{
			const uint32_t slot = slots[i];
			const StretchValues& mix = sourceMixGains[slot];
			// A pair's modulator is the source created just before, its raw wave the factor.
			const float* modulator = modulatedByPrevious[i] ? raw[i - 1].data() : nullptr;
			for (int j = 0; j < heard; ++j)
			{
				const float sample = modulator ? raw[i][j] * modulator[j] : raw[i][j];
				sums[slot][j] += sample * mix[j] * envelopes[i][j] * gains[i];
			}
		}
		// Elapsed advances by the whole stretch, even when the voice finished part way through it.
		elapsed += static_cast<uint32_t>(count);
		return finished;
	}

	void Voice::onNoteOff(uint8_t velocity)
	{
		for (uint32_t i = 0; i < sourceCount; ++i)
			sources[i].onNoteOff(velocity);
		keyHeld = false;
	}

	void Voice::onNoteOff(uint8_t velocity, uint8_t release)
	{
		for (uint32_t i = 0; i < sourceCount; ++i)
			sources[i].onNoteOff(velocity, release);
		keyHeld = false;
	}

}
