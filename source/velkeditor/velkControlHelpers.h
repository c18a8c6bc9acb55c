#pragma once

#include "base/checks.h"
#include "velklib/logging.h"
#include "velklib/parameter.h"

#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/coptionmenu.h"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

// Views of the UI description are found by their custom-view-name, never by control tag.
// Several views may share a name (a knob and its value label always do).
using TViewsByName = std::map<std::string, std::vector<VSTGUI::CView*>>;

namespace ControlHelpers
{
	// Every named view of the tree under `view`, parents before children, in tree order.
	void getViewsByCustomViewName(TViewsByName& map, VSTGUI::CView* view);

	// The first view named `name` that is a T. Knobs and text labels must exist: the code
	// cannot do without them. Any other class may be missing (logged, null).
	template <typename T>
	T* initView(const TViewsByName& map, const std::string& name)
	{
		constexpr bool required = std::is_same_v<T, VSTGUI::CKnobBase> || std::is_same_v<T, VSTGUI::CTextLabel>;
		const auto found = map.find(name);
		if (found == map.end())
		{
			VELK_ASSERT(!required && "view not found");
			LOG("Failed to find view named ", name);
			return nullptr;
		}
		for (VSTGUI::CView* view : found->second)
			if (auto* typed = dynamic_cast<T*>(view))
				return typed;
		LOG("View named ", name, " not found as required type");
		VELK_ASSERT(!required && "view is not of required type");
		return nullptr;
	}

	// A knob and its value label of the same name; true when both exist.
	bool initKnob(const TViewsByName& map, VSTGUI::CKnobBase*& knob, VSTGUI::CTextLabel*& label,
	              const std::string& name);

	// Menu entries: a title that cannot be chosen; a submenu holding the plain values
	// first - 1 .. last - 1 of `param` (the instrument numbers them from 1), tagged with
	// the value; every plain value of `param` in order, so that the menu's index
	// normalises like the parameter.
	void addTitle(VSTGUI::COptionMenu* menu, const std::string& text);
	void addRangeAsSubmenu(VSTGUI::COptionMenu* menu, velklib::EParam param, const std::string& title, int first,
	                       int last);
	void addParameterRangeAsMenuEntries(VSTGUI::COptionMenu* menu, velklib::EParam param);

	// The title of the entry tagged `tag`, submenus searched in order; empty when none is.
	std::string getItemTextByTag(const VSTGUI::COptionMenu* menu, VSTGUI::int32 tag);
}
