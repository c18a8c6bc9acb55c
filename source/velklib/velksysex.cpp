/*
 * Encodes and decodes the instrument's system-exclusive messages. On the read side, readBuffer and
 * readFile split a byte run into F0..F7 messages, readSysex checks each header and dispatches on
 * the function byte, and dumps pass through readDump to readSingleDump or readMultiDump. All of
 * these add to a SysexResult the caller owns and never clear it. On the write side, each function
 * sizes the output vector, writes the six-byte header through writeHeader, then sub-commands or
 * records and the closing F7. A storage location maps to sub-command 1 (internal 0, external 1)
 * and to sub-command 2 (0x20 for the lower half).
 */
#include "velksysex.h"

#include "base/midi.h"
#include "logging.h"

#include <fstream>
#include <iterator>

namespace velklib
{
	namespace
	{
		constexpr uint8_t kManufacturer = 0x40;
		constexpr uint8_t kGroupSynthesizer = 0x00;
		constexpr uint8_t kMachineId = 0x03;
		// A sub-command 2 at or above this selects multis, with multi n sent as 0x40 + n; below
		// it, sub-command 2 is a single number or a half marker.
		constexpr uint8_t kMultiSubcommand = 0x40;
		constexpr uint8_t kSecondHalfSubcommand = 0x20;
		constexpr unsigned kMaxRecordsPerDump = 32;
		constexpr unsigned kHeaderSize = 6;
		// Six header bytes plus the two sub-commands; records start here.
		constexpr unsigned kDumpDataStart = 8;
		constexpr unsigned kShortMessageSize = 7;   // header and F7
		constexpr unsigned kRequestSize = 9;        // header, two sub-commands and F7
		constexpr unsigned kParameterSendSize = 10; // header, three data bytes and F7
		constexpr unsigned kMachineIdRequestSize = 5;
		constexpr unsigned kTesmoRecordSize = 76;
		// The sister-module data is split at this point so that a zero mute byte can be inserted
		// between its two parts.
		constexpr unsigned kTesmoBytesBeforeMute = 12;
		constexpr unsigned kTesmoDumpSize = kDumpDataStart + kSingleRecordSize + 1;

		bool isLongEnough(unsigned length, unsigned needed)
		{
			if (length >= needed)
				return true;
			LOG("Sysex message too short, expected at least ", needed, " bytes but got ", length);
			return false;
		}

		bool checkChannel(uint8_t channel)
		{
			if (channel <= 15)
				return true;
			LOG("Channel number needs to be within range 0-15");
			return false;
		}

		// A request or dump header followed by the two sub-commands.
		void writeAddressedHeader(std::vector<uint8_t>& bytes, unsigned size, uint8_t channel, uint8_t function,
		                          uint8_t subcommand1, uint8_t subcommand2)
		{
			// assign zero-fills the whole message, so record bytes start at zero and only the last
			// byte gets F7. `size` must be at least 9.
			bytes.assign(size, 0);
			const unsigned pos = writeHeader(bytes, channel, function);
			bytes[pos] = subcommand1 & 0x7F;
			bytes[pos + 1] = subcommand2 & 0x7F;
			bytes.back() = MidiStatus::SysexEnd;
		}

		// Writes n records of one kind as a one-block (n <= 1) or all-block dump.
		template <typename Preset, typename WriteRecord>
		void writeDump(std::vector<uint8_t>& bytes, const std::vector<Preset>& presets, unsigned recordSize,
		               uint8_t channel, uint8_t subcommand1, uint8_t subcommand2, WriteRecord writeRecord)
		{
			const uint8_t function = presets.size() <= 1 ? Sysex::OneBlockDataDump : Sysex::AllBlockDataDump;
			// The size is header, sub-commands, the records and F7. For example, two records give
			// 9 + 2 * recordSize bytes. An empty list still yields a 9-byte one-block header with
			// no records.
			writeAddressedHeader(bytes, kDumpDataStart + 1 + recordSize * static_cast<unsigned>(presets.size()),
			                     channel, function, subcommand1, subcommand2);
			for (size_t i = 0; i < presets.size(); ++i)
				writeRecord(&bytes[kDumpDataStart + recordSize * i], presets[i]);
		}
	}

	unsigned writeHeader(std::vector<uint8_t>& bytes, uint8_t channel, uint8_t function)
	{
		bytes[0] = MidiStatus::SysexStart;
		bytes[1] = kManufacturer;
		// Channel and function are only masked to seven bits here; range checks are left to the
		// callers.
		bytes[2] = channel & 0x7F;
		bytes[3] = function & 0x7F;
		bytes[4] = kGroupSynthesizer;
		bytes[5] = kMachineId;
		return kHeaderSize;
	}

	// InternalUpper and InternalLower give 0, ExternalUpper and ExternalLower give 1.
	uint8_t getSysexSubcommand1Storage(StorageLocation location) { return static_cast<uint8_t>(location >> 1); }

	uint8_t getSysexSubcommand2Storage(StorageLocation location)
	{
		return (location == InternalLower || location == ExternalLower) ? kSecondHalfSubcommand : 0x00;
	}

	bool verifySingleNumberAgainstStorageLocation(StorageLocation location, uint8_t number)
	{
		// Values above ExternalLower pass unchecked.
		if (location > ExternalLower)
			return true;
		const bool lowerHalf = location == InternalLower || location == ExternalLower;
		// Numbers 32..63 need a lower-half location, and 0..31 need an upper-half one.
		if (number >= 32 && !lowerHalf)
		{
			LOG("If single number is >= 32, storage location needs to be i or e");
			return false;
		}
		if (number < 32 && lowerHalf)
		{
			LOG("If single number is < 32, storage location needs to be I or E");
			return false;
		}
		return true;
	}

	bool Sysex::nextMessage(const std::vector<uint8_t>& bytes, size_t& pos, size_t& length)
	{
		const size_t size = bytes.size();
		// Finds the next F0, then the first F7 after it; any bytes between them, including another
		// F0, belong to the message. For bytes 00 F0 40 F7 and pos 0, this ends with pos 1 and
		// length 3. An F0 with no later F7 is passed over, and false leaves pos at the end.
		for (; pos < size; ++pos)
		{
			if (bytes[pos] != MidiStatus::SysexStart)
				continue;
			size_t end = pos + 1;
			while (end < size && bytes[end] != MidiStatus::SysexEnd)
				++end;
			if (end < size)
			{
				length = end - pos + 1;
				return true;
			}
		}
		return false;
	}

	void Sysex::SysexResult::clear()
	{
		singles.clear();
		multis.clear();
		singleRequests.clear();
		multiRequests.clear();
		firstSingle = 0;
		firstMulti = 0;
		parameterChanges.clear();
		channel = 0;
		machineIdRequest = false;
		allMultisRequest = false;
		allSinglesRequest = false;
	}

	bool Sysex::readBuffer(SysexResult& result, const std::vector<uint8_t>& bytes, uint8_t filterChannel)
	{
		// Each message is parsed into the same result, and one that fails does not stop the rest.
		// The lists accumulate, while scalar fields such as channel keep the last message's value.
		bool anyRead = false;
		forEachMessage(bytes, [&](const uint8_t* data, unsigned length) {
			if (readSysex(result, data, length, filterChannel))
				anyRead = true;
		});
		return anyRead;
	}

	bool Sysex::readSysex(SysexResult& result, const uint8_t* data, unsigned length, uint8_t filterChannel)
	{
		if (length == 0 || data[0] != MidiStatus::SysexStart)
		{
			LOG("Not a sysex message");
			return false;
		}
		// Four bytes are enough to read the function byte. A machine ID request is five bytes long
		// and has no group or machine ID.
		if (!isLongEnough(length, kMachineIdRequestSize - 1))
			return false;
		if (data[1] != kManufacturer)
		{
			LOG("Sysex from wrong manufacturer");
			return false;
		}
		const uint8_t channel = data[2];
		if (channel > 15)
		{
			LOG("Invalid channel number ", channel, ", expected 0-15");
			return false;
		}
		if (filterChannel < 16 && filterChannel != channel)
		{
			LOG("Skipping read, expected channel ", filterChannel, " but sysex has ", channel);
			return false;
		}
		// Set as soon as the channel passes its checks, even if the message is rejected later.
		result.channel = channel;

		const uint8_t function = data[3];
		if (function == MachineIdRequest)
		{
			result.machineIdRequest = true;
			return true;
		}

		// Bytes 4 and 5 must exist before the group and machine ID are checked.
		if (!isLongEnough(length, kShortMessageSize))
			return false;
		if (data[4] != kGroupSynthesizer)
		{
			LOG("Expected group to be 0x00 (Synthesizer group) but got ", data[4]);
			return false;
		}
		if (data[5] != kMachineId)
		{
			LOG("Expected machine ID to be 0x03 but got ", data[5]);
			return false;
		}

		switch (function)
		{
		case ParameterSend:
			if (!isLongEnough(length, kParameterSendSize))
				return false;
			// Byte 7 holds the source in bits 1..2 and the value's top bit in bit 0, and byte 8
			// holds the low seven bits. For example, 05 10 decodes to source 2, value 144.
			result.parameterChanges.push_back({data[6], static_cast<uint8_t>((data[7] >> 1) & 3),
			                                   static_cast<uint8_t>(((data[7] & 1) << 7) | (data[8] & 0x7F))});
			return true;
		case OneBlockDataRequest:
			if (!isLongEnough(length, kRequestSize))
				return false;
			// Sub-command 1 picks internal or external. For example, 01 05 is single 69, and 01 43
			// is multi 35.
			if (data[7] < kMultiSubcommand)
				result.singleRequests.push_back(data[6] * 64u + data[7]);
			else
				result.multiRequests.push_back(data[6] * 32u + data[7] - kMultiSubcommand);
			return true;
		case AllBlockDataRequest:
			if (!isLongEnough(length, kRequestSize))
				return false;
			// Multi requests always start at the bank's first multi. Single requests add
			// sub-command 2, so a second-half request (0x20) on the card starts at 96.
			if (data[7] > 0x3F)
			{
				result.allMultisRequest = true;
				result.firstMulti = data[6] * 32u;
			}
			else
			{
				result.allSinglesRequest = true;
				result.firstSingle = data[6] * 64u + data[7];
			}
			return true;
		// Write status replies count as read but add nothing to the result.
		case WriteComplete: return true;
		case WriteError: LOG("Got Sysex stating Write Error"); return true;
		case WriteErrorProtected: LOG("Got Sysex stating Write Error Protected"); return true;
		case WriteErrorNoCard: LOG("Got Sysex stating Write Error No Card"); return true;
		case OneBlockDataDump:
		case AllBlockDataDump: return readDump(result, data, length);
		default:
			LOG("Invalid function, expected all block data dump (21h) or single block data dump (20h) but got ",
			    function);
			return false;
		}
	}

	bool Sysex::readDump(SysexResult& result, const uint8_t* data, unsigned length)
	{
		if (!isLongEnough(length, kRequestSize))
			return false;
		uint8_t s1 = data[6];
		const uint8_t s2 = data[7];
		if (s1 > 1)
		{
			// Only bit 0 is kept, so an out-of-range bank still reads as internal or external.
			LOG("Expected subcommand 1 to be 0=intern or 1=extern but got ", s1, ", treating as ", s1 & 1);
			s1 &= 1;
		}
		if (s2 < kMultiSubcommand)
		{
			// All-block single dumps must start at a half boundary, while one-block dumps accept
			// any single number below 0x40.
			if (data[3] == AllBlockDataDump && s2 != 0x00 && s2 != kSecondHalfSubcommand)
			{
				LOG("Invalid subcommand 2, needs to be 00h, 20h or 40h but got ", s2);
				return false;
			}
			return readSingleDump(result, data, length, s1, s2);
		}
		return readMultiDump(result, data, length, s1, s2);
	}

	bool Sysex::readSingleDump(SysexResult& result, const uint8_t* data, unsigned length, uint8_t s1, uint8_t s2)
	{
		result.firstSingle = s1 * 64u + s2;
		// A record is read only when at least one byte, the F7, follows it; a trailing partial
		// record is ignored. With length 9 + 2 * R, exactly two records are read. On a bad record,
		// the records already appended stay in the result.
		for (unsigned pos = kDumpDataStart; pos + kSingleRecordSize < length; pos += kSingleRecordSize)
		{
			SinglePreset single;
			if (!readSingle(single, data + pos))
				return false;
			result.singles.push_back(single);
		}
		return true;
	}

	bool Sysex::readMultiDump(SysexResult& result, const uint8_t* data, unsigned length, uint8_t s1, uint8_t s2)
	{
		// The sub-command 2 of a multi dump is 0x40 + number, so the offset is removed here.
		result.firstMulti = s1 * 32u + s2 - kMultiSubcommand;
		for (unsigned pos = kDumpDataStart; pos + kMultiRecordSize < length; pos += kMultiRecordSize)
		{
			MultiPreset multi;
			if (!readMulti(multi, data + pos))
				return false;
			result.multis.push_back(multi);
		}
		return true;
	}

	bool Sysex::readFile(std::vector<uint8_t>& bytes, const std::string& path)
	{
		std::ifstream file(path, std::ios::binary);
		if (!file)
		{
			LOG("Failed to open file ", path);
			return false;
		}
		// The whole file is read, and an empty file still counts as success.
		bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
		return true;
	}

	bool Sysex::readFile(SysexResult& result, const std::string& path, uint8_t filterChannel)
	{
		std::vector<uint8_t> bytes;
		// If the file cannot be read, nothing is parsed; otherwise the result is whatever
		// readBuffer reports.
		return readFile(bytes, path) && readBuffer(result, bytes, filterChannel);
	}

	bool Sysex::writeSingles(std::vector<uint8_t>& bytes, const std::vector<SinglePreset>& singles, uint8_t channel,
	                         StorageLocation location, uint8_t number)
	{
		// The check comes before `bytes` is touched, so a rejected call leaves the output as it
		// was.
		if (singles.size() > kMaxRecordsPerDump)
		{
			LOG("Too many singles for one command");
			return false;
		}
		uint8_t subcommand2 = getSysexSubcommand2Storage(location);
		// For a one-block dump, the preset number replaces the half marker as sub-command 2. For a
		// larger dump, `number` is ignored and the location alone sets where the dump starts.
		if (singles.size() <= 1)
		{
			if (number > 63)
			{
				LOG("Preset number needs to be within range 0-63");
				return false;
			}
			if (!verifySingleNumberAgainstStorageLocation(location, number))
				return false;
			subcommand2 = number;
		}
		writeDump(bytes, singles, kSingleRecordSize, channel, getSysexSubcommand1Storage(location), subcommand2,
		          [](uint8_t* dest, const SinglePreset& single) { velklib::writeSingle(dest, single); });
		return true;
	}

	bool Sysex::writeSingle(std::vector<uint8_t>& bytes, const SinglePreset& single, uint8_t channel,
	                        StorageLocation location, uint8_t number)
	{
		return writeSingles(bytes, {single}, channel, location, number);
	}

	bool Sysex::writeMultis(std::vector<uint8_t>& bytes, const std::vector<MultiPreset>& multis, uint8_t channel,
	                        StorageLocation location, uint8_t number)
	{
		if (multis.size() > kMaxRecordsPerDump)
		{
			LOG("Too many multis for one command");
			return false;
		}
		uint8_t subcommand2 = kMultiSubcommand;
		// For a larger dump, `number` is ignored and the multis start at the bank's first slot.
		if (multis.size() <= 1)
		{
			if (number > 31)
			{
				LOG("Multi number needs to be within range 0-32");
				return false;
			}
			subcommand2 = kMultiSubcommand + number;
		}
		writeDump(bytes, multis, kMultiRecordSize, channel, getSysexSubcommand1Storage(location), subcommand2,
		          [](uint8_t* dest, const MultiPreset& multi) { velklib::writeMulti(dest, multi); });
		return true;
	}

	bool Sysex::writeMulti(std::vector<uint8_t>& bytes, const MultiPreset& multi, uint8_t channel,
	                       StorageLocation location, uint8_t number)
	{
		return writeMultis(bytes, {multi}, channel, location, number);
	}

	bool Sysex::writeOneSingleRequest(std::vector<uint8_t>& bytes, uint8_t channel, StorageLocation location,
	                                  uint8_t number)
	{
		if (!checkChannel(channel))
			return false;
		if (number > 63)
		{
			LOG("Single number needs to be within range 0-63");
			return false;
		}
		if (!verifySingleNumberAgainstStorageLocation(location, number))
			return false;
		// The number itself goes into sub-command 2, matching readSysex's data[6] * 64 + data[7].
		// For example, InternalLower with 40 requests single 40.
		writeAddressedHeader(bytes, kRequestSize, channel, OneBlockDataRequest, getSysexSubcommand1Storage(location),
		                     number);
		return true;
	}

	bool Sysex::writeAllSinglesRequest(std::vector<uint8_t>& bytes, uint8_t channel, StorageLocation location)
	{
		if (!checkChannel(channel))
			return false;
		writeAddressedHeader(bytes, kRequestSize, channel, AllBlockDataRequest, getSysexSubcommand1Storage(location),
		                     getSysexSubcommand2Storage(location));
		return true;
	}

	bool Sysex::writeMachineIdRequest(std::vector<uint8_t>& bytes, uint8_t channel)
	{
		if (!checkChannel(channel))
			return false;
		// This is the five-byte form that readSysex accepts right after the function byte.
		bytes = {MidiStatus::SysexStart, kManufacturer, channel, MachineIdRequest, MidiStatus::SysexEnd};
		return true;
	}

	void Sysex::writeMachineIdResponse(std::vector<uint8_t>& bytes, uint8_t channel)
	{
		bytes.assign(kShortMessageSize, 0);
		writeHeader(bytes, channel, MachineIdAnswer);
		bytes.back() = MidiStatus::SysexEnd;
	}

	void Sysex::writeWriteResult(std::vector<uint8_t>& bytes, uint8_t channel, uint8_t code)
	{
		bytes.assign(kShortMessageSize, 0);
		// `code` is used as the function byte, for example WriteComplete or one of the WriteError
		// codes.
		writeHeader(bytes, channel, code);
		bytes.back() = MidiStatus::SysexEnd;
	}

	void Sysex::writeParameterChange(std::vector<uint8_t>& bytes, uint8_t channel, const ParameterChange& change)
	{
		bytes.assign(kParameterSendSize, 0);
		const unsigned pos = writeHeader(bytes, channel, ParameterSend);
		bytes[pos] = change.param & 0x7F;
		// This mirrors the decoding in readSysex. For example, source 3 and value 200 give byte 7
		// = 07 and byte 8 = 0x48, which decode back to 3 and 128 + 72.
		bytes[pos + 1] = static_cast<uint8_t>(((change.source << 1) & 6) | (change.value >> 7));
		bytes[pos + 2] = change.value & 0x7F;
		bytes.back() = MidiStatus::SysexEnd;
	}

	bool Sysex::convertTesmoPreset(std::vector<uint8_t>& out, uint8_t channel, uint8_t number, const std::string& name,
	                               const uint8_t* data, unsigned size)
	{
		if (size != kTesmoRecordSize)
		{
			LOG("Invalid Tesmo data size");
			return false;
		}
		if (name.size() > kNameLength)
		{
			LOG("Invalid Tesmo single name, max length is 10");
			return false;
		}
		if (number > 63)
		{
			LOG("Preset number needs to be within range 0-63");
			return false;
		}
		// The location follows from the number, so no separate half check is needed, and
		// sub-command 2 carries the number directly.
		const StorageLocation location = number > 31 ? InternalLower : InternalUpper;
		writeAddressedHeader(out, kTesmoDumpSize, channel, OneBlockDataDump, getSysexSubcommand1Storage(location),
		                     number);

		// The record holds the name, the first 12 data bytes, a zero mute byte, the remaining 64
		// data bytes and a checksum in its last byte. The F7 after the record comes from
		// writeAddressedHeader.
		uint8_t* record = &out[kDumpDataStart];
		writeName(record, name.c_str(), kNameLength);
		std::copy(data, data + kTesmoBytesBeforeMute, record + kNameLength);
		record[kNameLength + kTesmoBytesBeforeMute] = 0; // no source muted
		std::copy(data + kTesmoBytesBeforeMute, data + size, record + kNameLength + kTesmoBytesBeforeMute + 1);
		// The checksum covers every record byte before it, so it must be computed after all the
		// copies.
		record[kSingleRecordSize - 1] = getChecksum(record, kSingleRecordSize - 1);
		return true;
	}
}
