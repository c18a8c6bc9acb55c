#pragma once

#include "velkpreset.h"

#include <cstdint>
#include <string>
#include <vector>

// The instrument's system-exclusive protocol: F0 40 <channel> <function> 00 03 ... F7.
namespace velklib
{
	enum StorageLocation : uint8_t
	{
		InternalUpper = 0, // internal singles 1..32, "I"
		InternalLower = 1, // internal singles 33..64, "i"
		ExternalUpper = 2, // card singles 1..32, "E"
		ExternalLower = 3, // card singles 33..64, "e"
	};

	// Writes bytes 0..5 of a vector that is already long enough; returns the position after them.
	unsigned writeHeader(std::vector<uint8_t>& bytes, uint8_t channel, uint8_t function);
	uint8_t getSysexSubcommand1Storage(StorageLocation location);
	uint8_t getSysexSubcommand2Storage(StorageLocation location);
	bool verifySingleNumberAgainstStorageLocation(StorageLocation location, uint8_t number);

	class Sysex
	{
	public:
		enum Function : uint8_t
		{
			OneBlockDataRequest = 0x00,
			AllBlockDataRequest = 0x01,
			ParameterSend = 0x10,
			OneBlockDataDump = 0x20,
			AllBlockDataDump = 0x21,
			WriteComplete = 0x40,
			WriteError = 0x41,
			WriteErrorProtected = 0x42,
			WriteErrorNoCard = 0x43,
			MachineIdRequest = 0x60,
			MachineIdAnswer = 0x61,
		};

		struct SysexResult
		{
			struct ParameterChange
			{
				uint8_t param = 0;
				uint8_t source = 0; // 0..3
				uint8_t value = 0;  // 0..255
				bool operator==(const ParameterChange&) const = default;
			};

			std::vector<SinglePreset> singles;
			std::vector<MultiPreset> multis;
			std::vector<unsigned> singleRequests;
			std::vector<unsigned> multiRequests;
			unsigned firstSingle = 0;
			unsigned firstMulti = 0;
			std::vector<ParameterChange> parameterChanges;
			uint8_t channel = 0;
			bool machineIdRequest = false;
			bool allMultisRequest = false;
			bool allSinglesRequest = false;

			// Empty again, keeping the room the lists had.
			void clear();
		};
		using ParameterChange = SysexResult::ParameterChange;

		// A filter channel of 16 or more accepts every channel.
		static constexpr uint8_t kAnyChannel = 255;

		// Parses one message, F0 to F7 inclusive.
		static bool readSysex(SysexResult& result, const uint8_t* data, unsigned length, uint8_t filterChannel);
		// Parses every message of a byte run; true when at least one message was read.
		static bool readBuffer(SysexResult& result, const std::vector<uint8_t>& bytes, uint8_t filterChannel);
		// Calls `message(data, length)` for every F0..F7 run of `bytes`, in order; bytes outside
		// messages are skipped. A template, so that the audio thread's calls allocate nothing.
		template <typename Message>
		static void forEachMessage(const std::vector<uint8_t>& bytes, Message&& message)
		{
			size_t pos = 0;
			size_t length = 0;
			while (nextMessage(bytes, pos, length))
			{
				message(&bytes[pos], static_cast<unsigned>(length));
				pos += length;
			}
		}
		// Moves `pos` to the next F0..F7 run at or after it and sets its length; false when none is left.
		static bool nextMessage(const std::vector<uint8_t>& bytes, size_t& pos, size_t& length);

		static bool readFile(std::vector<uint8_t>& bytes, const std::string& path);
		static bool readFile(SysexResult& result, const std::string& path, uint8_t filterChannel);

		static bool writeSingles(std::vector<uint8_t>& bytes, const std::vector<SinglePreset>& singles, uint8_t channel,
		                         StorageLocation location, uint8_t number);
		static bool writeSingle(std::vector<uint8_t>& bytes, const SinglePreset& single, uint8_t channel,
		                        StorageLocation location, uint8_t number);
		static bool writeMultis(std::vector<uint8_t>& bytes, const std::vector<MultiPreset>& multis, uint8_t channel,
		                        StorageLocation location, uint8_t number);
		static bool writeMulti(std::vector<uint8_t>& bytes, const MultiPreset& multi, uint8_t channel,
		                       StorageLocation location, uint8_t number);

		static bool writeOneSingleRequest(std::vector<uint8_t>& bytes, uint8_t channel, StorageLocation location,
		                                  uint8_t number);
		static bool writeAllSinglesRequest(std::vector<uint8_t>& bytes, uint8_t channel, StorageLocation location);
		static bool writeMachineIdRequest(std::vector<uint8_t>& bytes, uint8_t channel);
		static void writeMachineIdResponse(std::vector<uint8_t>& bytes, uint8_t channel);
		static void writeWriteResult(std::vector<uint8_t>& bytes, uint8_t channel, uint8_t code);
		static void writeParameterChange(std::vector<uint8_t>& bytes, uint8_t channel, const ParameterChange& change);

		// Turns a 76-byte sister-module preset and a name into a 97-byte one-block single dump.
		static bool convertTesmoPreset(std::vector<uint8_t>& out, uint8_t channel, uint8_t number,
		                               const std::string& name, const uint8_t* data, unsigned size);

	private:
		static bool readDump(SysexResult& result, const uint8_t* data, unsigned length);
		static bool readSingleDump(SysexResult& result, const uint8_t* data, unsigned length, uint8_t s1, uint8_t s2);
		static bool readMultiDump(SysexResult& result, const uint8_t* data, unsigned length, uint8_t s1, uint8_t s2);
	};
}
