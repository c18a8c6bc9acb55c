#pragma once

#include <cstdint>

// Level balancing of the factory library. The engine sounds each source at
// (wave) x levelGain(envLevel) x envelope, and the voice at that sum x volumeGain(volume);
// the wave ROM's waveforms are near full scale. Every single is given the highest
// volume at which the sum of its sources' level gains stays below the peak its kind
// of sound may reach, so sounds of one kind play equally loud and none clips.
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

	// The engine's curves for a raw source level 0..100 and a patch volume 0..99.
	float levelGain(int envLevel);
	float volumeGain(int volume);

	// The highest volume 0..99 at which levelSum x volumeGain(volume) stays at or below the
	// target of `loudness`; -1 when even volume 99 reaches less than half of it.
	int balancedVolume(float levelSum, Loudness loudness);
}
