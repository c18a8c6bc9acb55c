/*
 * Separates the tool's own output from descriptors 1 and 2, which other code in the process may
 * write to. captureForeignOutput points those descriptors at stderr or /dev/null after keeping
 * copies that out() and err() return from then on; routeEngineLog prints engine log lines to err()
 * or drops them.
 */
#include "toolbase/console.h"

#include "velklib/logging.h"

#include <fcntl.h>
#include <unistd.h>

namespace toolbase
{
	namespace
	{
		FILE* g_out = stdout;
		FILE* g_err = stderr;

		// A stream on a copy of `fd` that no later redirection of `fd` moves.
		FILE* keep(int fd, const char* mode)
		{
			// A descriptor of at least 3 keeps the copy off 0, 1 and 2, which dup2 overwrites
			// below.
			const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
			FILE* stream = copy >= 0 ? fdopen(copy, mode) : nullptr;
			if (!stream && copy >= 0)
				close(copy);
			return stream;
		}
	}

	FILE* out() { return g_out; }
	FILE* err() { return g_err; }

	bool captureForeignOutput(bool show)
	{
		// Once captured, another call changes nothing and reports success.
		if (g_out != stdout)
			return true;
		// Flushing first keeps text already buffered from landing in the sink.
		std::fflush(stdout);
		std::fflush(stderr);
		FILE* keptOut = keep(STDOUT_FILENO, "w");
		FILE* keptErr = keep(STDERR_FILENO, "w");
		const int sink = show ? fcntl(fileno(keptErr), F_DUPFD_CLOEXEC, 3) : open("/dev/null", O_WRONLY | O_CLOEXEC);
		if (!keptOut || !keptErr || sink < 0 || dup2(sink, STDOUT_FILENO) < 0 || dup2(sink, STDERR_FILENO) < 0)
		{
			if (keptOut)
				std::fclose(keptOut);
			if (keptErr)
				std::fclose(keptErr);
			if (sink >= 0)
				close(sink);
			return false;
		}
		close(sink);
		// Unbuffered so error text appears at once.
		setvbuf(keptErr, nullptr, _IONBF, 0);
		g_out = keptOut;
		g_err = keptErr;
		return true;
	}

	void routeEngineLog(bool show)
	{
		if (!show)
		{
			velklib::logging::setSink([](std::string_view, int, std::string_view) {});
			return;
		}
		velklib::logging::setSink([](std::string_view function, int line, std::string_view text) {
			std::fprintf(err(), "%.*s@%d: %.*s\n", static_cast<int>(function.size()), function.data(), line,
			             static_cast<int>(text.size()), text.data());
		});
	}
}
