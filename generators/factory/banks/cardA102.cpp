// ROM card A1-02: strings and pads. Ensembles from a sampled bow attack over looping
// string waves, solo strings with delayed vibrato, pizzicato, and synth pads that swell
// slowly and hang on after the keys are released.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// An ensemble: the bow's attack sample into a looping body, two sections a little apart.
		Patch ensemble(const char* name, w::Wave body, w::Wave second, int attack, int release, int spread)
		{
			// Only the bow attack has a nonzero velocity amount (28); the three held layers are
			// given 0. Their attacks step up by 2: "Strings" passes 38, giving 38, 40 and 42, all
			// on release 44. Body and second are detuned by -spread and +spread, so spread 6 puts
			// them 12 cents apart. StringLoop stays undetuned.
			return Patch(name, Pad,
			             {Src(w::StringAttack, 76, struck(34, 20)).velocity(28),
			              Src(body, 86, held(attack, release)).cents(-spread).velocity(0),
			              Src(second, 84, held(attack + 2, release)).cents(spread).velocity(0),
			              Src(w::StringLoop, 74, held(attack + 4, release)).velocity(0)});
		}

		// A solo string: the sampled bow bites first, then the string's tone swells in; vibrato
		// follows after a moment and deepens with pressure.
		Patch bowed(const char* name, w::Wave tone, int octave, int attack)
		{
			// Both sources take the same octave, so "Cello" (-1) and "Contrabass" (-2) move bow
			// and tone together. The bow sample has velocity 37 and the tone 28. Both vibrato
			// settings apply to every patch this helper builds.
			return Patch(name, Lead,
			             {Src(w::BowedString, 74, adsr(12, 40, 0, 30)).octave(octave).velocity(37),
			              Src(tone, 88, held(attack, 36)).octave(octave).velocity(28)})
			    .vibratoDelay(38)
			    .pressureVibrato(2);
		}

		// A pad: two waves swelling in and a long release.
		Patch pad(const char* name, w::Wave a, w::Wave b, int attack, int release, int cents = 7, int octaveB = 0)
		{
			// Wave b starts on attack + 4 and alone takes octaveB. The two waves are detuned
			// -cents and +cents, so the default 7 gives 14 cents between them. "Glass Pad" passes
			// 9 with b an octave up. Both sources have velocity 0.
			return Patch(name, Pad,
			             {Src(a, 88, held(attack, release)).cents(-cents).velocity(0),
			              Src(b, 86, held(attack + 4, release)).cents(cents).octave(octaveB).velocity(0)});
		}
	}

	// Adds strings, plucked strings, one choir and the pads. It then runs the treatments for four
	// timbres, and finally adds the combinations. Some combinations name patches that only exist
	// once the treatments loop has run.
	Bank cardA102()
	{
		Bank bank;
		bank.add(Family::Strings,
		         {
		             ensemble("Strings", w::String_42, w::String_43, 38, 44, 6),
		             ensemble("Slow Str", w::String_42, w::String_85, 50, 52, 7),
		             ensemble("Fast Str", w::String_43, w::String_85, 34, 36, 5),
		             ensemble("Chamber", w::Violin, w::String_42, 32, 40, 4),
		             ensemble("Big Str", w::String_85, w::Orchestra, 38, 50, 9),
		             ensemble("Warm Str", w::StringPad, w::String_43, 40, 48, 6),
		             Patch("Tremolo", Pad,
		                   {lowSine(-16), Src(w::String_42, 90, held(28, 40)).cents(-5), lowSine(-15),
		                    Src(w::String_43, 88, held(30, 40)).cents(5)})
		                 .ringMod12(true)
		                 .ringMod34(true),
		             ensemble("Orchestra", w::Orchestra, w::String_85, 36, 48, 8),
		             bowed("Violin", w::Violin, 0, 36),
		             bowed("Viola", w::String_85, 0, 38),
		             bowed("Cello", w::String_43, -1, 38),
		             bowed("Contrabass", w::String_42, -2, 40),
		             Patch("Str Swell", Pad,
		                   {Src(w::String_42, 88, held(56, 52)).pressureLevel(-20),
		                    Src(w::String_85, 86, held(60, 54)).cents(8)}),
		             Patch("Str+Voice", Pad,
		                   {Src(w::String_42, 86, held(38, 46)).cents(-6), Src(w::String_43, 84, held(40, 46)).cents(6),
		                    Src(w::VoiceLoop, 78, held(46, 50)), Src(w::Voice1, 72, held(48, 50)).cents(4)}),
		             Patch("Str+Brass", Pad,
		                   {Src(w::String_42, 88, held(34, 44)), Src(w::String_85, 84, held(36, 44)).cents(6),
		                    Src(w::Brass_78, 80, held(30, 36)), Src(w::FrenchHorn_76, 78, held(34, 38))}),
		         });
		// "Pizz Oct" doubles the pizzicato pair an octave up, with the upper string at velocity
		// 38. It is the first name in "Pizz Velo", with plain "Pizzicato" second.
		bank.add(Family::Plucked, {
		                              Patch("Str Stab", Pluck,
		                                    {Src(w::StringAttack, 92, struck(40, 24)),
		                                     Src(w::String_85, 90, struck(46, 28)).velocity(28)}),
		                              Patch("Pizzicato", Pluck,
		                                    {Src(w::Pizzicato, 96, struck(44, 26)).velocity(28),
		                                     Src(w::String_42, 74, struck(36, 24)).velocity(28)}),
		                              Patch("Pizz Oct", Pluck,
		                                    {Src(w::Pizzicato, 94, struck(44, 26)).velocity(28),
		                                     Src(w::String_42, 74, struck(36, 24)).velocity(28),
		                                     Src(w::Pizzicato, 84, struck(40, 24)).octave(1).velocity(28),
		                                     Src(w::String_43, 70, struck(34, 24)).octave(1).velocity(38)})
		                                  .louder(1),
		                          });
		// The only Choir entry in this bank; "Str+Choir" and "Pad Stack" refer to it.
		bank.add(Family::Choir, pad("Choir Pad", w::Voice1, w::Voice2, 44, 52, 6));
		bank.add(
		    Family::Pad,
		    {
		        pad("Warm Pad", w::MelloPad, w::StringPad, 46, 54),
		        pad("Glass Pad", w::Sin4th, w::Synth3_146, 42, 56, 9, 1),
		        pad("Air Pad", w::VoiceLoop, w::Sin1st, 50, 58, 5, 1),
		        pad("Saw Pad", w::Saw4, w::Saw6, 44, 54, 9),
		        pad("Dark Pad", w::Triangle, w::MelloPad, 50, 56, 6, -1),
		        pad("Hollow Pad", w::Square4, w::Sin2nd, 44, 54, 7),
		        pad("Spectral", w::Sin4th, w::Sin6th, 52, 60, 10),
		        Patch("Fifths", Pad,
		              {Src(w::StringPad, 86, held(44, 54)), Src(w::StringPad, 82, held(46, 54)).semitones(7).cents(4)}),
		        Patch("Sweep Pad", Pad,
		              {Src(w::Saw5, 84, adsr(48, 70, 60, 56)).cents(-8),
		               Src(w::Saw8, 84, adsr(20, 64, 40, 56)).cents(8), Src(w::Sin1st, 80, held(56, 58)).octave(-1),
		               Src(w::Sin3rd, 66, held(60, 58)).octave(1)}),
		        // The ROM's loop of guitars over a soft pad.
		        Patch("Loop Pad", Pad,
		              {Src(w::OmnibusLoop1, 82, held(44, 56)), Src(w::MelloPad, 84, held(48, 56)).cents(6)}),
		        Patch("Breath Pad", Pad,
		              {Src(w::WhiteNoiseLoop, 60, adsr(40, 60, 30, 50)), Src(w::VoiceLoop, 88, held(48, 56))}),
		        Patch("Wind Pad", Pad,
		              {Src(w::WhiteNoiseLoop, 70, held(54, 60)), Src(w::Sin2nd, 84, held(50, 58)).cents(5)}),
		        Patch("Motion Pad", Pad,
		              {Src(w::MelloPad, 86, held(42, 54)).noVibrato(), Src(w::Sin5th, 80, held(44, 54)).octave(1)})
		            .lfo(6, Random)
		            .vibrato(20),
		    });
		// Each Timbre holds a short name, a loudness, a family and two sources. "Voice", "Voice
		// Wide", "Voice Oct" and "Orch Hard" are not added by any add call here, and their
		// prefixes match these timbre names. "Voices x2", "Choir Vox" and "Orch Hit" name them, so
		// those calls must stay after the loop.
		const Timbre timbres[] = {
		    {"Str", Pad, Family::Strings, Src(w::String_42, 88, held(34, 44)).cents(-4),
		     Src(w::String_85, 86, held(36, 44)).cents(4)},
		    {"Orch", Pad, Family::Strings, Src(w::Orchestra, 86, held(32, 44)),
		     Src(w::String_43, 84, held(34, 44)).cents(5)},
		    {"Pad", Pad, Family::Pad, Src(w::MelloPad, 88, held(44, 54)), Src(w::StringPad, 84, held(46, 54)).cents(7)},
		    {"Voice", Pad, Family::Choir, Src(w::Voice2, 86, held(40, 50)),
		     Src(w::VoiceLoop, 84, held(42, 50)).cents(5)},
		};
		// Runs once per timbre, before any layer or multi.
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		bank.layer("Str+Pad", "Strings", "Warm Pad");
		bank.layer("Str+Choir", "Slow Str", "Choir Pad");
		bank.layer("Str Octave", "Strings", "Big Str", 0, 12);
		bank.layer("Glass+Str", "Glass Pad", "Warm Str");
		bank.layer("Saw+Air", "Saw Pad", "Air Pad");
		bank.layer("Dark Layer", "Dark Pad", "Cello");
		bank.layer("Orch+Brass", "Orchestra", "Str+Brass");
		bank.layer("Pad Fifths", "Fifths", "Hollow Pad");
		bank.layer("Pizz+Str", "Pizzicato", "Slow Str");
		// Both names exist only through the "Voice" timbre's treatments.
		bank.layer("Voices x2", "Voice", "Voice Wide", 4);
		// The violin above C4 is held to one voice, and the cello below has no limit.
		bank.split("Cello|Vln", Part("Cello"), Part("Violin").voices(1), C4);
		bank.split("Bass|Str", Part("Contrabass"), Part("Strings"), C3);
		bank.split("Pizz|Str", Part("Pizzicato"), Part("Strings"), C4);
		bank.split("Str|Pad", Part("Big Str"), Part("Glass Pad"), C5);
		bank.split("Pad|Lead", Part("Dark Pad"), Part("Violin").voices(1), C4);
		bank.velocitySwitch("Str Velo", "Slow Str", "Str Stab");
		bank.velocitySwitch("Pizz Velo", "Pizz Oct", "Pizzicato");
		bank.velocitySwitch("Pad Velo", "Warm Pad", "Sweep Pad");
		// Four contiguous ranges, 0 to C3 - 1, C3 to C4 - 1, C4 to C5 - 1 and C5 to 127, from
		// contrabass to violin; only the violin is limited to one voice.
		bank.multi("Quartet", {Part("Contrabass").keys(0, C3 - 1), Part("Cello").keys(C3, C4 - 1),
		                       Part("Viola").keys(C4, C5 - 1), Part("Violin").keys(C5, 127).voices(1)});
		// "Violin" appears twice, on channels 3 and 4, with the second tuned +3.
		bank.multi("Str Quart", {Part("Cello").channel(1), Part("Viola").channel(2), Part("Violin").channel(3),
		                         Part("Violin").channel(4).tune(3)});
		bank.multi("Full Orch", {Part("Orchestra").level(86), Part("Str+Brass").level(84), Part("Big Str").level(80)});
		bank.multi("Stereo Str", {Part("Strings").left().tune(-3), Part("Warm Str").right().tune(3)});
		bank.multi("Stereo Pad", {Part("Warm Pad").left(), Part("Air Pad").right()});
		bank.multi("Pad Stack", {Part("Warm Pad").level(84), Part("Choir Pad").level(84), Part("Glass Pad").level(80)});
		bank.multi("Sect 1-4", {Part("Strings").channel(1), Part("Warm Pad").channel(2), Part("Pizzicato").channel(3),
		                        Part("Cello").channel(4)});
		bank.multi("Mono Solo", {Part("Violin").voices(1), Part("Slow Str").level(74)});
		bank.multi("Swell Lay", {Part("Str Swell").level(88), Part("Breath Pad").level(86)});
		bank.multi("Loop Wind", {Part("Loop Pad").level(88), Part("Wind Pad").level(88)});
		bank.multi("Motion", {Part("Motion Pad").level(88), Part("Spectral").level(86)});
		bank.multi("Tremolo Vn", {Part("Tremolo").keys(0, C4 - 1), Part("Chamber").keys(C4, 127)});
		// "Orch Hard" comes from the "Orch" timbre's treatments, not from an add call.
		bank.multi("Orch Hit", {Part("Str Stab").level(90), Part("Orch Hard").level(86)});
		bank.multi("Choir Vox", {Part("Voice").level(88), Part("Voice Oct").level(86)});
		return bank;
	}
}
