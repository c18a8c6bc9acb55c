/*
 * Implements the host-facing IPlugView behaviour shared by editor views. It accepts only X11
 * embedded-window attachment and records the host window between attached and removed. It keeps
 * the rectangle the host reads and sets. Each change of plug frame goes to the RunLoop singleton
 * along with the frame it replaces. Subclasses react through attachedToParent and
 * removedFromParent, and removedFromParent runs only while a window is recorded. Wheel and key
 * events are declined, and user resizing is refused.
 */
#include "vst3EditorView.h"

#include "vst3RunLoop.h"

#include <cstring>

namespace vst3
{
	EditorView::EditorView(IEditController* controller, const ViewRect* size)
	    : m_controller(IPtr<IEditController>::share(controller))
	{
		if (size)
			m_rect = *size;
	}

	// Clearing the frame here passes the dropped frame to RunLoop before the view's own reference
	// to it is released.
	EditorView::~EditorView() { setFrame(nullptr); }

	tresult EditorView::queryInterface(const TUID iid, void** obj)
	{
		if (answerInterface<FUnknown>(iid, obj, this) || answerInterface<IPlugView>(iid, obj, this))
			return kResultOk;
		return noInterface(obj);
	}

	tresult EditorView::isPlatformTypeSupported(FIDString type)
	{
		return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
	}

	tresult EditorView::attached(void* parent, FIDString type)
	{
		if (isPlatformTypeSupported(type) != kResultTrue)
			return kResultFalse;
		// This is set before the hook so that getSystemWindow() already returns the parent inside
		// attachedToParent. A refusal puts it back to null.
		m_systemWindow = parent;
		if (attachedToParent())
			return kResultOk;
		m_systemWindow = nullptr;
		return kResultFalse;
	}

	tresult EditorView::removed()
	{
		if (m_systemWindow)
			removedFromParent();
		m_systemWindow = nullptr;
		return kResultOk;
	}

	tresult EditorView::onWheel(float distance) { return kResultFalse; }

	tresult EditorView::onKeyDown(char16 key, int16 keyCode, int16 modifiers) { return kResultFalse; }

	tresult EditorView::onKeyUp(char16 key, int16 keyCode, int16 modifiers) { return kResultFalse; }

	tresult EditorView::getSize(ViewRect* size)
	{
		if (!size)
			return kInvalidArgument;
		*size = m_rect;
		return kResultOk;
	}

	tresult EditorView::onSize(ViewRect* newSize)
	{
		if (!newSize)
			return kInvalidArgument;
		m_rect = *newSize;
		return kResultOk;
	}

	tresult EditorView::onFocus(TBool state) { return kResultOk; }

	tresult EditorView::setFrame(IPlugFrame* frame)
	{
		RunLoop::instance().exchange(m_frame.get(), frame);
		m_frame = IPtr<IPlugFrame>::share(frame);
		return kResultOk;
	}

	tresult EditorView::canResize() { return kResultFalse; }

	tresult EditorView::checkSizeConstraint(ViewRect* rect) { return rect ? kResultTrue : kInvalidArgument; }
}
