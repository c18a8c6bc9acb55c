/*
 * Opens a shared library with dlopen only after checking its ELF program headers, so a file that
 * ends inside one of its segments is refused with a message instead of being mapped.
 * holdsItsSegments reads the file header and then each program header entry, comparing every
 * segment's extent with the file size; openLibrary runs it first and otherwise passes on dlopen's
 * own error text.
 */
#include "pluginhost/library.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace pluginhost
{
	namespace
	{
#if defined(__LP64__)
		constexpr unsigned char kNativeClass = ELFCLASS64;
#else
		constexpr unsigned char kNativeClass = ELFCLASS32;
#endif

		// False when a segment of a library of this machine's class lies beyond the file's
		// end; anything else is left to the loader, which names its own reasons.
		bool holdsItsSegments(const std::string& path)
		{
			std::ifstream file(path, std::ios::binary);
			ElfW(Ehdr) header{};
			// A short read, missing ELF magic or a foreign word size (a 32-bit file in a 64-bit
			// process) answers true, leaving the refusal to dlopen.
			if (!file.read(reinterpret_cast<char*>(&header), sizeof(header)) ||
			    std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kNativeClass)
				return true;
			std::error_code error;
			const auto size = std::filesystem::file_size(path, error);
			if (error)
				return true;
			for (unsigned i = 0; i < header.e_phnum; ++i)
			{
				ElfW(Phdr) segment{};
				file.seekg(static_cast<std::streamoff>(header.e_phoff + uint64_t{i} * header.e_phentsize));
				if (!file.read(reinterpret_cast<char*>(&segment), sizeof(segment)))
					return false;
				// Summed in 64 bits so a large offset plus size cannot wrap around and pass the
				// comparison.
				if (uint64_t{segment.p_offset} + segment.p_filesz > size)
					return false;
			}
			return true;
		}
	}

	void* openLibrary(const std::string& path, int flags, std::string& error)
	{
		if (!holdsItsSegments(path))
		{
			error = "cannot load " + path + ": the file is cut short (it ends inside its own segments)";
			return nullptr;
		}
		void* library = dlopen(path.c_str(), flags);
		if (!library)
			error = "cannot load " + path + ": " + dlerror();
		return library;
	}
}
