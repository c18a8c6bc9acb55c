#pragma once

#include "platform/vst2/vstInterface.h"

namespace vst2
{
	class AudioEffect;

	// The editor window of an effect, driven by the host's editor opcodes on its UI thread.
	// Its creator owns it; it registers itself with the effect while it lives.
	class AEffEditor
	{
	public:
		explicit AEffEditor(AudioEffect* effect);
		virtual ~AEffEditor();

		AEffEditor(const AEffEditor&) = delete;
		AEffEditor& operator=(const AEffEditor&) = delete;

		AudioEffect* getEffect() const { return m_effect; }

		// Points `rect` at the editor's size, which must stay valid after the call.
		virtual bool getRect(ERect** rect) { return false; }
		// Opens the editor inside the host's window, an X11 window id; the base only
		// remembers that window and has nothing to show.
		virtual bool open(void* parentWindow);
		virtual void close();
		// Called periodically by the host while the editor is open.
		virtual void idle() {}
		// 0 circular, 1 relative circular, 2 linear.
		virtual bool setKnobMode(VstInt32 mode) { return false; }

	protected:
		void* m_systemWindow = nullptr; // the host's window while open

	private:
		AudioEffect* m_effect;
	};
}
