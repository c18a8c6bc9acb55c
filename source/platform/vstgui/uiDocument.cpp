/*
 * Turns a UI description in XML into a UIDocument. Expat callbacks first build a plain UINode
 * tree, keeping text only for data elements and refusing nesting past kMaxDepth. Then the root's
 * sections are read. Template elements are moved out whole, bitmap entries are base64-decoded into
 * PNG bitmaps, and font entries become font descriptions, each stored under its name attribute.
 * Any failure logs a line and yields null.
 */
#include "uiDocument.h"

#include "velklib/logging.h"

#include <expat.h>

#include <array>
#include <charconv>
#include <cmath>

namespace VSTGUI
{
	namespace
	{
		constexpr std::string_view kRootElement = "vstgui-ui-description";
		constexpr size_t kMaxDepth = 64; // far deeper than any editor's views

		// Expat's callbacks build the element tree.
		struct TreeBuilder
		{
			XML_Parser parser;
			UINode root;
			// The path of elements not yet closed. Each pointer is the last child of the element
			// below it, and a children vector only grows while its owner is on top, so that growth
			// moves no pointer held here.
			std::vector<UINode*> open;
			bool tooDeep = false;

			static void start(void* user, const XML_Char* name, const XML_Char** attributes)
			{
				auto& builder = *static_cast<TreeBuilder*>(user);
				if (builder.open.size() >= kMaxDepth)
				{
					builder.tooDeep = true;
					XML_StopParser(builder.parser, XML_FALSE);
					return;
				}
				// The first element fills root. A second top-level element is not well-formed XML,
				// so expat reports an error for it instead.
				UINode* node = &builder.root;
				if (!builder.open.empty())
					node = &builder.open.back()->children.emplace_back();
				node->name = name;
				// Expat passes the attributes as a null-terminated array of name and value pairs.
				for (const XML_Char** attribute = attributes; *attribute; attribute += 2)
					node->attributes.emplace_back(attribute[0], attribute[1]);
				builder.open.push_back(node);
			}

			static void end(void* user, const XML_Char*) { static_cast<TreeBuilder*>(user)->open.pop_back(); }

			// Only bitmap data carries text worth keeping.
			static void text(void* user, const XML_Char* text, int length)
			{
				auto& builder = *static_cast<TreeBuilder*>(user);
				if (!builder.open.empty() && builder.open.back()->name == "data")
					builder.open.back()->text.append(text, static_cast<size_t>(length));
			}
		};

		bool parseTree(std::string_view xml, UINode& root)
		{
			TreeBuilder builder{XML_ParserCreate(nullptr), {}, {}, false};
			XML_SetUserData(builder.parser, &builder);
			XML_SetElementHandler(builder.parser, &TreeBuilder::start, &TreeBuilder::end);
			XML_SetCharacterDataHandler(builder.parser, &TreeBuilder::text);
			// Expat takes an int length: feed it in pieces.
			constexpr size_t kPiece = 1 << 20;
			XML_Status status = XML_STATUS_OK;
			// An empty document still takes one pass: its length-0 piece is the last one, which
			// tells expat the input is over.
			for (size_t offset = 0; status == XML_STATUS_OK;)
			{
				const size_t length = std::min(kPiece, xml.size() - offset);
				const bool last = offset + length == xml.size();
				// Once the start callback has stopped the parser, this returns an error status and
				// the loop ends.
				status = XML_Parse(builder.parser, xml.data() + offset, static_cast<int>(length), last);
				offset += length;
				if (last)
					break;
			}
			if (builder.tooDeep)
				LOG("The UI description nests deeper than ", kMaxDepth, " elements");
			else if (status != XML_STATUS_OK)
				LOG("The UI description is no well-formed XML: ", XML_ErrorString(XML_GetErrorCode(builder.parser)),
				    " at line ", XML_GetCurrentLineNumber(builder.parser));
			XML_ParserFree(builder.parser);
			root = std::move(builder.root);
			return status == XML_STATUS_OK && !builder.tooDeep;
		}

		bool readBitmap(const UINode& node, UIDocument& document)
		{
			const std::string* name = node.attribute("name");
			const UINode* data = nullptr;
			for (const UINode& child : node.children)
				if (child.name == "data")
					data = &child;
			const std::string* encoding = data ? data->attribute("encoding") : nullptr;
			std::vector<uint8_t> png;
			if (!name || !encoding || *encoding != "base64" || !decodeBase64(data->text, png))
			{
				LOG("A bitmap of the UI description has no name or no base64 data");
				return false;
			}
			SharedPointer<CBitmap> bitmap = CBitmap::fromPng(png.data(), png.size());
			if (!bitmap)
			{
				LOG("The bitmap ", *name, " of the UI description is no PNG image");
				return false;
			}
			// A later bitmap with the same name replaces an earlier one; fonts behave the same
			// way.
			document.bitmaps[*name] = bitmap;
			return true;
		}

		bool readFont(const UINode& node, UIDocument& document)
		{
			const std::string* name = node.attribute("name");
			const std::string* family = node.attribute("font-name");
			const std::string* size = node.attribute("size");
			double points = 0;
			// from_chars needs only a leading number, so a size such as "12pt" reads as 12; zero,
			// negative and non-finite sizes are refused.
			if (!name || !family || !size ||
			    std::from_chars(size->data(), size->data() + size->size(), points).ec != std::errc() || !(points > 0) ||
			    !std::isfinite(points))
			{
				LOG("A font of the UI description has no name, family or size");
				return false;
			}
			int32 style = kNormalFace;
			if (const std::string* bold = node.attribute("bold"); bold && *bold == "true")
				style |= kBoldFace;
			if (const std::string* italic = node.attribute("italic"); italic && *italic == "true")
				style |= kItalicFace;
			document.fonts[*name] = makeOwned<CFontDesc>(*family, points, style);
			return true;
		}

		bool readSections(UINode& root, UIDocument& document)
		{
			for (UINode& section : root.children)
			{
				if (section.name == "template")
				{
					// Moved out of the tree, which the caller drops afterwards.
					document.templates.push_back(std::move(section));
					continue;
				}
				for (const UINode& entry : section.children)
				{
					// Entries in other sections and entries with other names are skipped; the
					// first bad bitmap or font ends the reading.
					if (section.name == "bitmaps" && entry.name == "bitmap" && !readBitmap(entry, document))
						return false;
					if (section.name == "fonts" && entry.name == "font" && !readFont(entry, document))
						return false;
				}
			}
			return true;
		}

		constexpr std::array<int8_t, 256> makeBase64Table()
		{
			std::array<int8_t, 256> table{};
			// Every byte outside the 64-character alphabet maps to -1, which the decoder treats as
			// invalid.
			table.fill(-1);
			constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
			for (size_t i = 0; i < alphabet.size(); ++i)
				table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
			return table;
		}
	}

	const std::string* UINode::attribute(std::string_view key) const
	{
		for (const auto& [name, value] : attributes)
			if (name == key)
				return &value;
		return nullptr;
	}

	bool decodeBase64(std::string_view text, std::vector<uint8_t>& bytes)
	{
		static constexpr std::array<int8_t, 256> kTable = makeBase64Table();
		bytes.clear();
		bytes.reserve(text.size() / 4 * 3);
		uint32 bits = 0;
		int count = 0;
		size_t padding = 0;
		for (const char c : text)
		{
			// White space may appear anywhere. Padding is only counted, and any alphabet character
			// after it is refused.
			if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
				continue;
			if (c == '=')
			{
				++padding;
				continue;
			}
			const int8_t value = kTable[static_cast<unsigned char>(c)];
			if (value < 0 || padding > 0)
				return false;
			// Four characters give 24 bits, which are emitted as three bytes.
			bits = bits << 6 | static_cast<uint32>(value);
			if (++count == 4)
			{
				bytes.push_back(static_cast<uint8_t>(bits >> 16));
				bytes.push_back(static_cast<uint8_t>(bits >> 8));
				bytes.push_back(static_cast<uint8_t>(bits));
				bits = 0;
				count = 0;
			}
		}
		// A last group of two or three characters holds one or two bytes.
		if (count == 1 || padding > 2)
			return false;
		if (count == 2)
			bytes.push_back(static_cast<uint8_t>(bits >> 4));
		if (count == 3)
		{
			// Example: "TWE=" leaves the three values 19, 22 and 4, making bits 79236; bits >> 10
			// gives 77, and the low byte of bits >> 2 gives 97.
			bytes.push_back(static_cast<uint8_t>(bits >> 10));
			bytes.push_back(static_cast<uint8_t>(bits >> 2));
		}
		return true;
	}

	std::shared_ptr<const UIDocument> readUIDocument(std::string_view xml)
	{
		UINode root;
		if (!parseTree(xml, root))
			return nullptr;
		// Checked only after parsing, so well-formed XML with another root is read whole before it
		// is refused.
		if (root.name != kRootElement)
		{
			LOG("The document is no UI description: its root is ", root.name);
			return nullptr;
		}
		auto document = std::make_shared<UIDocument>();
		if (!readSections(root, *document))
			return nullptr;
		return document;
	}
}
