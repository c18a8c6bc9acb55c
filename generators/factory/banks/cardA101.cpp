// ROM card A1-01: keys. Acoustic and electric pianos, clavinets, harpsichords and
// keyboard hybrids. Pianos pair a sampled hammer attack with a looping body; high keys
// decay faster (key-scaled times) and hard notes are brighter and louder.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A piano: a sampled strike over a single-cycle body that rings on. The strike follows
		// velocity more than the body, so soft notes are darker as well as softer.
		Patch piano(const char* name, w::Wave strike, w::Wave body, int ring, int bodyCents = 3)
		{
			// Source one is the sampled strike, fixed at level 92 with struck(58, 30), a velocity
			// amount of 28 and keyTime(-10). Source two is the body: `ring` changes only the first
			// struck argument, and the body has velocity 39 and keyTime(-14). Only the body is
			// detuned, by bodyCents, which defaults to 3. "Honky Tonk" passes 12 for a wide beat,
			// and "Mellow Pno" passes 1.
			return Patch(name, Pluck,
			             {Src(strike, 92, struck(58, 30)).velocity(28).keyTime(-10),
			              Src(body, 84, struck(ring, 32)).velocity(39).keyTime(-14).cents(bodyCents)});
		}

		// An electric piano: a tine's bell on top of a mellow body; hard notes bring out the bell.
		Patch electric(const char* name, w::Wave tine, w::Wave body, int ring, int bell)
		{
			// The tine plays an octave up at level `bell`, against the body's fixed 90. "Dyno EP"
			// (bell 90) puts the two level, while "Soft EP" (bell 68) leaves the tine 22 lower.
			// The tine has the higher velocity amount (38 against 28). Only the body takes
			// keyTime(-10).
			return Patch(name, Pluck,
			             {Src(tine, bell, struck(38, 28)).octave(1).velocity(38),
			              Src(body, 90, struck(ring, 34)).velocity(28).keyTime(-10)});
		}

		// A plucked keyboard: short, bright, no sustain. `touch` is its velocity response: a clavinet
		// answers the finger and brightens with it, a harpsichord's quill does not.
		Patch plucked(const char* name, w::Wave a, w::Wave b, int decay, int touch, int octaveB = 0)
		{
			// The second source decays on decay - 6 (for "Clavi", 44 gives 38), plays 4 cents flat
			// and takes octaveB. Its velocity amount is touch + 10 when touch is positive and 0
			// otherwise. So a touch of 0 gives both sources 0, rather than giving the second
			// source 10.
			return Patch(
			    name, Pluck,
			    {Src(a, 90, struck(decay, 18)).velocity(touch).keyTime(-10),
			     Src(b, 80, struck(decay - 6, 18)).octave(octaveB).velocity(touch > 0 ? touch + 10 : 0).cents(-4)});
		}

		// In plucked this gives the first source 28 and the second 38; used by the four clavinets.
		constexpr int kClavTouch = 28;
		// Zero skips the +10 step in plucked, so every harpsichord-style patch has velocity 0 on
		// both sources.
		constexpr int kQuillTouch = 0;
		// In plucked this gives 24 and 34; used by "Celeste" and "Music Box", each with the second
		// wave an octave up.
		constexpr int kMalletTouch = 24;
	}

	// Adds the patches family by family, then the splits, layers, velocity switches and multis
	// that refer to them by name. Every name those calls pass matches a patch added earlier in
	// this function. "Organ Keys" and "EP Pad" get their own add calls, and those calls come
	// before every combination that names them.
	Bank cardA101()
	{
		Bank bank;
		// The helpers cover two-source patches of a fixed shape; patches with four sources, or
		// with extra settings, are written out inline. "Bell EP" and "Tine Bell" raise a sine by
		// kBarPartial. "Tremolo EP" and "Trem Wurly" put a lowSine ahead of each EP wave and
		// switch on ring modulation. "Keys Split" gives the piano keyLevel(-20) and the EP
		// keyLevel(20) under keyCurve(3). "Velo Keys" pairs an EP with velocity(-30) and a piano
		// with velocity(36, Linear).
		bank.add(
		    Family::Keys,
		    {
		        piano("Grand", w::Piano, w::Piano1_86, 66),
		        piano("Concert", w::Piano, w::Piano2_87, 70, 2).louder(2),
		        piano("Bright Pno", w::Piano, w::Piano3_88, 62),
		        piano("Mellow Pno", w::Piano, w::Piano1_45, 64, 1),
		        piano("Upright", w::Piano, w::Piano4_91, 58, 5),
		        piano("Honky Tonk", w::Piano, w::Piano2_89, 60, 12),
		        piano("Saloon", w::Piano, w::Piano4_92, 56, 9),
		        piano("Studio Pno", w::Piano, w::Piano1_150, 66),
		        piano("El Grand", w::ElGrand_226, w::ElGrand_46, 64, 3),
		        piano("CP Stage", w::ElGrand_226, w::ElGrand_93, 60, 6).louder(1),
		        piano("Rock Pno", w::Piano, w::Piano3_90, 58, 4),
		        piano("Ballad Pno", w::Piano, w::Piano4_151, 72, 2),
		        Patch("Pno+Str", Pluck,
		              {Src(w::Piano, 92, struck(58, 34)).velocity(28),
		               Src(w::Piano1_86, 84, struck(66, 34)).keyTime(-12),
		               Src(w::String_42, 72, held(45, 48)).velocity(-6), Src(w::StringPad, 66, held(50, 50)).cents(8)}),
		        Patch("Pno+Pad", Pluck,
		              {Src(w::Piano, 92, struck(58, 34)).velocity(28),
		               Src(w::Piano1_86, 84, struck(64, 34)).keyTime(-12), Src(w::MelloPad, 70, held(48, 52)),
		               Src(w::Sin1st, 64, held(40, 50)).octave(-1)}),
		        Patch("Hammer Pno", Pluck,
		              {Src(w::PianoNoise, 86, struck(35, 20)).velocity(28),
		               Src(w::Piano3_88, 92, struck(62, 30)).velocity(28)}),
		        Patch("Toy Piano", Pluck,
		              {Src(w::Glocken_66, 80, struck(36, 25)).octave(1),
		               Src(w::Piano1_45, 88, struck(44, 25)).octave(1)}),

		        electric("E.Piano", w::Tine_67, w::EPiano1_47, 68, 78),
		        electric("Tine EP", w::Tine_166, w::EPiano1_94, 66, 84),
		        electric("Soft EP", w::Tine_167, w::EPiano2_48, 70, 68),
		        // The tine's bell as a struck bar rings: a partial at 2.69 times the note.
		        Patch("Bell EP", Pluck,
		              {Src(w::Sin1st, 82, struck(40, 28)).above(kBarPartial).velocity(37),
		               Src(w::EPiano1_152, 90, struck(64, 34)).velocity(28).keyTime(-10)}),
		        electric("Reed EP", w::Vibe_51, w::EPiano3_49, 62, 70),
		        electric("Dyno EP", w::Tine_67, w::EPiano2_95, 64, 90),
		        electric("Suitcase", w::Tine_166, w::EPiano2_96, 72, 74),
		        electric("Wurly", w::Vibe_99, w::EPiano3_155, 58, 72),
		        Patch("Chorus EP", Pluck,
		              {Src(w::EPiano1_94, 86, struck(68, 34)).cents(-6).velocity(28),
		               Src(w::EPiano1_153, 86, struck(68, 34)).cents(7).velocity(38),
		               Src(w::Tine_67, 72, struck(38, 28)).octave(1).velocity(38),
		               Src(w::Sin1st, 60, struck(60, 30)).octave(-1)}),
		        Patch("Tremolo EP", Pluck,
		              {lowSine(-20), Src(w::EPiano2_48, 90, struck(66, 34)), lowSine(-21),
		               Src(w::EPiano2_154, 88, struck(66, 34)).cents(5)})
		            .ringMod12(true)
		            .ringMod34(true),
		        Patch("Trem Wurly", Pluck, {lowSine(-18), Src(w::EPiano3_155, 92, struck(60, 30)).velocity(28)})
		            .ringMod12(true)
		            .louder(-2),
		        Patch("Dual Clav", Pluck,
		              {Src(w::Clavi_50, 88, struck(42, 18)).cents(-6), Src(w::Clavi_156, 88, struck(42, 18)).cents(6),
		               Src(w::Clavi_97, 78, struck(34, 18)).octave(1),
		               Src(w::PianoNoise, 60, struck(20, 10)).velocity(28)}),
		        Patch("FM Piano", Pluck,
		              {Src(w::Sin1st, 80, struck(50, 30)).octave(2).noVibrato(),
		               Src(w::Sin1st, 94, struck(62, 32)).velocity(28)})
		            .ringMod12(),
		        Patch("Glass EP", Pluck,
		              {Src(w::Sin4th, 74, struck(40, 30)).octave(1).velocity(28),
		               Src(w::EPiano1_47, 90, struck(64, 34)).velocity(28),
		               Src(w::Tine_168, 66, struck(34, 28)).octave(2), Src(w::Sin1st, 70, struck(60, 32))}),

		        plucked("Clavi", w::Clavi_50, w::Clavi_97, 44, kClavTouch),
		        plucked("Funk Clav", w::Clavi_156, w::Clavi_191, 38, kClavTouch),
		        plucked("Muted Clav", w::Clavi_97, w::Sin2nd, 30, kClavTouch).louder(2),
		        plucked("Bite Clav", w::Clavi_191, w::Saw7, 42, kClavTouch),
		        plucked("Harpsi", w::Harpsichord_98, w::Harpsichord_157, 52, kQuillTouch, 1),
		        plucked("Baroque", w::Harpsichord_158, w::Harpsichord_98, 54, kQuillTouch),
		        plucked("Lute Harps", w::Harpsichord_158, w::AGuitar_100, 46, kQuillTouch),
		        plucked("Spinet", w::Harpsichord_98, w::Saw12, 48, kQuillTouch, 1),
		        plucked("Celeste", w::Tine_167, w::Sin2nd, 50, kMalletTouch, 1),
		        plucked("Music Box", w::Glocken_165, w::Sin3rd, 52, kMalletTouch, 1),
		        Patch("Clav+EP", Pluck,
		              {Src(w::Clavi_50, 86, struck(40, 20)).velocity(38), Src(w::EPiano1_47, 86, struck(64, 32))}),
		        Patch("Harpsi 8+4", Pluck,
		              {Src(w::Harpsichord_98, 86, struck(52, 18)),
		               Src(w::Harpsichord_157, 80, struck(48, 18)).octave(1),
		               Src(w::Harpsichord_158, 76, struck(50, 18)).cents(-5),
		               Src(w::PianoNoise, 64, struck(20, 10)).velocity(28)}),

		        Patch("Synth Pno", Pluck,
		              {Src(w::Saw5, 86, struck(48, 30)).velocity(28), Src(w::Square2, 80, struck(54, 30)).cents(7)}),
		        Patch("Digi Keys", Pluck,
		              {Src(w::Synth1_185, 88, struck(58, 30)), Src(w::Sin1st, 84, struck(64, 30)).octave(-1)}),
		        Patch("Poly Keys", Pluck,
		              {Src(w::Saw3, 82, adsr(10, 50, 40, 34)).cents(-5),
		               Src(w::Saw3, 82, adsr(10, 50, 40, 34)).cents(5)}),
		        Patch("Pluck Keys", Pluck,
		              {Src(w::Square3, 88, struck(40, 26)).velocity(28),
		               Src(w::Triangle, 86, struck(56, 30)).octave(-1)}),
		        Patch("Vibe Keys", Pluck,
		              {Src(w::Vibe_51, 90, struck(62, 40)).velocity(28), Src(w::EPiano1_47, 80, struck(64, 34))})
		            .lfo(36)
		            .vibratoDelay(60)
		            .louder(-2),
		        Patch("Tine Bell", Pluck,
		              {Src(w::Tine_67, 92, struck(58, 40)).velocity(28),
		               Src(w::Sin1st, 76, struck(48, 40)).above(kBarPartial).velocity(38)}),
		        Patch("Air Piano", Pluck,
		              {Src(w::Piano, 90, struck(58, 40)).velocity(28), Src(w::Piano1_86, 82, struck(66, 40)),
		               Src(w::WhiteNoiseLoop, 50, adsr(30, 40, 10, 30)).velocity(-10),
		               Src(w::StringPad, 62, held(44, 50))}),
		        Patch("Dark Grand", Pluck,
		              {Src(w::Piano, 86, struck(56, 32)).velocity(24), Src(w::Piano1_45, 92, struck(66, 34)).cents(2)}),
		        Patch("Hard Grand", Pluck,
		              {Src(w::Piano, 96, struck(60, 30)).velocity(0), Src(w::Piano3_90, 88, struck(60, 32)).cents(4)}),
		        Patch("Octave Pno", Pluck,
		              {Src(w::Piano, 90, struck(58, 30)).velocity(28), Src(w::Piano1_86, 84, struck(64, 32)),
		               Src(w::Piano, 80, struck(54, 30)).velocity(28).octave(1),
		               Src(w::Piano2_87, 76, struck(58, 32)).octave(1)}),
		        Patch("Wide Pno", Pluck,
		              {Src(w::Piano, 90, struck(58, 30)).velocity(28).cents(-4),
		               Src(w::Piano1_86, 84, struck(66, 32)).cents(-3),
		               Src(w::Piano, 90, struck(58, 30)).velocity(28).cents(4),
		               Src(w::Piano2_89, 84, struck(66, 32)).cents(3)}),
		        Patch("Stage EP", Pluck,
		              {Src(w::EPiano3_49, 92, struck(64, 32)).velocity(28),
		               Src(w::Tine_67, 76, struck(40, 28)).octave(1)}),
		        Patch("Smooth EP", Pluck, {Src(w::EPiano1_47, 92, struck(70, 38)), Src(w::Sin1st, 76, struck(66, 38))})
		            .louder(-4),
		        Patch("Harp Piano", Pluck, {Src(w::Harp_68, 88, struck(56, 36)), Src(w::Piano1_86, 84, struck(62, 34))})
		            .louder(-2),
		        Patch("Pianet", Pluck,
		              {Src(w::EPiano3_155, 92, struck(46, 20)).velocity(28), Src(w::Clavi_50, 70, struck(36, 18))}),
		        Patch("Keys Split", Pluck,
		              {Src(w::Piano, 90, struck(58, 30)).velocity(28).keyLevel(-20),
		               Src(w::EPiano1_47, 88, struck(64, 32)).keyLevel(20)})
		            .keyCurve(3)
		            .louder(2),
		        Patch("Velo Keys", Pluck,
		              {Src(w::EPiano1_47, 90, struck(64, 32)).velocity(-30),
		               Src(w::Piano, 96, struck(58, 30)).velocity(36, Linear)})
		            .louder(3),
		        Patch("Steel Keys", Pluck,
		              {Src(w::SteelDrum_129, 86, struck(48, 30)).velocity(38), Src(w::EPiano1_94, 86, struck(62, 32))})
		            .louder(-2),
		        Patch("Pad Piano", Pluck,
		              {Src(w::Piano, 90, struck(58, 30)).velocity(28), Src(w::Piano1_86, 82, struck(64, 32)),
		               Src(w::String_85, 66, held(52, 52)), Src(w::Voice1, 60, held(52, 52))}),
		    });
		// Filed under Family::Organ although built on this card: a held drawbar wave under a
		// struck EP. "Clav|Organ", "Band Keys" and "Rock Stack" name it.
		bank.add(Family::Organ, Patch("Organ Keys", Lead,
		                              {Src(w::DrawBar1, 84, held(12, 20)), Src(w::EPiano1_47, 80, struck(60, 30))}));
		// A single patch in a brace list under Family::Pad; only "Air Keys" refers to it.
		bank.add(Family::Pad,
		         {
		             Patch("Ghost Keys", Pad,
		                   {Src(w::EPiano2_48, 84, adsr(34, 60, 40, 50)), Src(w::Voice1, 66, held(48, 52)).cents(5)}),
		         });
		// Filed under Family::Keys while using the Pad loudness. It is named by "Pad|Piano",
		// "Dyno+Pad", "Keys Stack" and "Glass+Pad", all added after this call.
		bank.add(Family::Keys,
		         Patch("EP Pad", Pad,
		               {Src(w::EPiano1_47, 88, struck(66, 40)), Src(w::MelloPad, 76, held(46, 50)).cents(6)}));

		// The arguments are the lower part, the upper part and the split key. Here the bass side
		// is "Funk Clav" transposed down 12 below C3.
		bank.split("Bass|Grand", Part("Funk Clav").transpose(-12), Part("Grand"), C3);
		bank.split("Bass|EP", Part("Muted Clav").transpose(-12), Part("E.Piano"), C3);
		bank.split("EP|Grand", Part("E.Piano"), Part("Grand"), C4);
		bank.split("Clav|Organ", Part("Funk Clav"), Part("Organ Keys"), C4);
		bank.split("Pad|Piano", Part("EP Pad"), Part("Grand"), C3);
		// layer takes two patch names already in the bank. Later calls add trailing numbers: "Pno
		// Octave" passes 0 and 12, "Harpsi x2" passes 4 and 12, and "Detune Pno" passes 6.
		bank.layer("Grand+EP", "Grand", "E.Piano");
		bank.layer("Grand+Str", "Concert", "Pno+Str");
		bank.layer("EP+Bells", "Tine EP", "Tine Bell");
		bank.layer("Harpsi x2", "Harpsi", "Baroque", 4, 12);
		bank.layer("FM+Tine", "FM Piano", "Tine EP");
		bank.layer("Clav+Bite", "Funk Clav", "Bite Clav");
		bank.layer("Pno Octave", "Grand", "Bright Pno", 0, 12);
		bank.layer("Wurly+Vibe", "Wurly", "Vibe Keys", 0, 12);
		bank.layer("Rock Stack", "Rock Pno", "Organ Keys");
		bank.layer("Dyno+Pad", "Dyno EP", "EP Pad");
		bank.layer("Detune Pno", "Honky Tonk", "Saloon", 6);
		// Each call names two existing patches in order. In all four calls here the first has the
		// gentler name: Mellow, Soft, Muted and Dark.
		bank.velocitySwitch("Soft/Hard", "Mellow Pno", "Bright Pno");
		bank.velocitySwitch("EP Velo", "Soft EP", "Dyno EP");
		bank.velocitySwitch("Clav Velo", "Muted Clav", "Funk Clav");
		bank.velocitySwitch("Grand Velo", "Dark Grand", "Hard Grand");
		// The three ranges meet without a gap or an overlap: 0 to C3 - 1, C3 to C5 - 1, and C5 to
		// 127. The lowest zone's clavinet is dropped an octave.
		bank.multi("3 Zones", {Part("Funk Clav").keys(0, C3 - 1).transpose(-12), Part("E.Piano").keys(C3, C5 - 1),
		                       Part("Tine Bell").keys(C5, 127)});
		// Three full-range parts stacked, with the pad 4 below the two keyboards.
		bank.multi("Keys Stack", {Part("Grand").level(84), Part("E.Piano").level(84), Part("EP Pad").level(80)});
		// Parts split by MIDI channel rather than by key range; "Band Keys" extends this to four
		// channels.
		bank.multi("Duo 1+2", {Part("Grand").channel(1), Part("E.Piano").channel(2)});
		bank.multi("Band Keys", {Part("Grand").channel(1), Part("Funk Clav").channel(2), Part("Organ Keys").channel(3),
		                         Part("Synth Pno").channel(4)});
		// The same instrument twice: "Funk Clav" limited to one voice, and "Muted Clav" at level
		// 80 with four.
		bank.multi("Mono Clav", {Part("Funk Clav").voices(1), Part("Muted Clav").level(80).voices(4)});
		// Panned apart and detuned -4 and +4, 8 cents between the two EPs.
		bank.multi("Stereo EP", {Part("E.Piano").left().tune(-4), Part("Tine EP").right().tune(4)});
		bank.multi("Stereo Pno", {Part("Grand").left(), Part("Concert").right().tune(3)});
		// Panning and a key split at C4 at once: "Harpsi" left below, "Baroque" right from C4 up.
		bank.multi("Left Harps", {Part("Harpsi").left().keys(0, C4 - 1), Part("Baroque").right().keys(C4, 127)});
		// "Lute Harps" takes the keys below C4, and "Harpsi" takes C4 and up.
		bank.split("Harps|Lute", Part("Lute Harps"), Part("Harpsi"), C4);
		bank.split("Synth|Pno", Part("Synth Pno"), Part("Grand"), C4);
		bank.layer("Air Keys", "Air Piano", "Ghost Keys");
		bank.layer("Glass+Pad", "Glass EP", "EP Pad");
		return bank;
	}
}
