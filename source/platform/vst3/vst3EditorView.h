#pragma once

#include "vst3Object.h"

// The base of a plug-in's editor view: keeps the controller, the host window it is
// embedded in, its rectangle and the host's plug frame, whose run loop it lends to the
// module's timers while it has one.
namespace vst3
{
	class EditorView : public RefCounted<IPlugView>
	{
	public:
		// Without a size the view starts empty.
		explicit EditorView(IEditController* controller, const ViewRect* size = nullptr);
		~EditorView() override;

		IEditController* getController() const { return m_controller.get(); }
		IPlugFrame* getPlugFrame() const { return m_frame.get(); }
		// The host's X11 window id while attached, else null.
		void* getSystemWindow() const { return m_systemWindow; }
		const ViewRect& getRect() const { return m_rect; }
		void setRect(const ViewRect& rect) { m_rect = rect; }

		tresult queryInterface(const TUID iid, void** obj) override;

		tresult isPlatformTypeSupported(FIDString type) override;
		tresult attached(void* parent, FIDString type) override;
		tresult removed() override;
		tresult onWheel(float distance) override;
		tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
		tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
		tresult getSize(ViewRect* size) override;
		tresult onSize(ViewRect* newSize) override;
		tresult onFocus(TBool state) override;
		tresult setFrame(IPlugFrame* frame) override;
		tresult canResize() override;
		tresult checkSizeConstraint(ViewRect* rect) override;

	protected:
		// The host has embedded the view in getSystemWindow(); false refuses the attachment.
		virtual bool attachedToParent() { return true; }
		// The host is about to take the view out of its window.
		virtual void removedFromParent() {}

	private:
		IPtr<IEditController> m_controller;
		IPtr<IPlugFrame> m_frame;
		void* m_systemWindow = nullptr;
		ViewRect m_rect;
	};
}
