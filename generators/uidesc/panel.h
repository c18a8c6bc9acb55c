#pragma once

#include "canvas.h"
#include "lettering.h"

#include <string>

// The instrument's front panel: its dark, finely grained surface, the engraved captions and
// section frames, and the sunken fields that text and graphs are shown in.
namespace uidesc
{
	constexpr double kCaptionHeight = 24; // capitals of the captions, design pixels

	// The panel's colour at a height of the template: the upper panel, and the bay below
	// that holds the pages.
	Colour panelShade(double y);
	Colour bayShade(double y);

	// Fills a whole opaque image with the panel's surface, the image's top at `top` in the
	// template, in the bay's shade when `inBay`.
	void fillPanel(Canvas& canvas, double top, bool inBay);

	// Adds the panel's grain to an area of an opaque image already filled.
	void addGrain(Canvas& canvas, Rect area);

	// Engraved, paint-filled lettering.
	void engraveCaption(cairo_t* cr, const std::string& text, double x, double baseline, Align align,
	                    double capHeight = kCaptionHeight);

	// A caption centred over a view, its baseline `gap` above the view's top.
	void captionAbove(cairo_t* cr, const Rect& view, const std::string& text, double gap = 6);

	// A caption over a knob, in the top of its cell above the value ring.
	void captionOverKnob(cairo_t* cr, const Rect& knob, const std::string& text, double capHeight = kCaptionHeight);

	// A caption left of a view, right-aligned and centred on it vertically.
	void captionLeftOf(cairo_t* cr, const Rect& view, const std::string& text, double gap = 18);

	// A group's title at x0, followed by an engraved rule up to x1.
	void headingRule(cairo_t* cr, double x0, double x1, double baseline, const std::string& title);

	// A title centred between x0 and x1, with engraved rules either side.
	void centredHeading(cairo_t* cr, double x0, double x1, double baseline, const std::string& title);

	// An engraved straight line.
	void engravedLine(cairo_t* cr, double x0, double y0, double x1, double y1);

	// A field sunk into the panel, dark, lit from above.
	void sunkenField(cairo_t* cr, Rect rect, double radius, Colour fill);
}
