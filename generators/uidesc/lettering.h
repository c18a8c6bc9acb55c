#pragma once

#include <cairo.h>

#include <string>

// Our lettering, drawn as strokes: the single-line capitals that the panel's captions are
// engraved with, and the wordmark. Glyphs are designed on a grid ten units high.
namespace uidesc
{
	enum class Align
	{
		Left,
		Centre,
		Right
	};

	// Adds the strokes of `text` (capitals, digits, blank and - + / > < . :) to the current
	// path, `capHeight` high on `baseline`, its left edge, centre or right edge at x.
	void addLettering(cairo_t* cr, const std::string& text, double x, double baseline, double capHeight, Align align);

	double letteringWidth(const std::string& text, double capHeight);

	// The pen that strokes lettering of that height.
	double letteringPen(double capHeight);

	// Adds the wordmark "Velkora" to the current path: slanted geometric letters, `height`
	// from the top of the V to the baseline, centred on x. Stroke it with `wordmarkPen`.
	void addWordmark(cairo_t* cr, double x, double baseline, double height);

	double wordmarkWidth(double height);
	double wordmarkPen(double height);
}
