/*
 * Writes a machine ID request with velklib's sysex writer and reads it back, exiting 0 only when
 * the reader flags that request.
 */
#include "velklib/velksysex.h"

#include <cstdio>

int main()
{
	std::vector<uint8_t> bytes;
	velklib::Sysex::writeMachineIdRequest(bytes, 0);
	velklib::Sysex::SysexResult result;
	const bool ok = velklib::Sysex::readBuffer(result, bytes, velklib::Sysex::kAnyChannel) && result.machineIdRequest;
	std::puts(ok ? "velklib linked and working" : "velklib misbehaves");
	return ok ? 0 : 1;
}
