#pragma once

#include "velktypes.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace velklib
{
	// A list of MIDI events that keeps the storage of the events it held, their
	// system-exclusive bytes included: once it has held as many events of a size, it
	// takes them again without allocating.
	class MidiEventList
	{
	public:
		// Room for `events` events of up to `sysexBytes` system-exclusive bytes each.
		void reserve(size_t events, size_t sysexBytes)
		{
			if (m_events.size() < events)
				m_events.resize(events);
			for (SMidiEvent& event : m_events)
				event.sysex.reserve(sysexBytes);
		}

		// Appends a copy of `event`, made in the storage of an earlier event where there is one.
		void add(const SMidiEvent& event)
		{
			if (m_count < m_events.size())
				m_events[m_count] = event;
			else
				m_events.push_back(event);
			++m_count;
		}

		void clear() { m_count = 0; }
		size_t size() const { return m_count; }
		bool empty() const { return m_count == 0; }
		std::span<SMidiEvent> events() { return {m_events.data(), m_count}; }

		void swap(MidiEventList& other)
		{
			m_events.swap(other.m_events);
			std::swap(m_count, other.m_count);
		}

	private:
		std::vector<SMidiEvent> m_events; // the list is the first m_count; the others keep their storage
		size_t m_count = 0;
	};
}
