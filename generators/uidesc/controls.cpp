/*
 * Draws the controls' images with cairo onto a Canvas, each public function filling its canvas
 * from the top-left corner. Buttons, the section arrow and the donation button share drawKey, and
 * these callers reuse its face placement (kFaceTop, kFaceBottomMargin) to centre their marks on
 * the key's face. The knob strip and the mix handle share roundShadow and addCircle. Each fill or
 * stroke gets its own source and line width, except where a later stroke reuses the width or
 * colour set just before it.
 */
#include "controls.h"

#include "layout.h"
#include "lettering.h"

#include <cmath>

namespace uidesc
{
	namespace
	{
		const Colour kGreyFace = rgb(0x4b4e54);
		const Colour kGreenFace = rgb(0x2c9c47);
		const Colour kRedFace = rgb(0xc0392d);
		const Colour kAmberFace = rgb(0xd99b2b);
		const Colour kMarkPaint = rgb(0xd2d5da);
		const Colour kValueRing = rgb(0xffb23e);
		constexpr double kKeyRadius = 9;

		double radians(double degrees) { return degrees * M_PI / 180; }

		// The face of a key sits 5 below the image's top and 12 above its bottom, with its
		// front edge and shadow below; pressed, it sinks by 3.
		constexpr double kFaceTop = 5;
		constexpr double kFaceBottomMargin = 12;
		constexpr double kSink = 3;

		// A key filling `area`: shadow, front edge, face lit from above, and for a lit key a
		// glow of its colour around it.
		void drawKey(cairo_t* cr, Rect area, Colour face, bool lit, bool pressed)
		{
			// Pressing moves only the face and the top of the body; the body's bottom stays at
			// area.height - 7. For an 87-high area released, the body runs 5..80 and the face
			// 5..75, leaving a 5-high front edge. Pressed, they run 8..80 and 8..78, leaving 2.
			const double sink = pressed ? kSink : 0;
			const double left = area.x + 8, width = area.width - 16;
			const Rect body{left, area.y + kFaceTop + sink, width, area.height - kFaceTop - 7 - sink};
			const Rect top{left, area.y + kFaceTop + sink, width, area.height - kFaceTop - kFaceBottomMargin};

			// The shadow goes down first so that the body covers all but its spread; a pressed key
			// casts a tighter one.
			softShadow(cr, {body.x, body.y + 2, body.width, body.height}, kKeyRadius, pressed ? 2.5 : 5, 0.6);
			if (lit)
			{
				// Six nested rounded rectangles grow 1 to 6 beyond the face. Their alphas add up
				// where they overlap, so the glow is densest next to the key and fades outwards;
				// the body drawn afterwards covers their inner part.
				for (int i = 0; i < 6; ++i)
				{
					const double grow = 1 + i;
					roundedRectangle(cr, {top.x - grow, top.y - grow, top.width + 2 * grow, top.height + 2 * grow},
					                 kKeyRadius + grow);
					setColour(cr, {face.red, face.green, face.blue, pressed ? 0.04 : 0.07});
					cairo_fill(cr);
				}
			}
			// The body, darkened by 0.6, shows only as the front edge below the face.
			roundedRectangle(cr, body, kKeyRadius);
			setColour(cr, lighter(face, -0.6));
			cairo_fill(cr);

			// A pressed key's face is darkened by 0.12 before its gradient, and a lit key's
			// gradient starts brighter.
			const Colour shade = pressed ? lighter(face, -0.12) : face;
			roundedRectangle(cr, top, kKeyRadius);
			setVerticalGradient(cr, top, lighter(shade, lit ? 0.18 : 0.12), lighter(shade, -0.1));
			cairo_fill(cr);

			// The face's upper edge catches the light; a dark rim separates the key from the panel.
			cairo_move_to(cr, top.x + kKeyRadius, top.y + 1.5);
			// The highlight stops kKeyRadius short of each end, so it stays on the straight part
			// of the edge and off the rounded corners.
			cairo_line_to(cr, top.right() - kKeyRadius, top.y + 1.5);
			cairo_set_line_width(cr, 2);
			setColour(cr, {1, 1, 1, pressed ? 0.12 : 0.28});
			cairo_stroke(cr);
			// The rim is outset by half its 1.5 width, so the stroke lies just outside the body's
			// outline without covering it.
			roundedRectangle(cr, {body.x - 0.75, body.y - 0.75, body.width + 1.5, body.height + 1.5},
			                 kKeyRadius + 0.75);
			cairo_set_line_width(cr, 1.5);
			setColour(cr, {0, 0, 0, 0.7});
			cairo_stroke(cr);
		}

		// Amber has no ButtonColour; Grey and any other value fall to the default grey.
		Colour faceOf(ButtonColour colour)
		{
			switch (colour)
			{
			case ButtonColour::Green: return kGreenFace;
			case ButtonColour::Red: return kRedFace;
			default: return kGreyFace;
			}
		}

		// cairo_arc would otherwise join the circle to the current point with a line. A new
		// sub-path keeps several circles in one path apart, as with the heart's two lobes.
		void addCircle(cairo_t* cr, double x, double y, double radius)
		{
			cairo_new_sub_path(cr);
			cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
		}

		// A round shadow of `radius`, fading out over `spread` and shifted by `dy`.
		void roundShadow(cairo_t* cr, double x, double y, double radius, double spread, double alpha)
		{
			// The gradient runs from `alpha` at radius - spread to clear at radius + spread.
			// Inside the inner radius, a radial gradient's default pad extend keeps full alpha;
			// for the knob's skirt that means full alpha out to 42.5, fading to clear at 50.5.
			cairo_pattern_t* shadow = cairo_pattern_create_radial(x, y, radius - spread, x, y, radius + spread);
			cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, alpha);
			cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
			addCircle(cr, x, y, radius + spread);
			cairo_set_source(cr, shadow);
			cairo_fill(cr);
			cairo_pattern_destroy(shadow);
		}

		// A knob's parts, as distances from its centre, which sits 2 above the cell's middle:
		// the value ring from 135 degrees over 270, the skirt with the pointer, and a flat
		// dark cap wide enough for the value text that the editor writes over it. Downwards
		// nothing reaches further than 46, so that knobs the panel's lower edge cuts off at
		// 119 below their cell's top keep their shape.
		constexpr double kKnobRise = 2;
		constexpr double kRingRadius = 57;
		constexpr double kRingWidth = 6;
		constexpr double kSkirtRadius = 46.5;
		constexpr double kCapRadius = 40;

		// One frame of a knob at `value` 0..1, in the 150 x 150 cell at `top`.
		void drawKnob(cairo_t* cr, double top, double value, Light light)
		{
			// Each frame's centre is kKnobSize / 2 across and kKnobRise above its cell's middle,
			// so frames stack at a pitch of kKnobSize.
			const double cx = kKnobSize / 2, cy = top + kKnobSize / 2 - kKnobRise;
			// lightSide flips both the shadow's offset and the direction of the skirt's and cap's
			// gradients.
			const double lightSide = light == Light::FromAbove ? 1 : -1; // +1: the lit side is up
			// cairo's angles grow clockwise from the right with y pointing down. So 135 is lower
			// left and 135 + 270 = 405 is lower right; value 0.5 gives 270, straight up.
			const double start = radians(135), end = radians(135 + 270 * value);

			// The dark track covers the full sweep and is 2 wider than the value arc, so it shows
			// as an outline around it.
			cairo_set_line_width(cr, kRingWidth + 2);
			cairo_arc(cr, cx, cy, kRingRadius, start, radians(405));
			setColour(cr, rgb(0x0f1012));
			cairo_stroke(cr);
			// At value 0 the arc would have no length, so only the track is drawn. Otherwise a
			// wide faint glow goes under the arc, then the arc itself.
			if (value > 0)
			{
				cairo_set_line_width(cr, kRingWidth + 6);
				cairo_arc(cr, cx, cy, kRingRadius, start, end);
				setColour(cr, {kValueRing.red, kValueRing.green, kValueRing.blue, 0.16});
				cairo_stroke(cr);
				cairo_set_line_width(cr, kRingWidth);
				cairo_arc(cr, cx, cy, kRingRadius, start, end);
				setColour(cr, kValueRing);
				cairo_stroke(cr);
			}

			// The shadow falls 2.5 away from the lit side: below for FromAbove, above for
			// FromBelow.
			roundShadow(cr, cx, cy + 2.5 * lightSide, kSkirtRadius, 4, 0.75);
			const Rect skirt{cx - kSkirtRadius, cy - kSkirtRadius, 2 * kSkirtRadius, 2 * kSkirtRadius};
			const Colour lit = rgb(0x6a6d74), dark = rgb(0x1a1b1e);
			addCircle(cr, cx, cy, kSkirtRadius);
			setVerticalGradient(cr, skirt, lightSide > 0 ? lit : dark, lightSide > 0 ? dark : lit);
			cairo_fill(cr);

			const Rect cap{cx - kCapRadius, cy - kCapRadius, 2 * kCapRadius, 2 * kCapRadius};
			const Colour capLit = rgb(0x2d2f34), capDark = rgb(0x1c1d20);
			addCircle(cr, cx, cy, kCapRadius);
			setVerticalGradient(cr, cap, lightSide > 0 ? capLit : capDark, lightSide > 0 ? capDark : capLit);
			cairo_fill_preserve(cr);
			cairo_set_line_width(cr, 1.5);
			setColour(cr, {0, 0, 0, 0.65});
			cairo_stroke(cr);

			// The pointer follows the angle `end` from just outside the cap to just inside the
			// skirt's edge, so at value 0 it points lower left and at 1 lower right.
			const double dx = std::cos(end), dy = std::sin(end);
			cairo_move_to(cr, cx + (kCapRadius + 1) * dx, cy + (kCapRadius + 1) * dy);
			cairo_line_to(cr, cx + (kSkirtRadius - 1) * dx, cy + (kSkirtRadius - 1) * dy);
			cairo_set_line_width(cr, 5);
			setColour(cr, kMarkPaint);
			cairo_stroke(cr);
		}
	}

	void drawButton(Canvas& canvas, ButtonColour colour)
	{
		// The canvas holds two frames of equal height: frame 0, released, at the top and frame 1,
		// pressed, below it. `pressed` serves as both the frame index and the flag, and any colour
		// but Grey is drawn lit.
		const double frame = canvas.height() / 2.0;
		const bool lit = colour != ButtonColour::Grey;
		for (int pressed = 0; pressed < 2; ++pressed)
			drawKey(canvas.cr(), {0, frame * pressed, double(canvas.width()), frame}, faceOf(colour), lit, pressed);
	}

	void drawKnobStrip(Canvas& canvas, Light light)
	{
		// The divisor makes the first frame value 0 and the last exactly 1; frame i starts at i *
		// kKnobSize.
		for (int frame = 0; frame < kKnobFrames; ++frame)
			drawKnob(canvas.cr(), frame * kKnobSize, frame / double(kKnobFrames - 1), light);
	}

	void drawOptionBox(Canvas& canvas)
	{
		cairo_t* cr = canvas.cr();
		const double w = canvas.width(), h = canvas.height();
		// The 1.5 inset keeps the 2-wide outline, which is centred on the path, inside the canvas.
		const Rect box{1.5, 1.5, w - 3, h - 3};
		const double radius = 7;
		roundedRectangle(cr, box, radius);
		setVerticalGradient(cr, box, rgb(0x3d4046), rgb(0x2b2d32));
		cairo_fill_preserve(cr);
		cairo_set_line_width(cr, 2);
		setColour(cr, {0, 0, 0, 0.75});
		cairo_stroke(cr);
		// A highlight runs 2 below the top edge, kept off the corners; it and the divider lines
		// below reuse the line width of 2.
		cairo_move_to(cr, box.x + radius, box.y + 2);
		cairo_line_to(cr, box.right() - radius, box.y + 2);
		setColour(cr, {1, 1, 1, 0.16});
		cairo_stroke(cr);

		// The drop-down mark in its own segment at the right.
		const double segment = std::round(h * 0.62);
		// The segment is 0.62 of the height, rounded, so a 55-high box gets a 34-wide segment
		// whose divider sits at w - 35.5.
		const double divider = box.right() - segment;
		// A dark line with a faint light one 2 to its right forms a groove that stops 7 short of
		// the box's top and bottom.
		cairo_move_to(cr, divider, box.y + 7);
		cairo_line_to(cr, divider, box.bottom() - 7);
		setColour(cr, {0, 0, 0, 0.55});
		cairo_stroke(cr);
		cairo_move_to(cr, divider + 2, box.y + 7);
		cairo_line_to(cr, divider + 2, box.bottom() - 7);
		setColour(cr, {1, 1, 1, 0.08});
		cairo_stroke(cr);
		// The triangle is sized by the height: for h = 55, size is 6.05, so the triangle is about
		// 19.4 wide and 10.9 high, centred in the segment.
		const double mx = divider + segment / 2, my = h / 2, size = h * 0.11;
		cairo_move_to(cr, mx - 1.6 * size, my - 0.8 * size);
		cairo_line_to(cr, mx + 1.6 * size, my - 0.8 * size);
		cairo_line_to(cr, mx, my + 1.0 * size);
		cairo_close_path(cr);
		setColour(cr, kMarkPaint);
		cairo_fill(cr);
	}

	void drawSectionArrow(Canvas& canvas, int direction)
	{
		cairo_t* cr = canvas.cr();
		const double w = canvas.width(), h = canvas.height();
		// The key fills the canvas less 10 at each side and 20 at top and bottom, neither lit nor
		// pressed.
		drawKey(cr, {10, 20, w - 20, h - 40}, kGreyFace, false, false);
		// cy is the middle of the key's face, 20 + kFaceTop + (h - 40 - kFaceTop -
		// kFaceBottomMargin) / 2, rearranged; for h = 256 it is 124.5. The chevron's centre moves
		// 4 against its direction.
		const double cx = w / 2 + direction * -4, cy = 20 + (h - 40 - kFaceBottomMargin + kFaceTop) / 2;
		// Both passes stroke the same open chevron, 28 wide and 76 tall: first a dark copy 1.5
		// higher, then the paint over it.
		for (int layer = 0; layer < 2; ++layer)
		{
			const double dy = layer == 0 ? -1.5 : 0;
			cairo_move_to(cr, cx - direction * 14, cy - 38 + dy);
			cairo_line_to(cr, cx + direction * 14, cy + dy);
			cairo_line_to(cr, cx - direction * 14, cy + 38 + dy);
			cairo_set_line_width(cr, 11);
			setColour(cr, layer == 0 ? Colour{0, 0, 0, 0.6} : kMarkPaint);
			cairo_stroke(cr);
		}
	}

	void drawResizeGrip(Canvas& canvas)
	{
		cairo_t* cr = canvas.cr();
		const double w = canvas.width(), h = canvas.height();
		cairo_set_line_width(cr, 3.5);
		// Four ridges run parallel to the diagonal. They end on the lines x = w - 10 and y = h -
		// 10 and reach 19, 38, 57 and 76 from the point where those lines meet.
		for (int ridge = 1; ridge <= 4; ++ridge)
		{
			const double reach = 19.0 * ridge;
			for (int layer = 0; layer < 2; ++layer)
			{
				// The light line moves 3.5 towards the corner, its own width, so it lies against
				// the dark one.
				const double shift = layer == 0 ? 0 : 3.5;
				cairo_move_to(cr, w - 10 - reach + shift, h - 10);
				cairo_line_to(cr, w - 10, h - 10 - reach + shift);
				setColour(cr, layer == 0 ? Colour{0, 0, 0, 0.75} : Colour{1, 1, 1, 0.22});
				cairo_stroke(cr);
			}
		}
	}

	void drawMixHandle(Canvas& canvas)
	{
		cairo_t* cr = canvas.cr();
		// The width serves for both axes, so the handle is centred only on a square canvas; its
		// disc has radius 30 and its shadow falls 3 below.
		const double c = canvas.width() / 2.0;
		roundShadow(cr, c, c + 3, 30, 5, 0.75);
		addCircle(cr, c, c, 30);
		setVerticalGradient(cr, {c - 30, c - 30, 60, 60}, rgb(0xe6e8ec), rgb(0x80848b));
		cairo_fill_preserve(cr);
		cairo_set_line_width(cr, 1.5);
		setColour(cr, {0, 0, 0, 0.7});
		cairo_stroke(cr);
		// A dished top with a lit centre.
		addCircle(cr, c, c, 21);
		// The inner disc's gradient runs dark to light, the reverse of the rim's, so it reads as a
		// dish.
		setVerticalGradient(cr, {c - 21, c - 21, 42, 42}, rgb(0x8f939a), rgb(0xd7dade));
		cairo_fill(cr);
		addCircle(cr, c, c, 10);
		setColour(cr, {kValueRing.red, kValueRing.green, kValueRing.blue, 0.3});
		cairo_fill(cr);
		addCircle(cr, c, c, 7);
		setColour(cr, kValueRing);
		cairo_fill(cr);
	}

	void drawDonateButton(Canvas& canvas)
	{
		cairo_t* cr = canvas.cr();
		const double w = canvas.width(), h = canvas.height();
		drawKey(cr, {0, 0, w, h}, kAmberFace, false, false);
		const Colour ink = rgb(0x2e1d04);
		// This is the vertical middle of the key's face, as in drawSectionArrow: for h = 73.4 it
		// is 5 + 56.4 / 2 = 33.2.
		const double middle = kFaceTop + (h - kFaceTop - kFaceBottomMargin) / 2;
		const double cap = 24;
		const double textWidth = letteringWidth("DONATE", cap), heart = 26, gap = 14;
		// Heart and word are centred together as one block: 26 for the heart, a 14 gap, then the
		// word's width at cap height 24.
		const double left = (w - textWidth - heart - gap) / 2;

		// A heart: two round lobes over a point.
		const double hx = left + heart / 2, hy = middle - 2;
		// The lobes have radius 7.02 and sit 6.24 either side of the heart's centre, over a
		// triangle 25.48 wide whose point lies 13.52 below hy.
		addCircle(cr, hx - heart * 0.24, hy - heart * 0.12, heart * 0.27);
		addCircle(cr, hx + heart * 0.24, hy - heart * 0.12, heart * 0.27);
		cairo_move_to(cr, hx - heart * 0.49, hy - 0.02 * heart);
		cairo_line_to(cr, hx + heart * 0.49, hy - 0.02 * heart);
		cairo_line_to(cr, hx, hy + heart * 0.52);
		cairo_close_path(cr);
		setColour(cr, ink);
		cairo_fill(cr);

		// The word starts after the heart and gap. It is stroked in the ink colour still set from
		// the heart, with the pen width that letteringPen gives for that cap height.
		addLettering(cr, "DONATE", left + heart + gap, middle + cap / 2, cap, Align::Left);
		cairo_set_line_width(cr, letteringPen(cap));
		cairo_stroke(cr);
	}
}
