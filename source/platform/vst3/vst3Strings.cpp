/*
 * Converts between UTF-8 and UTF-16 one code point at a time, and copies text into fixed-size
 * interface fields. Ill-formed input never stops a conversion: each bad sequence or lone surrogate
 * becomes U+FFFD and decoding goes on.
 */
#include "vst3Strings.h"

#include <algorithm>

namespace vst3
{
	namespace
	{
		constexpr char32_t kReplacement = 0xFFFD;

		bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
		bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

		// Decodes the code point at `position` and moves past it.
		char32_t decodeUtf8(std::string_view text, size_t& position)
		{
			const auto lead = static_cast<unsigned char>(text[position++]);
			if (lead < 0x80)
				return lead;
			int length = 0;
			char32_t codePoint = 0;
			char32_t minimum = 0;
			// The lead byte's high bits give the number of continuation bytes. A stray
			// continuation byte, or a lead of 0xF8 or more, yields U+FFFD after consuming only
			// itself.
			if ((lead & 0xE0) == 0xC0)
			{
				length = 1;
				codePoint = lead & 0x1F;
				minimum = 0x80;
			}
			else if ((lead & 0xF0) == 0xE0)
			{
				length = 2;
				codePoint = lead & 0x0F;
				minimum = 0x800;
			}
			else if ((lead & 0xF8) == 0xF0)
			{
				length = 3;
				codePoint = lead & 0x07;
				minimum = 0x10000;
			}
			else
				return kReplacement;
			for (int i = 0; i < length; ++i)
			{
				// On a missing or wrong continuation byte, the bytes read so far are consumed but
				// the offending one is not, so it is decoded afresh as a new lead.
				if (position >= text.size() || (static_cast<unsigned char>(text[position]) & 0xC0) != 0x80)
					return kReplacement;
				codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[position++]) & 0x3F);
			}
			// Overlong forms, values above U+10FFFF and encoded surrogates are refused. For
			// example, C0 80 decodes to 0, which is below the minimum 0x80, so it gives U+FFFD.
			if (codePoint < minimum || codePoint > 0x10FFFF || isHighSurrogate(codePoint) || isLowSurrogate(codePoint))
				return kReplacement;
			return codePoint;
		}

		void appendUtf8(std::string& text, char32_t codePoint)
		{
			if (codePoint < 0x80)
				text += static_cast<char>(codePoint);
			else if (codePoint < 0x800)
			{
				text += static_cast<char>(0xC0 | (codePoint >> 6));
				text += static_cast<char>(0x80 | (codePoint & 0x3F));
			}
			else if (codePoint < 0x10000)
			{
				text += static_cast<char>(0xE0 | (codePoint >> 12));
				text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
				text += static_cast<char>(0x80 | (codePoint & 0x3F));
			}
			else
			{
				text += static_cast<char>(0xF0 | (codePoint >> 18));
				text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
				text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
				text += static_cast<char>(0x80 | (codePoint & 0x3F));
			}
		}
	}

	std::u16string toUtf16(std::string_view utf8)
	{
		std::u16string result;
		// One unit per UTF-8 byte is an upper bound, since each code point takes at least as many
		// bytes as units.
		result.reserve(utf8.size());
		for (size_t position = 0; position < utf8.size();)
		{
			const char32_t codePoint = decodeUtf8(utf8, position);
			if (codePoint < 0x10000)
				result += static_cast<char16>(codePoint);
			else
			{
				// A code point above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is
				// 0xF600, giving 0xD83D and 0xDE00.
				result += static_cast<char16>(0xD800 + ((codePoint - 0x10000) >> 10));
				result += static_cast<char16>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
			}
		}
		return result;
	}

	std::string toUtf8(std::u16string_view utf16)
	{
		std::string result;
		result.reserve(utf16.size());
		for (size_t i = 0; i < utf16.size(); ++i)
		{
			const char32_t unit = utf16[i];
			if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1]))
				appendUtf8(result, 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00));
			else if (isHighSurrogate(unit) || isLowSurrogate(unit))
				appendUtf8(result, kReplacement);
			else
				appendUtf8(result, unit);
		}
		return result;
	}

	std::string toUtf8(const char16* utf16) { return utf16 ? toUtf8(std::u16string_view(utf16)) : std::string(); }

	void copyString16(char16* out, size_t capacity, std::u16string_view text)
	{
		if (capacity == 0)
			return;
		size_t length = std::min(text.size(), capacity - 1);
		// When the text is cut, a high surrogate left as the last unit is dropped. With capacity
		// 128, 127 units fit; if unit 126 is a high surrogate, only 126 are copied.
		if (length > 0 && length < text.size() && isHighSurrogate(text[length - 1]))
			--length;
		text.copy(out, length);
		out[length] = 0;
	}

	void copyString8(char8* out, size_t size, std::string_view text)
	{
		if (size == 0)
			return;
		const size_t length = std::min(text.size(), size - 1);
		text.copy(out, length);
		// The rest of the field is zeroed, so with size 4 and "ab" the field holds a, b, 0, 0.
		std::memset(out + length, 0, size - length);
	}
}
