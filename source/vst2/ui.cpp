/*
 * Keeps the VST 2.4 editor window. open builds a VelkEditor inside the host's parent window and
 * gives its frame to the VSTGUI base; close and the destructor tear it down, and idle passes the
 * host's idle calls on. m_rect is the shared state: updateRectFromEditor copies the editor's
 * rectangle into it, and setHostRect copies it into the ERect the host reads. getRect,
 * onSizeChanged, saveState and loadState all go through that pair. The settings record is five
 * little-endian 32-bit integers, written and read with the two helpers below.
 */
#include "ui.h"

using namespace vst2;

namespace
{
	// Little-endian whatever the machine's byte order: byte 0 takes bits 0..7, so 1 is written as
	// 01 00 00 00.
	void writeInt32(uint8_t* out, int32_t value)
	{
		const auto bits = static_cast<uint32_t>(value);
		for (int byte = 0; byte < 4; ++byte)
			out[byte] = static_cast<uint8_t>(bits >> (8 * byte));
	}

	// Inverse of writeInt32: 01 00 00 00 reads back as 1, and FF FF FF FF as -1 through the
	// unsigned-to-signed cast.
	int32_t readInt32(const uint8_t* in)
	{
		uint32_t bits = 0;
		for (int byte = 0; byte < 4; ++byte)
			bits |= static_cast<uint32_t>(in[byte]) << (8 * byte);
		return static_cast<int32_t>(bits);
	}
}

velkui::velkui(AudioEffectX* effect, velklib::Plugin& plugin)
    : LinuxAEffGUIEditor(effect), m_plugin(plugin), m_effect(effect)
{
	setHostRect();
}

velkui::~velkui() { destroyEditor(); }

void velkui::destroyEditor()
{
	delete m_editor;
	m_editor = nullptr;
	// frame is the base class's pointer to the editor's frame; it is cleared with the editor so
	// the base keeps no pointer into the deleted one.
	frame = nullptr;
}

bool velkui::open(void* parentWindow)
{
	LOG("Opening GUI");
	// A second open without a close in between drops the earlier editor first.
	destroyEditor();
	AEffEditor::open(parentWindow);
	VSTGUI::X11::FrameConfig config;
	config.runLoop = &VSTGUI::OwnRunLoop::instance();
	m_editor = VelkEditor::openInWindow(m_plugin, parentWindow, this, this, m_rect, &config).release();
	if (!m_editor)
	{
		// Undoes the base class open, so after the failure the window counts as closed.
		AEffEditor::close();
		return false;
	}
	frame = m_editor->getFrame();
	updateRectFromEditor();
	return true;
}

void velkui::close()
{
	// Keeps the last size, so getRect and saveState still report it after the editor is gone.
	updateRectFromEditor();
	destroyEditor();
	AEffEditor::close();
}

void velkui::idle()
{
	if (idleStep() && m_editor)
		m_editor->idle();
}

bool velkui::getRect(ERect** rect)
{
	if (!updateRectFromEditor())
		setHostRect();
	return LinuxAEffGUIEditor::getRect(rect);
}

bool velkui::updateRectFromEditor()
{
	if (!m_editor || !m_editor->getRect(m_rect))
		return false;
	setHostRect();
	return true;
}

void velkui::setHostRect()
{
	rect = ERect{static_cast<VstInt16>(m_rect.top), static_cast<VstInt16>(m_rect.left),
	             static_cast<VstInt16>(m_rect.bottom), static_cast<VstInt16>(m_rect.right)};
}

// The facade shows the edit in the editor; the host records it.
void velkui::changeParameter(velklib::EParam param, float normalizedValue)
{
	m_effect->setParameterAutomated(static_cast<VstInt32>(param), normalizedValue);
}

// The host's window follows the editor when the host allows it; otherwise the host
// learns the size the next time it asks.
void velkui::onSizeChanged()
{
	if (updateRectFromEditor())
		m_effect->sizeWindow(static_cast<VstInt32>(m_rect.getWidth()), static_cast<VstInt32>(m_rect.getHeight()));
}

void velkui::saveState(std::vector<uint8_t>& out)
{
	updateRectFromEditor();
	out.assign(kSettingsSize, 0);
	writeInt32(&out[0], kSettingsVersion);
	writeInt32(&out[4], static_cast<int32_t>(m_rect.left));
	writeInt32(&out[8], static_cast<int32_t>(m_rect.top));
	writeInt32(&out[12], static_cast<int32_t>(m_rect.right));
	writeInt32(&out[16], static_cast<int32_t>(m_rect.bottom));
}

void velkui::loadState(const std::vector<uint8_t>& in)
{
	if (in.size() != kSettingsSize || readInt32(&in[0]) != kSettingsVersion)
		return;
	// Whatever the record holds, the host is told a size the editor can have.
	const double width = static_cast<double>(readInt32(&in[12])) - readInt32(&in[4]);
	// Only the extent is kept: a record with left 10 and right 810 gives width 800 at origin 0,
	// and validateRect decides the size the editor can actually have.
	const double height = static_cast<double>(readInt32(&in[16])) - readInt32(&in[8]);
	m_rect = VelkEditor::validateRect(VSTGUI::CRect(0, 0, width, height));
	if (!m_editor)
		setHostRect();
}
