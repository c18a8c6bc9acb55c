#include "lettering.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace uidesc
{
	namespace
	{
		constexpr double kGrid = 10; // units from the top of a capital to the baseline

		// A glyph's strokes in a small pen language, in grid units with y pointing down:
		// "M x y" moves, "L x y" draws a line, "A cx cy r from to" an arc clockwise and
		// "N ..." one anticlockwise (degrees, 0 along x, 90 downwards), "S" starts a stroke
		// that begins with an arc, "Z" closes the stroke.
		struct Glyph
		{
			char character;
			double width;
			const char* strokes;
		};

		// clang-format off
		// The engraving capitals: geometric, round letters built from two half circles.
		constexpr Glyph kCapitals[] = {
		    {'A', 6,   "M0 10 L3 0 L6 10 M1.05 6.5 L4.95 6.5"},
		    {'B', 5.7, "M0 5 L3.2 5 A3.2 7.5 2.5 -90 90 L0 10 L0 0 L2.9 0 A2.9 2.5 2.5 -90 90"},
		    {'C', 6,   "S N3 3 3 -15 -180 L0 7 N3 7 3 180 15"},
		    {'D', 6,   "M0 0 L3 0 A3 3 3 -90 0 L6 7 A3 7 3 0 90 L0 10 Z"},
		    {'E', 5,   "M5 0 L0 0 L0 10 L5 10 M0 5 L4 5"},
		    {'F', 5,   "M5 0 L0 0 L0 10 M0 5 L4 5"},
		    {'G', 6,   "S N3 3 3 -15 -180 L0 7 N3 7 3 180 0 L6 5.2 L3.4 5.2"},
		    {'H', 6,   "M0 0 L0 10 M6 0 L6 10 M0 5 L6 5"},
		    {'I', 0,   "M0 0 L0 10"},
		    {'J', 5,   "M5 0 L5 7.5 A2.5 7.5 2.5 0 180"},
		    {'K', 5.5, "M0 0 L0 10 M5.5 0 L0 6.2 M1.9 4.3 L5.5 10"},
		    {'L', 5,   "M0 0 L0 10 L5 10"},
		    {'M', 7,   "M0 10 L0 0 L3.5 7 L7 0 L7 10"},
		    {'N', 6,   "M0 10 L0 0 L6 10 L6 0"},
		    {'O', 6,   "S A3 3 3 180 360 L6 7 A3 7 3 0 180 Z"},
		    {'P', 5.5, "M0 10 L0 0 L2.75 0 A2.75 2.75 2.75 -90 90 L0 5.5"},
		    {'Q', 6,   "S A3 3 3 180 360 L6 7 A3 7 3 0 180 Z M3.6 7.2 L6.3 10.3"},
		    {'R', 5.5, "M0 10 L0 0 L2.75 0 A2.75 2.75 2.75 -90 90 L0 5.5 M2.75 5.5 L5.5 10"},
		    {'S', 5.5, "S N2.75 2.5 2.5 -20 -270 A2.75 7.5 2.5 -90 160"},
		    {'T', 6,   "M0 0 L6 0 M3 0 L3 10"},
		    {'U', 6,   "M0 0 L0 7 N3 7 3 180 0 L6 0"},
		    {'V', 6,   "M0 0 L3 10 L6 0"},
		    {'W', 8,   "M0 0 L2 10 L4 2.5 L6 10 L8 0"},
		    {'X', 6,   "M0 0 L6 10 M6 0 L0 10"},
		    {'Y', 6,   "M0 0 L3 5 L6 0 M3 5 L3 10"},
		    {'Z', 6,   "M0 0 L6 0 L0 10 L6 10"},
		    {'0', 6,   "S A3 3 3 180 360 L6 7 A3 7 3 0 180 Z"},
		    {'1', 3,   "M0 2 L3 0 L3 10"},
		    {'2', 6,   "S A3 3 3 180 390 L0 10 L6 10"},
		    {'3', 5.5, "S A2.75 2.5 2.5 200 450 A2.75 7.5 2.5 -90 160"},
		    {'4', 6,   "M4.5 10 L4.5 0 L0 7 L6 7"},
		    {'5', 5.5, "M5.3 0 L0.76 0 L0.76 4.53 A2.75 6.9 3.1 -130 150"},
		    {'6', 6,   "S N3 3 3 -30 -180 L0 7 A3 7 3 180 540"},
		    {'7', 6,   "M0 0 L6 0 L2 10"},
		    {'8', 6,   "S A3 2.5 2.5 0 360 S A3 7.35 2.65 0 360"},
		    {'9', 6,   "S A3 3 3 0 360 L6 7 A3 7 3 0 150"},
		    {'-', 4,   "M0 5.5 L4 5.5"},
		    {'+', 6,   "M0 5.5 L6 5.5 M3 2.5 L3 8.5"},
		    {'/', 4,   "M0 10 L4 0"},
		    {'>', 5,   "M0 2 L5 5.5 L0 9"},
		    {'<', 5,   "M5 2 L0 5.5 L5 9"},
		    {'.', 0,   "M0 10 L0 10"},
		    {':', 0,   "M0 3.5 L0 3.5 M0 10 L0 10"},
		    {' ', 3,   ""},
		};

		// The wordmark's letters: a capital V, then round lower-case letters on an x-height of seven.
		constexpr Glyph kWordmark[] = {
		    {'V', 7,   "M0 0 L3.5 10 L7 0"},
		    {'e', 7,   "M0.2 6.5 L7 6.5 N3.5 6.5 3.5 0 -310"},
		    {'l', 0,   "M0 0 L0 10"},
		    {'k', 5.5, "M0 0 L0 10 M5.5 3 L0 7.9 M2.3 5.9 L5.5 10"},
		    {'o', 7,   "S A3.5 6.5 3.5 0 360"},
		    {'r', 4.7, "M0 3 L0 10 M0 6.5 A3.5 6.5 3.5 180 290"},
		    {'a', 7,   "S A3.5 6.5 3.5 0 360 M7 3 L7 10"},
		};
		// clang-format on

		constexpr double kPen = 1.5;      // caption pen, in units
		constexpr double kTracking = 2.6; // between the strokes' centres of neighbouring glyphs
		constexpr double kMarkPen = 2.3;  // the wordmark's heavier pen
		constexpr double kMarkTracking = 3.1;
		constexpr double kMarkSlant = 0.2; // horizontal shift per unit of height

		template <size_t N>
		const Glyph& glyphOf(const Glyph (&font)[N], char c)
		{
			for (const Glyph& glyph : font)
				if (glyph.character == c)
					return glyph;
			throw std::runtime_error(std::string("no lettering for '") + c + "'");
		}

		template <size_t N>
		double widthOf(const Glyph (&font)[N], const std::string& text, double tracking)
		{
			double width = 0;
			for (char c : text)
				width += glyphOf(font, c).width + tracking;
			return text.empty() ? 0 : width - tracking;
		}

		double radians(double degrees) { return degrees * M_PI / 180; }

		// Follows a glyph's strokes in the current user space, its origin at the top left.
		void trace(cairo_t* cr, const char* strokes)
		{
			std::istringstream in(strokes);
			char command;
			while (in >> command)
			{
				double a, b, r, from, to;
				switch (command)
				{
				case 'M':
					in >> a >> b;
					cairo_move_to(cr, a, b);
					break;
				case 'L':
					in >> a >> b;
					cairo_line_to(cr, a, b);
					break;
				case 'A':
					in >> a >> b >> r >> from >> to;
					cairo_arc(cr, a, b, r, radians(from), radians(to));
					break;
				case 'N':
					in >> a >> b >> r >> from >> to;
					cairo_arc_negative(cr, a, b, r, radians(from), radians(to));
					break;
				case 'S': cairo_new_sub_path(cr); break;
				case 'Z': cairo_close_path(cr); break;
				default: throw std::runtime_error(std::string("unknown stroke command ") + command);
				}
			}
		}

		// Traces `text` in `font`, one unit being `scale`, the top left of the first glyph at
		// (x, top); `slant` shears the letters to the right as they rise.
		template <size_t N>
		void traceText(cairo_t* cr, const Glyph (&font)[N], const std::string& text, double x, double top, double scale,
		               double tracking, double slant)
		{
			for (char c : text)
			{
				const Glyph& glyph = glyphOf(font, c);
				cairo_save(cr);
				cairo_translate(cr, x, top);
				cairo_scale(cr, scale, scale);
				cairo_matrix_t shear;
				cairo_matrix_init(&shear, 1, 0, -slant, 1, slant * kGrid, 0);
				cairo_transform(cr, &shear);
				trace(cr, glyph.strokes);
				cairo_restore(cr);
				x += (glyph.width + tracking) * scale;
			}
		}
	}

	void addLettering(cairo_t* cr, const std::string& text, double x, double baseline, double capHeight, Align align)
	{
		const double width = letteringWidth(text, capHeight);
		const double left = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
		traceText(cr, kCapitals, text, left, baseline - capHeight, capHeight / kGrid, kTracking, 0);
	}

	double letteringWidth(const std::string& text, double capHeight)
	{
		return widthOf(kCapitals, text, kTracking) * capHeight / kGrid;
	}

	double letteringPen(double capHeight) { return kPen * capHeight / kGrid; }

	void addWordmark(cairo_t* cr, double x, double baseline, double height)
	{
		traceText(cr, kWordmark, "Velkora", x - wordmarkWidth(height) / 2, baseline - height, height / kGrid,
		          kMarkTracking, kMarkSlant);
	}

	double wordmarkWidth(double height)
	{
		return (widthOf(kWordmark, "Velkora", kMarkTracking) + kMarkSlant * kGrid) * height / kGrid;
	}

	double wordmarkPen(double height) { return kMarkPen * height / kGrid; }
}
