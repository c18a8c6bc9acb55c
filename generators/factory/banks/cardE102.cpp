// ROM card E1-02: ethnic. Plucked and struck instruments of many traditions (koto,
// sitar, shamisen-like lutes, kalimba, steel drums), bamboo flutes with breath and bend,
// bagpipe and drone sounds, and hand drums.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A plucked lute: the string's attack, a ringing body, a buzz an octave up.
		Patch lute(const char* name, w::Wave string, w::Wave body, int decay, int buzzCents)
		{
			// Both sources are scaled from one decay. The string gets struck(decay, decay - 10);
			// the body gets struck(decay + 4, decay - 8), an octave up and offset by buzzCents.
			// For example, Sitar with 60 and 12 gives struck(60, 50) and an octave-up body
			// struck(64, 52) 12 cents sharp. A negative buzzCents, as Koto 2 and Sitar 2 use, puts
			// the body flat. The lowest decay passed is 40, so every argument stays positive.
			// Every lute gets bendRange(4).
			return Patch(name, Pluck,
			             {Src(string, 94, struck(decay, decay - 10)).velocity(28).keyTime(-10),
			              Src(body, 86, struck(decay + 4, decay - 8)).octave(1).cents(buzzCents).velocity(38)})
			    .bendRange(4);
		}

		// A bamboo flute: chiff into the tone, bends up into each note, vibrato follows. Towards the
		// top of the keyboard a single-cycle flute takes over from the sampled ones, and
		// breath sounds under it.
		Patch bamboo(const char* name, w::Wave chiff, w::Wave tone, int octave, int bendTime)
		{
			// The octave argument shifts all four sources together, so Dizi and Quena sit one
			// octave up as a whole. The tone and the single-cycle flute share one adsr contour.
			// Only the flute has keyLevel(40), and the noise source stays quiet at level 50.
			// bendTime feeds autoBend(-20, bendTime): 20 for Dizi and 40 for Ney. Every bamboo
			// patch gets pressureVibrato(2).
			return Patch(name, Lead,
			             {Src(chiff, 80, struck(32, 20)).octave(octave).velocity(28),
			              Src(tone, 92, adsr(24, 56, 84, 34)).octave(octave).velocity(28),
			              Src(w::Flute, 86, adsr(24, 56, 84, 34)).octave(octave).keyLevel(40),
			              Src(w::WhiteNoiseLoop, 50, adsr(20, 50, 30, 30)).velocity(28)})
			    .autoBend(-20, bendTime)
			    .pressureVibrato(2);
		}
	}

	// Patches are added by family, the three timbres are expanded, and then the splits, layers,
	// velocity switches and multis are defined. All of those refer to patches by name, so each
	// name they use must match a patch or treatment exactly.
	Bank cardE102()
	{
		Bank bank;
		// Tanpura pins its two sitar waves to notes 48 and 43, so it drones the same pair on any
		// key. All the other lutes except Kora and Gu Zheng come from lute(). Gu Zheng adds a
		// rising autoBend(20, 18) and a louder(-2) after its sources.
		bank.add(Family::Plucked,
		         {
		             Patch("Tanpura", Pad,
		                   {Src(w::Sitar_202, 90, adsr(0, 70, 60, 50)).fixed(48),
		                    Src(w::Sitar_177, 84, adsr(0, 70, 60, 50)).fixed(43)}),
		             lute("Koto", w::Koto_124, w::Koto_175, 54, 4),
		             lute("Koto 2", w::Koto_201, w::Koto_124, 50, -6),
		             lute("Sitar", w::Sitar_125, w::Sitar_176, 60, 12),
		             lute("Sitar 2", w::Sitar_177, w::Sitar_202, 58, -10),
		             lute("Shamisen", w::Koto_175, w::Clavi_50, 40, 8),
		             lute("Oud", w::AGuitar_52, w::Koto_124, 50, 6),
		             lute("Bouzouki", w::FGuitar_53, w::FGuitar_54, 54, 10),
		             lute("Banjo", w::Clavi_97, w::FGuitar_101, 40, 6),
		             lute("Mandolin", w::FGuitar_101, w::Harpsichord_98, 44, 8),
		             lute("Balalaika", w::AGuitar_100, w::Koto_201, 46, 12),
		             lute("Zither", w::Harp_174, w::Koto_175, 60, 5),
		             lute("Harp", w::Harp_68, w::Harp_200, 62, 2).louder(-2),
		             lute("Dulcimer", w::Harp_174, w::Harpsichord_157, 58, 9),
		             lute("Yang Qin", w::Koto_201, w::Glocken_66, 52, 5),
		             lute("Cimbalom", w::Harpsichord_158, w::Harp_174, 56, 7),
		             lute("Pipa", w::Koto_175, w::AGuitar_52, 46, 10),
		             Patch("Kora", Pluck,
		                   {Src(w::Harp_200, 94, struck(54, 44)).velocity(28),
		                    Src(w::Kalimba_179, 80, struck(46, 40)).octave(1)}),
		             Patch("Gu Zheng", Pluck,
		                   {Src(w::Koto_201, 94, struck(58, 44)), Src(w::Harp_68, 82, struck(56, 44)).cents(6)})
		                 .autoBend(20, 18)
		                 .louder(-2),
		         });
		// The six flutes differ only in their chiff and tone waves, octave and bend time. Bagpipe
		// sets velocity(0) on both sources and fixes the second at 45 as a drone. Hichiriki is
		// solo() with a falling autoBend(-25, 36). Sho stacks sources at 0, +7, +12 and +14
		// semitones.
		bank.add(
		    Family::Wind,
		    {
		        bamboo("Shakuhachi", w::ShakuhachiAttack, w::ShakuhachiLoop, 0, 34).louder(1),
		        bamboo("Bamboo Fl", w::PanFluteAttack, w::Shakuhachi, 0, 26),
		        bamboo("Dizi", w::PanFluteAttack, w::Flute, 1, 20),
		        bamboo("Ney", w::ShakuhachiAttack, w::PanFluteLoop, 0, 40),
		        bamboo("Pan Pipes", w::PanFluteAttack, w::PanFluteLoop, 0, 22),
		        bamboo("Quena", w::PanFluteAttack, w::Shakuhachi, 1, 28),
		        Patch("Bagpipe", Lead,
		              {Src(w::Oboe_119, 90, held(10, 20)).velocity(0),
		               Src(w::Oboe_118, 80, held(10, 20)).fixed(45).velocity(0)}),
		        Patch("Didgeridoo", Lead,
		              {Src(w::Voice1, 100, held(10, 30)).octave(-2), Src(w::Saw10, 92, held(10, 30)).octave(-2)})
		            .lfo(10)
		            .vibrato(20),
		        Patch("Hichiriki", Lead,
		              {Src(w::Oboe_118, 90, adsr(14, 54, 84, 28)),
		               Src(w::Harmonica_199, 80, adsr(14, 54, 80, 28)).cents(12)})
		            .solo()
		            .autoBend(-25, 36),
		        Patch("Sho", Pad,
		              {Src(w::Harmonica_65, 88, held(36, 40)), Src(w::Accordion_134, 84, held(38, 40)).semitones(7),
		               Src(w::Harmonica_198, 82, held(38, 40)).octave(1),
		               Src(w::Sin1st, 78, held(40, 40)).semitones(14)}),
		    });
		// Drone pins its two sitar sources to 48 and 55, seven semitones apart, regardless of key.
		bank.add(Family::Pad, {
		                          Patch("Drone", Pad,
		                                {Src(w::Sitar_176, 86, held(30, 50)).fixed(48),
		                                 Src(w::Sitar_125, 84, held(34, 50)).fixed(55)}),
		                      });
		// Angklung repeats one log-drum source after delay(30), while the other three pair two
		// related waves, one of them detuned or raised an octave.
		bank.add(Family::Struck, {
		                             Patch("Angklung", Pluck,
		                                   {Src(w::LogDrum_127, 92, struck(36, 28)).octave(1),
		                                    Src(w::LogDrum_127, 84, struck(36, 28)).octave(1).delay(30)}),
		                             Patch("Kalimba", Pluck,
		                                   {Src(w::Kalimba_178, 94, struck(40, 30)).velocity(28),
		                                    Src(w::Kalimba_180, 80, struck(36, 26)).octave(1)}),
		                             Patch("Steel Band", Pluck,
		                                   {Src(w::SteelDrum_129, 94, struck(48, 36)),
		                                    Src(w::SteelDrum_130, 84, struck(44, 34)).cents(8)})
		                                 .louder(-2),
		                             Patch("Gamelan", Pluck,
		                                   {Src(w::OrientalBell_121, 92, struck(56, 46)),
		                                    Src(w::OrientalBell_122, 84, struck(52, 44)).cents(-16)}),
		                         });
		// Tabla is the only drum here that follows the keys and bends, with autoBend(20, 14).
		// Conga, Djembe and Taiko pin their AcTom source with fixed(), and Djembe and Bongos pin a
		// Rim source at 70.
		bank.add(
		    Family::Drum,
		    {
		        Patch("Tabla", Hit,
		              {Src(w::LogDrum_127, 94, struck(38, 30)).velocity(28).noVibrato(),
		               Src(w::ETom_126, 84, struck(32, 28)).octave(1).noVibrato()})
		            .autoBend(20, 14),
		        Patch(
		            "Conga", Hit,
		            {Src(w::AcTom, 94, struck(36, 28)).fixed(70), Src(w::LogDrum_71, 84, struck(32, 26)).noVibrato()}),
		        Patch("Djembe", Hit,
		              {Src(w::AcTom, 96, struck(38, 30)).fixed(64), Src(w::Rim, 80, struck(26, 20)).fixed(70)}),
		        Patch("Taiko", Hit,
		              {Src(w::BassDrum, 96, struck(50, 40)).fixed(50), Src(w::AcTom, 90, struck(48, 40)).fixed(46)}),
		        Patch("Bongos", Hit,
		              {Src(w::LogDrum_128, 94, struck(30, 24)).noVibrato(), Src(w::Rim, 80, struck(24, 18)).fixed(70)}),
		        Patch("Temple Blk", Hit,
		              {Src(w::LogDrum_181, 94, struck(32, 24)).octave(1).noVibrato(),
		               Src(w::Sin2nd, 80, struck(26, 20)).octave(1).noVibrato()}),
		    });
		// Both bowed patches are solo() with pressureVibrato(3). Erhu adds a falling autoBend and
		// vibratoDelay(30). Sarangi's sympathetic sitar is set to velocity(0) and is 10 cents
		// sharp.
		bank.add(
		    Family::Strings,
		    {
		        Patch("Erhu", Lead,
		              {Src(w::BowedString, 86, adsr(12, 40, 0, 30)).velocity(28), Src(w::Violin, 90, held(32, 36))})
		            .solo()
		            .autoBend(-20, 30)
		            .vibratoDelay(30)
		            .pressureVibrato(3),
		        Patch("Sarangi", Lead,
		              {Src(w::Violin, 90, held(38, 34)), Src(w::Sitar_125, 76, struck(60, 40)).cents(10).velocity(0)})
		            .solo()
		            .pressureVibrato(3),
		    });
		// Only Steel carries the trailing -2. Koto and Sitar set velocity(39) on their second
		// source.
		const Timbre timbres[] = {
		    {"Koto", Pluck, Family::Plucked, Src(w::Koto_124, 94, struck(54, 44)),
		     Src(w::Koto_175, 82, struck(50, 40)).cents(6).velocity(39)},
		    {"Sitar", Pluck, Family::Plucked, Src(w::Sitar_125, 94, struck(60, 48)),
		     Src(w::Sitar_202, 82, struck(58, 46)).cents(-8).velocity(39)},
		    {"Steel", Pluck, Family::Struck, Src(w::SteelDrum_129, 94, struck(48, 36)),
		     Src(w::SteelDrum_130, 82, struck(44, 34)).octave(1), -2},
		};
		// Expands each timbre in array order.
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		// Each split takes two Parts and a key. Settings on a Part, such as voices(1) on the
		// flutes or transpose(-12) on one Bagpipe, apply only inside that split.
		bank.split("Drone|Sit", Part("Tanpura"), Part("Sitar"), C3);
		bank.split("Tabla|Sit", Part("Tabla"), Part("Sitar 2"), C4);
		bank.split("Taiko|Sha", Part("Taiko"), Part("Shakuhachi").voices(1), C3);
		bank.split("Koto|Flut", Part("Koto"), Part("Bamboo Fl").voices(1), C5);
		bank.split("Conga|Stl", Part("Conga"), Part("Steel Band"), C4);
		bank.split("Djem|Kora", Part("Djembe"), Part("Kora"), C4);
		bank.split("Bong|Mand", Part("Bongos"), Part("Mandolin"), C4);
		// Both halves use the same patch. One copy is transposed down 12 semitones, so a single
		// bagpipe sounds at two octaves across the split.
		bank.split("Drone|Pip", Part("Bagpipe").transpose(-12), Part("Bagpipe"), C3);
		// Koto x2 and Sitar x2 pass an extra number (4 and 6) that the other layers leave out.
		bank.layer("Koto x2", "Koto", "Koto 2", 4);
		bank.layer("Sitar x2", "Sitar", "Sitar 2", 6);
		bank.layer("Gamelan 2", "Gamelan", "Kalimba");
		bank.layer("Erhu+Str", "Erhu", "Sarangi");
		bank.layer("Harp+Koto", "Harp", "Gu Zheng");
		bank.layer("Pan+Quena", "Pan Pipes", "Quena");
		bank.layer("Oud+Bouz", "Oud", "Bouzouki");
		bank.layer("Sho+Hichi", "Sho", "Hichiriki");
		// No add call here creates Koto Soft, Koto Hard, Sitar Soft or Sitar Hard. Of the names
		// used in this file, only the Koto and Sitar timbres share their first word.
		bank.velocitySwitch("Koto Velo", "Koto Soft", "Koto Hard");
		bank.velocitySwitch("Sitar Velo", "Sitar Soft", "Sitar Hard");
		// Tanpura and Sitar divide the keyboard at C3. Tabla has no range and listens on channel
		// 2.
		bank.multi("Raga", {Part("Tanpura").keys(0, C3 - 1), Part("Sitar").keys(C3, 127), Part("Tabla").channel(2)});
		bank.multi("Gagaku", {Part("Sho").channel(1), Part("Hichiriki").channel(2), Part("Koto").channel(3),
		                      Part("Taiko").channel(4)});
		bank.multi("Andes", {Part("Quena").channel(1), Part("Balalaika").channel(2), Part("Bongos").channel(3)});
		bank.multi("Caribbean", {Part("Steel Band").keys(C3, 127), Part("Conga").keys(0, C3 - 1)});
		bank.multi("Highlands", {Part("Bagpipe").level(88), Part("Drone").level(80)});
		bank.multi("Outback", {Part("Didgeridoo").keys(0, C3 - 1), Part("Temple Blk").keys(C3, 127)});
		bank.multi("Silk Road", {Part("Oud").channel(1), Part("Ney").channel(2), Part("Dulcimer").channel(3)});
		bank.multi("China", {Part("Erhu").channel(1), Part("Dizi").channel(2), Part("Yang Qin").channel(3),
		                     Part("Gu Zheng").channel(4)});
		bank.multi("Africa", {Part("Kora").keys(C4, 127), Part("Djembe").keys(0, C4 - 1), Part("Kalimba").channel(2)});
		bank.multi("Steel Oct", {Part("Steel Oct").level(88), Part("Steel Echo").level(80)});
		bank.multi("Koto Wide", {Part("Koto Wide").left(), Part("Koto Echo").right()});
		bank.multi("Sitar Bend", {Part("Sitar Bend").level(88), Part("Sitar Mono").voices(1).level(80)});
		// Koto Soft is both levelled and transposed up 12 semitones, while Zither keeps its own
		// pitch. Banjo Duo does the same with Mandolin.
		bank.multi("Zither Pad", {Part("Zither").level(88), Part("Koto Soft").level(84).transpose(12)});
		bank.multi("Banjo Duo", {Part("Banjo").level(88), Part("Mandolin").level(84).transpose(12)});
		return bank;
	}
}
