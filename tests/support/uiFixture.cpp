/*
 * Draws PNG images with cairo into byte vectors, encodes them in base64 and assembles a
 * vstgui-ui-description from appended strings. makePng paints on an image surface and streams the
 * PNG into a vector through cairo's write callback. addBitmap embeds such bytes as base64 CDATA,
 * and text() wraps the collected bitmaps, fonts and templates in the document's elements.
 */
#include "uiFixture.h"

#include <algorithm>

namespace uifixture
{
	std::vector<uint8_t> makePng(int width, int height, const std::function<void(cairo_t*)>& paint)
	{
		cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
		cairo_t* cr = cairo_create(surface);
		paint(cr);
		cairo_destroy(cr);
		std::vector<uint8_t> png;
		cairo_surface_write_to_png_stream(
		    surface,
		    [](void* closure, const unsigned char* data, unsigned int length) {
			    // The closure is the vector passed last to the call; each chunk cairo writes is
			    // appended to it.
			    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
			    bytes->insert(bytes->end(), data, data + length);
			    return CAIRO_STATUS_SUCCESS;
		    },
		    &png);
		cairo_surface_destroy(surface);
		return png;
	}

	std::vector<uint8_t> solidPng(int width, int height, uint32_t rgb)
	{
		return makePng(width, height, [rgb](cairo_t* cr) {
			cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
			cairo_paint(cr);
		});
	}

	std::string base64(const std::vector<uint8_t>& bytes)
	{
		static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
		std::string text;
		for (size_t i = 0; i < bytes.size(); i += 3)
		{
			// Each group of three bytes gives four characters, and a short last group is padded
			// with zero bytes.
			const size_t count = std::min<size_t>(3, bytes.size() - i);
			uint32_t group = 0;
			for (size_t k = 0; k < 3; ++k)
				group = group << 8 | (k < count ? bytes[i + k] : 0);
			for (size_t k = 0; k < 4; ++k)
				text += k <= count ? kAlphabet[group >> (18 - 6 * k) & 0x3F] : '=';
		}
		return text;
	}

	void DocumentWriter::addBitmap(const std::string& name, const std::vector<uint8_t>& png)
	{
		m_bitmaps += "<bitmap name=\"" + name + "\" path=\"" + name + ".png\"><data encoding=\"base64\"><![CDATA[" +
		             base64(png) + "]]></data></bitmap>\n";
	}

	void DocumentWriter::addFont(const std::string& name, const std::string& family, int size, bool bold)
	{
		m_fonts += "<font name=\"" + name + "\" font-name=\"" + family + "\" size=\"" + std::to_string(size) + "\"" +
		           (bold ? " bold=\"true\"" : "") + "/>\n";
	}

	std::string DocumentWriter::text() const
	{
		return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vstgui-ui-description version=\"1\">\n<bitmaps>\n" +
		       m_bitmaps + "</bitmaps>\n<fonts>\n" + m_fonts + "</fonts>\n" + m_templates +
		       "</vstgui-ui-description>\n";
	}
}
