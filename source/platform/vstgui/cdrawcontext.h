#pragma once

#include "cbitmap.h"
#include "ccolor.h"
#include "cfont.h"
#include "cgeometry.h"

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

namespace VSTGUI
{
	enum CDrawStyle
	{
		kDrawStroked,
		kDrawFilled,
		kDrawFilledAndStroked,
	};

	enum CDrawModeFlags : int32
	{
		kAliasing = 0,
		kAntiAliasing = 1,
	};

	enum CHoriTxtAlign
	{
		kLeftText,
		kCenterText,
		kRightText,
	};

	enum class BitmapInterpolationQuality
	{
		kDefault, // kHigh
		kLow,
		kMedium,
		kHigh,
	};

	// A shape of straight lines, in the coordinates of the context it is drawn in.
	class CGraphicsPath : public CBaseObject
	{
	public:
		void beginSubpath(const CPoint& start) { m_elements.push_back({Element::kBegin, start}); }
		void addLine(const CPoint& to) { m_elements.push_back({Element::kLine, to}); }
		void closeSubpath() { m_elements.push_back({Element::kClose, {}}); }

	private:
		friend class CDrawContext;

		struct Element
		{
			enum Kind
			{
				kBegin,
				kLine,
				kClose,
			} kind;
			CPoint point;
		};

		std::vector<Element> m_elements;
	};

	class CGradient : public CBaseObject
	{
	public:
		using ColorStopMap = std::multimap<double, CColor>;

		// Offsets run from 0 (the start point) to 1 (the end point).
		static CGradient* create(double color1Start, double color2Start, const CColor& color1, const CColor& color2);
		explicit CGradient(ColorStopMap stops) : m_stops(std::move(stops)) {}

		const ColorStopMap& getColorStops() const { return m_stops; }

	private:
		ColorStopMap m_stops;
	};

	// Draws on a cairo context whose pixels are the frame's. Views draw in their own
	// coordinates: the context carries the transform from those to the pixels, a global
	// alpha, and the colours, font and line width of what comes next.
	class CDrawContext
	{
	public:
		explicit CDrawContext(cairo_t* cr);

		CDrawContext(const CDrawContext&) = delete;
		CDrawContext& operator=(const CDrawContext&) = delete;

		cairo_t* getCairo() const { return m_cr; }

		// The state (transform, clip, alpha, colours, font) as it was at the matching save.
		void saveGlobalState();
		void restoreGlobalState();

		// Drawing inside the scope is transformed by `transform` first, then by what was there.
		class Transform
		{
		public:
			Transform(CDrawContext& context, const CGraphicsTransform& transform);
			~Transform() { m_context.restoreGlobalState(); }

			Transform(const Transform&) = delete;
			Transform& operator=(const Transform&) = delete;

		private:
			CDrawContext& m_context;
		};
		const CGraphicsTransform& getCurrentTransform() const { return m_state.transform; }

		// Narrows the clip to `rect` (in the current coordinates), on whole pixels.
		void clipRect(const CRect& rect);
		// The clip in the current coordinates.
		CRect getClipRect() const;

		void setGlobalAlpha(float alpha) { m_state.alpha = alpha; }
		float getGlobalAlpha() const { return m_state.alpha; }
		void setDrawMode(int32 mode) { m_state.antialias = (mode & kAntiAliasing) != 0; }
		void setLineWidth(CCoord width) { m_state.lineWidth = width; }
		void setFrameColor(const CColor& color) { m_state.frameColor = color; }
		void setFillColor(const CColor& color) { m_state.fillColor = color; }
		void setFontColor(const CColor& color) { m_state.fontColor = color; }
		void setFont(CFontRef font) { m_state.font = font ? *font : *kNormalFont; }
		void setBitmapInterpolationQuality(BitmapInterpolationQuality quality) { m_state.quality = quality; }

		void drawLine(const CPoint& start, const CPoint& end);
		void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);

		// The bitmap at its own size, its point `offset` at the top-left corner of `dest`,
		// clipped to `dest`. A filmstrip passes the height of one frame (see
		// CBitmap::getScaledSurface). Drawn on whole pixels.
		void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(), float alpha = 1.f,
		                CCoord frameHeight = 0);

		// One line, centred vertically in `rect` and clipped to it. The bytes are UTF-8;
		// bytes that are not are taken as Latin-1.
		void drawString(const std::string& text, const CRect& rect, CHoriTxtAlign align = kCenterText,
		                bool antialias = true);
		CCoord getStringWidth(const std::string& text);

		CGraphicsPath* createGraphicsPath() { return new CGraphicsPath; }
		void drawGraphicsPath(CGraphicsPath* path, CDrawStyle style = kDrawFilled);
		// Fills the path with the gradient running from `start` to `end`.
		void fillLinearGradient(CGraphicsPath* path, const CGradient& gradient, const CPoint& start, const CPoint& end,
		                        bool evenOdd = false);

	private:
		struct State
		{
			CGraphicsTransform transform;
			float alpha = 1;
			bool antialias = true;
			CCoord lineWidth = 1;
			CColor frameColor = kBlackCColor;
			CColor fillColor = kWhiteCColor;
			CColor fontColor = kWhiteCColor;
			CFontDesc font = *kNormalFont;
			BitmapInterpolationQuality quality = BitmapInterpolationQuality::kDefault;
		};

		void applyTransform();
		void setSourceColor(const CColor& color);
		// The current path, filled and or stroked, then cleared.
		void fillAndStroke(CDrawStyle style);
		void addPath(const CGraphicsPath& path);
		void selectFont(bool antialias);

		cairo_t* m_cr;
		State m_state;
		std::vector<State> m_saved;
	};

	// The width of one line in `font`, outside any drawing.
	CCoord measureStringWidth(const std::string& text, const CFontDesc& font);

	// The bytes as UTF-8: valid sequences stay, every other byte is taken as Latin-1.
	std::string toUtf8(const std::string& bytes);
}
