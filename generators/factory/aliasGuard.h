#pragma once

#include "velklib/velkpreset.h"

#include <optional>
#include <string>

// The factory library plays clean up to the top of a full keyboard: no source may put a
// partial where the engine's rate folds it back into the audible band.
namespace factory
{
	// The highest key the library is made for.
	constexpr int kTopKey = 108;

	// Where a source of a single aliases.
	struct Alias
	{
		unsigned source; // 0..3
		int key;
		int velocity;
		double frequency; // Hz, before it folds
		double level;     // dB below the single's loudest source

		std::string text() const;
	};

	// The first alias of a single, if any. At every key up to kTopKey, at soft, medium and full
	// velocity, and 20 ms, 0.2 s and 0.6 s into the note (each source at its level and envelope
	// then, sources that enter late taken to enter at once), each sounding source's partials (a single cycle's harmonics in the key range of its
	// table, a sampled wave's energy between every sixth of an octave) are taken to the pitch it
	// plays, raised by an auto-bend from above and by the permanent vibrato; a ring-modulated
	// source sounds at the sums of its and its modulator's partials. A partial above 33920 Hz
	// folds into the audible band (below 16 kHz): it must lie 40 dB (and 3 dB more for what the
	// model leaves out) below the single's loudest partial. White noise has no partials to fold.
	std::optional<Alias> firstAlias(const velklib::SinglePreset& single);
	// The first alias of one of its sources.
	std::optional<Alias> firstAlias(const velklib::SinglePreset& single, unsigned source);
}
