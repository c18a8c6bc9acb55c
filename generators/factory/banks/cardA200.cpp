// ROM card A2-00: mallets and bells. Struck sounds without sustain: vibraphones,
// marimbas, glockenspiels, tubular and church bells, and metallic tones made by ring
// modulating two sines. Wooden bars ring in tune with their overtones; metal bars, tines and
// bells ring at the inharmonic partials of struck metal, which make them sound like metal.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A mallet: the bar's tone and a brighter overtone that dies first and that hard strokes
		// bring out.
		Patch mallet(const char* name, w::Wave bar, w::Wave overtone, int decay, Interval overtoneInterval)
		{
			// The overtone's two envelope values are 12 and 6 below the bar's, so it dies first.
			// Vibes' 58 gives the bar struck(58, 44) and the overtone struck(46, 38), and
			// Xylophone's 36 gives the overtone struck(24, 16). The overtone uses above() rather
			// than octave(), so it can sit at a non-octave partial. Its velocity(38) is higher
			// than the bar's 28.
			return Patch(name, Pluck,
			             {Src(bar, 94, struck(decay, decay - 14)).velocity(28).keyTime(-10),
			              Src(overtone, 78, struck(decay - 12, decay - 20)).above(overtoneInterval).velocity(38)});
		}

		// Each interval is given as semitones then cents, with no cents offset. kTwelfth's 19 is
		// an octave plus a fifth, and kTwoOctaves' 24 is two octaves.
		constexpr Interval kTwoOctaves{24, 0}, kOctave{12, 0}, kTwelfth{19, 0}, kFifth{7, 0};

		// A ring-modulated bell: a sine times a sine at `partial` above it, plus a struck tone and
		// a hum an octave down.
		Patch ringBell(const char* name, Interval partial, int decay, w::Wave hum)
		{
			// Sources 1 and 2 are the pair ringMod12 combines: a plain sine without vibrato and a
			// sine above(partial), both on struck(decay, decay - 6). The hum decays 6 longer and
			// the sub-octave sine 8 longer. For Gong Bell (70) that gives 70/64 for the pair,
			// 76/70 for the hum and 78/70 for the sine. Metal Bar's {27, 14} puts the second sine
			// two octaves, a minor third and 14 cents up.
			return Patch(name, Pluck,
			             {Src(w::Sin1st, 100, struck(decay, decay - 6)).noVibrato(),
			              Src(w::Sin1st, 96, struck(decay, decay - 6)).above(partial).velocity(28),
			              Src(hum, 82, struck(decay + 6, decay)).velocity(28),
			              Src(w::Sin1st, 74, struck(decay + 8, decay)).octave(-1)})
			    .ringMod12();
		}

		// A bell: its struck tone, the bar partial and the high bar partial as sines, and a hum an
		// octave down that rings longest.
		Patch bell(const char* name, w::Wave tone, int decay, int hum)
		{
			// The tone decays at decay/decay - 10, the bar partial 6 shorter and the high bar
			// partial 14 shorter. The octave-down sine decays 6 longer, at a level set by `hum`.
			// Tub Bells (68, 70) therefore gives 68/58, 62/56, 54/52 and 74/68, with that sine at
			// level 70. The higher partials take velocity 37 and 39 against the tone's 28.
			return Patch(name, Pluck,
			             {Src(tone, 94, struck(decay, decay - 10)).velocity(28),
			              Src(w::Sin1st, 82, struck(decay - 6, decay - 12)).above(kBarPartial).velocity(37),
			              Src(w::Sin1st, 72, struck(decay - 14, decay - 16)).above(kHighBarPartial).velocity(39),
			              Src(w::Sin1st, hum, struck(decay + 6, decay)).octave(-1)});
		}
	}

	// The Struck patches and four timbres' treatments are added before any split, layer or multi.
	// Names such as Glass Soft, Bells Echo, Mrmba Wide and Vibe Soft match no patch added here.
	// They carry the timbre names as prefixes and appear only after the addTreatments loop.
	Bank cardA200()
	{
		Bank bank;
		// Every patch here goes into Struck whatever its loudness, so Mallet Pad and Bell Pad use
		// Pad yet sit with the mallets. Music Box sets a sine an octave above kBarPartial by
		// adding 12 to that interval's semitones and copying its cents.
		bank.add(
		    Family::Struck,
		    {
		        mallet("Vibes", w::Vibe_51, w::Sin1st, 58, kTwoOctaves),
		        mallet("Vibes 2", w::Vibe_99, w::Vibe_159, 60, kOctave),
		        mallet("Marimba", w::Marimba_203, w::Sin1st, 44, kTwoOctaves),
		        mallet("Marimba 2", w::Marimba_69, w::Marimba_203, 46, kOctave),
		        mallet("Xylophone", w::Xylophone_172, w::Sin3rd, 36, kOctave),
		        mallet("Glocken", w::Glocken_66, w::Sin1st, 58, kBarPartial).louder(-1),
		        mallet("Glock 2", w::Glocken_164, w::Sin1st, 56, kHighBarPartial),
		        mallet("Celesta", w::Tine_167, w::Sin1st, 50, kBarPartial),
		        mallet("Kalimba", w::Kalimba_178, w::Sin1st, 40, kHighBarPartial),
		        mallet("Mbira", w::Kalimba_179, w::Sin1st, 42, kBarPartial),
		        mallet("Log Drum", w::LogDrum_71, w::LogDrum_127, 36, kFifth),
		        mallet("Steel Drum", w::SteelDrum_129, w::SteelDrum_130, 46, kOctave),
		        mallet("Steel Pan", w::SteelDrum_130, w::Sin3rd, 48, kTwelfth),
		        mallet("Wood Block", w::LogDrum_128, w::Sin2nd, 26, kTwoOctaves),
		        mallet("Tine Mallt", w::Tine_166, w::Sin1st, 52, kBarPartial),
		        bell("Tub Bells", w::TubeBell_169, 68, 70),
		        bell("Church Bel", w::TubeBell_170, 76, 80),
		        bell("Bell", w::Bell, 66, 66),
		        Patch("Chimes", Pluck,
		              {Src(w::TubeBell_171, 92, struck(66, 56)),
		               Src(w::Sin1st, 80, struck(60, 52)).above(kBarPartial).velocity(37)}),
		        Patch("Temple Bel", Pluck,
		              {Src(w::OrientalBell_121, 94, struck(70, 60)),
		               Src(w::OrientalBell_122, 84, struck(64, 56)).above(kBellTierce)}),
		        Patch("Gamelan", Pluck,
		              {Src(w::OrientalBell_122, 92, struck(56, 46)),
		               Src(w::Kalimba_179, 84, struck(50, 40)).semitones(5).cents(-14)}),
		        Patch("Music Box", Pluck,
		              {Src(w::Glocken_164, 92, struck(54, 44)).octave(1), Src(w::Sin1st, 72, struck(44, 38))
		                                                                      .semitones(12 + kBarPartial.semitones)
		                                                                      .cents(kBarPartial.cents)}),
		        Patch("Crystal", Pluck,
		              {Src(w::Sin4th, 88, struck(60, 52)).octave(1), Src(w::Glocken_164, 88, struck(56, 48)).cents(8),
		               Src(w::Sin1st, 72, struck(50, 44)).octave(1).above(kHighBarPartial),
		               Src(w::Bell, 80, struck(62, 52))}),
		        Patch("Vibe Trem", Pluck, {lowSine(-18), Src(w::Vibe_51, 94, struck(60, 46)).velocity(28)})
		            .ringMod12(true),
		        Patch("Mallet Pad", Pad, {Src(w::Vibe_99, 90, struck(58, 46)), Src(w::MelloPad, 82, held(46, 52))}),
		        Patch("Bell Pad", Pad,
		              {Src(w::Bell, 88, struck(64, 56)), Src(w::Sin1st, 76, struck(58, 50)).above(kBarPartial),
		               Src(w::StringPad, 84, held(48, 54)).cents(6), Src(w::MelloPad, 76, held(52, 56)).cents(-6)}),
		        ringBell("Ring Bell", kBarPartial, 62, w::Bell),
		        ringBell("Gong Bell", kBellTierce, 70, w::TubeBell_170),
		        ringBell("Metal Bar", {27, 14}, 52, w::Xylophone_172),
		        ringBell("Space Bell", kHighBarPartial, 66, w::Sin2nd),
		        ringBell("Anvil", {11, 30}, 40, w::Glocken_66),
		        ringBell("Bowl", {14, -30}, 74, w::OrientalBell_121),
		    });
		// Bells and Glass pass a trailing -2 and -1 for a further Timbre field that Vibe and Mrmba
		// omit.
		const Timbre timbres[] = {
		    {"Vibe", Pluck, Family::Struck, Src(w::Vibe_51, 94, struck(58, 44)).velocity(28),
		     Src(w::Vibe_159, 82, struck(50, 40)).octave(1).velocity(37)},
		    {"Mrmba", Pluck, Family::Struck, Src(w::Marimba_69, 94, struck(44, 34)),
		     Src(w::Marimba_69, 84, struck(40, 30)).octave(1).velocity(37)},
		    {"Bells", Pluck, Family::Struck, Src(w::TubeBell_169, 92, struck(64, 54)),
		     Src(w::Sin1st, 80, struck(60, 52)).above(kBarPartial), -2},
		    {"Glass", Pluck, Family::Struck, Src(w::Glocken_164, 92, struck(56, 46)),
		     Src(w::Sin1st, 78, struck(52, 44)).above(kHighBarPartial), -1},
		};
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		// The low mallet splits change at C4. Where a bell, glockenspiel or chime takes the top,
		// the split is at C5.
		bank.split("Mar|Vibes", Part("Marimba"), Part("Vibes"), C4);
		bank.split("Log|Xylo", Part("Log Drum"), Part("Xylophone"), C4);
		bank.split("Gong|Glck", Part("Gong Bell"), Part("Glocken"), C5);
		bank.split("Steel|Bel", Part("Steel Drum"), Part("Bell"), C5);
		bank.split("Pad|Chime", Part("Mallet Pad"), Part("Chimes"), C5);
		bank.layer("Vibe+Mar", "Vibes", "Marimba");
		bank.layer("Bell+Glck", "Bell", "Glocken");
		// Vibe Oct is itself used as a part in the Tines multi below.
		bank.layer("Vibe Oct", "Vibes 2", "Vibes", 0, 12);
		bank.layer("Kalimbas", "Kalimba", "Mbira", 6);
		bank.layer("Chimes+Pd", "Chimes", "Bell Pad");
		bank.layer("Gamelan 2", "Gamelan", "Temple Bel");
		bank.layer("Steel x2", "Steel Drum", "Steel Pan", 5);
		bank.layer("Crystal+G", "Crystal", "Glass Soft");
		bank.layer("Space+Bowl", "Space Bell", "Bowl");
		bank.velocitySwitch("Vibe Velo", "Vibes 2", "Vibes");
		bank.velocitySwitch("Mar Velo", "Marimba 2", "Xylophone");
		bank.velocitySwitch("Bell Velo", "Bell Pad", "Church Bel");
		bank.multi("Mallet Ens", {Part("Marimba").channel(1), Part("Vibes").channel(2), Part("Xylophone").channel(3),
		                          Part("Glocken").channel(4)});
		// Four contiguous zones meet at C3, C4 and C5. Each ends one key below the next start, so
		// every key from 0 to 127 reaches exactly one part.
		bank.multi("Perc 4 Zn", {Part("Log Drum").keys(0, C3 - 1), Part("Marimba").keys(C3, C4 - 1),
		                         Part("Vibes").keys(C4, C5 - 1), Part("Glocken").keys(C5, 127)});
		bank.multi("Stereo Vib", {Part("Vibes").left(), Part("Vibe Trem").right()});
		// Bell Tower splits the two bells at C4 and adds Bells Echo at level 70 with no key range.
		bank.multi("Bell Tower",
		           {Part("Church Bel").keys(0, C4 - 1), Part("Tub Bells").keys(C4, 127), Part("Bells Echo").level(70)});
		bank.multi("Music Box", {Part("Music Box").level(88), Part("Celesta").level(84).transpose(12)});
		bank.multi("Metal Work", {Part("Anvil").keys(0, C4 - 1), Part("Metal Bar").keys(C4, 127)});
		bank.multi("Latin Perc", {Part("Log Drum").keys(0, C4 - 1), Part("Wood Block").keys(C4, 127)});
		bank.multi("Tri+Glass", {Part("Glass").level(86), Part("Glass Wide").level(86)});
		bank.multi("Mrmba Wide", {Part("Mrmba Wide").left(), Part("Mrmba Echo").right()});
		bank.multi("Vibe Pad", {Part("Vibe Soft").level(88), Part("Mallet Pad").level(86)});
		bank.multi("Tines", {Part("Tine Mallt").level(88), Part("Vibe Oct").level(84)});
		bank.multi("Ring Bells", {Part("Ring Bell").left(), Part("Space Bell").right()});
		bank.multi("Bell Oct", {Part("Bells Oct").level(88), Part("Glass Oct").level(84)});
		// Vibes goes on channel 1 and Bell on channel 2.
		bank.multi("Duo 1+2", {Part("Vibes").channel(1), Part("Bell").channel(2)});
		bank.multi("Kalimba|G", {Part("Kalimba").keys(0, C5 - 1), Part("Glock 2").keys(C5, 127)});
		return bank;
	}
}
