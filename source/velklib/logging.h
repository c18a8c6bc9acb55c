#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>

// The log: one line per message on standard output, "function@line: text".
// LOG("Invalid checksum, expected ", sum, " but got ", byte) joins its parts;
// integers of every width (uint8_t included) print as decimal numbers.
#define LOG(...) ::velklib::logging::write(__func__, __LINE__, __VA_ARGS__)

// A check of what comes from outside (a host's bus index, parameter index or stream
// size): when `condition` fails, logs "Check failed: " and the condition, and returns
// `result` from the calling function.
#define VELK_CHECK_RETURN(condition, result)                                                                           \
	do                                                                                                                 \
	{                                                                                                                  \
		if (!(condition))                                                                                              \
		{                                                                                                              \
			LOG("Check failed: " #condition);                                                                          \
			return result;                                                                                             \
		}                                                                                                              \
	} while (false)

namespace velklib::logging
{
	// Receives every message; the default sink prints the line to standard output.
	using Sink = std::function<void(std::string_view function, int line, std::string_view text)>;

	// Replaces the sink and returns the previous one; an empty sink restores the default.
	Sink setSink(Sink sink);

	void emit(const char* function, int line, const std::string& text);

	inline void append(std::string& text, std::string_view part) { text += part; }
	inline void append(std::string& text, const char* part) { text += part; }
	inline void append(std::string& text, char part) { text += part; }
	inline void append(std::string& text, bool part) { text += part ? "true" : "false"; }
	void append(std::string& text, double part);

	template <std::integral T>
	requires(!std::same_as<T, char> && !std::same_as<T, bool>) void append(std::string& text, T part)
	{
		text +=
		    std::to_string(static_cast<std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>>(part));
	}

	template <typename... Parts>
	void write(const char* function, int line, const Parts&... parts)
	{
		std::string text;
		(append(text, parts), ...);
		emit(function, line, text);
	}
}
