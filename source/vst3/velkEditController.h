#pragma once

#include "VelkEditor.h"

#include "platform/vstgui/bindings/vst3GuiEditor.h"

class velkAudioProcessor;

// The plug view a VST3 host embeds: it opens an editor each time the host attaches it,
// with the size the editor had last, idles it from the view's 100 ms timer, passes edits
// to the host and keeps the host window's size and the editor's in step.
class velkEditController : public vst3::VSTGUIEditor, public velkEditorListener
{
public:
	// Without `size` the editor opens at its default size.
	velkEditController(velkAudioProcessor* processor, vst3::ViewRect* size, velklib::Plugin& plugin);
	~velkEditController() override;

	VelkEditor* getEditor() const { return m_editor; }

	// VSTGUIEditor: the host attaches and removes the view.
	bool open(void* parent, const VSTGUI::PlatformType& platformType) override;
	void close() override;
	VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override;

	// IPlugView
	vst3::tresult getSize(vst3::ViewRect* size) override;
	vst3::tresult onSize(vst3::ViewRect* newSize) override;
	vst3::tresult canResize() override { return vst3::kResultTrue; }

	// The editor's size becomes the view's; false without an editor.
	bool updateRectFromEditor();

	// velkEditorListener
	void changeParameter(velklib::EParam param, float normalizedValue) override;
	void onSizeChanged() override;

private:
	void destroyEditor();

	VelkEditor* m_editor = nullptr;
	VSTGUI::CRect m_rect;
	velklib::Plugin& m_plugin;
	velkAudioProcessor* m_processor;
};
