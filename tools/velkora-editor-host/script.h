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
	};

	Kind kind;
	std::vector<int> numbers;
	std::vector<std::string> words; // buttons and modifiers, or key names
	std::string text;               // typed text, or the screenshot's file
	int line = 0;
};

// False, with the line and what is wrong in `error`, for a step it does not know.
bool parseScript(std::istream& in, std::vector<ScriptStep>& steps, std::string& error);
