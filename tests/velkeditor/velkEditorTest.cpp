// The editor on the embedded UI description, in a frame without a window: its sizes, its
// pages and keys, the binding of its views to the parameters in both directions, and the
// page objects that are complete. Input comes as the frame gets it from the window.

#include "VelkEditor.h"
#include "presetFiles.h"
#include "uiDisplay.h"
#include "uiEnvelope.h"
#include "uiMultilevelOptionMenu.h"
#include "uiSingles.h"
#include "uiXml.h"

#include "velklib/velkbanks.h"

#include "support/editorFrame.h"
#include "support/editorFrontEnd.h"
#include "support/fakeZenity.h"
#include "support/logCapture.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

using namespace VSTGUI;
using velklib::EParam;

namespace
{
	// Turns a plain parameter value into the 0 to 1 range by subtracting the descriptor's minimum
	// and scaling by its stored inverse range; the tests use it to set parameters in their own
	// units.
	float normalized(EParam param, float plain)
	{
		const velklib::CParam& descriptor = velklib::g_params[param];
		return (plain - descriptor.m_min) * descriptor.m_invRange;
	}

	// Undoes `normalized`: a normalized edit times the range plus the minimum gives the plain
	// value, so a recorded edit can be compared with a character code, a wave number or a note.
	float plain(EParam param, float normalizedValue)
	{
		const velklib::CParam& descriptor = velklib::g_params[param];
		return normalizedValue * descriptor.m_range + descriptor.m_min;
	}

	// Each test gets a fresh plug-in and an editor built on the embedded UI description, in a
	// frame with no window, and loses both again in TearDown.
	class Editor : public ::testing::Test
	{
	protected:
		// 1024 x 576 is already a valid size, so opening at it reports no size change and gives a
		// zoom of 1024 / 2560 = 0.4.
		void SetUp() override { open(CRect(0, 0, 1024, 576)); }

		void TearDown() override { close(); }

		// Order matters: the front end must know the plug-in before the editor is built on the
		// frame, and the views can only be collected by their custom view names once the editor
		// has created them.
		void open(const CRect& size)
		{
			frontEnd.plugin = &plugin;
			frame = makeEditorFrame(size);
			ASSERT_NE(frame, nullptr);
			editor = std::make_unique<VelkEditor>(plugin, nullptr, nullptr, &frontEnd, size,
			                                      PlatformType::kDefaultNative, nullptr, frame);
			// From here on the plug-in hands its events to this editor, which is what `idle` later
			// works through.
			plugin.setEditor(editor.get());
			ControlHelpers::getViewsByCustomViewName(views, frame);
		}

		// Steps run in reverse of `open`: the plug-in lets go of the editor before it is
		// destroyed, the editor goes before the frame's reference is dropped, and the view
		// pointers are cleared because they belong to that frame. A test that reopens calls this
		// itself, and the null check keeps the later TearDown from forgetting the frame twice.
		void close()
		{
			plugin.setEditor(nullptr);
			editor.reset();
			if (frame)
				frame->forget();
			frame = nullptr;
			views.clear();
		}

		// Several views can share one custom name (a knob, a label and a menu all named after one
		// parameter), so this returns the `index`-th view under `name` that casts to T; views of
		// other types are not counted. A missing view fails the test and gives null.
		template <typename T>
		T* view(const std::string& name, size_t index = 0)
		{
			size_t found = 0;
			for (CView* candidate : views[name])
				if (auto* typed = dynamic_cast<T*>(candidate); typed && found++ == index)
					return typed;
			ADD_FAILURE() << "no view " << name;
			return nullptr;
		}

		// A page that does not exist is reported as hidden, after `view` has already failed the
		// test.
		bool shown(const std::string& name)
		{
			CView* page = view<CView>(name);
			return page && page->isVisible();
		}

		// A left click in the middle of the view, through the frame as the window gives it.
		void click(CView* target, CButtonState buttons = kLButton)
		{
			ASSERT_TRUE(target);
			// The platform handlers take frame coordinates, so the centre is converted from the
			// view's own coordinates before the press and release at the same point.
			CPoint where = target->getViewSize().getCenter();
			target->localToFrame(where);
			frame->platformOnMouseDown(where, buttons);
			frame->platformOnMouseUp(where, buttons);
		}

		// The frame's answer is returned as it is: the tests expect 1 for a key that was handled
		// and -1 for one that was not.
		int32 key(char character)
		{
			VstKeyCode code;
			code.character = character;
			return frame->platformOnKeyDown(code);
		}

		// What the menu's listeners hear as its popup opens (a frame without a window opens none).
		void open(COptionMenu* menu, EParam param)
		{
			// Calls the listener the editor keeps for this parameter's menu directly, the same
			// notification the menu would send when its popup opens; it fills or rebuilds the
			// menu's entries.
			editor->getParameterControls().m_paramMultilevelOptionMenus[param]->onOptionMenuPrePopup(menu);
		}

		// A press and release of a button, as its behaviour tells the listener.
		static void press(CControl* button)
		{
			// Going to the maximum and back to the minimum, each followed by `valueChanged`, gives
			// the listener the two value changes a press and a release produce.
			button->setValue(button->getMax());
			button->valueChanged();
			button->setValue(button->getMin());
			button->valueChanged();
		}

		// A third of a second of audio: parameter changes reach the patch, smoothly, as the
		// engine renders.
		void render()
		{
			plugin.setSampleRate(48000);
			std::vector<float> left(16384), right(16384);
			float* outputs[] = {left.data(), right.data()};
			plugin.process(outputs, 2, 16384);
		}

		float lastEdit(EParam param) const
		{
			// Searches from the newest edit back, so a parameter sent twice gives its latest
			// value. -1 means never sent, which no normalized value can be, so tests check `< 0`
			// for "not edited".
			for (auto edit = frontEnd.edits.rbegin(); edit != frontEnd.edits.rend(); ++edit)
				if (edit->first == param)
					return edit->second;
			return -1;
		}

		// Declaration order is needed: the plug-in is built with the front end's address, so the
		// front end comes first, and members are destroyed in reverse, so the views, editor and
		// frame go before the plug-in and the log capture outlives everything.
		LogCapture log;
		EditorFrontEnd frontEnd;
		velklib::Plugin plugin{&frontEnd, velklib::PluginType::Vst3};
		CFrame* frame = nullptr;
		std::unique_ptr<VelkEditor> editor;
		TViewsByName views;
	};
}

// A request keeps the 16:9 size that fits inside it, rounded, within 640 x 360 and 2560 x 1440.
// For 3000 x 1000 the height limits: 1000 x 16 / 9 = 1777.8 gives 1778. For 1000 x 2000 the width
// limits: 1000 x 9 / 16 = 562.5 gives 563. Zero and huge requests end at the two bounds.
TEST(EditorSize, ARequestBecomesAValidSixteenByNineSize)
{
	struct Case
	{
		CCoord width, height, expectedWidth, expectedHeight;
	};
	for (const Case& c :
	     {Case{500, 300, 640, 360}, Case{3000, 1000, 1778, 1000}, Case{1920, 1200, 1920, 1080},
	      Case{1024, 576, 1024, 576}, Case{0, 0, 640, 360}, Case{1e6, 1e6, 2560, 1440}, Case{1000, 2000, 1000, 563}})
	{
		const CRect valid = VelkEditor::validateRect(CRect(0, 0, c.width, c.height));
		EXPECT_EQ(valid, CRect(0, 0, c.expectedWidth, c.expectedHeight)) << c.width << " x " << c.height;
	}
}

// The zoom is the frame's width over 2560, so 1024 wide gives 0.4, and the frame's transform
// scales by the same factor.
TEST_F(Editor, OpensOnThePlayPageAtItsSizeAndScale)
{
	EXPECT_TRUE(shown("mode_play"));
	EXPECT_FALSE(shown("mode_edit"));
	EXPECT_FALSE(shown("mode_edit_multi"));
	EXPECT_FALSE(shown("mode_edit_system"));
	CRect rect;
	ASSERT_TRUE(editor->getRect(rect));
	EXPECT_EQ(rect, CRect(0, 0, 1024, 576));
	EXPECT_DOUBLE_EQ(editor->getZoom(), 0.4);
	EXPECT_DOUBLE_EQ(frame->getTransform().scaleX, 0.4);
	EXPECT_EQ(frontEnd.sizeChanges, 0);
	EXPECT_TRUE(log.contains("Opening GUI"));
}

// 1920 x 1200 is not 16:9, so the editor takes 1920 x 1080 and tells the host of the correction
// once.
TEST_F(Editor, ARestoredSizeTheEditorCannotHaveIsCorrectedAndReported)
{
	close();
	open(CRect(0, 0, 1920, 1200));
	CRect rect;
	editor->getRect(rect);
	EXPECT_EQ(rect, CRect(0, 0, 1920, 1080));
	EXPECT_EQ(frontEnd.sizeChanges, 1);
}

TEST_F(Editor, ResizesToTheValidatedRequestAndTellsTheHostOnlyOfChanges)
{
	// 500 x 300 becomes the minimum 640 x 360, and 640 / 2560 gives the zoom of 0.25.
	EXPECT_TRUE(editor->setSize(CRect(0, 0, 500, 300)));
	EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 640, 360));
	EXPECT_DOUBLE_EQ(editor->getZoom(), 0.25);
	EXPECT_EQ(frontEnd.sizeChanges, 1);

	// The same size again changes nothing; one the editor corrects to its own size asks
	// the host to take the editor's back.
	EXPECT_FALSE(editor->setSize(CRect(0, 0, 640, 360)));
	EXPECT_EQ(frontEnd.sizeChanges, 1);
	// 600 x 300 fits 533 x 300, which is below the minimum and comes back as 640 x 360, the size
	// already set; nothing changes, yet the host is told so it takes the editor's size instead of
	// its own.
	EXPECT_FALSE(editor->setSize(CRect(0, 0, 600, 300)));
	EXPECT_EQ(frontEnd.sizeChanges, 2);
	EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 640, 360));
}

TEST_F(Editor, ZoomStaysBetweenAQuarterAndFullSize)
{
	// 0.1 is raised to the lowest zoom of 0.25; asking for 0.25 next returns false because the
	// size is unchanged, and 3.0 is lowered to full size, giving two size changes in all.
	EXPECT_TRUE(editor->changeZoom(0.1));
	EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 640, 360));
	EXPECT_FALSE(editor->changeZoom(0.25));
	EXPECT_TRUE(editor->changeZoom(3.0));
	EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 2560, 1440));
	EXPECT_DOUBLE_EQ(frame->getTransform().scaleX, 1.0);
	EXPECT_EQ(frontEnd.sizeChanges, 2);
	// Any zoom gives a size that opens again as it is.
	for (double zoom = 0.25; zoom <= 1.0; zoom += 0.0173)
	{
		// The odd step walks many zooms between the bounds; each must give a frame size that
		// `validateRect` leaves as it is, so a saved size reopens without correction.
		editor->changeZoom(zoom);
		EXPECT_EQ(VelkEditor::validateRect(frame->getViewSize()), frame->getViewSize()) << zoom;
	}
}

TEST_F(Editor, PageButtonsAndKeysSwitchPages)
{
	click(view<CKickButton>("btEdit"));
	EXPECT_TRUE(shown("mode_edit"));
	EXPECT_FALSE(shown("mode_play"));
	click(view<CKickButton>("btSystem"));
	EXPECT_TRUE(shown("mode_edit_system"));
	EXPECT_FALSE(shown("mode_edit"));
	// The System button toggles: pressed on the System page it goes back to Play, not to the Edit
	// page shown before.
	click(view<CKickButton>("btSystem")); // leaving System returns to Play
	EXPECT_TRUE(shown("mode_play"));

	EXPECT_EQ(key('e'), 1);
	EXPECT_TRUE(shown("mode_edit"));
	// Keys are not case-sensitive here; a key for the page already shown reports -1.
	EXPECT_EQ(key('E'), -1); // already there
	EXPECT_EQ(key('c'), 1);
	EXPECT_TRUE(shown("edit_common"));
	EXPECT_FALSE(shown("edit_source"));
	EXPECT_EQ(key('2'), 1);
	EXPECT_TRUE(shown("edit_source"));
	EXPECT_EQ(key('2'), -1); // the second press is not handled
	// Key '2' picks the second source, whose index counts from zero.
	EXPECT_EQ(editor->getActiveSource(), 1u);
	EXPECT_EQ(key('p'), 1);
	EXPECT_TRUE(shown("mode_play"));
}

// A play-mode change only reaches the pages in the next `idle`, which then swaps the single Edit
// page for the multi one.
TEST_F(Editor, TheEditPageFollowsThePlayMode)
{
	key('e');
	click(view<CKickButton>("btModeMulti"));
	EXPECT_EQ(plugin.getPlayMode(), velklib::PlayMode::Multi);
	editor->idle();
	EXPECT_TRUE(shown("mode_edit_multi"));
	EXPECT_FALSE(shown("mode_edit"));
	click(view<CKickButton>("btModeSingle"));
	editor->idle();
	EXPECT_TRUE(shown("mode_edit"));
}

TEST_F(Editor, KeysGoToATextFieldThatHasTheFocus)
{
	auto* name = view<CTextEdit>("editSingleName");
	frame->setFocusView(name);
	VstKeyCode one;
	one.character = '1';
	// With a text field focused the editor does not handle the key, so the frame hands it to the
	// field and the page stays on Play.
	EXPECT_EQ(editor->onKeyDown(one, frame), -1);
	key('1');
	EXPECT_TRUE(shown("mode_play"));
	EXPECT_NE(name->getEditing(), nullptr);
}

TEST_F(Editor, AKnobEditSendsTheParameterToTheHostAndTheHardware)
{
	auto* knob = view<CKnobBase>("Param_LfoSpeed");
	knob->setValueNormalized(0.75f);
	knob->valueChanged();
	// One knob edit gives exactly one edit to the host and one SysEx message; the label beside the
	// knob is only rewritten in `idle`, from the plain value formatted by the parameter's
	// descriptor.
	ASSERT_EQ(frontEnd.edits.size(), 1u);
	EXPECT_EQ(frontEnd.edits[0].first, velklib::Param_LfoSpeed);
	EXPECT_FLOAT_EQ(frontEnd.edits[0].second, 0.75f);
	EXPECT_EQ(frontEnd.sysexSent, 1);
	editor->idle();
	EXPECT_EQ(view<CTextLabel>("Param_LfoSpeed")->getText(),
	          velklib::g_params[velklib::Param_LfoSpeed].formatValue(velklib::Param_LfoSpeed,
	                                                                 plain(velklib::Param_LfoSpeed, 0.75f)));
}

TEST_F(Editor, AHostChangeMovesTheBoundViewsInTheNextIdle)
{
	auto* knob = view<CKnobBase>("Param_Volume");
	plugin.setParameter(velklib::Param_Volume, 0.2f);
	// Parameter changes from the host are queued and only moved onto the views in `idle`.
	EXPECT_NE(knob->getValueNormalized(), 0.2f);
	editor->idle();
	EXPECT_FLOAT_EQ(knob->getValueNormalized(), 0.2f);
}

TEST_F(Editor, EventsBeyondTheQueuesCapacityEndInTheWholeStateShown)
{
	velklib::PluginToEditorEvent event;
	event.param = velklib::Param_LfoSpeed;
	// Filling the queue to capacity with events makes the next event, Volume's, find no room; the
	// idle that follows must still show 0.3, so the editor shows the whole state when events were
	// lost.
	for (size_t i = 0; i < VelkEditor::kEventQueueCapacity; ++i)
		editor->onEvent(event);
	plugin.setParameter(velklib::Param_Volume, 0.3f); // its event finds the queue full
	editor->idle();
	EXPECT_FLOAT_EQ(view<CKnobBase>("Param_Volume")->getValueNormalized(), 0.3f);
}

TEST_F(Editor, TheNameFieldSendsTenCharactersPaddedWithBlanks)
{
	// The name is cut to ten characters: "Glass Bells!" stores "Glass Bell". A shorter name still
	// sends all ten name parameters, the two letters followed by eight blanks.
	auto* name = view<CTextEdit>("editSingleName");
	name->setText("Glass Bells!");
	name->valueChanged();
	EXPECT_STREQ(plugin.getCurrentSingle().name, "Glass Bell");
	frontEnd.edits.clear();
	name->setText("Oh");
	name->valueChanged();
	ASSERT_EQ(frontEnd.edits.size(), 10u);
	EXPECT_FLOAT_EQ(plain(velklib::Param_Name01, frontEnd.edits[0].second), 'O');
	EXPECT_FLOAT_EQ(plain(velklib::Param_Name02, frontEnd.edits[1].second), 'h');
	for (size_t i = 2; i < 10; ++i)
		EXPECT_FLOAT_EQ(plain(velklib::Param_Name01, frontEnd.edits[i].second), ' ') << i;
	EXPECT_EQ(std::string(plugin.getCurrentSingle().name).substr(0, 2), "Oh");
}

TEST_F(Editor, StepButtonsWrapRoundTheirRange)
{
	// Normalized 1.0 is the wave's highest value; one step up wraps to 0, and one step down from
	// coarse 0 wraps to 127, the top of its range.
	plugin.setParameter(velklib::Param_SourceS1Wave, 1.0f);
	press(view<CKickButton>("btWaveInc"));
	EXPECT_FLOAT_EQ(plain(velklib::Param_SourceS1Wave, lastEdit(velklib::Param_SourceS1Wave)), 0);
	plugin.setParameter(velklib::Param_SourceS1Coarse, 0.0f);
	press(view<CKickButton>("btCoarseDec"));
	EXPECT_FLOAT_EQ(plain(velklib::Param_SourceS1Coarse, lastEdit(velklib::Param_SourceS1Coarse)), 127);
}

TEST_F(Editor, AKickButtonTogglesItsParameterOnPress)
{
	auto* mute = view<CKickButton>("Param_SourceS2Mute");
	const float before = plugin.getParameter(velklib::Param_SourceS2Mute);
	press(mute);
	ASSERT_EQ(frontEnd.edits.size(), 1u);
	// The kick button flips the stored value on the press: above 0.5 it sends 0, otherwise 1, and
	// the release sends nothing.
	EXPECT_EQ(frontEnd.edits[0].second, before > 0.5f ? 0.0f : 1.0f);
}

TEST_F(Editor, RingModulationEnteringOrLeavingValueTwoSwapsThePair)
{
	auto* menu = view<COptionMenu>("Param_AmpModS1S2");
	const EParam wave1 = velklib::Param_SourceS1Wave;
	const EParam wave2 = velklib::Param_SourceS2Wave;
	plugin.setParameter(wave1, normalized(wave1, 10));
	plugin.setParameter(wave2, normalized(wave2, 20));
	plugin.setParameter(velklib::Param_AmpModS1S2, normalized(velklib::Param_AmpModS1S2, 0));
	// Rendering between steps lets each change reach the patch before the next; the check after 0
	// to 1 shows that only entering value 2 swaps the two waves, 10 and 20 becoming 20 and 10.
	render();
	menu->setCurrent(1);
	menu->valueChanged();
	render();
	EXPECT_FLOAT_EQ(plain(wave1, plugin.getParameter(wave1)), 10); // 0 to 1: no swap
	menu->setCurrent(2);
	menu->valueChanged();
	render();
	EXPECT_FLOAT_EQ(plain(wave1, plugin.getParameter(wave1)), 20);
	EXPECT_FLOAT_EQ(plain(wave2, plugin.getParameter(wave2)), 10);
	EXPECT_FLOAT_EQ(plain(velklib::Param_AmpModS1S2, plugin.getParameter(velklib::Param_AmpModS1S2)), 2);
}

TEST_F(Editor, TheCoarseLabelShowsTheTransposition)
{
	auto* label = view<CTextLabel>("Param_SourceS1Coarse");
	// The label shows the coarse value less 84: 85 gives +1, 96 gives +12 and 60 gives -24.
	for (const auto& [value, text] : {std::pair{84, "0"}, {85, "+1"}, {83, "-1"}, {96, "+12"}, {60, "-24"}})
	{
		editor->onParamChanged(velklib::Param_SourceS1Coarse, normalized(velklib::Param_SourceS1Coarse, value));
		EXPECT_EQ(label->getText(), text) << value;
	}
}

TEST_F(Editor, WithoutKeyTrackingTheCoarsePitchIsAKeyFromTheMenu)
{
	// With key tracking off the coarse pitch is chosen as a key from the menu, with its step
	// buttons shown; the knob and its transposition label are hidden, and key tracking on swaps
	// them back.
	editor->onParamChanged(velklib::Param_SourceS1KeyTrack, 0.0f);
	EXPECT_TRUE(view<COptionMenu>("Param_SourceS1Coarse")->isVisible());
	EXPECT_FALSE(view<CKnobBase>("Param_SourceS1Coarse")->isVisible());
	EXPECT_FALSE(view<CTextLabel>("Param_SourceS1Coarse")->isVisible());
	EXPECT_TRUE(view<CView>("btCoarseDec")->isVisible());
	EXPECT_TRUE(view<CView>("btCoarseIncText")->isVisible());
	editor->onParamChanged(velklib::Param_SourceS1KeyTrack, 1.0f);
	EXPECT_FALSE(view<COptionMenu>("Param_SourceS1Coarse")->isVisible());
	EXPECT_TRUE(view<CKnobBase>("Param_SourceS1Coarse")->isVisible());
	EXPECT_FALSE(view<CView>("btCoarseInc")->isVisible());
}

TEST_F(Editor, TheSourcePageEditsTheActiveSourceAndTheMutesTheirOwn)
{
	// Key '3' makes the third source active; the source page's views, named after source 1, then
	// edit source 3's parameters.
	key('3');
	auto* waveMenu = view<COptionMenu>("Param_SourceS1Wave");
	// The title entry goes while the menu is open; the first family of the first group.
	open(waveMenu, velklib::Param_SourceS3Wave);
	auto* sines = waveMenu->getEntry(1)->getSubmenu();
	ASSERT_NE(sines, nullptr);
	// Choosing item 4 of the first family's submenu sends wave 4 for the active source, and the
	// mute button of each source still edits that source's own mute: source 3's mute stays
	// unedited.
	waveMenu->popupClosed(sines, 4);
	EXPECT_FLOAT_EQ(plain(velklib::Param_SourceS3Wave, lastEdit(velklib::Param_SourceS3Wave)), 4);
	press(view<CKickButton>("Param_SourceS1Mute"));
	EXPECT_GE(lastEdit(velklib::Param_SourceS1Mute), 0.0f);
	EXPECT_LT(lastEdit(velklib::Param_SourceS3Mute), 0.0f);
}

TEST_F(Editor, TheWaveMenuShowsTheWaveformOfItsParameter)
{
	auto* menu = view<COptionMenu>("Param_SourceS1Wave");
	// The menu's current entry shows the formatted name of wave 13; while open it lists the group
	// titles instead, and closing with -1 (no choice) brings the value's title back.
	editor->onParamChanged(velklib::Param_SourceS1Wave, normalized(velklib::Param_SourceS1Wave, 13));
	const std::string name =
	    velklib::g_params[velklib::Param_SourceS1Wave].formatValue(velklib::Param_SourceS1Wave, 13);
	EXPECT_EQ(menu->getCurrent()->getTitle(), name);
	// The titles of the groups and the families; the value's title entry is not among them
	// while the menu is open.
	open(menu, velklib::Param_SourceS1Wave);
	EXPECT_EQ(menu->getEntry(0)->getTitle(), "Basic Wave Group");
	menu->popupClosed(nullptr, -1);
	EXPECT_EQ(menu->getCurrent()->getTitle(), name);
}

TEST_F(Editor, TheMultiPageShowsFourSectionsAtATime)
{
	// The four strips show sections 1 to 4 first; only the right arrow is shown until the editor
	// moves to sections 5 and on.
	for (int strip = 0; strip < 4; ++strip)
		EXPECT_EQ(view<CTextLabel>("multiSectionName", static_cast<size_t>(strip))->getText(),
		          "SECTION " + std::to_string(strip + 1));
	EXPECT_FALSE(view<CView>("arrowLeft")->isVisible());
	EXPECT_TRUE(view<CView>("arrowRight")->isVisible());

	click(view<CKickButton>("btModeMulti"));
	editor->idle();
	key('e');
	click(view<CView>("arrowRight"));
	EXPECT_EQ(view<CTextLabel>("multiSectionName")->getText(), "SECTION 5");
	EXPECT_TRUE(view<CView>("arrowLeft")->isVisible());
	EXPECT_FALSE(view<CView>("arrowRight")->isVisible());

	// After the move the first strip's level knob edits section 5, and a host change to section 1
	// leaves it where it is.
	auto* level = view<CKnobBase>("multiSectionLevel");
	level->setValueNormalized(0.5f);
	level->valueChanged();
	EXPECT_FLOAT_EQ(lastEdit(velklib::Param_MultiS5Level), 0.5f);
	editor->onParamChanged(velklib::Param_MultiS1Level, 0.9f);
	EXPECT_FLOAT_EQ(level->getValueNormalized(), 0.5f);
}

TEST_F(Editor, TheSystemPageEditsTheConfiguration)
{
	auto* channel = view<COptionMenu>("midiReceiveChannel");
	// Entry 16 is Omni. Going from Omni to channel 4 stores the channel and turns Omni off; going
	// back to Omni turns it on and keeps channel 4.
	channel->setCurrent(16); // Omni
	channel->valueChanged();
	channel->setCurrent(4);
	channel->valueChanged();
	EXPECT_EQ(plugin.getConfig().midiReceiveChannel, 4);
	EXPECT_EQ(plugin.getConfig().midiReceiveOmni, 0);
	channel->setCurrent(16);
	channel->valueChanged();
	EXPECT_EQ(plugin.getConfig().midiReceiveChannel, 4);
	EXPECT_EQ(plugin.getConfig().midiReceiveOmni, 1);

	const velklib::Engine::Config before = plugin.getConfig();
	auto* sysex = view<COptionMenu>("midiReceiveSysEx");
	// The SysEx receive menu changes only the receive flag; the send flag is compared with its
	// earlier value to show it stayed.
	sysex->setCurrent(0);
	sysex->valueChanged();
	EXPECT_EQ(plugin.getConfig().midiReceiveSysEx, 0);
	EXPECT_EQ(plugin.getConfig().midiSendSysex, before.midiSendSysex);
	EXPECT_TRUE(view<CView>("audio")->isVisible()); // a VST3 plug-in chooses its outputs
}

TEST_F(Editor, TheSourceMixPadCentresOnARightClickAndStaysInItsCircle)
{
	auto* handle = view<CView>("throttle");
	// A right click puts the handle in the middle of the pad, sending 0.5 for both mixes.
	click(handle, kRButton);
	EXPECT_FLOAT_EQ(lastEdit(velklib::Param_SourceMix12), 0.5f);
	EXPECT_FLOAT_EQ(lastEdit(velklib::Param_SourceMix34), 0.5f);

	// Dragged to the pad's top-left corner the handle stops on the circle.
	CPoint from = handle->getViewSize().getCenter();
	handle->localToFrame(from);
	auto* pad = view<CView>("throttleArea");
	CPoint to = pad->getViewSize().getTopLeft();
	pad->localToFrame(to);
	frame->platformOnMouseDown(from, kLButton);
	frame->platformOnMouseMoved(to, kLButton);
	frame->platformOnMouseUp(to, kLButton);
	// 0.15 is 0.5 minus 0.5 / √2, the point at 45° on a circle of radius 0.5 round the pad's
	// centre, where the drag towards the corner stops.
	EXPECT_NEAR(lastEdit(velklib::Param_SourceMix12), 0.15f, 0.01f);
	EXPECT_NEAR(lastEdit(velklib::Param_SourceMix34), 0.15f, 0.01f);
}

// The Play page's preset browser

namespace
{
	// A browser test runs without a display, so the questions of the Play page's buttons cannot
	// open and count as No.
	class PresetBrowser : public Editor
	{
	protected:
		// No question of the page can be shown, also where the tests run under a display: a
		// message box would wait for a person.
		void SetUp() override
		{
			// DISPLAY is saved, removed and only then the editor opened, so the editor runs under
			// the changed environment; TearDown closes the editor before restoring it.
			if (const char* display = std::getenv("DISPLAY"))
				savedDisplay = display;
			unsetenv("DISPLAY");
			setenv("SDL_VIDEODRIVER", "dummy", 1);
			Editor::SetUp();
		}

		void TearDown() override
		{
			Editor::TearDown();
			unsetenv("SDL_VIDEODRIVER");
			if (savedDisplay)
				setenv("DISPLAY", savedDisplay->c_str(), 1);
		}

		CTextLabel* entryView(uint32_t k)
		{
			// Entries are named by column letter and row digit, eight rows a column: entry 13 is
			// column 13 / 8 = 1 and row 13 % 8 = 5, so "singleB5".
			return view<CTextLabel>(std::string("single") + char('A' + k / 8) + char('0' + k % 8));
		}

		std::string entry(uint32_t k) { return entryView(k)->getText(); }

		// Typing goes through the frame key by key as the field gets it; focus is then taken away
		// again so later keys reach the editor.
		void search(const std::string& text)
		{
			auto* field = view<CTextEdit>("searchSingle");
			frame->setFocusView(field);
			for (char character : text)
				key(character);
			frame->setFocusView(nullptr);
		}

		int32 arrow(unsigned char virt)
		{
			VstKeyCode code;
			code.virt = virt;
			// Only the virtual key is set; the key goes straight to the editor, and the idle after
			// it shows the preset that got selected.
			const int32 handled = editor->onKeyDown(code, frame);
			editor->idle();
			return handled;
		}

		void select(uint32_t preset)
		{
			plugin.setCurrentPresetIndex(preset);
			editor->idle();
		}

		bool enabled(const std::string& button)
		{
			// A button counts as enabled when it takes the mouse and its text label is not drawn
			// in the grey of disabled buttons.
			return view<CKickButton>(button)->getMouseEnabled() &&
			       view<CTextLabel>(button + "Text")->getFontColor() != CColor{100, 100, 100, 255};
		}

		std::vector<uint8_t> presetDump(uint32_t preset)
		{
			std::vector<uint8_t> dump;
			plugin.getPreset(dump, preset);
			return dump;
		}

		std::optional<std::string> savedDisplay;
	};

	// Each character goes through unsigned char first, since `std::tolower` takes values that fit
	// in unsigned char.
	std::string lowerCase(std::string text)
	{
		for (char& c : text)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		return text;
	}
}

TEST_F(PresetBrowser, ASearchListsOnlyItsHitsUntilItIsCleared)
{
	select(40);
	std::vector<uint32_t> hits;
	// The hits must be more than two (entry 1 is clicked below) and fewer than the 32 entries of a
	// page, so empty entries follow them.
	plugin.searchSingles(hits, "pia", 1000);
	ASSERT_GT(hits.size(), 2u);
	ASSERT_LT(hits.size(), 32u);
	search("pia");
	for (uint32_t k = 0; k < 32; ++k)
		if (k < hits.size())
			EXPECT_NE(lowerCase(entry(k)).find("pia"), std::string::npos) << k << ": " << entry(k);
		else
			EXPECT_EQ(entry(k), "") << k;
	for (const char* button : {"btBankImport", "btBankExport", "btBankReset", "btPageReset", "btSingleImport"})
		EXPECT_FALSE(enabled(button)) << button;
	EXPECT_TRUE(enabled("btSingleExport"));
	// During a search the bank menu's text is drawn fully transparent and the bank and page
	// buttons are disabled, and stepping pages leaves the list as it is.
	EXPECT_EQ(view<COptionMenu>("bankSelect")->getFontColor().alpha, 0);
	const std::string first = entry(0);
	press(view<CKickButton>("btPageInc"));
	EXPECT_EQ(entry(0), first);

	click(entryView(1));
	EXPECT_EQ(plugin.getCurrentPresetIndex(), hits[1]);
	// The entry just past the last hit is empty; clicking it keeps the selected preset.
	click(entryView(static_cast<uint32_t>(hits.size()))); // an empty entry
	EXPECT_EQ(plugin.getCurrentPresetIndex(), hits[1]);

	// Cleared: the whole list, on the page of the current preset.
	auto* field = view<CTextEdit>("searchSingle");
	field->setText("");
	field->valueChanged();
	// Clearing the search shows the page holding the current preset: its start is the index
	// rounded down to a multiple of 32, so preset 70 would give 64.
	EXPECT_EQ(editor->getSingles()->getPageStart(), hits[1] / 32 * 32);
	EXPECT_TRUE(enabled("btBankImport"));
	EXPECT_EQ(view<COptionMenu>("bankSelect")->getFontColor().alpha, 255);
}

TEST_F(PresetBrowser, ArrowKeysMoveThroughColumnsAndWrapWithinThem)
{
	const struct Case
	{
		const char* search;
		uint32_t from;
		unsigned char key;
		// A list position, turned into a preset index through `list`, which holds every preset or
		// only a search's hits.
		int32_t to; // list position, or -1: not handled
	} cases[] = {
	    {"", 0, VKEY_UP, 7},     {"", 8, VKEY_UP, 7},      {"", 15, VKEY_DOWN, 16},   {"", 9, VKEY_LEFT, 1},
	    {"", 3, VKEY_LEFT, -1},  {"", 7, VKEY_LEFT, -1},   {"", 960, VKEY_RIGHT, -1}, {"", 967, VKEY_DOWN, 960},
	    {"", 5, VKEY_RIGHT, 13}, {"", 5, VKEY_RETURN, -1}, {"drop", 2, VKEY_DOWN, 0}, {"drop", 0, VKEY_UP, 2},
	};
	for (const Case& c : cases)
	{
		// The list is rebuilt for each case, as every preset in order or, with a search text, as
		// that search's three hits.
		std::vector<uint32_t> list(plugin.getPresetCount());
		for (uint32_t i = 0; i < list.size(); ++i)
			list[i] = i;
		if (*c.search)
		{
			plugin.searchSingles(list, c.search, 1000);
			ASSERT_EQ(list.size(), 3u) << c.search;
		}
		select(list[c.from]);
		auto* field = view<CTextEdit>("searchSingle");
		field->setText(c.search);
		field->valueChanged();
		const int32 handled = arrow(c.key);
		EXPECT_EQ(handled, c.to < 0 ? -1 : 1) << c.search << " " << c.from;
		EXPECT_EQ(plugin.getCurrentPresetIndex(), list[c.to < 0 ? c.from : static_cast<uint32_t>(c.to)])
		    << c.search << " " << c.from;
	}
}

TEST_F(PresetBrowser, StepButtonsWalkPresetsPagesAndBanks)
{
	const auto& banks = velklib::PresetBanks::getStorageInfos(velklib::PlayMode::Single);
	auto* bankSelect = view<COptionMenu>("bankSelect");
	// The page step stops at the first page instead of wrapping, and the entries of the next page
	// start with the number name of preset 32.
	press(view<CKickButton>("btPageDec"));
	EXPECT_EQ(editor->getSingles()->getPageStart(), 0u);
	press(view<CKickButton>("btPageInc"));
	EXPECT_EQ(editor->getSingles()->getPageStart(), 32u);
	EXPECT_EQ(entry(0).rfind(velklib::PresetBanks::getPresetNumberAsName(32, velklib::PlayMode::Single), 0), 0u);
	press(view<CKickButton>("btBankInc"));
	EXPECT_EQ(bankSelect->getCurrentIndex(), 1);
	EXPECT_EQ(editor->getSingles()->getPageStart(), banks[1].offset);
	// The second step down from the first bank keeps it; the preset step down from preset 0
	// likewise stays at 0.
	press(view<CKickButton>("btBankDec"));
	press(view<CKickButton>("btBankDec"));
	EXPECT_EQ(bankSelect->getCurrentIndex(), 0);
	press(view<CKickButton>("btSingleDec"));
	EXPECT_EQ(plugin.getCurrentPresetIndex(), 0u);
	press(view<CKickButton>("btSingleInc"));
	EXPECT_EQ(plugin.getCurrentPresetIndex(), 1u);

	// The last bank's page, and the bank shown follows a page in another bank.
	for (size_t i = 0; i < banks.size(); ++i)
		press(view<CKickButton>("btBankInc"));
	EXPECT_EQ(bankSelect->getCurrentIndex(), static_cast<int32>(banks.size() - 1));
	press(view<CKickButton>("btPageDec"));
	EXPECT_EQ(bankSelect->getCurrentIndex(), static_cast<int32>(banks.size() - 2));
}

TEST_F(PresetBrowser, NamesShowEditsAndTheResetButtonFollowsThem)
{
	EXPECT_FALSE(enabled("btSingleReset"));
	// An emptied name is shown as question marks, with a mark and another colour for an edited
	// preset, and the reset button becomes enabled.
	plugin.setCurrentSingleName("");
	editor->idle();
	EXPECT_EQ(entry(0), velklib::PresetBanks::getPresetNumberAsName(0, velklib::PlayMode::Single) + " ??????????*");
	EXPECT_NE(entryView(0)->getFontColor(), entryView(1)->getFontColor());
	EXPECT_TRUE(enabled("btSingleReset"));
}

TEST_F(PresetBrowser, CopyPastesOnceAndOnlyInItsPlayModeAndSendReachesTheUnit)
{
	uiSingles& singles = *editor->getSingles();
	const std::vector<uint8_t> copied = presetDump(3);
	ASSERT_NE(presetDump(5), copied);
	// The copy records the play mode it was made in; a paste while in another play mode leaves the
	// target as it is.
	singles.onPopupChoice(uiSingles::kTagCopy, 3);
	EXPECT_EQ(singles.getCopyPasteBufferPlayMode(), velklib::PlayMode::Single);

	plugin.setPlayMode(velklib::PlayMode::Multi);
	editor->idle();
	const std::vector<uint8_t> multi = presetDump(5);
	singles.onPopupChoice(uiSingles::kTagPaste, 5);
	EXPECT_EQ(presetDump(5), multi);

	plugin.setPlayMode(velklib::PlayMode::Single);
	editor->idle();
	singles.onPopupChoice(uiSingles::kTagPaste, 5);
	EXPECT_EQ(presetDump(5), copied);
	// A paste in the right mode empties the buffer, reported as the Multi play mode, so the second
	// paste changes nothing.
	EXPECT_EQ(singles.getCopyPasteBufferPlayMode(), velklib::PlayMode::Multi); // empty: nothing to paste
	const std::vector<uint8_t> before = presetDump(6);
	singles.onPopupChoice(uiSingles::kTagPaste, 6);
	EXPECT_EQ(presetDump(6), before);

	frontEnd.sysexSent = 0;
	// A send choice beyond the first send tag, for the given preset, gives one SysEx message to
	// the unit.
	singles.onPopupChoice(uiSingles::kTagSendFirst + 9, 5);
	EXPECT_EQ(frontEnd.sysexSent, 1);
}

// The file buttons through the file selector, with a stand-in zenity answering a path.
TEST_F(PresetBrowser, TheBankButtonsExportThePageAndImportItBack)
{
	const std::string folder = testing::TempDir() + "preset-browser";
	std::filesystem::create_directories(folder);
	const std::string chosen = folder + "/bank";
	std::filesystem::remove(chosen + ".syx");
	// The page step shows presets 32 to 63, so the renamed preset 33 is on the page the bank
	// export writes.
	press(view<CKickButton>("btPageInc"));
	plugin.setCurrentPresetIndex(33);
	plugin.setCurrentSingleName("Mine");
	editor->idle();
	const std::vector<uint8_t> mine = presetDump(33);
	{
		FakeZenity zenity("case \"$*\" in *--save*) echo '" + chosen + "';; *) exit 1;; esac");
		press(view<CKickButton>("btBankExport"));
	}
	ASSERT_TRUE(std::filesystem::exists(chosen + ".syx"));
	// Restoring the factory preset must change preset 33, so the import has something to bring
	// back.
	ASSERT_TRUE(plugin.restoreFactoryPreset(33));
	ASSERT_NE(presetDump(33), mine);
	{
		FakeZenity zenity("echo '" + chosen + ".syx'");
		press(view<CKickButton>("btBankImport"));
	}
	EXPECT_EQ(presetDump(33), mine);
	std::filesystem::remove_all(folder);
}

// The selector asked about "bank", not about the "bank.syx" the export writes: that file is
// replaced only on a Yes, and a question that cannot be shown counts as No.
TEST_F(PresetBrowser, AnExportAsksBeforeReplacingTheFileItsExtensionNames)
{
	const std::string folder = testing::TempDir() + "preset-browser-replace";
	std::filesystem::create_directories(folder);
	std::ofstream(folder + "/bank.syx") << "mine";
	// Both exports answer without an extension; the first names the existing file and is refused,
	// because the question cannot be shown, while the second writes a new file.
	for (const char* name : {"/bank", "/other"})
	{
		FakeZenity zenity("echo '" + folder + name + "'");
		press(view<CKickButton>("btSingleExport"));
	}
	EXPECT_EQ(readWholeFile(folder + "/bank.syx"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
	EXPECT_EQ(readWholeFile(folder + "/other.syx").size(), 97u); // a new name asks nothing
	std::filesystem::remove_all(folder);
}

// The multi page's single menus, the LCD, the envelope, the source-mix pad and the resize
// handle.
namespace
{
	// LCD tests read the display back from the bitmaps shown in its cells.
	class Lcd : public Editor
	{
	protected:
		// What a row of the LCD shows, read back from the glyphs of its cells ('_' for a
		// cell showing none).
		std::string row(int line)
		{
			auto* glyphs = view<CViewContainer>("fontExport");
			std::string text;
			for (int column = 0; column < 16; ++column)
			{
				char name[8];
				std::snprintf(name, sizeof(name), "char%d%02d", line, column);
				const CBitmap* shown = view<CView>(name)->getBackground();
				char character = '_';
				// The glyph views are walked from last to first, so when several share one bitmap
				// the lowest index wins, and its character comes from the same index of
				// `lcdGlyphCharacters()`.
				for (uint32 i = glyphs->getNbViews(); i-- > 0;)
					if (glyphs->getView(i)->getBackground() == shown)
						character = lcdGlyphCharacters()[i];
				text += character;
			}
			return text;
		}

		// The LCD counts as lit only when its light and its lines are both visible.
		bool lit() { return view<CView>("LCDLight")->isVisible() && view<CView>("LCDLines")->isVisible(); }

		// Runs the toolkit's loop, as the host's UI thread does, until the LCD is lit or
		// `milliseconds` went by; whether it is lit.
		bool runUntilLit(int milliseconds)
		{
			// Polls every 5 ms until lit or past the deadline, then reads `lit()` once more, so
			// reaching the deadline still gives the last state.
			const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
			while (!lit() && std::chrono::steady_clock::now() < end)
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(5));
				OwnRunLoop::instance().runOnce(0);
			}
			return lit();
		}
	};
}

TEST_F(Editor, TheSingleMenuOfASectionListsTheSixtyFourSinglesOfTheMultisBank)
{
	plugin.setPlayMode(velklib::PlayMode::Multi);
	editor->idle();
	auto* menu = view<COptionMenu>("multiSectionSingle");
	const unsigned base = velklib::PresetBanks::getSinglesOffsetForMulti(plugin.getCurrentMultiIndex());
	open(menu, velklib::Param_MultiS1Single);
	// Sixty-four singles in eight groups of eight, each group titled with its first and last
	// number names.
	ASSERT_EQ(menu->getNbEntries(), 8);
	for (int32 group = 0; group < 8; ++group)
	{
		ASSERT_NE(menu->getEntry(group)->getSubmenu(), nullptr) << group;
		EXPECT_EQ(menu->getEntry(group)->getSubmenu()->getNbEntries(), 8) << group;
	}
	EXPECT_EQ(menu->getEntry(1)->getTitle(), velklib::PresetBanks::getSingleNumberAsName(base + 8) + "-" +
	                                             velklib::PresetBanks::getSingleNumberAsName(base + 15));
	COptionMenu* second = menu->getEntry(1)->getSubmenu();
	velklib::SinglePreset single;
	ASSERT_TRUE(plugin.getSingle(single, base + 10));
	EXPECT_EQ(second->getEntry(2)->getTitle(),
	          velklib::PresetBanks::getSingleNumberAsName(base + 10) + "  " + std::string(single.name));

	// Entry 2 of the second group is single 8 + 2 = 10 of the multi's bank, which is the plain
	// value sent.
	menu->popupClosed(second, 2);
	EXPECT_FLOAT_EQ(plain(velklib::Param_MultiS1Single, lastEdit(velklib::Param_MultiS1Single)), 10);
	editor->idle(); // the menu shows the single chosen once the engine's change comes back
	EXPECT_EQ(menu->getCurrent()->getTitle(), second->getEntry(2)->getTitle());
}

TEST_F(Editor, AnotherMultiRebuildsTheSingleMenusFromItsBank)
{
	const unsigned firstBase = velklib::PresetBanks::getSinglesOffsetForMulti(0);
	uint32_t other = 1;
	// Looks for the first multi whose singles lie elsewhere than multi 0's; the assertion below
	// stops the test when every multi shares one bank.
	while (other < plugin.getMultiCount() && velklib::PresetBanks::getSinglesOffsetForMulti(other) == firstBase)
		++other;
	ASSERT_LT(other, plugin.getMultiCount());
	const unsigned base = velklib::PresetBanks::getSinglesOffsetForMulti(other);

	plugin.setPlayMode(velklib::PlayMode::Multi);
	ASSERT_TRUE(plugin.setCurrentPresetIndex(other));
	editor->idle();
	for (size_t strip = 0; strip < 4; ++strip)
	{
		auto* menu = view<COptionMenu>("multiSectionSingle", strip);
		open(menu, static_cast<EParam>(velklib::Param_MultiS1Single + strip));
		EXPECT_EQ(menu->getEntry(0)->getTitle(), velklib::PresetBanks::getSingleNumberAsName(base) + "-" +
		                                             velklib::PresetBanks::getSingleNumberAsName(base + 7))
		    << strip;
	}
}

TEST_F(Lcd, CellsShowTheGlyphsOfTheirCharactersCutOrFilledToSixteen)
{
	// Built on the editor's own cells, so its text can be read back through `row`.
	uiDisplay display(*editor); // on the editor's cells
	struct Case
	{
		std::string text, shown;
	};
	// Text is cut or padded with blanks to sixteen cells; in the third case one byte is shown as
	// '?' while the other bytes pass, and an empty text gives sixteen blanks.
	for (const Case& c : {Case{"Piano", "Piano           "}, Case{"A long line of text", "A long line of t"},
	                      Case{"M\xE4rz \xB4 \xF6", "M?rz \xB4 \xF6        "}, Case{"", "                "},
	                      Case{"{50%} <a|b> ~*#@", "{50%} <a|b> ~*#@"}})
	{
		display.setText(c.text, c.text);
		EXPECT_EQ(row(0), c.shown) << c.text;
		EXPECT_EQ(row(1), c.shown) << c.text;
	}
}

TEST_F(Lcd, StartsDarkThenGreetsAndAClickDuringTheGreetingShowsTheFirmware)
{
	EXPECT_FALSE(lit());
	ASSERT_TRUE(runUntilLit(3000));
	EXPECT_EQ(row(0), "  *Orvald' Velk-");
	EXPECT_EQ(row(1), "SYNTHESIZER     ");

	// A click while the greeting is running darkens the LCD until the firmware screen is lit
	// instead.
	click(view<CView>("LCDLight")); // during the start-up: the firmware screen instead
	EXPECT_FALSE(lit());
	ASSERT_TRUE(runUntilLit(3000));
	EXPECT_EQ(row(0), "Firmware 1.26   ");
	EXPECT_EQ(row(1), "Sep 28 2022     ");
}

TEST_F(Editor, TheEnvelopeIsDrawnInFifthsOfItsWidth)
{
	// Pixels of a 100 x 40 envelope: filled (green) or not, at the points asked for.
	auto filled = [this](std::array<float, 5> stages, std::vector<std::pair<int, int>> points) {
		// Each call draws a fresh 100 x 40 envelope onto an RGB24 cairo surface and reads back the
		// green byte, bits 8 to 15, of each asked point: above 0x20 is filled.
		auto envelope = makeOwned<uiEnvelope>(*editor, CRect(0, 0, 100, 40), nullptr, 0, nullptr, CColor{});
		envelope->setDelay(stages[0]);
		envelope->setAttack(stages[1]);
		envelope->setDecay(stages[2]);
		envelope->setSustain(stages[3]);
		envelope->setRelease(stages[4]);
		cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 40);
		cairo_t* cr = cairo_create(image);
		{
			CDrawContext context(cr);
			envelope->draw(&context);
		}
		cairo_destroy(cr);
		cairo_surface_flush(image);
		std::string result;
		for (const auto& [x, y] : points)
		{
			// Rows are `stride` bytes apart, which may exceed 100 pixels of four bytes, so each
			// row's start is found from the stride.
			const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
			const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
			result += ((pixel >> 8) & 0xFF) > 0x20 ? '#' : '.';
		}
		cairo_surface_destroy(image);
		return result;
	};
	// A rectangle one fifth wide at the left edge: full height up to x = 20, nothing after.
	EXPECT_EQ(filled({0, 0, 0, 100, 0}, {{1, 1}, {18, 1}, {10, 38}, {22, 1}, {22, 38}, {60, 20}}), "###...");
	// Sustain 0: the plateau lies on the bottom line, so nothing between decay and release.
	EXPECT_EQ(filled({0, 100, 0, 0, 0}, {{19, 2}, {10, 30}, {30, 30}, {45, 30}}), "##..");
	// Everything at 100: the shape ends at the right edge.
	EXPECT_EQ(filled({100, 100, 100, 100, 100}, {{10, 38}, {30, 30}, {70, 2}, {90, 38}, {99, 38}}), ".####");
}

TEST_F(Editor, AnAutomatedSourceMixMovesTheHandleToTheEndOfItsTravel)
{
	auto* handle = view<CView>("throttle");
	const CRect centred = handle->getViewSize();
	plugin.setParameter(velklib::Param_SourceMix12, 0.5f);
	plugin.setParameter(velklib::Param_SourceMix34, 1.0f);
	editor->idle();
	// Mix34 at 1.0 moves the handle to twice its centred offset, the end of its travel along x,
	// while Mix12 at 0.5 keeps it centred along y; automation only moves the view and sends no
	// edit.
	EXPECT_DOUBLE_EQ(handle->getViewSize().left, centred.left * 2);
	EXPECT_DOUBLE_EQ(handle->getViewSize().top, centred.top);
	EXPECT_TRUE(frontEnd.edits.empty()); // the pad follows, it sends nothing
}

TEST_F(Editor, DraggingTheResizeHandleScalesByThePointersDistanceFromTheCorner)
{
	struct Case
	{
		double zoom, fraction, expected;
	};
	// The pointer's distance from the frame's corner scales the zoom: 0.8 x 0.5 = 0.4, 0.5 x 1.5 =
	// 0.75, and 0.4 x 0.5 = 0.2 is raised to the lowest zoom, 0.25.
	for (const Case& c : {Case{0.8, 0.5, 0.4}, Case{0.5, 1.5, 0.75}, Case{0.4, 0.5, 0.25}})
	{
		editor->changeZoom(c.zoom);
		auto* handle = view<CView>("resizeHandle");
		CPoint from = handle->getViewSize().getCenter();
		handle->localToFrame(from);
		frame->platformOnMouseDown(from, kLButton);
		frame->platformOnMouseMoved(CPoint(from.x * c.fraction, from.y * c.fraction), kLButton);
		frame->platformOnMouseUp(CPoint(from.x * c.fraction, from.y * c.fraction), kLButton);
		EXPECT_NEAR(editor->getZoom(), c.expected, 0.005) << c.zoom << " x " << c.fraction;
	}
}

TEST(EditorVst2, TheSystemPageHasNoAudioOutputMenu)
{
	EditorFrontEnd frontEnd;
	velklib::Plugin plugin{&frontEnd, velklib::PluginType::Vst2};
	frontEnd.plugin = &plugin;
	const CRect size(0, 0, 1024, 576);
	CFrame* frame = makeEditorFrame(size);
	ASSERT_NE(frame, nullptr);
	{
		VelkEditor editor(plugin, nullptr, nullptr, &frontEnd, size, PlatformType::kDefaultNative, nullptr, frame);
		TViewsByName views;
		ControlHelpers::getViewsByCustomViewName(views, frame);
		ASSERT_FALSE(views["audio"].empty());
		EXPECT_FALSE(views["audio"].front()->isVisible());
	}
	frame->forget();
}
