#pragma once

#include "canvas.h"
#include "layout.h"

#include <functional>
#include <string>
#include <vector>

// Every bitmap of the description, in document order, with its pixel size and the drawing
// that makes it.
namespace uidesc
{
	struct BitmapSpec
	{
		std::string name;
		int width;
		int height;
		bool opaque;
		std::function<void(Canvas&)> draw;
	};

	std::vector<BitmapSpec> catalogue(const View& root);
}
