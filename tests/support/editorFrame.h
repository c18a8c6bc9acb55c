#pragma once

#include "uiXml.h"

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/uidescription.h"

#include <string>
#include <string_view>

// A frame without a window holding the view tree of the embedded UI description, for an
// editor to be opened on; null when the description cannot be read.
inline VSTGUI::CFrame* makeEditorFrame(const VSTGUI::CRect& size)
{
	VSTGUI::MemoryContentProvider provider(
	    std::string_view(reinterpret_cast<const char*>(velkeditor::getData_uiXml()), velkeditor::getDataSize_uiXml()));
	auto description = VSTGUI::makeOwned<VSTGUI::UIDescription>(&provider);
	if (!description->parse())
		return nullptr;
	auto* frame = new VSTGUI::CFrame(size, nullptr);
	frame->addView(description->createView("Velkora"));
	return frame;
}

// The characters that the LCD's glyph cells (the children of fontExport) draw, in order.
inline const std::string& lcdGlyphCharacters()
{
	static const std::string characters =
	    std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"$%&/()=?.,;:{}\\-+<>|[]'") +
	    "\xB4 ~*#@\xF6";
	return characters;
}
