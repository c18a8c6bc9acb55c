// ROM card A1-04: basses and leads. Basses sit an octave or two down with a firm attack
// and short release; leads bend over a wide range and take vibrato from the wheel and
// from pressure. The splits play the lead one note at a time (a solo single would be cut
// off by every bass note), and the Mono treatments glide as solo sounds.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A bass: a plucked or picked body with a sub-octave under it.
		Patch bass(const char* name, w::Wave body, w::Wave sub, int decay, int sustain = 30)
		{
			// The body sounds one octave down and the sub two. The sub decays 4 longer and
			// sustains 10 higher, so it outlasts the body. For Ac Bass (decay 56, default sustain
			// 30) the body gets adsr(0, 56, 30, 20) and the sub gets adsr(0, 60, 40, 20). Both
			// attacks are 0 and neither source takes vibrato.
			return Patch(name, Pluck,
			             {Src(body, 94, adsr(0, decay, sustain, 20)).octave(-1).velocity(37).noVibrato(),
			              Src(sub, 82, adsr(0, decay + 4, sustain + 10, 20)).octave(-2).velocity(28).noVibrato()});
		}

		// A synth bass: two waves, a snappy decay.
		Patch synthBass(const char* name, w::Wave a, w::Wave b, int decay, int cents)
		{
			// Both waves sit one octave down. Wave b is offset by `cents`, decays 6 sooner and
			// sustains at 30 against a's 40. Callers here pass decays from 34 to 56, so b's decay
			// runs from 28 (Acid Bass) to 50 (Sub Bass).
			return Patch(name, Pluck,
			             {Src(a, 92, adsr(0, decay, 40, 22)).octave(-1).velocity(37).noVibrato(),
			              Src(b, 88, adsr(0, decay - 6, 30, 22)).octave(-1).cents(cents).velocity(28).noVibrato()});
		}

		// A lead: wide bend, vibrato from wheel and pressure after a short delay.
		Patch lead(const char* name, w::Wave a, w::Wave b, int cents, int octaveB = 0)
		{
			// The two waves are detuned by the same amount in opposite directions, so they sit
			// twice `cents` apart. Saw Lead's 6 puts a at -6 and b at +6, 12 cents apart around
			// the played pitch. octaveB moves only b: Fat Lead (-1) doubles Saw2 an octave down,
			// and Whistle (1) puts Sin2nd an octave up.
			return Patch(name, Lead,
			             {Src(a, 90, adsr(8, 54, 86, 28)).velocity(28).cents(-cents),
			              Src(b, 88, adsr(10, 54, 80, 28)).velocity(28).cents(cents).octave(octaveB)})
			    .bendRange(7)
			    .vibratoDelay(34)
			    .pressureVibrato(2);
		}
	}

	// The card is built in a fixed order. Patches come first, then timbre treatments, then splits,
	// layers, switches and multis that name patches. Mono Bass, Stereo Ld and Oct Bass use Lead
	// Bend, Lead Wide and Bass Oct, which no add call defines. These names carry the timbre names
	// Bass and Lead as prefixes and appear only after the addTreatments loop.
	Bank cardA104()
	{
		Bank bank;
		// There are twenty-seven basses: fourteen from bass(), eight from synthBass() and five
		// inline ones. Where bass() gets a sustain, the sub gets 10 more, so Slap Pop's 10 gives
		// its sub 20. Ring Bass ring-modulates a sine 7 semitones up against DigiBass an octave
		// down.
		bank.add(Family::Bass, {
		                           bass("Ac Bass", w::AcBass_55, w::Sin1st, 56),
		                           bass("Upright Bs", w::AcBass_56, w::AcBass_104, 52),
		                           bass("Finger Bs", w::PullBass_105, w::RoundBass_60, 54),
		                           bass("Pick Bass", w::PickBass_58, w::PickBass_163, 50),
		                           bass("Pull Bass", w::PullBass_219, w::PullBass_106, 52, 20),
		                           bass("Round Bass", w::RoundBass_107, w::RoundBass_196, 56, 40).louder(-2),
		                           bass("Slap Bass", w::SlapBass_108, w::SlapBass_109, 44, 20),
		                           bass("Slap Pop", w::SlapBass_110, w::SlapBass_108, 40, 10),
		                           bass("Fretless", w::Fretless_61, w::Fretless_62, 60, 50),
		                           bass("Fretless 2", w::Fretless_111, w::Fretless_112, 60, 50),
		                           bass("Digi Bass", w::DigiBass1_57, w::DigiBass2_59, 48),
		                           bass("Harmo Bass", w::BassHarmo, w::RoundBass_197, 50).louder(-2),
		                           bass("Loop Bass", w::PullBassLoop, w::Sin1st, 54, 50),
		                           bass("Pick+Mute", w::PickBass_194, w::PickBass_195, 38, 10),
		                           synthBass("Synth Bass", w::SynthBass_113, w::SynthBass_114, 44, 6),
		                           synthBass("Saw Bass", w::Saw2, w::Saw4, 40, 9),
		                           synthBass("Sq Bass", w::Square2, w::Square4, 42, 5).louder(-4),
		                           synthBass("Digi Bs 2", w::DigiBass1_160, w::DigiBass2_161, 40, 4),
		                           synthBass("Acid Bass", w::Saw14, w::Square5, 34, 3),
		                           synthBass("Sub Bass", w::Sin1st, w::Triangle, 56, 2).louder(-3),
		                           synthBass("Wow Bass", w::DigiBass2_162, w::Saw6, 38, 12),
		                           synthBass("Hollow Bs", w::Square3, w::Sin2nd, 46, 4).louder(-2),
		                           Patch("Ring Bass", Pluck,
		                                 {Src(w::Sin1st, 100, adsr(0, 40, 30, 18)).semitones(7).noVibrato(),
		                                  Src(w::DigiBass1_192, 94, adsr(0, 46, 40, 18)).octave(-1).noVibrato()})
		                               .ringMod12(),
		                           Patch("Bass Drop", Pluck,
		                                 {Src(w::SynthBass_113, 92, adsr(0, 48, 40, 18)).octave(-1),
		                                  Src(w::Sin1st, 84, adsr(0, 52, 50, 18)).octave(-2)})
		                               .autoBend(30, 24),
		                           Patch("Bass+Harm", Pluck,
		                                 {Src(w::PullBass_105, 94, adsr(0, 52, 30, 20)).octave(-1),
		                                  Src(w::BassHarmo, 72, struck(34, 20)).octave(1)}),
		                           Patch("Fuzz Bass", Pluck,
		                                 {Src(w::FuzzMute, 86, struck(40, 18)).octave(-1),
		                                  Src(w::Saw1, 90, adsr(0, 50, 40, 18)).octave(-1).noVibrato()}),
		                           Patch("Stick Bass", Pluck,
		                                 {Src(w::RoundBass_107, 94, adsr(0, 48, 20, 18)).octave(-1),
		                                  Src(w::Tine_67, 70, struck(28, 18))}),
		                       });
		// Twelve leads come from lead(), and nine inline leads use settings lead() lacks. Screamer
		// pairs bendRange(12) with autoBend. Trill Lead and Sample&Hld set an LFO shape, and Ring
		// Lead ring-modulates a sine 19 semitones up. Oct Lead stacks four sources.
		bank.add(
		    Family::Lead,
		    {
		        lead("Saw Lead", w::Saw1, w::Saw3, 6),
		        lead("Sq Lead", w::Square1, w::Square3, 5),
		        lead("Sync Lead", w::Saw14, w::Saw17, 4).louder(1),
		        lead("Solo Synth", w::SynthSolo_74, w::SynthSolo_142, 5).louder(3),
		        lead("Fat Lead", w::Saw2, w::Saw2, 12, -1),
		        lead("Whistle", w::Sin1st, w::Sin2nd, 2, 1),
		        lead("Reed Lead", w::SynthSolo_143, w::Clarinet_116, 4),
		        lead("Mini Lead", w::Saw5, w::Square2, 7, -1),
		        lead("Thin Lead", w::Saw16, w::Square5, 5),
		        lead("Pipe Lead", w::Triangle, w::Sin3rd, 3),
		        lead("Voice Lead", w::Voice1, w::Synth2_75, 6),
		        lead("Digi Lead", w::Synth4_189, w::Synth4_190, 6).louder(3),
		        Patch("Screamer", Lead,
		              {Src(w::FuzzMute, 80, struck(30, 18)), Src(w::Saw1, 92, adsr(6, 54, 86, 30)).velocity(28)})
		            .bendRange(12)
		            .autoBend(20, 20, 20),
		        Patch("Guitar Ld", Lead,
		              {Src(w::StratGuitar, 86, struck(40, 24)).velocity(28),
		               Src(w::Strat_102, 90, adsr(4, 56, 70, 28)).velocity(28)})
		            .bendRange(12)
		            .vibratoDelay(40)
		            .pressureVibrato(3),
		        Patch("Glide Lead", Lead,
		              {Src(w::Saw3, 90, adsr(10, 54, 86, 30)), Src(w::Sin1st, 84, adsr(10, 54, 86, 30)).octave(-1)})
		            .autoBend(-25, 34),
		        Patch("Trill Lead", Lead,
		              {Src(w::Square2, 90, adsr(8, 54, 86, 28)), Src(w::Saw4, 84, adsr(8, 54, 80, 28)).noVibrato()})
		            .lfo(50, Square)
		            .vibrato(20),
		        Patch("Sample&Hld", Lead,
		              {Src(w::Square3, 88, adsr(8, 54, 86, 28)), Src(w::Saw6, 86, adsr(8, 54, 80, 28))})
		            .lfo(40, Random)
		            .vibrato(22)
		            .louder(-2),
		        Patch("Ring Lead", Lead,
		              {Src(w::Sin1st, 100, held(4, 28)).semitones(19), Src(w::Saw3, 90, adsr(4, 54, 86, 28))})
		            .ringMod12()
		            .bendRange(7),
		        Patch("Chiff Lead", Lead,
		              {Src(w::PanFluteAttack, 80, struck(30, 20)), Src(w::Square4, 90, adsr(10, 54, 84, 30))})
		            .vibratoDelay(40),
		        Patch("Brass Lead", Lead,
		              {Src(w::Brass_147, 90, adsr(18, 54, 84, 28)).velocity(28),
		               Src(w::Saw4, 84, adsr(20, 54, 80, 28)).cents(6)})
		            .autoBend(-20, 22, 16),
		        Patch("Oct Lead", Lead,
		              {Src(w::Saw3, 88, adsr(8, 54, 86, 28)), Src(w::Saw3, 82, adsr(8, 54, 82, 28)).octave(1).cents(4),
		               Src(w::Square2, 80, adsr(8, 54, 80, 28)).octave(-1),
		               Src(w::Saw7, 76, adsr(8, 54, 78, 28)).cents(-6)})
		            .bendRange(7),
		    });
		// Each timbre gives a name, loudness, family and two sources. Bass keeps both sources free
		// of vibrato, and Lead detunes its pair by -5 and +5 cents.
		const Timbre timbres[] = {
		    {"Bass", Pluck, Family::Bass, Src(w::PullBass_105, 94, adsr(0, 54, 30, 20)).octave(-1).noVibrato(),
		     Src(w::RoundBass_60, 84, adsr(0, 58, 40, 20)).octave(-2).noVibrato()},
		    {"Lead", Lead, Family::Lead, Src(w::Saw2, 90, adsr(8, 54, 86, 28)).cents(-5),
		     Src(w::Square2, 86, adsr(8, 54, 80, 28)).cents(5)},
		};
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		// A bass for the left hand below C3, a lead above it one note at a time.
		const char* const bassAndLead[][3] = {
		    {"Bass|Lead", "Finger Bs", "Saw Lead"},   {"Slap|Lead", "Slap Bass", "Sync Lead"},
		    {"Synth|Sq", "Synth Bass", "Sq Lead"},    {"Fretl|Sax", "Fretless", "Reed Lead"},
		    {"Acid|Ring", "Acid Bass", "Ring Lead"},  {"Upright|W", "Upright Bs", "Whistle"},
		    {"Sub|Fat", "Sub Bass", "Fat Lead"},      {"Pick|Gtr", "Pick Bass", "Guitar Ld"},
		    {"Round|Dig", "Round Bass", "Digi Lead"}, {"Wow|Glide", "Wow Bass", "Glide Lead"},
		    {"Bass|Voice", "Ac Bass", "Voice Lead"},  {"Ring|Oct", "Ring Bass", "Oct Lead"},
		};
		// Each row holds a split name, the patch below C3 and the patch from C3 up, unpacked by
		// structured binding. The patch names match those given to add above, abbreviations
		// included. Only the upper part is capped at one voice, so the bass zone still plays
		// chords.
		for (const auto& [name, bass, lead] : bassAndLead)
			bank.split(name, Part(bass), Part(lead).voices(1), C3);
		// Only Lead Stack (6), Lead+Oct (0, 12), Fretl Duo (4) and Acid Stack (5) pass the
		// optional numbers. The other layers take layer's defaults.
		bank.layer("Bass Stack", "Synth Bass", "Sub Bass");
		bank.layer("Slap Layer", "Slap Bass", "Slap Pop");
		bank.layer("Lead Stack", "Saw Lead", "Sq Lead", 6);
		bank.layer("Lead+Oct", "Mini Lead", "Whistle", 0, 12);
		bank.layer("Fretl Duo", "Fretless", "Fretless 2", 4);
		bank.layer("Acid Stack", "Acid Bass", "Saw Bass", 5);
		bank.velocitySwitch("Bass Velo", "Finger Bs", "Slap Pop");
		bank.velocitySwitch("Lead Velo", "Pipe Lead", "Screamer");
		bank.velocitySwitch("Pick Velo", "Pick+Mute", "Pick Bass");
		// Duo 1+2 and both 1-4 multis give every part its own channel, numbered upward from 1 in
		// list order.
		bank.multi("Duo 1+2", {Part("Finger Bs").channel(1), Part("Saw Lead").channel(2)});
		bank.multi("Bass 1-4", {Part("Finger Bs").channel(1), Part("Slap Bass").channel(2),
		                        Part("Synth Bass").channel(3), Part("Fretless").channel(4)});
		bank.multi("Lead 1-4", {Part("Saw Lead").channel(1), Part("Sq Lead").channel(2),
		                        Part("Sync Lead").channel(3).left(), Part("Solo Synth").channel(4).right()});
		// The key ranges meet without overlap. The bass ends at C3 - 1 and Lead Bend starts at C3,
		// so C3 itself plays only Lead Bend.
		bank.multi("Mono Bass", {Part("Bass").voices(1).keys(0, C3 - 1), Part("Lead Bend").voices(1).keys(C3, 127)});
		// The two parts are tuned 8 apart: -4 on the left and +4 on the right.
		bank.multi("Stereo Ld", {Part("Lead").left().tune(-4), Part("Lead Wide").right().tune(4)});
		bank.multi("Oct Bass", {Part("Bass").level(88), Part("Bass Oct").level(84)});
		// Three contiguous zones split at C2 and C4. Each upper bound is one below the next zone's
		// start, so no key reaches two zones. Only the top zone is held to one voice.
		bank.multi("3 Zones", {Part("Sub Bass").keys(0, C2 - 1), Part("Finger Bs").keys(C2, C4 - 1),
		                       Part("Solo Synth").keys(C4, 127).voices(1)});
		// These four multis repeat the split pattern with explicit key ranges, each with a
		// one-voice upper part. S&H Trill splits at C4 and the others at C3.
		bank.multi("S&H Trill", {Part("Sample&Hld").keys(0, C4 - 1), Part("Trill Lead").keys(C4, 127).voices(1)});
		bank.multi("Drop|Scrm", {Part("Bass Drop").keys(0, C3 - 1), Part("Screamer").keys(C3, 127).voices(1)});
		bank.multi("Harm|Chiff", {Part("Bass+Harm").keys(0, C3 - 1), Part("Chiff Lead").keys(C3, 127).voices(1)});
		bank.multi("Stick|Thin", {Part("Stick Bass").keys(0, C3 - 1), Part("Thin Lead").keys(C3, 127).voices(1)});
		return bank;
	}
}
