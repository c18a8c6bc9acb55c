// ROM card E1-01: percussion and effects. Drums play the sampled hits at a fixed pitch
// whatever key is struck; effects use noise, ring modulation, random and square LFOs,
// long auto-bends and echoes made from delayed sources.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;

		// A drum: the sample at a fixed pitch with a body tone under it.
		Patch drum(const char* name, w::Wave hit, int pitch, w::Wave body, int bodyPitch, int decay)
		{
			// Builds every untuned drum from two sources: the hit at level 96 and a body at level
			// 80. Both are pinned by fixed(), so any key gives the same sound. The body's struck()
			// arguments are 10 and 14 below the hit's. For example, Kick with decay 34 gives the
			// hit struck(34, 28) at C4 and the body struck(24, 20) at C1. The smallest decay
			// passed here is 26, so every argument stays positive.
			return Patch(name, Hit,
			             {Src(hit, 96, struck(decay, decay - 6)).fixed(pitch).velocity(28),
			              Src(body, 80, struck(decay - 10, decay - 14)).fixed(bodyPitch).velocity(30)});
		}

		// A cymbal or hi-hat: the sample as it was recorded, its brightness untouched, with a body
		// of noise under it.
		Patch metal(const char* name, w::Wave hit, w::Wave body, int bodyPitch, int decay)
		{
			// Same two-source shape as drum(), but the hit uses asRecorded() in place of
			// fixed(pitch), so there is no hit pitch to pass. Only the noise body is pinned, to
			// bodyPitch. For example, Hi Hat with decay 24 gives the hit struck(24, 18) and the
			// body struck(14, 10) at 80. That is the lowest decay in the bank, and it still keeps
			// the body's arguments above zero.
			return Patch(name, Hit,
			             {Src(hit, 96, struck(decay, decay - 6)).asRecorded().velocity(28),
			              Src(body, 80, struck(decay - 10, decay - 14)).fixed(bodyPitch).velocity(30)});
		}

		// A hit played backwards: it swells in over 0.4 s and stops.
		Patch reversed(const char* name, w::Wave hit, int pitch, w::Wave body, int bodyPitch)
		{
			// There is no decay parameter. Every reversed patch gets the same two adsr contours,
			// which differ only in their first argument (45 for the hit, 44 for the body). The
			// pitches are fixed as in drum(), so the key struck only chooses the note, not the
			// sound.
			return Patch(name, Hit,
			             {Src(hit, 96, adsr(45, 18, 0, 16)).fixed(pitch).velocity(28),
			              Src(body, 80, adsr(44, 18, 0, 16)).fixed(bodyPitch).velocity(30)});
		}

		// A tuned drum: the sample follows the keys, so toms and timpani can be played.
		Patch tuned(const char* name, w::Wave hit, w::Wave body, int decay)
		{
			// Neither source calls fixed(), so both follow the keyboard. This is the only helper
			// here whose drums change pitch with the key. The body drops an octave, and its
			// contour is 8 and 12 below the hit's. Timpani with decay 54 gives the hit struck(54,
			// 48) and the body struck(46, 42). noVibrato() on both keeps any vibrato off these
			// pitched hits.
			return Patch(name, Hit,
			             {Src(hit, 94, struck(decay, decay - 6)).velocity(28).noVibrato(),
			              Src(body, 82, struck(decay - 8, decay - 12)).octave(-1).velocity(28).noVibrato()});
		}
	}

	// Builds the bank in three stages: patches are added by family, the timbres are expanded
	// through addTreatments, and then the multis are defined. Multis refer to patches only by
	// their name strings. Renaming a patch therefore means renaming every Part that names it, and
	// a multi's name may repeat a patch name, as "Noise Wide" and "Zap Oct" do.
	Bank cardE101()
	{
		Bank bank;
		// Most kit pieces come from the helpers above. Ride, Kick|Snare and Shaker are written out
		// because they need more sources or settings the helpers lack. Kick|Snare gives its two
		// fixed sources opposite keyLevel values, -50 and +50, under one keyCurve(4). Shaker pairs
		// pinned noise with an asRecorded hi-hat. louder() takes small signed steps, from 2 to 7
		// in this list.
		bank.add(Family::Drum, {
		                           drum("Kick", w::BassDrum, C4, w::Sin1st, C1, 34),
		                           drum("Deep Kick", w::BassDrum, 54, w::Sin1st, 22, 40),
		                           drum("Snare", w::AcSnare, 66, w::WhiteNoise, C4, 36).louder(2),
		                           drum("Tight Snr", w::TightSnare, 66, w::WhiteNoise, 64, 30).louder(2),
		                           drum("E Snare", w::ESnare, 64, w::ETom_70, 50, 26),
		                           drum("Rimshot", w::Rim, 68, w::LogDrum_71, 72, 26).louder(3),
		                           metal("Hi Hat", w::HHat, w::WhiteNoise, 80, 24).louder(7),
		                           metal("Open Hat", w::HHatAlt, w::WhiteNoiseLoop, 84, 44),
		                           drum("Crash", w::Crash, 66, w::WhiteNoiseLoop, 80, 60),
		                           // The stick's ping: two sines a tierce apart ring-modulated, over the cymbal's wash.
		                           Patch("Ride", Hit,
		                                 {Src(w::Sin1st, 100, struck(40, 34)).fixed(84),
		                                  Src(w::Sin1st, 92, struck(40, 34)).fixed(84).above(kBellTierce).velocity(28),
		                                  Src(w::Ride, 96, struck(56, 50)).asRecorded().velocity(28),
		                                  Src(w::CrashAlt, 60, struck(60, 54)).fixed(64)})
		                               .ringMod12(true),
		                           metal("Splash", w::CrashAlt, w::WhiteNoise, 88, 40),
		                           drum("Ac Tom", w::AcTom, 62, w::Sin1st, 40, 42),
		                           drum("Low Tom", w::AcTom, 54, w::Sin1st, 33, 46),
		                           drum("E Tom", w::ETom_70, 60, w::ETom_126, 48, 44),
		                           drum("Clap", w::ESnare, 72, w::WhiteNoise, 70, 30).louder(3),
		                           reversed("Rev Snare", w::AcSnareLoop, 66, w::WhiteNoiseLoop, 76),
		                           reversed("Rev Tom", w::ETom_126, 52, w::Sin1st, 40),
		                           drum("Snare Roll", w::AcSnareLoop, 66, w::WhiteNoiseLoop, C4, 48),
		                           tuned("Timpani", w::AcTom, w::Sin1st, 54),
		                           tuned("Tuned Toms", w::ETom_70, w::ETom_126, 44),
		                           tuned("Log Toms", w::LogDrum_181, w::LogDrum_127, 38),
		                           tuned("Syn Drum", w::ETom_126, w::Triangle, 40),
		                           Patch("Kick|Snare", Hit,
		                                 {Src(w::BassDrum, 96, struck(34, 28)).fixed(C4).keyLevel(-50),
		                                  Src(w::AcSnare, 92, struck(28, 24)).fixed(66).keyLevel(50)})
		                               .keyCurve(4),
		                           Patch("Shaker", Hit,
		                                 {Src(w::WhiteNoiseLoop, 90, struck(28, 20)).fixed(84).velocity(28),
		                                  Src(w::HHat, 80, struck(24, 18)).asRecorded()}),
		                       });
		// Several patches here make their texture from delay(). Heartbeat repeats one fixed kick
		// after delay 44, and Surf repeats its noise after delay 70. Echo Drop stacks four
		// marimbas at levels 94, 84, 76 and 68, with delays 48, 56 and 62 and cents +6, 0 and -6.
		// Rain, Computer, Glass Brk and Alarm pair a Random or Square lfo with vibrato(). Zap,
		// Laser, Bomb Drop, Ghost and Noise Swep rely on autoBend, which is negative for Ghost and
		// Noise Swep.
		bank.add(
		    Family::Effect,
		    {
		        Patch("Zap", Hit,
		              {Src(w::Sin1st, 94, struck(34, 20)).octave(1), Src(w::Square3, 84, struck(30, 20)).octave(1)})
		            .autoBend(45, 30)
		            .louder(-2),
		        Patch("Laser", Hit,
		              {Src(w::Saw9, 90, struck(40, 24)).octave(1), Src(w::Sin1st, 86, struck(40, 24)).octave(1)})
		            .autoBend(50, 44),
		        Patch("Bomb Drop", Lead,
		              {Src(w::Sin1st, 94, adsr(0, 70, 60, 40)).octave(1),
		               Src(w::WhiteNoiseLoop, 70, adsr(40, 70, 40, 40))})
		            .autoBend(50, 80),
		        Patch("Wind", Pad,
		              {Src(w::WhiteNoiseLoop, 88, held(56, 60)).pressureLevel(-20),
		               Src(w::WhiteNoiseLoop, 80, held(62, 60)).octave(-2)}),
		        Patch("Surf", Pad,
		              {Src(w::WhiteNoiseLoop, 90, adsr(58, 66, 30, 60)),
		               Src(w::WhiteNoiseLoop, 84, adsr(60, 70, 20, 60)).delay(70)}),
		        Patch("Rain", Pad,
		              {Src(w::WhiteNoiseLoop, 80, held(44, 56)), Src(w::Sin1st, 74, held(10, 30)).octave(2)})
		            .lfo(60, Random)
		            .vibrato(40),
		        Patch("Computer", Lead,
		              {Src(w::Square3, 90, held(8, 22)).octave(1), Src(w::Sin1st, 84, held(8, 22)).octave(2)})
		            .lfo(70, Random)
		            .vibrato(40),
		        Patch("Alarm", Lead,
		              {Src(w::Square2, 88, held(8, 22)).octave(1), Src(w::Saw3, 80, held(8, 22)).octave(1)})
		            .lfo(30, Square)
		            .vibrato(26)
		            .louder(-3),
		        Patch("Siren", Lead,
		              {Src(w::Sin1st, 94, held(10, 30)).octave(1), Src(w::Triangle, 86, held(10, 30)).octave(1)})
		            .lfo(2, Tri)
		            .vibrato(30)
		            .louder(-3),
		        Patch("Heartbeat", Hit,
		              {Src(w::BassDrum, 96, struck(30, 24)).fixed(46),
		               Src(w::BassDrum, 90, struck(30, 24)).fixed(46).delay(44)}),
		        Patch("Ghost", Pad, {Src(w::VoiceLoop, 88, held(50, 60)), Src(w::WhiteNoiseLoop, 66, held(56, 60))})
		            .autoBend(-30, 70),
		        Patch("Metal Hit", Hit,
		              {Src(w::Sin1st, 100, struck(56, 44)).noVibrato(), Src(w::Crash, 92, struck(54, 44)).fixed(64)})
		            .ringMod12(),
		        Patch(
		            "Glass Brk", Hit,
		            {Src(w::CrashAlt, 90, struck(44, 36)).fixed(68), Src(w::Glocken_164, 84, struck(40, 30)).octave(1)})
		            .lfo(90, Random)
		            .vibrato(30),
		        Patch("Echo Drop", Pluck,
		              {Src(w::Marimba_69, 94, struck(40, 30)),
		               Src(w::Marimba_69, 84, struck(40, 30)).delay(48).attack(12).cents(6),
		               Src(w::Marimba_69, 76, struck(40, 30)).delay(56).attack(12),
		               Src(w::Marimba_69, 68, struck(40, 30)).delay(62).attack(12).cents(-6)}),
		        // Two of the ROM's loops, of bowed strings and of piano and strings, at the speed they
		        // were recorded at whatever key plays them.
		        Patch("Str+Pno Lp", Pad,
		              {Src(w::OmnibusLoop2, 88, held(20, 50)).fixed(68),
		               Src(w::OmnibusLoop3, 84, held(24, 50)).fixed(68)}),
		        Patch("Noise Swep", Lead,
		              {Src(w::WhiteNoiseLoop, 86, adsr(50, 70, 40, 50)),
		               Src(w::Saw1, 70, adsr(50, 70, 40, 50)).octave(-1)})
		            .autoBend(-40, 70),
		        // A square a tritone below the voice: the products of the two lie between harmonics.
		        Patch("Robot", Lead, {Src(w::Sin1st, 100, held(4, 20)).semitones(-6), Src(w::Voice1, 94, held(4, 20))})
		            .ringMod12(),
		    });
		// Each Timbre lists a name, a loudness, a family and two sources. Zap alone adds a
		// trailing -3. The Tom timbre lowers its second source three semitones.
		const Timbre timbres[] = {
		    {"Tom", Hit, Family::Drum, Src(w::AcTom, 92, struck(44, 38)).velocity(28),
		     Src(w::ETom_126, 86, struck(42, 36)).semitones(-3).velocity(28)},
		    {"Noise", Pad, Family::Effect, Src(w::WhiteNoiseLoop, 86, held(34, 50)), Src(w::Saw13, 70, held(40, 50))},
		    {"Zap", Hit, Family::Effect, Src(w::Sin1st, 94, struck(34, 20)).octave(1).noVibrato(),
		     Src(w::Square3, 82, struck(30, 20)).octave(1), -3},
		};
		// Runs after every add call and before the multis.
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		// The key ranges run 0–37, 38–40, 41–43, 44–46, 47–50, 51–54 and 55–127. They are
		// contiguous and share no key, so each note reaches exactly one part.
		bank.multi("Drum Kit", {Part("Kick").keys(0, 37), Part("Snare").keys(38, 40), Part("Hi Hat").keys(41, 43),
		                        Part("Open Hat").keys(44, 46), Part("Ac Tom").keys(47, 50), Part("Crash").keys(51, 54),
		                        Part("Ride").keys(55, 127)});
		// The six ranges run from 0 to 127 without gaps or overlaps. E Tom spans 47–52, so Splash
		// starts at 53.
		bank.multi("Elec Kit",
		           {Part("Deep Kick").keys(0, 37), Part("E Snare").keys(38, 40), Part("Tight Snr").keys(41, 43),
		            Part("Clap").keys(44, 46), Part("E Tom").keys(47, 52), Part("Splash").keys(53, 127)});
		// All five parts listen on channel 10. Their ranges (0–37, 38–40, 41–45, 46–53, 54–127)
		// cover every key once.
		bank.multi("Drums Ch10", {Part("Kick").keys(0, 37).channel(10), Part("Snare").keys(38, 40).channel(10),
		                          Part("Hi Hat").keys(41, 45).channel(10), Part("Tuned Toms").keys(46, 53).channel(10),
		                          Part("Crash").keys(54, 127).channel(10)});
		bank.multi("Rev Kit",
		           {Part("Kick").keys(0, 37), Part("Rev Snare").keys(38, 45), Part("Rev Tom").keys(46, 127)});
		// The ranges are built from note constants, with upper bounds of C3 - 1 and C4 - 1, so
		// neighbouring parts meet without sharing a key whatever values C3 and C4 hold.
		bank.multi("Toms",
		           {Part("Low Tom").keys(0, C3 - 1), Part("Ac Tom").keys(C3, C4 - 1), Part("E Tom").keys(C4, 127)});
		bank.multi("Timp+Roll", {Part("Timpani").keys(0, C4 - 1), Part("Snare Roll").keys(C4, 127)});
		bank.multi("Syn Drums", {Part("Syn Drum").keys(0, C4 - 1), Part("Zap").keys(C4, 127)});
		bank.multi("Percussn",
		           {Part("Log Toms").keys(0, C4 - 1), Part("Rimshot").keys(C4, C5 - 1), Part("Clap").keys(C5, 127)});
		// Wind and Rain set only a level. Bomb Drop alone gets a range, and keys(0, C2) includes
		// C2 itself.
		bank.multi("Storm", {Part("Wind").level(86), Part("Rain").level(82), Part("Bomb Drop").keys(0, C2).level(80)});
		bank.multi("Seaside", {Part("Surf").level(88), Part("Wind").level(80)});
		bank.multi("Space", {Part("Laser").keys(C4, 127), Part("Computer").keys(0, C4 - 1), Part("Ghost").level(70)});
		bank.multi("Sci-Fi", {Part("Robot").keys(0, C4 - 1), Part("Zap").keys(C4, 127)});
		bank.multi("Alarms", {Part("Alarm").keys(0, C4 - 1), Part("Siren").keys(C4, 127)});
		// Here Heartbeat's range keys(0, C3) includes C3. In Heart+Kit it stops at C3 - 1, so Tom
		// Soft owns C3 there.
		bank.multi("Haunted", {Part("Ghost").level(88), Part("Heartbeat").keys(0, C3)});
		bank.multi("Breakage", {Part("Glass Brk").keys(C4, 127), Part("Metal Hit").keys(0, C4 - 1)});
		bank.multi("Echoes", {Part("Echo Drop").level(88), Part("Zap Echo").level(80)});
		bank.multi("Loops", {Part("Str+Pno Lp").level(88), Part("Noise").level(80)});
		// The two sweeps are panned to opposite sides with left() and right(), and neither sets a
		// level.
		bank.multi("Sweeps", {Part("Noise Swep").left(), Part("Noise Bend").right()});
		bank.multi("Tom Layer", {Part("Tom").level(88), Part("Tom Hard").level(80)});
		bank.multi("Tom|Perc", {Part("Tom").keys(0, C4 - 1), Part("Log Toms").keys(C4, 127)});
		bank.multi("Kit 1+2", {Part("Kick|Snare").channel(1), Part("Tom Echo").channel(2)});
		bank.multi("FX 1-4", {Part("Laser").channel(1), Part("Zap").channel(2), Part("Alarm").channel(3),
		                      Part("Siren").channel(4)});
		bank.multi("Noise Wide", {Part("Noise Wide").left(), Part("Noise Soft").right()});
		bank.multi("Zap Oct", {Part("Zap Oct").level(88), Part("Zap Hard").level(84)});
		bank.multi("Metal Kit",
		           {Part("Kick").keys(0, 37), Part("Metal Hit").keys(38, 46), Part("Splash").keys(47, 127)});
		// voices(1) limits the part to one voice. Mono Tom applies it to both of its parts.
		bank.multi("Mono Zap", {Part("Zap Mono").voices(1)});
		bank.multi("Tom Wide", {Part("Tom Wide").level(90)});
		bank.multi("Rain Bell", {Part("Rain").level(86), Part("Noise Oct").level(78)});
		bank.multi("Bomb Run", {Part("Bomb Drop").level(88), Part("Noise Echo").level(78)});
		bank.multi("Heart+Kit", {Part("Heartbeat").keys(0, C3 - 1), Part("Tom Soft").keys(C3, 127)});
		bank.multi("Mono Tom", {Part("Tom Mono").voices(1), Part("Noise Mono").voices(1).level(70)});
		bank.multi("Tom Zap", {Part("Tuned Toms").level(88), Part("Zap Bend").level(80)});
		// Returns the bank by value once every add, addTreatments and multi call above has run.
		return bank;
	}
}
