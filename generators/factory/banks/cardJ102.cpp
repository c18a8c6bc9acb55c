// ROM card J1-02: guitars and plucked strings. Nylon, steel, twelve-string and electric
// guitars built from the sampled pick attack over single-cycle string bodies, harmonics,
// muted and overdriven electrics, and harps.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A guitar: the sampled pick into a ringing body; high strings die faster.
		Patch guitar(const char* name, w::Wave pick, w::Wave body, int decay, int cents = 4)
		{
			// Both sources drop an octave. The body's struck() gets decay and decay minus 16, so
			// Nylon Gtr's 58 gives struck(58, 42) and Mute Gtr's 34 gives struck(34, 18). Callers
			// here pass 34 or more, which keeps the second value at 18 or above. cents defaults to
			// 4 and applies only to the body, and Harmonics passes 0. Every guitar gets
			// bendRange(5) and poly2().
			return Patch(name, Pluck,
			             {Src(pick, 90, struck(40, 24)).velocity(28).octave(-1),
			              Src(body, 90, struck(decay, decay - 16)).velocity(39).keyTime(-12).octave(-1).cents(cents)})
			    .bendRange(5)
			    .poly2();
		}

		// An electric guitar: the strat wave with a held body, bends and vibrato for solos.
		Patch electric(const char* name, w::Wave pick, w::Wave body, int sustain, int bend)
		{
			// sustain lands in the body's adsr() third slot and bend becomes the bend range, so
			// Lead Gtr's (70, 12) gives adsr(0, 60, 70, 30) and bendRange(12). No poly2() is
			// called here. The pick takes velocity 38 and the body 28, where guitar() puts 28 on
			// the pick and 39 on the body.
			return Patch(name, Pluck,
			             {Src(pick, 88, struck(40, 22)).octave(-1).velocity(38),
			              Src(body, 92, adsr(0, 60, sustain, 30)).octave(-1).velocity(28)})
			    .bendRange(bend)
			    .vibratoDelay(44)
			    .pressureVibrato(3);
		}
	}

	// Builds card J1-02 in three stages. Plucked, lead, bass and pad patches are added by name
	// first. Three timbres then expand into their treatments. After that come the splits, layers,
	// velocity switches and multis, which refer to all of these by name.
	Bank cardJ102()
	{
		Bank bank;
		// The helpers only build two sources with a fixed pick envelope. Rev Guitar, 12 String,
		// Dual Gtr, the slide and pedal steel, the harps and the last few entries spell out their
		// sources directly. They need four sources, adsr() swells, delay(), solo() or autoBend().
		bank.add(
		    Family::Plucked,
		    {
		        guitar("Nylon Gtr", w::AGuitar_216, w::AGuitar_52, 58),
		        guitar("Classical", w::AGuitar_216, w::AGuitar_100, 60, 2),
		        guitar("Steel Gtr", w::FGuitar_217, w::FGuitar_53, 60),
		        guitar("Folk Gtr", w::FGuitar_217, w::FGuitar_54, 58, 6),
		        guitar("Jumbo", w::FGuitar_217, w::FGuitar_101, 62, 3),
		        guitar("Gtr Loop", w::FGuitarLoop, w::FGuitar_53, 56).louder(5),
		        // A guitar chord played backwards: it swells in over 0.4 s and stops.
		        Patch("Rev Guitar", Pluck,
		              {Src(w::FGuitar_54, 90, adsr(45, 18, 0, 16)).octave(-1).velocity(28),
		               Src(w::AGuitar_100, 84, adsr(44, 18, 0, 16)).octave(-1).velocity(39)})
		            .bendRange(5),
		        guitar("Jazz Gtr", w::StratGuitar, w::AGuitar_52, 54, 2).louder(1),
		        guitar("Harmonics", w::GuitarHarmo, w::Sin2nd, 60, 0),
		        guitar("Mute Gtr", w::FuzzMute, w::Strat_103, 34, 2).louder(2),
		        electric("Clean Gtr", w::StratGuitar, w::Strat_102, 40, 5),
		        electric("Strat", w::StratGuitar, w::Strat_103, 44, 5),
		        electric("Drive Gtr", w::FuzzMute, w::Saw3, 60, 7).louder(-1),
		        electric("Lead Gtr", w::StratGuitar, w::Saw11, 70, 12),
		        electric("Power Chd", w::FuzzMute, w::Saw12, 66, 2),
		        electric("Funk Gtr", w::FuzzMute, w::Strat_102, 20, 2),
		        electric("Chorus Gtr", w::StratGuitar, w::Strat_103, 40, 5),
		        electric("Bright Gtr", w::StratGuitar, w::Saw2, 50, 5),
		        electric("Twang", w::StratGuitar, w::Strat_102, 30, 2),
		        electric("Blues Gtr", w::StratGuitar, w::Saw5, 56, 7),
		        electric("Crunch", w::FuzzMute, w::Saw13, 50, 5),
		        guitar("Parlour", w::AGuitar_216, w::AGuitar_100, 54, 3),
		        guitar("Resonator", w::FGuitar_217, w::Koto_201, 56, 5),
		        guitar("Baritone", w::FGuitar_217, w::FGuitar_54, 62, 4),
		        Patch("12 String", Pluck,
		              {Src(w::FGuitar_217, 88, struck(40, 24)).octave(-1),
		               Src(w::FGuitar_53, 88, struck(60, 44)).octave(-1),
		               Src(w::FGuitar_54, 82, struck(56, 40)).cents(8),
		               Src(w::FGuitar_217, 76, struck(36, 22)).cents(-6)})
		            .bendRange(5),
		        Patch("Dual Gtr", Pluck,
		              {Src(w::AGuitar_216, 88, struck(40, 24)).octave(-1),
		               Src(w::AGuitar_52, 88, struck(58, 42)).octave(-1).cents(-6),
		               Src(w::FGuitar_217, 84, struck(40, 24)).octave(-1),
		               Src(w::FGuitar_53, 84, struck(60, 44)).octave(-1).cents(6)})
		            .poly2(),
		        Patch("Slide Gtr", Pluck,
		              {Src(w::StratGuitar, 86, struck(40, 24)).octave(-1),
		               Src(w::Strat_102, 92, adsr(0, 60, 50, 30)).octave(-1)})
		            .solo()
		            .autoBend(-25, 40)
		            .bendRange(12),
		        Patch("Pedal Stl", Pluck,
		              {Src(w::GuitarHarmo, 84, struck(40, 30)), Src(w::Strat_103, 92, adsr(10, 62, 60, 40)).octave(-1)})
		            .autoBend(-20, 50)
		            .vibratoDelay(50),
		        Patch(
		            "Harp", Pluck,
		            {Src(w::Harp_68, 94, struck(62, 52)).velocity(28), Src(w::Harp_174, 80, struck(58, 50)).octave(1)})
		            .louder(-2),
		        Patch("Concert Hp", Pluck,
		              {Src(w::Harp_200, 94, struck(64, 56)).velocity(28),
		               Src(w::Harp_68, 84, struck(62, 54)).cents(5).velocity(28)})
		            .louder(-3),
		        Patch(
		            "Harp Gliss", Pluck,
		            {Src(w::Harp_68, 94, struck(60, 52)), Src(w::Harp_174, 84, struck(60, 52)).delay(22).semitones(4)}),
		        Patch("Mandolin", Pluck,
		              {Src(w::FGuitar_101, 90, struck(42, 30)), Src(w::FGuitar_101, 86, struck(42, 30)).cents(10)}),
		        Patch("Banjo", Pluck, {Src(w::FGuitar_217, 90, struck(38, 24)), Src(w::Clavi_97, 84, struck(36, 24))}),
		        Patch("Ukulele", Pluck,
		              {Src(w::AGuitar_216, 90, struck(40, 26)), Src(w::AGuitar_100, 86, struck(44, 30))}),
		        Patch("Gtr Echo", Pluck,
		              {Src(w::StratGuitar, 90, struck(40, 24)).octave(-1),
		               Src(w::Strat_102, 90, struck(56, 40)).octave(-1),
		               Src(w::StratGuitar, 78, struck(40, 24)).octave(-1).delay(46),
		               Src(w::Strat_102, 78, struck(56, 40)).octave(-1).delay(46)}),
		    });
		// The second Patch argument is a Loudness enumerator, bare through the using enum above,
		// and is chosen apart from the Family. The leads use Lead while both basses below use
		// Pluck. The Feedback multi at the end names this Feedback patch as a part.
		bank.add(Family::Lead, {
		                           Patch("Fuzz Lead", Lead,
		                                 {Src(w::FuzzMute, 84, struck(40, 20)).octave(-1),
		                                  Src(w::Saw1, 92, adsr(0, 60, 80, 30)).octave(-1)})
		                               .solo()
		                               .bendRange(12)
		                               .vibratoDelay(36)
		                               .pressureVibrato(4),
		                           Patch("Feedback", Lead,
		                                 {Src(w::Strat_102, 92, adsr(0, 54, 60, 30)).octave(-1),
		                                  Src(w::Sin1st, 86, held(60, 30)).octave(1)})
		                               .solo()
		                               .bendRange(12),
		                       });
		bank.add(Family::Bass,
		         {
		             Patch("Bass Gtr", Pluck,
		                   {Src(w::PullBass_219, 94, adsr(0, 52, 30, 20)).octave(-1).noVibrato(),
		                    Src(w::PickBass_58, 86, adsr(0, 50, 30, 20)).octave(-2).noVibrato().velocity(37)}),
		             Patch("Fretless", Pluck,
		                   {Src(w::Fretless_61, 94, adsr(0, 58, 50, 22)).octave(-1),
		                    Src(w::Fretless_111, 84, adsr(0, 60, 50, 22)).octave(-2)})
		                 .bendRange(12),
		         });
		bank.add(Family::Pad,
		         Patch("Gtr Pad", Pad,
		               {Src(w::FGuitarLoop, 86, held(40, 50)), Src(w::StringPad, 84, held(44, 52)).cents(6)}));
		// Each Timbre gives a name, a Loudness, a Family and two sources. The multis below ask for
		// parts such as Elec Wide, Nylon Hard, Steel Echo and Nylon Mono, which no patch above is
		// called. Each is one of these timbre names followed by a treatment word, so renaming a
		// timbre affects those multis.
		const Timbre timbres[] = {
		    {"Nylon", Pluck, Family::Plucked, Src(w::AGuitar_216, 90, struck(40, 24)).octave(-1),
		     Src(w::AGuitar_52, 90, struck(58, 42)).octave(-1).velocity(39)},
		    {"Steel", Pluck, Family::Plucked, Src(w::FGuitar_217, 90, struck(40, 24)).octave(-1),
		     Src(w::FGuitar_53, 90, struck(60, 44)).octave(-1).velocity(39)},
		    {"Elec", Pluck, Family::Plucked, Src(w::StratGuitar, 88, struck(40, 22)).octave(-1).velocity(39),
		     Src(w::Strat_102, 92, adsr(0, 60, 40, 30)).octave(-1)},
		};
		// This runs before any split, layer, switch or multi, all of which refer to the names that
		// result.
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		// The three bass splits use C3, Chd|Lead uses C4 and Nyl|Harp uses C5.
		bank.split("Bass|Gtr", Part("Bass Gtr"), Part("Steel Gtr"), C3);
		bank.split("Bass|Jazz", Part("Fretless"), Part("Jazz Gtr"), C3);
		bank.split("Bass|Elec", Part("Bass Gtr"), Part("Clean Gtr"), C3);
		bank.split("Chd|Lead", Part("Power Chd"), Part("Lead Gtr"), C4);
		bank.split("Nyl|Harp", Part("Nylon Gtr"), Part("Harp"), C5);
		// layer() takes plain name strings, not Part objects. Gtr x2 passes an extra 6, Strat x2
		// passes 5, and Drive x2 passes 0 and -12, values the other layers leave out.
		bank.layer("Nylon+Str", "Nylon Gtr", "Gtr Pad");
		bank.layer("Gtr x2", "Steel Gtr", "Folk Gtr", 6);
		bank.layer("12 Str+", "12 String", "Jumbo");
		bank.layer("Harps", "Harp", "Concert Hp");
		bank.layer("Strat x2", "Strat", "Chorus Gtr", 5);
		bank.layer("Drive x2", "Drive Gtr", "Power Chd", 0, -12);
		bank.layer("Clean+Ech", "Clean Gtr", "Gtr Echo");
		bank.layer("Mand+Banjo", "Mandolin", "Banjo");
		bank.velocitySwitch("Gtr Velo", "Nylon Gtr", "Steel Gtr");
		bank.velocitySwitch("Mute Velo", "Mute Gtr", "Funk Gtr");
		bank.velocitySwitch("Elec Velo", "Clean Gtr", "Drive Gtr");
		bank.multi("Band Gtrs", {Part("Bass Gtr").channel(1), Part("Clean Gtr").channel(2), Part("Lead Gtr").channel(3),
		                         Part("Steel Gtr").channel(4)});
		bank.multi("Stereo Gtr", {Part("Steel Gtr").left().tune(-4), Part("Folk Gtr").right().tune(4)});
		// Both parts come from the Elec timbre's treatments, not from the electric() patches.
		bank.multi("Stereo Ele", {Part("Elec").left(), Part("Elec Wide").right()});
		bank.multi("Slide Duo", {Part("Slide Gtr").voices(1), Part("Pedal Stl").channel(2)});
		// The ranges abut. Bass Gtr ends at C3 - 1 where Banjo starts, and Banjo ends at C5 - 1
		// where Pedal Stl starts and runs to 127, so no key number is claimed by two zones.
		bank.multi("Country",
		           {Part("Bass Gtr").keys(0, C3 - 1), Part("Banjo").keys(C3, C5 - 1), Part("Pedal Stl").keys(C5, 127)});
		// These multis draw mostly on treatment names. Flamenco and Harmonix each pair one with a
		// named patch, and the first part takes the higher level.
		bank.multi("Flamenco", {Part("Nylon Hard").level(88), Part("Classical").level(84)});
		bank.multi("Harmonix", {Part("Harmonics").level(88), Part("Nylon Oct").level(80)});
		bank.multi("Feedback", {Part("Feedback").voices(1), Part("Fuzz Lead").voices(1).level(80)});
		bank.multi("Echo Gtrs", {Part("Steel Echo").left(), Part("Nylon Echo").right()});
		bank.multi("Bend Gtrs", {Part("Elec Bend").level(88), Part("Steel Bend").level(84)});
		bank.multi("Mono Gtrs", {Part("Elec Mono").voices(1), Part("Nylon Mono").voices(1).level(80)});
		bank.multi("Soft Gtrs", {Part("Nylon Soft").level(88), Part("Steel Soft").level(86)});
		bank.multi("Uke|Mand", {Part("Ukulele").keys(0, C5 - 1), Part("Mandolin").keys(C5, 127)});
		bank.multi("Gliss Pad", {Part("Harp Gliss").level(88), Part("Gtr Pad").level(82)});
		bank.multi("Loop Gtrs", {Part("Gtr Loop").level(88), Part("Rev Guitar").level(80)});
		bank.multi("Funk Duo", {Part("Bright Gtr").level(88), Part("Funk Gtr").level(84)});
		// library() keeps this bank in Cards as j102. cardJ103 and velkInternal take Nylon Gtr,
		// Steel Gtr, Clean Gtr, Lead Gtr, Harp and 12 String from it by name, so renaming those
		// patches reaches those banks too.
		return bank;
	}
}
