#pragma once

#include "layout.h"

#include <cairo.h>

#include <vector>

// An image being drawn with cairo, and the few shapes every family of the artwork uses.
namespace uidesc
{
	struct Colour
	{
		double red;
		double green;
		double blue;
		double alpha = 1;
	};

	// A colour from its hexadecimal RGB code, 0xRRGGBB.
	constexpr Colour rgb(unsigned code, double alpha = 1)
	{
		return {((code >> 16) & 255) / 255.0, ((code >> 8) & 255) / 255.0, (code & 255) / 255.0, alpha};
	}

	// A colour moved towards white (amount > 0) or black (amount < 0).
	Colour lighter(Colour colour, double amount);

	class Canvas
	{
	public:
		// An opaque image has no alpha channel, so its PNG is smaller.
		Canvas(int width, int height, bool opaque);
		~Canvas();
		Canvas(const Canvas&) = delete;
		Canvas& operator=(const Canvas&) = delete;

		cairo_t* cr() const { return m_cr; }
		cairo_surface_t* surface() const { return m_surface; }
		int width() const { return m_width; }
		int height() const { return m_height; }

		// The image as PNG bytes: cairo writes no time stamp, so equal pixels give equal bytes.
		std::vector<unsigned char> png() const;

	private:
		int m_width;
		int m_height;
		cairo_surface_t* m_surface;
		cairo_t* m_cr;
	};

	void setColour(cairo_t* cr, Colour colour);
	void roundedRectangle(cairo_t* cr, Rect rect, double radius);

	// A vertical linear gradient over `rect`, from `top` to `bottom`, as the source.
	void setVerticalGradient(cairo_t* cr, Rect rect, Colour top, Colour bottom);

	// A soft shadow: `layers` growing rounded rectangles whose alphas add up to `alpha`.
	void softShadow(cairo_t* cr, Rect rect, double radius, double spread, double alpha, int layers = 8);
}
