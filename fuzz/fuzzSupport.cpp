#include "velklib/logging.h"

#include <cstddef>
#include <cstdint>

// The readers log every rejected input; the fuzzers feed millions of them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	velklib::logging::setSink([](std::string_view, int, std::string_view) {});
	return 0;
}
