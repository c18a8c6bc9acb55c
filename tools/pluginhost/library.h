#pragma once

#include <string>

namespace pluginhost
{
	// dlopen with `flags`, after checking that the file holds every segment it declares:
	// the loader maps them without asking, and reading a page past the end of a file cut
	// short kills the process. Null with "cannot load PATH: reason" in `error` on failure.
	void* openLibrary(const std::string& path, int flags, std::string& error);
}
