#pragma once

#include "loudness.h"
#include "waves.h"

#include "velklib/velkpreset.h"

#include <string>
#include <vector>

// The vocabulary the bank definitions are written in: envelopes, sources, singles and
// multi layouts, each described by the few numbers a sound designer thinks in.
//
// Raw times (0..100) and what they mean on the instrument:
//   attack  10: 3 ms   20: 40 ms   30: 0.1 s   40: 0.3 s   50: 0.7 s   55: 1 s    60: 1.5 s
//   decay and release  20: 0.14 s  30: 0.3 s  40: 0.7 s  50: 1.4 s  60: 2.6 s  70: 5 s  80: 11 s
//   delay (also the vibrato delay)  20: 0.1 s  30: 0.17 s  40: 0.3 s  50: 0.3 s  60: 0.6 s
// Sustain and level are raw 0..100 too; the level curve is steep (100: 1.0, 90: 0.73,
// 80: 0.47, 70: 0.33, 60: 0.23).
namespace factory
{
	// The envelope settings of one source as the record holds them: raw delay, attack,
	// decay, sustain and release.
	struct Contour
	{
		int delay = 0;
		int attack = 0;
		int decay = 50;
		int sustain = 100;
		int release = 30;
	};

	// Rises in `attack`, holds full level, fades in `release`: organs, pads, strings.
	Contour held(int attack, int release);
	// Starts at once and dies away in `decay`; `release` after the key is let go.
	Contour struck(int decay, int release);
	// The general shape.
	Contour adsr(int attack, int decay, int sustain, int release);

	// An interval in semitones and cents.
	struct Interval
	{
		int semitones;
		int cents;
	};

	// Partials of struck metal that no harmonic series holds: bars and bells ring at 2.69 and 5.40
	// times their note, bells also a tierce at 1.44 times. None lies near a multiple of half or a
	// quarter of the note, so a hum an octave down leaves the bell a bell.
	constexpr Interval kBarPartial{17, 14};
	constexpr Interval kHighBarPartial{29, 20};
	constexpr Interval kBellTierce{6, 30};

	// The instrument's velocity curves that the library uses (0..7 in the record), and how deep
	// its sounds answer velocity. On the steep curve every step up to the top is heard (100 to
	// 127 about 3 dB) and soft notes fall far: depth 28 spans about 20 dB from velocity 30 to
	// 127, the main layer of a struck or plucked sound; depth 38 about 40 dB, a brighter layer
	// that hard notes bring in. The library leaves out the curves that level off below full
	// velocity.
	enum VelocityCurve
	{
		Linear = 2, // level follows velocity evenly, hardly changing above 100: for cross-fades
		Steep = 3,
	};

	// One source. Sources follow the key at concert pitch, take part in vibrato and
	// auto-bend, and react to velocity unless told otherwise: hardly in sustained sounds,
	// clearly in plucked and struck ones.
	class Src
	{
	public:
		Src(w::Wave wave, int level, Contour env);

		Src& octave(int octaves);
		Src& semitones(int semitones);
		Src& cents(int cents); // rounded to the instrument's 2-cent steps
		Src& above(Interval interval);
		// Plays `note` (MIDI number) whatever key is struck; no vibrato.
		Src& fixed(int note);
		// Plays a sampled wave as it was recorded, whatever key is struck: one sample of the ROM
		// for every sample of the engine, so that interpolating leaves no images beside its partials.
		Src& asRecorded();
		Src& noVibrato();
		// Takes part in vibrato and auto-bend, when it follows the key.
		Src& bends();
		// Level follows velocity by `depth` (-50..50; negative: soft notes are louder).
		Src& velocity(int depth, VelocityCurve curve = Steep);
		// Velocity changes the attack: negative depths make hard notes attack faster.
		Src& velocityTime(int depth);
		// Key scaling of level: positive depths soften low keys, negative depths high keys.
		Src& keyLevel(int depth);
		// Key scaling of envelope times: negative depths make high keys shorter.
		Src& keyTime(int depth);
		// Channel pressure changes the level: negative depths swell with pressure.
		Src& pressureLevel(int depth);
		Src& pressurePitch();
		Src& delay(int delay);
		Src& level(int level);
		Src& attack(int attack);
		Src& decay(int decay);
		Src& release(int release);

		const velklib::SingleSource& source() const { return m_source; }
		// The record, with the velocity response a sound of `loudness` has by default.
		velklib::SingleSource source(Loudness loudness) const;

	private:
		velklib::SingleSource m_source;
		bool m_velocitySet = false;
	};

	// A sine far below hearing (note -20 is 2.7 Hz). As a ring modulator (Patch::ringMod12 with
	// the modulator muted) it swells and fades its partner twice per cycle: a tremolo.
	Src lowSine(int note);

	enum LfoShape
	{
		Tri = 0,
		Saw = 1,
		Square = 2,
		Random = 3,
	};

	// What a single is, as a player looks for it; the bank lists its singles family by family.
	enum class Family
	{
		Keys,    // pianos, electric pianos, clavinets, harpsichords
		Plucked, // guitars, harps, lutes, pizzicato and synth plucks
		Struck,  // mallets, bells, metal and glass
		Bass,    // acoustic, electric and synth basses
		Drum,    // drums and hand percussion
		Brass,   // brass sections and solo brass
		Wind,    // woodwinds, flutes, reeds, accordions, bagpipes
		Lead,    // synth and guitar leads, synth stacks
		Organ,   // tonewheel, transistor and pipe organs
		Strings, // bowed ensembles and solo strings
		Pad,     // synth pads and textures
		Choir,   // voices and choirs
		Effect,  // effects, noises and sample collages
	};

	// One single: two or four sources plus the settings shared by them.
	class Patch
	{
	public:
		Patch(std::string name, Loudness loudness, std::vector<Src> sources);

		Patch& lfo(int speed, LfoShape shape = Tri);
		// Permanent vibrato in whole semitones (depth 20 = 1 semitone; below 20 only the wheel acts).
		Patch& vibrato(int depth);
		// The modulation wheel sets the LFO speed instead of the vibrato depth.
		Patch& wheelSpeed();
		// Channel pressure deepens the vibrato (each step 0.24 semitone at full pressure).
		Patch& pressureVibrato(int depth);
		Patch& pressurePitch(int depth);
		Patch& bendRange(int semitones);
		// Pitch starts `depth` away (20 = 1 semitone, 30 = 3, negative from below) and glides
		// to the note in `time`; the vibrato fades in afterwards over twice that time.
		Patch& autoBend(int depth, int time, int velocityToDepth = 0);
		// Vibrato fades in after `time` without a bend.
		Patch& vibratoDelay(int time);
		// S1 (S3) multiplies S2 (S4); muting the modulator leaves only the product.
		Patch& ringMod12(bool modulatorOnly = false);
		Patch& ringMod34(bool modulatorOnly = false);
		Patch& solo();
		Patch& poly2();
		Patch& keyCurve(int curve);
		Patch& mute(unsigned source);
		// The balance sees only the sources' levels: not how dense a wave is (a square sounds
		// louder than a bell of the same peak), nor sources that never peak together (other
		// pitches, velocity cross-fades). `dB` is what the ear corrects: louder, or softer when
		// negative.
		Patch& louder(int dB);

		const std::string& name() const { return m_name; }
		// The record with its balanced volume; stops the generator on a design error.
		velklib::SinglePreset build() const;

	private:
		std::string m_name;
		Loudness m_loudness;
		std::vector<Src> m_sources;
		velklib::SinglePreset m_common;
		int m_louder = 0; // dB
	};

	// A base sound of two sources that the treatments below vary. Its name has at most five
	// characters, so that the treatment's suffix still fits.
	struct Timbre
	{
		std::string name;
		Loudness loudness;
		Family family;
		Src a;
		Src b;
		int louder = 0; // dB, as Patch::louder
	};

	enum class Treatment
	{
		Plain,  // the timbre as it is
		Soft,   // gentler: pads swell, struck sounds lose their strike, darker, longer release: " Soft"
		Wide,   // four sources detuned against each other: " Wide"
		Octave, // an octave above and below added: " Oct"
		Echo,   // a quieter copy a quarter second later: " Echo"
		Bend,   // every note scoops up three semitones: " Bend"
		Hard,   // brighter, its partner an octave up (when it follows the key), which hard notes bring out: " Hard"
		Mono,   // one voice, notes glide in from two semitones below, its partner heavier and lower: " Mono"
	};

	Patch treat(const Timbre& timbre, Treatment treatment);

	// How a bank voices the singles it takes from another, so that each stays its own sound.
	enum class Voicing
	{
		Showcase, // fuller: two sources detuned against the other two (drums: the pair again, an octave down)
		Palette,  // lighter, to sit in layers and splits: the second source (and the fourth) softer
	};

	// One section of a multi, playing a single of the same bank by name.
	class Part
	{
	public:
		explicit Part(std::string single);

		Part& keys(int low, int high);
		Part& channel(int channel); // 1..16
		Part& level(int level);
		Part& transpose(int semitones);
		Part& tune(int tune);     // -50..50, 2 cents per step
		Part& soft();             // velocities up to 63
		Part& loud();             // velocities from 64
		Part& voices(int voices); // 1..8
		Part& left();
		Part& right();

		const std::string& single() const { return m_single; }
		velklib::MultiSection section(int singleIndex) const;

	private:
		std::string m_single;
		velklib::MultiSection m_section;
	};

	// A bank of singles and multis, filled in the order the instrument numbers them.
	class Bank
	{
	public:
		explicit Bank(unsigned singleCount = 64, unsigned multiCount = 32);

		void add(Family family, const Patch& patch);
		void add(Family family, const std::vector<Patch>& patches);
		// The eight treatments of a timbre; the plain one is left out when the bank already
		// holds a hand-made single of the timbre's name.
		void addTreatments(const Timbre& timbre);
		// Takes singles of another bank by name, voiced anew for this one.
		void take(const Bank& other, const std::vector<std::string>& names, Voicing voicing);
		// A multi of up to eight parts, at the volume at which all that sound at once stay at the
		// multi's peak, and a part that sounds on its own at its single's.
		// A solo single must have its channel to itself, or share it only with its own zone.
		void multi(const std::string& name, const std::vector<Part>& parts);

		// Common layouts on channel 1: `lower` below `splitKey`, `upper` from it on.
		void split(const std::string& name, Part lower, Part upper, int splitKey);
		// Two singles on every key, each a little softer so that the pair keeps the level.
		void layer(const std::string& name, const std::string& a, const std::string& b, int tuneB = 0,
		           int transposeB = 0);
		// `softer` below velocity 64, `harder` from 64 on.
		void velocitySwitch(const std::string& name, const std::string& softer, const std::string& harder);

		bool hasSingle(const std::string& name) const;
		const std::vector<velklib::SinglePreset>& singles() const { return m_singles; }
		const std::vector<velklib::MultiPreset>& multis() const { return m_multis; }
		// The family of every single, in the order of singles().
		const std::vector<Family>& families() const { return m_families; }
		// Stops the generator unless the bank holds exactly its counts.
		void checkComplete(const char* bankName) const;

	private:
		int singleIndex(const std::string& name) const;
		void checkSoloParts(const std::string& name, const velklib::MultiPreset& multi, size_t partCount) const;
		// The peak a part's single reaches at the part's level.
		float partPeak(const velklib::MultiSection& section) const;
		// The peak of the parts that may sound at once: parts on one channel sound together where
		// their key zones overlap (a key sounds one zone of a split or a kit), parts for all
		// velocities with either the soft or the loud ones, and every channel with the others,
		// on the louder of the two outputs. Different sounds rarely peak together: their peaks
		// add as the root of their squares.
		float peakSoundingTogether(const velklib::MultiPreset& multi, size_t partCount) const;

		unsigned m_singleCount;
		unsigned m_multiCount;
		std::vector<velklib::SinglePreset> m_singles;
		std::vector<Family> m_families;
		std::vector<velklib::MultiPreset> m_multis;
	};

	// Stops the generator with a message: a bank definition is wrong.
	[[noreturn]] void designError(const std::string& text);

	// Middle C and friends as MIDI numbers, for splits and fixed pitches.
	constexpr int C1 = 24, C2 = 36, C3 = 48, C4 = 60, C5 = 72, C6 = 84;
}
