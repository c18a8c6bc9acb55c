// ROM card J1-01: synth textures. Detuned saw stacks, sync-like and ring-modulated
// tones, evolving loops from the wave ROM, sample-and-hold and trill effects from the
// LFO, and pads whose sources enter one after another through their delays.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A stack of four detuned copies of one wave.
		Patch stack(const char* name, w::Wave wave, int spread, Contour env, Loudness loudness = Lead)
		{
			// The four copies are detuned from one spread, using integer division. Spread 14 gives
			// -14, +14, -4 and an octave-down +7 cents; spread 10 gives -10, +10, -3 and +5.
			// Levels are 86, 86, 82 and 80, with the octave copy lowest. loudness defaults to
			// Lead; pads and stabs pass Pad or Pluck.
			return Patch(name, loudness,
			             {Src(wave, 86, env).cents(-spread), Src(wave, 86, env).cents(spread),
			              Src(wave, 82, env).cents(-spread / 3), Src(wave, 80, env).octave(-1).cents(spread / 2)});
		}

		// A texture whose second pair of sources enters later and stays longer.
		Patch evolving(const char* name, w::Wave first, w::Wave later, int delay, int attack)
		{
			// The first pair shares adsr(attack + 6, 70, 50, 56), with the copy 9 cents sharp. The
			// later pair shares held(attack + 10, 60) and both wait for the same delay, one of
			// them an octave up. Evolver (60, 30) gives adsr(36, …), and held(40, 60) after delay
			// 60.
			return Patch(name, Pad,
			             {Src(first, 88, adsr(attack + 6, 70, 50, 56)),
			              Src(first, 84, adsr(attack + 6, 70, 50, 56)).cents(9),
			              Src(later, 86, held(attack + 10, 60)).delay(delay),
			              Src(later, 82, held(attack + 10, 60)).delay(delay).octave(1)});
		}

		// Two of the ROM's sample collages, looping at the speed they were recorded at whatever
		// key plays them: rhythms of drums and of instruments.
		Patch loops(const char* name, w::Wave first, w::Wave second)
		{
			// fixed(68) on both sources keeps every key at one playback pitch. The two held
			// contours differ only in their first value, 20 and 24.
			return Patch(name, Pad, {Src(first, 88, held(20, 50)).fixed(68), Src(second, 84, held(24, 50)).fixed(68)});
		}
	}

	// Builds patches family by family, expands three timbres, and then defines the layers, splits,
	// velocity switches and multis. Those later calls find patches by name, so their strings must
	// match exactly.
	Bank cardJ101()
	{
		Bank bank;
		// Sync Tone sets louder(7) and Hoover louder(3). Ring Tone sets its sine 11 semitones and
		// 30 cents above the square under ringMod12(). Pulsar places lowSine sources first and
		// third, with both ringMod12(true) and ringMod34(true) set.
		bank.add(Family::Lead,
		         {
		             stack("Super Saw", w::Saw2, 14, adsr(10, 56, 80, 40)),
		             stack("Saw Stack", w::Saw4, 10, adsr(16, 56, 80, 44)),
		             stack("Sq Stack", w::Square2, 10, adsr(12, 56, 80, 40)),
		             stack("Hoover", w::Saw15, 18, adsr(20, 56, 84, 40)).louder(3),
		             stack("Digi Stack", w::Synth3_187, 10, adsr(14, 56, 76, 44)),
		             stack("Bar Stack", w::DrawBar2, 8, held(8, 24)),
		             stack("Brs Stack", w::Brass_79, 10, adsr(22, 56, 80, 34)),
		             Patch("Sync Tone", Lead,
		                   {Src(w::Saw14, 90, adsr(8, 54, 84, 30)),
		                    Src(w::Saw19, 86, adsr(8, 54, 80, 30)).octave(1).cents(7)})
		                 .autoBend(30, 40)
		                 .louder(7),
		             Patch("Ring Tone", Lead,
		                   {Src(w::Sin1st, 100, held(4, 30)).semitones(11).cents(30), Src(w::Square1, 90, held(4, 30))})
		                 .ringMod12(),
		             Patch("Wobble", Lead,
		                   {Src(w::Saw2, 88, held(6, 30)).octave(-1), Src(w::Square3, 84, held(6, 30)).octave(-1)})
		                 .lfo(16, Tri)
		                 .vibrato(20),
		             Patch("Pulsar", Lead,
		                   {lowSine(-2), Src(w::Square1, 92, held(8, 30)), lowSine(-14),
		                    Src(w::Sin3rd, 86, held(8, 30)).octave(1)})
		                 .ringMod12(true)
		                 .ringMod34(true),
		             Patch("Glider", Lead,
		                   {Src(w::Saw2, 90, adsr(8, 54, 86, 30)), Src(w::Saw2, 86, adsr(8, 54, 86, 30)).cents(10)})
		                 .autoBend(-40, 50),
		         });
		// Each evolving pad staggers its second pair by a delay between 56 and 66. Spectrum brings
		// in higher sine waves one by one, at delays 40, 56 and 64 and with falling levels. Gated
		// Pad uses the same lowSine-first-and-third shape as Pulsar, and Trill Pad drives vibrato
		// from a Square lfo.
		bank.add(
		    Family::Pad,
		    {
		        stack("Trance Pad", w::Saw6, 12, held(34, 54), Pad),
		        stack("Pulse Pad", w::Square3, 8, held(36, 54), Pad),
		        stack("Sine Stack", w::Sin1st, 6, held(30, 50), Pad),
		        evolving("Evolver", w::Saw5, w::OmnibusLoop1, 60, 30),
		        evolving("Dawn", w::Sin2nd, w::VoiceLoop, 66, 44),
		        evolving("Glacier", w::Sin4th, w::OmnibusLoop2, 64, 48),
		        evolving("Nebula", w::Synth2_144, w::OmnibusLoop8, 62, 40),
		        evolving("Crystal", w::Sin8th, w::Glocken_165, 58, 36),
		        evolving("Dust", w::Triangle, w::WhiteNoiseLoop, 60, 40),
		        evolving("Machine", w::Square4, w::OmnibusLoop8, 56, 30),
		        evolving("Ocean", w::MelloPad, w::WhiteNoiseLoop, 66, 50),
		        Patch("Ring Pad", Pad,
		              {Src(w::Sin1st, 100, held(30, 54)).semitones(7).cents(8), Src(w::MelloPad, 90, held(30, 54)),
		               Src(w::Sin1st, 100, held(34, 56)).octave(1).cents(-6), Src(w::StringPad, 86, held(34, 56))})
		            .ringMod12(true)
		            .ringMod34(),
		        Patch("Trill Pad", Pad,
		              {Src(w::StringPad, 88, held(30, 50)).noVibrato(), Src(w::Sin2nd, 84, held(34, 50)).octave(1)})
		            .lfo(44, Square)
		            .vibrato(24),
		        Patch(
		            "Gated Pad", Pad,
		            {lowSine(-8), Src(w::Saw5, 90, held(36, 40)), lowSine(-8), Src(w::Saw7, 88, held(36, 40)).cents(8)})
		            .ringMod12(true)
		            .ringMod34(true),
		        Patch("Spectrum", Pad,
		              {Src(w::Sin1st, 86, held(30, 50)), Src(w::Sin5th, 80, held(40, 52)).delay(40),
		               Src(w::Sin9th, 76, held(50, 54)).delay(56), Src(w::Sin16th, 70, held(56, 56)).delay(64)}),
		        Patch("Random Pad", Pad, {Src(w::Random, 70, held(36, 50)), Src(w::MelloPad, 88, held(34, 50))}),
		    });
		// This add passes a single Patch rather than a list, as do the Strings and Struck adds
		// that follow.
		bank.add(Family::Choir, stack("Voice Stck", w::Voice2, 8, held(38, 56), Pad));
		bank.add(Family::Strings, stack("Str Stack", w::String_43, 12, held(36, 52), Pad));
		// Arp Pluck repeats its two sources after delays 44 and 50, at lower levels. Blip bends
		// with autoBend(30, 10).
		bank.add(
		    Family::Plucked,
		    {
		        stack("Saw Stab", w::Saw3, 12, struck(44, 26), Pluck),
		        stack("Sq Stab", w::Square3, 10, struck(40, 24), Pluck),
		        Patch("Arp Pluck", Pluck,
		              {Src(w::Saw3, 92, struck(36, 30)).velocity(28), Src(w::Square2, 86, struck(32, 28)).octave(1),
		               Src(w::Saw3, 80, struck(36, 30)).delay(44).cents(6),
		               Src(w::Square2, 74, struck(32, 28)).octave(1).delay(50)}),
		        Patch("Blip", Pluck,
		              {Src(w::Sin1st, 94, struck(26, 20)).octave(1), Src(w::Square5, 84, struck(22, 18)).octave(2)})
		            .autoBend(30, 10),
		    });
		// Two sines 18 semitones and 14 cents apart are ring-modulated.
		bank.add(Family::Struck, Patch("Bell Ring", Pluck,
		                               {Src(w::Sin1st, 100, struck(60, 50)).semitones(18).cents(14),
		                                Src(w::Sin1st, 96, struck(60, 50))})
		                             .ringMod12(true));
		// The four loop patches pair the Omnibus loops in order, 1 with 2 up to 7 with 8.
		bank.add(Family::Effect,
		         {
		             Patch("S&H Bleeps", Lead,
		                   {Src(w::Square2, 90, held(0, 30)).octave(1), Src(w::Sin1st, 84, held(0, 30)).octave(2)})
		                 .lfo(36, Random)
		                 .vibrato(32),
		             loops("Gtr+Str Lp", w::OmnibusLoop1, w::OmnibusLoop2),
		             loops("Pno+Tpt Lp", w::OmnibusLoop3, w::OmnibusLoop4),
		             loops("Perc Loop", w::OmnibusLoop5, w::OmnibusLoop6),
		             loops("Band Loop", w::OmnibusLoop7, w::OmnibusLoop8),
		         });
		// Pulse alone carries the trailing -3. Saw detunes its two saws by -7 and +7 cents.
		const Timbre timbres[] = {
		    {"Saw", Lead, Family::Lead, Src(w::Saw2, 88, adsr(10, 56, 80, 40)).cents(-7),
		     Src(w::Saw4, 86, adsr(10, 56, 80, 40)).cents(7)},
		    {"Pulse", Lead, Family::Lead, Src(w::Square2, 88, adsr(10, 56, 80, 40)),
		     Src(w::Square4, 86, adsr(10, 56, 80, 40)).cents(6), -3},
		    {"Digi", Lead, Family::Lead, Src(w::Synth1_204, 88, adsr(10, 56, 80, 40)),
		     Src(w::Synth3_188, 86, adsr(12, 56, 80, 40)).cents(6)},
		};
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		// Every layer here joins two patches from this file.
		bank.layer("Saw+Sq", "Super Saw", "Sq Stack");
		// Hoover x2 passes two extra numbers, 0 and -12, which the other layers omit.
		bank.layer("Hoover x2", "Hoover", "Saw Stack", 0, -12);
		bank.layer("Dawn+Dust", "Dawn", "Dust");
		bank.layer("Glacier+", "Glacier", "Crystal");
		bank.layer("Nebula+", "Nebula", "Ocean");
		bank.layer("Stab Stack", "Saw Stab", "Sq Stab");
		bank.layer("Ring+Pad", "Ring Pad", "Trance Pad");
		bank.layer("Loops 1+2", "Gtr+Str Lp", "Pno+Tpt Lp");
		bank.layer("Loops 3+4", "Perc Loop", "Band Loop");
		bank.layer("Spec+Rand", "Spectrum", "Random Pad");
		// As in the other cards, each split names two patches and a key. Glider is limited to one
		// voice only within this split.
		bank.split("Wob|Saw", Part("Wobble"), Part("Super Saw"), C3);
		bank.split("Pad|Bleep", Part("Trance Pad"), Part("S&H Bleeps"), C5);
		bank.split("Gate|Sync", Part("Gated Pad"), Part("Sync Tone"), C4);
		bank.split("Pulse|Arp", Part("Pulsar"), Part("Arp Pluck"), C4);
		bank.split("Evo|Glide", Part("Evolver"), Part("Glider").voices(1), C4);
		// Both velocity switches use two patches made in this file, Trance Pad with Saw Stab and
		// Blip with Arp Pluck.
		bank.velocitySwitch("Stab Velo", "Trance Pad", "Saw Stab");
		bank.velocitySwitch("Pluck Velo", "Blip", "Arp Pluck");
		// The two parts are panned apart and tuned in opposite directions, -5 and +5. Saw Wide is
		// not made by any add call here.
		bank.multi("Stereo Saw", {Part("Saw").left().tune(-5), Part("Saw Wide").right().tune(5)});
		bank.multi("Stereo Pls", {Part("Pulse").left(), Part("Pulse Echo").right()});
		bank.multi("Digi Wide", {Part("Digi Wide").left(), Part("Digi Echo").right()});
		bank.multi("Tex 1-4", {Part("Evolver").channel(1), Part("Dawn").channel(2), Part("Glacier").channel(3),
		                       Part("Nebula").channel(4)});
		// The four channels each get one part, and only channels 3 and 4 are panned.
		bank.multi("Synth 1-4", {Part("Super Saw").channel(1), Part("Sq Stack").channel(2),
		                         Part("Saw Mono").channel(3).left(), Part("Digi Stack").channel(4).right()});
		bank.multi("Big Stack", {Part("Super Saw").level(80), Part("Hoover").level(80), Part("Trance Pad").level(80)});
		// Both parts are monophonic. Pulse Mono is levelled to 80 and transposed down 12 semitones
		// under Saw Mono.
		bank.multi("Mono Synth", {Part("Saw Mono").voices(1), Part("Pulse Mono").voices(1).level(80).transpose(-12)});
		bank.multi("Oct Synth", {Part("Saw Oct").level(88), Part("Pulse Oct").level(84)});
		bank.multi("Bend Lay", {Part("Saw Bend").level(88), Part("Digi Bend").level(86)});
		bank.multi("Hard Lay", {Part("Saw Hard").level(88), Part("Pulse Hard").level(86)});
		bank.multi("Soft Lay", {Part("Saw Soft").level(88), Part("Digi Soft").level(86)});
		bank.multi("Machine 2", {Part("Machine").level(88), Part("Pulsar").level(80)});
		bank.multi("Voices", {Part("Voice Stck").level(88), Part("Dawn").level(84)});
		bank.multi("Bell+Ring", {Part("Bell Ring").level(88), Part("Ring Tone").level(80)});
		bank.multi("Trill Lay", {Part("Trill Pad").level(88), Part("Pulse Pad").level(84)});
		return bank;
	}
}
