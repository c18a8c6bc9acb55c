#pragma once

#include "factory/patchKit.h"
#include "velklib/velkpreset.h"

#include <cstdint>
#include <string>
#include <vector>

// The factory singles as the library embeds them, each with the family its bank gives it,
// and single notes of them played on their own.
namespace library
{
	struct FactorySingle
	{
		unsigned index;      // in the engine's list of factory singles
		std::string bank;    // the dump's name: VELKINT, A101 ... Tesmo
		std::string display; // bank, number and name as the instrument shows them
		std::string name;
		factory::Family family;
		const velklib::SinglePreset* preset;
	};

	const std::vector<FactorySingle>& factorySingles();

	// The singles of the families in `families`.
	std::vector<const FactorySingle*> singlesOf(const std::vector<factory::Family>& families);

	constexpr float kEngineRate = 49920.0f; // Hz

	struct Note
	{
		uint8_t key = 60;
		uint8_t velocity = 100;
		float rate = kEngineRate;   // Hz the voice renders at
		double seconds = 1.0;       // length of the rendering
		double releaseAfter = -1.0; // seconds from the start to the note-off; negative: held
	};

	// One note of `single` as a multi section at full level plays it, mono, scaled by the
	// single's volume: the voice with its LFO and vibrato, without wheel, pressure or bend.
	// Random start positions and random LFO steps come from a fixed seed, so the same note
	// renders the same samples every time.
	std::vector<float> play(const velklib::SinglePreset& single, const Note& note);
}
