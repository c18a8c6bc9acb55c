// The 204 single-cycle waveforms. A cycle made of a half wave and its negated mirror
// holds sine harmonics only, all in sine phase (or inverted), so every waveform is
// designed as the amplitudes of its harmonics: a shape (sawtooth, square, ...) or the
// spectrum of an instrument voiced for the key range that plays it.

#include "singleCycles.h"

#include "arithmetic.h"
#include "timbre.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace waverom
{
	namespace
	{
		constexpr int kCycleLength = 2 * kHalfWaveLength;
		constexpr int kTableHarmonics = kHalfWaveLength - 1;
		constexpr double kEngineNyquist = 24960.0; // Hz, half the engine's rate
		// A partial below this folds back above the audible band (16 kHz) at the engine's rate.
		constexpr double kFoldLimit = 49920.0 - 16000.0; // Hz
		// The table plays at 50000 / 256 Hz at its own speed; no partial of a key range's cycle
		// may pass kEngineNyquist at the range's highest key. The open top range (84..127) is
		// made for key 108, the top of a full keyboard: its partials may pass kEngineNyquist
		// there as long as they fold back above the audible band.
		constexpr int kBandLimitKeys[kKeyRanges] = {47, 59, 71, 83, 108};
		constexpr int kTopRange = kKeyRanges - 1;
		// The top range's two highest harmonics are tapered, so that the top keys do not lose
		// their brightness at one harmonic.
		constexpr double kTopTaper[2] = {0.7, 0.4};
		// The key each range's instrument spectrum is voiced for, so that formants and body
		// resonances stay near their place in hertz across the keyboard.
		constexpr int kVoicingKeys[kKeyRanges] = {40, 54, 66, 78, 92};
		// Peak of the loudest cycle: quantised with floor, +-127.5 fills -128..127.
		constexpr double kFullScale = 127.5;
		// Sign patterns tried for instrument spectra, for the lowest peak at equal loudness.
		constexpr int kSignPatterns = 16;

		double keyFrequency(int key) { return 440.0 * power(2.0, (key - 69) / 12.0); }

		int harmonicLimit(int range)
		{
			const double limit = range == kTopRange ? kFoldLimit : kEngineNyquist;
			return std::min(kTableHarmonics, static_cast<int>(limit / keyFrequency(kBandLimitKeys[range])));
		}

		// The amplitude of every sine harmonic at a given fundamental. Shapes fix their signs;
		// instrument spectra give levels and leave the signs free.
		struct Design
		{
			std::function<double(int harmonic, double fundamental)> amplitude;
			bool freeSigns = false;
		};

		// ---- Shapes ------------------------------------------------------------------

		Design sineHarmonic(int n)
		{
			return {[n](int h, double) { return h == n ? 1.0 : 0.0; }};
		}

		// A sawtooth through a four-pole low pass that follows the key: `cutoff` in harmonics
		// (0: open), `resonance` its quality.
		Design sawtooth(double cutoff = 0.0, double resonance = 0.707)
		{
			return {[=](int h, double) { return (cutoff > 0.0 ? resonantLowPass(h, cutoff, resonance, 2) : 1.0) / h; }};
		}

		Design inverseSawtooth()
		{
			return {[](int h, double) { return -1.0 / h; }};
		}

		// Odd harmonics at 1/h through a two-pole low pass, as sawtooth().
		Design square(double cutoff = 0.0, double resonance = 0.707)
		{
			return {[=](int h, double) {
				return h % 2 == 0 ? 0.0 : (cutoff > 0.0 ? resonantLowPass(h, cutoff, resonance, 1) : 1.0) / h;
			}};
		}

		// A pulse of `width` (fraction of the cycle): the harmonics that fit the width vanish.
		Design pulse(double width, double cutoff = 0.0)
		{
			return {[=](int h, double) {
				return sine(kPi * h * width) * (cutoff > 0.0 ? resonantLowPass(h, cutoff, 0.707, 1) : 1.0) / h;
			}};
		}

		Design triangle()
		{
			return {[](int h, double) { return h % 2 == 0 ? 0.0 : ((h / 2) % 2 ? -1.0 : 1.0) / (h * h); }};
		}

		// Random levels and signs falling 3 dB per octave: a buzz that sounds like noise.
		Design randomCycle()
		{
			std::vector<double> levels(kTableHarmonics + 1);
			SeededRandom random("Random");
			for (double& level : levels)
				level = random.bipolar();
			return {[levels](int h, double) { return levels[h] * slope(h, 3.0); }};
		}

		// ---- Instrument spectra ------------------------------------------------------

		// The general instrument model: a source falling by `slope` dB per octave, a two-pole
		// roll-off above `brightness` Hz, resonances, the even harmonics raised or lowered,
		// a strike or pluck position on a string, and a fixed random roughness per harmonic.
		struct Voicing
		{
			double slope = 6.0;         // dB per octave
			double brightness = 8000.0; // Hz
			std::vector<Formant> resonances{};
			double evenHarmonics = 0.0; // dB
			double strike = 0.0;        // fraction of the string, 0: not a string
			double roughness = 0.0;     // dB
			const char* seed = "";
		};

		Design voiced(const Voicing& v)
		{
			std::vector<double> rough(kTableHarmonics + 1, 1.0);
			SeededRandom random(v.seed);
			for (double& level : rough)
				level = decibels(v.roughness * random.bipolar());
			return {[=](int h, double fundamental) {
				        const double f = h * fundamental;
				        double level =
				            slope(h, v.slope) * lowPass(f, v.brightness, 2) * formants(f, v.resonances) * rough[h];
				        if (h % 2 == 0)
					        level *= decibels(v.evenHarmonics);
				        if (v.strike > 0.0)
					        level *= strikePosition(h, v.strike);
				        return level;
			        },
			        true};
		}

		// Fixed partials as harmonic numbers with levels in dB: mallets, bells and drums,
		// whose inharmonic partials are placed on the nearest harmonic.
		Design partials(std::vector<std::pair<int, double>> list)
		{
			return {[list](int h, double) {
				        for (const auto& [harmonic, db] : list)
					        if (harmonic == h)
						        return decibels(db);
				        return 0.0;
			        },
			        true};
		}

		Design brass(double formant, double brightness)
		{
			return voiced({.slope = 3.0,
			               .brightness = brightness,
			               .resonances = {{formant, formant, 10.0}},
			               .roughness = 1.0,
			               .seed = "brass"});
		}

		Design strings(double brightness, double roughness, const char* seed)
		{
			return voiced({.slope = 6.0,
			               .brightness = brightness,
			               .resonances = {{280.0, 200.0, 6.0}, {1000.0, 600.0, 3.0}, {2800.0, 1500.0, 7.0}},
			               .roughness = roughness,
			               .seed = seed});
		}

		// A hammered string: `strike` position, `hammer` Hz where the felt rounds the spectrum off.
		Design piano(double strike, double hammer)
		{
			return voiced({.slope = 4.0,
			               .brightness = hammer,
			               .resonances = {{180.0, 300.0, 3.0}},
			               .strike = strike,
			               .roughness = 2.0,
			               .seed = "piano"});
		}

		// A tine: the fundamental, a `bark` of low harmonics and a bell partial high above.
		Design electricPiano(double bark, int bell, double bellLevel)
		{
			return partials({{1, 0.0}, {2, bark}, {3, bark - 8.0}, {4, bark - 16.0}, {bell, bellLevel}});
		}

		Design plucked(double position, double slope, double brightness, std::vector<Formant> body = {},
		               double roughness = 1.0)
		{
			return voiced({.slope = slope,
			               .brightness = brightness,
			               .resonances = std::move(body),
			               .strike = position,
			               .roughness = roughness,
			               .seed = "plucked"});
		}

		// A blown reed: `evenHarmonics` dB (clarinets lose them), a resonance of the bore.
		Design reed(double evenHarmonics, double formant, double brightness)
		{
			return voiced({.slope = 3.0,
			               .brightness = brightness,
			               .resonances = {{formant, formant * 0.7, 9.0}},
			               .evenHarmonics = evenHarmonics,
			               .roughness = 1.0,
			               .seed = "reed"});
		}

		// An edge tone: nearly a sine, a little of the next harmonics, breath in the rest.
		Design flute(double evenHarmonics, double breath)
		{
			return voiced({.slope = 15.0,
			               .brightness = 3000.0,
			               .evenHarmonics = evenHarmonics,
			               .roughness = breath,
			               .seed = "flute"});
		}

		// A sung vowel: a glottal source through the first three formants.
		Design vowel(double f1, double f2, double f3)
		{
			return voiced({.slope = 12.0,
			               .brightness = 5000.0,
			               .resonances = {{f1, 100.0, 22.0}, {f2, 130.0, 18.0}, {f3, 200.0, 14.0}},
			               .seed = "voice"});
		}

		// Tonewheel drawbars, 16' 5 1/3' 8' 4' 2 2/3' 2' 1 3/5' 1 1/3' 1', each step 3 dB; the
		// 16' sounds at the key. Every sine goes in at its own sign: the shape is the point.
		Design drawbars(const char* registration)
		{
			static constexpr int kFootageHarmonics[9] = {1, 3, 2, 4, 6, 8, 10, 12, 16};
			std::vector<double> levels(kTableHarmonics + 1, 0.0);
			for (int bar = 0; bar < 9; ++bar)
				if (const int setting = registration[bar] - '0'; setting > 0)
					levels[kFootageHarmonics[bar]] = decibels(3.0 * (setting - 8));
			return {[levels](int h, double) { return levels[h]; }};
		}

		// Flue pipes: ranks at harmonic `pitch` with `level` dB, each with a pipe spectrum
		// falling `fall` dB per octave; stopped pipes (odd only) for flutes.
		struct Rank
		{
			int pitch;
			double level;
		};

		Design pipeOrgan(std::vector<Rank> ranks, double fall, bool stopped)
		{
			return {[=](int h, double) {
				        double sum = 0.0;
				        for (const Rank& rank : ranks)
					        if (h % rank.pitch == 0 && (!stopped || (h / rank.pitch) % 2 == 1))
						        sum += decibels(rank.level) * slope(double(h / rank.pitch), fall);
				        return sum;
			        },
			        true};
		}

		struct Entry
		{
			const char* name;
			Design design;
		};

		// Waveforms 1..204. Repeated names are the same instrument in other registers or
		// dynamics: darker, brighter, rounder.
		std::vector<Entry> catalogue()
		{
			return {
			    {"Sin 1st", sineHarmonic(1)},
			    {"Sin 2nd", sineHarmonic(2)},
			    {"Sin 3rd", sineHarmonic(3)},
			    {"Sin 4th", sineHarmonic(4)},
			    {"Sin 5th", sineHarmonic(5)},
			    {"Sin 6th", sineHarmonic(6)},
			    {"Sin 7th", sineHarmonic(7)},
			    {"Sin 8th", sineHarmonic(8)},
			    {"Sin 9th", sineHarmonic(9)},
			    {"Sin 10th", sineHarmonic(10)},
			    {"Sin 11th", sineHarmonic(11)},
			    {"Sin 12th", sineHarmonic(12)},
			    {"Sin 16th", sineHarmonic(16)},
			    // Sawtooths from open to dark, then with a growing resonance.
			    {"Saw 1", sawtooth()},
			    {"Saw 2", sawtooth(48)},
			    {"Saw 3", sawtooth(32)},
			    {"Saw 4", sawtooth(24)},
			    {"Saw 5", sawtooth(16)},
			    {"Saw 6", sawtooth(12)},
			    {"Saw 7", sawtooth(8)},
			    {"Saw 8", sawtooth(6)},
			    {"Saw 9", sawtooth(4)},
			    {"Saw 10", sawtooth(3)},
			    {"Saw 11", sawtooth(32, 2)},
			    {"Saw 12", sawtooth(24, 3)},
			    {"Saw 13", sawtooth(16, 4)},
			    {"Saw 14", sawtooth(12, 4)},
			    {"Saw 15", sawtooth(8, 5)},
			    {"Saw 16", sawtooth(6, 6)},
			    {"Saw 17", sawtooth(4, 6)},
			    {"Saw 18", sawtooth(3, 8)},
			    {"Saw 19", sawtooth(48, 8)},
			    {"Square 1", square()},
			    {"Square 2", square(24)},
			    {"Square 3", square(12)},
			    {"Square 4", square(6)},
			    {"Square 5", square(3)},
			    {"Inverse Saw", inverseSawtooth()},
			    {"Triangle", triangle()},
			    {"Random", randomCycle()},
			    // First instrument set.
			    {"French Horn", brass(450, 900)},
			    {"String", strings(5000, 3, "string a")},
			    {"String", strings(3500, 4, "string b")},
			    {"String Pad", strings(1800, 1, "string pad")},
			    {"Piano 1", piano(1.0 / 7.0, 3500)},
			    {"El Grand", plucked(1.0 / 10.0, 4, 6000, {{2000, 1500, 6}})},
			    {"E Piano 1", electricPiano(-10, 7, -18)},
			    {"E Piano 2", electricPiano(-6, 9, -14)},
			    {"E Piano 3", electricPiano(-14, 5, -20)},
			    {"Clavi", plucked(1.0 / 16.0, 3, 9000, {{1500, 1000, 6}})},
			    {"Vibe", partials({{1, 0}, {4, -8}, {10, -22}})},
			    {"A Guitar", plucked(1.0 / 5.0, 7, 3500, {{110, 60, 6}, {220, 100, 4}})},
			    {"F Guitar", voiced({.slope = 3,
			                         .brightness = 4500,
			                         .resonances = {{1800, 1500, 8}},
			                         .evenHarmonics = -3,
			                         .roughness = 2,
			                         .seed = "fuzz"})},
			    {"F Guitar", voiced({.slope = 4,
			                         .brightness = 3500,
			                         .resonances = {{1200, 1000, 8}},
			                         .evenHarmonics = -6,
			                         .roughness = 2,
			                         .seed = "fuzz"})},
			    {"Ac Bass", plucked(1.0 / 5.0, 12, 900, {{100, 80, 4}})},
			    {"Ac Bass", plucked(1.0 / 4.0, 10, 1200, {{120, 90, 4}})},
			    {"Digi Bass 1", square(8, 3)},
			    {"Pick Bass", plucked(1.0 / 6.0, 6, 2500)},
			    {"Digi Bass 2", sawtooth(6, 4)},
			    {"Round Bass", plucked(1.0 / 3.0, 15, 500)},
			    {"Fretless", plucked(1.0 / 5.0, 8, 1500, {{600, 300, 8}})},
			    {"Fretless", plucked(1.0 / 5.0, 9, 1200, {{500, 250, 8}})},
			    {"Flute", flute(-6, 4)},
			    {"Panflute", flute(-18, 5)},
			    {"Harmonica", reed(-4, 1500, 5000)},
			    {"Glocken", partials({{1, 0}, {3, -8}, {5, -12}, {9, -20}})},
			    {"Tine", partials({{1, 0}, {2, -18}, {7, -14}})},
			    {"Harp", plucked(1.0 / 2.2, 9, 2500)},
			    {"Marimba", partials({{1, 0}, {4, -12}, {10, -26}})},
			    {"E Tom", partials({{1, 0}, {2, -20}, {3, -28}})},
			    {"Log Drum", partials({{1, 0}, {3, -10}, {4, -18}})},
			    {"Jazz Organ 1", drawbars("888000000")},
			    {"Mello Pad", sawtooth(3, 1.5)},
			    {"Synth Solo", sawtooth(8, 4)},
			    {"Synth 2", square(10, 3)},
			    // Second instrument set.
			    {"French Horn", brass(500, 1100)},
			    {"French Horn", brass(400, 800)},
			    {"Brass", brass(1000, 2500)},
			    {"Brass", brass(1200, 3000)},
			    {"Brass", brass(900, 2000)},
			    {"Brass", brass(1100, 3500)},
			    {"Trumpet", brass(1400, 4000)},
			    {"Trumpet", brass(1600, 5000)},
			    {"Violin", voiced({.slope = 5,
			                       .brightness = 7000,
			                       .resonances = {{450, 200, 6}, {3000, 1500, 10}},
			                       .roughness = 4,
			                       .seed = "violin"})},
			    {"String", strings(4500, 3, "string c")},
			    {"Piano 1", piano(1.0 / 7.0, 4000)},
			    {"Piano 2", piano(1.0 / 8.0, 5000)},
			    {"Piano 3", piano(1.0 / 9.0, 2500)},
			    {"Piano 2", piano(1.0 / 8.0, 4500)},
			    {"Piano 3", piano(1.0 / 9.0, 2000)},
			    {"Piano 4", piano(1.0 / 7.5, 6000)},
			    {"Piano 4", piano(1.0 / 7.5, 7000)},
			    {"El Grand", plucked(1.0 / 10.0, 3, 7000, {{2200, 1500, 6}})},
			    {"E Piano 1", electricPiano(-12, 7, -20)},
			    {"E Piano 2", electricPiano(-5, 9, -12)},
			    {"E Piano 2", electricPiano(-7, 11, -16)},
			    {"Clavi", plucked(1.0 / 18.0, 2, 10000, {{1800, 1200, 6}})},
			    {"Harpsichord", plucked(1.0 / 9.0, 2, 10000, {{3000, 2000, 4}})},
			    {"Vibe", partials({{1, 0}, {4, -6}, {10, -20}})},
			    {"A Guitar", plucked(1.0 / 5.5, 6, 4000, {{100, 60, 6}, {200, 100, 4}})},
			    {"F Guitar", voiced({.slope = 2,
			                         .brightness = 5000,
			                         .resonances = {{2000, 1500, 8}},
			                         .evenHarmonics = -2,
			                         .roughness = 2,
			                         .seed = "fuzz"})},
			    {"Strat", plucked(1.0 / 4.5, 6, 5000, {{2500, 1500, 5}})},
			    {"Strat", plucked(1.0 / 8.0, 5, 6000, {{3000, 1500, 5}})},
			    {"Ac Bass", plucked(1.0 / 5.0, 11, 1000, {{90, 80, 4}})},
			    {"Pull Bass", plucked(1.0 / 12.0, 3, 5000, {{2500, 2000, 6}})},
			    {"Pull Bass", plucked(1.0 / 10.0, 4, 4000, {{2000, 2000, 6}})},
			    {"Round Bass", plucked(1.0 / 3.0, 14, 600)},
			    {"Slap Bass", plucked(1.0 / 14.0, 2, 7000, {{3000, 3000, 8}})},
			    {"Slap Bass", plucked(1.0 / 16.0, 2, 8000, {{3500, 3000, 9}})},
			    {"Slap Bass", plucked(1.0 / 12.0, 3, 6000, {{2500, 3000, 8}})},
			    {"Fretless", plucked(1.0 / 5.0, 8, 1600, {{700, 300, 8}})},
			    {"Fretless", plucked(1.0 / 6.0, 7, 1800, {{800, 350, 9}})},
			    {"Synth Bass", sawtooth(5, 3)},
			    {"Synth Bass", square(5, 4)},
			    {"Harmonica", reed(-6, 1700, 5500)},
			    {"Clarinet", reed(-20, 1500, 3500)},
			    {"Clarinet", reed(-12, 1800, 4000)},
			    {"Oboe", voiced({.slope = 2,
			                     .brightness = 5000,
			                     .resonances = {{1200, 600, 14}, {2900, 800, 8}},
			                     .roughness = 1,
			                     .seed = "oboe"})},
			    {"Oboe", voiced({.slope = 2,
			                     .brightness = 4000,
			                     .resonances = {{1100, 500, 14}, {2700, 800, 6}},
			                     .roughness = 1,
			                     .seed = "oboe"})},
			    {"Shakuhachi",
			     voiced({.slope = 12, .brightness = 3500, .evenHarmonics = -4, .roughness = 6, .seed = "shakuhachi"})},
			    {"Oriental Bell", partials({{1, 0}, {3, -3}, {5, -12}, {8, -8}, {11, -20}})},
			    {"Oriental Bell", partials({{1, 0}, {2, -10}, {4, -4}, {7, -12}, {13, -18}})},
			    {"Bell", partials({{1, -4}, {2, 0}, {3, -6}, {4, -2}, {5, -9}, {8, -14}, {12, -20}})},
			    {"Koto", plucked(1.0 / 4.0, 6, 4000, {{1000, 600, 5}})},
			    {"Sitar", plucked(1.0 / 12.0, 2, 9000, {{3000, 3000, 8}}, 6)},
			    {"E Tom", partials({{1, 0}, {2, -14}, {3, -24}})},
			    {"Log Drum", partials({{1, 0}, {3, -8}, {4, -16}})},
			    {"Log Drum", partials({{1, 0}, {3, -12}, {7, -20}})},
			    {"Steel Drum", partials({{1, 0}, {2, -4}, {3, -10}, {4, -8}, {5, -18}})},
			    {"Steel Drum", partials({{1, 0}, {2, -2}, {3, -12}, {4, -6}, {6, -16}})},
			    {"Voice 1", vowel(730, 1090, 2440)},
			    {"Voice 2", vowel(300, 870, 2240)},
			    {"Accordion", reed(-2, 1000, 6000)},
			    {"Accordion", reed(-3, 1300, 7000)},
			    {"Jazz Organ 2", drawbars("868000004")},
			    {"Rock Organ 1", drawbars("888800000")},
			    {"Draw Bar 1", drawbars("808000000")},
			    {"Draw Bar 2", drawbars("868600006")},
			    {"Pipe Organ 1", pipeOrgan({{1, 0}, {2, -3}, {4, -6}}, 9, false)},
			    {"Pipe Organ 2", pipeOrgan({{1, 0}, {2, -2}, {3, -6}, {4, -4}, {6, -8}, {8, -8}, {12, -12}}, 8, false)},
			    {"Rock Organ 2", drawbars("888888888")},
			    {"Synth Solo", sawtooth(10, 5)},
			    {"Synth Solo", pulse(0.3, 12)},
			    {"Synth 2", square(12, 4)},
			    {"Synth 2", square(8, 6)},
			    {"Synth 3", pulse(1.0 / 3.0)},
			    {"Brass", brass(1000, 2800)},
			    {"Brass", brass(1300, 4000)},
			    {"Orchestra", voiced({.slope = 5,
			                          .brightness = 4000,
			                          .resonances = {{500, 400, 6}, {1200, 800, 6}},
			                          .roughness = 3,
			                          .seed = "orchestra"})},
			    // Third instrument set.
			    {"Piano 1", piano(1.0 / 7.0, 3000)},
			    {"Piano 4", piano(1.0 / 7.5, 5000)},
			    {"E Piano 1", electricPiano(-9, 7, -16)},
			    {"E Piano 1", electricPiano(-14, 8, -22)},
			    {"E Piano 2", electricPiano(-4, 9, -10)},
			    {"E Piano 3", electricPiano(-16, 6, -24)},
			    {"Clavi", plucked(1.0 / 14.0, 3, 8000, {{1400, 1000, 6}})},
			    {"Harpsichord", plucked(1.0 / 8.0, 2, 9000, {{2800, 2000, 4}})},
			    {"Harpsichord", plucked(1.0 / 11.0, 1, 11000, {{3500, 2000, 4}})},
			    {"Vibe", partials({{1, 0}, {4, -10}, {10, -24}})},
			    {"Digi Bass 1", square(6, 4)},
			    {"Digi Bass 2", sawtooth(5, 5)},
			    {"Digi Bass 2", sawtooth(8, 3)},
			    {"Pick Bass", plucked(1.0 / 7.0, 5, 3000)},
			    {"Glocken", partials({{1, 0}, {3, -6}, {5, -10}, {9, -18}})},
			    {"Glocken", partials({{1, 0}, {3, -10}, {6, -14}, {11, -22}})},
			    {"Tine", partials({{1, 0}, {2, -14}, {7, -10}})},
			    {"Tine", partials({{1, 0}, {2, -20}, {6, -16}})},
			    {"Tine", partials({{1, 0}, {3, -18}, {8, -12}})},
			    {"Tube Bell", partials({{1, -6}, {2, 0}, {3, -4}, {4, -10}, {5, -8}, {7, -16}, {9, -20}})},
			    {"Tube Bell", partials({{1, -10}, {2, 0}, {3, -2}, {5, -6}, {7, -12}, {9, -16}})},
			    {"Tube Bell", partials({{1, -4}, {2, -2}, {3, 0}, {5, -10}, {8, -14}})},
			    {"Xylophone", partials({{1, 0}, {3, -6}, {6, -15}})},
			    {"Xylophone", partials({{1, 0}, {3, -4}, {6, -12}, {10, -20}})},
			    {"Harp", plucked(1.0 / 2.5, 8, 3000)},
			    {"Koto", plucked(1.0 / 5.0, 5, 5000, {{1200, 800, 5}})},
			    {"Sitar", plucked(1.0 / 14.0, 2, 10000, {{3200, 3000, 9}}, 6)},
			    {"Sitar", plucked(1.0 / 10.0, 3, 8000, {{2600, 3000, 8}}, 6)},
			    {"Kalimba", partials({{1, 0}, {6, -14}, {2, -22}})},
			    {"Kalimba", partials({{1, 0}, {6, -10}, {3, -24}})},
			    {"Kalimba", partials({{1, 0}, {5, -12}, {11, -24}})},
			    {"Log Drum", partials({{1, 0}, {4, -10}, {6, -20}})},
			    {"Steel Drum", partials({{1, 0}, {2, -3}, {3, -8}, {5, -14}})},
			    {"Pipe Organ 3", pipeOrgan({{1, 0}, {2, -6}}, 14, true)},
			    {"Pipe Organ 3", pipeOrgan({{1, 0}, {2, -4}, {4, -8}}, 12, true)},
			    // Synthesizer set.
			    {"Synth 1", sawtooth(3.5, 4)},
			    {"Synth 2", square(16, 5)},
			    {"Synth 3", pulse(1.0 / 3.0, 10)},
			    {"Synth 3", pulse(1.0 / 5.0)},
			    {"Synth 4", sawtooth(12, 6)},
			    {"Synth 4", pulse(1.0 / 8.0, 16)},
			    {"Clavi", plucked(1.0 / 20.0, 2, 9000, {{2000, 1200, 6}})},
			    {"Digi Bass 1", square(7, 5)},
			    {"Digi Bass 1", square(10, 3)},
			    {"Pick Bass", plucked(1.0 / 6.0, 7, 2000)},
			    {"Pick Bass", plucked(1.0 / 8.0, 5, 3000)},
			    {"Round Bass", plucked(1.0 / 3.0, 16, 450)},
			    {"Round Bass", plucked(1.0 / 2.5, 13, 700)},
			    {"Harmonica", reed(-3, 1400, 4500)},
			    {"Harmonica", reed(-8, 1600, 6000)},
			    {"Harp", plucked(1.0 / 2.8, 9, 2800)},
			    {"Koto", plucked(1.0 / 4.5, 6, 4500, {{900, 600, 5}})},
			    {"Sitar", plucked(1.0 / 16.0, 1, 11000, {{3500, 3000, 9}}, 7)},
			    {"Marimba", partials({{1, 0}, {4, -10}, {9, -24}})},
			    {"Synth 1", sawtooth(2.5, 6)},
			};
		}

		using HalfWave = std::vector<double>;

		// sin(2 pi m / 512): a harmonic h sampled between the table's samples, at j + 1/2,
		// is exactly antisymmetric about the middle of the cycle.
		const std::vector<double>& sineTable()
		{
			static const std::vector<double> table = [] {
				std::vector<double> values(2 * kCycleLength);
				for (int m = 0; m < 2 * kCycleLength; ++m)
					values[m] = sine(kTwoPi * m / (2 * kCycleLength));
				return values;
			}();
			return table;
		}

		HalfWave synthesise(const std::vector<double>& amplitudes, int highestHarmonic)
		{
			const auto& table = sineTable();
			HalfWave half(kHalfWaveLength, 0.0);
			for (int j = 0; j < kHalfWaveLength; ++j)
				for (int h = 1; h <= highestHarmonic; ++h)
					half[j] += amplitudes[h] * table[(h * (2 * j + 1)) % (2 * kCycleLength)];
			return half;
		}

		double peak(const HalfWave& half)
		{
			double result = 0.0;
			for (double sample : half)
				result = std::max(result, std::fabs(sample));
			return result;
		}

		std::vector<double> amplitudesFor(const Design& design, int range)
		{
			std::vector<double> amplitudes(kTableHarmonics + 1, 0.0);
			const double fundamental = keyFrequency(kVoicingKeys[range]);
			const int limit = harmonicLimit(range);
			for (int h = 1; h <= limit; ++h)
				amplitudes[h] = design.amplitude(h, fundamental);
			if (range == kTopRange)
			{
				amplitudes[limit - 1] *= kTopTaper[0];
				amplitudes[limit] *= kTopTaper[1];
			}
			return amplitudes;
		}

		// For free signs: the pattern that gives the fullest-range cycle its lowest peak.
		std::vector<double> bestSigns(const std::vector<double>& amplitudes)
		{
			std::vector<double> best;
			double bestPeak = 0.0;
			for (int pattern = 0; pattern < kSignPatterns; ++pattern)
			{
				SeededRandom random(static_cast<uint64_t>(pattern + 1));
				std::vector<double> signs(kTableHarmonics + 1);
				for (double& sign : signs)
					sign = random.next() >> 63 ? -1.0 : 1.0;
				std::vector<double> withSigns = amplitudes;
				for (int h = 0; h <= kTableHarmonics; ++h)
					withSigns[h] *= signs[h];
				const double candidate = peak(synthesise(withSigns, kTableHarmonics));
				if (best.empty() || candidate < bestPeak)
				{
					best = signs;
					bestPeak = candidate;
				}
			}
			return best;
		}

		double loudness(const HalfWave& half)
		{
			double sum = 0.0;
			for (double sample : half)
				sum += sample * sample;
			return std::sqrt(sum / double(half.size()));
		}

		// The five band-limited cycles, scaled so that the loudest peak fills the 8 bits. A
		// shape keeps one gain, so that its harmonics keep their level from range to range;
		// an instrument is voiced anew for every range, and each range gets the same loudness.
		// The five band-limited cycles, scaled so that the loudest peak fills the 8 bits, and the
		// level of each harmonic they hold. A shape keeps one gain, so that its harmonics keep their
		// level from range to range; an instrument is voiced anew for every range, and each range
		// gets the same loudness.
		SingleCycle makeCycle(const Entry& entry)
		{
			const Design& design = entry.design;
			std::vector<std::vector<double>> amplitudes;
			for (int range = 0; range < kKeyRanges; ++range)
				amplitudes.push_back(amplitudesFor(design, range));
			if (design.freeSigns)
			{
				const auto signs = bestSigns(amplitudes[0]);
				for (auto& list : amplitudes)
					for (int h = 0; h <= kTableHarmonics; ++h)
						list[h] *= signs[h];
			}

			std::vector<HalfWave> halves;
			std::vector<double> rangeGains;
			double loudest = 0.0;
			for (int range = 0; range < kKeyRanges; ++range)
			{
				HalfWave half = synthesise(amplitudes[range], harmonicLimit(range));
				rangeGains.push_back(design.freeSigns && loudness(half) > 0.0 ? 1.0 / loudness(half) : 1.0);
				for (double& sample : half)
					sample *= rangeGains.back();
				loudest = std::max(loudest, peak(half));
				halves.push_back(std::move(half));
			}
			const double gain = kFullScale / loudest;
			SingleCycle cycle{entry.name, {}, {}};
			for (const HalfWave& half : halves)
				for (double sample : half)
					cycle.halfWaves.push_back(
					    static_cast<int8_t>(std::clamp(std::floor(gain * sample), -128.0, 127.0)));
			// A harmonic of amplitude a sounds at a / 128 of full scale.
			for (int range = 0; range < kKeyRanges; ++range)
				for (const double amplitude : amplitudes[range])
				{
					const double level = std::fabs(amplitude) * rangeGains[range] * gain / 128.0;
					cycle.spectrum[range].push_back(level > 0.0 ? 20.0 * logarithm(level) / logarithm(10.0)
					                                            : -HUGE_VAL);
				}
			return cycle;
		}
	}

	std::vector<SingleCycle> makeSingleCycles()
	{
		std::vector<SingleCycle> cycles;
		for (const Entry& entry : catalogue())
			cycles.push_back(makeCycle(entry));
		return cycles;
	}
}
