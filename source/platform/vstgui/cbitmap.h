#pragma once

#include "cgeometry.h"

#include <cairo.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace VSTGUI
{
	// An image, reference counted. Views draw it at its own size in their design's
	// coordinates; the frame's scale reaches it through getScaledSurface. A PNG image is
	// checked when it is made and decoded when it is first drawn, so that images on pages
	// not shown cost nothing.
	class CBitmap : public CBaseObject
	{
	public:
		// Null, with a log line, when the bytes are no well-formed PNG image (chunks and
		// their checksums) or one larger than 32767 pixels a side or 2^26 pixels in all.
		static SharedPointer<CBitmap> fromPng(const void* data, size_t size);
		~CBitmap() override;

		CBitmap(const CBitmap&) = delete;
		CBitmap& operator=(const CBitmap&) = delete;

		CCoord getWidth() const { return m_width; }
		CCoord getHeight() const { return m_height; }
		// The decoded image; an image that fails to decode after all is transparent.
		cairo_surface_t* getSurface() const;

		// The image for drawing `scale` times its size: each frame of `frameHeight` rows (0:
		// one frame) scaled on its own to whole pixels, so that a filmstrip's frames do not
		// bleed into each other. Frames `firstFrame` to `lastFrame` are ready to draw; the
		// others stay transparent until asked for, as a knob shows one frame of dozens.
		// Each frame is scaled once with `filter`; the latest three scales are kept.
		cairo_surface_t* getScaledSurface(double scale, CCoord frameHeight, cairo_filter_t filter, int firstFrame,
		                                  int lastFrame) const;
		// The height of one scaled frame, in pixels.
		static int scaledFrameHeight(double scale, CCoord frameHeight);

	private:
		struct Scaled
		{
			double scale;
			CCoord frameHeight;
			cairo_filter_t filter;
			cairo_surface_t* surface;
			std::vector<bool> framesScaled;
		};

		CBitmap(std::vector<uint8_t> png, int width, int height);
		Scaled& findScaled(double scale, CCoord frameHeight, cairo_filter_t filter) const;
		void scaleFrames(Scaled& scaled, int firstFrame, int lastFrame) const;

		int m_width;
		int m_height;
		mutable std::mutex m_mutex;         // bitmaps are shared by every editor of the process
		mutable std::vector<uint8_t> m_png; // until decoded
		mutable cairo_surface_t* m_image = nullptr;
		mutable std::vector<Scaled> m_scaled; // the latest first
	};
}
