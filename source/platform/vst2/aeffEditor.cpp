/*
 * Ties the editor to its effect for the editor's lifetime and keeps the host's parent window from
 * open until close; the base open reports failure.
 */
#include "platform/vst2/aeffEditor.h"

#include "platform/vst2/audioEffect.h"

namespace vst2
{
	AEffEditor::AEffEditor(AudioEffect* effect) : m_effect(effect)
	{
		if (m_effect)
			m_effect->setEditor(this);
	}

	AEffEditor::~AEffEditor()
	{
		if (m_effect && m_effect->getEditor() == this)
			m_effect->setEditor(nullptr);
	}

	bool AEffEditor::open(void* parentWindow)
	{
		m_systemWindow = parentWindow;
		return false;
	}

	void AEffEditor::close() { m_systemWindow = nullptr; }
}
