// ROM card A1-05: organs and voices. Tonewheel and transistor organs built from
// drawbar-like sine footages, rock organs with a key click, church pipes and choirs.
// Organs start at once and stop at once; their "rotary" variants ring-modulate with a
// slow sine for the swirl.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A drawbar organ: the organ wave with one more footage (in semitones) and a click.
		Patch drawbars(const char* name, w::Wave organ, w::Wave footage, int interval, int clickLevel)
		{
			// All four sources take velocity(0). The click is PianoNoise at clickLevel on a struck
			// envelope, while the tonal sources use held(6, 22). The footage is raised by
			// `interval` semitones, and a sine sits an octave down. The callers use intervals of
			// 4, 7, 12, 19, 24 and 31: a third, a fifth, an octave, an octave plus fifth, two
			// octaves and two octaves plus fifth. Click levels run from 36 (Ballad Org) to 82
			// (Perc Organ).
			return Patch(name, Lead,
			             {Src(w::PianoNoise, clickLevel, struck(16, 8)).velocity(0).noVibrato(),
			              Src(organ, 92, held(6, 22)).velocity(0),
			              Src(footage, 84, held(6, 22)).semitones(interval).velocity(0),
			              Src(w::Sin1st, 80, held(6, 22)).octave(-1).velocity(0)});
		}

		// A rotary organ: each half swirled by a slow ring modulator.
		Patch rotary(const char* name, w::Wave organ, w::Wave second, int rate)
		{
			// The sources alternate between swirl and organ. The lowSine at `rate` comes before
			// the organ wave for ringMod12, and the one at rate + 2 comes before the second wave,
			// detuned 6 cents, for ringMod34. Rotary's -16 gives the two halves -16 and -14, so
			// they differ in rate.
			return Patch(name, Lead,
			             {lowSine(rate), Src(organ, 94, held(6, 22)).velocity(0), lowSine(rate + 2),
			              Src(second, 90, held(6, 22)).cents(6).velocity(0)})
			    .ringMod12(true)
			    .ringMod34(true);
		}

		// A choir: two vowel waves swelling in, a breath of noise.
		Patch choir(const char* name, w::Wave a, w::Wave b, int attack, int octave = 0)
		{
			// Both voices share the octave shift and are detuned 6 cents either way. Voice b's
			// attack is 4 longer, so Choir's 40 gives 40 and 44. Male Choir passes -1 and Girls
			// passes 1, and the Choir Oct layer below stacks these two.
			return Patch(name, Pad,
			             {Src(a, 88, held(attack, 50)).octave(octave).cents(-6),
			              Src(b, 86, held(attack + 4, 50)).octave(octave).cents(6)})
			    .vibratoDelay(44);
		}
	}

	// The card adds organ, lead, choir and effect patches, then three timbres' treatments, and
	// only then the splits, layers and multis. Organ Oct, Pipe Oct, Organ Wide, Organ Echo, Choir
	// Wide and Choir Soft match no patch added here. They carry the timbre names as prefixes and
	// appear after the addTreatments loop.
	Bank cardA105()
	{
		Bank bank;
		// There are thirteen drawbar patches and four rotary ones, followed by inline pipe and
		// combination sounds. Pipe Organ's four ranks use held() attacks of 14, 16, 18 and 20
		// against the drawbars' 6. This lets the octave and sub ranks enter after the main rank.
		bank.add(
		    Family::Organ,
		    {
		        drawbars("Jazz Organ", w::JazzOrgan1, w::Sin1st, 19, 70),
		        drawbars("Jazz Org 2", w::JazzOrgan2, w::Sin2nd, 12, 66),
		        drawbars("Full Bars", w::DrawBar1, w::DrawBar2, 12, 72),
		        drawbars("Soft Bars", w::DrawBar2, w::Sin1st, 12, 40),
		        drawbars("Gospel", w::DrawBar1, w::Sin3rd, 19, 74),
		        drawbars("Rock Organ", w::RockOrgan1, w::RockOrgan2, 12, 76),
		        drawbars("Dirty Rock", w::RockOrgan2, w::Saw10, 7, 78),
		        drawbars("Ballad Org", w::DrawBar2, w::Sin2nd, 24, 36),
		        drawbars("Perc Organ", w::JazzOrgan1, w::Sin3rd, 31, 82),
		        drawbars("Combo", w::Square1, w::Square3, 12, 60),
		        drawbars("Transistr", w::Square2, w::Saw13, 19, 56),
		        drawbars("Theatre", w::DrawBar1, w::Sin4th, 4, 44),
		        drawbars("Tonewheel", w::JazzOrgan2, w::Sin1st, 24, 60),
		        rotary("Rotary", w::DrawBar1, w::DrawBar2, -16),
		        rotary("Slow Rotor", w::JazzOrgan1, w::JazzOrgan2, -26),
		        rotary("Fast Rotor", w::RockOrgan1, w::DrawBar1, -12),
		        rotary("Rock Rotor", w::RockOrgan2, w::RockOrgan1, -14),
		        Patch("Pipe Organ", Lead,
		              {Src(w::PipeOrgan1, 90, held(14, 40)).velocity(0),
		               Src(w::PipeOrgan2, 86, held(16, 40)).octave(-1).velocity(0),
		               Src(w::PipeOrgan3_183, 80, held(18, 40)).octave(1).velocity(0),
		               Src(w::Sin1st, 78, held(20, 40)).octave(-2).velocity(0)}),
		        Patch("Church", Lead,
		              {Src(w::PipeOrgan3_184, 90, held(16, 46)).velocity(0),
		               Src(w::PipeOrgan1, 86, held(18, 46)).semitones(19).velocity(0),
		               Src(w::PipeOrgan2, 84, held(18, 46)).octave(-1).velocity(0),
		               Src(w::Sin1st, 80, held(20, 46)).octave(-2).velocity(0)}),
		        Patch("Flute Stop", Pad,
		              {Src(w::PipeOrgan3_183, 90, held(16, 40)).velocity(0),
		               Src(w::Panflute, 80, held(18, 40)).velocity(0)}),
		        Patch(
		            "Reed Stop", Lead,
		            {Src(w::PipeOrgan2, 88, held(14, 40)).velocity(0), Src(w::Oboe_118, 82, held(14, 40)).velocity(0)}),
		        Patch("Positive", Lead,
		              {Src(w::PipeOrgan3_184, 88, held(10, 30)).velocity(0),
		               Src(w::Sin2nd, 82, held(10, 30)).octave(1).velocity(0)}),
		        Patch("Plenum", Lead,
		              {Src(w::PipeOrgan1, 88, held(16, 48)).velocity(0),
		               Src(w::PipeOrgan2, 86, held(16, 48)).octave(1).velocity(0),
		               Src(w::PipeOrgan3_183, 84, held(16, 48)).semitones(19).velocity(0),
		               Src(w::PipeOrgan3_184, 84, held(16, 48)).octave(-1).velocity(0)}),
		        Patch("Calliope", Lead,
		              {Src(w::Flute, 88, held(10, 20)), Src(w::PanFluteLoop, 84, held(12, 20)).octave(1)})
		            .lfo(30)
		            .vibrato(20),
		        Patch("Harmonium", Lead,
		              {Src(w::Accordion_133, 88, held(24, 30)).velocity(0),
		               Src(w::PipeOrgan2, 82, held(26, 30)).velocity(0)}),
		        Patch("Street Org", Lead,
		              {Src(w::Accordion_133, 86, held(8, 22)), Src(w::Square5, 82, held(8, 22)).cents(12)}),
		        Patch("Org+Piano", Pluck,
		              {Src(w::DrawBar1, 84, held(6, 22)).velocity(0), Src(w::Piano, 90, struck(58, 30)).velocity(38)}),
		        Patch("Org Bass", Pluck,
		              {Src(w::DrawBar2, 92, held(4, 22)).octave(-1).velocity(0),
		               Src(w::Sin1st, 86, held(4, 22)).octave(-2).velocity(0)}),
		        Patch("Org Pad", Pad,
		              {Src(w::DrawBar2, 86, held(40, 50)), Src(w::StringPad, 82, held(44, 50)).cents(6)}),
		    });
		// One patch can be added to a family without braces, and this call files Scat Voice under
		// Lead.
		bank.add(Family::Lead, Patch("Scat Voice", Lead,
		                             {Src(w::Voice, 92, struck(44, 24)).velocity(28),
		                              Src(w::Voice1, 84, adsr(8, 50, 60, 26)).velocity(28)})
		                           .autoBend(-20, 24));
		// Seven choirs come from choir(), followed by three inline pads. In Choir+Org the pipe
		// ranks have attacks of 16 and 18, so they sound before the voices, which start at 38 and
		// 40.
		bank.add(
		    Family::Choir,
		    {
		        choir("Choir", w::Voice1, w::Voice2, 40),
		        choir("Aahs", w::VoiceLoop, w::Voice1, 34),
		        choir("Oohs", w::Voice2, w::Sin1st, 38),
		        choir("Male Choir", w::Voice1, w::VoiceLoop, 38, -1),
		        choir("Girls", w::Voice2, w::Voice1, 34, 1),
		        choir("Heaven", w::VoiceLoop, w::Sin2nd, 52),
		        choir("Chant", w::Voice1, w::Voice1, 30, -1),
		        Patch("Vox Humana", Pad, {Src(w::Voice2, 88, held(38, 40)), Src(w::PipeOrgan2, 82, held(38, 40))})
		            .vibrato(20)
		            .lfo(20),
		        Patch("Whisper", Pad, {Src(w::WhiteNoiseLoop, 64, held(34, 44)), Src(w::VoiceLoop, 88, held(40, 46))}),
		        Patch("Choir+Org", Pad,
		              {Src(w::Voice1, 86, held(38, 48)), Src(w::Voice2, 84, held(40, 48)).cents(5),
		               Src(w::PipeOrgan1, 82, held(16, 44)).velocity(0),
		               Src(w::PipeOrgan2, 80, held(18, 44)).octave(-1).velocity(0)}),
		    });
		// Vocoder uses Lead loudness but is filed under Effect. It ring-modulates Voice1 with a
		// saw.
		bank.add(
		    Family::Effect,
		    Patch("Vocoder", Lead, {Src(w::Voice1, 100, held(10, 26)), Src(w::Saw3, 92, held(8, 26))}).ringMod12());
		// The Organ and Pipe timbres keep every source at velocity(0), like the organ patches
		// above.
		const Timbre timbres[] = {
		    {"Organ", Lead, Family::Organ, Src(w::DrawBar1, 90, held(6, 22)).velocity(0),
		     Src(w::Sin1st, 84, held(6, 22)).octave(1).velocity(0)},
		    {"Pipe", Lead, Family::Organ, Src(w::PipeOrgan2, 88, held(14, 40)).velocity(0),
		     Src(w::PipeOrgan3_183, 84, held(16, 40)).octave(1).velocity(0)},
		    {"Choir", Pad, Family::Choir, Src(w::Voice2, 88, held(38, 48)),
		     Src(w::VoiceLoop, 84, held(40, 48)).cents(6)},
		};
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		// Each split names a lower part, an upper part and the key where the upper part starts.
		// The three bass and pedal splits change at C3 and the rest at C4.
		bank.split("Bass|Jazz", Part("Org Bass"), Part("Jazz Organ"), C3);
		bank.split("Bass|Rock", Part("Org Bass"), Part("Rock Organ"), C3);
		// Plenum is transposed down 12 under the split, while Pipe Organ above C3 keeps its own
		// pitch.
		bank.split("Ped|Pipe", Part("Plenum").transpose(-12), Part("Pipe Organ"), C3);
		bank.split("Jazz|Rotr", Part("Jazz Org 2"), Part("Rotary"), C4);
		bank.split("Org|Choir", Part("Full Bars"), Part("Choir"), C4);
		bank.split("Lower|Up", Part("Soft Bars"), Part("Perc Organ"), C4);
		bank.split("Piano|Org", Part("Org+Piano"), Part("Gospel"), C4);
		bank.layer("Org+Choir", "Church", "Choir");
		bank.layer("Org+Pad", "Ballad Org", "Org Pad");
		bank.layer("Full Rotor", "Fast Rotor", "Full Bars");
		bank.layer("Vox+Pipe", "Vox Humana", "Flute Stop");
		bank.layer("Aahs+Oohs", "Aahs", "Oohs");
		bank.layer("Choir Oct", "Male Choir", "Girls");
		bank.layer("Rock Stack", "Rock Organ", "Dirty Rock");
		bank.layer("Reeds", "Reed Stop", "Harmonium");
		bank.layer("Organ Oct", "Organ", "Organ Oct");
		bank.velocitySwitch("Org Velo", "Soft Bars", "Rock Organ");
		bank.velocitySwitch("Choir Velo", "Oohs", "Aahs");
		// 2 Manuals, Pipe 3 Man and Combo Band each give their three parts channels 1 to 3 in list
		// order.
		bank.multi("2 Manuals",
		           {Part("Soft Bars").channel(1), Part("Jazz Organ").channel(2), Part("Org Bass").channel(3)});
		bank.multi("Pipe 3 Man",
		           {Part("Flute Stop").channel(1), Part("Reed Stop").channel(2), Part("Plenum").channel(3)});
		bank.multi("Stereo Org", {Part("Rotary").left(), Part("Slow Rotor").right()});
		// Choir 4 splits the male and main choirs at C4 and adds Heaven at level 70 with no keys()
		// call.
		bank.multi("Choir 4",
		           {Part("Male Choir").keys(0, C4 - 1), Part("Choir").keys(C4, 127), Part("Heaven").level(70)});
		bank.multi("Mass", {Part("Church").level(84), Part("Choir").level(84), Part("Heaven").level(78)});
		bank.multi("Fair", {Part("Calliope").keys(C4, 127), Part("Street Org").keys(0, C4 - 1)});
		bank.multi("Combo Band", {Part("Combo").channel(1), Part("Transistr").channel(2), Part("Org Bass").channel(3)});
		// Theatre 2 layers Positive, transposed up 12, under Theatre.
		bank.multi("Theatre 2", {Part("Theatre").level(88), Part("Positive").level(84).transpose(12)});
		bank.multi("Whisper+Vx", {Part("Whisper").level(88), Part("Vocoder").level(80)});
		bank.multi("Scat|Organ", {Part("Gospel").keys(0, C4 - 1), Part("Scat Voice").keys(C4, 127).voices(1)});
		bank.multi("Chant Lay", {Part("Chant").level(88), Part("Choir+Org").level(84)});
		bank.multi("Pipe Stack", {Part("Pipe").level(86), Part("Pipe Oct").level(84)});
		bank.multi("Organ Wide", {Part("Organ Wide").left(), Part("Organ Echo").right()});
		bank.multi("Choir Wide", {Part("Choir Wide").level(88), Part("Choir Soft").level(86)});
		return bank;
	}
}
