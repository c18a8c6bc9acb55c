/*
 * Tracks one channel's keys in three structures kept in step: per-key press counts, per-key counts
 * of releases held back by the pedal, and an oldest-first list of held keys with their velocities.
 * noteOn and noteOff update them and then call the owner's callbacks. Releasing the pedal and
 * allNotesOff replay the outstanding releases through noteOff, so every release reaches the
 * callback the same way.
 */
#include "velknoteProcessor.h"

#include <algorithm>

namespace velklib
{
	NoteProcessor::NoteProcessor(NoteOnCallback&& onNoteOn, NoteOffCallback&& onNoteOff)
	    : onNoteOnCallback(std::move(onNoteOn)), onNoteOffCallback(std::move(onNoteOff))
	{}

	void NoteProcessor::noteOn(uint8_t note, uint8_t velocity)
	{
		// Masking keeps every array index within 0 to 127, e.g. note 130 becomes 2.
		note &= kKeyCount - 1;
		++pressedCount[note];
		// Removing and then appending moves a repeated key to the newest place, so each key stays
		// listed at most once.
		removeLastPressedNote(note);
		pressedNotes[pressedNoteCount++] = {note, velocity};
		onNoteOnCallback(note, velocity);
	}

	void NoteProcessor::noteOff(uint8_t note, uint8_t velocity)
	{
		note &= kKeyCount - 1;
		if (pressedCount[note] > 0)
			--pressedCount[note];
		if (holdPedal)
		{
			++heldCount[note];
			return;
		}
		if (heldCount[note] > 0)
			--heldCount[note];

		// A key that is not listed gives velocity 0 and no handover; otherwise the newest key
		// still listed after the removal is passed as nextNote.
		const uint8_t pressedVelocity = removeLastPressedNote(note);
		if (pressedVelocity != 0 && pressedNoteCount > 0)
			onNoteOffCallback(note, velocity, pressedNotes[pressedNoteCount - 1].note, pressedVelocity);
		else
			onNoteOffCallback(note, velocity, 0, 0);
	}

	void NoteProcessor::setHoldPedal(bool down)
	{
		holdPedal = down;
		if (down)
			return;
		for (unsigned key = 0; key < kKeyCount; ++key)
			while (heldCount[key] > 0)
				noteOff(static_cast<uint8_t>(key), 127);
	}

	void NoteProcessor::allNotesOff()
	{
		holdPedal = false;
		for (unsigned key = 0; key < kKeyCount; ++key)
			while (pressedCount[key] > 0)
				noteOff(static_cast<uint8_t>(key), 64);
		clear();
	}

	void NoteProcessor::clear()
	{
		holdPedal = false;
		pressedNoteCount = 0;
		pressedCount.fill(0);
		heldCount.fill(0);
	}

	uint8_t NoteProcessor::removeLastPressedNote(uint8_t note)
	{
		const auto end = pressedNotes.begin() + pressedNoteCount;
		const auto found =
		    std::find_if(pressedNotes.begin(), end, [note](const PressedNote& p) { return p.note == note; });
		if (found == end)
			return 0;
		const uint8_t velocity = found->velocity;
		std::copy(found + 1, end, found);
		--pressedNoteCount;
		return velocity;
	}
}
