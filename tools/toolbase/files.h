#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Inputs read whole, within a size stated for their kind, and outputs replaced as sox
// replaces them; "-" is standard input or standard output.
namespace toolbase
{
	// What a tool reads, as messages name it, with the most it accepts of it.
	struct InputKind
	{
		const char* name; // "MIDI file"
		uint64_t maxBytes;
	};

	// Reads a regular file, or standard input for "-", whole. False with a message that
	// names the input and the reason: missing, a folder or device, unreadable, or larger
	// than its kind allows (found out before reading it whole).
	bool readInput(const std::string& path, const InputKind& kind, std::vector<uint8_t>& bytes, std::string& error);

	// For a file that another reader opens (a plug-in the loader maps): false with a
	// message unless `path` exists and is a regular file, or a folder when `folderAllowed`.
	// `what` names the file expected in messages ("a plug-in").
	bool checkInputPath(const std::string& path, const std::string& what, bool folderAllowed, std::string& error);

	// An output file: a file at `path` is created or replaced; "-" writes to the tool's
	// standard output.
	class OutputFile
	{
	public:
		OutputFile() = default;
		~OutputFile();
		OutputFile(const OutputFile&) = delete;
		OutputFile& operator=(const OutputFile&) = delete;

		// False with the system's reason ("cannot write x/y.wav: No such file or directory").
		bool open(const std::string& path, std::string& error);
		bool toStandardOutput() const { return m_path == "-"; }
		// Whether bytes written can be written over again (not so for a pipe).
		bool seekable() const { return m_seekable; }

		bool write(const void* data, size_t size);
		// Writes `size` bytes at `offset`, then goes on at the end; needs seekable().
		bool writeAt(uint64_t offset, const void* data, size_t size);
		// Flushes and closes; false with the system's reason when any write failed.
		bool close(std::string& error);

	private:
		std::string failure() const;

		std::string m_path;
		FILE* m_file = nullptr;
		bool m_seekable = false;
		int m_errno = 0; // the first failure
	};

	// Writes `bytes` to the output at `path` whole; false with the reason.
	bool writeOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
}
