#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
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

	// Marks the calling thread as the audio thread while it lives: there a line is only
	// copied into a preallocated ring of fixed-size lines, and nothing is written, locked
	// or allocated. The lines go out, in order, with the next line logged on another
	// thread or the next flush(). Scopes nest.
	class RealtimeScope
	{
	public:
		RealtimeScope();
		~RealtimeScope();

		RealtimeScope(const RealtimeScope&) = delete;
		RealtimeScope& operator=(const RealtimeScope&) = delete;

	private:
		bool m_outer;
	};

	bool onRealtimeThread();

	// Writes out the lines waiting in the ring, then how many a full ring lost. Does
	// nothing on the audio thread.
	void flush();

	// The text of one line from the audio thread: what does not fit is cut, and the
	// line then ends in kCutMark.
	class LineText
	{
	public:
		static constexpr size_t kCapacity = 160;
		static constexpr std::string_view kCutMark = "[...]";

		void append(std::string_view part);
		std::string_view view() const { return {m_text, m_length}; }

	private:
		char m_text[kCapacity] = {};
		size_t m_length = 0;
	};

	// A line from any other thread: the ring's lines go first.
	void emit(const char* function, int line, std::string_view text);
	// A line from the audio thread, into the ring; `function` names static text (__func__).
	void defer(const char* function, int line, const LineText& text);

	template <typename Text>
	void append(Text& text, std::string_view part)
	{
		text.append(part);
	}
	template <typename Text>
	void append(Text& text, const char* part)
	{
		text.append(std::string_view(part));
	}
	template <typename Text>
	void append(Text& text, char part)
	{
		text.append(std::string_view(&part, 1));
	}
	template <typename Text>
	void append(Text& text, bool part)
	{
		text.append(part ? "true" : "false");
	}
	// As printf's "%g" writes it.
	template <typename Text>
	void append(Text& text, double part)
	{
		char digits[32];
		const auto end = std::to_chars(digits, digits + sizeof(digits), part, std::chars_format::general, 6).ptr;
		text.append(std::string_view(digits, static_cast<size_t>(end - digits)));
	}
	template <typename Text, std::integral T>
	requires(!std::same_as<T, char> && !std::same_as<T, bool>) void append(Text& text, T part)
	{
		char digits[24];
		const auto end = std::to_chars(digits, digits + sizeof(digits), part).ptr;
		text.append(std::string_view(digits, static_cast<size_t>(end - digits)));
	}

	template <typename... Parts>
	void write(const char* function, int line, const Parts&... parts)
	{
		if (onRealtimeThread())
		{
			LineText text;
			(append(text, parts), ...);
			defer(function, line, text);
			return;
		}
		std::string text;
		(append(text, parts), ...);
		emit(function, line, text);
	}
}
