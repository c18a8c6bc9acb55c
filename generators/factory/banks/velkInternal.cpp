// The instrument's internal bank: a showcase of everything the cards hold, so that a
// first session already meets pianos, strings, brass, basses, leads, organs, bells,
// drums, world instruments and synth textures, with a few splits and layers of them.

#include "banks.h"

namespace factory
{
	// Builds the internal bank by taking named patches from all ten cards in Cards, then combining
	// them into nine splits, nine layers, three velocity switches and eleven multis. Unlike
	// cardJ103 it adds no timbres, so every part named below must appear in one of these take
	// lists.
	Bank velkInternal(const Cards& cards)
	{
		Bank bank;
		// Every take here passes Voicing::Showcase, where cardJ103 passes Voicing::Palette.
		bank.take(cards.a101, {"Grand", "E.Piano", "Tine EP", "Funk Clav", "Harpsi", "Tremolo EP", "FM Piano"},
		          Voicing::Showcase);
		bank.take(cards.a102,
		          {"Strings", "Slow Str", "Violin", "Cello", "Pizzicato", "Warm Pad", "Choir Pad", "Sweep Pad"},
		          Voicing::Showcase);
		bank.take(cards.a103, {"Brass", "Soft Brass", "Trumpet", "Horns", "Flute", "Clarinet", "Sax", "Pan Flute"},
		          Voicing::Showcase);
		bank.take(
		    cards.a104,
		    {"Finger Bs", "Slap Bass", "Fretless", "Synth Bass", "Acid Bass", "Saw Lead", "Sync Lead", "Screamer"},
		    Voicing::Showcase);
		bank.take(cards.a105, {"Jazz Organ", "Rotary", "Rock Organ", "Pipe Organ", "Choir"}, Voicing::Showcase);
		bank.take(cards.a200, {"Vibes", "Marimba", "Tub Bells", "Ring Bell", "Glocken"}, Voicing::Showcase);
		// Kick, Snare and Hi Hat feed Drums and the channel-10 zones of Jazz Trio and Rock Band.
		// Timpani appears only in Orchestra, and Zap and Wind only in FX Set.
		bank.take(cards.e101, {"Kick", "Snare", "Hi Hat", "Timpani", "Zap", "Wind"}, Voicing::Showcase);
		bank.take(cards.e102, {"Koto", "Sitar", "Shakuhachi", "Steel Band", "Tabla"}, Voicing::Showcase);
		bank.take(cards.j101, {"Super Saw", "Evolver", "S&H Bleeps", "Gated Pad", "Arp Pluck", "Glacier"},
		          Voicing::Showcase);
		bank.take(cards.j102, {"Nylon Gtr", "Steel Gtr", "Clean Gtr", "Lead Gtr", "Harp", "12 String"},
		          Voicing::Showcase);

		bank.split("Bass|Piano", Part("Finger Bs"), Part("Grand"), C3);
		bank.split("Bass|EP", Part("Fretless"), Part("E.Piano"), C3);
		bank.split("Slap|Brass", Part("Slap Bass"), Part("Brass"), C3);
		bank.split("Synth|Lead", Part("Synth Bass"), Part("Saw Lead").voices(1), C3);
		bank.split("Bass|Organ", Part("Finger Bs"), Part("Jazz Organ"), C3);
		bank.split("Cello|Vln", Part("Cello"), Part("Violin").voices(1), C4);
		bank.split("Gtr|Flute", Part("Nylon Gtr"), Part("Flute").voices(1), C4);
		bank.split("Tabla|Sit", Part("Tabla"), Part("Sitar"), C4);
		bank.split("Pad|Bells", Part("Warm Pad"), Part("Glocken"), C5);
		bank.layer("Piano+Str", "Grand", "Strings");
		bank.layer("EP+Pad", "E.Piano", "Warm Pad");
		bank.layer("Brs+Str", "Brass", "Slow Str");
		bank.layer("Org+Choir", "Pipe Organ", "Choir");
		bank.layer("Vibe+Mar", "Vibes", "Marimba");
		bank.layer("Saw+Evo", "Super Saw", "Evolver");
		bank.layer("Koto+Shak", "Koto", "Shakuhachi");
		bank.layer("12Str+Pad", "12 String", "Choir Pad");
		bank.layer("Harp+Str", "Harp", "Slow Str");
		bank.velocitySwitch("Brass Velo", "Soft Brass", "Brass");
		bank.velocitySwitch("Bass Velo", "Finger Bs", "Slap Bass");
		bank.velocitySwitch("Gtr Velo", "Clean Gtr", "Lead Gtr");
		// These are the same key boundaries the band multis use: 0-37 Kick, 38-41 Snare and 42-127
		// Hi Hat. Here the parts get no channel() call, where the band multis put them on channel
		// 10.
		bank.multi("Drums", {Part("Kick").keys(0, 37), Part("Snare").keys(38, 41), Part("Hi Hat").keys(42, 127)});
		bank.multi("Jazz Trio", {Part("Fretless").channel(1), Part("Grand").channel(2), Part("Vibes").channel(3),
		                         Part("Kick").channel(10).keys(0, 37), Part("Snare").channel(10).keys(38, 41),
		                         Part("Hi Hat").channel(10).keys(42, 127)});
		bank.multi("Rock Band", {Part("Slap Bass").channel(1), Part("Rotary").channel(2), Part("Lead Gtr").channel(3),
		                         Part("Brass").channel(4), Part("Kick").channel(10).keys(0, 37),
		                         Part("Snare").channel(10).keys(38, 41), Part("Hi Hat").channel(10).keys(42, 127)});
		// Timpani takes the same range as Pizzicato, 0 to C3 - 1, overlapping it, while the other
		// three parts cover C3 upward.
		bank.multi("Orchestra", {Part("Pizzicato").keys(0, C3 - 1), Part("Strings").keys(C3, 127),
		                         Part("Horns").keys(C3, C5 - 1).level(76), Part("Flute").keys(C5, 127).level(76),
		                         Part("Timpani").keys(0, C3 - 1).level(70)});
		bank.multi("4 Zones", {Part("Synth Bass").keys(0, C2 - 1), Part("E.Piano").keys(C2, C4 - 1),
		                       Part("Strings").keys(C4, C5 - 1), Part("Tub Bells").keys(C5, 127)});
		bank.multi("World",
		           {Part("Tabla").keys(0, C3 - 1), Part("Sitar").keys(C3, C5 - 1), Part("Steel Band").keys(C5, 127)});
		bank.multi("Synth Band", {Part("Acid Bass").channel(1), Part("Arp Pluck").channel(2),
		                          Part("Sync Lead").channel(3), Part("Glacier").channel(4)});
		bank.multi("FX Set", {Part("Zap").keys(C4, 127), Part("Wind").keys(0, C4 - 1), Part("S&H Bleeps").level(70)});
		bank.multi("Gated Lead", {Part("Gated Pad").keys(0, C4 - 1), Part("Screamer").keys(C4, 127).voices(1)});
		bank.multi("Bell Tower", {Part("Tub Bells").level(88), Part("Ring Bell").level(80)});
		// Each of the eight parts gets its own channel, 1 to 8.
		bank.multi("Sect 1-8", {Part("Grand").channel(1), Part("Strings").channel(2), Part("Brass").channel(3),
		                        Part("Finger Bs").channel(4), Part("Saw Lead").channel(5),
		                        Part("Jazz Organ").channel(6), Part("Vibes").channel(7), Part("Nylon Gtr").channel(8)});
		// library() lists this bank first, as VELKINT.
		return bank;
	}
}
