/*
 * Parses the editor host's script into ScriptStep records, one for each line that holds a step.
 * parseScript numbers every line it reads and skips blank lines and lines whose first word starts
 * with '#'. It hands the first word and the rest of the line to parseStep and stops at the first
 * failure, putting the line number before parseStep's reason. parseStep handles the verbs that
 * take free text and "key" itself. It looks every other verb up in kGrammar, which gives a fixed
 * count of integers followed by any number of words from that verb's allowed list.
 */
#include "script.h"

#include <algorithm>
#include <sstream>

namespace
{
	// One verb's shape: the kind it becomes, how many integers must follow it, and which words may
	// follow them.
	struct Grammar
	{
		const char* verb;
		ScriptStep::Kind kind;
		// All of these must parse as integers before any word is read.
		size_t numbers;
		std::vector<std::string> words; // the words allowed after the numbers
	};

	const std::vector<std::string> kModifiers = {"shift", "ctrl", "alt"};

	const Grammar kGrammar[] = {
	    {"wait", ScriptStep::Kind::kWait, 1, {}},
	    {"move", ScriptStep::Kind::kMove, 2, {}},
	    {"click", ScriptStep::Kind::kClick, 2, {"left", "middle", "right", "shift", "ctrl", "alt", "double"}},
	    {"drag", ScriptStep::Kind::kDrag, 4, kModifiers},
	    {"scroll", ScriptStep::Kind::kScroll, 3, {}},
	    {"size", ScriptStep::Kind::kSize, 2, {}},
	    {"reopen", ScriptStep::Kind::kReopen, 0, {}},
	    {"host", ScriptStep::Kind::kHost, 0, {"open", "close", "idle", "release"}},
	};

	bool parseStep(const std::string& verb, std::istringstream& rest, ScriptStep& step, std::string& why)
	{
		if (verb == "type" || verb == "screenshot" || verb == "render" || verb == "state")
		{
			step.kind = verb == "type"         ? ScriptStep::Kind::kType
			            : verb == "screenshot" ? ScriptStep::Kind::kScreenshot
			            : verb == "render"     ? ScriptStep::Kind::kRender
			                                   : ScriptStep::Kind::kState;
			// Skipping leading whitespace, then taking the rest of the line keeps inner spaces, so
			// "type hello world" gives the text "hello world".
			std::getline(rest >> std::ws, step.text);
			if (step.text.empty())
				why = verb + " needs " + (verb == "type" ? "text" : "a file");
			return step.text.size() > 0;
		}
		if (verb == "key")
		{
			std::string keys;
			rest >> keys;
			std::istringstream names(keys);
			// Splits on '+', so "ctrl+a" gives the words "ctrl" and "a".
			for (std::string name; std::getline(names, name, '+');)
				step.words.push_back(name);
			step.kind = ScriptStep::Kind::kKey;
			// Set in advance; the caller reads it only when this returns false.
			why = "key needs a key name";
			// A line with no key names leaves the words empty and is refused.
			return !step.words.empty() && !step.words.back().empty();
		}
		const auto grammar =
		    std::find_if(std::begin(kGrammar), std::end(kGrammar), [&](const Grammar& g) { return verb == g.verb; });
		if (grammar == std::end(kGrammar))
		{
			why = "unknown step \"" + verb + "\"";
			return false;
		}
		step.kind = grammar->kind;
		for (size_t i = 0; i < grammar->numbers; ++i)
		{
			int number = 0;
			// A missing or non-integer value fails here, so "move 10" needs 2 numbers and fails.
			if (!(rest >> number))
			{
				why = verb + " needs " + std::to_string(grammar->numbers) + " numbers";
				return false;
			}
			step.numbers.push_back(number);
		}
		// Leftover tokens must each be in the verb's list; an extra number is taken as a word and
		// refused. Repeats and order are not checked.
		for (std::string word; rest >> word;)
		{
			if (std::find(grammar->words.begin(), grammar->words.end(), word) == grammar->words.end())
			{
				why = "\"" + word + "\" does not go with " + verb;
				return false;
			}
			step.words.push_back(word);
		}
		return true;
	}
}

bool parseScript(std::istream& in, std::vector<ScriptStep>& steps, std::string& error)
{
	int line = 0;
	for (std::string text; std::getline(in, text);)
	{
		++line;
		std::istringstream words(text);
		std::string verb;
		// verb is non-empty once >> succeeds, so verb[0] exists.
		if (!(words >> verb) || verb[0] == '#')
			continue;
		// The kWait kind is only a starting value; parseStep sets the real kind before any
		// success.
		ScriptStep step{ScriptStep::Kind::kWait, {}, {}, {}, line};
		std::string why;
		if (!parseStep(verb, words, step, why))
		{
			error = "line " + std::to_string(line) + ": " + why;
			return false;
		}
		steps.push_back(std::move(step));
	}
	return true;
}
