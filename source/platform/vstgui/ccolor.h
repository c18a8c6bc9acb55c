/*
 * An 8-bit RGBA colour, compared member by member, with the named colours often used as defaults.
 */
#pragma once

#include "vstguibase.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace VSTGUI
{
	struct CColor
	{
		uint8_t red = 0;
		uint8_t green = 0;
		uint8_t blue = 0;
		// Opaque by default, like a colour parsed from six hex digits.
		uint8_t alpha = 255;

		constexpr bool operator==(const CColor&) const = default;

		// "#RRGGBBAA" or "#RRGGBB" (opaque), as the UI description writes colours.
		static std::optional<CColor> fromString(std::string_view text);
	};

	constexpr CColor kBlackCColor{0, 0, 0, 255};
	constexpr CColor kWhiteCColor{255, 255, 255, 255};
	constexpr CColor kTransparentCColor{0, 0, 0, 0};
}
