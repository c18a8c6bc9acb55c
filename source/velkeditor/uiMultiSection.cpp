/*
 * Each strip gathers its views and records one binding per view, holding the section-1 parameter.
 * setSectionIndex rebinds every view to the parameter offset by the section index and then pushes
 * the engine's current values. The zone menus and the single menu get a multilevel wrapper,
 * because their values sit in submenus. m_sectionIndex starts as -1, so nothing is pushed until
 * the first setSectionIndex, which always binds.
 */
#include "uiMultiSection.h"

#include "VelkEditor.h"
#include "uiMultilevelOptionMenu.h"

#include "velklib/velkbanks.h"

using namespace VSTGUI;
using velklib::EParam;

namespace
{
	constexpr unsigned kSinglesPerGroup = 8;
	constexpr unsigned kSingleGroups = 8;
}

uiMultiSection::uiMultiSection(VelkEditor& editor, CViewContainer* strip, unsigned sectionIndex) : m_editor(editor)
{
	ControlHelpers::getViewsByCustomViewName(m_viewsByName, strip);
	// The last argument wraps the menu; only the two zone menus and the single menu are wrapped.
	addMenu("multiSectionZoneLow", velklib::Param_MultiS1ZoneLow, true);
	addMenu("multiSectionZoneHigh", velklib::Param_MultiS1ZoneHigh, true);
	addMenu("multiSectionOutput", velklib::Param_MultiS1Output, false);
	addMenu("multiSectionVelocity", velklib::Param_MultiS1Velocity, false);
	addMenu("multiSectionPoly", velklib::Param_MultiS1Poly, false);
	addMenu("multiSectionMode", velklib::Param_MultiS1Mode, false);
	addMenu("multiSectionChannel", velklib::Param_MultiS1Channel, false);
	addKnob("multiSectionLevel", velklib::Param_MultiS1Level);
	addKnob("multiSectionTranspose", velklib::Param_MultiS1Transpose);
	addKnob("multiSectionTune", velklib::Param_MultiS1Tune);
	m_single = addMenu("multiSectionSingle", velklib::Param_MultiS1Single, true);
	m_name = ControlHelpers::initView<CTextLabel>(m_viewsByName, "multiSectionName");
	// Runs while the index is still unset, so the list is built without pushing a value.
	// setSectionIndex binds right after.
	initSinglesList();
	setSectionIndex(sectionIndex);
}

uiMultiSection::~uiMultiSection()
{
	// Releases every view, so the parameter tables keep no pointer to a view of a destroyed strip.
	ParameterControls& tables = m_editor.getParameterControls();
	for (const Binding& binding : m_bindings)
		tables.unassignViewFromParam(binding.view);
}

COptionMenu* uiMultiSection::addMenu(const std::string& name, EParam param, bool wrapped)
{
	COptionMenu* menu = ControlHelpers::initView<COptionMenu>(m_viewsByName, name);
	if (!menu)
		return nullptr;
	uiMultilevelOptionMenu* wrapper = nullptr;
	if (wrapped)
		wrapper = m_wrappers.emplace_back(std::make_unique<uiMultilevelOptionMenu>(menu)).get();
	m_editor.initOptionMenu(menu, param);
	m_bindings.push_back({param, menu, wrapper});
	return menu;
}

void uiMultiSection::addKnob(const std::string& name, EParam param)
{
	CKnobBase* knob = nullptr;
	CTextLabel* label = nullptr;
	ControlHelpers::initKnob(m_viewsByName, knob, label, name);
	// The knob and its value label are separate bindings of the same parameter, so both follow a
	// section change.
	m_bindings.push_back({param, knob, nullptr});
	m_bindings.push_back({param, label, nullptr});
}

EParam uiMultiSection::shown(EParam param) const
{
	// With section index 3, Param_MultiS1Level becomes Param_MultiS1Level + 3.
	return static_cast<EParam>(param + static_cast<int>(m_sectionIndex));
}

void uiMultiSection::setSectionIndex(unsigned sectionIndex)
{
	// The initial -1 never equals a real index, so the first call always binds.
	if (sectionIndex == m_sectionIndex)
		return;
	m_sectionIndex = sectionIndex;
	if (m_name)
		m_name->setText("SECTION " + std::to_string(sectionIndex + 1));
	ParameterControls& tables = m_editor.getParameterControls();
	// Every view is released from its old parameter before any view is bound to the new one.
	for (const Binding& binding : m_bindings)
		tables.unassignViewFromParam(binding.view);
	for (const Binding& binding : m_bindings)
	{
		// The wrapper is registered before its view is bound. assignViewToParam then pushes the
		// engine's value through the editor, so the new section shows at once.
		if (binding.wrapper)
			assignMultilevelOptionMenuToParam(binding.param, binding.wrapper);
		assignViewToParam(binding.param, binding.view);
	}
}

void uiMultiSection::assignViewToParam(EParam param, CView* view)
{
	m_editor.getParameterControls().assignViewToParam(shown(param), view);
	updateValue(param);
}

void uiMultiSection::assignMultilevelOptionMenuToParam(EParam param, uiMultilevelOptionMenu* wrapper)
{
	m_editor.getParameterControls().assignMultilevelOptionMenuToParam(shown(param), wrapper);
}

void uiMultiSection::updateValue(EParam param)
{
	const EParam section = shown(param);
	m_editor.onParamChanged(section, m_editor.getPlugin().getParameter(section));
}

void uiMultiSection::initSinglesList()
{
	if (!m_single)
		return;
	// Removing all entries also removes the wrapper's title entry, so the wrapper is told it is
	// gone.
	m_single->removeAllEntry();
	for (const Binding& binding : m_bindings)
		if (binding.view == m_single && binding.wrapper)
			binding.wrapper->onMenuCleared();
	const velklib::Plugin& plugin = m_editor.getPlugin();
	const unsigned base = velklib::PresetBanks::getSinglesOffsetForMulti(plugin.getCurrentMultiIndex());
	velklib::SinglePreset single;
	for (unsigned group = 0; group < kSingleGroups; ++group)
	{
		// Eight groups of eight singles from the multi's base; group 2 holds base + 16 to base +
		// 23. The entry tags are index - base, 0 to 63.
		const unsigned first = base + group * kSinglesPerGroup;
		auto submenu = makeOwned<COptionMenu>();
		for (unsigned index = first; index < first + kSinglesPerGroup; ++index)
		{
			// A single that cannot be read shows its number only.
			const std::string name = plugin.getSingle(single, index) ? single.name : std::string();
			submenu->addEntry(new CMenuItem(velklib::PresetBanks::getSingleNumberAsName(index) + "  " + name,
			                                CMenuItem::kNoFlags, static_cast<int32>(index - base)));
		}
		m_single->addEntry(submenu, velklib::PresetBanks::getSingleNumberAsName(first) + "-" +
		                                velklib::PresetBanks::getSingleNumberAsName(first + kSinglesPerGroup - 1));
	}
	// Once a section is bound, the rebuilt menu shows the current single again.
	if (m_sectionIndex != static_cast<unsigned>(-1))
		updateValue(velklib::Param_MultiS1Single);
}

void uiMultiSection::onParamChanged(EParam param, float normalizedValue)
{
	if (m_sectionIndex == static_cast<unsigned>(-1))
		return;
	for (const Binding& binding : m_bindings)
		if (binding.wrapper && shown(binding.param) == param)
			m_editor.updateMultilevelOptionMenuFromParam(binding.wrapper, param, normalizedValue);
}
