/*
 * Runs the VST3 plug view around a toolkit editor. open builds the editor in the host's window at
 * the size held in m_rect. close reads the editor's size back and then destroys it. getSize,
 * onSize and onSizeChanged keep the host's view rectangle and the editor's size in step, in both
 * directions. Edits from the editor go to the processor and are also shown in the editor at once.
 */
#include "velkEditController.h"

#include "velkAudioProcessor.h"

using namespace vst3;

namespace
{
	VSTGUI::CRect toToolkitRect(const ViewRect& rect)
	{
		return VSTGUI::CRect(rect.left, rect.top, rect.right, rect.bottom);
	}

	ViewRect toHostRect(const VSTGUI::CRect& rect)
	{
		// Toolkit coordinates are truncated to the host's integers, so 10.7 becomes 10.
		return ViewRect{static_cast<int32>(rect.left), static_cast<int32>(rect.top), static_cast<int32>(rect.right),
		                static_cast<int32>(rect.bottom)};
	}
}

velkEditController::velkEditController(velkAudioProcessor* processor, ViewRect* size, velklib::Plugin& plugin)
    : VSTGUIEditor(processor, size), m_rect(size ? toToolkitRect(*size) : VelkEditor::getDefaultRect()),
      m_plugin(plugin), m_processor(processor)
{
	// Without an editor, getSize answers from this rectangle, so it must already hold the starting
	// size.
	setRect(toHostRect(m_rect));
}

velkEditController::~velkEditController()
{
	m_processor->onViewRemoved(this);
	destroyEditor();
}

void velkEditController::destroyEditor()
{
	delete m_editor;
	m_editor = nullptr;
	// frame belongs to the editor's window and is cleared along with it.
	frame = nullptr;
}

bool velkEditController::open(void* parent, const VSTGUI::PlatformType&)
{
	// A second open without a close would otherwise leave the first editor behind.
	destroyEditor();
	// release hands ownership to m_editor, which destroyEditor frees.
	m_editor = VelkEditor::openInWindow(m_plugin, parent, this, this, m_rect).release();
	if (!m_editor)
		return false;
	frame = m_editor->getFrame();
	// The editor may open at a size other than m_rect, and the view takes whatever size it chose.
	updateRectFromEditor();
	return true;
}

// The size stays for the next attachment.
void velkEditController::close()
{
	updateRectFromEditor();
	destroyEditor();
}

VSTGUI::CMessageResult velkEditController::notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message)
{
	// Only the timer message drives idle, and only while an editor exists; every message still
	// reaches the base class.
	if (message == VSTGUI::CVSTGUITimer::kMsgTimer && m_editor)
		m_editor->idle();
	return VSTGUIEditor::notify(sender, message);
}

tresult velkEditController::getSize(ViewRect* size)
{
	updateRectFromEditor();
	return VSTGUIEditor::getSize(size);
}

tresult velkEditController::onSize(ViewRect* newSize)
{
	// Before open, the base class records the size. Afterwards the editor resizes, and the next
	// getSize reads the new size back.
	if (!m_editor)
		return VSTGUIEditor::onSize(newSize);
	if (!newSize)
		return kInvalidArgument;
	m_editor->setSize(toToolkitRect(*newSize));
	return kResultOk;
}

bool velkEditController::updateRectFromEditor()
{
	if (!m_editor || !m_editor->getRect(m_rect))
		return false;
	setRect(toHostRect(m_rect));
	return true;
}

// The host records the edit and sends it back through process; the editor shows it now.
void velkEditController::changeParameter(velklib::EParam param, float normalizedValue)
{
	m_processor->performEdit(static_cast<ParamID>(param), normalizedValue);
	if (m_editor)
	{
		velklib::PluginToEditorEvent event;
		event.param = param;
		event.value = normalizedValue;
		m_editor->onEvent(event);
	}
}

void velkEditController::onSizeChanged()
{
	IPlugFrame* plugFrame = getPlugFrame();
	// The host hears nothing without an editor, when the editor's size can't be read, or when
	// there is no plug frame.
	if (!updateRectFromEditor() || !plugFrame)
		return;
	ViewRect rect = getRect();
	plugFrame->resizeView(this, &rect);
}
