/*
 * Helpers for finding views by their custom view name and for filling option menus from parameter
 * descriptors.
 */
#include "velkControlHelpers.h"

#include "platform/vstgui/cviewcontainer.h"
#include "platform/vstgui/uidescription.h"

using namespace VSTGUI;

namespace ControlHelpers
{
	// Depth-first through the whole view tree. One name may collect several views, in tree order.
	void getViewsByCustomViewName(TViewsByName& map, CView* view)
	{
		VELK_ASSERT(view && "view is null");
		if (std::string name = getCustomViewName(*view); !name.empty())
			map[name].push_back(view);
		if (auto* container = dynamic_cast<CViewContainer*>(view))
			for (uint32 i = 0; i < container->getNbViews(); ++i)
				getViewsByCustomViewName(map, container->getView(i));
	}

	bool initKnob(const TViewsByName& map, CKnobBase*& knob, CTextLabel*& label, const std::string& name)
	{
		knob = initView<CKnobBase>(map, name);
		label = initView<CTextLabel>(map, name);
		// The knob and its label share one name and are told apart by type; true only when both
		// are found.
		return knob && label;
	}

	void addTitle(COptionMenu* menu, const std::string& text) { menu->addEntry(text, -1, CMenuItem::kTitle); }

	void addRangeAsSubmenu(COptionMenu* menu, velklib::EParam param, const std::string& title, int first, int last)
	{
		const velklib::CParam& descriptor = velklib::g_params[param];
		auto submenu = makeOwned<COptionMenu>();
		// Tags and formatted values are zero-based while first and last are one-based. For
		// example, first 1 and last 16 give tags 0..15.
		for (int value = first - 1; value <= last - 1; ++value)
			submenu->addEntry(
			    new CMenuItem(descriptor.formatValue(param, static_cast<float>(value)), CMenuItem::kNoFlags, value));
		menu->addEntry(submenu, title);
	}

	void addParameterRangeAsMenuEntries(COptionMenu* menu, velklib::EParam param)
	{
		const velklib::CParam& descriptor = velklib::g_params[param];
		const auto first = static_cast<int>(descriptor.m_min);
		const auto last = static_cast<int>(descriptor.m_max);
		// One entry per integer from the descriptor's minimum to its maximum, so entry index =
		// value - minimum.
		for (int value = first; value <= last; ++value)
			menu->addEntry(descriptor.formatValue(param, static_cast<float>(value)));
	}

	std::string getItemTextByTag(const COptionMenu* menu, int32 tag)
	{
		for (const SharedPointer<CMenuItem>& item : *menu->getItems())
		{
			// Submenus are searched first-match and depth-first. An empty result there means no
			// match, and the search goes on.
			if (item->hasSubmenu())
			{
				std::string text = getItemTextByTag(item->getSubmenu(), tag);
				if (!text.empty())
					return text;
			}
			else if (item->getTag() == tag)
			{
				return item->getTitle();
			}
		}
		// No item has the tag.
		return {};
	}
}
