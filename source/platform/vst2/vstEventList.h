#pragma once

#include "platform/vst2/vstInterface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vst2
{
	// A VstEvents block of any length together with its MIDI and system-exclusive records,
	// to hand to the other side. The record declares room for two event pointers; the
	// block here holds as many as there are events. Capacity once reserved stays: after
	// reserve(n), clear(), adding up to n events and events() do not allocate, so the
	// audio thread can fill a list reserved beforehand.
	class VstEventList
	{
	public:
		void reserve(size_t count);
		void clear() { m_records.clear(); }
		bool empty() const { return m_records.empty(); }
		size_t size() const { return m_records.size(); }

		void addMidi(VstInt32 deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);
		// The bytes (F0 .. F7) stay the caller's and must live as long as the list is used.
		void addSysex(VstInt32 deltaFrames, const uint8_t* bytes, VstInt32 size);

		// The block with every event added since the last clear(); valid until the list changes.
		VstEvents* events();

	private:
		union Record
		{
			VstEvent event;
			VstMidiEvent midi;
			VstMidiSysexEvent sysex;
		};

		Record& addRecord();

		std::vector<Record> m_records;
		std::vector<std::byte> m_block; // the VstEvents head followed by one pointer per record
	};
}
