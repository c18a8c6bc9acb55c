/*
 * Renders all drawn bitmaps onto one opaque PNG sheet for inspection. arrange first computes every
 * tile's size and position and the total sheet height, then contactSheet paints the sheet and
 * draws each tile and its label. A tile shows a bitmap scaled down to fit a maximum box over a
 * checkerboard. LCD glyphs instead sit over the backlight colour and share one label. Knob strips
 * are cut into frames laid out as a half-size grid.
 */
#include "contactSheet.h"

#include "dotFont.h"
#include "layout.h"

#include <algorithm>

namespace uidesc
{
	namespace
	{
		constexpr double kSheetWidth = 2400;
		constexpr double kMargin = 24;
		constexpr double kGap = 28;
		constexpr double kDot = 2;                           // label dot size
		// The label height is the dot font's rows at 2 pixels each, plus 8 pixels of spacing.
		constexpr double kLabelHeight = kDotRows * kDot + 8; // a label and the space above it
		constexpr double kMaxTileWidth = 1150;
		constexpr double kMaxTileHeight = 700;
		constexpr int kKnobGridColumns = 9;
		constexpr double kKnobGridScale = 0.5;

		const Colour kSheet = rgb(0x1a1b1d);
		const Colour kLabel = rgb(0xb9bcc2);
		const Colour kBacklight = rgb(0xb3d54e);

		// Each character advances kDotColumns dots plus a one-dot gap, matching the step in
		// drawLabel. The width counts bytes, as drawLabel does.
		double labelWidth(const std::string& text) { return text.size() * (kDotColumns + 1) * kDot; }

		void drawLabel(cairo_t* cr, const std::string& text, double x, double y)
		{
			setColour(cr, kLabel);
			// All dot squares of the label are added to one path and filled once at the end.
			for (char c : text)
			{
				const DotRows& dots = glyphDots(char32_t(c));
				for (int row = 0; row < kDotRows; ++row)
					for (int column = 0; column < kDotColumns; ++column)
						if (dots[row][column] == '#')
							cairo_rectangle(cr, x + column * kDot, y + row * kDot, kDot, kDot);
				x += (kDotColumns + 1) * kDot;
			}
			cairo_fill(cr);
		}

		// The clip keeps partial squares at the right and bottom edges inside the area, and
		// restore removes it again.
		void checkerboard(cairo_t* cr, Rect area)
		{
			cairo_save(cr);
			cairo_rectangle(cr, area.x, area.y, area.width, area.height);
			cairo_clip(cr);
			setColour(cr, rgb(0x3a3b3f));
			cairo_paint(cr);
			setColour(cr, rgb(0x2d2e31));
			constexpr double kSquare = 12;
			// Squares start at the area's corner, and odd rows are shifted by one square to make
			// the checker pattern.
			for (double y = 0; y < area.height; y += kSquare)
				for (double x = int(y / kSquare) % 2 ? kSquare : 0; x < area.width; x += 2 * kSquare)
					cairo_rectangle(cr, area.x + x, area.y + y, kSquare, kSquare);
			cairo_fill(cr);
			cairo_restore(cr);
		}

		// A bitmap is treated as a knob strip or a glyph only by its exact pixel size, so any
		// other bitmap of the same size would be shown the same way.
		bool isKnobStrip(const Canvas& image) { return image.height() == kKnobFrames * kKnobSize; }
		bool isGlyph(const Canvas& image) { return image.width() == kCellWidth && image.height() == kCellHeight; }

		// How one bitmap is shown: its tile's size on the sheet.
		struct Tile
		{
			const DrawnBitmap* bitmap;
			double scale;
			double width;
			double height;
		};

		Tile tileOf(const DrawnBitmap& bitmap)
		{
			const Canvas& image = *bitmap.image;
			if (isKnobStrip(image))
			{
				// Ceiling division, so a last partial row still counts: 20 frames in 9 columns
				// would give 3 rows.
				const int rows = (kKnobFrames + kKnobGridColumns - 1) / kKnobGridColumns;
				return {&bitmap, kKnobGridScale, kKnobGridColumns * kKnobSize * kKnobGridScale,
				        rows * kKnobSize * kKnobGridScale};
			}
			// Never enlarges an image. The 2560 x 1440 background gets min(1, 1150/2560,
			// 700/1440), about 0.449, which gives a tile of about 1150 x 647.
			const double scale = std::min({1.0, kMaxTileWidth / image.width(), kMaxTileHeight / image.height()});
			return {&bitmap, scale, image.width() * scale, image.height() * scale};
		}

		void drawTile(cairo_t* cr, const Tile& tile, double x, double y)
		{
			const Canvas& image = *tile.bitmap->image;
			if (isGlyph(image))
			{
				setColour(cr, kBacklight);
				cairo_rectangle(cr, x, y, tile.width, tile.height);
				cairo_fill(cr);
			}
			else
				checkerboard(cr, {x, y, tile.width, tile.height});
			cairo_save(cr);
			cairo_translate(cr, x, y);
			cairo_scale(cr, tile.scale, tile.scale);
			if (isKnobStrip(image))
			{
				for (int frame = 0; frame < kKnobFrames; ++frame)
				{
					const double fx = (frame % kKnobGridColumns) * kKnobSize,
					             fy = (frame / kKnobGridColumns) * kKnobSize;
					// The strip stacks frames vertically, with frame n at n * kKnobSize. Shifting
					// the source up by that amount puts the frame at its grid cell, and the
					// rectangle limits the fill to that one cell.
					cairo_set_source_surface(cr, image.surface(), fx, fy - frame * kKnobSize);
					cairo_rectangle(cr, fx, fy, kKnobSize, kKnobSize);
					cairo_fill(cr);
				}
			}
			else
			{
				cairo_set_source_surface(cr, image.surface(), 0, 0);
				// The source is set after scaling, so the filter applies when the image is drawn
				// smaller.
				cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
				cairo_paint(cr);
			}
			cairo_restore(cr);
		}

		// Places the tiles in rows, left to right; a glyph tile takes no label of its own.
		struct Placed
		{
			Tile tile;
			double x;
			double y;
		};

		// Returns the positions and writes the sheet height into `height`, which contactSheet
		// needs before it can create the canvas.
		std::vector<Placed> arrange(const std::vector<DrawnBitmap>& bitmaps, double& height)
		{
			std::vector<Placed> placed;
			double x = kMargin, y = kMargin, rowHeight = 0;
			bool glyphs = false;
			for (const DrawnBitmap& bitmap : bitmaps)
			{
				const Tile tile = tileOf(bitmap);
				const bool glyph = isGlyph(*bitmap.image);
				// A non-glyph cell is at least as wide as its label, so long names do not run into
				// the next tile.
				const double cellWidth = glyph ? tile.width : std::max(tile.width, labelWidth(bitmap.name));
				const double gap = glyph ? 4 : kGap;
				// A new row starts when the row would pass the right margin, or when tiles switch
				// between glyphs and other bitmaps.
				if (glyph != glyphs || x + cellWidth > kSheetWidth - kMargin)
				{
					// The glyphs start a row of their own, under one label.
					x = kMargin;
					// The gap is added only after a row that holds something, so the first row
					// stays at the top margin.
					y += rowHeight + (rowHeight > 0 ? kGap : 0);
					rowHeight = 0;
					if (glyph && !glyphs)
						y += kLabelHeight;
					glyphs = glyph;
				}
				placed.push_back({tile, x, y});
				x += cellWidth + gap;
				// A non-glyph tile's height includes its label below it.
				rowHeight = std::max(rowHeight, tile.height + (glyph ? 0 : kLabelHeight));
			}
			height = y + rowHeight + kMargin;
			return placed;
		}
	}

	std::vector<unsigned char> contactSheet(const std::vector<DrawnBitmap>& bitmaps)
	{
		double height = 0;
		const std::vector<Placed> placed = arrange(bitmaps, height);
		Canvas sheet(int(kSheetWidth), int(height), true);
		cairo_t* cr = sheet.cr();
		setColour(cr, kSheet);
		cairo_paint(cr);
		// Ensures the shared glyph label is drawn once, over the first glyph, in the space arrange
		// reserved above it.
		bool labelledGlyphs = false;
		for (const Placed& item : placed)
		{
			drawTile(cr, item.tile, item.x, item.y);
			if (!isGlyph(*item.tile.bitmap->image))
				drawLabel(cr, item.tile.bitmap->name, item.x, item.y + item.tile.height + 6);
			else if (!labelledGlyphs)
			{
				drawLabel(cr, "LCD glyphs tmptext_..., in the order of fontExport", item.x, item.y - kLabelHeight);
				labelledGlyphs = true;
			}
		}
		return sheet.png();
	}
}
