// ROM card A1-03: brass and winds. Brass scoops into each note (auto-bend from below)
// and opens up with velocity; solo winds have a breathy attack and a vibrato that fades in
// after the note has settled, and play one note at a time in the splits.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A brass section: two brass waves, a short scoop, hard notes faster and brighter.
		Patch brass(const char* name, w::Wave a, w::Wave b, int attack, int cents, int octaveB = 0)
		{
			// Wave a alone has velocityTime(-14), and its velocity amount is 28 against b's 39.
			// Wave b starts on attack + 2 with a third adsr value of 76 instead of 80. The two are
			// detuned by -cents and +cents, and b takes octaveB ("Trombones" and "Tuba" pass -1).
			// Every patch from this helper shares autoBend(-20, 22, 14).
			return Patch(name, Lead,
			             {Src(a, 88, adsr(attack, 56, 80, 32)).velocity(28).velocityTime(-14).cents(-cents),
			              Src(b, 86, adsr(attack + 2, 56, 76, 32)).velocity(39).cents(cents).octave(octaveB)})
			    .autoBend(-20, 22, 14);
		}

		// A solo wind: breath noise into the tone, delayed vibrato.
		Patch wind(const char* name, w::Wave tone, w::Wave breath, int attack, int octave = 0)
		{
			// Breath and tone share `octave`, so "Bassoon" (-2) drops both by two octaves. The
			// breath uses adsr(0, 34, 10, 20) at level 72, under the tone at 92. Both have
			// velocity 28, and every wind() patch gets vibratoDelay(40) and pressureVibrato(2).
			return Patch(name, Lead,
			             {Src(breath, 72, adsr(0, 34, 10, 20)).octave(octave).velocity(28),
			              Src(tone, 92, adsr(attack, 56, 86, 30)).octave(octave).velocity(28)})
			    .vibratoDelay(40)
			    .pressureVibrato(2);
		}
	}

	// Adds the brass and wind families and runs the treatments for three timbres. Then come the
	// combinations, several of which name patches made only by those treatments.
	Bank cardA103()
	{
		Bank bank;
		// Four-source inline patches sit beside the brass() entries. "Fanfare" sets its third
		// trumpet 7 semitones up and 3 cents sharp, and drops a brass wave an octave. "Brass Swel"
		// uses pressureLevel(-20) on its first wave. "Trumpet", "Sax" and others pass their own
		// autoBend values instead of the helper's.
		bank.add(
		    Family::Brass,
		    {
		        brass("Brass", w::Brass_78, w::Brass_79, 24, 5),
		        brass("Big Brass", w::Brass_80, w::Brass_147, 26, 7),
		        brass("Soft Brass", w::FrenchHorn_76, w::Brass_81, 34, 4),
		        brass("Brass Fall", w::Brass_79, w::Brass_148, 20, 6),
		        brass("Trumpets", w::Trumpet_82, w::Trumpet_83, 20, 6),
		        brass("Trombones", w::Brass_79, w::Brass_80, 26, 5, -1),
		        // Horns turn brassy when they are blown hard.
		        brass("Horns", w::FrenchHorn_41, w::Brass_81, 32, 4),
		        brass("Horn Sect", w::FrenchHorn_76, w::Brass_81, 30, 6),
		        brass("Synth Brs", w::Saw5, w::Saw3, 24, 9),
		        brass("Poly Brass", w::Brass_78, w::Saw2, 26, 8),
		        brass("Stab Brass", w::Brass_147, w::Saw4, 14, 6),
		        brass("Tuba", w::Brass_80, w::FrenchHorn_77, 26, 3, -1),
		        Patch("Trumpet", Lead,
		              {Src(w::Trumpet_228, 82, struck(30, 20)).velocity(28),
		               Src(w::Trumpet_82, 92, adsr(18, 56, 84, 30)).velocity(28)})
		            .autoBend(-20, 20, 20)
		            .pressureVibrato(2)
		            .louder(3),
		        Patch("Mute Tpt", Lead,
		              {Src(w::Trumpet_83, 88, adsr(16, 50, 70, 26)).velocity(28),
		               Src(w::Sin3rd, 72, adsr(14, 50, 60, 26)).octave(1).velocity(38)})
		            .vibratoDelay(36),
		        Patch("Flugelhorn", Lead,
		              {Src(w::FrenchHorn_76, 90, adsr(26, 58, 84, 32)), Src(w::Trumpet_82, 78, adsr(28, 56, 70, 32))})
		            .vibratoDelay(42),
		        Patch("Brass Stab", Pluck,
		              {Src(w::Brass_147, 92, struck(44, 24)).velocity(28), Src(w::Trumpet_228, 88, struck(36, 22))}),
		        Patch("Brass Pad", Pad,
		              {Src(w::Brass_81, 86, held(42, 46)).cents(-6), Src(w::FrenchHorn_76, 84, held(46, 46)).cents(6)}),
		        Patch("Brass Swel", Lead,
		              {Src(w::Brass_78, 86, held(54, 40)).pressureLevel(-20),
		               Src(w::Brass_79, 86, held(56, 40)).cents(7)}),
		        Patch("Fanfare", Lead,
		              {Src(w::Trumpet_228, 80, struck(32, 20)), Src(w::Trumpet_82, 88, adsr(16, 56, 80, 30)),
		               Src(w::Trumpet_83, 84, adsr(18, 56, 78, 30)).semitones(7).cents(3),
		               Src(w::Brass_80, 82, adsr(20, 56, 76, 30)).octave(-1)})
		            .autoBend(-20, 20)
		            .louder(4),
		    });
		// Most entries use wind(). "Alto Flute" and "Harmonica" breathe through WhiteNoiseLoop
		// instead of an attack sample, and "Blues Harp" uses a second harmonica wave as its
		// breath. "Shakuhachi" adds a third wave with keyLevel(40) and a noise loop.
		bank.add(
		    Family::Wind,
		    {
		        wind("Flute", w::Flute, w::PanFluteAttack, 24),
		        wind("Alto Flute", w::Flute, w::WhiteNoiseLoop, 28, -1),
		        wind("Piccolo", w::Flute, w::PanFluteAttack, 20, 1),
		        wind("Clarinet", w::Clarinet_116, w::ShakuhachiAttack, 18),
		        wind("Bass Clar", w::Clarinet_117, w::ShakuhachiAttack, 20, -1),
		        wind("Oboe", w::Oboe_118, w::PanFluteAttack, 16),
		        wind("English Hn", w::Oboe_119, w::PanFluteAttack, 18, -1),
		        wind("Bassoon", w::Oboe_119, w::ShakuhachiAttack, 18, -2),
		        wind("Harmonica", w::Harmonica_65, w::WhiteNoiseLoop, 14),
		        wind("Blues Harp", w::Harmonica_115, w::Harmonica_198, 12),
		        wind("Recorder", w::Sin2nd, w::PanFluteAttack, 22),
		        wind("Ocarina", w::Sin1st, w::PanFluteAttack, 24),
		        Patch("Sax", Lead,
		              {Src(w::Clarinet_117, 90, adsr(16, 54, 82, 28)).velocity(28),
		               Src(w::Saw9, 80, adsr(18, 54, 72, 28)).velocity(28)})
		            .autoBend(-20, 18, 20)
		            .pressureVibrato(2),
		        Patch("Tenor Sax", Lead,
		              {Src(w::Clarinet_116, 90, adsr(16, 54, 82, 28)).octave(-1),
		               Src(w::Saw11, 82, adsr(18, 54, 72, 28)).octave(-1)})
		            .autoBend(-20, 20, 20),
		        Patch("Pan Flute", Lead,
		              {Src(w::PanFluteAttack, 84, struck(30, 20)), Src(w::PanFluteLoop, 90, adsr(22, 50, 80, 34))})
		            .vibratoDelay(44),
		        Patch("Shakuhachi", Lead,
		              {Src(w::ShakuhachiAttack, 86, struck(34, 20)), Src(w::ShakuhachiLoop, 90, adsr(24, 54, 82, 34)),
		               Src(w::Shakuhachi, 86, adsr(24, 54, 82, 34)).keyLevel(40),
		               Src(w::WhiteNoiseLoop, 50, adsr(20, 50, 30, 30)).velocity(28)})
		            .autoBend(-20, 30)
		            .pressureVibrato(2),
		        Patch("Accordion", Lead,
		              {Src(w::Accordion_133, 88, held(12, 22)).cents(-7),
		               Src(w::Accordion_134, 88, held(12, 22)).cents(7)}),
		        Patch("Musette", Lead,
		              {Src(w::Accordion_133, 86, held(12, 22)), Src(w::Accordion_133, 84, held(12, 22)).cents(14),
		               Src(w::Accordion_134, 82, held(12, 22)).cents(-12),
		               Src(w::Accordion_134, 76, held(12, 22)).octave(-1)}),
		        Patch("Woodwinds", Pad,
		              {Src(w::Flute, 86, adsr(24, 56, 86, 34)),
		               Src(w::Clarinet_116, 84, adsr(22, 56, 84, 34)).octave(-1),
		               Src(w::Oboe_118, 80, adsr(20, 56, 80, 34)).cents(4),
		               Src(w::FrenchHorn_76, 78, adsr(28, 56, 80, 34)).octave(-1)})
		            .louder(3),
		        Patch("Flute Ens", Pad,
		              {Src(w::Flute, 88, held(26, 36)).cents(-6), Src(w::PanFluteLoop, 86, held(28, 36)).cents(6)})
		            .louder(-2),
		        Patch("Breathy", Pad,
		              {Src(w::WhiteNoiseLoop, 62, adsr(20, 50, 40, 30)), Src(w::Flute, 90, held(26, 34))}),
		    });
		// "Reed Wide", "Reed Oct", "Horn Soft", "Brs Soft" and "Brs Hard" are not added by any add
		// call here. Their prefixes match these timbre names, and the multis that name them come
		// after the loop.
		const Timbre timbres[] = {
		    {"Brs", Lead, Family::Brass, Src(w::Brass_78, 88, adsr(24, 56, 80, 32)).velocity(39),
		     Src(w::Brass_80, 86, adsr(26, 56, 76, 32)).cents(6).velocity(28)},
		    {"Horn", Lead, Family::Brass, Src(w::FrenchHorn_41, 88, adsr(30, 56, 84, 34)).velocity(28),
		     Src(w::Brass_79, 86, adsr(32, 56, 80, 34)).cents(5).velocity(39)},
		    {"Reed", Lead, Family::Wind, Src(w::Clarinet_116, 88, adsr(18, 54, 82, 28)),
		     Src(w::Oboe_118, 84, adsr(20, 54, 78, 28)).cents(4)},
		};
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		bank.layer("Brs+Horns", "Brass", "Horns");
		bank.layer("Tpt+Trb", "Trumpets", "Trombones");
		bank.layer("Brs Octave", "Big Brass", "Brass", 0, 12);
		bank.layer("Flute+Clar", "Flute", "Clarinet");
		bank.layer("Winds+Brs", "Woodwinds", "Soft Brass");
		bank.layer("Sax Sect", "Sax", "Tenor Sax", 4);
		bank.layer("Synth+Brs", "Synth Brs", "Poly Brass");
		bank.layer("Pan+Shaku", "Pan Flute", "Shakuhachi");
		// The upper trumpet is held to one voice above C4, and the tuba below is not limited.
		bank.split("Tuba|Tpt", Part("Tuba"), Part("Trumpet").voices(1), C4);
		bank.split("Trb|Brass", Part("Trombones"), Part("Brass"), C4);
		// Both halves are limited to one voice, so each hand plays a single line.
		bank.split("Bsn|Oboe", Part("Bassoon").voices(1), Part("Oboe").voices(1), C4);
		bank.split("BClr|Flute", Part("Bass Clar").voices(1), Part("Flute").voices(1), C4);
		bank.split("Horn|Fl", Part("Horns"), Part("Flute Ens"), C5);
		bank.velocitySwitch("Brs Velo", "Soft Brass", "Brass Stab");
		bank.velocitySwitch("Tpt Velo", "Mute Tpt", "Trumpet");
		bank.velocitySwitch("Horn Velo", "Horns", "Big Brass");
		// "Reed Wide" overlaps "Trumpets" on C4 to 127 at level 70, so upper keys sound both. The
		// lower zones run 0 to C3 - 1 and C3 to C4 - 1 without overlap.
		bank.multi("Big Band", {Part("Tuba").keys(0, C3 - 1), Part("Trombones").keys(C3, C4 - 1),
		                        Part("Trumpets").keys(C4, 127), Part("Reed Wide").keys(C4, 127).level(70)});
		// Five parts on channels 1 to 5, one per instrument, each over the full keyboard.
		bank.multi("Wind Quint", {Part("Flute").channel(1), Part("Oboe").channel(2), Part("Clarinet").channel(3),
		                          Part("Horns").channel(4), Part("Bassoon").channel(5)});
		bank.multi("Brass Sect", {Part("Trumpet").channel(1), Part("Trombones").channel(2), Part("Horns").channel(3),
		                          Part("Tuba").channel(4)});
		bank.multi("Stereo Brs", {Part("Brass").left().tune(-3), Part("Big Brass").right().tune(3)});
		bank.multi("Mono Tpt", {Part("Trumpet").voices(1), Part("Brass Pad").level(72)});
		bank.multi("Fanfare x2", {Part("Fanfare").level(88), Part("Brass Stab").level(84)});
		bank.multi("Accord Duo", {Part("Accordion").keys(0, C4 - 1), Part("Musette").keys(C4, 127)});
		bank.multi("Blues Band", {Part("Blues Harp").channel(1), Part("Harmonica").channel(2)});
		bank.multi("Breath Lay", {Part("Breathy").level(88), Part("Flute Ens").level(86)});
		bank.multi("Reed Stack", {Part("Reed").level(84), Part("Reed Oct").level(82), Part("Woodwinds").level(78)});
		bank.multi("Horn Pad", {Part("Horn Soft").level(88), Part("Brass Pad").level(88)});
		bank.multi("Swell Brs", {Part("Brass Swel").level(88), Part("Brs Soft").level(86)});
		bank.multi("Alto|Picc",
		           {Part("Alto Flute").keys(0, C5 - 1).voices(1), Part("Piccolo").keys(C5, 127).voices(1)});
		// "Ocarina" is transposed up 12 over the full range, at 2 below "Recorder".
		bank.multi("Recorders", {Part("Recorder").level(88), Part("Ocarina").level(86).transpose(12)});
		bank.multi("EngHn|Fl",
		           {Part("English Hn").keys(0, C4 - 1).voices(1), Part("Flugelhorn").keys(C4, 127).voices(1)});
		bank.multi("Stab Hits", {Part("Stab Brass").level(88), Part("Brs Hard").level(86)});
		return bank;
	}
}
