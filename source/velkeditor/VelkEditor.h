#pragma once

#include "velkControlHelpers.h"
#include "velkParameterControls.h"

#include "velklib/velkplugin.h"

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/ctextedit.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class uiDisplay;
class uiEnvelope;
class uiMulti;
class uiMultilevelOptionMenu;
class uiResizer;
class uiSettings;
class uiSingles;
class uiSourceMix;

// The front end as the editor sees it.
class velkEditorListener
{
public:
	virtual ~velkEditorListener() = default;
	// A parameter edited in the editor: the host must learn it as an edit of that parameter.
	virtual void changeParameter(velklib::EParam param, float normalizedValue) = 0;
	// The editor changed its own size: read it (VelkEditor::getRect) and fit the host's window.
	virtual void onSizeChanged() = 0;
};

// The instrument's editor, while the host shows its window: the view tree of the UI
// description, scaled from its 2560 x 1440 design, its pages, the binding of views to
// parameters, and the page objects. It reaches the engine through the facade only and its
// front end through velkEditorListener. The facade posts events from any thread (onEvent);
// they are applied to the views in idle, on the UI thread.
class VelkEditor : public velklib::IEditor,
                   public VSTGUI::IControlListener,
                   public VSTGUI::IViewMouseListener,
                   public VSTGUI::IKeyboardHook
{
public:
	static constexpr double kDesignWidth = 2560;
	static constexpr double kDesignHeight = 1440;
	static constexpr double kMinZoom = 0.25;
	static constexpr double kMaxZoom = 1.0;
	// Events posted between two idle calls beyond this many are not kept: the next idle
	// shows the whole state again instead. The queue never grows on the audio thread.
	static constexpr size_t kEventQueueCapacity = 4096;

	// Without `frame` the editor makes its own from the embedded UI description and opens it
	// in `parentWindow`; with one, it uses the frame's first child as its view tree.
	VelkEditor(velklib::Plugin& plugin, void* parentWindow, VSTGUI::VSTGUIEditorInterface* editorInterface,
	           velkEditorListener* listener, const VSTGUI::CRect& rect, VSTGUI::PlatformType platformType,
	           VSTGUI::IPlatformFrameConfig* config = nullptr, VSTGUI::CFrame* frame = nullptr);
	~VelkEditor() override;

	// An editor opened in the host's window `parentWindow` and given to the facade, which lets
	// go of it first when it goes, so that no thread posts to it while it goes. Null, with
	// nothing left open, when its frame did not open (no display, or no window of the host's):
	// the host hears of it and the plug-in plays on.
	static std::unique_ptr<VelkEditor> openInWindow(velklib::Plugin& plugin, void* parentWindow,
	                                                VSTGUI::VSTGUIEditorInterface* editorInterface,
	                                                velkEditorListener* listener, const VSTGUI::CRect& rect,
	                                                VSTGUI::IPlatformFrameConfig* config = nullptr);

	VelkEditor(const VelkEditor&) = delete;
	VelkEditor& operator=(const VelkEditor&) = delete;

	// Used by the host wrappers
	static VSTGUI::CRect getDefaultRect() { return VSTGUI::CRect(0, 0, 1024, 576); }
	// The frame's size; false without a frame (the UI description could not be read).
	bool getRect(VSTGUI::CRect& rect) const;
	VSTGUI::CFrame* getFrame() const { return m_frame; }
	// Resizes to the request made valid (validateRect); true when the frame was resized.
	bool setSize(const VSTGUI::CRect& requested);
	// UI thread: applies the events posted since the last call.
	void idle();
	// Any thread: queues the event.
	void onEvent(const velklib::PluginToEditorEvent& event) override;

	// Sizes: between 640 x 360 and 2560 x 1440, 16:9 by shrinking the larger side, whole pixels.
	static VSTGUI::CRect validateSize(VSTGUI::CRect rect);
	static VSTGUI::CRect validateAspect(VSTGUI::CRect rect);
	static VSTGUI::CRect roundRect(VSTGUI::CRect rect);
	static VSTGUI::CRect validateRect(const VSTGUI::CRect& rect);

	// Used by the page objects
	velklib::Plugin& getPlugin() const { return m_plugin; }
	const TViewsByName& getViewsByName() const { return m_viewsByName; }
	ParameterControls& getParameterControls() { return m_parameterControls; }
	unsigned getActiveSource() const { return m_activeSource; }
	uiSingles* getSingles() const { return m_singles.get(); }
	void showMessageBoxOk(const std::string& text);
	bool showMessageBoxYesNo(const std::string& text);
	// The one way out for a parameter edited in the editor: to the host, then to hardware.
	void setParameterFromUi(unsigned param, float normalizedValue);
	double getZoom() const { return m_zoom; }
	// Scales the frame by about `zoom`, kept within kMinZoom .. kMaxZoom, to a valid size;
	// true when it changed.
	bool changeZoom(double zoom);
	bool isEditMode() const;
	bool setModeEdit(bool edit);
	void setModeSystem(bool on);
	bool setEditModeCommon();
	void setActiveSource(unsigned source);
	void swapSources(unsigned a, unsigned b);
	void updateEditSingleName();
	void updateEditMultiName();
	void setSmallButtonActive(VSTGUI::CKickButton* button, bool active);
	void setLargeButtonActive(VSTGUI::CKickButton* button, bool active);
	// Asks first; the address is fixed when the plug-in is built, and empty does nothing.
	void openURL(const std::string& message, const std::string& url);

	// Control binding
	void initOptionMenu(VSTGUI::COptionMenu* menu, velklib::EParam param);
	void updateMultilevelOptionMenuFromParam(uiMultilevelOptionMenu* wrapper, velklib::EParam param,
	                                         float normalizedValue);
	void onParamChanged(velklib::EParam param, float normalizedValue);

	// VSTGUI::IControlListener
	void valueChanged(VSTGUI::CControl* control) override;
	// VSTGUI::IKeyboardHook
	VSTGUI::int32 onKeyDown(const VSTGUI::VstKeyCode& code, VSTGUI::CFrame* frame) override;
	VSTGUI::int32 onKeyUp(const VSTGUI::VstKeyCode& code, VSTGUI::CFrame* frame) override { return -1; }
	// VSTGUI::IViewMouseListener: the logo and the donation button
	VSTGUI::CMouseEventResult viewOnMouseDown(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                          VSTGUI::CButtonState buttons) override;

private:
	bool makeFrame(VSTGUI::VSTGUIEditorInterface* editorInterface, VSTGUI::PlatformType platformType,
	               VSTGUI::IPlatformFrameConfig* config);
	void initializeViews(VSTGUI::CViewContainer* root);
	void bindParameters();
	void lookUpViews();
	void takeButtonBitmaps();
	void createPageObjects();
	void applyZoom(const VSTGUI::CRect& requested);
	void resizeFrame(const VSTGUI::CRect& valid);
	void usePopupMenuTheme();
	void showAll();

	void handleEvent(const velklib::PluginToEditorEvent& event);
	void onPlayModeChanged();
	void refreshPresetList();
	void showCurrentPreset();
	int32_t handleKeyDownSetSource(unsigned source);
	bool isShown(const VSTGUI::CView* view) const;
	void show(VSTGUI::CView* view, bool visible);
	void setButtonBackground(VSTGUI::CKickButton* button, VSTGUI::CBitmap* bitmap);

	bool handlePageButton(VSTGUI::CControl* control);
	void editName(VSTGUI::CTextEdit* field, velklib::EParam firstNameParam, bool multi);
	void stepParameter(velklib::EParam param, int step, int modulo);
	void sendBoundControl(VSTGUI::CControl* control);
	velklib::EParam findBoundParam(const VSTGUI::CControl* control) const;
	void showKickButton(velklib::EParam param, float normalizedValue);
	void showCoarseKind(velklib::EParam coarse, bool keyTracking);

	ParameterControls m_parameterControls;
	velklib::Plugin& m_plugin;
	void* m_parentWindow;
	velkEditorListener* m_listener;
	TViewsByName m_viewsByName;

	// Pages
	VSTGUI::CViewContainer* m_modePlay = nullptr;
	VSTGUI::CViewContainer* m_modeEdit = nullptr;
	VSTGUI::CViewContainer* m_modeEditMulti = nullptr;
	VSTGUI::CViewContainer* m_modeEditSystem = nullptr;
	VSTGUI::CViewContainer* m_editSource = nullptr;
	VSTGUI::CViewContainer* m_editCommon = nullptr;
	VSTGUI::CKickButton* m_btModeSingle = nullptr;
	VSTGUI::CKickButton* m_btModeMulti = nullptr;
	VSTGUI::CKickButton* m_btEdit = nullptr;
	VSTGUI::CKickButton* m_btSystem = nullptr;
	VSTGUI::CKickButton* m_btWaveDec = nullptr;
	VSTGUI::CKickButton* m_btWaveInc = nullptr;
	VSTGUI::CKickButton* m_btCoarseDec = nullptr;
	VSTGUI::CKickButton* m_btCoarseInc = nullptr;
	VSTGUI::CView* m_btCoarseDecText = nullptr;
	VSTGUI::CView* m_btCoarseIncText = nullptr;
	VSTGUI::CTextEdit* m_editSingleName = nullptr;
	VSTGUI::CTextEdit* m_editMultiName = nullptr;
	std::array<VSTGUI::CKickButton*, 4> m_btEditSource{};
	VSTGUI::CKickButton* m_btEditCommon = nullptr;

	// Button states, taken from the UI description; one reference each
	VSTGUI::SharedPointer<VSTGUI::CBitmap> m_bmpSmallInactive;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> m_bmpSmallActive;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> m_bmpSmallRed;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> m_bmpLargeInactive;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> m_bmpLargeActive;

	unsigned m_activeSource = 0;
	std::vector<std::unique_ptr<uiMultilevelOptionMenu>> m_multilevelOptionMenus;
	std::unique_ptr<uiDisplay> m_display;
	uiEnvelope* m_envelope = nullptr; // the view tree owns it
	std::unique_ptr<uiSingles> m_singles;
	std::unique_ptr<uiResizer> m_resizer;
	std::unique_ptr<uiSourceMix> m_sourceMix;
	std::unique_ptr<uiMulti> m_multi;
	std::unique_ptr<uiSettings> m_settings;
	VSTGUI::CView* m_clickableLogo = nullptr;
	VSTGUI::CView* m_btDonate = nullptr;

	double m_zoom = 0.4;
	VSTGUI::CRect m_rect;
	bool m_frameIsExternal;
	VSTGUI::CFrame* m_frame;
	bool m_givenToFacade = false;

	std::mutex m_eventMutex; // guards m_pendingEvents and m_eventsLost
	std::vector<velklib::PluginToEditorEvent> m_pendingEvents;
	bool m_eventsLost = false;
	std::vector<velklib::PluginToEditorEvent> m_handledEvents; // UI thread: the events idle takes out
};
