/*
 * Drives views and controls through a frame's platformOn calls without a window, and checks what
 * the control and mouse listeners record. HalfSizeFrame holds a 400 x 200 frame scaled by 0.5 and
 * takes points in design coordinates, halving them into frame pixels before each call. A click is
 * a press and then a release at one point. Recorder keeps every value a control reports plus
 * counts of begin and end edits. ListenerLog keeps the names of mouse listener calls and can
 * answer that it took an event. Tests compare these records after sequences of presses, moves,
 * wheel turns and keys.
 */
#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/ckickbutton.h"
#include "platform/vstgui/coptionmenu.h"
#include "platform/vstgui/ctextedit.h"

#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;

// Views and controls driven through a frame's event calls, as the dispatch function
// drives them, without a window.

namespace
{
	// Records what controls tell their listener.
	struct Recorder : IControlListener
	{
		// Appends the value at each change, so one click of a kick button records its pressed and
		// released values in order.
		void valueChanged(CControl* control) override { values.push_back(control->getValue()); }
		void controlBeginEdit(CControl*) override { ++begins; }
		void controlEndEdit(CControl*) override { ++ends; }

		std::vector<float> values;
		int begins = 0;
		int ends = 0;
	};

	// A frame of 400 x 200 pixels showing a 800 x 400 design at half size.
	struct HalfSizeFrame
	{
		SharedPointer<CFrame> frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, 400, 200), nullptr));

		// Design point (200, 100) therefore maps to frame pixel (100, 50).
		HalfSizeFrame() { frame->setTransform(CGraphicsTransform().scale(0.5, 0.5)); }

		// Takes over the view's reference.
		template <typename View>
		View* add(View* view, CViewContainer* parent = nullptr)
		{
			(parent ? parent : frame.get())->addView(view);
			// The pointer is returned for the test to use, while the parent holds the view.
			return view;
		}

		// Points in the design's coordinates.
		void click(CPoint where, int32 buttons = kLButton)
		{
			down(where, buttons);
			up(where, buttons);
		}
		void down(CPoint where, int32 buttons = kLButton) { frame->platformOnMouseDown(pixels(where), buttons); }
		void up(CPoint where, int32 buttons = kLButton) { frame->platformOnMouseUp(pixels(where), buttons); }
		void move(CPoint where, int32 buttons = kLButton) { frame->platformOnMouseMoved(pixels(where), buttons); }
		// Returns what the frame reports: in these tests 1 when a key was taken and -1 when it was
		// not.
		int32 key(VstKeyCode code) { return frame->platformOnKeyDown(code); }
		void type(const std::string& text)
		{
			// Each character is sent as its own key, with no virtual key and no modifiers.
			for (char c : text)
				key({c, 0, 0});
		}

		// The inverse of the 0.5 transform: design (150, 150) becomes pixel (75, 75).
		static CPoint pixels(CPoint where) { return {where.x / 2, where.y / 2}; }
	};

	struct ListenerLog : IViewMouseListener
	{
		CMouseEventResult viewOnMouseDown(CView* view, CPoint pos, CButtonState buttons) override
		{
			events.push_back("down");
			where = pos;
			// The answer the test sets decides whether the view under the mouse still gets the
			// press.
			return answer;
		}
		CMouseEventResult viewOnMouseMoved(CView* view, CPoint pos, CButtonState buttons) override
		{
			events.push_back("moved");
			return kMouseEventNotImplemented;
		}
		CMouseEventResult viewOnMouseUp(CView* view, CPoint pos, CButtonState buttons) override
		{
			events.push_back("up");
			return kMouseEventNotImplemented;
		}
		void viewOnMouseEntered(CView* view) override { events.push_back("entered"); }
		void viewOnMouseExited(CView* view) override { events.push_back("exited"); }
		void viewOnMouseEnabled(CView* view, bool state) override { events.push_back(state ? "enabled" : "disabled"); }

		// Not implemented by default, so the view still handles the event.
		CMouseEventResult answer = kMouseEventNotImplemented;
		std::vector<std::string> events;
		CPoint where;
	};
}

TEST(ViewTree, APressPassesThroughViewsThatDoNotTakeIt)
{
	HalfSizeFrame f;
	Recorder recorder;
	f.add(new CKickButton(CRect(100, 100, 300, 200), &recorder, 0, 100, nullptr));
	// A caption over the button, as the UI description places them.
	f.add(new CTextLabel(CRect(110, 110, 290, 190), "EDIT"));
	// The label lies over the button and is hit first. It does not take the press, so the press
	// reaches the button, which reports 1 on press and 0 on release.
	f.click(CPoint(150, 150));
	EXPECT_EQ(recorder.values, (std::vector<float>{1, 0}));
	EXPECT_EQ(recorder.begins, 1);
	EXPECT_EQ(recorder.ends, 1);
}

TEST(ViewTree, HiddenAndDisabledViewsTakeNoMouse)
{
	HalfSizeFrame f;
	Recorder recorder;
	auto* button = f.add(new CKickButton(CRect(0, 0, 100, 100), &recorder, 0, 100, nullptr));
	button->setVisible(false);
	f.click(CPoint(50, 50));
	button->setVisible(true);
	button->setAlphaValue(0); // as good as hidden
	f.click(CPoint(50, 50));
	button->setAlphaValue(1);
	button->setMouseEnabled(false);
	f.click(CPoint(50, 50));
	// None of the three clicks, whether hidden, transparent or mouse-disabled, reached the button.
	EXPECT_TRUE(recorder.values.empty());
	button->setMouseEnabled(true);
	f.click(CPoint(50, 50));
	// One click now records two values, pressed and released.
	EXPECT_EQ(recorder.values.size(), 2u);
}

TEST(ViewTree, MouseListenersHearFirstAndMayTakeTheEvent)
{
	HalfSizeFrame f;
	Recorder recorder;
	ListenerLog listener;
	auto* container = f.add(new CViewContainer(CRect(200, 100, 600, 300)));
	auto* button = f.add(new CKickButton(CRect(20, 20, 120, 120), &recorder, 0, 100, nullptr), container);
	button->registerViewMouseListener(&listener);

	// Design (250, 150) minus the container's origin (200, 100) is (50, 50), which lies inside the
	// button at (20, 20)-(120, 120).
	f.click(CPoint(250, 150));
	EXPECT_EQ(recorder.values.size(), 2u);
	// Points reach the listener in the view's parent's coordinates.
	EXPECT_EQ(listener.where, CPoint(50, 50));

	listener.answer = kMouseEventHandled;
	listener.events.clear();
	f.down(CPoint(250, 150));
	f.move(CPoint(260, 160));
	f.up(CPoint(260, 160));
	// Once the listener handles the press, the move and the release go to it as well, and the
	// button hears none of them.
	EXPECT_EQ(listener.events, (std::vector<std::string>{"down", "moved", "up"}));
	EXPECT_EQ(recorder.values.size(), 2u); // the button itself heard nothing

	button->setMouseEnabled(false);
	// Disabling the mouse calls the registered listeners with state false.
	EXPECT_EQ(listener.events.back(), "disabled");
	button->unregisterViewMouseListener(&listener);
}

TEST(ViewTree, TheGlobalTransformMapsAViewIntoTheFramesPixels)
{
	HalfSizeFrame f;
	auto* container = f.add(new CViewContainer(CRect(200, 100, 600, 300)));
	auto* view = f.add(new CView(CRect(20, 20, 120, 120)), container);
	CPoint corner(20, 20);
	view->localToFrame(corner);
	// Container-local (20, 20) is design (220, 120), halved to frame pixel (110, 60); frameToLocal
	// reverses the mapping.
	EXPECT_EQ(corner, CPoint(110, 60));
	view->frameToLocal(corner);
	EXPECT_EQ(corner, CPoint(20, 20));
	// Pixel (115, 65) is design (230, 130), inside the view. A deep search returns the innermost
	// view; otherwise the frame's direct child is returned.
	EXPECT_EQ(f.frame->getViewAt(CPoint(115, 65), true), view);
	EXPECT_EQ(f.frame->getViewAt(CPoint(115, 65), false), container);
}

TEST(ViewTree, HoverEntersAndExitsTheViewUnderTheMouse)
{
	HalfSizeFrame f;
	ListenerLog listener;
	auto* view = f.add(new CView(CRect(0, 0, 100, 100)));
	view->registerViewMouseListener(&listener);
	// Buttons 0 means hovering. Entering yields entered and then moved, leaving to (150, 150)
	// yields exited, coming back yields entered again, and the frame's exit ends the hover.
	f.move(CPoint(50, 50), 0);
	f.move(CPoint(60, 60), 0);
	f.move(CPoint(150, 150), 0);
	f.move(CPoint(50, 50), 0);
	f.frame->platformOnMouseExited();
	EXPECT_EQ(listener.events,
	          (std::vector<std::string>{"entered", "moved", "moved", "exited", "entered", "moved", "exited"}));
}

TEST(Knob, DragsByFramePixelsFineWithShiftAndResetsWithControl)
{
	HalfSizeFrame f;
	Recorder recorder;
	// The range 60 to 108 spans 48, so half the range is 24.
	auto* knob = f.add(new CAnimKnob(CRect(100, 100, 250, 250), &recorder, 0, 150, nullptr));
	knob->setMin(60);
	knob->setMax(108);
	knob->setValue(72);
	knob->setZoomFactor(2);
	knob->setDefaultValue(0.5f); // as the binding sets it: clamped to the minimum

	// 100 frame pixels (200 in the design at half size) is half the range.
	f.down(CPoint(150, 200));
	f.move(CPoint(150, 0));
	f.up(CPoint(150, 0));
	// An upward drag raises the value, 72 + 24 = 96, inside one begin and end edit pair.
	EXPECT_FLOAT_EQ(knob->getValue(), 72 + 24);
	EXPECT_EQ(recorder.begins, 1);
	EXPECT_EQ(recorder.ends, 1);

	f.down(CPoint(150, 200), kLButton | kShift);
	f.move(CPoint(150, 100), kLButton | kShift);
	f.up(CPoint(150, 100));
	// Without Shift, 50 frame pixels would move a quarter of the range, 12; Shift divides that by
	// the zoom factor 2, giving 96 + 6 = 102.
	EXPECT_FLOAT_EQ(knob->getValue(), 96 + 6);

	f.click(CPoint(150, 150), kLButton | kControl);
	// A Control-click resets the value to the default, which was clamped to 60, and tells the
	// listener.
	EXPECT_FLOAT_EQ(knob->getValue(), 60);
	EXPECT_EQ(recorder.values.back(), 60);
}

TEST(Knob, TheWheelTurnsByItsIncrement)
{
	HalfSizeFrame f;
	Recorder recorder;
	auto* knob = f.add(new CAnimKnob(CRect(0, 0, 100, 100), &recorder, 0, 100, nullptr));
	knob->setWheelInc(0.1f);
	knob->setValue(0.5f);
	f.frame->platformOnMouseWheel(CPoint(25, 25), kMouseWheelAxisY, 2, 0);
	// Two wheel steps of 0.1 take 0.5 to 0.7.
	EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
	f.frame->platformOnMouseWheel(CPoint(25, 25), kMouseWheelAxisY, -1, kShift);
	// With Shift, a step is divided by the zoom factor.
	EXPECT_FLOAT_EQ(knob->getValue(), 0.7f - 0.1f / knob->getZoomFactor());
	f.frame->platformOnMouseWheel(CPoint(150, 150), kMouseWheelAxisY, 1, 0); // not over it
	// Pixel (150, 150) is design (300, 300), outside the knob, so only the first two turns
	// reported values.
	EXPECT_EQ(recorder.values.size(), 2u);
}

TEST(TextEdit, AClickFocusesReturnCommitsEscapeRestores)
{
	HalfSizeFrame f;
	Recorder recorder;
	auto* edit = f.add(new CTextEdit(CRect(0, 0, 400, 60), &recorder, 0, "Voice Ahh"));
	f.click(CPoint(100, 30));
	ASSERT_EQ(f.frame->getFocusView(), edit);
	// The click puts the frame's focus on the edit and starts editing; typed keys go to the edit
	// buffer, not to the text.
	ASSERT_TRUE(edit->isEditing());
	f.type("Bass");
	EXPECT_EQ(edit->getText(), "Voice Ahh"); // not yet committed
	// Return is taken (1): it commits the buffer, tells the listener once and clears the focus.
	EXPECT_EQ(f.key({0, VKEY_RETURN, 0}), 1);
	EXPECT_EQ(edit->getText(), "Bass");
	EXPECT_EQ(recorder.values.size(), 1u);
	EXPECT_EQ(f.frame->getFocusView(), nullptr);

	f.click(CPoint(100, 30));
	f.type("Lead");
	f.key({0, VKEY_ESCAPE, 0});
	// Escape drops the typed text and reports no change.
	EXPECT_EQ(edit->getText(), "Bass");
	EXPECT_EQ(recorder.values.size(), 1u);

	// A click elsewhere commits.
	f.click(CPoint(100, 30));
	f.type("Pad");
	// A click outside the edit ends editing and commits the buffer.
	f.click(CPoint(300, 300));
	EXPECT_EQ(edit->getText(), "Pad");
	EXPECT_EQ(recorder.values.size(), 2u);
	// Every begin of an edit got its matching end.
	EXPECT_EQ(recorder.begins, recorder.ends);
}

TEST(TextEdit, ImmediateTextChangeTellsEveryKeystrokeAndPasteTakesOneLine)
{
	HalfSizeFrame f;
	Recorder recorder;
	auto* edit = f.add(new CTextEdit(CRect(0, 0, 400, 60), &recorder, 0));
	edit->setImmediateTextChange(true);
	f.click(CPoint(100, 30));
	f.type("ab");
	// Immediate change reports each keystroke, so two letters give two values.
	EXPECT_EQ(recorder.values.size(), 2u);
	EXPECT_EQ(edit->getText(), "ab");
	f.frame->platformOnPaste("cd\nef");
	// Pasting takes the text up to the first line break, here cd.
	EXPECT_EQ(edit->getText(), "abcd");
	f.key({0, VKEY_ESCAPE, 0}); // back to the text before editing, and the listener hears of it
	EXPECT_EQ(edit->getText(), "");
	// The two keystrokes, the paste and the restore make four reports.
	EXPECT_EQ(recorder.values.size(), 4u);
}

namespace
{
	struct Hook : IKeyboardHook
	{
		int32 onKeyDown(const VstKeyCode& code, CFrame*) override
		{
			keys += static_cast<char>(code.character);
			// 1 reports the key as taken; -1 leaves it to the frame.
			return code.character == '1' ? 1 : -1;
		}
		int32 onKeyUp(const VstKeyCode&, CFrame*) override { return -1; }
		std::string keys;
	};
}

TEST(Frame, KeyboardHooksSeeKeysBeforeTheFocusView)
{
	HalfSizeFrame f;
	Hook hook;
	f.frame->registerKeyboardHook(&hook);
	auto* edit = f.add(new CTextEdit(CRect(0, 0, 400, 60), nullptr, 0));
	EXPECT_EQ(f.key({'1', 0, 0}), 1);
	// The hook passes '2' on and there is no focus view, so nothing takes it.
	EXPECT_EQ(f.key({'2', 0, 0}), -1); // no focus view
	f.click(CPoint(100, 30));
	f.type("12");
	// The hook took '1', so only '2' reached the edit, while the hook saw all four keys.
	EXPECT_EQ(edit->getEditing()->getText(), "2");
	EXPECT_EQ(hook.keys, "1212");

	// A focus view that leaves the tree is forgotten.
	f.frame->removeView(edit);
	EXPECT_EQ(f.frame->getFocusView(), nullptr);
	EXPECT_EQ(f.key({'3', 0, 0}), -1);
	f.frame->unregisterKeyboardHook(&hook);
}

TEST(Frame, ZoomScalesSizeAndTransformFromTheDesign)
{
	SharedPointer<CFrame> frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, 1024, 576), nullptr));
	frame->setTransform(CGraphicsTransform().scale(0.4, 0.4));
	// The frame's 1024 x 576 pixels at 0.4 show a 2560 x 1440 design, so zoom 0.5 sizes the frame
	// to half the design, 1280 x 720.
	ASSERT_TRUE(frame->setZoom(0.5));
	EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 1280, 720));
	EXPECT_DOUBLE_EQ(frame->getZoom(), 0.5);
	ASSERT_TRUE(frame->setZoom(0.25));
	EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 640, 360));
	// A zoom of zero and a width of zero are refused and leave the size as it was.
	EXPECT_FALSE(frame->setZoom(0));
	EXPECT_FALSE(frame->setSize(0, 10));
	EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 640, 360));
}

namespace
{
	struct MenuLog : IOptionMenuListener
	{
		void onOptionMenuPrePopup(COptionMenu*) override { events.push_back("pre"); }
		void onOptionMenuPostPopup(COptionMenu*) override { events.push_back("post"); }
		std::vector<std::string> events;
	};
}

TEST(OptionMenu, TheValueIsTheCurrentEntryAndAChoiceInASubmenuIsTheLastItem)
{
	Recorder recorder;
	MenuLog log;
	SharedPointer<COptionMenu> menu = makeOwned<COptionMenu>(CRect(0, 0, 100, 20), &recorder);
	SharedPointer<COptionMenu> sub = makeOwned<COptionMenu>();
	menu->registerOptionMenuListener(&log);
	menu->addEntry("Off");
	menu->addEntry("On");
	menu->addEntry(sub, "More");
	sub->addEntry("A");
	// Three entries give indices 0 to 2, so the maximum is 2 and normalised 0.5 is index 1.
	EXPECT_EQ(menu->getMax(), 2);
	menu->setValueNormalized(0.5f);
	EXPECT_EQ(menu->getCurrent()->getTitle(), "On");

	int32 index = -1;
	std::vector<COptionMenu*> closed;
	// Choosing entry 0 of the submenu records the submenu and index 0 as the last item and reports
	// a value, yet keeps the current index.
	menu->popupClosed(sub, 0);
	EXPECT_EQ(menu->getLastItemMenu(index), sub.get());
	EXPECT_EQ(index, 0);
	EXPECT_EQ(menu->getCurrentIndex(), 1); // a submenu's choice leaves the current entry
	// Choosing entry 0 of the menu itself sets the current index.
	menu->popupClosed(menu, 0);
	EXPECT_EQ(menu->getCurrentIndex(), 0);
	menu->popupClosed(nullptr, -1); // closed without a choice: no change to tell
	EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
	// The two choices reported 1 and 0, and each of the three closes told the option menu
	// listener.
	EXPECT_EQ(recorder.values, (std::vector<float>{1, 0}));
	EXPECT_EQ(log.events, (std::vector<std::string>{"post", "post", "post"}));

	// Not in an open frame, it does not pop up at all.
	EXPECT_FALSE(menu->popup([&](COptionMenu* m) { closed.push_back(m); }));
	EXPECT_EQ(log.events.size(), 3u);
	// A refused popup tells no listener and never calls back.
	EXPECT_TRUE(closed.empty());

	menu->removeEntry(0);
	EXPECT_EQ(menu->getNbEntries(), 2);
	menu->removeAllEntry();
	// With no entries left there is no current entry.
	EXPECT_EQ(menu->getCurrent(), nullptr);
	menu->unregisterOptionMenuListener(&log);
}

TEST(Frame, OpeningWithoutADisplayFailsWithALogLine)
{
	const char* display = std::getenv("DISPLAY");
	const std::string saved = display ? display : "";
	// DISPLAY is pointed at a display with no server expected, so the connection fails; the old
	// value is put back afterwards so later tests see the environment as it was.
	setenv("DISPLAY", ":4242", 1);
	LogCapture log;
	SharedPointer<CFrame> frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, 10, 10), nullptr));
	EXPECT_FALSE(frame->open(reinterpret_cast<void*>(uintptr_t(0x400001))));
	EXPECT_TRUE(log.contains("Cannot connect to the X display \":4242\""));
	if (display)
		setenv("DISPLAY", saved.c_str(), 1);
	else
		unsetenv("DISPLAY");
	// Drawing and events without the window go on.
	frame->render();
	frame->platformOnMouseDown(CPoint(1, 1), kLButton);
}
