/*
 * Checks the key bookkeeping that turns presses and releases into on and off callbacks. Recorder
 * captures each callback as a string, so each test compares the exact sequence. That sequence
 * includes which held key a release hands over to and with what velocity, and a next note of 0/0
 * means no key is left. The hold pedal defers releases, and all-notes-off releases presses that
 * are still outstanding.
 */
#include "velklib/velknoteProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using velklib::NoteProcessor;

namespace
{
	// Records the callbacks as "on 60/100" and "off 64/0 next 60/90".
	struct Recorder
	{
		std::vector<std::string> calls;

		NoteProcessor make()
		{
			return NoteProcessor(
			    [this](uint8_t note, uint8_t velocity) {
				    calls.push_back("on " + std::to_string(note) + "/" + std::to_string(velocity));
			    },
			    [this](uint8_t note, uint8_t velocity, uint8_t next, uint8_t nextVelocity) {
				    calls.push_back("off " + std::to_string(note) + "/" + std::to_string(velocity) + " next " +
				                    std::to_string(next) + "/" + std::to_string(nextVelocity));
			    });
		}
	};
}

TEST(NoteProcessor, ReleasedKeyHandsOverToTheKeyHeldBeforeIt)
{
	Recorder r;
	NoteProcessor keys = r.make();
	keys.noteOn(60, 100);
	keys.noteOn(64, 90);
	keys.noteOff(64, 30);
	keys.noteOff(60, 40);
	// The hand-over carries velocity 90, the latest press's velocity, not the 100 that key 60 was
	// struck with.
	EXPECT_EQ(r.calls,
	          (std::vector<std::string>{"on 60/100", "on 64/90", "off 64/30 next 60/90", "off 60/40 next 0/0"}));
}

TEST(NoteProcessor, HoldPedalDefersReleasesUntilItGoesUp)
{
	Recorder r;
	NoteProcessor keys = r.make();
	keys.setHoldPedal(true);
	keys.noteOn(60, 100);
	keys.noteOff(60, 20);
	EXPECT_EQ(r.calls.size(), 1u);
	keys.setHoldPedal(false);
	// The deferred release arrives with velocity 127, not the 20 given to noteOff.
	EXPECT_EQ(r.calls.back(), "off 60/127 next 0/0");
}

TEST(NoteProcessor, RepeatedKeyIsListedOnceButCountedTwice)
{
	Recorder r;
	NoteProcessor keys = r.make();
	keys.noteOn(60, 100);
	keys.noteOn(60, 80);
	keys.noteOff(60, 0);
	// The result is 0 because key 60 was listed only once and the single release removed it from
	// the list.
	EXPECT_EQ(keys.removeLastPressedNote(60), 0);
	// One press is still outstanding: all-notes-off releases it once more.
	r.calls.clear();
	keys.allNotesOff();
	// all-notes-off releases with velocity 64.
	EXPECT_EQ(r.calls, std::vector<std::string>{"off 60/64 next 0/0"});
}

TEST(NoteProcessor, AllNotesOffIgnoresDeferredReleases)
{
	Recorder r;
	NoteProcessor keys = r.make();
	keys.noteOn(60, 100);
	keys.noteOn(62, 100);
	keys.setHoldPedal(true);
	keys.noteOff(62, 10);
	r.calls.clear();
	keys.allNotesOff();
	// The deferred key is still listed as held, so the release hands over to it.
	EXPECT_EQ(r.calls, std::vector<std::string>{"off 60/64 next 62/100"});
	r.calls.clear();
	keys.setHoldPedal(false);
	// Raising the pedal after all-notes-off produces no call for the deferred key.
	EXPECT_TRUE(r.calls.empty());
}

TEST(NoteProcessor, ReleaseOfAKeyNeverPressedIsHarmless)
{
	Recorder r;
	NoteProcessor keys = r.make();
	keys.noteOff(70, 5);
	keys.noteOff(200, 5);
	// Keys never pressed still report a release. Key 200 comes out as 72, which is 200 - 128.
	EXPECT_EQ(r.calls, (std::vector<std::string>{"off 70/5 next 0/0", "off 72/5 next 0/0"}));
}
