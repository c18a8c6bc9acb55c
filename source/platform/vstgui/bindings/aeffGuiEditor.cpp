/*
 * Lets the host read the editor rectangle and drive frame idling.
 */
#include "aeffGuiEditor.h"

namespace VSTGUI
{
	LinuxAEffGUIEditor::LinuxAEffGUIEditor(vst2::AudioEffect* effect) : AEffEditor(effect) {}

	bool LinuxAEffGUIEditor::getRect(vst2::ERect** rect)
	{
		if (!rect)
			return false;
		*rect = &this->rect;
		return true;
	}

	bool LinuxAEffGUIEditor::idleStep()
	{
		if (m_idling)
			return false;
		m_idling = true;
		if (frame)
			frame->idle();
		OwnRunLoop::instance().runOnce(0);
		// Cleared only after the run-loop pass, so idle calls made from inside it return at once.
		m_idling = false;
		return true;
	}
}
