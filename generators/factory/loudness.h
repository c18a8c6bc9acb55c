#pragma once

#include "velklib/velkpreset.h"

#include <cstdint>

// Level balancing of the factory library. The engine sounds each source at
// (wave) x levelGain(envLevel) x envelope, and the voice at that sum x volumeGain(volume);
// the wave ROM's waveforms are near full scale. Every single is given the highest
// volume at which the sum of its sources' level gains stays below the peak its kind
// of sound may reach, so sounds of one kind play equally loud and none clips. A multi
// gets the highest volume at which its parts that sound at once stay below the multi's
// peak.
namespace factory
{
	enum class Loudness
	{
		Pad,   // soft, sustained: pads, strings, flutes, organs with soft waves
		Lead,  // bright and sustained: saws, squares, brass, organs
		Pluck, // decaying: pianos, guitars, basses, mallets
		Hit,   // short: drums and percussion
	};

	// Peak amplitude a sound of this kind may reach on one note (1.0 = full scale).
	float peakTarget(Loudness loudness);

	// The gain of a whole number of decibels, the same on every machine.
	float decibels(int dB);

	// The engine's curves for a raw source level 0..100 and a patch volume 0..99.
	float levelGain(int envLevel);
	float volumeGain(int volume);

	// The sum of the level gains of a single's sounding sources when a multi section plays it
	// at `sectionLevel` (0..100), which scales the sources' raw levels as the engine does.
	float levelSum(const velklib::SinglePreset& single, int sectionLevel = 100);

	// The highest volume 0..99 at which `peak` x volumeGain(volume) stays at or below `target`.
	int highestVolume(float peak, float target);

	// The highest volume 0..99 at which levelSum x volumeGain(volume) stays at or below the
	// target of `loudness`; -1 when even volume 99 reaches less than half of it.
	int balancedVolume(float levelSum, Loudness loudness);

	// The highest multi volume 0..99 at which parts that sound together with the peak `together`
	// stay at the multi's peak, or at `loudestPart`, the peak of the loudest part on its own,
	// if that is higher (a multi plays its parts no softer than their singles play alone), but
	// no higher than the peak at which two keys of every channel stay clear of clipping.
	int balancedMultiVolume(float together, float loudestPart);
}
