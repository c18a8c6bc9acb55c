#include "velklib/velksysex.h"

#include <cstdlib>

using velklib::Sysex;

namespace
{
	// Everything the reader accepts must survive a write and a second read unchanged,
	// and the writers must never put a byte of 80h or more inside a message.
	template <typename Preset, typename Write, typename Read>
	void checkRoundTrip(const Preset& preset, unsigned size, Write write, Read read)
	{
		std::vector<uint8_t> record(size);
		write(record.data(), preset);
		for (uint8_t byte : record)
			if (byte > 0x7F)
				std::abort();
		Preset again;
		if (!read(again, record.data()))
			std::abort();
		std::vector<uint8_t> second(size);
		write(second.data(), again);
		if (second != record)
			std::abort();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::vector<uint8_t> bytes(data, data + size);
	Sysex::SysexResult result;
	Sysex::readBuffer(result, bytes, size > 0 ? data[0] % 17 : Sysex::kAnyChannel);
	for (const auto& single : result.singles)
		checkRoundTrip(single, velklib::kSingleRecordSize, velklib::writeSingle, velklib::readSingle);
	for (const auto& multi : result.multis)
		checkRoundTrip(multi, velklib::kMultiRecordSize, velklib::writeMulti, velklib::readMulti);
	return 0;
}
