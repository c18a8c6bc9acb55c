/*
 * Checks PNG bytes when a bitmap is made, keeps them until first drawn, then decodes them with
 * cairo into one image and keeps up to three scaled copies of it. fromPng walks every chunk with
 * wellFormed before constructing a CBitmap. getSurface decodes on first use and drops the PNG
 * bytes. getScaledSurface finds or makes a copy for a scale in findScaled and paints only the
 * asked-for frames in scaleFrames. One mutex guards the decoded image and the scaled copies, which
 * const methods change through mutable members.
 */
#include "cbitmap.h"

#include "velklib/logging.h"

#include <cmath>
#include <cstring>

#include <zlib.h>

namespace VSTGUI
{
	namespace
	{
		constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
		constexpr uint32 kMaxSide = 32767;        // cairo's limit
		constexpr uint64 kMaxPixels = 1ull << 26; // 256 MiB of pixels
		// The number of scaled copies findScaled keeps; the least recently used one is destroyed
		// beyond it.
		constexpr size_t kScaledKept = 3;

		uint32 bigEndian32(const uint8_t* bytes)
		{
			return uint32(bytes[0]) << 24 | uint32(bytes[1]) << 16 | uint32(bytes[2]) << 8 | bytes[3];
		}

		// The signature, then chunks whose lengths fit and whose checksums hold: an image
		// header of an acceptable size first, image data, the end last. `width` and
		// `height` are the header's.
		bool wellFormed(const uint8_t* bytes, size_t size, uint32& width, uint32& height)
		{
			if (size < sizeof(kPngSignature) || std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) != 0)
				return false;
			bool hasData = false;
			// Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence
			// 12 bytes of framing.
			for (size_t offset = sizeof(kPngSignature); offset + 12 <= size;)
			{
				const uint32 length = bigEndian32(bytes + offset);
				// Written as a subtraction so that a huge length cannot overflow; the loop
				// condition keeps `size - offset - 12` from underflowing.
				if (length > size - offset - 12)
					return false;
				const uint8_t* type = bytes + offset + 4;
				const uint32 checksum = bigEndian32(type + 4 + length);
				// The checksum covers the type and the data, not the length.
				if (crc32(crc32(0, nullptr, 0), type, length + 4) != checksum)
					return false;
				const bool first = offset == sizeof(kPngSignature);
				// The header must come first and only first: a first chunk of another type fails,
				// and so does a second header.
				if (first != (std::memcmp(type, "IHDR", 4) == 0))
					return false;
				if (first)
				{
					if (length < 8)
						return false;
					// Width and height are the first 8 data bytes of the header.
					width = bigEndian32(type + 4);
					height = bigEndian32(type + 8);
					// For example, 8192 × 8192 is exactly 2^26 and passes; 8193 × 8192 is refused.
					if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
					    uint64(width) * height > kMaxPixels)
						return false;
				}
				hasData = hasData || std::memcmp(type, "IDAT", 4) == 0;
				offset += 12 + length;
				// The end chunk must be the last byte of the input and follow at least one image
				// data chunk.
				if (std::memcmp(type, "IEND", 4) == 0)
					return hasData && offset == size;
			}
			// Running out of bytes before an end chunk fails.
			return false;
		}

		struct PngReader
		{
			const uint8_t* bytes;
			size_t size;
			size_t position = 0;

			static cairo_status_t read(void* closure, unsigned char* data, unsigned int length)
			{
				auto* reader = static_cast<PngReader*>(closure);
				// Fills all `length` bytes or reports a read error, so a stream shorter than cairo
				// expects fails the decode.
				if (length > reader->size - reader->position)
					return CAIRO_STATUS_READ_ERROR;
				std::memcpy(data, reader->bytes + reader->position, length);
				reader->position += length;
				return CAIRO_STATUS_SUCCESS;
			}
		};
	}

	SharedPointer<CBitmap> CBitmap::fromPng(const void* data, size_t size)
	{
		const auto* bytes = static_cast<const uint8_t*>(data);
		uint32 width = 0;
		uint32 height = 0;
		if (!bytes || !wellFormed(bytes, size, width, height))
		{
			LOG("Not a well-formed PNG image of an acceptable size (", size, " bytes)");
			return {};
		}
		// The bytes are copied into the bitmap, so the caller's buffer need not outlive it.
		return SharedPointer<CBitmap>::adopt(
		    new CBitmap(std::vector<uint8_t>(bytes, bytes + size), static_cast<int>(width), static_cast<int>(height)));
	}

	CBitmap::CBitmap(std::vector<uint8_t> png, int width, int height)
	    : m_width(width), m_height(height), m_png(std::move(png))
	{}

	CBitmap::~CBitmap()
	{
		for (const Scaled& scaled : m_scaled)
			cairo_surface_destroy(scaled.surface);
		if (m_image)
			cairo_surface_destroy(m_image);
	}

	cairo_surface_t* CBitmap::getSurface() const
	{
		std::lock_guard lock(m_mutex);
		// Decoded once under the lock; later calls return the same surface.
		if (m_image)
			return m_image;
		PngReader reader{m_png.data(), m_png.size()};
		m_image = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
		// A failed decode, or one whose size differs from the header's, is replaced by a
		// transparent image of the header's size, so the surface always measures getWidth ×
		// getHeight.
		if (cairo_surface_status(m_image) != CAIRO_STATUS_SUCCESS ||
		    cairo_image_surface_get_width(m_image) != m_width || cairo_image_surface_get_height(m_image) != m_height)
		{
			LOG("Cannot decode a PNG image: ", cairo_status_to_string(cairo_surface_status(m_image)));
			cairo_surface_destroy(m_image);
			m_image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
		}
		// The PNG bytes are released either way, since m_image is now set and decoding never runs
		// again.
		m_png = {};
		return m_image;
	}

	int CBitmap::scaledFrameHeight(double scale, CCoord frameHeight)
	{
		return std::max(1, static_cast<int>(std::lround(frameHeight * scale)));
	}

	cairo_surface_t* CBitmap::getScaledSurface(double scale, CCoord frameHeight, cairo_filter_t filter, int firstFrame,
	                                           int lastFrame) const
	{
		// A frame height of zero or less, or taller than the image, means one frame covering the
		// whole image.
		if (frameHeight <= 0 || frameHeight > getHeight())
			frameHeight = getHeight();
		// At scale 1 with whole-row frames the decoded image is drawn directly, without a cached
		// copy.
		if (scale == 1 && frameHeight == std::round(frameHeight))
			return getSurface();
		// Called before taking the lock because getSurface takes the same mutex itself.
		getSurface(); // decodes the image, under the lock it takes itself
		std::lock_guard lock(m_mutex);
		Scaled& scaled = findScaled(scale, frameHeight, filter);
		scaleFrames(scaled, firstFrame, lastFrame);
		return scaled.surface;
	}

	// The scale asked for, made the latest; a new one starts with no frame scaled.
	CBitmap::Scaled& CBitmap::findScaled(double scale, CCoord frameHeight, cairo_filter_t filter) const
	{
		for (size_t i = 0; i < m_scaled.size(); ++i)
		{
			const Scaled& entry = m_scaled[i];
			if (entry.scale == scale && entry.frameHeight == frameHeight && entry.filter == filter)
			{
				// The rotation moves the match to the front and shifts the entries before it back
				// by one, keeping the latest first.
				std::rotate(m_scaled.begin(), m_scaled.begin() + static_cast<ptrdiff_t>(i),
				            m_scaled.begin() + static_cast<ptrdiff_t>(i) + 1);
				return m_scaled.front();
			}
		}
		if (m_scaled.size() == kScaledKept)
		{
			cairo_surface_destroy(m_scaled.back().surface);
			m_scaled.pop_back();
		}
		// For example, a 300-row image with 30-row frames at scale 1.5 gives 10 frames of 45 rows,
		// a 450-row surface.
		const int frames = std::max(1, static_cast<int>(std::lround(getHeight() / frameHeight)));
		const int width = std::max(1, static_cast<int>(std::lround(getWidth() * scale)));
		cairo_surface_t* surface =
		    cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, scaledFrameHeight(scale, frameHeight) * frames);
		// framesScaled starts all false: the new surface stays transparent until scaleFrames
		// paints frames into it.
		m_scaled.insert(m_scaled.begin(),
		                {scale, frameHeight, filter, surface, std::vector<bool>(static_cast<size_t>(frames))});
		return m_scaled.front();
	}

	void CBitmap::scaleFrames(Scaled& scaled, int firstFrame, int lastFrame) const
	{
		const int frames = static_cast<int>(scaled.framesScaled.size());
		const double width = cairo_image_surface_get_width(scaled.surface);
		const int height = scaledFrameHeight(scaled.scale, scaled.frameHeight);
		cairo_t* cr = cairo_create(scaled.surface);
		// SOURCE replaces the frame's pixels instead of blending with them.
		cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
		// The asked-for range is clamped to existing frames; a range wholly outside them paints
		// nothing.
		for (int frame = std::max(0, firstFrame); frame <= std::min(lastFrame, frames - 1); ++frame)
		{
			if (scaled.framesScaled[static_cast<size_t>(frame)])
				continue;
			// Each frame is read from a sub-surface of the decoded image, so sampling never
			// reaches a neighbouring frame.
			cairo_surface_t* source = cairo_surface_create_for_rectangle(m_image, 0, frame * scaled.frameHeight,
			                                                             getWidth(), scaled.frameHeight);
			cairo_save(cr);
			// Clipping to the frame's own band keeps its scaled edges out of the frames beside it.
			cairo_rectangle(cr, 0, frame * height, width, height);
			cairo_clip(cr);
			cairo_translate(cr, 0, frame * height);
			cairo_scale(cr, width / getWidth(), height / scaled.frameHeight);
			cairo_set_source_surface(cr, source, 0, 0);
			// PAD repeats the frame's edge pixels instead of fading to transparent at its borders.
			cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
			cairo_pattern_set_filter(cairo_get_source(cr), scaled.filter);
			cairo_paint(cr);
			cairo_restore(cr);
			cairo_surface_destroy(source);
			scaled.framesScaled[static_cast<size_t>(frame)] = true;
		}
		cairo_destroy(cr);
	}
}
