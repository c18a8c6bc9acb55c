// ROM card J1-03: splits and layers. A palette of the other cards' strongest basses,
// keys, pads, leads and drums, plus four layer-friendly timbres in all their treatments,
// arranged into 32 keyboard splits, layers, velocity switches and band set-ups.

#include "banks.h"

namespace factory
{
	namespace
	{
		using enum Loudness;
	}

	// Builds card J1-03 in three stages. It takes named patches from eight of the cards in Cards,
	// adds four timbres with their treatments, then combines both. Eleven splits, ten layers,
	// three velocity switches and eight multis make up its 32 set-ups.
	Bank cardJ103(const Cards& cards)
	{
		Bank bank;
		// Every take uses Voicing::Palette. Each part named below is either one of these taken
		// names or a name derived from the timbres that follow.
		bank.take(cards.a101, {"Grand", "E.Piano", "Funk Clav", "Harpsi", "Tine Bell", "Wurly"}, Voicing::Palette);
		bank.take(cards.a102, {"Strings", "Warm Pad", "Choir Pad", "Pizzicato", "Violin", "Glass Pad"},
		          Voicing::Palette);
		bank.take(cards.a103, {"Brass", "Trumpet", "Flute", "Sax", "Horns"}, Voicing::Palette);
		bank.take(cards.a104, {"Finger Bs", "Slap Bass", "Synth Bass", "Fretless", "Saw Lead", "Sq Lead"},
		          Voicing::Palette);
		bank.take(cards.a105, {"Jazz Organ", "Rotary", "Choir"}, Voicing::Palette);
		bank.take(cards.a200, {"Vibes", "Marimba"}, Voicing::Palette);
		// Kick, Snare and Hi Hat are used only as the channel-10 drum zones of Jazz Band and Rock
		// Band.
		bank.take(cards.e101, {"Kick", "Snare", "Hi Hat"}, Voicing::Palette);
		// Nylon Gtr from card J1-02 is used only by the Gtr|Sax split.
		bank.take(cards.j102, {"Nylon Gtr"}, Voicing::Palette);
		// The second field is the Loudness and the third the Family, so Layer is Loudness Pad in
		// Family::Pad while Sub is Pluck in Family::Bass. Bell's upper source is placed with
		// above(kBellTierce) rather than an octave or cents offset.
		const Timbre timbres[] = {
		    {"Layer", Pad, Family::Pad, Src(w::StringPad, 86, held(38, 50)).cents(-5),
		     Src(w::MelloPad, 84, held(34, 50)).cents(5)},
		    {"Sub", Pluck, Family::Bass, Src(w::Sin1st, 94, adsr(0, 60, 60, 20)).octave(-1).noVibrato(),
		     Src(w::Saw9, 80, adsr(0, 60, 50, 20)).octave(-1).noVibrato(), -2},
		    {"Bell", Pluck, Family::Struck, Src(w::Bell, 92, struck(62, 52)),
		     Src(w::Sin1st, 80, struck(56, 48)).above(kBellTierce), -1},
		    {"Synth", Lead, Family::Lead, Src(w::Saw3, 88, adsr(10, 56, 80, 40)).cents(-6),
		     Src(w::Square3, 86, adsr(10, 56, 80, 40)).cents(6)},
		};
		// Layer Soft, Synth Oct, Synth Hard and Bell Soft, used below, come from these treatments.
		for (const Timbre& timbre : timbres)
			bank.addTreatments(timbre);

		bank.split("Bass|Piano", Part("Finger Bs"), Part("Grand"), C3);
		bank.split("Bass|EP", Part("Fretless"), Part("E.Piano"), C3);
		bank.split("Slap|Brass", Part("Slap Bass"), Part("Brass"), C3);
		// The second part here, and in Pad|Flute, Str|Tpt, Pizz|Vln and Gtr|Sax, is given
		// voices(1).
		bank.split("Synth|Lead", Part("Synth Bass"), Part("Saw Lead").voices(1), C3);
		bank.split("Bass|Organ", Part("Finger Bs"), Part("Jazz Organ"), C3);
		bank.split("Bass|Vibes", Part("Fretless"), Part("Vibes"), C3);
		bank.split("Pad|Flute", Part("Warm Pad"), Part("Flute").voices(1), C5);
		bank.split("Str|Tpt", Part("Strings"), Part("Trumpet").voices(1), C4);
		bank.split("Pizz|Vln", Part("Pizzicato"), Part("Violin").voices(1), C4);
		bank.split("Gtr|Sax", Part("Nylon Gtr"), Part("Sax").voices(1), C4);
		bank.split("Sub|Synth", Part("Sub"), Part("Synth"), C3);
		bank.layer("Piano+Str", "Grand", "Strings");
		bank.layer("Piano+Pad", "Grand", "Warm Pad");
		bank.layer("EP+Pad", "E.Piano", "Layer");
		bank.layer("Brs+Str", "Brass", "Strings");
		bank.layer("Org+Choir", "Rotary", "Choir");
		bank.layer("Vibe+Pad", "Vibes", "Glass Pad");
		bank.layer("Bell+Pad", "Bell", "Layer Soft");
		bank.layer("Flute+Str", "Flute", "Strings");
		bank.layer("Sax+Brass", "Sax", "Horns");
		bank.layer("Synth Oct", "Synth", "Synth Oct");
		bank.velocitySwitch("Piano|Brs", "Grand", "Brass");
		bank.velocitySwitch("Pad|Stab", "Warm Pad", "Synth Hard");
		bank.velocitySwitch("Bass Velo", "Finger Bs", "Slap Bass");
		bank.multi("Trio", {Part("Finger Bs").keys(0, C3 - 1), Part("Grand").keys(C3, 127),
		                    Part("Strings").keys(C3, 127).level(70)});
		// The drums share channel 10 and divide the keys into 0-37, 38-41 and 42-127, so Kick,
		// Snare and Hi Hat never overlap. The melodic parts use channels 1 to 4.
		bank.multi("Jazz Band", {Part("Fretless").channel(1), Part("Grand").channel(2), Part("Vibes").channel(3),
		                         Part("Sax").channel(4), Part("Kick").channel(10).keys(0, 37),
		                         Part("Snare").channel(10).keys(38, 41), Part("Hi Hat").channel(10).keys(42, 127)});
		bank.multi("Rock Band", {Part("Slap Bass").channel(1), Part("Rotary").channel(2), Part("Saw Lead").channel(3),
		                         Part("Brass").channel(4), Part("Kick").channel(10).keys(0, 37),
		                         Part("Snare").channel(10).keys(38, 41), Part("Hi Hat").channel(10).keys(42, 127)});
		bank.multi("Orchestra", {Part("Pizzicato").keys(0, C3 - 1), Part("Strings").keys(C3, 127),
		                         Part("Horns").keys(C3, C5 - 1).level(76), Part("Flute").keys(C5, 127).level(76)});
		// The zones change at C2, C4 and C5, and each ends one key below where the next begins.
		bank.multi("4 Zones", {Part("Synth Bass").keys(0, C2 - 1), Part("E.Piano").keys(C2, C4 - 1),
		                       Part("Strings").keys(C4, C5 - 1), Part("Tine Bell").keys(C5, 127)});
		bank.multi("Funk Set", {Part("Slap Bass").keys(0, C3 - 1), Part("Funk Clav").keys(C3, 127),
		                        Part("Wurly").keys(C3, 127).level(70)});
		bank.multi("Baroque", {Part("Harpsi").channel(1), Part("Strings").channel(2), Part("Flute").channel(3)});
		// Bell Soft gets only a level and no key range, unlike the two mallet zones.
		bank.multi("Mallets",
		           {Part("Marimba").keys(0, C4 - 1), Part("Vibes").keys(C4, 127), Part("Bell Soft").level(70)});
		return bank;
	}
}
