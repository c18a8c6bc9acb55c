#pragma once

#include "platform/vstgui/uidescription.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// UI descriptions made in code, for the tests, the benchmarks and the test plug-ins: PNG
// images drawn with cairo, base64 text and the document around them.
namespace uifixture
{
	// A PNG image of the size, drawn by `paint` on a transparent ARGB surface.
	std::vector<uint8_t> makePng(int width, int height, const std::function<void(cairo_t*)>& paint);
	// A PNG filled with one colour (0xRRGGBB, opaque).
	std::vector<uint8_t> solidPng(int width, int height, uint32_t rgb);
	std::string base64(const std::vector<uint8_t>& bytes);

	// The text of a vstgui-ui-description: bitmaps, fonts, then the templates as written.
	class DocumentWriter
	{
	public:
		void addBitmap(const std::string& name, const std::vector<uint8_t>& png);
		void addFont(const std::string& name, const std::string& family, int size, bool bold);
		// A whole template element.
		void addTemplate(std::string xml) { m_templates += xml; }
		std::string text() const;

	private:
		std::string m_bitmaps;
		std::string m_fonts;
		std::string m_templates;
	};
}
