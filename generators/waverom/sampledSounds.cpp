// The 30 sampled segments. Pitched sounds sit at the base pitch (415.29 Hz); sustained
// segments that loops use repeat exactly and start at a zero crossing; one-shots die away
// before their segment ends. Segments shared by a one-shot and a loop are one of the two
// kinds: a sustained sound (played once it simply stops) or a hit (looped, it repeats).

#include "sampledSounds.h"

#include "timbre.h"

#include <algorithm>
#include <cmath>

namespace waverom
{
	namespace
	{
		// ---- Helpers ------------------------------------------------------------------

		// A pitch or rate with a whole number of cycles in `length` samples, nearest to `hz`.
		double onLoopGrid(size_t length, double hz)
		{
			const double step = kRomRate / double(length);
			return std::max(1.0, roundToNearest(hz / step)) * step;
		}

		double cents(double value) { return power(2.0, value / 1200.0); }

		Curve decaying(double seconds)
		{
			return [seconds](double t) { return exponential(-t / seconds); };
		}

		Curve steady()
		{
			return [](double) { return 1.0; };
		}

		Signal filteredNoise(size_t length, const char* seed, Biquad filter, const Curve& envelope)
		{
			SeededRandom random(seed);
			Signal noise = whiteNoise(length, random);
			filter.run(noise);
			multiply(noise, envelope);
			return noise;
		}

		// Rumble-free, rising from silence within a quarter of a millisecond (the attack
		// keeps its snap), dying away at the end.
		void finishOneShot(Signal& sound, double releaseTime)
		{
			Biquad::highPass(20.0, 0.707).run(sound);
			fadeIn(sound, 0.00025);
			endNaturally(sound, releaseTime);
		}

		// A sustained sound rendered `overlap` samples longer than its segment becomes a loop.
		constexpr size_t kLoopOverlap = 2048;

		Signal finishLoop(const Signal& rendered, size_t length)
		{
			Signal loop = loopSeamlessly(rendered, length);
			removeDc(loop);
			startAtZeroCrossing(loop);
			return loop;
		}

		// The partials of a drum head: the circular membrane's ratios.
		constexpr double kMembraneRatios[] = {1.0, 1.594, 2.136, 2.296, 2.653, 2.918, 3.156, 3.501};

		// A struck head at `fundamental`: each higher mode quieter and shorter; the pitch
		// drops by `glide` as the head relaxes.
		void addMembrane(Signal& out, double fundamental, double decay, double glide)
		{
			int k = 0;
			for (double ratio : kMembraneRatios)
			{
				addGlidingMode(out, {fundamental * ratio, 1.0 / (1.0 + 0.6 * k), decay / (1.0 + 0.4 * k)}, glide, 0.03);
				++k;
			}
		}

		// A metal plate: `count` modes spread over [low, high] Hz at random levels and phases
		// (struck all in phase they would add up to a click); higher modes die sooner.
		void addMetal(Signal& out, const char* seed, int count, double low, double high, double decay)
		{
			SeededRandom random(seed);
			std::vector<Mode> modes;
			for (int i = 0; i < count; ++i)
			{
				const double frequency = low * power(high / low, random.uniform());
				const double level = random.between(0.2, 1.0);
				const double time = decay * random.between(0.5, 1.0) * power(low / frequency, 0.3);
				modes.push_back({frequency, level, time, random.between(0.0, kTwoPi)});
			}
			addModes(out, modes);
		}

		// A string: partial h at h * pitch * sqrt(1 + B h^2), level `level(h)`, decaying in
		// `decay` seconds for the fundamental and faster above; several strings detuned by
		// `spread` cents beat against each other as in a piano's unisons.
		struct StringModel
		{
			double pitch = kBasePitch;
			double inharmonicity = 0.0; // B
			double decay = 1.0;         // seconds
			double damping = 0.003;     // how much sooner high partials die
			int strings = 1;
			double spread = 0.0; // cents
			std::function<double(int harmonic)> level;
		};

		void addString(Signal& out, const StringModel& model)
		{
			std::vector<Mode> modes;
			for (int s = 0; s < model.strings; ++s)
			{
				const double detune =
				    model.strings > 1 ? cents(model.spread * (2.0 * s / (model.strings - 1) - 1.0)) : 1.0;
				for (int h = 1; h * model.pitch < kHighestPartial; ++h)
				{
					const double frequency = h * model.pitch * detune * std::sqrt(1.0 + model.inharmonicity * h * h);
					modes.push_back(
					    {frequency, model.level(h) / model.strings, model.decay / (1.0 + model.damping * h * h)});
				}
			}
			addModes(out, modes);
		}

		// The body of a bowed string instrument.
		const std::vector<Formant> kStringBody = {{280.0, 200.0, 6.0}, {1000.0, 600.0, 3.0}, {2800.0, 1500.0, 7.0}};

		double bowedLevel(int h, double pitch)
		{
			return formants(h * pitch, kStringBody) * lowPass(h * pitch, 6000.0, 1) / h;
		}

		// ---- Drums and cymbals -----------------------------------------------------------

		Signal bassDrum(size_t length)
		{
			Signal out(length);
			addGlidingMode(out, {55.0, 1.0, 0.05}, 2.0, 0.02);
			mix(out, filteredNoise(length, "beater", Biquad::lowPass(3000.0, 0.707), decaying(0.003)), 0.3);
			finishOneShot(out, 0.03);
			return out;
		}

		Signal snare(size_t length, const char* seed, double head, double wires, double decay)
		{
			Signal out(length);
			addMembrane(out, head, decay, 0.08);
			Signal rattle = filteredNoise(length, seed, Biquad::bandPass(wires, 0.6),
			                              [decay](double t) { return attackDecay(t, 0.001, decay * 0.6); });
			Biquad::highPass(1500.0, 0.707).run(rattle);
			mix(out, rattle, 2.5);
			finishOneShot(out, 0.02);
			return out;
		}

		Signal acousticSnare(size_t length) { return snare(length, "acoustic snare", 190.0, 4000.0, 0.09); }

		Signal tightSnare(size_t length) { return snare(length, "tight snare", 260.0, 5500.0, 0.07); }

		// Two tuned sines and hissing noise, as analog drum machines make it.
		Signal electronicSnare(size_t length)
		{
			Signal out(length);
			addModes(out, {{185.0, 1.0, 0.04}, {330.0, 0.6, 0.03}});
			mix(out,
			    filteredNoise(length, "electronic snare", Biquad::highPass(1800.0, 0.707),
			                  [](double t) { return attackDecay(t, 0.0005, 0.045); }),
			    0.8);
			finishOneShot(out, 0.02);
			return out;
		}

		Signal rim(size_t length)
		{
			Signal out(length);
			addModes(out, {{480.0, 1.0, 0.02},
			               {1130.0, 0.8, 0.015},
			               {1700.0, 0.6, 0.012},
			               {2600.0, 0.5, 0.01},
			               {3600.0, 0.4, 0.008}});
			mix(out, filteredNoise(length, "rim", Biquad::highPass(2000.0, 0.707), decaying(0.002)), 0.6);
			finishOneShot(out, 0.02);
			return out;
		}

		Signal acousticTom(size_t length)
		{
			Signal out(length);
			addMembrane(out, 120.0, 0.12, 0.15);
			mix(out, filteredNoise(length, "tom stick", Biquad::lowPass(2500.0, 0.707), decaying(0.006)), 0.4);
			finishOneShot(out, 0.04);
			return out;
		}

		Signal hiHat(size_t length)
		{
			Signal out(length);
			addMetal(out, "hi-hat", 60, 5000.0, 16000.0, 0.1);
			mix(out,
			    filteredNoise(length, "hi-hat", Biquad::highPass(7000.0, 0.707),
			                  [](double t) { return attackDecay(t, 0.0005, 0.06); }),
			    3.0);
			finishOneShot(out, 0.06);
			return out;
		}

		Signal crash(size_t length)
		{
			Signal out(length);
			addMetal(out, "crash", 400, 300.0, 18000.0, 0.6);
			mix(out,
			    filteredNoise(length, "crash wash", Biquad::highPass(3000.0, 0.707),
			                  [](double t) { return attackDecay(t, 0.002, 0.25); }),
			    6.0);
			mix(out, filteredNoise(length, "crash stick", Biquad::highPass(500.0, 0.707), decaying(0.01)), 1.5);
			finishOneShot(out, 0.15);
			return out;
		}

		// A bell of a few strong modes over a shimmer, and the ping of the stick.
		Signal ride(size_t length)
		{
			Signal out(length);
			addModes(out, {{620.0, 1.0, 0.6}, {1290.0, 0.6, 0.5}, {2050.0, 0.5, 0.45}, {2870.0, 0.4, 0.4}});
			addMetal(out, "ride", 150, 3000.0, 14000.0, 0.5);
			mix(out, filteredNoise(length, "ride stick", Biquad::highPass(5000.0, 0.707), decaying(0.003)), 1.0);
			finishOneShot(out, 0.08);
			return out;
		}

		// ---- Plucked and struck strings ---------------------------------------------------

		Signal stratGuitar(size_t length)
		{
			Signal out(length);
			addString(out, {.inharmonicity = 0.00005, .decay = 1.2, .damping = 0.008, .level = [](int h) {
				                return strikePosition(h, 0.18) * strikePosition(h, 0.08) / power(h, 0.7);
			                }});
			finishOneShot(out, 0.08);
			return out;
		}

		// A guitar string through a fuzz: driven into a soft clipper, then a speaker's band.
		Signal fuzzGuitarNote(size_t length, double decay, double damping, double drive, double releaseTime)
		{
			Signal out(length);
			addString(out,
			          {.decay = decay, .damping = damping, .level = [](int h) { return strikePosition(h, 0.15) / h; }});
			for (double& sample : out)
				sample = softClip(drive * sample);
			Biquad::lowPass(4500.0, 0.707).run(out);
			finishOneShot(out, releaseTime);
			return out;
		}

		// Muted by the palm: short and dark.
		Signal fuzzMute(size_t length) { return fuzzGuitarNote(length, 0.05, 0.03, 8.0, 0.03); }

		Signal fuzzGuitar(size_t length) { return fuzzGuitarNote(length, 0.8, 0.004, 10.0, 0.08); }

		Signal acousticGuitar(size_t length)
		{
			Signal out(length);
			const std::vector<Formant> body = {{110.0, 60.0, 6.0}, {220.0, 100.0, 4.0}, {400.0, 200.0, 3.0}};
			addString(out, {.decay = 1.0, .damping = 0.01, .level = [&](int h) {
				                return strikePosition(h, 0.2) * formants(h * kBasePitch, body) / h;
			                }});
			addModes(out, {{105.0, 0.15, 0.15}, {215.0, 0.1, 0.1}});
			mix(out, filteredNoise(length, "pick", Biquad::bandPass(3000.0, 1.0), decaying(0.002)), 0.05);
			finishOneShot(out, 0.08);
			return out;
		}

		// A natural harmonic: nearly a sine, ringing like a bell.
		Signal harmonic(size_t length, double attack, double decay)
		{
			Signal out(length);
			addModes(out, {{kBasePitch, 1.0, decay},
			               {2.0 * kBasePitch, 0.08, decay * 0.7},
			               {3.0 * kBasePitch, 0.05, decay * 0.5}});
			multiply(out, [attack](double t) { return 1.0 - exponential(-t / attack); });
			finishOneShot(out, 0.03);
			return out;
		}

		Signal guitarHarmonic(size_t length) { return harmonic(length, 0.0005, 0.6); }

		Signal bassHarmonic(size_t length) { return harmonic(length, 0.002, 0.3); }

		// Pulled hard against the frets: bright, with the snap of the finger.
		Signal pullBass(size_t length)
		{
			Signal out(length);
			addString(out, {.inharmonicity = 0.00005, .decay = 0.4, .damping = 0.003, .level = [](int h) {
				                return strikePosition(h, 0.12) / h;
			                }});
			mix(out, filteredNoise(length, "snap", Biquad::highPass(2000.0, 0.707), decaying(0.003)), 0.2);
			finishOneShot(out, 0.02);
			return out;
		}

		Signal pizzicato(size_t length)
		{
			Signal out(length);
			addString(out, {.inharmonicity = 0.0001, .decay = 0.25, .damping = 0.01, .level = [](int h) {
				                return strikePosition(h, 0.35) * formants(h * kBasePitch, kStringBody) / h;
			                }});
			finishOneShot(out, 0.04);
			return out;
		}

		// Three slightly detuned strings per note, struck near an eighth of their length by a
		// felt hammer that rounds off the highs; the thump of the hammer under it.
		Signal piano(size_t length)
		{
			Signal out(length);
			addString(out, {.inharmonicity = 0.0004,
			                .decay = 1.6,
			                .damping = 0.01,
			                .strings = 3,
			                .spread = 0.8,
			                .level = [](int h) {
				                return strikePosition(h, 1.0 / 7.5) * lowPass(h * kBasePitch, 3500.0, 2) /
				                       power(h, 0.8);
			                }});
			mix(out, filteredNoise(length, "hammer", Biquad::lowPass(1200.0, 0.707), decaying(0.008)), 0.1);
			finishOneShot(out, 0.12);
			return out;
		}

		// Short strings (more inharmonic), two per note, a bright hammer and a pickup's peak.
		Signal electricGrand(size_t length)
		{
			Signal out(length);
			addString(
			    out,
			    {.inharmonicity = 0.0012,
			     .decay = 1.0,
			     .damping = 0.012,
			     .strings = 2,
			     .spread = 1.5,
			     .level = [](int h) {
				     const double f = h * kBasePitch;
				     return strikePosition(h, 0.1) * lowPass(f, 6000.0, 1) * formants(f, {{2000.0, 1500.0, 6.0}}) / h;
			     }});
			finishOneShot(out, 0.12);
			return out;
		}

		// The action without the strings: the knock of the soundboard, felt and a key click.
		Signal pianoNoise(size_t length)
		{
			Signal out(length);
			addModes(out, {{65.0, 1.0, 0.04}, {140.0, 0.7, 0.03}, {230.0, 0.5, 0.025}, {410.0, 0.3, 0.02}});
			mix(out,
			    filteredNoise(length, "felt", Biquad::lowPass(1200.0, 0.707),
			                  [](double t) { return attackDecay(t, 0.001, 0.015); }),
			    1.5);
			mix(out,
			    filteredNoise(length, "key click", Biquad::highPass(3000.0, 0.707),
			                  [](double t) { return attackDecay(t, 0.0005, 0.002); }),
			    0.5);
			finishOneShot(out, 0.03);
			return out;
		}

		// ---- Bowed strings -------------------------------------------------------------

		Signal bowedString(size_t length)
		{
			Signal out(length);
			const auto swell = [](double t) { return 1.0 - exponential(-t / 0.03); };
			addTone(out, {kBasePitch, vibrato(5.5, 12.0),
			              [&](int h, double t) { return swell(t) * bowedLevel(h, kBasePitch); }});
			mix(out, filteredNoise(length, "bow", Biquad::bandPass(2500.0, 0.8), swell), 0.03);
			finishOneShot(out, 0.05);
			return out;
		}

		Signal stringAttack(size_t length)
		{
			Signal out(length);
			addTone(out, {kBasePitch, {}, [](int h, double t) {
				              return riseAndFall(t, 0.015, 0.06) * bowedLevel(h, kBasePitch);
			              }});
			mix(out,
			    filteredNoise(length, "bow scratch", Biquad::bandPass(1800.0, 1.2),
			                  [](double t) { return attackDecay(t, 0.005, 0.03); }),
			    0.3);
			finishOneShot(out, 0.03);
			return out;
		}

		// A section of three players a few cents apart, each with a vibrato of their own.
		Signal stringSustain(size_t length)
		{
			Signal rendered(length + kLoopOverlap);
			const double rate = onLoopGrid(length, 6.0);
			const double detunes[] = {-6.0, 0.0, 6.0};
			for (int player = 0; player < 3; ++player)
			{
				const double pitch = onLoopGrid(length, kLoopPitch * cents(detunes[player]));
				addTone(rendered, {pitch, vibrato(rate, 10.0, 2.1 * player),
				                   [pitch](int h, double) { return bowedLevel(h, pitch); }});
			}
			mix(rendered, filteredNoise(rendered.size(), "bows", Biquad::bandPass(2500.0, 0.8), steady()), 0.05);
			return finishLoop(rendered, length);
		}

		// ---- Wind and voice --------------------------------------------------------------

		// Brass grows brighter as it grows louder: harmonic h follows the swell to the power
		// of 1 + 0.35 (h - 1). The lip scoops up into the note.
		Signal trumpet(size_t length)
		{
			Signal out(length);
			const auto swell = [](double t) { return 1.0 - exponential(-t / 0.02); };
			const Curve scoop = [](double t) { return cents(-40.0 * exponential(-t / 0.03)); };
			addTone(out, {kBasePitch, scoop, [&](int h, double t) {
				              const double f = h * kBasePitch;
				              return power(swell(t), 1.0 + 0.35 * (h - 1)) * slope(h, 2.0) *
				                     formants(f, {{1400.0, 1200.0, 10.0}}) * lowPass(f, 5000.0, 1);
			              }});
			finishOneShot(out, 0.04);
			return out;
		}

		// An end-blown flute: a soft tone with a few harmonics and much breath.
		const double kShakuhachiHarmonics[] = {1.0, 0.25, 0.1, 0.04, 0.02};

		double shakuhachiLevel(int h) { return h <= 5 ? kShakuhachiHarmonics[h - 1] : 0.0; }

		Signal shakuhachiAttack(size_t length)
		{
			Signal out(length);
			const Curve bend = [](double t) { return cents(-100.0 * exponential(-t / 0.05)); };
			addTone(out, {kBasePitch, bend,
			              [](int h, double t) { return riseAndFall(t, 0.03, 0.08) * shakuhachiLevel(h); }});
			mix(out,
			    filteredNoise(length, "breath burst", Biquad::bandPass(1500.0, 1.0),
			                  [](double t) { return attackDecay(t, 0.005, 0.04); }),
			    0.6);
			finishOneShot(out, 0.03);
			return out;
		}

		Signal shakuhachiSustain(size_t length)
		{
			Signal rendered(length + kLoopOverlap);
			const double pitch = onLoopGrid(length, kLoopPitch);
			addTone(rendered,
			        {pitch, vibrato(onLoopGrid(length, 6.0), 15.0), [](int h, double) { return shakuhachiLevel(h); }});
			mix(rendered, filteredNoise(rendered.size(), "breath low", Biquad::bandPass(1200.0, 1.5), steady()), 0.15);
			mix(rendered, filteredNoise(rendered.size(), "breath high", Biquad::bandPass(3500.0, 2.0), steady()), 0.08);
			return finishLoop(rendered, length);
		}

		// A stopped pipe: odd harmonics, and the chiff of the breath at the start.
		double panFluteLevel(int h)
		{
			switch (h)
			{
			case 1: return 1.0;
			case 2: return 0.05;
			case 3: return 0.12;
			case 5: return 0.03;
			default: return 0.0;
			}
		}

		Signal panFluteAttack(size_t length)
		{
			Signal out(length);
			addTone(out,
			        {kBasePitch, {}, [](int h, double t) { return riseAndFall(t, 0.01, 0.06) * panFluteLevel(h); }});
			mix(out,
			    filteredNoise(length, "chiff", Biquad::bandPass(3000.0, 2.0),
			                  [](double t) { return attackDecay(t, 0.002, 0.02); }),
			    0.5);
			finishOneShot(out, 0.03);
			return out;
		}

		Signal panFluteSustain(size_t length)
		{
			Signal rendered(length + kLoopOverlap);
			addTone(rendered, {onLoopGrid(length, kLoopPitch), vibrato(onLoopGrid(length, 6.0), 8.0),
			                   [](int h, double) { return panFluteLevel(h); }});
			mix(rendered, filteredNoise(rendered.size(), "pipe breath", Biquad::bandPass(2500.0, 1.0), steady()), 0.08);
			return finishLoop(rendered, length);
		}

		// A sung "ah": a glottal source falling 12 dB per octave through the vowel's formants.
		Signal voice(size_t length)
		{
			Signal rendered(length + kLoopOverlap);
			const double pitch = onLoopGrid(length, kLoopPitch);
			const std::vector<Formant> ah = {
			    {700.0, 100.0, 22.0}, {1220.0, 130.0, 18.0}, {2600.0, 200.0, 14.0}, {3300.0, 250.0, 8.0}};
			addTone(rendered, {pitch, vibrato(onLoopGrid(length, 6.0), 20.0),
			                   [&](int h, double) { return slope(h, 12.0) * formants(h * pitch, ah); }});
			mix(rendered, filteredNoise(rendered.size(), "aspiration", Biquad::bandPass(2800.0, 2.0), steady()), 0.02);
			return finishLoop(rendered, length);
		}

		Signal whiteNoiseLoop(size_t length)
		{
			SeededRandom random("white noise");
			Signal rendered = whiteNoise(length + kLoopOverlap, random);
			return finishLoop(rendered, length);
		}

		const std::vector<Segment> kSegments = {
		    {0, "w225 w245L2", piano, true, false},
		    {32768, "w223 w235", stringSustain, true, true},
		    {65536, "w230 w236 w248L3", shakuhachiSustain, true, true},
		    {81920, "w233 w238", voice, true, true},
		    {98304, "w212 w255a", crash, false, false},
		    {131072, "w214", stratGuitar, true, false},
		    {147456, "w215 w241", fuzzMute, true, false},
		    {155648, "w218", guitarHarmonic, true, false},
		    {163840, "w210 w247L3 w252r", acousticTom, true, false},
		    {172032, "w207", tightSnare, false, false},
		    {180224, "w213", ride, false, false},
		    {196608, "w232 w237", panFluteSustain, true, true},
		    {212992, "w224", pizzicato, true, false},
		    {221184, "w234 w239", whiteNoiseLoop, false, true},
		    {229376, "w226", electricGrand, true, false},
		    {262144, "w217 w243L2 w250L6 w253r", fuzzGuitar, true, false},
		    {278528, "w216", acousticGuitar, true, false},
		    {294912, "w227 w256a", pianoNoise, true, false},
		    {303104, "w231", panFluteAttack, true, false},
		    {311296, "w222 w244L2", stringAttack, true, false},
		    {319488, "w221", bowedString, true, false},
		    {327680, "w228 w246L2", trumpet, true, false},
		    {335872, "w229", shakuhachiAttack, true, false},
		    {344064, "w220", bassHarmonic, true, false},
		    {352256, "w209", rim, false, false},
		    {360448, "w205 w249L5", bassDrum, false, false},
		    {364544, "w208", electronicSnare, false, false},
		    {368640, "w219 w242", pullBass, true, false},
		    {372736, "w206 w240 w251r", acousticSnare, false, false},
		    {376832, "w211 w254a", hiHat, false, false},
		};

		// Pitched sounds hold nothing above this at their base pitch: played an octave and a half
		// higher, their partials still fold back above the audible band.
		constexpr double kPitchedBand = 10000.0; // Hz

		// Full scale without clipping: the peak at 127.
		void normalise(Signal& sound)
		{
			double peak = 0.0;
			for (double sample : sound)
				peak = std::max(peak, std::fabs(sample));
			const double gain = peak > 0.0 ? 127.0 / peak : 0.0;
			for (double& sample : sound)
				sample *= gain;
		}

		// Every segment's sound as it goes into the ROM, at full scale.
		std::vector<Signal> finishedSounds()
		{
			std::vector<Signal> sounds;
			for (size_t i = 0; i < kSegments.size(); ++i)
			{
				const Segment& segment = kSegments[i];
				const uint32_t end = i + 1 < kSegments.size() ? kSegments[i + 1].position : kSampledArea;
				Signal sound = segment.sound(end - segment.position);
				if (segment.pitched)
				{
					lowPass8(sound, kPitchedBand, segment.loops);
					if (segment.loops)
						startAtZeroCrossing(sound);
				}
				normalise(sound);
				if (segment.loops && i > 0 && kSegments[i - 1].loops)
					startLike(sound, sounds.back());
				sounds.push_back(std::move(sound));
			}
			return sounds;
		}

		// The first waveform number of a label token ("w245L2"), and the segments it spans.
		struct Token
		{
			uint32_t wave;
			uint32_t span;
		};

		std::vector<Token> tokensOf(const char* label)
		{
			std::vector<Token> tokens;
			for (const char* c = label; *c;)
			{
				if (*c != 'w')
				{
					++c;
					continue;
				}
				Token token{0, 1};
				for (++c; *c >= '0' && *c <= '9'; ++c)
					token.wave = token.wave * 10 + static_cast<uint32_t>(*c - '0');
				for (; *c && *c != ' '; ++c)
					if (*c == 'L')
						token.span = static_cast<uint32_t>(c[1] - '0');
				tokens.push_back(token);
			}
			return tokens;
		}
	}

	const std::vector<Segment>& segments() { return kSegments; }

	std::vector<int8_t> makeSampledArea()
	{
		std::vector<int8_t> area;
		area.reserve(kSampledArea);
		for (const Signal& sound : finishedSounds())
			for (double sample : sound)
				area.push_back(static_cast<int8_t>(std::clamp(roundToNearest(sample), -127.0, 127.0)));
		return area;
	}

	std::vector<std::vector<PowerAbove>> sampledSpectra()
	{
		constexpr double kFullScaleSine = 128.0 * 128.0 / 2.0; // the power of a sine at full scale
		const std::vector<Signal> sounds = finishedSounds();
		std::vector<std::vector<EnergyAbove>> segmentShares;
		std::vector<double> energies;
		for (const Signal& sound : sounds)
		{
			segmentShares.push_back(energyAbove(sound));
			energies.push_back(energyOf(sound));
		}
		std::vector<std::vector<PowerAbove>> spectra(256 - kFirstSampledWave + 1);
		for (size_t i = 0; i < kSegments.size(); ++i)
			for (const Token& token : tokensOf(kSegments[i].label))
			{
				double samples = 0.0, energy = 0.0;
				for (size_t k = i; k < i + token.span; ++k)
				{
					samples += static_cast<double>(sounds[k].size());
					energy += energies[k];
				}
				std::vector<PowerAbove>& spectrum = spectra[token.wave - kFirstSampledWave];
				spectrum.push_back({0.0, energy / samples / kFullScaleSine});
				for (size_t b = 0; b < segmentShares[i].size(); ++b)
				{
					double above = 0.0;
					for (size_t k = i; k < i + token.span; ++k)
						above += segmentShares[k][b].share * energies[k];
					spectrum.push_back({segmentShares[i][b].frequency, above / samples / kFullScaleSine});
				}
			}
		return spectra;
	}
}
