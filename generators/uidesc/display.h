#pragma once

#include "canvas.h"

// The simulated LCD: a backlit glass window in a bezel, two rows of 5 x 8 dot characters
// and the shadow that the bezel casts on the glass.
namespace uidesc
{
	// The backlight: the lit glass at `window` (in the canvas) and a faint glow around it.
	void drawBacklight(Canvas& canvas, Rect window);

	// The bezel's shadow on the glass and the glass's sheen, the size of the canvas.
	void drawGlassShadow(Canvas& canvas);

	// One character cell: its lit dots dark on a transparent ground, the unlit ones faint.
	void drawGlyph(Canvas& canvas, char32_t character);

	// The bezel and the unlit glass, drawn on the panel around `window`.
	void drawBezel(cairo_t* cr, Rect window);
}
