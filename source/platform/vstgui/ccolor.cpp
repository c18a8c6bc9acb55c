/*
 * Parses the UI description's hex colours, leaving alpha opaque when only three channels are
 * given.
 */
#include "ccolor.h"

#include <charconv>

namespace VSTGUI
{
	std::optional<CColor> CColor::fromString(std::string_view text)
	{
		if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
			return std::nullopt;
		uint8_t channels[4] = {0, 0, 0, 255};
		// Two hex digits per channel: 7 characters fill three channels, 9 fill four, and a non-hex
		// pair fails.
		for (size_t i = 0; 1 + 2 * i < text.size(); ++i)
		{
			const char* first = text.data() + 1 + 2 * i;
			const auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
			if (error != std::errc() || end != first + 2)
				return std::nullopt;
		}
		return CColor{channels[0], channels[1], channels[2], channels[3]};
	}
}
