// The sister module's bank: 200 singles from 25 base timbres, each in all eight
// treatments (plain, Soft, Wide, Oct, Echo, Bend, Hard, Mono), so that a player finds
// every sound in the same eight places of its group of eight. The module has no source
// mute, so none of these sounds relies on one.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;
	}

	// Builds the module's bank from its own table alone. It takes no Cards and defines no named
	// patches, splits, layers or multis, so every entry comes from addTreatments. The table holds
	// 25 timbres, each a name, a Loudness (Pluck, Pad or Lead), a Family and two sources. Piano,
	// Clav, Mrmba, Bell and Steel add an optional trailing number. Families are shared: Keys
	// covers Piano, EPno, Clav and Harps, and Struck covers Vibe, Mrmba, Bell and Steel.
	Bank tesmoModule()
	{
		// The module's own voicings: none of them is a card's timbre.
		const Timbre timbres[] = {
		    {"Piano", Pluck, Family::Keys, Src(w::Piano, 92, struck(58, 30)),
		     Src(w::Piano1_86, 84, struck(66, 32)).keyTime(-12).velocity(39), 2},
		    {"EPno", Pluck, Family::Keys, Src(w::EPiano1_47, 90, struck(66, 34)),
		     Src(w::Tine_67, 76, struck(38, 28)).octave(1).velocity(37)},
		    {"Clav", Pluck, Family::Keys, Src(w::Clavi_50, 90, struck(42, 18)).velocity(28),
		     Src(w::Clavi_97, 84, struck(38, 18)).cents(-5).velocity(39), 1},
		    {"Harps", Pluck, Family::Keys, Src(w::Harpsichord_98, 90, struck(52, 18)).velocity(0),
		     Src(w::Harpsichord_158, 82, struck(48, 18)).octave(1).velocity(0)},
		    {"Str", Pad, Family::Strings, Src(w::String_43, 88, held(40, 46)).cents(-5),
		     Src(w::Violin, 84, held(42, 46)).cents(5)},
		    {"Pad", Pad, Family::Pad, Src(w::Saw6, 86, held(46, 54)), Src(w::StringPad, 84, held(48, 54)).cents(7)},
		    {"Choir", Pad, Family::Choir, Src(w::Voice1, 88, held(40, 50)), Src(w::Voice2, 84, held(42, 50)).cents(6)},
		    {"Brass", Lead, Family::Brass, Src(w::Brass_147, 88, adsr(22, 56, 80, 32)).velocity(28),
		     Src(w::Brass_148, 86, adsr(24, 56, 76, 32)).cents(6).velocity(39)},
		    {"Horn", Lead, Family::Brass, Src(w::FrenchHorn_41, 88, adsr(30, 56, 84, 34)).velocity(28),
		     Src(w::Brass_81, 84, adsr(32, 56, 80, 34)).cents(5).velocity(39)},
		    {"Flute", Lead, Family::Wind, Src(w::PanFluteAttack, 78, struck(32, 20)),
		     Src(w::Flute, 92, adsr(24, 56, 84, 34))},
		    {"Reed", Lead, Family::Wind, Src(w::Clarinet_117, 88, adsr(18, 54, 82, 28)),
		     Src(w::Oboe_119, 84, adsr(20, 54, 78, 28)).cents(4)},
		    {"Organ", Lead, Family::Organ, Src(w::DrawBar2, 90, held(6, 20)).velocity(0),
		     Src(w::Sin1st, 84, held(6, 20)).octave(-1).velocity(0)},
		    {"Pipe", Lead, Family::Organ, Src(w::PipeOrgan1, 88, held(14, 40)).velocity(0),
		     Src(w::PipeOrgan2, 84, held(16, 40)).octave(-1).velocity(0)},
		    {"Bass", Pluck, Family::Bass, Src(w::PickBass_163, 94, adsr(0, 54, 30, 20)).octave(-1).noVibrato(),
		     Src(w::RoundBass_197, 84, adsr(0, 58, 40, 20)).octave(-2).noVibrato()},
		    {"SynBs", Pluck, Family::Bass, Src(w::SynthBass_113, 92, adsr(0, 44, 40, 18)).octave(-1),
		     Src(w::Saw4, 86, adsr(0, 40, 30, 18)).octave(-1).cents(6).velocity(37)},
		    {"Lead", Lead, Family::Lead, Src(w::SynthSolo_74, 90, adsr(8, 54, 86, 28)).cents(-5),
		     Src(w::Square4, 86, adsr(8, 54, 80, 28)).cents(5)},
		    {"Saw", Lead, Family::Lead, Src(w::Saw4, 88, adsr(10, 56, 80, 40)).cents(-8),
		     Src(w::Saw6, 86, adsr(10, 56, 80, 40)).cents(8)},
		    {"Vibe", Pluck, Family::Struck, Src(w::Vibe_99, 94, struck(58, 44)).velocity(28),
		     Src(w::Vibe_51, 82, struck(50, 40)).octave(1).velocity(37)},
		    {"Mrmba", Pluck, Family::Struck, Src(w::Marimba_203, 94, struck(44, 34)),
		     Src(w::Marimba_69, 84, struck(40, 30)).octave(1).velocity(37), 1},
		    {"Bell", Pluck, Family::Struck, Src(w::Bell, 92, struck(64, 54)),
		     Src(w::Sin1st, 80, struck(60, 52)).above(kHighBarPartial).velocity(37), -1},
		    {"Gtr", Pluck, Family::Plucked, Src(w::FGuitar_217, 90, struck(40, 24)).octave(-1),
		     Src(w::FGuitar_54, 90, struck(58, 42)).octave(-1).velocity(39)},
		    {"Koto", Pluck, Family::Plucked, Src(w::Koto_201, 94, struck(54, 44)),
		     Src(w::Koto_175, 82, struck(50, 40)).cents(6).velocity(39)},
		    {"Sitar", Pluck, Family::Plucked, Src(w::Sitar_177, 94, struck(60, 48)),
		     Src(w::Sitar_176, 82, struck(58, 46)).cents(-8).velocity(37)},
		    {"Steel", Pluck, Family::Struck, Src(w::SteelDrum_130, 94, struck(48, 36)),
		     Src(w::SteelDrum_182, 82, struck(44, 34)).octave(1).velocity(37), -2},
		    // The ROM's loop of guitars, winds and strings over a string body.
		    {"Loop", Pad, Family::Effect, Src(w::OmnibusLoop8, 88, held(20, 50)),
		     Src(w::String_85, 82, held(24, 50)).octave(-1)},
		};
		// The bank is built with 200 and 0. The 25 timbres times the eight treatments listed above
		// give exactly 200, so adding or removing a timbre would no longer match that figure.
		Bank bank(200, 0);
		// The loop follows the table's order, so Piano's treatments are added first and Loop's
		// last.
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);
		// library() lists this bank last, as Tesmo, and runs checkComplete on it like every other
		// bank.
		return bank;
	}
}
