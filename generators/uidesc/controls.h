#pragma once

#include "canvas.h"

// The controls' images: buttons, knob filmstrips, option-menu boxes, the multi page's
// arrows, the resize grip, the source-mix handle and the donation button.
namespace uidesc
{
	enum class ButtonColour
	{
		Grey,  // inactive
		Green, // active
		Red    // a muted source
	};

	// A button of the canvas's width: the released frame above, the pressed one below.
	void drawButton(Canvas& canvas, ButtonColour colour);

	enum class Light
	{
		FromAbove,
		FromBelow
	};

	// The 63 frames of a knob, one below the other, from the lowest value to the highest.
	void drawKnobStrip(Canvas& canvas, Light light);

	// The box of an option menu, the size of the canvas, with its drop-down mark.
	void drawOptionBox(Canvas& canvas);

	// A tall key with a chevron pointing left (direction -1) or right (+1).
	void drawSectionArrow(Canvas& canvas, int direction);

	void drawResizeGrip(Canvas& canvas);
	void drawMixHandle(Canvas& canvas);
	void drawDonateButton(Canvas& canvas);
}
