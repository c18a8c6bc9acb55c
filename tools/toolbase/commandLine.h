#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The command-line conventions every tool shares: --help and --version, an unknown
// option named with a hint, values checked against their range, "-" as a file name.
namespace toolbase
{
	constexpr int kExitOk = 0;
	constexpr int kExitFailed = 1;
	constexpr int kExitUsage = 2;

	// The options of one command (a tool, or one sub-command of a tool).
	class CommandLine
	{
	public:
		// `tool` prefixes messages ("velkora-syx"), `command` is what the user typed to reach
		// this command ("velkora-syx list"), `usage` is the text --help prints.
		CommandLine(std::string tool, std::string command, std::string usage);

		// A value returns what is wrong with it, or an empty text when it is taken.
		using TakeValue = std::function<std::string(const std::string& value)>;

		void flag(const std::string& name, std::function<void()> set);
		void option(const std::string& name, TakeValue take);

		// Applies the options of `args` (either "--name value" or "--name=value"); the other
		// arguments are positional, "-" and everything after "--" among them. Returns an
		// exit status when the command is done: help or version printed, or a usage error.
		std::optional<int> parse(const std::vector<std::string>& args, std::vector<std::string>& positional) const;

		// Prints "tool: problem" and the hint to run --help on standard error; returns kExitUsage.
		int usageError(const std::string& problem) const;
		// Prints the usage text on standard output; returns kExitOk.
		int help() const;
		int version() const;

	private:
		struct Option
		{
			std::string name;
			bool takesValue;
			std::function<void()> set;
			TakeValue take;
		};
		const Option* find(const std::string& name) const;

		std::string m_tool;
		std::string m_command;
		std::string m_usage;
		std::vector<Option> m_options;
	};

	// Value readers for CommandLine::option: a whole number or a finite number within
	// low..high; the problem they return names the option and the range.
	std::string readInteger(const std::string& option, const std::string& text, long low, long high, long& value);
	std::string readNumber(const std::string& option, const std::string& text, double low, double high, double& value);
}
