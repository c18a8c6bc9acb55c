#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace velklib
{
	// Follows the keys of one MIDI channel: counts presses, remembers the order in
	// which keys are held so that a released key can hand over to the one held
	// before it, and defers releases while the hold pedal is down.
	class NoteProcessor
	{
	public:
		using NoteOnCallback = std::function<void(uint8_t note, uint8_t velocity)>;
		// nextVelocity 0: no key takes over; otherwise nextNote is the newest key still held.
		using NoteOffCallback =
		    std::function<void(uint8_t note, uint8_t velocity, uint8_t nextNote, uint8_t nextVelocity)>;

		NoteProcessor(NoteOnCallback&& onNoteOn, NoteOffCallback&& onNoteOff);

		void noteOn(uint8_t note, uint8_t velocity);
		void noteOff(uint8_t note, uint8_t velocity);
		void setHoldPedal(bool down);
		// Releases every outstanding press with velocity 64, ignoring deferred releases.
		void allNotesOff();
		void clear();

		// Removes the first entry for `note` and returns its velocity, 0 when it is not held.
		uint8_t removeLastPressedNote(uint8_t note);

	private:
		static constexpr unsigned kKeyCount = 128;

		struct PressedNote
		{
			uint8_t note;
			uint8_t velocity;
		};

		std::array<int32_t, kKeyCount> pressedCount{};
		std::array<int32_t, kKeyCount> heldCount{};
		// Oldest first; a key is listed at most once, so 128 entries always suffice.
		std::array<PressedNote, kKeyCount> pressedNotes{};
		unsigned pressedNoteCount = 0;
		NoteOnCallback onNoteOnCallback;
		NoteOffCallback onNoteOffCallback;
		bool holdPedal = false;
	};
}
