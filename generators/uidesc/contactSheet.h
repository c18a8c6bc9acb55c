#pragma once

#include "canvas.h"

#include <memory>
#include <string>
#include <vector>

// A contact sheet of the artwork for review: every bitmap on a checkerboard that shows its
// transparency, named in the LCD's dot font; large images scaled down, each knob filmstrip
// laid out as a grid of its frames, the LCD glyphs on the backlight's green.
namespace uidesc
{
	struct DrawnBitmap
	{
		std::string name;
		std::unique_ptr<Canvas> image;
	};

	std::vector<unsigned char> contactSheet(const std::vector<DrawnBitmap>& bitmaps);
}
