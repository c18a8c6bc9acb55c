/*
 * Drives the press, knob-drag, text-editing and menu-navigation state machines directly, feeding
 * them synthetic pointer positions, key codes and menus and checking the state each one reports.
 * Each object is built fresh for each test or table row, so no state carries over between checks.
 * Every text case starts from a fully selected text. Both menu tests share one fixed layout built
 * by Menus.
 */
#include "platform/vstgui/kickBehaviour.h"
#include "platform/vstgui/knobDrag.h"
#include "platform/vstgui/menuNavigation.h"
#include "platform/vstgui/textEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;

// The press, drag and focus state machines of the controls, driven without views.

TEST(KickBehaviour, DownOnlyWhileHeldInside)
{
	KickBehaviour press;
	// press takes whether the pointer is inside, and its return tells whether the down state
	// changed; that is why the second move outside returns false.
	EXPECT_TRUE(press.press(true));
	EXPECT_TRUE(press.isDown());
	EXPECT_TRUE(press.move(false)); // dragged out: up
	EXPECT_FALSE(press.isDown());
	EXPECT_FALSE(press.move(false));
	EXPECT_TRUE(press.move(true)); // back in: down again
	EXPECT_TRUE(press.release());
	EXPECT_FALSE(press.isHolding());
	EXPECT_FALSE(press.move(true)); // moves without a press change nothing

	KickBehaviour outside;
	// A press that starts outside never holds, so its release reports no change either.
	EXPECT_FALSE(outside.press(false));
	EXPECT_FALSE(outside.release());
}

TEST(KnobDrag, TheRangeSpansItsPixelsAndFineDividesByTheZoomFactor)
{
	KnobDrag drag;
	drag.begin(500, 0.25f, false);
	// Moving up by half of kPixelsPerRange adds half the range: 0.25 + 0.5 = 0.75. Larger moves in
	// either direction clamp to 0 and 1.
	EXPECT_FLOAT_EQ(drag.move(500 - KnobDrag::kPixelsPerRange / 2, false, 2), 0.75f);
	EXPECT_FLOAT_EQ(drag.move(500 - KnobDrag::kPixelsPerRange * 3, false, 2), 1.0f); // clamped
	EXPECT_FLOAT_EQ(drag.move(500 + KnobDrag::kPixelsPerRange * 3, false, 2), 0.0f);

	// Holding the fine modifier continues from where the knob is, at half the speed.
	drag.begin(100, 0.5f, false);
	// A 20-pixel move up gives 0.1, so this expectation needs kPixelsPerRange to be 200.
	EXPECT_FLOAT_EQ(drag.move(80, false, 2), 0.6f);
	// Switching to fine at the same position keeps 0.6 rather than rescaling the 20 pixels already
	// moved.
	EXPECT_FLOAT_EQ(drag.move(80, true, 2), 0.6f);
	// Another 20 pixels at zoom factor 2 add 0.1 / 2 = 0.05.
	EXPECT_FLOAT_EQ(drag.move(60, true, 2), 0.65f);
	drag.end();
	EXPECT_FALSE(drag.isDragging());
}

namespace
{
	// Key codes are braced as character, virtual key and modifier; each helper leaves the other
	// key field zero.
	VstKeyCode character(char c, unsigned char modifier = 0) { return {c, 0, modifier}; }
	VstKeyCode virtualKey(unsigned char virt, unsigned char modifier = 0) { return {0, virt, modifier}; }

	// One table row: the starting text, the keys fed in order, and the expected text and
	// selection. The selection offsets count bytes.
	struct EditCase
	{
		const char* name;
		std::string start;
		std::vector<VstKeyCode> keys;
		std::string text;
		size_t selectionStart;
		size_t selectionEnd;
	};
}

TEST(TextEditing, KeysEditTheTextAroundCaretAndSelection)
{
	const VstKeyCode left = virtualKey(VKEY_LEFT);
	const VstKeyCode shiftLeft = virtualKey(VKEY_LEFT, MODIFIER_SHIFT);
	// In the multi-byte row the first character takes two bytes, so End puts the caret at 3. The
	// first Left moves it to 2 and the second to 0. Typing y then leaves the caret at byte 1.
	const std::vector<EditCase> cases = {
	    {"typing replaces the whole text selected at the start", "Voice", {character('A'), character('h')}, "Ah", 2, 2},
	    {"an arrow collapses the selection before moving",
	     "abc",
	     {virtualKey(VKEY_RIGHT), left, character('X')},
	     "abXc",
	     3,
	     3},
	    {"backspace deletes before the caret", "abc", {virtualKey(VKEY_END), virtualKey(VKEY_BACK)}, "ab", 2, 2},
	    {"delete deletes after the caret", "abc", {virtualKey(VKEY_HOME), virtualKey(VKEY_DELETE)}, "bc", 0, 0},
	    {"shift extends the selection", "abcd", {virtualKey(VKEY_END), shiftLeft, shiftLeft}, "abcd", 2, 4},
	    {"backspace deletes a selection",
	     "abcd",
	     {virtualKey(VKEY_END), shiftLeft, virtualKey(VKEY_BACK)},
	     "abc",
	     3,
	     3},
	    {"a multi-byte character is one step",
	     "\xC3\xA4x",
	     {virtualKey(VKEY_END), left, left, character('y')},
	     "y\xC3\xA4x",
	     1,
	     1},
	    {"control and A selects all", "abc", {virtualKey(VKEY_HOME), character('a', MODIFIER_CONTROL)}, "abc", 0, 3},
	    {"control characters type nothing", "ab", {virtualKey(VKEY_END), character('x', MODIFIER_CONTROL)}, "ab", 2, 2},
	    {"space types a blank", "", {{' ', VKEY_SPACE, 0}}, " ", 1, 1},
	    {"backspace at the start does nothing", "ab", {virtualKey(VKEY_HOME), virtualKey(VKEY_BACK)}, "ab", 0, 0},
	};
	for (const EditCase& c : cases)
	{
		TextEditing editing(c.start);
		// The first row relies on this full selection, since typing replaces it.
		editing.selectAll();
		for (const VstKeyCode& key : c.keys)
			editing.handleKey(key);
		// Streaming the case name labels which row failed.
		EXPECT_EQ(editing.getText(), c.text) << c.name;
		EXPECT_EQ(editing.getSelectionStart(), c.selectionStart) << c.name;
		EXPECT_EQ(editing.getSelectionEnd(), c.selectionEnd) << c.name;
	}
}

TEST(TextEditing, ReturnCommitsEscapeCancels)
{
	TextEditing editing("x");
	EXPECT_EQ(editing.handleKey(virtualKey(VKEY_RETURN)), TextEditing::KeyResult::kCommit);
	EXPECT_EQ(editing.handleKey(virtualKey(VKEY_ENTER)), TextEditing::KeyResult::kCommit);
	EXPECT_EQ(editing.handleKey(virtualKey(VKEY_ESCAPE)), TextEditing::KeyResult::kCancel);
	EXPECT_EQ(editing.handleKey(virtualKey(VKEY_TAB)), TextEditing::KeyResult::kUnhandled);
	// Commit, cancel and unhandled keys all leave the text as it was.
	EXPECT_EQ(editing.getText(), "x");
}

namespace
{
	// "Title", "One", separator, "Two" (disabled), "Sub" (with "A", "B"), "Three".
	struct Menus
	{
		// Root indices are 0 title, 1 One, 2 separator, 3 Two, 4 Sub and 5 Three. In sub, A is 0
		// and B is 1.
		SharedPointer<COptionMenu> root = makeOwned<COptionMenu>();
		SharedPointer<COptionMenu> sub = makeOwned<COptionMenu>();

		Menus()
		{
			root->addEntry("Title", -1, CMenuItem::kTitle);
			root->addEntry("One");
			root->addSeparator();
			root->addEntry("Two", -1, CMenuItem::kDisabled);
			root->addEntry(sub, "Sub");
			root->addEntry("Three");
			sub->addEntry("A");
			sub->addEntry("B");
		}
	};
}

TEST(MenuNavigation, KeysSkipWhatCannotBeChosen)
{
	Menus menus;
	MenuNavigation navigation(menus.root);
	// With nothing highlighted yet, Down lands on 1 and skips the title at 0.
	navigation.key(VKEY_DOWN);
	EXPECT_EQ(navigation.getLevels().back().highlighted, 1);
	navigation.key(VKEY_DOWN); // past the separator and the disabled entry
	EXPECT_EQ(navigation.getLevels().back().highlighted, 4);
	navigation.key(VKEY_RIGHT);
	ASSERT_EQ(navigation.getLevels().size(), 2u);
	EXPECT_EQ(navigation.getLevels()[1].menu, menus.sub.get());
	EXPECT_EQ(navigation.getLevels()[1].highlighted, 0);
	navigation.key(VKEY_UP); // wraps
	EXPECT_EQ(navigation.getLevels()[1].highlighted, 1);
	// The chosen index is relative to the menu that holds the entry, here B inside sub.
	EXPECT_EQ(navigation.key(VKEY_RETURN), MenuNavigation::Outcome::kChosen);
	EXPECT_EQ(navigation.getChosenMenu(), menus.sub.get());
	EXPECT_EQ(navigation.getChosenIndex(), 1);
}

TEST(MenuNavigation, HoverOpensSubmenusAndClicksChooseOnlyChoices)
{
	Menus menus;
	MenuNavigation navigation(menus.root);
	// hover takes a level and an entry index, and level 0 is the root.
	navigation.hover(0, 4);
	ASSERT_EQ(navigation.getLevels().size(), 2u);
	navigation.hover(1, 0);
	navigation.hover(0, 4); // back over the entry that opened it: it stays open
	EXPECT_EQ(navigation.getLevels().size(), 2u);
	navigation.hover(0, 5);
	EXPECT_EQ(navigation.getLevels().size(), 1u);

	// Clicks on the title, a disabled entry or a submenu keep the menu open. A click at -1, -1,
	// outside every level, closes it.
	EXPECT_EQ(navigation.click(0, 0), MenuNavigation::Outcome::kOpen); // the title
	EXPECT_EQ(navigation.click(0, 3), MenuNavigation::Outcome::kOpen); // disabled
	EXPECT_EQ(navigation.click(0, 4), MenuNavigation::Outcome::kOpen); // opens the submenu
	EXPECT_EQ(navigation.click(-1, -1), MenuNavigation::Outcome::kClosed);
	EXPECT_EQ(navigation.click(0, 5), MenuNavigation::Outcome::kChosen);
	EXPECT_EQ(navigation.getChosenMenu(), menus.root.get());
	EXPECT_EQ(navigation.getChosenIndex(), 5);

	MenuNavigation escaped(menus.root);
	escaped.key(VKEY_DOWN);
	EXPECT_EQ(escaped.key(VKEY_ESCAPE), MenuNavigation::Outcome::kClosed);
	// Escape closes without a choice, so no menu is reported.
	EXPECT_EQ(escaped.getChosenMenu(), nullptr);
}
