#pragma once

#include "velklib/parameter.h"

#include "platform/vstgui/ccontrol.h"

class VelkEditor;

// The envelope of the source on the source page, drawn as a filled shape: delay, attack
// and decay, a sustain plateau of one fifth of the width, release. It only displays.
// Values are the plain parameter values, 0 to 100. Its colour is its gradient's: the
// colour given at construction is not drawn.
class uiEnvelope : public VSTGUI::CControl
{
public:
	uiEnvelope(VelkEditor& editor, const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, VSTGUI::int32 tag,
	           VSTGUI::CBitmap* background, const VSTGUI::CColor& color);

	void setDelay(float value) { setStage(m_delay, value); }
	void setAttack(float value) { setStage(m_attack, value); }
	void setDecay(float value) { setStage(m_decay, value); }
	void setSustain(float value) { setStage(m_sustain, value); }
	void setRelease(float value) { setStage(m_release, value); }
	// The plain value of source-1 envelope parameter `param` moved to the active source.
	float getParameter(velklib::EParam param) const;
	// Takes the five values of the active source.
	void updateFromParameters();
	void redraw() { invalid(); }

	void draw(VSTGUI::CDrawContext* context) override;

private:
	void setStage(float& stage, float value);

	VelkEditor& m_editor;
	float m_delay = 10;
	float m_attack = 50;
	float m_decay = 50;
	float m_sustain = 50;
	float m_release = 50;
};
