#pragma once

#include "platform/vst2/aeffEditor.h"
#include "platform/vstgui/cframe.h"

namespace VSTGUI
{
	// The toolkit's editor glue for VST 2.4 on Linux. The host's idle calls are all that
	// serves the frame: each draws what is invalid and runs one pass of OwnRunLoop that
	// does not wait, so the frame's window events and every toolkit timer of the module
	// are served there.
	class LinuxAEffGUIEditor : public vst2::AEffEditor, public VSTGUIEditorInterface
	{
	public:
		explicit LinuxAEffGUIEditor(vst2::AudioEffect* effect);

		// Points the host at `rect`, which the subclass keeps up to date.
		bool getRect(vst2::ERect** rect) override;
		void idle() override { idleStep(); }
		IRunLoop* getRunLoop() override { return &OwnRunLoop::instance(); }

	protected:
		// False, doing nothing, when called from inside another idle step.
		bool idleStep();

		vst2::ERect rect{};

	private:
		bool m_idling = false;
	};
}
