#pragma once

#include "velklib/parameter.h"

#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/ckickbutton.h"
#include "platform/vstgui/coptionmenu.h"

#include <array>

class uiMultilevelOptionMenu;

// The views bound to each parameter, one table per kind of view, indexed by parameter.
// The entries do not own their views; the editor owns its multilevel menus, the multi
// page those of its strips.
class ParameterControls
{
public:
	template <typename T>
	using Table = std::array<T*, velklib::kParamCount>;

	// Binds `view` to `param` by its class: a kick button, an option menu, a text label or
	// text edit showing the value, or any other control (knobs). It replaces what the
	// entry held; a control gets the parameter's default and one plain step per wheel
	// notch.
	void assignViewToParam(velklib::EParam param, VSTGUI::CView* view);
	// Clears every entry holding `view`, and the wrappers of it when it is a menu.
	void unassignViewFromParam(VSTGUI::CView* view);
	void assignMultilevelOptionMenuToParam(velklib::EParam param, uiMultilevelOptionMenu* wrapper);
	// Moves the views of the source page, bound to one source of each group of four
	// per-source parameters, to source `source`. The mute buttons keep their sources.
	void remapSource(unsigned source);

	Table<VSTGUI::CControl> m_paramControls{};
	Table<VSTGUI::CTextLabel> m_paramTextLabels{};
	Table<VSTGUI::COptionMenu> m_paramOptionMenus{};
	Table<uiMultilevelOptionMenu> m_paramMultilevelOptionMenus{};
	Table<VSTGUI::CKickButton> m_paramKickButtons{};
};
