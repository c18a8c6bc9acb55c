/*
 * Keeps, per kind of view, which view shows each parameter, so a parameter's knob, label, menu,
 * wrapper or button is one array lookup away. assignViewToParam sorts a view into a table by its
 * class and gives controls their normalised default and wheel step. unassignViewFromParam empties
 * every slot that still names a view. remapSource moves the source page's bindings between sources
 * by arithmetic on the groups of four per-source ids.
 */
#include "velkParameterControls.h"

#include "uiMultilevelOptionMenu.h"

#include "base/checks.h"

using namespace VSTGUI;
using velklib::EParam;

namespace
{
	constexpr float kKnobFineDivisor = 2.0f;
	// The coarse knob turns through its own range of 60..108: one notch, one semitone.
	constexpr float kCoarseKnobDefault = 0.5f;
	constexpr float kCoarseKnobWheelStep = 1.0f / 48.0f;

	// Mute ids come before Fine, so starting at Fine keeps the mute buttons on their own sources.
	constexpr uint32_t kFirstRemappedParam = velklib::Param_SourceS1Fine;
	constexpr uint32_t kLastRemappedParam = velklib::Param_SourceS4FreqKeyScaleToFreq;
	constexpr uint32_t kSources = 4;

	bool isCoarse(EParam param)
	{
		return param >= velklib::Param_SourceS1Coarse && param <= velklib::Param_SourceS4Coarse;
	}

	template <typename T>
	void clearEntries(ParameterControls::Table<T>& table, const T* view)
	{
		for (T*& entry : table)
			if (entry == view)
				entry = nullptr;
	}

	template <typename T>
	void remap(ParameterControls::Table<T>& table, unsigned source)
	{
		for (uint32_t param = kFirstRemappedParam; param <= kLastRemappedParam; ++param)
		{
			// Each kind's ids sit in runs of four from Param_SourceS1Mute: the division finds the
			// run and `source` picks the slot. For example, S1Mute + 5 (the second source's Fine)
			// with source 2 gives S1Mute + 6.
			const uint32_t target =
			    (param - velklib::Param_SourceS1Mute) / kSources * kSources + velklib::Param_SourceS1Mute + source;
			// A moved entry lands where target equals param, so the loop does not move it again
			// when it reaches that slot.
			if (table[param] && target != param)
				table[target] = std::exchange(table[param], nullptr);
		}
	}
}

void ParameterControls::assignViewToParam(EParam param, CView* view)
{
	if (!view)
		return;
	if (auto* control = dynamic_cast<CControl*>(view))
	{
		const velklib::CParam& descriptor = velklib::g_params[param];
		const bool coarse = isCoarse(param);
		// Volume, 1..100 with default 100, gives (100 - 1) x 1/99 = 1.
		control->setDefaultValue(coarse ? kCoarseKnobDefault
		                                : (descriptor.m_default - descriptor.m_min) * descriptor.m_invRange);
		control->setWheelInc(coarse ? kCoarseKnobWheelStep : descriptor.m_invRange);
	}
	// Buttons, menus and labels are controls as well, so the plain-control case must be tested
	// last.
	if (auto* button = dynamic_cast<CKickButton*>(view))
		m_paramKickButtons[param] = button;
	else if (auto* menu = dynamic_cast<COptionMenu*>(view))
		m_paramOptionMenus[param] = menu;
	else if (auto* label = dynamic_cast<CTextLabel*>(view))
		m_paramTextLabels[param] = label;
	else if (auto* control = dynamic_cast<CControl*>(view))
	{
		m_paramControls[param] = control;
		if (auto* knob = dynamic_cast<CKnobBase*>(control))
			knob->setZoomFactor(kKnobFineDivisor);
	}
}

void ParameterControls::unassignViewFromParam(CView* view)
{
	clearEntries<CControl>(m_paramControls, dynamic_cast<CControl*>(view));
	clearEntries<CTextLabel>(m_paramTextLabels, dynamic_cast<CTextLabel*>(view));
	clearEntries<CKickButton>(m_paramKickButtons, dynamic_cast<CKickButton*>(view));
	auto* menu = dynamic_cast<COptionMenu*>(view);
	if (!menu)
		return;
	clearEntries<COptionMenu>(m_paramOptionMenus, menu);
	for (uiMultilevelOptionMenu*& wrapper : m_paramMultilevelOptionMenus)
		if (wrapper && wrapper->getMenu() == menu)
			wrapper = nullptr;
}

void ParameterControls::assignMultilevelOptionMenuToParam(EParam param, uiMultilevelOptionMenu* wrapper)
{
	VELK_ASSERT(!m_paramMultilevelOptionMenus[param]);
	m_paramMultilevelOptionMenus[param] = wrapper;
}

void ParameterControls::remapSource(unsigned source)
{
	remap(m_paramControls, source);
	remap(m_paramTextLabels, source);
	remap(m_paramOptionMenus, source);
	remap(m_paramMultilevelOptionMenus, source);
	remap(m_paramKickButtons, source);
}
