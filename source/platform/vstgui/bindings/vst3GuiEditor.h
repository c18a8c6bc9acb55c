#pragma once

#include "platform/vst3/vst3EditorView.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/cvstguitimer.h"

// The toolkit inside a VST3 plug-in: its run loop is the host's, and its editors are plug
// views.
namespace vst3
{
	// The toolkit's run loop on the host's (see RunLoop): timers are Timers, the X
	// connection is watched by the host's run loop.
	VSTGUI::IRunLoop& guiRunLoop();
	// Makes it the run loop of the module's toolkit timers; called when the module is
	// entered, before any timer starts.
	void useHostRunLoopForGui();

	// A plug view whose content is a toolkit frame, made by the subclass's open. While the
	// view is attached, a 100 ms timer notifies it (kMsgTimer), and the frame draws on
	// each notification.
	class VSTGUIEditor : public EditorView, public VSTGUI::VSTGUIEditorInterface, public VSTGUI::CBaseObject
	{
	public:
		static constexpr VSTGUI::uint32 kIdleMilliseconds = 100;

		explicit VSTGUIEditor(IEditController* controller, const ViewRect* size = nullptr);
		~VSTGUIEditor() override;

		// Makes the frame (setting `frame`) and opens it in the host's window `parent`.
		virtual bool open(void* parent, const VSTGUI::PlatformType& platformType) = 0;
		virtual void close() = 0;

		VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override;
		VSTGUI::IRunLoop* getRunLoop() override { return &guiRunLoop(); }

		// Without a subclass of its own, the frame takes the host's size.
		tresult onSize(ViewRect* newSize) override;

	protected:
		// open, then the host's window takes the frame's size and the idle timer starts. A
		// frame that could not open its window refuses the attachment.
		bool attachedToParent() override;
		void removedFromParent() override;

	private:
		VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> m_idleTimer;
	};
}
