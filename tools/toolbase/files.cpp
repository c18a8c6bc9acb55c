/*
 * Reads inputs whole with a cap on their size, and writes outputs to a file or to the tool's own
 * standard output. readInput checks a path with checkInputPath, rejects a regular file whose stat
 * size is already over the kind's limit, then reads through readBounded and checks the size again.
 * OutputFile keeps the first write error in m_errno, so later writes become no-ops and close or
 * failure report that first reason. writeOutput is the one-shot form: open, one write, close.
 * Standard output goes through a duplicate of the descriptor behind out(), so closing the
 * OutputFile leaves the tool's own stream open.
 */
#include "toolbase/files.h"

#include "toolbase/console.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbase
{
	namespace
	{
		// Builds a message such as "cannot open x.mid: No such file or directory" from the errno
		// value the caller saved.
		std::string systemReason(const std::string& what, const std::string& path, int error)
		{
			return what + " " + path + ": " + std::strerror(error);
		}

		// Picks the largest unit that divides the size exactly: 16777216 gives "16 MiB", 1572864
		// gives "1536 KiB", and 1000 gives "1000 bytes".
		std::string sizeText(uint64_t bytes)
		{
			if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
				return std::to_string(bytes >> 20) + " MiB";
			if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
				return std::to_string(bytes >> 10) + " KiB";
			return std::to_string(bytes) + " bytes";
		}

		std::string tooLarge(const std::string& name, const InputKind& kind)
		{
			return name + " is larger than the " + sizeText(kind.maxBytes) + " a " + kind.name + " may have";
		}

		// What a path that is no regular file is, for messages.
		const char* describe(mode_t mode)
		{
			if (S_ISDIR(mode))
				return "a folder";
			if (S_ISCHR(mode) || S_ISBLK(mode))
				return "a device";
			if (S_ISFIFO(mode))
				return "a pipe";
			if (S_ISSOCK(mode))
				return "a socket";
			return "a special file";
		}

		// Reads to the end, but never more than one byte past `limit`.
		bool readBounded(int fd, uint64_t limit, std::vector<uint8_t>& bytes, int& error)
		{
			// The loop stops as soon as more than `limit` bytes are held, which is how the caller
			// tells an oversize input from one that fits exactly.
			bytes.clear();
			uint8_t buffer[65536];
			while (bytes.size() <= limit)
			{
				const ssize_t count = read(fd, buffer, sizeof(buffer));
				// A read interrupted by a signal is retried, not reported.
				if (count < 0 && errno == EINTR)
					continue;
				if (count < 0)
				{
					error = errno;
					return false;
				}
				if (count == 0)
					break;
				bytes.insert(bytes.end(), buffer, buffer + count);
			}
			return true;
		}
	}

	bool checkInputPath(const std::string& path, const std::string& what, bool folderAllowed, std::string& error)
	{
		struct stat status
		{};
		// stat follows symbolic links, so a link to a regular file is accepted.
		if (stat(path.c_str(), &status) != 0)
		{
			error = systemReason("cannot open", path, errno);
			return false;
		}
		if (S_ISREG(status.st_mode) || (folderAllowed && S_ISDIR(status.st_mode)))
			return true;
		// For example "x is a folder, not a MIDI file", with `what` supplying the article.
		error = path + " is " + describe(status.st_mode) + ", not " + what;
		return false;
	}

	bool readInput(const std::string& path, const InputKind& kind, std::vector<uint8_t>& bytes, std::string& error)
	{
		const bool standardInput = path == "-";
		const std::string name = standardInput ? "standard input" : path;
		// Standard input is read from descriptor 0 and never closed here.
		int fd = STDIN_FILENO;
		if (!standardInput)
		{
			if (!checkInputPath(path, std::string("a ") + kind.name, false, error))
				return false;
			fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
			if (fd < 0)
			{
				error = systemReason("cannot open", path, errno);
				return false;
			}
			struct stat status
			{};
			// The early check spares reading a large file whole. If fstat fails it is skipped, and
			// readBounded still enforces the limit, as it does for standard input and for a file
			// that grows after fstat.
			if (fstat(fd, &status) == 0 && static_cast<uint64_t>(status.st_size) > kind.maxBytes)
			{
				close(fd);
				error = tooLarge(name, kind);
				return false;
			}
		}
		int readError = 0;
		const bool read = readBounded(fd, kind.maxBytes, bytes, readError);
		if (!standardInput)
			close(fd);
		if (!read)
		{
			error = systemReason("cannot read", name, readError);
			return false;
		}
		// The buffer is emptied so a caller cannot use a truncated input by mistake.
		if (bytes.size() > kind.maxBytes)
		{
			bytes.clear();
			error = tooLarge(name, kind);
			return false;
		}
		return true;
	}

	OutputFile::~OutputFile()
	{
		// The error text is dropped, because a destructor has no way to return it.
		std::string ignored;
		close(ignored);
	}

	bool OutputFile::open(const std::string& path, std::string& error)
	{
		m_path = path;
		m_errno = 0;
		if (toStandardOutput())
		{
			// Text the tool already buffered on its standard output must reach the descriptor
			// before the output's own bytes do.
			std::fflush(out());
			// Duplicating to descriptor 3 or above, close-on-exec, means fclose later closes only
			// the copy and never descriptors 1 and 2, which captureForeignOutput may have moved.
			const int fd = fcntl(fileno(out()), F_DUPFD_CLOEXEC, 3);
			m_file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
		}
		else
			m_file = std::fopen(path.c_str(), "wbe");
		if (!m_file)
		{
			error = systemReason("cannot write", toStandardOutput() ? "standard output" : path, errno);
			return false;
		}
		// Seeking fails on a pipe, so a piped output reports not seekable and WavStream pads
		// instead of rewriting its header.
		m_seekable = fseeko(m_file, 0, SEEK_CUR) == 0;
		return true;
	}

	bool OutputFile::write(const void* data, size_t size)
	{
		// The error is sticky, so after a failure nothing more is written. EIO stands in when
		// fwrite failed without setting errno.
		if (m_errno == 0 && size > 0 && std::fwrite(data, 1, size, m_file) != size)
			m_errno = errno ? errno : EIO;
		return m_errno == 0;
	}

	bool OutputFile::writeAt(uint64_t offset, const void* data, size_t size)
	{
		// After rewriting at the offset the position goes back to the end, so a later write()
		// appends as before.
		if (m_errno == 0 && (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0 || !write(data, size) ||
		                     fseeko(m_file, 0, SEEK_END) != 0))
			m_errno = errno ? errno : EIO;
		return m_errno == 0;
	}

	std::string OutputFile::failure() const
	{
		return systemReason("cannot write", toStandardOutput() ? "standard output" : m_path, m_errno);
	}

	bool OutputFile::close(std::string& error)
	{
		if (!m_file)
			return true;
		// fclose flushes buffered data, so a write error can first appear here. It is only
		// recorded if no earlier error exists.
		if (std::fclose(m_file) != 0 && m_errno == 0)
			m_errno = errno ? errno : EIO;
		m_file = nullptr;
		if (m_errno == 0)
			return true;
		error = failure();
		return false;
	}

	bool writeOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
	{
		OutputFile file;
		if (!file.open(path, error))
			return false;
		// The result is not needed here, because close reports the first failure of either call.
		file.write(bytes.data(), bytes.size());
		return file.close(error);
	}
}
