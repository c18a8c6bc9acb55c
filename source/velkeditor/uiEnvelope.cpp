/*
 * Draws a source envelope from five stage values stored in the control. updateFromParameters reads
 * the active source's values from the plugin, and each setter redraws only when its value changes.
 * The width is split into five equal fifths. Delay, attack, decay and release each take their
 * value's share of a fifth, and sustain is always one full fifth at the level given by the sustain
 * value.
 */
#include "uiEnvelope.h"

#include "VelkEditor.h"

using namespace VSTGUI;

namespace
{
	constexpr float kFullScale = 100;
	constexpr CCoord kStages = 5; // delay, attack, decay, sustain, release: one fifth each at most
	const CColor kBottomColor{0, 213, 65, 255};
	const CColor kTopColor{0, 85, 36, 255};
}

uiEnvelope::uiEnvelope(VelkEditor& editor, const CRect& size, IControlListener* listener, int32 tag,
                       CBitmap* background, const CColor&)
    : CControl(size, listener, tag, background), m_editor(editor)
{
	setTransparency(true);
	setMouseEnabled(false);
}

float uiEnvelope::getParameter(velklib::EParam param) const
{
	// Offsets the source-1 identifier by the active source index; with source 2 active,
	// Param_SourceS1EnvDelay becomes that identifier plus 2.
	const auto moved = static_cast<velklib::EParam>(param + static_cast<int>(m_editor.getActiveSource()));
	const velklib::CParam& descriptor = velklib::g_params[moved];
	// Maps the normalized value to its plain one: with min 0, range 100 and normalized 0.25, the
	// result is 25.
	return m_editor.getPlugin().getParameter(moved) * descriptor.m_range + descriptor.m_min;
}

void uiEnvelope::updateFromParameters()
{
	setDelay(getParameter(velklib::Param_SourceS1EnvDelay));
	setAttack(getParameter(velklib::Param_SourceS1EnvAttack));
	setDecay(getParameter(velklib::Param_SourceS1EnvDecay));
	setSustain(getParameter(velklib::Param_SourceS1EnvSustain));
	setRelease(getParameter(velklib::Param_SourceS1EnvRelease));
}

void uiEnvelope::setStage(float& stage, float value)
{
	if (stage == value)
		return;
	stage = value;
	redraw();
}

void uiEnvelope::draw(CDrawContext* context)
{
	const CRect& size = getViewSize();
	const CCoord fifth = size.getWidth() / kStages;
	const CCoord bottom = size.top + size.getHeight() - 1;
	// With a width of 200 each fifth is 40: a delay of 10 ends at 4 px, and an attack of 50 adds
	// 20, ending at 24.
	const CCoord delayEnd = fifth * m_delay / kFullScale;
	const CCoord attackEnd = delayEnd + fifth * m_attack / kFullScale;
	const CCoord decayEnd = attackEnd + fifth * m_decay / kFullScale;
	const CCoord sustainEnd = decayEnd + fifth;
	// A sustain of 100 puts the plateau at the top, 0 on the bottom row (top plus height minus 1).
	const CCoord sustainLevel = size.top + (1 - m_sustain / kFullScale) * (size.getHeight() - 1);

	auto path = SharedPointer<CGraphicsPath>::adopt(context->createGraphicsPath());
	path->beginSubpath(CPoint(size.left + delayEnd, bottom));
	path->addLine(CPoint(size.left + attackEnd, size.top));
	path->addLine(CPoint(size.left + decayEnd, sustainLevel));
	path->addLine(CPoint(size.left + sustainEnd, sustainLevel));
	path->addLine(CPoint(size.left + sustainEnd + fifth * m_release / kFullScale, bottom));
	// Closing goes back along the bottom to the delay's end, so the area under the curve is
	// filled.
	path->closeSubpath();

	context->setDrawMode(kAntiAliasing);
	const auto gradient = SharedPointer<CGradient>::adopt(CGradient::create(0, 1, kBottomColor, kTopColor));
	context->fillLinearGradient(path, *gradient, CPoint(size.left, size.bottom), CPoint(size.left, size.top));
}
