/*
 * Registers flags and valued options, then walks the arguments once, matching each against them by
 * exact name and handing values to their take callbacks while the rest become positional. help,
 * version and usageError print and return the exit status parse hands back, so a caller stops as
 * soon as parse returns one. readInteger and readNumber are take helpers that report a problem
 * text instead of storing a bad value.
 */
#include "toolbase/commandLine.h"

#include "toolbase/console.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace toolbase
{
	CommandLine::CommandLine(std::string tool, std::string command, std::string usage)
	    : m_tool(std::move(tool)), m_command(std::move(command)), m_usage(std::move(usage))
	{}

	void CommandLine::flag(const std::string& name, std::function<void()> set)
	{
		m_options.push_back({name, false, std::move(set), {}});
	}

	void CommandLine::option(const std::string& name, TakeValue take)
	{
		m_options.push_back({name, true, {}, std::move(take)});
	}

	// A linear search that returns the first option registered under a name, so a name added twice
	// keeps its first handler.
	const CommandLine::Option* CommandLine::find(const std::string& name) const
	{
		for (const Option& option : m_options)
			if (option.name == name)
				return &option;
		return nullptr;
	}

	std::optional<int> CommandLine::parse(const std::vector<std::string>& args,
	                                      std::vector<std::string>& positional) const
	{
		for (size_t i = 0; i < args.size(); ++i)
		{
			const std::string& arg = args[i];
			if (arg == "--")
			{
				// Everything after "--" is positional, even text that starts with a dash.
				positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
				break;
			}
			if (arg == "--help" || arg == "-h")
				return help();
			if (arg == "--version")
				return version();
			// A lone "-" and any text not starting with a dash stay positional, so "-" can name a
			// file.
			if (arg.size() < 2 || arg[0] != '-')
			{
				positional.push_back(arg);
				continue;
			}
			// For "--rate=48000" the name is "--rate" and the value "48000"; without '=', substr
			// keeps the whole argument as the name.
			const size_t equals = arg.find('=');
			const std::string name = arg.substr(0, equals);
			const Option* option = find(name);
			if (!option)
				return usageError("unknown option " + name);
			if (!option->takesValue)
			{
				if (equals != std::string::npos)
					return usageError(name + " takes no value");
				option->set();
				continue;
			}
			std::string value;
			if (equals != std::string::npos)
				value = arg.substr(equals + 1);
			else if (i + 1 < args.size())
				value = args[++i];
			else
				return usageError(name + " needs a value");
			if (const std::string problem = option->take(value); !problem.empty())
				return usageError(problem);
		}
		return std::nullopt;
	}

	int CommandLine::usageError(const std::string& problem) const
	{
		std::fprintf(err(), "%s: %s\nTry '%s --help'\n", m_tool.c_str(), problem.c_str(), m_command.c_str());
		return kExitUsage;
	}

	int CommandLine::help() const
	{
		std::fputs(m_usage.c_str(), out());
		return kExitOk;
	}

	int CommandLine::version() const
	{
		std::fprintf(out(), "%s %s\n", m_tool.c_str(), VELKORA_VERSION);
		return kExitOk;
	}

	std::string readInteger(const std::string& option, const std::string& text, long low, long high, long& value)
	{
		char* end = nullptr;
		errno = 0;
		const long number = std::strtol(text.c_str(), &end, 10);
		// strtol leaves end at the first unparsed character, so "12x" fails, and errno catches
		// overflow of long; with low 1 and high 16, "0" and "17" fail too.
		if (text.empty() || *end != 0 || errno != 0 || number < low || number > high)
			return option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
			       ", not '" + text + "'";
		value = number;
		return {};
	}

	std::string readNumber(const std::string& option, const std::string& text, double low, double high, double& value)
	{
		char* end = nullptr;
		const double number = std::strtod(text.c_str(), &end);
		// isfinite refuses NaN, which would pass both range comparisons, and infinities.
		if (text.empty() || *end != 0 || !std::isfinite(number) || number < low || number > high)
		{
			char range[64];
			std::snprintf(range, sizeof(range), "from %g to %g", low, high);
			return option + " needs a number " + range + ", not '" + text + "'";
		}
		value = number;
		return {};
	}
}
