/*
 * Wraps a cairo context with a stack of drawing states (colours, line width, font, alpha,
 * antialiasing, transform) and draws lines, rectangles, paths, gradients, text and bitmaps through
 * it. The state's transform is set on cairo again after each construction, restore and clip, so
 * cairo's matrix follows the state. Clips and bitmaps are placed in device pixels with rounded
 * edges. Text reaches cairo as UTF-8 after toUtf8, and measureStringWidth measures through one
 * off-screen context. saveGlobalState and restoreGlobalState must pair, as the cairo save and
 * restore they wrap do.
 */
#include "cdrawcontext.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{
	namespace
	{
		cairo_filter_t filterFor(BitmapInterpolationQuality quality)
		{
			// The filter used once per frame when a bitmap is scaled; any quality other than low
			// or medium gets GOOD.
			switch (quality)
			{
			case BitmapInterpolationQuality::kLow: return CAIRO_FILTER_FAST;
			case BitmapInterpolationQuality::kMedium: return CAIRO_FILTER_BILINEAR;
			default: return CAIRO_FILTER_GOOD;
			}
		}

		// The length of the UTF-8 sequence at `text[i]`, or 0 when none starts there.
		size_t utf8SequenceLength(const std::string& text, size_t i)
		{
			const auto lead = static_cast<unsigned char>(text[i]);
			// Continuation bytes, C0, C1 and F5 upwards never start a sequence here.
			const size_t length = lead < 0x80                   ? 1
			                      : lead >= 0xC2 && lead < 0xE0 ? 2
			                      : lead >= 0xE0 && lead < 0xF0 ? 3
			                      : lead >= 0xF0 && lead < 0xF5 ? 4
			                                                    : 0;
			if (length == 0 || i + length > text.size())
				return 0;
			// Every byte after the lead must be a continuation byte, or the sequence is refused.
			for (size_t k = 1; k < length; ++k)
				if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
					return 0;
			return length;
		}
	}

	// Valid sequences pass through; each other byte is taken as a code point below 256 and written
	// in two bytes, so 0xE9 becomes 0xC3 0xA9.
	std::string toUtf8(const std::string& bytes)
	{
		std::string text;
		for (size_t i = 0; i < bytes.size();)
		{
			if (const size_t length = utf8SequenceLength(bytes, i))
			{
				text.append(bytes, i, length);
				i += length;
				continue;
			}
			const auto byte = static_cast<unsigned char>(bytes[i++]);
			text += static_cast<char>(0xC0 | byte >> 6);
			text += static_cast<char>(0x80 | (byte & 0x3F));
		}
		return text;
	}

	CCoord measureStringWidth(const std::string& text, const CFontDesc& font)
	{
		// Kept for the module's life: a plug-in unloaded frees it.
		static const struct Measuring
		{
			// A 1×1 surface is enough, since only text extents are read through it.
			cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
			cairo_t* cr = cairo_create(surface);
			~Measuring()
			{
				cairo_destroy(cr);
				cairo_surface_destroy(surface);
			}
		} measuring;
		CDrawContext context(measuring.cr);
		context.setFont(const_cast<CFontDesc*>(&font));
		return context.getStringWidth(text);
	}

	CGradient* CGradient::create(double color1Start, double color2Start, const CColor& color1, const CColor& color2)
	{
		return new CGradient({{color1Start, color1}, {color2Start, color2}});
	}

	// The state's transform replaces whatever matrix the cairo context had.
	CDrawContext::CDrawContext(cairo_t* cr) : m_cr(cr) { applyTransform(); }

	void CDrawContext::saveGlobalState()
	{
		cairo_save(m_cr);
		m_saved.push_back(m_state);
	}

	void CDrawContext::restoreGlobalState()
	{
		// An unmatched restore is ignored, leaving cairo's own stack untouched.
		if (m_saved.empty())
			return;
		m_state = m_saved.back();
		m_saved.pop_back();
		cairo_restore(m_cr);
		// cairo_restore brings back cairo's matrix, but it is set again from the restored state so
		// both agree.
		applyTransform();
	}

	CDrawContext::Transform::Transform(CDrawContext& context, const CGraphicsTransform& transform) : m_context(context)
	{
		context.saveGlobalState();
		// The new transform is composed with the current one inside a saved state, which the
		// object's destruction is expected to restore.
		context.m_state.transform = context.m_state.transform * transform;
		context.applyTransform();
	}

	void CDrawContext::applyTransform()
	{
		const CGraphicsTransform& t = m_state.transform;
		cairo_matrix_t matrix;
		cairo_matrix_init(&matrix, t.scaleX, 0, 0, t.scaleY, t.dx, t.dy);
		cairo_set_matrix(m_cr, &matrix);
	}

	// Clips in device space with rounded edges so borders fall on whole pixels: 10.3 to 20.6 at
	// scale 1 clips 10 to 21.
	void CDrawContext::clipRect(const CRect& rect)
	{
		CRect device = rect;
		m_state.transform.transform(device);
		cairo_identity_matrix(m_cr);
		cairo_rectangle(m_cr, std::round(device.left), std::round(device.top),
		                std::round(device.right) - std::round(device.left),
		                std::round(device.bottom) - std::round(device.top));
		cairo_clip(m_cr);
		applyTransform();
	}

	CRect CDrawContext::getClipRect() const
	{
		CRect clip;
		// cairo gives x1, y1, x2, y2 in user coordinates, which fill left, top, right and bottom.
		cairo_clip_extents(m_cr, &clip.left, &clip.top, &clip.right, &clip.bottom);
		return clip;
	}

	void CDrawContext::setSourceColor(const CColor& color)
	{
		// Each colour's alpha is multiplied by the state's alpha, which also applies to gradients
		// and bitmaps.
		cairo_set_source_rgba(m_cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
		                      color.alpha / 255.0 * m_state.alpha);
	}

	void CDrawContext::drawLine(const CPoint& start, const CPoint& end)
	{
		cairo_set_antialias(m_cr, m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
		cairo_move_to(m_cr, start.x, start.y);
		cairo_line_to(m_cr, end.x, end.y);
		cairo_set_line_width(m_cr, m_state.lineWidth);
		setSourceColor(m_state.frameColor);
		cairo_stroke(m_cr);
	}

	void CDrawContext::drawRect(const CRect& rect, CDrawStyle style)
	{
		cairo_set_antialias(m_cr, m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
		cairo_rectangle(m_cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
		fillAndStroke(style);
	}

	void CDrawContext::fillAndStroke(CDrawStyle style)
	{
		// The fill keeps the path for the stroke; the path is cleared at the end in every style.
		if (style != kDrawStroked)
		{
			setSourceColor(m_state.fillColor);
			cairo_fill_preserve(m_cr);
		}
		if (style != kDrawFilled)
		{
			cairo_set_line_width(m_cr, m_state.lineWidth);
			setSourceColor(m_state.frameColor);
			cairo_stroke_preserve(m_cr);
		}
		cairo_new_path(m_cr);
	}

	void CDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha,
	                              CCoord frameHeight)
	{
		if (!bitmap)
			return;
		CRect device = dest;
		m_state.transform.transform(device);
		// Rounded to whole device pixels so the prescaled image is copied without resampling.
		device = {std::round(device.left), std::round(device.top), std::round(device.right), std::round(device.bottom)};
		if (device.isEmpty())
			return;
		// Scaled once, then copied pixel for pixel: the frame's transform is a uniform scale.
		const double scale = m_state.transform.scaleX;
		// The frame height, or the whole image when none or too tall is given, matching
		// getScaledSurface's rule.
		const CCoord strip = frameHeight > 0 && frameHeight <= bitmap->getHeight() ? frameHeight : bitmap->getHeight();
		// The frame holding the offset's top row: offset.y 245 with 50-row frames is frame 4.
		const double frame = std::floor(offset.y / strip);
		const auto frameShown = [&](double index) {
			return static_cast<int>(std::clamp(index, 0.0, std::round(bitmap->getHeight() / strip)));
		};
		// Only the frames the destination spans are scaled: offset.y 200, height 50, strip 50 asks
		// for frames 4 to ceil(250 / 50) − 1 = 4.
		cairo_surface_t* surface =
		    bitmap->getScaledSurface(scale, strip, filterFor(m_state.quality), frameShown(frame),
		                             frameShown(std::ceil((offset.y + dest.getHeight()) / strip) - 1));
		// Positions the frame's scaled band at the device rect: with scale 2, strip 50 and
		// offset.y 210, originY is device.top − 4 × 100 − round(10 × 2).
		const double originX = device.left - std::round(offset.x * scale);
		const double originY = device.top - frame * CBitmap::scaledFrameHeight(scale, strip) -
		                       std::round((offset.y - frame * strip) * scale);
		cairo_save(m_cr);
		// Identity matrix, since the clip and origin are already in device pixels.
		cairo_identity_matrix(m_cr);
		cairo_rectangle(m_cr, device.left, device.top, device.getWidth(), device.getHeight());
		cairo_clip(m_cr);
		cairo_set_source_surface(m_cr, surface, originX, originY);
		// NEAREST, since the surface is already at device scale and was smoothed when its frames
		// were scaled.
		cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
		cairo_paint_with_alpha(m_cr, alpha * m_state.alpha);
		cairo_restore(m_cr);
	}

	void CDrawContext::selectFont(bool antialias)
	{
		cairo_set_font_face(m_cr, m_state.font.getFontFace());
		// A size of zero or less falls back to the normal font's size.
		cairo_set_font_size(m_cr, m_state.font.getSize() > 0 ? m_state.font.getSize() : kNormalFont->getSize());
		cairo_font_options_t* options = cairo_font_options_create();
		cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
		// Metrics hinting off, so advances are not rounded to whole device units.
		cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
		cairo_set_font_options(m_cr, options);
		cairo_font_options_destroy(options);
	}

	void CDrawContext::drawString(const std::string& text, const CRect& rect, CHoriTxtAlign align, bool antialias)
	{
		if (text.empty() || rect.isEmpty())
			return;
		const std::string utf8 = toUtf8(text);
		// The saved state undoes this call's clip and font settings when restored below.
		saveGlobalState();
		cairo_rectangle(m_cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
		cairo_clip(m_cr);
		selectFont(antialias);
		cairo_font_extents_t font;
		cairo_font_extents(m_cr, &font);
		cairo_text_extents_t extents;
		cairo_text_extents(m_cr, utf8.c_str(), &extents);
		double x = rect.left;
		// Alignment uses the advance, the distance the pen moves, not the inked extents.
		if (align == kCenterText)
			x = rect.left + (rect.getWidth() - extents.x_advance) / 2;
		else if (align == kRightText)
			x = rect.right - extents.x_advance;
		// Centres the font's ascent-to-descent box: a rect 20 high with ascent 10 and descent 3
		// puts the baseline at top + 13.5.
		const double baseline = rect.top + (rect.getHeight() + font.ascent - font.descent) / 2;
		cairo_move_to(m_cr, x, baseline);
		setSourceColor(m_state.fontColor);
		cairo_show_text(m_cr, utf8.c_str());
		cairo_new_path(m_cr);
		restoreGlobalState();
	}

	CCoord CDrawContext::getStringWidth(const std::string& text)
	{
		const std::string utf8 = toUtf8(text);
		saveGlobalState();
		selectFont(true);
		cairo_text_extents_t extents;
		cairo_text_extents(m_cr, utf8.c_str(), &extents);
		restoreGlobalState();
		// Measured with antialiasing on, through the same font selection as drawString.
		return extents.x_advance;
	}

	void CDrawContext::addPath(const CGraphicsPath& path)
	{
		// Starts a fresh path so nothing left from earlier calls is drawn with it.
		cairo_new_path(m_cr);
		for (const auto& element : path.m_elements)
		{
			switch (element.kind)
			{
			case CGraphicsPath::Element::kBegin: cairo_move_to(m_cr, element.point.x, element.point.y); break;
			case CGraphicsPath::Element::kLine: cairo_line_to(m_cr, element.point.x, element.point.y); break;
			case CGraphicsPath::Element::kClose: cairo_close_path(m_cr); break;
			}
		}
		cairo_set_antialias(m_cr, m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
	}

	void CDrawContext::drawGraphicsPath(CGraphicsPath* path, CDrawStyle style)
	{
		if (!path)
			return;
		addPath(*path);
		fillAndStroke(style);
	}

	void CDrawContext::fillLinearGradient(CGraphicsPath* path, const CGradient& gradient, const CPoint& start,
	                                      const CPoint& end, bool evenOdd)
	{
		if (!path)
			return;
		addPath(*path);
		cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
		// Stops take the state's alpha like plain colours do.
		for (const auto& [offset, color] : gradient.getColorStops())
			cairo_pattern_add_color_stop_rgba(pattern, offset, color.red / 255.0, color.green / 255.0,
			                                  color.blue / 255.0, color.alpha / 255.0 * m_state.alpha);
		cairo_set_source(m_cr, pattern);
		// Even-odd leaves overlapping inner regions unfilled; winding fills them.
		cairo_set_fill_rule(m_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
		cairo_fill(m_cr);
		// cairo_set_source holds its own reference, so this drops only the local one.
		cairo_pattern_destroy(pattern);
	}
}
