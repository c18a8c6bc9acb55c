#include "platform/vst2/vstEventList.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vst2
{
	namespace
	{
		constexpr size_t kHeadSize = offsetof(VstEvents, events);
		constexpr size_t kDeclaredPointers = sizeof(VstEvents::events) / sizeof(VstEvent*);

		// Never smaller than the declared record, so that a reader of an empty or
		// one-event list stays inside the block.
		size_t blockSize(size_t count) { return kHeadSize + std::max(count, kDeclaredPointers) * sizeof(VstEvent*); }
	}

	void VstEventList::reserve(size_t count)
	{
		m_records.reserve(count);
		m_block.reserve(blockSize(count));
	}

	void VstEventList::addMidi(VstInt32 deltaFrames, uint8_t status, uint8_t data1, uint8_t data2)
	{
		VstMidiEvent& midi = addRecord().midi;
		midi.type = kVstMidiType;
		midi.byteSize = sizeof(VstMidiEvent);
		midi.deltaFrames = deltaFrames;
		midi.midiData[0] = static_cast<char>(status);
		midi.midiData[1] = static_cast<char>(data1);
		midi.midiData[2] = static_cast<char>(data2);
	}

	void VstEventList::addSysex(VstInt32 deltaFrames, const uint8_t* bytes, VstInt32 size)
	{
		VstMidiSysexEvent& sysex = addRecord().sysex;
		sysex.type = kVstSysExType;
		sysex.byteSize = sizeof(VstMidiSysexEvent);
		sysex.deltaFrames = deltaFrames;
		sysex.dumpBytes = size;
		// The interface has no const here; readers do not write to the bytes.
		sysex.sysexDump = const_cast<char*>(reinterpret_cast<const char*>(bytes));
	}

	VstEventList::Record& VstEventList::addRecord()
	{
		Record& record = m_records.emplace_back();
		// Padding included, so that readers of either field width agree.
		std::memset(&record, 0, sizeof(record));
		return record;
	}

	VstEvents* VstEventList::events()
	{
		m_block.assign(blockSize(m_records.size()), std::byte{0});
		auto* block = new (m_block.data()) VstEvents{};
		block->numEvents = static_cast<VstInt32>(m_records.size());
		// Pointers past the declared two lie outside the record's type: write them as bytes.
		for (size_t i = 0; i < m_records.size(); ++i)
		{
			VstEvent* event = &m_records[i].event;
			std::memcpy(m_block.data() + kHeadSize + i * sizeof(VstEvent*), &event, sizeof(event));
		}
		return block;
	}
}
