#pragma once

#include "vst3Types.h"

#include <cstring>
#include <string>
#include <string_view>

// Conversions between the interface's UTF-16 strings and the 8-bit (UTF-8, ASCII)
// strings of the rest of the program.
namespace vst3
{
	// Ill-formed UTF-8 sequences become U+FFFD.
	std::u16string toUtf16(std::string_view utf8);
	// Unpaired surrogates become U+FFFD.
	std::string toUtf8(std::u16string_view utf16);
	// A NUL-terminated UTF-16 string; null gives an empty string.
	std::string toUtf8(const char16* utf16);

	// Fills `out` with at most `capacity` - 1 code units and a terminator, never splitting
	// a surrogate pair.
	void copyString16(char16* out, size_t capacity, std::u16string_view text);
	inline void copyString128(String128 out, std::string_view utf8) { copyString16(out, 128, toUtf16(utf8)); }
	inline void copyString128(String128 out, std::u16string_view text) { copyString16(out, 128, text); }

	// Fills an 8-bit field of a record: at most size - 1 bytes and a terminator.
	void copyString8(char8* out, size_t size, std::string_view text);
	template <size_t size>
	void copyString8(char8 (&out)[size], std::string_view text)
	{
		copyString8(out, size, text);
	}

	// The text of a fixed-size field that may lack its terminator.
	template <size_t size>
	std::string_view fieldText(const char8 (&field)[size])
	{
		const void* end = std::memchr(field, 0, size);
		return std::string_view(field, end ? static_cast<const char8*>(end) - field : size);
	}
}
