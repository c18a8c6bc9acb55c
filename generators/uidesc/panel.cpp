/*
 * Paints the instrument's front panel: a vertical two-stop gradient for the upper panel or the
 * lower bay, a repeating grain tile written straight into the pixels, and engraved strokes for
 * captions, rules and frames. The caption, heading and line helpers each build a cairo path and
 * hand it to engraveCurrentPath, which strokes it three times, offset up and down, to look cut
 * into the surface. sunkenField draws a recessed field with fills, a clip and an inner shadow.
 * fillPanel must run before any lettering, because addGrain rewrites every pixel of the area it is
 * given.
 */
#include "panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace uidesc
{
	namespace
	{
		const Colour kPanelTop = rgb(0x36383d);
		const Colour kPanelBottom = rgb(0x2c2e32);
		const Colour kBayTop = rgb(0x2a2c30);
		const Colour kBayBottom = rgb(0x232528);
		const Colour kCaptionPaint = rgb(0xc8cbd0);
		const Colour kFramePaint = rgb(0x62666d);
		constexpr double kFramePen = 4; // a pixel wide at the smallest size
		constexpr double kRuleGap = 16; // between a title and its rule

		// Linear interpolation of all four channels, alpha included: t = 0 gives a, t = 1 gives b.
		Colour mix(Colour a, Colour b, double t)
		{
			return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
			        a.alpha + (b.alpha - a.alpha) * t};
		}

		// A tile of 128 x 128 grains, -3..3 levels, most near 0: the panel's powder coat.
		int grain(int x, int y)
		{
			// Masking x and y to 0..127 makes the pattern repeat every 128 pixels in both
			// directions.
			uint32_t h = uint32_t(x & 127) * 374761393u + uint32_t(y & 127) * 668265263u;
			h = (h ^ (h >> 13)) * 1274126177u;
			h ^= h >> 16;
			// Each term is 0..3, so the difference lies in -3..3. Zero is the likeliest value (4
			// of 16 cases), and ±3 the rarest (1 of 16 each).
			return int(h & 3) - int((h >> 2) & 3);
		}

		// Strokes the current path as an engraving: the groove's upper wall in shadow, its
		// lower wall catching the light, the paint in the groove.
		void engraveCurrentPath(cairo_t* cr, double pen, Colour paint)
		{
			// The path is copied and then cleared so that it can be appended once per layer, each
			// time at its own vertical offset.
			cairo_path_t* path = cairo_copy_path(cr);
			cairo_new_path(cr);
			cairo_save(cr);
			cairo_set_line_width(cr, pen);
			const struct
			{
				double offset;
				Colour colour;
			} layers[] = {{-0.35 * pen, {0, 0, 0, 0.7}}, {0.35 * pen, {1, 1, 1, 0.13}}, {0, paint}};
			for (const auto& layer : layers)
			{
				cairo_save(cr);
				// The translate only applies while the path is appended. The restore then drops
				// it, but the appended points keep their offset.
				cairo_translate(cr, 0, layer.offset);
				cairo_append_path(cr, path);
				cairo_restore(cr);
				setColour(cr, layer.colour);
				cairo_stroke(cr);
			}
			cairo_restore(cr);
			cairo_path_destroy(path);
		}
	}

	Colour panelShade(double y) { return mix(kPanelTop, kPanelBottom, std::clamp(y / kDesignHeight, 0.0, 1.0)); }

	// The bay is kBayTop down to y = 840 and kBayBottom from 1440 onwards; at y = 1140 it is
	// halfway between the two.
	Colour bayShade(double y) { return mix(kBayTop, kBayBottom, std::clamp((y - 840) / 600, 0.0, 1.0)); }

	void fillPanel(Canvas& canvas, double top, bool inBay)
	{
		cairo_t* cr = canvas.cr();
		const Rect area{0, 0, double(canvas.width()), double(canvas.height())};
		// The shades change slowly and linearly: two stops over the image are exact.
		const auto shade = [&](double y) { return inBay ? bayShade(top + y) : panelShade(top + y); };
		setVerticalGradient(cr, area, shade(0), shade(area.height));
		cairo_paint(cr);
		addGrain(canvas, area);
	}

	void addGrain(Canvas& canvas, Rect area)
	{
		cairo_surface_t* surface = canvas.surface();
		// The flush must come before the raw pixels are read, and the mark_dirty call after they
		// are written, or cairo's cached drawing and these direct writes fall out of step.
		cairo_surface_flush(surface);
		unsigned char* data = cairo_image_surface_get_data(surface);
		const int stride = cairo_image_surface_get_stride(surface);
		// The area is clipped to the image, with fractional edges rounded outwards.
		const int x0 = std::max(0, int(area.x)), x1 = std::min(canvas.width(), int(std::ceil(area.right())));
		const int y0 = std::max(0, int(area.y)), y1 = std::min(canvas.height(), int(std::ceil(area.bottom())));
		for (int y = y0; y < y1; ++y)
		{
			auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
			for (int x = x0; x < x1; ++x)
			{
				const int delta = grain(x, y);
				uint32_t pixel = row[x];
				// Each pixel is treated as 32 bits. The top byte is kept as is and each of the
				// three lower colour bytes gets the same delta, clamped to 0..255: 254 + 3 gives
				// 255, 1 - 3 gives 0.
				uint32_t out = pixel & 0xff000000u;
				for (int shift = 0; shift < 24; shift += 8)
					out |= uint32_t(std::clamp(int((pixel >> shift) & 255) + delta, 0, 255)) << shift;
				row[x] = out;
			}
		}
		cairo_surface_mark_dirty(surface);
	}

	void engraveCaption(cairo_t* cr, const std::string& text, double x, double baseline, Align align, double capHeight)
	{
		addLettering(cr, text, x, baseline, capHeight, align);
		engraveCurrentPath(cr, letteringPen(capHeight), kCaptionPaint);
	}

	void captionAbove(cairo_t* cr, const Rect& view, const std::string& text, double gap)
	{
		engraveCaption(cr, text, view.centreX(), view.y - gap, Align::Centre);
	}

	void captionOverKnob(cairo_t* cr, const Rect& knob, const std::string& text, double capHeight)
	{
		engraveCaption(cr, text, knob.centreX(), knob.y + 7, Align::Centre, capHeight);
	}

	void captionLeftOf(cairo_t* cr, const Rect& view, const std::string& text, double gap)
	{
		// Putting the baseline half a cap height below the view's middle centres the capitals on
		// the view.
		engraveCaption(cr, text, view.x - gap, view.centreY() + kCaptionHeight / 2, Align::Right);
	}

	void headingRule(cairo_t* cr, double x0, double x1, double baseline, const std::string& title)
	{
		engraveCaption(cr, title, x0, baseline, Align::Left);
		// The rule sits half a cap height above the baseline, level with the middle of the
		// capitals. It starts kRuleGap after the title's right end.
		const double y = baseline - kCaptionHeight / 2;
		engravedLine(cr, x0 + letteringWidth(title, kCaptionHeight) + kRuleGap, y, x1, y);
	}

	void centredHeading(cairo_t* cr, double x0, double x1, double baseline, const std::string& title)
	{
		// `half` keeps both rules kRuleGap clear of the centred title.
		const double middle = (x0 + x1) / 2, half = letteringWidth(title, kCaptionHeight) / 2 + kRuleGap;
		const double y = baseline - kCaptionHeight / 2;
		engraveCaption(cr, title, middle, baseline, Align::Centre);
		engravedLine(cr, x0, y, middle - half, y);
		engravedLine(cr, middle + half, y, x1, y);
	}

	void engravedLine(cairo_t* cr, double x0, double y0, double x1, double y1)
	{
		cairo_move_to(cr, x0, y0);
		cairo_line_to(cr, x1, y1);
		engraveCurrentPath(cr, kFramePen, kFramePaint);
	}

	void sunkenField(cairo_t* cr, Rect rect, double radius, Colour fill)
	{
		// The lip below catches the light; the field's upper edge lies in shadow.
		roundedRectangle(cr, {rect.x, rect.y, rect.width, rect.height + 2}, radius);
		// This faint fill is 2 pixels taller than the field. After the field covers it, only a
		// 2-pixel lip shows below the field.
		setColour(cr, {1, 1, 1, 0.09});
		cairo_fill(cr);
		roundedRectangle(cr, rect, radius);
		setColour(cr, fill);
		cairo_fill_preserve(cr);
		cairo_save(cr);
		// Clipping to the preserved field path keeps the 14-pixel top shadow and the outline
		// inside the field. cairo_clip uses up the path, so the outline has to be added again.
		cairo_clip(cr);
		setVerticalGradient(cr, {rect.x, rect.y, rect.width, 14}, {0, 0, 0, 0.55}, {0, 0, 0, 0});
		cairo_paint(cr);
		roundedRectangle(cr, rect, radius);
		cairo_set_line_width(cr, 3);
		setColour(cr, {0, 0, 0, 0.5});
		// Because of the clip, only the inner half of this 3-pixel stroke shows.
		cairo_stroke(cr);
		cairo_restore(cr);
	}
}
