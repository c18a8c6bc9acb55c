#include "logging.h"

#include <cstdio>
#include <mutex>

namespace velklib::logging
{
	namespace
	{
		std::mutex g_sinkMutex;
		Sink g_sink;

		void printLine(std::string_view function, int line, std::string_view text)
		{
			std::printf("%.*s@%d: %.*s\n", static_cast<int>(function.size()), function.data(), line,
			            static_cast<int>(text.size()), text.data());
			std::fflush(stdout);
		}
	}

	Sink setSink(Sink sink)
	{
		std::lock_guard lock(g_sinkMutex);
		std::swap(g_sink, sink);
		return sink;
	}

	void emit(const char* function, int line, const std::string& text)
	{
		std::lock_guard lock(g_sinkMutex);
		if (g_sink)
			g_sink(function, line, text);
		else
			printLine(function, line, text);
	}

	void append(std::string& text, double part)
	{
		char buffer[32];
		std::snprintf(buffer, sizeof(buffer), "%g", part);
		text += buffer;
	}
}
