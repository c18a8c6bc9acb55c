/*
 * Writes the editor's UI description as XML text: the embedded bitmaps as base64 data, then the
 * font table, then the template with its view tree. Writer gathers all output in one string stream
 * and passes every attribute value through escaped. Views write themselves recursively, one tab of
 * indent per depth. writeDocument writes the root itself because the template carries attributes
 * that nested views lack.
 */
#include "document.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace uidesc
{
	namespace
	{
		struct Font
		{
			const char* name;
			const char* family;
			int size;
		};

		// The editor's fonts, all bold; the toolkit finds the families on the system.
		constexpr Font kFonts[] = {
		    {"gadugi_33_b", "Gadugi", 33}, {"arial_36_b", "Arial", 36}, {"gadugi_26_b", "Gadugi", 26},
		    {"arial_28_b", "Arial", 28},   {"arial_24_b", "Arial", 24}, {"arial_30_b", "Arial", 30},
		};

		// The defaults that stand on every control; the editor replaces those of bound controls.
		constexpr const char* kDefaultValue = "0.5";
		constexpr const char* kWheelIncrement = "0.1";

		// Escapes the characters that would end or break a double-quoted attribute; apostrophes
		// pass through because values are always double-quoted. "Vibrato && Autobend" becomes
		// "Vibrato &amp;&amp; Autobend".
		std::string escaped(const std::string& text)
		{
			std::string out;
			for (char c : text)
			{
				switch (c)
				{
				case '&': out += "&amp;"; break;
				case '<': out += "&lt;"; break;
				case '>': out += "&gt;"; break;
				case '"': out += "&quot;"; break;
				default: out += c;
				}
			}
			return out;
		}

		// Coordinates keep the table's decimals and no more: 752.5, 12.095, 44.6875.
		std::string number(double value)
		{
			char text[32];
			// Rounds to four decimals, then drops trailing zeros and a bare point: 60 gives
			// "60.0000", then "60.", then "60", and 12.095 gives "12.095". A tiny negative that
			// rounds to "-0.0000" ends as "0".
			std::snprintf(text, sizeof(text), "%.4f", value);
			std::string out = text;
			out.erase(out.find_last_not_of('0') + 1);
			if (out.back() == '.')
				out.pop_back();
			return out == "-0" ? "0" : out;
		}

		std::string pair(double a, double b) { return number(a) + ", " + number(b); }

		class Writer
		{
		public:
			std::ostringstream out;

			void attribute(const char* name, const std::string& value)
			{
				out << ' ' << name << "=\"" << escaped(value) << '"';
			}

			// Attributes go out in a fixed order, with name, bitmap and tooltip only when set.
			// Option menus get a font and colour but no title.
			void viewAttributes(const View& view)
			{
				attribute("class", view.className);
				if (!view.name.empty())
					attribute("custom-view-name", view.name);
				attribute("origin", pair(view.rect.x, view.rect.y));
				attribute("size", pair(view.rect.width, view.rect.height));
				attribute("transparent", view.transparent ? "true" : "false");
				if (!view.bitmap.empty())
					attribute("bitmap", view.bitmap);
				if (view.isControl())
					controlAttributes(view);
				if (view.showsText())
					textAttributes(view.text, view.className != "COptionMenu");
				if (!view.tooltip.empty())
					attribute("tooltip", view.tooltip);
			}

			void controlAttributes(const View& view)
			{
				// Every control gets the same default value and wheel step, text views included,
				// since isControl counts them. Only views with a positive heightOfOneImage get
				// that attribute, and only knobs get the sweep that drawKnob draws, 135 degrees
				// over 270.
				attribute("default-value", kDefaultValue);
				attribute("min-value", number(view.minValue));
				attribute("max-value", number(view.maxValue));
				attribute("wheel-inc-value", kWheelIncrement);
				if (view.heightOfOneImage > 0)
					attribute("height-of-one-image", number(view.heightOfOneImage));
				if (view.className == "CAnimKnob")
				{
					attribute("angle-start", "135");
					attribute("angle-range", "270");
				}
			}

			void textAttributes(const Text& text, bool titled)
			{
				attribute("font", text.font);
				attribute("font-color", text.colour);
				attribute("text-alignment", text.alignment);
				attribute("font-antialias", "true");
				if (titled)
					attribute("title", text.title);
			}

			// A view with no children closes itself; otherwise its children follow one tab deeper,
			// then a closing tag at its own indent.
			void view(const View& view, int depth)
			{
				const std::string indent(depth, '\t');
				out << indent << "<view";
				viewAttributes(view);
				if (view.children.empty())
				{
					out << "/>\n";
					return;
				}
				out << ">\n";
				for (const View& child : view.children)
					this->view(child, depth + 1);
				out << indent << "</view>\n";
			}
		};
	}

	std::string base64(const std::vector<unsigned char>& bytes)
	{
		static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
		std::string out;
		// This is the exact output size, since each started group of three bytes yields four
		// characters; 4 bytes give 8.
		out.reserve((bytes.size() + 2) / 3 * 4);
		for (size_t i = 0; i < bytes.size(); i += 3)
		{
			// The last group may hold only 1 or 2 bytes; the missing bytes count as zero in
			// `group`.
			const size_t count = std::min<size_t>(3, bytes.size() - i);
			unsigned group = unsigned(bytes[i]) << 16;
			if (count > 1)
				group |= unsigned(bytes[i + 1]) << 8;
			if (count > 2)
				group |= bytes[i + 2];
			// A group of `count` bytes yields count + 1 digits and is padded to four with '='. One
			// byte gives two digits and "==", and empty input gives an empty string.
			for (size_t digit = 0; digit < 4; ++digit)
				out += digit <= count ? digits[(group >> (18 - 6 * digit)) & 63] : '=';
		}
		return out;
	}

	std::string writeDocument(const std::vector<EmbeddedBitmap>& bitmaps, const View& root)
	{
		Writer w;
		w.out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vstgui-ui-description version=\"1\">\n\t<bitmaps>\n";
		for (const EmbeddedBitmap& bitmap : bitmaps)
		{
			w.out << "\t\t<bitmap";
			w.attribute("name", bitmap.name);
			w.attribute("path", bitmap.name + ".png");
			// The base64 alphabet has no ']' or '>', so the data cannot end the CDATA section
			// early.
			w.out << ">\n\t\t\t<data encoding=\"base64\"><![CDATA[" << base64(bitmap.png)
			      << "]]></data>\n\t\t</bitmap>\n";
		}
		w.out << "\t</bitmaps>\n\t<fonts>\n";
		for (const Font& font : kFonts)
		{
			w.out << "\t\t<font";
			w.attribute("name", font.name);
			w.attribute("font-name", font.family);
			w.attribute("size", std::to_string(font.size));
			w.attribute("bold", "true");
			w.out << "/>\n";
		}
		// The template's attributes are written here rather than by viewAttributes: it needs a
		// name and size limits, with the minimum a quarter of the design size on each axis. Its
		// custom-view-name and bitmap are written even when empty, and transparent is always
		// "false"; its children start at depth 2.
		w.out << "\t</fonts>\n\t<template";
		w.attribute("name", "Velkora");
		w.attribute("class", root.className);
		w.attribute("custom-view-name", root.name);
		w.attribute("origin", pair(root.rect.x, root.rect.y));
		w.attribute("size", pair(root.rect.width, root.rect.height));
		w.attribute("minSize", pair(kDesignWidth / 4, kDesignHeight / 4));
		w.attribute("maxSize", pair(kDesignWidth, kDesignHeight));
		w.attribute("transparent", "false");
		w.attribute("bitmap", root.bitmap);
		w.out << ">\n";
		for (const View& child : root.children)
			w.view(child, 2);
		w.out << "\t</template>\n</vstgui-ui-description>\n";
		return w.out.str();
	}
}
