#pragma once

#include <array>
#include <cstdint>

// The instrument's curves: raw patch values (mostly 0..100, or 0..100 centred on 50)
// to seconds, gains, semitones and hertz. A raw value beyond a table's end reads the
// table's last entry, so out-of-range patch bytes can never read past a table.
namespace velklib
{
	extern const std::array<float, 101> envAttackToSeconds;
	extern const std::array<float, 101> envDecayToSeconds;
	extern const std::array<float, 101> lfoSpeedToSeconds;
	extern const std::array<float, 101> envLevelToGain;
	extern const std::array<float, 101> envSustainLevelToGain;
	extern const std::array<float, 100> volumeToGain;
	extern const std::array<float, 128> pressureToEnvLvl;
	extern const std::array<uint16_t, 101> g_bufTesmo_08754;
	extern const std::array<uint16_t, 101> g_bufTesmo_11045;
	extern const std::array<uint16_t, 101> g_bufTesmo_08855;
	extern const std::array<uint8_t, 5 * 128> g_ksCurves;
	extern const std::array<uint8_t, 8 * 64> g_velocityCurves;
	extern const std::array<uint8_t, 64> g_bufVelk_25881;

	float envDelayTime(uint8_t i);       // seconds, 0..12.0276; also the auto-bend time
	float envAttackTime(uint8_t i);      // seconds
	float envDecayTime(uint8_t i);       // seconds; also the release time
	float envLevel(uint8_t i);           // gain 0..1
	float envSustainLevel(uint8_t i);    // gain 0..1
	float volume(uint8_t i);             // gain 0..1 of a patch volume 0..99
	float pressureToEnvLevel(uint8_t i); // 0..1 of a pressure 0..127
	float lfoSpeed(uint8_t i);           // hertz

	// Whole semitones 0..12 of a depth d = 0..50.
	float vibratoDepth(uint8_t d);
	float ksToFreq(uint8_t d);
	float autoBendDepth(uint8_t d);
	float pressureToFreq(uint8_t d);
	// A raw centre-50 setting 0..100 through one of the curves above: the depth of its
	// distance from 50, negative for settings below 50.
	float signedDepth(float (*curve)(uint8_t), int raw);

	// Key scaling factor -1..0.984 of curve 0..4 (0..0.992 for curve 4 with halfRange).
	float ksCurveMod(uint8_t key, uint8_t curve, bool halfRange);
	// Level factor 0..1 of a raw centre-50 setting 0..100.
	float genericDepthModToLevel(uint8_t s);
	// Velocity 0..127 through curve 0..7.
	uint8_t velocityCurveValue(uint8_t velocity, uint8_t curve);
	// Gain 0..1 in steps of 0.01 of a velocity 0..127 at strength 0..50.
	float velocityWithStrength(uint8_t v, uint8_t strength);
}
