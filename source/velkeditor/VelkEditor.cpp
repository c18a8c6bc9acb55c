/*
 * Builds the editor's frame from the embedded UI description, or adopts a frame it is given, binds
 * each view named after a parameter to that parameter, and keeps both sides in step. Changes made
 * on the views pass through valueChanged to the listener and to the plugin as system-exclusive.
 * Changes from the engine are queued by onEvent, drained by idle and applied by handleEvent and
 * onParamChanged. Pages are shown by switching container visibility, and button states by swapping
 * backgrounds taken from the description's own buttons. The size keeps the design's shape, no
 * larger than the design and no smaller than kMinZoom of it, and the frame's transform scales the
 * design to the width.
 */
#include "VelkEditor.h"

#include "uiDisplay.h"
#include "uiEnvelope.h"
#include "uiMulti.h"
#include "uiMultilevelOptionMenu.h"
#include "uiResizer.h"
#include "uiSettings.h"
#include "uiSingles.h"
#include "uiSourceMix.h"
#include "uiXml.h"

#include "platform/vstgui/messageBox.h"
#include "platform/vstgui/uidescription.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace VSTGUI;
using velklib::EParam;
using velklib::PluginToEditorEvent;

namespace
{
	constexpr const char* kTemplateName = "Velkora";
	constexpr const char* kMessageBoxTitle = "Orvald' Velkora";
	// Pointer rest time before a view's tool tip appears.
	constexpr uint32 kTooltipDelayMilliseconds = 500;
	// Relative to the normal font; the frame's transform scales the menus further with the zoom.
	constexpr double kMenuFontScale = 2.5;
	// A name is this many characters, one parameter per character.
	constexpr size_t kNameLength = 10;
	// Per-source parameters come in runs of four, S1 to S4, which is why source loops and offsets
	// step by this count.
	constexpr unsigned kSources = 4;
	// The waveform and note counts are the moduli the step buttons wrap round.
	constexpr int kWaveCount = 256;
	constexpr int kNoteCount = 128;
	// The coarse label shows the transposition from the key of no transposition.
	constexpr int kCoarseCentre = 84;

	// The addresses the logo and the donation button open; empty: nothing to open.
	constexpr const char* kWebsiteUrl = VELKORA_WEBSITE_URL;
	constexpr const char* kDonationUrl = VELKORA_DONATION_URL;

	// The waveform menu: the instrument's groups as titles, their families as submenus of
	// the waveform numbers (counted from 1).
	struct WaveFamily
	{
		const char* title;
		// The range is inclusive; the families below run from 1 to 256 without gaps, matching
		// kWaveCount.
		int first;
		int last;
	};

	struct WaveGroup
	{
		const char* title;
		std::vector<WaveFamily> families;
	};

	const std::vector<WaveGroup>& waveGroups()
	{
		// Built once, on the first call.
		static const std::vector<WaveGroup> groups = {
		    {"Basic Wave Group", {{"Sine", 1, 13}, {"Saw", 14, 32}, {"Square", 33, 37}, {"Inverse-Saw", 38, 40}}},
		    {"Low Frequency Group",
		     {{"Brass", 41, 41},
		      {"String", 42, 44},
		      {"Piano/E. Piano", 45, 51},
		      {"Guitar/Brass", 52, 62},
		      {"Wind/Lead", 63, 65},
		      {"Bell/Percussion/Organ", 66, 75}}},
		    {"Mid Frequency Group",
		     {{"Brass", 76, 83},
		      {"String", 84, 85},
		      {"Piano/E.Piano", 86, 99},
		      {"Guitar/Bass", 100, 114},
		      {"Wind/Lead", 115, 120},
		      {"Bell/Percussion/Organ", 121, 146}}},
		    {"Hi-Mid Frequency Group",
		     {{"Brass/Orchestra", 147, 149},
		      {"Piano/E.Piano", 150, 159},
		      {"Bass", 160, 163},
		      {"Bell/Percussion/Organ", 164, 190}}},
		    {"Hi Frequency Range Group", {{"Clavi", 191, 191}, {"Bass", 192, 197}, {"Lead/Percussion", 198, 204}}},
		    {"PCM Wave Group",
		     {{"One Shot", 205, 234},
		      {"Loop", 235, 242},
		      {"Omnibus Loop", 243, 250},
		      {"Reverse", 251, 253},
		      {"Alternate", 254, 256}}},
		};
		return groups;
	}

	// Both ends inclusive; the tests below rely on the enum keeping each S1 to S4 block
	// consecutive.
	bool inRange(EParam param, EParam first, EParam last) { return param >= first && param <= last; }
	bool isCoarse(EParam param) { return inRange(param, velklib::Param_SourceS1Coarse, velklib::Param_SourceS4Coarse); }
	bool isWave(EParam param) { return inRange(param, velklib::Param_SourceS1Wave, velklib::Param_SourceS4Wave); }

	const velklib::CParam& descriptorOf(EParam param) { return velklib::g_params[param]; }
	float toPlain(EParam param, float normalized)
	{
		// A linear map from 0..1; with m_min 0 and m_range 255, 0.5 becomes 127.5.
		return normalized * descriptorOf(param).m_range + descriptorOf(param).m_min;
	}
	float toNormalized(EParam param, float plain)
	{
		// Used where the plain value is made here, such as a character code or a stepped waveform.
		return (plain - descriptorOf(param).m_min) * descriptorOf(param).m_invRange;
	}

	std::string withoutTrailingBlanks(std::string text)
	{
		// For an all-blank name, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
		// whole string is erased; "Pad   " becomes "Pad".
		text.erase(text.find_last_not_of(' ') + 1);
		return text;
	}

	// The menus open in the toolkit's own popups, in a font large enough for the design
	// size: the frame scales them with everything else.
	const GenericOptionMenuTheme& popupMenuTheme()
	{
		// Made once, on the first call, from the toolkit's normal font.
		static const GenericOptionMenuTheme theme = [] {
			GenericOptionMenuTheme made;
			made.font = makeOwned<CFontDesc>(kNormalFont->getName(), kNormalFont->getSize() * kMenuFontScale,
			                                 kNormalFont->getStyle());
			return made;
		}();
		return theme;
	}
}

// When makeFrame fails, the constructor returns with m_frame null, and the remaining steps, which
// all need the frame, are skipped.
VelkEditor::VelkEditor(velklib::Plugin& plugin, void* parentWindow, VSTGUIEditorInterface* editorInterface,
                       velkEditorListener* listener, const CRect& rect, PlatformType platformType,
                       IPlatformFrameConfig* config, CFrame* frame)
    : m_plugin(plugin), m_parentWindow(parentWindow), m_listener(listener), m_rect(rect),
      m_frameIsExternal(frame != nullptr), m_frame(frame)
{
	LOG("Opening GUI");
	// Both queues get full capacity up front; idle swaps them and clear keeps capacity, so onEvent
	// does not allocate while the cap holds.
	m_pendingEvents.reserve(kEventQueueCapacity);
	m_handledEvents.reserve(kEventQueueCapacity);
	if (m_frame)
		m_rect = m_frame->getViewSize();
	else if (!makeFrame(editorInterface, platformType, config))
		return;
	m_frame->setTransparency(true);
	m_frame->setBitmapInterpolationQuality(BitmapInterpolationQuality::kHigh);
	m_frame->registerKeyboardHook(this);
	// The first view is the root that makeFrame added; the cast yields null if it is no container.
	initializeViews(dynamic_cast<CViewContainer*>(m_frame->getView(0)));
	// Given the requested rect, so the listener hears about it when validation corrects the size.
	applyZoom(rect);
	m_frame->enableTooltips(true, kTooltipDelayMilliseconds);
	m_frame->setGenericOptionMenuTheme(popupMenuTheme());
}

// Returns null, destroying the editor, when no frame could be made or opened. Only a returned
// editor is registered with the plugin.
std::unique_ptr<VelkEditor> VelkEditor::openInWindow(velklib::Plugin& plugin, void* parentWindow,
                                                     VSTGUIEditorInterface* editorInterface,
                                                     velkEditorListener* listener, const CRect& rect,
                                                     IPlatformFrameConfig* config)
{
	auto editor = std::make_unique<VelkEditor>(plugin, parentWindow, editorInterface, listener, rect,
	                                           PlatformType::kDefaultNative, config);
	if (!editor->m_frame || !editor->m_frame->isOpen())
		return nullptr;
	plugin.setEditor(editor.get());
	// Tells the destructor to unregister the editor from the plugin.
	editor->m_givenToFacade = true;
	return editor;
}

VelkEditor::~VelkEditor()
{
	if (m_givenToFacade)
		m_plugin.setEditor(nullptr);
	// The mouse listeners are removed before any page object or the frame goes.
	for (CView* view : {m_clickableLogo, m_btDonate})
		if (view)
			view->unregisterViewMouseListener(this);
	m_display.reset();
	m_singles.reset();
	m_resizer.reset();
	m_sourceMix.reset();
	// The envelope belongs to the container it was added to, so only the pointer is cleared.
	m_envelope = nullptr;
	// The page objects let go of the views they listen to while the views are still there,
	// and of their menus' bindings while the menus' wrappers are.
	m_multi.reset();
	m_settings.reset();
	m_multilevelOptionMenus.clear();
	// Nothing more to release when no frame was ever made.
	if (!m_frame)
		return;
	m_frame->unregisterKeyboardHook(this);
	if (!m_frameIsExternal)
	{
		// A frame made here is released by the editor; the controls go with it, so their listeners
		// need no clearing.
		m_frame->forget();
		return;
	}
	// An adopted frame outlives the editor, so each control still pointing at this editor is
	// detached; controls given another listener are left alone.
	for (const auto& [name, views] : m_viewsByName)
		for (CView* view : views)
			if (auto* control = dynamic_cast<CControl*>(view); control && control->getListener() == this)
				control->setListener(nullptr);
}

bool VelkEditor::makeFrame(VSTGUIEditorInterface* editorInterface, PlatformType platformType,
                           IPlatformFrameConfig* config)
{
	// The embedded description is read from memory, not from a file.
	MemoryContentProvider provider(
	    std::string_view(reinterpret_cast<const char*>(velkeditor::getData_uiXml()), velkeditor::getDataSize_uiXml()));
	auto description = makeOwned<UIDescription>(&provider);
	if (!description->parse())
	{
		LOG("Failed to parse UI description");
		return false;
	}
	CView* root = description->createView(kTemplateName);
	if (!root)
	{
		LOG("Failed to parse UI description");
		return false;
	}
	// The open result is not checked here; openInWindow checks isOpen afterwards.
	m_frame = new CFrame(m_rect, editorInterface);
	m_frame->addView(root);
	m_frame->open(m_parentWindow, platformType, config);
	return true;
}

void VelkEditor::initializeViews(CViewContainer* root)
{
	// Every view with a custom view name is collected under that name; a name may hold several
	// views.
	ControlHelpers::getViewsByCustomViewName(m_viewsByName, root);
	for (const auto& [name, views] : m_viewsByName)
		for (CView* view : views)
			if (auto* control = dynamic_cast<CControl*>(view))
				control->setListener(this);
	// The order matters: the bitmaps are taken from bound buttons, and the page objects use the
	// looked-up views.
	bindParameters();
	lookUpViews();
	takeButtonBitmaps();
	createPageObjects();

	// With the source already 0, setActiveSource(0) only sets up the tabs and source page without
	// remapping; setModeSystem(false) then shows the play page.
	m_activeSource = 0;
	setActiveSource(0);
	setModeSystem(false);
	showAll();

	for (CView* view : {m_clickableLogo, m_btDonate})
		if (view)
			view->registerViewMouseListener(this);
}

void VelkEditor::bindParameters()
{
	for (uint32_t p = 0; p < velklib::kParamCount; ++p)
	{
		const auto param = static_cast<EParam>(p);
		// A parameter is bound to the views whose custom name is its enum string.
		const auto found = m_viewsByName.find(velklib::CParam::getEnumString(param));
		if (found == m_viewsByName.end())
			continue;
		for (CView* view : found->second)
		{
			m_parameterControls.assignViewToParam(param, view);
			auto* menu = dynamic_cast<COptionMenu*>(view);
			if (!menu)
				continue;
			// Only the S1 coarse and S1 wave menus get multilevel wrappers; every other menu stays
			// flat.
			if (param == velklib::Param_SourceS1Coarse || param == velklib::Param_SourceS1Wave)
			{
				// The wrapper is owned by m_multilevelOptionMenus, and the tables keep only its
				// raw pointer.
				auto& wrapper = m_multilevelOptionMenus.emplace_back(std::make_unique<uiMultilevelOptionMenu>(menu));
				m_parameterControls.assignMultilevelOptionMenuToParam(param, wrapper.get());
			}
			initOptionMenu(menu, param);
		}
	}
}

void VelkEditor::lookUpViews()
{
	using ControlHelpers::initView;
	// Any of these pointers can be null; every use below checks first.
	m_modePlay = initView<CViewContainer>(m_viewsByName, "mode_play");
	m_modeEdit = initView<CViewContainer>(m_viewsByName, "mode_edit");
	m_modeEditMulti = initView<CViewContainer>(m_viewsByName, "mode_edit_multi");
	m_modeEditSystem = initView<CViewContainer>(m_viewsByName, "mode_edit_system");
	m_editSource = initView<CViewContainer>(m_viewsByName, "edit_source");
	m_editCommon = initView<CViewContainer>(m_viewsByName, "edit_common");
	m_btModeSingle = initView<CKickButton>(m_viewsByName, "btModeSingle");
	m_btModeMulti = initView<CKickButton>(m_viewsByName, "btModeMulti");
	m_btEdit = initView<CKickButton>(m_viewsByName, "btEdit");
	m_btSystem = initView<CKickButton>(m_viewsByName, "btSystem");
	m_btEditCommon = initView<CKickButton>(m_viewsByName, "btEditCommon");
	m_btWaveDec = initView<CKickButton>(m_viewsByName, "btWaveDec");
	m_btWaveInc = initView<CKickButton>(m_viewsByName, "btWaveInc");
	m_btCoarseDec = initView<CKickButton>(m_viewsByName, "btCoarseDec");
	m_btCoarseInc = initView<CKickButton>(m_viewsByName, "btCoarseInc");
	m_btCoarseDecText = initView<CView>(m_viewsByName, "btCoarseDecText");
	m_btCoarseIncText = initView<CView>(m_viewsByName, "btCoarseIncText");
	m_editSingleName = initView<CTextEdit>(m_viewsByName, "editSingleName");
	m_editMultiName = initView<CTextEdit>(m_viewsByName, "editMultiName");
	for (unsigned source = 0; source < kSources; ++source)
		m_btEditSource[source] =
		    initView<CKickButton>(m_viewsByName, std::string("btEditSource") + static_cast<char>('A' + source));
	m_clickableLogo = initView<CView>(m_viewsByName, "clickableLogo");
	m_btDonate = initView<CView>(m_viewsByName, "btDonate");
}

// The button states are the backgrounds the UI description gives these buttons.
void VelkEditor::takeButtonBitmaps()
{
	const auto background = [this](EParam param) -> SharedPointer<CBitmap> {
		// Null when no kick button is bound to the parameter.
		CKickButton* button = m_parameterControls.m_paramKickButtons[param];
		return button ? button->getBackground() : nullptr;
	};
	// The S1 mute button's background is the small inactive state, S2's the active one, S3's the
	// red one; the large states come from two S1 switches.
	m_bmpSmallInactive = background(velklib::Param_SourceS1Mute);
	m_bmpSmallActive = background(velklib::Param_SourceS2Mute);
	m_bmpSmallRed = background(velklib::Param_SourceS3Mute);
	m_bmpLargeInactive = background(velklib::Param_SourceS1VibABend);
	m_bmpLargeActive = background(velklib::Param_SourceS1PressureToFreq);
	// The S2 and S3 mute buttons only carried sample states, so all four mutes start out inactive.
	for (EParam mute : {velklib::Param_SourceS1Mute, velklib::Param_SourceS2Mute, velklib::Param_SourceS3Mute,
	                    velklib::Param_SourceS4Mute})
		setButtonBackground(m_parameterControls.m_paramKickButtons[mute], m_bmpSmallInactive);
}

void VelkEditor::createPageObjects()
{
	m_display = std::make_unique<uiDisplay>(*this);
	m_singles = std::make_unique<uiSingles>(*this);
	m_resizer = std::make_unique<uiResizer>(*this);
	m_sourceMix = std::make_unique<uiSourceMix>(*this);
	m_multi = std::make_unique<uiMulti>(*this, m_modeEditMulti);
	m_settings = std::make_unique<uiSettings>(*this, m_modeEditSystem);
	// Without the placeholder or the source page no envelope is made, and m_envelope stays null.
	if (CView* placeholder = ControlHelpers::initView<CView>(m_viewsByName, "envdummy"); placeholder && m_editSource)
	{
		// The envelope takes the placeholder's rect and is owned by the source page once added.
		m_envelope = new uiEnvelope(*this, placeholder->getViewSize(), nullptr, 0, nullptr, CColor{0, 255, 0, 255});
		m_editSource->addView(m_envelope);
	}
}

// Every view shows the engine's state.
void VelkEditor::showAll()
{
	// Mode and names first, then every parameter from the engine, then the settings page.
	onPlayModeChanged();
	updateEditSingleName();
	updateEditMultiName();
	for (uint32_t p = 0; p < velklib::kParamCount; ++p)
		onParamChanged(static_cast<EParam>(p), m_plugin.getParameter(static_cast<EParam>(p)));
	if (m_settings)
		m_settings->updateValues();
}

void VelkEditor::applyZoom(const CRect& requested)
{
	// Validates the current size, not the requested one, so an adopted frame is corrected as well.
	resizeFrame(validateRect(m_rect));
	if (requested != m_rect && m_listener)
		m_listener->onSizeChanged();
}

// The design scaled to the frame's width.
void VelkEditor::resizeFrame(const CRect& valid)
{
	// The size is read back from the frame, and the zoom is the width over the design width: half
	// the design width gives 0.5.
	m_frame->setSize(valid.getWidth(), valid.getHeight());
	m_rect = m_frame->getViewSize();
	m_zoom = m_rect.getWidth() / kDesignWidth;
	m_frame->setTransform(CGraphicsTransform().scale(m_zoom, m_zoom));
}

bool VelkEditor::getRect(CRect& rect) const
{
	if (!m_frame)
		return false;
	rect = m_frame->getViewSize();
	return true;
}

CRect VelkEditor::validateSize(CRect rect)
{
	// Each side is clamped on its own, from kMinZoom of the design up to the design itself.
	rect.setWidth(std::clamp(rect.getWidth(), kDesignWidth * kMinZoom, kDesignWidth));
	rect.setHeight(std::clamp(rect.getHeight(), kDesignHeight * kMinZoom, kDesignHeight));
	return rect;
}

CRect VelkEditor::validateAspect(CRect rect)
{
	// Cuts the side that is too long for the design's shape. With a design twice as wide as high,
	// 900 by 300 becomes 600 by 300.
	const CCoord width = rect.getWidth();
	const CCoord height = rect.getHeight();
	const CCoord widthForHeight = height * kDesignWidth / kDesignHeight;
	if (width > widthForHeight)
	{
		rect.right = rect.left + widthForHeight;
		// The height is recomputed from the cut width and rounded, so the rounded rect stays close
		// to the shape.
		rect.bottom = rect.top + std::round(widthForHeight * kDesignHeight / kDesignWidth);
		return rect;
	}
	const CCoord heightForWidth = width * kDesignHeight / kDesignWidth;
	if (height > heightForWidth)
	{
		// Here the height is exact and the width is rounded from it; a rect already of the
		// design's shape is returned unchanged.
		rect.right = rect.left + std::round(heightForWidth * kDesignWidth / kDesignHeight);
		rect.bottom = rect.top + heightForWidth;
	}
	return rect;
}

CRect VelkEditor::roundRect(CRect rect)
{
	return CRect(std::round(rect.left), std::round(rect.top), std::round(rect.right), std::round(rect.bottom));
}

// Both sides are already in bounds when the shape is fixed, so the side cut to match the other
// stays within its own bounds.
CRect VelkEditor::validateRect(const CRect& rect) { return roundRect(validateAspect(validateSize(rect))); }

// Returns true only when the frame was resized.
bool VelkEditor::setSize(const CRect& requested)
{
	if (!m_frame)
		return false;
	const CRect valid = validateRect(requested);
	if (valid == m_rect)
	{
		// The host asked for a size the editor corrects: it takes back the editor's.
		if (requested != m_rect && m_listener)
			m_listener->onSizeChanged();
		return false;
	}
	resizeFrame(valid);
	if (m_listener)
		m_listener->onSizeChanged();
	return true;
}

// The zoom lands on whole pixels of the design's shape: the width follows the height, so
// that the size is one validateRect keeps, and a saved size opens again as it was.
bool VelkEditor::changeZoom(double zoom)
{
	// The zoom is clamped before comparing, so a request beyond the range that clamps to the
	// current zoom changes nothing.
	zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
	if (!m_frame || zoom == m_zoom)
		return false;
	// Starting from the rounded height makes the width follow it, as the comment above describes.
	const CCoord height = std::round(kDesignHeight * zoom);
	const CRect valid = validateRect(CRect(0, 0, std::round(height * kDesignWidth / kDesignHeight), height));
	if (valid == m_rect)
		return false;
	resizeFrame(valid);
	if (m_listener)
		m_listener->onSizeChanged();
	return true;
}

void VelkEditor::onEvent(const PluginToEditorEvent& event)
{
	// Can be called from another thread than idle, hence the mutex, which is held only for the
	// push.
	std::lock_guard lock(m_eventMutex);
	if (m_pendingEvents.size() < kEventQueueCapacity)
		m_pendingEvents.push_back(event);
	else
		m_eventsLost = true;
}

void VelkEditor::idle()
{
	bool eventsLost = false;
	{
		std::lock_guard lock(m_eventMutex);
		// The swap hands the queued events over under the lock; they are handled after the lock is
		// released, while onEvent fills the other buffer.
		m_pendingEvents.swap(m_handledEvents);
		eventsLost = std::exchange(m_eventsLost, false);
	}
	if (!m_frame)
	{
		// Without a frame, the events are discarded.
		m_handledEvents.clear();
		return;
	}
	for (const PluginToEditorEvent& event : m_handledEvents)
		handleEvent(event);
	m_handledEvents.clear();
	// The full refresh comes after the handled events, so it overrides anything stale they left.
	if (eventsLost)
		showAll();
}

void VelkEditor::handleEvent(const PluginToEditorEvent& event)
{
	using Type = PluginToEditorEvent::Type;
	switch (event.type)
	{
	case Type::ParamChanged:
		// A parameter index outside the table is ignored.
		if (static_cast<uint32_t>(event.param) < velklib::kParamCount)
			onParamChanged(event.param, event.value);
		break;
	case Type::SinglesModified:
		refreshPresetList();
		updateEditSingleName();
		break;
	case Type::SingleModified:
	case Type::MultiModified: refreshPresetList(); break;
	case Type::ActiveSingleModified:
		showCurrentPreset();
		refreshPresetList();
		updateEditSingleName();
		break;
	case Type::ActiveSingleChanged:
		showCurrentPreset();
		if (m_singles)
			m_singles->focusOnPreset();
		updateEditSingleName();
		break;
	case Type::MultisModified:
		refreshPresetList();
		updateEditMultiName();
		break;
	case Type::ActiveMultiModified:
	case Type::ActiveMultiChanged:
		showCurrentPreset();
		refreshPresetList();
		updateEditMultiName();
		// Only a change of the active multi, not a modification of it, is passed to the multi
		// page.
		if (event.type == Type::ActiveMultiChanged && m_multi)
			m_multi->onActiveMultiChanged(event.index);
		break;
	case Type::PlayModeChanged: onPlayModeChanged(); break;
	case Type::ConfigChanged:
		if (m_settings)
			m_settings->updateValues();
		break;
	default: break; // a type this editor does not know
	}
}

void VelkEditor::refreshPresetList()
{
	if (m_singles)
		m_singles->setPresetNames(m_singles->getPageStart());
}

void VelkEditor::showCurrentPreset()
{
	if (m_display)
		m_display->setTextShowCurrentPreset();
}

void VelkEditor::onPlayModeChanged()
{
	// Shows the mode on the two mode buttons; the system page, when shown, stays shown.
	const bool multi = m_plugin.getPlayMode() == velklib::PlayMode::Multi;
	setSmallButtonActive(m_btModeSingle, !multi);
	setSmallButtonActive(m_btModeMulti, multi);
	if (!isShown(m_modeEditSystem))
		setModeEdit(isEditMode());
	showCurrentPreset();
	if (m_singles)
		m_singles->onPlayModeChanged();
}

void VelkEditor::updateEditSingleName()
{
	if (m_editSingleName)
		m_editSingleName->setText(withoutTrailingBlanks(m_plugin.getCurrentSingle().name));
}

void VelkEditor::updateEditMultiName()
{
	if (m_editMultiName)
		m_editMultiName->setText(withoutTrailingBlanks(m_plugin.getCurrentMulti().name));
}

// Pages

bool VelkEditor::isShown(const CView* view) const { return view && view->isVisible(); }

void VelkEditor::show(CView* view, bool visible)
{
	if (view)
		view->setVisible(visible);
}

// Editing means the single or the multi edit page is shown.
bool VelkEditor::isEditMode() const { return isShown(m_modeEdit) || isShown(m_modeEditMulti); }

bool VelkEditor::setModeEdit(bool edit)
{
	// Shows the edit page that matches the play mode and always hides the system page. Returns
	// whether the editing state changed, which the key handling takes as handled or not.
	const bool wasEditMode = isEditMode();
	const bool multi = m_plugin.getPlayMode() == velklib::PlayMode::Multi;
	show(m_modeEdit, edit && !multi);
	show(m_modeEditMulti, edit && multi);
	show(m_modeEditSystem, false);
	setSmallButtonActive(m_btSystem, false);
	show(m_modePlay, !edit);
	setSmallButtonActive(m_btEdit, edit);
	// The preset list is refreshed only when the play page ends up shown.
	if (isShown(m_modePlay))
		refreshPresetList();
	return wasEditMode != isEditMode();
}

void VelkEditor::setModeSystem(bool on)
{
	setSmallButtonActive(m_btSystem, on);
	setSmallButtonActive(m_btEdit, false);
	if (!on)
	{
		// Leaving the system page goes back to the play page.
		setModeEdit(false);
		return;
	}
	show(m_modeEdit, false);
	show(m_modeEditMulti, false);
	show(m_modePlay, false);
	show(m_modeEditSystem, true);
}

bool VelkEditor::setEditModeCommon()
{
	// Always returns true, so the common key is always taken as handled.
	if (isShown(m_modeEdit) && isShown(m_editCommon))
		return true;
	setSmallButtonActive(m_btEditCommon, true);
	show(m_editCommon, true);
	show(m_editSource, false);
	for (CKickButton* tab : m_btEditSource)
		setSmallButtonActive(tab, false);
	setModeEdit(true);
	return true;
}

void VelkEditor::setActiveSource(unsigned source)
{
	// The tabs and pages are set even when the source does not change.
	setModeEdit(true);
	show(m_editCommon, false);
	show(m_editSource, true);
	setSmallButtonActive(m_btEditCommon, false);
	for (unsigned tab = 0; tab < kSources; ++tab)
		setSmallButtonActive(m_btEditSource[tab], tab == source);
	if (source == m_activeSource)
		return;
	m_activeSource = source;
	m_parameterControls.remapSource(source);
	// Walks one source's parameters: for source 2 it starts at S3 mute and steps by four, to the
	// last S3 parameter of the per-source block.
	for (uint32_t p = velklib::Param_SourceS1Mute + source; p <= velklib::Param_SourceS4FreqKeyScaleToFreq;
	     p += kSources)
		onParamChanged(static_cast<EParam>(p), m_plugin.getParameter(static_cast<EParam>(p)));
	if (m_envelope)
		m_envelope->updateFromParameters();
	if (m_editSource)
		m_editSource->invalid();
}

void VelkEditor::swapSources(unsigned a, unsigned b) { m_plugin.swapSources(a, b); }

void VelkEditor::setButtonBackground(CKickButton* button, CBitmap* bitmap)
{
	// Skipped when the background is already set, which avoids a redraw for no change.
	if (!button || !bitmap || button->getBackground() == bitmap)
		return;
	button->setBackground(bitmap);
	button->invalid();
}

void VelkEditor::setSmallButtonActive(CKickButton* button, bool active)
{
	setButtonBackground(button, active ? m_bmpSmallActive : m_bmpSmallInactive);
}

void VelkEditor::setLargeButtonActive(CKickButton* button, bool active)
{
	setButtonBackground(button, active ? m_bmpLargeActive : m_bmpLargeInactive);
}

// Keys

VSTGUI::int32 VelkEditor::onKeyDown(const VstKeyCode& code, CFrame* frame)
{
	// Typing into a name or search field is the field's.
	if (frame && dynamic_cast<CTextEdit*>(frame->getFocusView()))
		return -1;
	// For the keyboard hook, 1 means the key was handled and -1 passes it on; '1' to '4' pick
	// sources 0 to 3, and '5' is the common page.
	switch (code.character)
	{
	case '1':
	case '2':
	case '3':
	case '4': return handleKeyDownSetSource(static_cast<unsigned>(code.character - '1'));
	case '5':
	case 'C':
	case 'c': return setEditModeCommon() ? 1 : -1;
	case 'E':
	case 'e': return setModeEdit(true) ? 1 : -1;
	case 'P':
	case 'p': return setModeEdit(false) ? 1 : -1;
	default: return m_singles && m_singles->onKeyDown(code) ? 1 : -1;
	}
}

int32_t VelkEditor::handleKeyDownSetSource(unsigned source)
{
	// A source already shown returns -1, so the key goes on to others.
	if (source == m_activeSource && isShown(m_modeEdit) && isShown(m_editSource))
		return -1;
	setActiveSource(source);
	return 1;
}

// Message boxes and links

void VelkEditor::showMessageBoxOk(const std::string& text)
{
	showMessageBox(kMessageBoxTitle, text, {{0, "OK", true, true}});
}

bool VelkEditor::showMessageBoxYesNo(const std::string& text)
{
	// True only when the button with id 1, Yes, is chosen.
	return showMessageBox(kMessageBoxTitle, text, {{0, "No", false, true}, {1, "Yes", true, false}}) == 1;
}

void VelkEditor::openURL(const std::string& message, const std::string& url)
{
	// An empty address asks nothing and opens nothing.
	if (url.empty() || !showMessageBoxYesNo(message + " (internet connection required)"))
		return;
	// The address is a constant of the build, checked there to need no quoting but its own.
	const std::string command = "sensible-browser \"" + url + "\" </dev/null >/dev/null 2>&1 & disown";
	// The browser is started in the background with its streams discarded, and a nonzero shell
	// status is only logged.
	if (std::system(command.c_str()) != 0)
		LOG("Failed to open ", url);
}

CMouseEventResult VelkEditor::viewOnMouseDown(CView* view, CPoint pos, CButtonState buttons)
{
	// Only the logo and the donation button are handled; other views pass the press on.
	if (view == m_clickableLogo)
		openURL("Open Orvald' Velkora Website?", kWebsiteUrl);
	else if (view == m_btDonate)
		openURL("Do you want to support this project by donating something?", kDonationUrl);
	else
		return kMouseEventNotHandled;
	return kMouseEventHandled;
}

// Control binding: from the views to the parameters

void VelkEditor::setParameterFromUi(unsigned param, float normalizedValue)
{
	const auto id = static_cast<EParam>(param);
	// Every change made on the UI goes both to the listener and to the plugin as system-exclusive.
	if (m_listener)
		m_listener->changeParameter(id, normalizedValue);
	m_plugin.sendParameterChangeAsSysex(id, normalizedValue);
}

void VelkEditor::valueChanged(CControl* control)
{
	// The checks run in this order: name fields, page and step buttons, the common tab, source
	// tabs, then the parameter bound to the control.
	if (control == m_editSingleName)
		editName(m_editSingleName, velklib::Param_Name01, false);
	else if (control == m_editMultiName)
		editName(m_editMultiName, velklib::Param_MultiName01, true);
	else if (handlePageButton(control))
		return;
	else if (control == m_btEditCommon)
		setEditModeCommon();
	else if (const auto tab = std::find(m_btEditSource.begin(), m_btEditSource.end(), control);
	         tab != m_btEditSource.end())
		setActiveSource(static_cast<unsigned>(tab - m_btEditSource.begin()));
	else
		sendBoundControl(control);
}

// The page and step buttons act on release; true when `control` is one of them.
bool VelkEditor::handlePageButton(CControl* control)
{
	const std::array<CControl*, 8> buttons = {m_btModeSingle, m_btModeMulti, m_btEdit,      m_btSystem,
	                                          m_btWaveDec,    m_btWaveInc,   m_btCoarseDec, m_btCoarseInc};
	if (!control || std::find(buttons.begin(), buttons.end(), control) == buttons.end())
		return false;
	// A press is taken but does nothing; the action comes when the value drops back on release.
	if (control->getValue() >= 0.5f)
		return true;
	const auto source = static_cast<int>(m_activeSource);
	// The active source's wave and coarse parameters are found by offset from the S1 ones.
	const auto wave = static_cast<EParam>(velklib::Param_SourceS1Wave + source);
	const auto coarse = static_cast<EParam>(velklib::Param_SourceS1Coarse + source);
	if (control == m_btModeSingle)
		m_plugin.setPlayMode(velklib::PlayMode::Single);
	else if (control == m_btModeMulti)
		m_plugin.setPlayMode(velklib::PlayMode::Multi);
	else if (control == m_btEdit)
		setModeEdit(!isEditMode());
	else if (control == m_btSystem)
		setModeSystem(!isShown(m_modeEditSystem));
	else if (control == m_btWaveDec || control == m_btWaveInc)
		stepParameter(wave, control == m_btWaveInc ? 1 : -1, kWaveCount);
	else
		stepParameter(coarse, control == m_btCoarseInc ? 1 : -1, kNoteCount);
	return true;
}

// Truncates to kNameLength, pads with blanks and sends one parameter per character: "Pad" sends P,
// a, d and seven blanks. The plugin gets the unpadded name.
void VelkEditor::editName(CTextEdit* field, EParam firstNameParam, bool multi)
{
	const std::string name = field->getText().substr(0, kNameLength);
	for (size_t i = 0; i < kNameLength; ++i)
	{
		const auto param = static_cast<EParam>(firstNameParam + static_cast<int>(i));
		const auto code = static_cast<unsigned char>(i < name.size() ? name[i] : ' ');
		setParameterFromUi(param, toNormalized(param, code));
	}
	if (multi)
		m_plugin.setCurrentMultiName(name);
	else
		m_plugin.setCurrentSingleName(name);
}

// One step up or down, round the instrument's range.
void VelkEditor::stepParameter(EParam param, int step, int modulo)
{
	// The plain value is truncated; the double modulo wraps both ways, so 255 + 1 gives 0 and 0 -
	// 1 gives (-1 + 256) % 256 = 255.
	const auto value = static_cast<int>(toPlain(param, m_plugin.getParameter(param)));
	const int next = ((value + step) % modulo + modulo) % modulo;
	setParameterFromUi(param, toNormalized(param, static_cast<float>(next)));
}

// A linear search of the three tables; kParamCount means no parameter is bound to the control.
EParam VelkEditor::findBoundParam(const CControl* control) const
{
	const ParameterControls& tables = m_parameterControls;
	for (uint32_t p = 0; p < velklib::kParamCount; ++p)
		if (tables.m_paramControls[p] == control || tables.m_paramOptionMenus[p] == control ||
		    tables.m_paramKickButtons[p] == control)
			return static_cast<EParam>(p);
	return static_cast<EParam>(velklib::kParamCount);
}

void VelkEditor::sendBoundControl(CControl* control)
{
	const EParam param = findBoundParam(control);
	if (static_cast<uint32_t>(param) >= velklib::kParamCount)
		return;
	const velklib::CParam& descriptor = descriptorOf(param);
	const float current = m_plugin.getParameter(param);
	if (dynamic_cast<CKickButton*>(control))
	{
		// Kick buttons toggle on the press, from the engine's current value rather than from the
		// button's.
		if (control->getValue() > 0.5f)
			setParameterFromUi(param, current > 0.5f ? 0.0f : 1.0f);
		return;
	}
	if (auto* menu = dynamic_cast<COptionMenu*>(control))
	{
		if (m_parameterControls.m_paramMultilevelOptionMenus[param])
		{
			int32 index = -1;
			// The tag of the item picked in the submenu is the plain value, normalized here.
			const COptionMenu* chosenIn = menu->getLastItemMenu(index);
			if (const CMenuItem* item = chosenIn ? chosenIn->getEntry(index) : nullptr)
				setParameterFromUi(param,
				                   (static_cast<float>(item->getTag()) - descriptor.m_min) * descriptor.m_invRange);
			return;
		}
		const float chosen = menu->getValueNormalized();
		// The swap is sent before the new mode.
		if (param == velklib::Param_AmpModS1S2 || param == velklib::Param_AmpModS3S4)
		{
			// The ring-modulated pair swaps its sources when the mode enters or leaves value 2.
			const bool wasTwo = static_cast<int>(toPlain(param, current)) == 2;
			const bool isTwo = static_cast<int>(toPlain(param, chosen)) == 2;
			const unsigned first = param == velklib::Param_AmpModS1S2 ? 0 : 2;
			if (wasTwo != isTwo)
				swapSources(first, first + 1);
		}
		setParameterFromUi(param, chosen);
		return;
	}
	if (isCoarse(param))
		setParameterFromUi(param, (control->getValue() - descriptor.m_min) * descriptor.m_invRange);
	else
		setParameterFromUi(param, control->getValueNormalized());
}

// Control binding: from the parameters to the views

void VelkEditor::initOptionMenu(COptionMenu* menu, EParam param)
{
	using namespace ControlHelpers;
	menu->removeAllEntry();
	// Twelve notes per submenu: 0 to 11, 12 to 23, and so on, with the last group 120 to 127
	// holding eight.
	if (isCoarse(param) || inRange(param, velklib::Param_MultiS1ZoneLow, velklib::Param_MultiS8ZoneHigh))
	{
		const velklib::CParam& descriptor = descriptorOf(param);
		for (int start = 0; start < kNoteCount; start += 12)
		{
			const int end = std::min(start + 11, kNoteCount - 1);
			const std::string title = descriptor.formatValue(param, static_cast<float>(start)) + "-" +
			                          descriptor.formatValue(param, static_cast<float>(end));
			addRangeAsSubmenu(menu, param, title, start + 1, end + 1);
		}
	}
	else if (isWave(param))
	{
		for (const WaveGroup& group : waveGroups())
		{
			addTitle(menu, group.title);
			for (const WaveFamily& family : group.families)
				addRangeAsSubmenu(menu, param, family.title, family.first, family.last);
		}
	}
	else if (!inRange(param, velklib::Param_MultiS1Single, velklib::Param_MultiS8Single))
	{
		addParameterRangeAsMenuEntries(menu, param);
	}
}

void VelkEditor::updateMultilevelOptionMenuFromParam(uiMultilevelOptionMenu* wrapper, EParam param,
                                                     float normalizedValue)
{
	// The plain value is rounded and the title taken from the item with that tag.
	const auto value = static_cast<int32>(std::round(toPlain(param, normalizedValue)));
	wrapper->setTitle(ControlHelpers::getItemTextByTag(wrapper->getMenu(), value));
}

void VelkEditor::onParamChanged(EParam param, float normalizedValue)
{
	const ParameterControls& tables = m_parameterControls;
	if ((param == velklib::Param_SourceMix12 || param == velklib::Param_SourceMix34) && m_sourceMix)
		m_sourceMix->onSourceMixParametersChanged();
	if (CControl* control = tables.m_paramControls[param])
	{
		// The coarse knob gets the plain value, and every other control the normalized one.
		if (isCoarse(param))
		{
			control->setValue(toPlain(param, normalizedValue));
		}
		else
		{
			// The envelope is refreshed for every envelope parameter of any source.
			if (inRange(param, velklib::Param_SourceS1EnvDelay, velklib::Param_SourceS4EnvRelease) && m_envelope)
				m_envelope->updateFromParameters();
			control->setValueNormalized(normalizedValue);
		}
	}
	// A wrapped menu shows the value as its title instead of as a selection.
	if (uiMultilevelOptionMenu* wrapper = tables.m_paramMultilevelOptionMenus[param])
		updateMultilevelOptionMenuFromParam(wrapper, param, normalizedValue);
	else if (COptionMenu* menu = tables.m_paramOptionMenus[param])
		menu->setValueNormalized(normalizedValue);
	if (tables.m_paramKickButtons[param])
		showKickButton(param, normalizedValue);
	if (CTextLabel* label = tables.m_paramTextLabels[param])
	{
		if (isCoarse(param))
		{
			// A positive transposition gets a plus sign; zero shows as 0.
			const int transpose = static_cast<int>(std::round(toPlain(param, normalizedValue))) - kCoarseCentre;
			label->setText(transpose > 0 ? "+" + std::to_string(transpose) : std::to_string(transpose));
		}
		else
		{
			label->setText(descriptorOf(param).formatValue(param, toPlain(param, normalizedValue)));
		}
	}
	if (m_multi)
		m_multi->onParamChanged(param, normalizedValue);
}

void VelkEditor::showKickButton(EParam param, float normalizedValue)
{
	CKickButton* button = m_parameterControls.m_paramKickButtons[param];
	const bool on = normalizedValue != 0.0f;
	if (inRange(param, velklib::Param_SourceS1Mute, velklib::Param_SourceS4Mute))
	{
		// An active mute shows red rather than the active state.
		setButtonBackground(button, on ? m_bmpSmallRed : m_bmpSmallInactive);
	}
	else if (inRange(param, velklib::Param_SourceS1VibABend, velklib::Param_SourceS4PressureToFreq))
	{
		setLargeButtonActive(button, on);
	}
	else if (inRange(param, velklib::Param_SourceS1KeyTrack, velklib::Param_SourceS4KeyTrack))
	{
		setLargeButtonActive(button, on);
		// A source's key-track switch is at the same offset from S1 key track as its coarse pitch
		// is from S1 coarse.
		showCoarseKind(static_cast<EParam>(velklib::Param_SourceS1Coarse + (param - velklib::Param_SourceS1KeyTrack)),
		               on);
	}
	else
	{
		setSmallButtonActive(button, on);
	}
}

// Key tracking on: the coarse pitch is a transposition on the knob; off: a fixed key from
// the note menu and its step buttons.
void VelkEditor::showCoarseKind(EParam coarse, bool keyTracking)
{
	const ParameterControls& tables = m_parameterControls;
	// The step buttons and their texts are shared by all sources and follow whichever source's key
	// tracking was shown last.
	show(tables.m_paramOptionMenus[coarse], !keyTracking);
	show(tables.m_paramControls[coarse], keyTracking);
	show(tables.m_paramTextLabels[coarse], keyTracking);
	for (CView* view :
	     {static_cast<CView*>(m_btCoarseDec), static_cast<CView*>(m_btCoarseInc), m_btCoarseDecText, m_btCoarseIncText})
		show(view, !keyTracking);
}
