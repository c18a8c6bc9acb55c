#pragma once

#include "runLoop.h"

// What a plug-in's editor glue tells the toolkit: the kind of parent window, the run loop
// that serves the frame, and the frame itself.
namespace VSTGUI
{
	class CFrame;

	enum class PlatformType
	{
		kDefaultNative, // on Linux an X11 window id
		kX11EmbedWindowID,
	};

	class IPlatformFrameConfig
	{
	public:
		virtual ~IPlatformFrameConfig() = default;
	};

	namespace X11
	{
		// A frame in an X11 window, served by `runLoop`.
		struct FrameConfig : IPlatformFrameConfig
		{
			IRunLoop* runLoop = nullptr;
		};
	}

	// The plug-in side of an editor: the glue of VST3 and VST 2.4 implements it.
	class VSTGUIEditorInterface
	{
	public:
		virtual ~VSTGUIEditorInterface() = default;

		virtual CFrame* getFrame() const { return frame; }
		// The run loop of a frame opened without a configuration that names one; null: the
		// module's (getRunLoop).
		virtual IRunLoop* getRunLoop() { return nullptr; }

	protected:
		CFrame* frame = nullptr;
	};
}
