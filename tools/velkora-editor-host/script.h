#pragma once

#include <istream>
#include <string>
#include <vector>

// The editor host's script: one step a line, as a person would act.
//
//   # a comment                       wait MS
//   move X Y                          click X Y [left|middle|right] [shift] [ctrl] [alt] [double]
//   drag X1 Y1 X2 Y2 [shift] [ctrl]   scroll X Y NOTCHES (positive: away from the user)
//   key NAME[+NAME...]                type TEXT (the rest of the line)
//   size WIDTH HEIGHT                 screenshot FILE
//   state FILE (writes the plug-in's state as the host saves it: the VST3 component's
//   stream or the VST 2.4 chunk)
//   reopen (closes the editor and opens it again in the same window, as a host does when
//   its window is closed and shown again)
//   host open|close|idle|release (one call as a careless host makes it, whatever the
//   editor's state: open while open, close while closed, idle while closed, and for VST3
//   the view released while attached)
//   render FILE (with --no-audio: one note, key 60 at velocity 100, held for half a second
//   and released for another, rendered on the UI thread in blocks of 256 samples at 48 kHz;
//   the first output is written to FILE as 32-bit floats)
//
// Points are pixels of the editor's window; key names are X keysym names ("Return",
// "BackSpace", "a"), with ctrl, shift and alt as modifiers ("ctrl+a").
struct ScriptStep
{
	enum class Kind
	{
		kWait,
		kMove,
		kClick,
		kDrag,
		kScroll,
		kKey,
		kType,
		kSize,
		kScreenshot,
		kState,
		kReopen,
		kHost,
		kRender,
	};

	Kind kind;
	std::vector<int> numbers;
	std::vector<std::string> words; // buttons and modifiers, or key names
	std::string text;               // typed text, or the screenshot's, rendering's or state's file
	int line = 0;
};

// False, with the line and what is wrong in `error`, for a step it does not know.
bool parseScript(std::istream& in, std::vector<ScriptStep>& steps, std::string& error);
