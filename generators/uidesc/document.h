#pragma once

#include "layout.h"

#include <string>
#include <vector>

// The UI description document: the bitmaps as base64 PNG data, the six fonts and the
// template, in the toolkit's XML format.
namespace uidesc
{
	struct EmbeddedBitmap
	{
		std::string name;
		std::vector<unsigned char> png;
	};

	std::string base64(const std::vector<unsigned char>& bytes);

	// The whole document, UTF-8, ending with a line feed.
	std::string writeDocument(const std::vector<EmbeddedBitmap>& bitmaps, const View& root);
}
