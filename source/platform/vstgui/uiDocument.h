#pragma once

#include "cbitmap.h"
#include "cfont.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VSTGUI
{
	// One element of a UI description: its name, attributes, children and (for a data
	// element) its text.
	struct UINode
	{
		std::string name;
		std::vector<std::pair<std::string, std::string>> attributes;
		std::vector<UINode> children;
		std::string text;

		const std::string* attribute(std::string_view key) const;
	};

	// A UI description as read: its decoded bitmaps and fonts by name, and its templates.
	struct UIDocument
	{
		std::map<std::string, SharedPointer<CBitmap>> bitmaps;
		std::map<std::string, SharedPointer<CFontDesc>> fonts;
		std::vector<UINode> templates;
	};

	// Reads a whole document: null, with a log line, when it is not well-formed XML, not
	// a vstgui-ui-description, nested deeper than the reader goes, or holds a bitmap that
	// is no base64 PNG.
	std::shared_ptr<const UIDocument> readUIDocument(std::string_view xml);

	// The bytes of base64 text (white space ignored); false when it is not base64.
	bool decodeBase64(std::string_view text, std::vector<uint8_t>& bytes);
}
