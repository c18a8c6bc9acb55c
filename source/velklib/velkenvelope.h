#pragma once

#include "base/checks.h"
#include "velkconversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velklib
{
	// The envelope of one source: a delay, then exponential attack, decay to the sustain
	// level, sustain and release. Each exponential stage grows its value by a constant
	// rate per sample (value += value x m_coeffExp), chosen so that the value crosses its
	// target after the stage time. The attack runs `value` from 1 down to silence and
	// outputs 1 - value: it rises quickly first and then approaches full level.
	class Env
	{
	public:
		enum State : int32_t
		{
			Delay = 0,
			Attack = 1,
			Decay = 2,
			Sustain = 3,
			Release = 4,
			Finished = 5,
		};

		static constexpr float kSilence = 0.001f;                // the level treated as silence
		static constexpr double kLnSilence = -6.907755231484687; // ln 0.001
		// Bounds that keep every coefficient finite whatever times and levels arrive.
		static constexpr float kMinTime = 0.001f; // seconds, for decay and release
		static constexpr float kMinSustainLevel = kSilence;

		// Note start. The envelope stays silent until its sample counter reaches
		// `delaySamples`; times in seconds, `sustainLevel` a gain 0..1, `sampleRate` in hertz.
		void start(uint32_t delaySamples, float attackTime, float decayTime, float sustainLevel, float sampleRate);

		// One sample. False while the delay lasts: the source stays silent and its
		// oscillator stands still. Otherwise true, with the output 0..1 in `output`.
		bool advance(float& output);

		// Note-off: falls from the level reached to silence over the release time of the raw
		// setting 0..100 (the decay-time curve). A finished envelope stays finished.
		void release(uint8_t releaseSetting);

		bool isFinished() const { return state == Finished; }
		State getState() const { return state; }

	private:
		float enterAttack();
		float enterDecay(float startLevel);
		// One exponential step; false, without a step, once `value` is at or below `target`
		// or the step no longer moves the float.
		bool stepAbove(float target);

		float value = kSilence;
		float m_coeffExp = 0.0f;
		State state = Finished;
		uint32_t counter = 0;
		uint32_t delaySamples = 0;
		float attackTime = 0.0f;    // seconds
		float decayTime = kMinTime; // seconds
		float sustainLevel = 1.0f;  // gain
		float sampleRate = 0.0f;    // hertz
	};

	inline void Env::start(uint32_t delay, float attack, float decay, float sustain, float rate)
	{
		value = 0.0f;
		state = Delay;
		counter = 0;
		delaySamples = delay;
		attackTime = attack;
		decayTime = std::max(decay, kMinTime);
		sustainLevel = std::max(sustain, kMinSustainLevel);
		sampleRate = rate;
	}

	inline bool Env::advance(float& output)
	{
		switch (state)
		{
		case Delay:
			// Only the delay reads the sample count, so only the delay keeps it.
			if (++counter < delaySamples)
				return false;
			output = enterAttack();
			return true;
		case Attack: output = stepAbove(kSilence) ? 1.0f - value : enterDecay(1.0f - value); return true;
		case Decay:
			if (!stepAbove(sustainLevel))
				state = Sustain;
			break;
		case Release:
			if (!stepAbove(kSilence))
				state = Finished;
			break;
		case Sustain:
		case Finished: break;
		}
		output = value;
		return true;
	}

	inline void Env::release(uint8_t releaseSetting)
	{
		if (state == Finished)
			return;
		const float time = std::max(envDecayTime(releaseSetting), kMinTime);
		if (state == Attack)
			value = 1.0f - value;
		if (value < kSilence)
		{
			value = 0.0f;
			state = Finished;
			return;
		}
		m_coeffExp = static_cast<float>((kLnSilence - std::log(value)) / (time * sampleRate));
		VELK_ASSERT(!std::isnan(m_coeffExp) && !std::isinf(m_coeffExp));
		state = Release;
	}

	inline float Env::enterAttack()
	{
		state = Attack;
		if (attackTime > 0.0f)
		{
			value = 1.0f;
			m_coeffExp = static_cast<float>(kLnSilence / (sampleRate * attackTime));
			VELK_ASSERT(!std::isnan(m_coeffExp) && !std::isinf(m_coeffExp));
			return 0.0f;
		}
		value = 0.0f;
		return 1.0f;
	}

	inline float Env::enterDecay(float startLevel)
	{
		value = startLevel;
		m_coeffExp = (std::log(sustainLevel) - std::log(startLevel)) / (sampleRate * decayTime);
		VELK_ASSERT(!std::isnan(m_coeffExp) && !std::isinf(m_coeffExp));
		state = Decay;
		return value;
	}

	inline bool Env::stepAbove(float target)
	{
		const float next = value + value * m_coeffExp;
		if (value <= target || next == value)
			return false;
		value = next;
		return true;
	}
}
