#pragma once

#include "cgeometry.h"

#include <cairo.h>

#include <mutex>
#include <vector>

namespace VSTGUI
{
	// An image, reference counted. Views draw it at its own size in their design's
	// coordinates; the frame's scale reaches it through getScaledSurface.
	class CBitmap : public CBaseObject
	{
	public:
		// Decodes PNG bytes; null, with a log line, when they are no PNG image or one
		// larger than 32767 pixels a side or 2^26 pixels in all.
		static SharedPointer<CBitmap> fromPng(const void* data, size_t size);

		// Takes over an image surface.
		explicit CBitmap(cairo_surface_t* image);
		~CBitmap() override;

		CBitmap(const CBitmap&) = delete;
		CBitmap& operator=(const CBitmap&) = delete;

		CCoord getWidth() const { return cairo_image_surface_get_width(m_image); }
		CCoord getHeight() const { return cairo_image_surface_get_height(m_image); }
		cairo_surface_t* getSurface() const { return m_image; }

		// The image for drawing `scale` times its size: each frame of `frameHeight` rows (0:
		// one frame) scaled on its own to whole pixels, so that a filmstrip's frames do not
		// bleed into each other. Scaling happens once with `filter`; the latest three
		// scales are kept. The surface lives as long as the bitmap.
		cairo_surface_t* getScaledSurface(double scale, CCoord frameHeight, cairo_filter_t filter) const;
		// The height of one scaled frame, in pixels.
		static int scaledFrameHeight(double scale, CCoord frameHeight);

	private:
		struct Scaled
		{
			double scale;
			CCoord frameHeight;
			cairo_filter_t filter;
			cairo_surface_t* surface;
		};

		cairo_surface_t* makeScaled(double scale, CCoord frameHeight, cairo_filter_t filter) const;

		cairo_surface_t* m_image;
		mutable std::mutex m_scaledMutex;     // bitmaps are shared by every editor of the process
		mutable std::vector<Scaled> m_scaled; // the latest first
	};
}
