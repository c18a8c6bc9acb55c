#pragma once

#include "coptionmenu.h"
#include "cviewcontainer.h"
#include "platformWindow.h"
#include "vstguieditor.h"

#include <memory>
#include <string>
#include <vector>

namespace VSTGUI
{
	class X11PlatformFrame;

	// Sees keys before the focus view does; 1 takes a key, -1 lets it go on.
	class IKeyboardHook
	{
	public:
		virtual ~IKeyboardHook() = default;
		virtual int32 onKeyDown(const VstKeyCode& code, CFrame* frame) = 0;
		virtual int32 onKeyUp(const VstKeyCode& code, CFrame* frame) = 0;
	};

	// The root of a view tree and the window it shows in. Its rectangle is the window's, in
	// pixels; its transform (a uniform scale) maps the views' design into them. It keeps the
	// region that needs drawing and draws it into a back buffer, which it copies to the
	// window: nothing is drawn while nothing changes. Without open() it has no window and
	// still draws (render) and takes events (the platformOn calls), for tests.
	class CFrame : public CViewContainer, public IPlatformWindowListener
	{
	public:
		CFrame(const CRect& size, VSTGUIEditorInterface* editor);
		~CFrame() override;

		// Shows the frame in the parent window (an X11 window id in the pointer's value),
		// served by the configuration's run loop, else the editor's, else the module's.
		// False, with a log line, when there is no display or no such parent.
		bool open(void* parent, PlatformType type = PlatformType::kDefaultNative,
		          IPlatformFrameConfig* config = nullptr);
		bool isOpen() const { return m_platform != nullptr; }
		VSTGUIEditorInterface* getEditor() const { return m_editor; }
		CFrame* getFrame() const override { return const_cast<CFrame*>(this); }

		// The window's size in pixels.
		bool setSize(CCoord width, CCoord height);
		// Scales the design to `zoom`: the size becomes the design's size (the size now
		// divided by the current scale) times `zoom`, the transform a scale by `zoom`.
		bool setZoom(double zoom);
		double getZoom() const { return getTransform().scaleX; }

		void setBitmapInterpolationQuality(BitmapInterpolationQuality quality);
		BitmapInterpolationQuality getBitmapInterpolationQuality() const { return m_quality; }
		// A view's tool tip shows when the mouse rests on it for the delay.
		void enableTooltips(bool state, uint32 delayMilliseconds = 1000);
		void registerKeyboardHook(IKeyboardHook* hook);
		void unregisterKeyboardHook(IKeyboardHook* hook);

		// The view that gets the keys; the one before loses the focus first.
		void setFocusView(CView* view);
		CView* getFocusView() const { return m_focusView; }

		void setGenericOptionMenuTheme(const GenericOptionMenuTheme& theme) { m_menuTheme = theme; }
		const GenericOptionMenuTheme& getGenericOptionMenuTheme() const { return m_menuTheme; }
		bool canPopupMenus() const { return isOpen(); }
		// Opens the menu's popup; the menu hears of the choice through popupClosed.
		void popupMenu(COptionMenu* menu);
		// The clipboard's text arrives later through platformOnPaste, for the focus view.
		void requestClipboardText();

		// In pixels.
		void invalidRect(const CRect& rect) override;
		bool hasInvalidRegion() const { return !m_invalid.empty(); }
		// Draws the invalid region into the back buffer and shows it in the window.
		void render();
		void idle() { render(); }
		// The frame's pixels as last drawn (RGB24), or null before the first render.
		cairo_surface_t* getBackBuffer() const { return m_backBuffer; }

		// A view leaves the tree: the frame forgets it as focus, hover or tool tip view.
		void onViewRemoved(CView* view);

		void platformOnMouseDown(CPoint where, CButtonState buttons) override;
		void platformOnMouseUp(CPoint where, CButtonState buttons) override;
		void platformOnMouseMoved(CPoint where, CButtonState buttons) override;
		void platformOnMouseExited() override;
		void platformOnMouseWheel(CPoint where, CMouseWheelAxis axis, float distance, CButtonState buttons) override;
		int32 platformOnKeyDown(VstKeyCode key) override;
		int32 platformOnKeyUp(VstKeyCode key) override;
		void platformOnExpose(const CRect& rect) override;
		void platformOnPaste(const std::string& text) override;
		void platformOnConnectionLost() override;

	private:
		void setHoverView(CView* view, CPoint where, CButtonState buttons);
		void menuClosed(COptionMenu* menu, COptionMenu* chosen, int32 index);

		VSTGUIEditorInterface* m_editor;
		std::unique_ptr<X11PlatformFrame> m_platform;
		std::vector<CRect> m_invalid; // pixels, whole numbers
		cairo_surface_t* m_backBuffer = nullptr;
		BitmapInterpolationQuality m_quality = BitmapInterpolationQuality::kDefault;
		std::vector<IKeyboardHook*> m_keyboardHooks;
		CView* m_focusView = nullptr;
		CView* m_hoverView = nullptr;
		bool m_mouseDown = false;
		bool m_tooltipsEnabled = false;
		uint32 m_tooltipDelay = 1000;
		GenericOptionMenuTheme m_menuTheme;
		SharedPointer<COptionMenu> m_openMenu; // while its popup shows
	};
}
