/*
 * Draws the simulated LCD's layers: the backlight glow and lit glass, the dot cells of each
 * character, and a shade-and-sheen overlay clipped to the glass. It also draws the bezel and unlit
 * glass straight onto a panel's cairo context. kGlassRadius is shared so that the window's rounded
 * corners match in every layer.
 */
#include "display.h"

#include "dotFont.h"

namespace uidesc
{
	namespace
	{
		const Colour kBacklightCentre = rgb(0xc3e35a);
		const Colour kBacklightEdge = rgb(0x94ba36);
		const Colour kLitDot = rgb(0x14200a, 0.9);
		constexpr double kGlassRadius = 5;
		constexpr double kBezelWidth = 30;

		// The dot grid of a 39 x 50 cell: the pitch leaves a dot's gap between characters
		// and about one between the rows of the display.
		constexpr double kPitchX = 6.5, kPitchY = 6.25;
		constexpr double kDotWidth = 5.5, kDotHeight = 5.25;
	}

	void drawBacklight(Canvas& canvas, Rect window)
	{
		cairo_t* cr = canvas.cr();
		// Light leaking past the glass onto the bezel.
		for (int i = 1; i <= 10; ++i)
		{
			// Ten rings spaced 3.5 apart reach 35 past the glass. Each is faint, but next to the
			// glass all ten overlap, giving about 0.11 alpha there and less further out.
			const double grow = 3.5 * i;
			roundedRectangle(cr, {window.x - grow, window.y - grow, window.width + 2 * grow, window.height + 2 * grow},
			                 kGlassRadius + grow);
			setColour(cr, {kBacklightCentre.red, kBacklightCentre.green, kBacklightCentre.blue, 0.012});
			cairo_fill(cr);
		}
		// The lit glass shades from the centre colour at the middle to the edge colour at 0.55 of
		// the window's width; beyond that the default pad extend keeps the edge colour.
		cairo_pattern_t* light = cairo_pattern_create_radial(window.centreX(), window.centreY(), 0, window.centreX(),
		                                                     window.centreY(), window.width * 0.55);
		cairo_pattern_add_color_stop_rgb(light, 0, kBacklightCentre.red, kBacklightCentre.green, kBacklightCentre.blue);
		cairo_pattern_add_color_stop_rgb(light, 1, kBacklightEdge.red, kBacklightEdge.green, kBacklightEdge.blue);
		roundedRectangle(cr, window, kGlassRadius);
		cairo_set_source(cr, light);
		cairo_fill(cr);
		cairo_pattern_destroy(light);
	}

	void drawGlassShadow(Canvas& canvas)
	{
		cairo_t* cr = canvas.cr();
		const double w = canvas.width(), h = canvas.height();
		const Rect glass{0, 0, w, h};
		roundedRectangle(cr, glass, kGlassRadius);
		// The clip confines the edge shades, the sheen and the outline below to the glass.
		cairo_clip(cr);

		// The bezel's edge shades the glass, most from above.
		const struct
		{
			double x0, y0, x1, y1, alpha;
		} edges[] = {
		    {0, 0, 0, 18, 0.55},
		    {0, h, 0, h - 7, 0.3},
		    {0, 0, 11, 0, 0.35},
		    {w, 0, w - 11, 0, 0.35},
		};
		// Each shade fades from its alpha at a glass edge to clear inward: 18 deep at the top, 7
		// at the bottom and 11 at each side. The far stop is clear, so painting with the pad
		// extend leaves the rest of the glass untouched.
		for (const auto& edge : edges)
		{
			cairo_pattern_t* shade = cairo_pattern_create_linear(edge.x0, edge.y0, edge.x1, edge.y1);
			cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, edge.alpha);
			cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
			cairo_set_source(cr, shade);
			cairo_paint(cr);
			cairo_pattern_destroy(shade);
		}

		// A broad sheen across the glass from the upper left.
		cairo_move_to(cr, w * 0.08, 0);
		// The parallelogram leans left and its lower-left corner lies outside the glass; the clip
		// trims it.
		cairo_line_to(cr, w * 0.42, 0);
		cairo_line_to(cr, w * 0.22, h);
		cairo_line_to(cr, -w * 0.12, h);
		cairo_close_path(cr);
		setColour(cr, {1, 1, 1, 0.05});
		cairo_fill(cr);

		// With the clip in place only the inner half of the 3-wide stroke shows, a 1.5-wide dark
		// line along the glass's edge.
		roundedRectangle(cr, glass, kGlassRadius);
		cairo_set_line_width(cr, 3);
		setColour(cr, {0, 0, 0, 0.6});
		cairo_stroke(cr);
	}

	void drawGlyph(Canvas& canvas, char32_t character)
	{
		cairo_t* cr = canvas.cr();
		const DotRows& dots = glyphDots(character);
		// The dot block is 5 pitches less one gap wide and 8 less one gap high, so 31.5 by 49; in
		// a 39 x 50 cell it starts 3.75 from the left and 0.5 from the top.
		const double left = (canvas.width() - (kDotColumns * kPitchX - (kPitchX - kDotWidth))) / 2;
		const double top = (canvas.height() - (kDotRows * kPitchY - (kPitchY - kDotHeight))) / 2;
		for (int row = 0; row < kDotRows; ++row)
			for (int column = 0; column < kDotColumns; ++column)
			{
				const Rect dot{left + column * kPitchX, top + row * kPitchY, kDotWidth, kDotHeight};
				// Only '#' lights a dot; any other character draws the faint unlit one.
				if (dots[row][column] == '#')
				{
					// A lit dot casts a faint shadow on the reflector behind the liquid crystal.
					roundedRectangle(cr, {dot.x + 0.8, dot.y + 0.8, dot.width, dot.height}, 1);
					setColour(cr, {0, 0, 0, 0.12});
					cairo_fill(cr);
					roundedRectangle(cr, dot, 1);
					setColour(cr, kLitDot);
				}
				else
				{
					roundedRectangle(cr, dot, 1);
					setColour(cr, {0, 0, 0, 0.06});
				}
				// One fill serves both branches, filling the path and colour that each set last.
				cairo_fill(cr);
			}
	}

	void drawBezel(cairo_t* cr, Rect window)
	{
		// The bezel extends kBezelWidth beyond the window on every side. Its shadow falls 3 below
		// it, and its highlight rim, inset 1, fades from the top down.
		const Rect bezel{window.x - kBezelWidth, window.y - kBezelWidth, window.width + 2 * kBezelWidth,
		                 window.height + 2 * kBezelWidth};
		softShadow(cr, {bezel.x, bezel.y + 3, bezel.width, bezel.height}, 14, 8, 0.5);
		roundedRectangle(cr, bezel, 14);
		setVerticalGradient(cr, bezel, rgb(0x232427), rgb(0x151618));
		cairo_fill(cr);
		roundedRectangle(cr, {bezel.x + 1, bezel.y + 1, bezel.width - 2, bezel.height - 2}, 13);
		cairo_set_line_width(cr, 2);
		setVerticalGradient(cr, bezel, {1, 1, 1, 0.14}, {1, 1, 1, 0.03});
		cairo_stroke(cr);

		// The unlit glass is filled last so that it lies over the bezel's fill.
		roundedRectangle(cr, window, kGlassRadius);
		setVerticalGradient(cr, window, rgb(0x323a2a), rgb(0x283022));
		cairo_fill(cr);
	}
}
