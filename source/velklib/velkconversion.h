#pragma once

#include <cstdint>

// The instrument's curves: raw patch values (mostly 0..100, or 0..100 centred on 50)
// to seconds, gains, semitones and hertz. Indices stay inside the tables.
namespace velklib
{
	extern const float envAttackToSeconds[101];
	extern const float envDecayToSeconds[101];
	extern const float lfoSpeedToSeconds[101];
	extern const float envLevelToGain[101];
	extern const float envSustainLevelToGain[101];
	extern const float volumeToGain[100];
	extern const float pressureToEnvLvl[128];
	extern const uint16_t g_bufTesmo_08754[101];
	extern const uint16_t g_bufTesmo_11045[101];
	extern const uint16_t g_bufTesmo_08855[101];
	extern const uint8_t g_ksCurves[5 * 128];
	extern const uint8_t g_velocityCurves[8 * 64];
	extern const uint8_t g_bufVelk_25881[64];

	float envDelayTime(uint8_t i);      // seconds, 0..12.0276; also the auto-bend time
	float envAttackTime(uint8_t i);     // seconds
	float envDecayTime(uint8_t i);      // seconds; also the release time
	float envLevel(uint8_t i);          // gain 0..1
	float envSustainLevel(uint8_t i);   // gain 0..1
	float volume(uint8_t i);            // gain 0..1 of a patch volume 0..99
	float pressureToEnvLevel(uint8_t i); // 0..1 of a pressure 0..127
	float lfoSpeed(uint8_t i);          // hertz

	// Whole semitones 0..12 of a depth d = 0..50.
	float vibratoDepth(uint8_t d);
	float ksToFreq(uint8_t d);
	float autoBendDepth(uint8_t d);
	float pressureToFreq(uint8_t d);

	// Key scaling factor -1..0.984 of curve 0..4 (0..0.992 for curve 4 with halfRange).
	float ksCurveMod(uint8_t key, uint8_t curve, bool halfRange);
	// Level factor 0..1 of a raw centre-50 setting 0..100.
	float genericDepthModToLevel(uint8_t s);
	// Velocity 0..127 through curve 0..7.
	uint8_t velocityCurveValue(uint8_t velocity, uint8_t curve);
	// Gain 0..1 in steps of 0.01 of a velocity 0..127 at strength 0..50.
	float velocityWithStrength(uint8_t v, uint8_t strength);
}
