#pragma once

#include <array>
#include <string>
#include <vector>

// Our 5 x 8 dot-matrix font: the characters of the LCD, as a character display of the
// time shows them. Capitals and digits use the upper seven rows; descenders and the
// comma's tail reach into the eighth.
namespace uidesc
{
	constexpr char32_t kSolidBlock = 0x25A0;
	constexpr int kDotColumns = 5;
	constexpr int kDotRows = 8;

	using DotRows = std::array<const char*, kDotRows>; // each row five characters, '#' for a lit dot

	// The 94 characters of the LCD, in the order in which the editor pairs them with the
	// glyph cells of `fontExport`: A-Z, a-z, 0-9, the punctuation, blank, the block.
	const std::vector<char32_t>& lcdCharacters();

	// The glyph bitmap of an LCD character: "tmptext_" and the letter, "tmptext__" for the
	// colon, "tmptext__x005C_u25a0" for the block, else the XML name escape of its code point.
	std::string glyphBitmapName(char32_t character);

	// The dots of an LCD character, or of the underscore that only the contact sheet uses.
	const DotRows& glyphDots(char32_t character);
}
