/*
 * Walks a standard MIDI file chunk by chunk and appends only its system-exclusive data to a byte
 * vector. readStream checks and skips the header chunk, hands each track chunk to readTrack and
 * skips any other chunk. readTrack reads a delta time and a status for each event, copying sysex
 * payloads and skipping meta and channel events until the end of the track. Running status lives
 * per track: channel events set it, and sysex and meta events clear it.
 */
#include "midiToSysex.h"

#include "base/midi.h"
#include "logging.h"

#include <cstring>

namespace velklib
{
	namespace
	{
		constexpr int kSysexEvent = 0xF0;
		constexpr int kEscapeEvent = 0xF7; // continuation packet or raw bytes
		constexpr int kMetaEvent = 0xFF;
		constexpr int kEndOfTrack = 0x2F;
		constexpr int kMaxVarLenBytes = 4;

		bool skipBytes(FILE* file, long count)
		{
			// Reads byte by byte, so the end of the stream is noticed; a count of zero or below
			// skips nothing and succeeds.
			for (long i = 0; i < count; ++i)
				if (std::fgetc(file) == EOF)
					return false;
			return true;
		}

		// Appends `count` bytes of the stream, or nothing when the stream ends first.
		bool appendBytes(std::vector<uint8_t>& out, FILE* file, int count)
		{
			const size_t start = out.size();
			for (int i = 0; i < count; ++i)
			{
				const int byte = std::fgetc(file);
				if (byte == EOF)
				{
					// A run cut short by the end of the stream leaves `out` as it was.
					out.resize(start);
					return false;
				}
				out.push_back(static_cast<uint8_t>(byte));
			}
			return true;
		}

		enum class EventResult
		{
			Next,
			EndOfTrack,
			Failed,
		};

		EventResult readSysexEvent(std::vector<uint8_t>& out, FILE* file, int status)
		{
			int count = 0;
			const int length = MidiToSysex::readVarLen(file, &count);
			if (length < 0)
			{
				LOG("Failed to read variable length variable");
				return EventResult::Failed;
			}
			const size_t start = out.size();
			// An F0 event's stored length leaves out the F0 itself, so it is put back and every
			// copied message starts with F0; an F7 event's bytes go out as stored.
			if (status == kSysexEvent)
				out.push_back(static_cast<uint8_t>(kSysexEvent));
			if (!appendBytes(out, file, length))
			{
				// Also drops the F0 pushed above, which appendBytes alone would keep.
				out.resize(start);
				LOG("Unexpected end of file inside a system exclusive event");
				return EventResult::Failed;
			}
			return EventResult::Next;
		}

		EventResult readMetaEvent(FILE* file)
		{
			const int type = std::fgetc(file);
			int count = 0;
			// A missing type byte counts as an unreadable length.
			const int length = type == EOF ? -1 : MidiToSysex::readVarLen(file, &count);
			if (length < 0)
			{
				LOG("Failed to read variable length variable");
				return EventResult::Failed;
			}
			if (type == kEndOfTrack)
				return EventResult::EndOfTrack;
			if (!skipBytes(file, length))
			{
				LOG("Unexpected end of file inside a meta event");
				return EventResult::Failed;
			}
			return EventResult::Next;
		}

		// A channel message; `firstByte` is its status or, under running status, its first data byte.
		EventResult skipChannelEvent(FILE* file, int firstByte, int& runningStatus)
		{
			int dataBytes = 0;
			// A status byte has its top bit set; under running status the byte just read was
			// already the first data byte, so one fewer is left to skip.
			if (firstByte & 0x80)
			{
				runningStatus = firstByte;
				dataBytes = MidiStatus::dataByteCount(static_cast<uint8_t>(firstByte));
			}
			else if (runningStatus != 0)
			{
				dataBytes = MidiStatus::dataByteCount(static_cast<uint8_t>(runningStatus)) - 1;
			}
			else
			{
				LOG("Data byte ", firstByte, " without running status");
				return EventResult::Failed;
			}
			if (!skipBytes(file, dataBytes))
			{
				LOG("Unexpected end of file inside a channel event");
				return EventResult::Failed;
			}
			return EventResult::Next;
		}
	}

	bool MidiToSysex::readFile(std::vector<uint8_t>& out, const char* path)
	{
		FILE* file = std::fopen(path, "rb");
		if (!file)
		{
			LOG("Failed to open file ", path);
			return false;
		}
		const bool result = readStream(out, file);
		std::fclose(file);
		return result;
	}

	bool MidiToSysex::readStream(std::vector<uint8_t>& out, FILE* file)
	{
		if (!checkChunk(file, "MThd"))
			return false;
		const int headerLength = getChunkLength(file);
		// The header's own fields are not read; a negative length, from a short read or from a
		// length of 2 GiB or more, ends reading as a failure.
		if (headerLength < 0 || !skipBytes(file, headerLength))
		{
			LOG("Unexpected end of file inside the header chunk");
			return false;
		}

		while (true)
		{
			char id[4];
			// A stream that ends between chunks, even inside an id, finishes the file with
			// success.
			if (std::fread(id, 1, sizeof(id), file) != sizeof(id))
				return true;
			if (std::memcmp(id, "MTrk", sizeof(id)) == 0)
			{
				// A track ends with its end-of-track event; its length is not needed.
				getChunkLength(file);
				if (!readTrack(out, file))
					return false;
			}
			else if (!ignoreChunk(file))
			{
				// A chunk that cannot be skipped, or that is the last one, ends reading with what
				// was collected and true.
				return true;
			}
		}
	}

	bool MidiToSysex::readTrack(std::vector<uint8_t>& out, FILE* file)
	{
		int runningStatus = 0;
		while (true)
		{
			int count = 0;
			if (readVarLen(file, &count) < 0)
			{
				LOG("Failed to read variable length variable");
				return false;
			}
			const int status = std::fgetc(file);
			EventResult result = EventResult::Failed;
			if (status == EOF)
			{
				LOG("Unexpected end of file, expected an event");
			}
			else if (status == kSysexEvent || status == kEscapeEvent)
			{
				// After a sysex or meta event, a data byte without a status fails in
				// skipChannelEvent.
				runningStatus = 0;
				result = readSysexEvent(out, file, status);
			}
			else if (status == kMetaEvent)
			{
				runningStatus = 0;
				result = readMetaEvent(file);
			}
			else if (status < kSysexEvent)
			{
				result = skipChannelEvent(file, status, runningStatus);
			}
			else
			{
				LOG("Invalid event status ", status);
			}

			if (result == EventResult::EndOfTrack)
				return true;
			if (result == EventResult::Failed)
				return false;
		}
	}

	bool MidiToSysex::checkChunk(FILE* file, const char* id)
	{
		char buffer[4];
		return std::fread(buffer, 1, sizeof(buffer), file) == sizeof(buffer) &&
		       std::memcmp(buffer, id, sizeof(buffer)) == 0;
	}

	int MidiToSysex::getChunkLength(FILE* file)
	{
		uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
		if (std::fread(bytes, 1, sizeof(bytes), file) != sizeof(bytes))
			return -1;
		const uint32_t length =
		    (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
		return static_cast<int>(length);
	}

	bool MidiToSysex::ignoreChunk(FILE* file)
	{
		const int length = getChunkLength(file);
		if (length == -1)
			return false;
		// Lengths of 2 GiB and more read as negative: no real chunk is that long.
		if (length < 0 || !skipBytes(file, length))
			return false;
		// Peeks one byte and puts it back: false when nothing follows, so the last chunk ends
		// reading.
		const int next = std::fgetc(file);
		return next != EOF && std::ungetc(next, file) != EOF;
	}

	int MidiToSysex::readVarLen(FILE* file, int* count)
	{
		int value = 0;
		for (int i = 0; i < kMaxVarLenBytes; ++i)
		{
			const int byte = std::fgetc(file);
			if (byte == EOF)
				break;
			// Each byte adds seven bits, and its high bit is set while more bytes follow: 81 00
			// gives 1 x 128 + 0 = 128 with count 2. Four bytes hold at most 28 bits, so the value
			// fits an int.
			value = (value << 7) | (byte & 0x7F);
			if (!(byte & 0x80))
			{
				*count = i + 1;
				return value;
			}
		}
		*count = 0;
		return -1;
	}
}
