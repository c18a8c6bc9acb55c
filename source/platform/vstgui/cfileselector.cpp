/*
 * Builds a zenity command line from the selector's style, title and extensions, runs it as a child
 * process with posix_spawnp, and reads the chosen path from the child's standard output. runModal
 * calls getCommand, passes the list to runCapturingOutput, then sorts the result into one of four
 * cases: a missing program (message box), a failed start (log line), a cancel (empty output or a
 * nonzero exit), or one selected path. m_selected is cleared at the start of each run, so
 * getSelectedFile only reports the latest run.
 */
#include "cfileselector.h"

#include "messageBox.h"

#include "velklib/logging.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Passed to the spawn so the child gets the host process's environment unchanged.
extern char** environ;

namespace VSTGUI
{
	namespace
	{
		constexpr const char* kProgram = "zenity";
		constexpr const char* kMissingProgram = "Choosing a file needs the program zenity, which is not installed.\n"
		                                        "On Debian it is installed with: sudo apt-get install zenity";

		// Runs the command with its standard output into `output`; the errno of a failed
		// start, else 0. `exitStatus` is -1 when it could not be learnt.
		int runCapturingOutput(const std::vector<std::string>& command, std::string& output, int& exitStatus)
		{
			int pipeEnds[2];
			// O_CLOEXEC keeps both ends out of the child except as its standard output (the dup2
			// copy does not carry the flag), so no stray write end keeps the read loop below from
			// seeing end of file.
			if (pipe2(pipeEnds, O_CLOEXEC) != 0)
				return errno;
			posix_spawn_file_actions_t actions;
			posix_spawn_file_actions_init(&actions);
			posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
			// The child reads nothing from the host's standard input.
			posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
			// The pointers go into `command`'s strings and stay valid while it lives; exec needs
			// the terminating null.
			std::vector<char*> argv;
			for (const std::string& argument : command)
				argv.push_back(const_cast<char*>(argument.c_str()));
			argv.push_back(nullptr);
			pid_t child = 0;
			// posix_spawnp searches PATH for argv[0] and returns an error number rather than
			// setting errno.
			const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
			posix_spawn_file_actions_destroy(&actions);
			// The parent's write end must close before reading; otherwise read would never return
			// 0, even after the child exits.
			close(pipeEnds[1]);
			if (spawned == 0)
			{
				char buffer[4096];
				// Reads until end of file (0); EINTR is retried, and any other error stops reading
				// with what was gathered.
				for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof(buffer))) != 0;)
					if (count > 0)
						output.append(buffer, static_cast<size_t>(count));
					else if (errno != EINTR)
						break;
				int status = 0;
				while (waitpid(child, &status, 0) < 0 && errno == EINTR)
					;
				// A child killed by a signal gives -1. If waitpid fails, status stays 0, which
				// reads as exit 0.
				exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			}
			close(pipeEnds[0]);
			// On a failed start `exitStatus` is left as the caller set it.
			return spawned;
		}
	}

	// The parent frame is not used.
	CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style) { return new CNewFileSelector(style); }

	void CNewFileSelector::setDefaultExtension(const CFileExtension& extension)
	{
		// Erasing first keeps one copy of the extension. For example, with [A, B], setting B gives
		// [B, A]; setting a new C instead gives [C, A, B].
		std::erase(m_extensions, extension);
		m_extensions.insert(m_extensions.begin(), extension);
	}

	std::vector<std::string> CNewFileSelector::getCommand() const
	{
		// Each entry is its own argument, so a title with spaces or quotes reaches zenity as-is,
		// with no quoting.
		std::vector<std::string> command = {kProgram, "--file-selection"};
		if (!m_title.empty())
			command.push_back("--title=" + m_title);
		if (m_style == kSelectSaveFile)
		{
			command.push_back("--save");
			command.push_back("--confirm-overwrite");
		}
		for (const CFileExtension& extension : m_extensions)
			command.push_back("--file-filter=" + extension.getDescription() + " | *." + extension.getExtension());
		return command;
	}

	bool CNewFileSelector::runModal()
	{
		m_selected.clear();
		std::string output;
		int exitStatus = -1;
		const int error = runCapturingOutput(getCommand(), output, exitStatus);
		// POSIX lets a spawn that cannot find the program succeed and the child exit with 127
		// instead (as under an emulator that runs vfork as fork).
		if (error == ENOENT || (error == 0 && exitStatus == 127 && output.empty()))
		{
			LOG("zenity is not installed");
			showMessageBox("File selection", kMissingProgram, {{0, "OK", true, true}});
			return false;
		}
		if (error != 0)
		{
			LOG("Cannot run zenity: ", std::strerror(error));
			return false;
		}
		// The path comes back with a line end: "/a/b.fxp\n" becomes "/a/b.fxp".
		while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
			output.pop_back();
		// The exit status is lost when the host ignores its children; the path then tells.
		if (output.empty() || (exitStatus != 0 && exitStatus != -1))
			return false;
		// At most one path is stored per run.
		m_selected.push_back(output);
		return true;
	}

	const char* CNewFileSelector::getSelectedFile(uint32 index) const
	{
		// An index past the end gives null.
		return index < m_selected.size() ? m_selected[index].c_str() : nullptr;
	}
}
