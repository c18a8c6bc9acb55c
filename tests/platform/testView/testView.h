#pragma once

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/ctextlabel.h"

// The editor of the test instruments, on the toolkit: a volume knob with its value, a
// button that asks for a bigger window, a menu with a submenu, a name field and a line that
// shows the last choice. It is built from a small UI description made in code, designed at
// 640 x 360 and scaled to the window's width. Choices and names go to the log.
namespace testview
{
	constexpr int kDesignWidth = 640;
	constexpr int kDesignHeight = 360;

	// What the instrument does for its view.
	class IViewHost
	{
	public:
		virtual ~IViewHost() = default;
		virtual void volumeEdited(float normalized) = 0;
		virtual float volume() const = 0;
		// Asks the host to give the window this size; false when it did not.
		virtual bool resizeWindow(int width, int height) = 0;
	};

	class TestView : private VSTGUI::IControlListener
	{
	public:
		explicit TestView(IViewHost& host) : m_host(host) {}
		~TestView() override { close(); }

		// Makes the frame of width x height pixels and opens it in `parent`; null, with the
		// frame gone, when it cannot open.
		VSTGUI::CFrame* open(void* parent, VSTGUI::VSTGUIEditorInterface* editor, int width, int height,
		                     VSTGUI::IPlatformFrameConfig* config = nullptr);
		void close();
		VSTGUI::CFrame* getFrame() const { return m_frame; }
		void setSize(int width, int height);
		void showVolume(float normalized);

	private:
		void valueChanged(VSTGUI::CControl* control) override;

		IViewHost& m_host;
		VSTGUI::CFrame* m_frame = nullptr;
		VSTGUI::CControl* m_knob = nullptr;
		VSTGUI::CTextLabel* m_volumeText = nullptr;
		VSTGUI::CTextLabel* m_choiceText = nullptr;
	};
}
