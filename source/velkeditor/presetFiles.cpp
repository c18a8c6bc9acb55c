/*
 * Reads and writes preset files of MIDI system-exclusive data for the plug-in. A file is read
 * whole through one descriptor. A standard MIDI file is reduced to its system-exclusive bytes, and
 * raw data must start and end on message bounds. Sysex then parses it into singles or multis that
 * are handed to the plugin, and the current play mode decides which kind is exported or imported.
 * Writes go to a fresh temporary file beside the target, which is synced, closed and renamed over
 * it, so a failed write leaves the old file in place. Public functions return an empty string on
 * success, else a message for the user.
 */
#include "presetFiles.h"

#include "velklib/midiToSysex.h"
#include "velklib/velkbanks.h"
#include "velklib/velksysex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

using velklib::MultiPreset;
using velklib::PlayMode;
using velklib::SinglePreset;
using velklib::Sysex;

namespace presetFiles
{
	namespace
	{
		// Presets per page. Page exports and the storage location of a single count in pages of
		// this size.
		constexpr uint32_t kPageSize = 32;
		constexpr uint8_t kSysexStart = 0xF0;
		constexpr uint8_t kSysexEnd = 0xF7;

		// Owns a POSIX descriptor and closes it on destruction unless it is negative, so each
		// early return in readAll and writeToFile releases it.
		class FileDescriptor
		{
		public:
			explicit FileDescriptor(int fd) : m_fd(fd) {}
			~FileDescriptor()
			{
				if (m_fd >= 0)
					close(m_fd);
			}
			FileDescriptor(const FileDescriptor&) = delete;
			FileDescriptor& operator=(const FileDescriptor&) = delete;
			int get() const { return m_fd; }
			// Closes now, for the error a late write may report; the errno, or 0.
			int closeNow()
			{
				// The descriptor becomes -1 whatever close returned, so the destructor never
				// closes a number that may already belong to another file.
				const int result = close(m_fd);
				m_fd = -1;
				return result == 0 ? 0 : errno;
			}

		private:
			int m_fd;
		};

		std::string withReason(const std::string& message, const std::string& reason)
		{
			return message + "\n\n" + reason;
		}

		// The whole file, read through one descriptor, so that what was checked is what is read.
		bool readAll(std::vector<uint8_t>& bytes, const std::string& path, std::string& reason)
		{
			const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
			struct stat status
			{};
			// errno here comes from whichever of open or fstat failed.
			if (file.get() < 0 || fstat(file.get(), &status) != 0)
			{
				reason = std::strerror(errno);
				return false;
			}
			// The first failing check sets the reason. Refusing size zero here is what lets
			// readFile take content.front() safely.
			if (S_ISDIR(status.st_mode))
				reason = "It is a folder.";
			else if (!S_ISREG(status.st_mode))
				reason = "It is not a regular file.";
			else if (status.st_size == 0)
				reason = "The file is empty.";
			else if (static_cast<uint64_t>(status.st_size) > kMaxFileSize)
				reason = kTooLarge;
			if (!reason.empty())
				return false;
			// The buffer is sized from fstat. A read returning 0 before it is full means the file
			// shrank, and bytes added after fstat are not read.
			bytes.resize(static_cast<size_t>(status.st_size));
			size_t done = 0;
			while (done < bytes.size())
			{
				const ssize_t count = read(file.get(), bytes.data() + done, bytes.size() - done);
				if (count < 0 && errno == EINTR)
					continue;
				if (count <= 0)
				{
					reason = count < 0 ? std::strerror(errno) : "The file became shorter while it was read.";
					return false;
				}
				done += static_cast<size_t>(count);
			}
			return true;
		}

		bool isMidiFile(const std::vector<uint8_t>& bytes)
		{
			return bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0;
		}

		bool readMidiFile(std::vector<uint8_t>& sysex, std::vector<uint8_t>& bytes)
		{
			// fmemopen gives a stream over the buffer itself, which is why the bytes are taken as
			// non-const.
			FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
			if (!stream)
				return false;
			const bool read = velklib::MidiToSysex::readStream(sysex, stream);
			std::fclose(stream);
			// A well-formed MIDI file holding no system-exclusive data still counts as a failure.
			return read && !sysex.empty();
		}

		bool endsInsideAMessage(const std::vector<uint8_t>& bytes)
		{
			// Finds the last start or end byte from the back; true when it is a start. Example: F0
			// … F7 F0 41 ends on F0, so true. No marker at all gives false.
			for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
				if (*byte == kSysexEnd || *byte == kSysexStart)
					return *byte == kSysexStart;
			return false;
		}

		const char* kindName(PlayMode mode, bool plural)
		{
			if (mode == PlayMode::Multi)
				return plural ? "Multis" : "Multi";
			return plural ? "Singles" : "Single";
		}

		std::string temporaryName(const std::string& path)
		{
			// The process id separates processes and the atomic counter separates concurrent saves
			// within one, so names rarely clash.
			static std::atomic<uint32_t> counter{0};
			return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
		}

		// Opens a new temporary file beside `path`; never an existing one.
		int createTemporary(const std::string& path, std::string& temporary)
		{
			// O_EXCL fails with EEXIST on an existing name, and the next counter value is tried.
			// Any other error returns -1 at once with errno set. After 16 clashes errno is still
			// EEXIST.
			constexpr int kAttempts = 16;
			for (int attempt = 0; attempt < kAttempts; ++attempt)
			{
				temporary = temporaryName(path);
				const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
				if (fd >= 0 || errno != EEXIST)
					return fd;
			}
			return -1;
		}

		bool writeAll(int fd, const std::vector<uint8_t>& bytes)
		{
			size_t done = 0;
			while (done < bytes.size())
			{
				// write may take only part of the bytes, so the loop continues from where it
				// stopped. The caller reads errno after a failure.
				const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
				if (count < 0 && errno == EINTR)
					continue;
				if (count <= 0)
					return false;
				done += static_cast<size_t>(count);
			}
			return true;
		}

		std::string writeDump(const std::vector<uint8_t>& dump, const std::string& path)
		{
			std::string reason;
			return writeToFile(path, dump, reason) ? std::string() : withReason("Failed to create file", reason);
		}

		// The messages of the file parsed; else the message for the failure.
		std::string readDumps(Sysex::SysexResult& result, const std::string& path, const char* readFailure,
		                      const char* parseFailure)
		{
			std::vector<uint8_t> bytes;
			std::string reason;
			if (!readFile(bytes, path, reason))
				return withReason(readFailure, reason);
			// Both MIDI and raw files reach the parser as plain system-exclusive bytes, accepted
			// on any channel.
			return Sysex::readBuffer(result, bytes, Sysex::kAnyChannel) ? std::string() : parseFailure;
		}

		template <typename Preset>
		std::string importPresets(velklib::Plugin& plugin, uint32_t start, const std::vector<Preset>& presets,
		                          const Confirm& confirm)
		{
			const PlayMode mode = plugin.getPlayMode();
			const std::string kind = kindName(mode, true);
			if (presets.empty())
				return "File didn't contain any " + kind;
			const auto count = static_cast<uint32_t>(presets.size());
			// Up to one page imports without asking. A larger file must fit between start and the
			// preset count and needs confirmation. Example with 128 presets: start 96 plus 40
			// gives 136, so it is refused. Declining returns an empty string, the same as success.
			if (count > kPageSize)
			{
				if (start + count > plugin.getPresetCount())
					return "Imported file contains more " + kind +
					       " than there is space left. Please select a lower page to start import.";
				if (!confirm("Imported file contains more " + kind +
				             " than will fit on one page and will overwrite adjacent pages next to the currently "
				             "displayed one. Please confirm to overwrite."))
					return {};
			}
			bool imported = false;
			// if constexpr picks the matching setter at compile time, so only the call for
			// Preset's type is compiled.
			if constexpr (std::is_same_v<Preset, SinglePreset>)
				imported = plugin.setSingles(start, presets);
			else
				imported = plugin.setMultis(start, presets);
			return imported ? std::string() : "Failed to import " + kind;
		}

		template <typename Preset>
		std::string importOne(velklib::Plugin& plugin, uint32_t preset, const std::vector<Preset>& presets)
		{
			const PlayMode mode = plugin.getPlayMode();
			if (presets.empty())
				return std::string("File didn't contain any ") + kindName(mode, true);
			// A file with several presets is refused here rather than written over neighbouring
			// slots.
			if (presets.size() > 1)
				return std::string("File contained more than one ") + (mode == PlayMode::Multi ? "Multi" : "single") +
				       ", please import as Bank";
			bool imported = false;
			if constexpr (std::is_same_v<Preset, SinglePreset>)
				imported = plugin.setSingle(preset, presets.front());
			else
				imported = plugin.setMulti(preset, presets.front());
			return imported ? std::string() : std::string("Failed to import ") + kindName(mode, false);
		}
	}

	bool readFile(std::vector<uint8_t>& bytes, const std::string& path, std::string& reason)
	{
		// Both outputs are cleared first, so after a failure bytes is empty and reason says why.
		bytes.clear();
		reason.clear();
		std::vector<uint8_t> content;
		if (!readAll(content, path, reason))
			return false;
		if (isMidiFile(content))
		{
			if (readMidiFile(bytes, content))
				return true;
			bytes.clear();
			reason = "The MIDI file is damaged or holds no system-exclusive data.";
			return false;
		}
		// content is not empty, because readAll refused size zero.
		if (content.front() != kSysexStart)
			reason = "The file holds neither system-exclusive data nor a standard MIDI file.";
		else if (endsInsideAMessage(content))
			reason = "The file ends inside a system-exclusive message: it is truncated.";
		else
			bytes = std::move(content);
		return reason.empty();
	}

	bool writeToFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason)
	{
		std::string temporary;
		FileDescriptor file(createTemporary(path, temporary));
		if (file.get() < 0)
		{
			reason = std::strerror(errno);
			return false;
		}
		// errno is taken right after a failed write or fsync, before close can change it. The sync
		// puts the data on disk before the rename publishes it.
		int error = writeAll(file.get(), bytes) && fsync(file.get()) == 0 ? 0 : errno;
		// A close error is reported only when writing and syncing succeeded.
		const int closeError = file.closeNow();
		if (error == 0)
			error = closeError;
		// The temporary file sits in the target's folder, so the rename replaces the target in one
		// step.
		if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
			error = errno;
		if (error == 0)
			return true;
		// On any failure the temporary file is removed and the target is left as it was.
		unlink(temporary.c_str());
		reason = std::strerror(error);
		return false;
	}

	std::string fixFileExtension(const std::string& path)
	{
		// Appends only when ".syx" appears nowhere: "bank" becomes "bank.syx", and "a.syx.bak"
		// stays unchanged.
		return path.find(".syx") == std::string::npos ? path + ".syx" : path;
	}

	std::string exportPreset(const velklib::Plugin& plugin, uint32_t preset, const std::string& path)
	{
		std::vector<uint8_t> dump;
		if (plugin.getPlayMode() == PlayMode::Multi)
		{
			MultiPreset multi;
			// The program number is the preset's place within its bank, in 8 bits. Without a bank
			// the offset is 0. Multis are always written as InternalUpper.
			const auto* bank = velklib::PresetBanks::getStorageInfoFromPresetIndex(preset, PlayMode::Multi);
			const auto number = static_cast<uint8_t>((preset - (bank ? bank->offset : 0)) & 255);
			if (!plugin.getMulti(multi, preset) || !Sysex::writeMulti(dump, multi, 0, velklib::InternalUpper, number))
				return "Failed to convert Multi to Sysex data";
		}
		else
		{
			SinglePreset single;
			// The location alternates with each page of 32 and the number is preset % 64. Example:
			// preset 70 is on page 2, 2 % 2 = 0, so location value 0 and number 6.
			const auto location = static_cast<velklib::StorageLocation>(preset / kPageSize % 2);
			if (!plugin.getSingle(single, preset) ||
			    !Sysex::writeSingle(dump, single, 0, location, static_cast<uint8_t>(preset % 64)))
				return "Failed to convert Single to Sysex data";
		}
		return writeDump(dump, path);
	}

	std::string exportPage(const velklib::Plugin& plugin, uint32_t pageStart, const std::string& path)
	{
		// The end is clipped to the preset count. Presets the plugin fails to return are skipped,
		// so the dump can hold fewer than a page with no gaps marked.
		const uint32_t end = std::min(plugin.getPresetCount(), pageStart + kPageSize);
		std::vector<uint8_t> dump;
		if (plugin.getPlayMode() == PlayMode::Multi)
		{
			std::vector<MultiPreset> multis;
			for (uint32_t i = pageStart; i < end; ++i)
				if (MultiPreset multi; plugin.getMulti(multi, i))
					multis.push_back(multi);
			if (!Sysex::writeMultis(dump, multis, 0, velklib::InternalUpper, 0))
				return "Failed to convert Multis to Sysex data";
		}
		else
		{
			std::vector<SinglePreset> singles;
			for (uint32_t i = pageStart; i < end; ++i)
				if (SinglePreset single; plugin.getSingle(single, i))
					singles.push_back(single);
			const auto location = static_cast<velklib::StorageLocation>(pageStart / kPageSize % 2);
			if (!Sysex::writeSingles(dump, singles, 0, location, 0))
				return "Failed to convert Singles to Sysex data";
		}
		return writeDump(dump, path);
	}

	std::string importPreset(velklib::Plugin& plugin, uint32_t preset, const std::string& path)
	{
		Sysex::SysexResult result;
		// Single and bank import give different messages for the same read or parse failure.
		if (std::string message =
		        readDumps(result, path, "Unable to open file.", "Failed to import Sysex data, file may be corrupted");
		    !message.empty())
			return message;
		if (plugin.getPlayMode() == PlayMode::Multi)
			return importOne(plugin, preset, result.multis);
		return importOne(plugin, preset, result.singles);
	}

	std::string importBank(velklib::Plugin& plugin, uint32_t start, const std::string& path, const Confirm& confirm)
	{
		Sysex::SysexResult result;
		if (std::string message = readDumps(result, path, "Failed to read file", "Failed to import Sysex data");
		    !message.empty())
			return message;
		if (plugin.getPlayMode() == PlayMode::Multi)
			return importPresets(plugin, start, result.multis, confirm);
		return importPresets(plugin, start, result.singles, confirm);
	}
}
