/*
 * Wraps a cairo image surface and its drawing context in a Canvas that owns both and can return
 * the pixels as PNG bytes. The rest are free helpers that work on any cairo context: colour
 * setting and shading, rounded rectangles, a vertical gradient source, and a layered soft shadow
 * built from those rectangles. Callers draw through cr() and then call png() once the drawing is
 * done.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace uidesc
{
	// Linear interpolation towards white or black by |amount|; alpha is kept. For example, red 0.5
	// with amount -0.2 gives 0.5 + (0 - 0.5) * 0.2 = 0.4. An amount of 0 leaves the colour
	// unchanged.
	Colour lighter(Colour colour, double amount)
	{
		const double target = amount > 0 ? 1 : 0;
		const double t = std::abs(amount);
		return {colour.red + (target - colour.red) * t, colour.green + (target - colour.green) * t,
		        colour.blue + (target - colour.blue) * t, colour.alpha};
	}

	// The surface is created before the context because m_surface is declared before m_cr, and
	// cairo_create needs that surface.
	Canvas::Canvas(int width, int height, bool opaque)
	    : m_width(width), m_height(height),
	      m_surface(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height)),
	      m_cr(cairo_create(m_surface))
	{
		// A failed surface makes the context created from it report an error too, so this one
		// check covers both.
		if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS)
			throw std::runtime_error("cannot make an image of " + std::to_string(width) + " x " +
			                         std::to_string(height));
		// Round caps and joins apply to every stroke later drawn on this canvas.
		cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
		cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
	}

	Canvas::~Canvas()
	{
		// The context holds a reference to the surface, so it is destroyed first.
		cairo_destroy(m_cr);
		cairo_surface_destroy(m_surface);
	}

	std::vector<unsigned char> Canvas::png() const
	{
		std::vector<unsigned char> bytes;
		// Flushing makes pending drawing visible in the pixels before they are encoded.
		cairo_surface_flush(m_surface);
		// The lambda captures nothing, so it converts to the plain function pointer cairo expects;
		// the vector reaches it through the closure argument.
		const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
			auto* out = static_cast<std::vector<unsigned char>*>(closure);
			out->insert(out->end(), data, data + length);
			return CAIRO_STATUS_SUCCESS;
		};
		if (cairo_surface_write_to_png_stream(m_surface, append, &bytes) != CAIRO_STATUS_SUCCESS)
			throw std::runtime_error("cannot encode a PNG image");
		return bytes;
	}

	void setColour(cairo_t* cr, Colour colour)
	{
		cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
	}

	void roundedRectangle(cairo_t* cr, Rect rect, double radius)
	{
		// The radius is capped at half the smaller side, so the arcs never overlap. A 100 x 20
		// rectangle asked for radius 30 gets 10, which makes a pill shape.
		radius = std::min({radius, rect.width / 2, rect.height / 2});
		// A new sub-path keeps cairo from drawing a line from the current point to the first arc.
		cairo_new_sub_path(cr);
		// The corners are traced clockwise in cairo's downward y space: top right, bottom right,
		// bottom left, then top left.
		cairo_arc(cr, rect.right() - radius, rect.y + radius, radius, -M_PI / 2, 0);
		cairo_arc(cr, rect.right() - radius, rect.bottom() - radius, radius, 0, M_PI / 2);
		cairo_arc(cr, rect.x + radius, rect.bottom() - radius, radius, M_PI / 2, M_PI);
		cairo_arc(cr, rect.x + radius, rect.y + radius, radius, M_PI, 3 * M_PI / 2);
		cairo_close_path(cr);
	}

	void setVerticalGradient(cairo_t* cr, Rect rect, Colour top, Colour bottom)
	{
		cairo_pattern_t* gradient = cairo_pattern_create_linear(0, rect.y, 0, rect.bottom());
		cairo_pattern_add_color_stop_rgba(gradient, 0, top.red, top.green, top.blue, top.alpha);
		cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
		cairo_set_source(cr, gradient);
		// The context keeps its own reference to the pattern, so releasing ours here does not end
		// the gradient.
		cairo_pattern_destroy(gradient);
	}

	void softShadow(cairo_t* cr, Rect rect, double radius, double spread, double alpha, int layers)
	{
		// Each layer adds the same share, so the shadow is darkest under the shape and fades
		// out over `spread`.
		const double share = 1 - std::pow(1 - alpha, 1.0 / layers);
		// The layers overlap under the shape, so their combined alpha there is 1 - (1 -
		// share)^layers, which equals alpha. With alpha 0.5 and 8 layers, share is about 0.083.
		// The outer rings are covered by fewer layers and so look lighter.
		for (int i = 0; i < layers; ++i)
		{
			// With spread 16 and 8 layers, the layers grow by 2, 4, up to 16. The radius grows by
			// the same amount, so the outer corners stay concentric.
			const double grow = spread * (i + 1) / layers;
			roundedRectangle(cr, {rect.x - grow, rect.y - grow, rect.width + 2 * grow, rect.height + 2 * grow},
			                 radius + grow);
			cairo_set_source_rgba(cr, 0, 0, 0, share);
			cairo_fill(cr);
		}
	}
}
