// velkora-syx: lists and extracts the singles and multis of .syx and .mid files.

#include "base/midi.h"
#include "toolbase/commandLine.h"
#include "toolbase/console.h"
#include "toolbase/files.h"
#include "velklib/logging.h"
#include "velklib/velkbanks.h"
#include "velklib/midiToSysex.h"
#include "velklib/velksysex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using toolbase::err;
using toolbase::out;
using velklib::Sysex;

namespace
{
	constexpr const char* kTool = "velkora-syx";
	constexpr int kExitOk = toolbase::kExitOk;
	// One failure status covers unreadable, empty or invalid input and unwritable output; wrong
	// usage has its own status from CommandLine.
	constexpr int kExitInvalidInput = toolbase::kExitFailed;
	// Bank dumps are kilobytes; whole libraries of them stay far below this.
	const toolbase::InputKind kPatchFile{"patch file", 16u << 20};

	const char* const kUsage =
	    "usage: velkora-syx list FILE...\n"
	    "       velkora-syx extract FILE OUT.syx\n"
	    "       velkora-syx factory OUTDIR\n"
	    "       velkora-syx COMMAND --help\n"
	    "\n"
	    "Reads system-exclusive patch dumps from .syx files and from standard MIDI files (.mid), of\n"
	    "at most 16 MiB; '-' reads standard input.\n"
	    "  list      prints every single and multi found, with the number it was sent as and its\n"
	    "            name, and the reason for every message that was rejected\n"
	    "  extract   writes every valid single and multi found as clean dumps to OUT.syx ('-':\n"
	    "            standard output), replacing a file that is there\n"
	    "  factory   writes the thirteen factory banks as OUTDIR/<bank name>.syx, ready to send\n"
	    "            to the instrument\n"
	    "\n"
	    "Exit status: 0 when every message was read, 1 when a file is unreadable, empty or holds\n"
	    "invalid messages (valid ones are still listed or extracted) or an output cannot be\n"
	    "written, 2 on wrong usage.\n";

	const char* const kListUsage =
	    "usage: velkora-syx list FILE...\n"
	    "\n"
	    "Prints every single and multi of the .syx and .mid files, with the number each was sent as\n"
	    "and its name; rejected messages and damaged files are reported on standard error.\n";
	const char* const kExtractUsage =
	    "usage: velkora-syx extract FILE OUT.syx\n"
	    "\n"
	    "Writes every valid single and multi of FILE as clean dumps to OUT.syx ('-': standard\n"
	    "output): a complete bank half stays one all-block dump, anything else becomes one-block\n"
	    "dumps.\n";
	const char* const kFactoryUsage =
	    "usage: velkora-syx factory OUTDIR\n"
	    "\n"
	    "Writes the thirteen factory banks as OUTDIR/<bank name>.syx, making OUTDIR if needed.\n";

	// Collects what the reader logs while one message is parsed.
	class LogCollector
	{
	public:
		// The lambda captures `this`, so the collector must stay where it was built. Each
		// destructor restores the sink that was active when it was built, so collectors nest when
		// scopes end in reverse order.
		LogCollector()
		{
			m_previous = velklib::logging::setSink(
			    [this](std::string_view, int, std::string_view text) { m_lines.emplace_back(text); });
		}
		~LogCollector() { velklib::logging::setSink(std::move(m_previous)); }

		// Returns the lines gathered since the last take and empties the list, so each message
		// keeps only its own lines.
		std::vector<std::string> take() { return std::exchange(m_lines, {}); }

	private:
		velklib::logging::Sink m_previous;
		std::vector<std::string> m_lines;
	};

	// One message as forEachMessage found it: offset and length refer to the bytes being parsed.
	// For a MIDI file those are the converted bytes, not the file's.
	struct Message
	{
		unsigned offset = 0;
		unsigned length = 0;
		// Byte 3 of the message, or 0 when the message is shorter than four bytes.
		uint8_t function = 0;
		bool valid = false;
		Sysex::SysexResult result;
		std::vector<std::string> log;
	};

	struct Collection
	{
		std::string path;
		std::vector<Message> messages;
		std::vector<std::string> problems; // file-level problems, each one makes the input invalid
		std::string readError;             // why the file could not be read, naming it
	};

	// Single numbers 0..127 and multi numbers 0..63 as the instrument shows them: IA-1 ... eD-8.
	std::string presetNumber(unsigned number, bool multi)
	{
		// Example: single 45 gives 45>>5 = 1 → 'i', (45>>3)&3 = 1 → 'B', (45&7)+1 = 6, so "iB-6".
		// Multi 40 gives 'E', 'B', 1, so "EB-1". Single 200 gives "#200".
		const unsigned limit = multi ? 64 : 128;
		if (number >= limit)
			return "#" + std::to_string(number);
		const char storage = multi ? "IE"[number >> 5] : "IiEe"[number >> 5];
		// The longest result, such as "eD-8", and its terminator fit in eight bytes.
		char text[8];
		std::snprintf(text, sizeof(text), "%c%c-%u", storage, 'A' + ((number >> 3) & 3), (number & 7) + 1);
		return text;
	}

	// The MIDI reader reads streams: the bytes read once become one.
	bool readMidi(std::vector<uint8_t>& bytes, std::vector<uint8_t>& fromMidi)
	{
		// fmemopen takes a non-const buffer, hence the non-const reference. The unique_ptr closes
		// the stream on every path.
		std::unique_ptr<FILE, int (*)(FILE*)> stream(fmemopen(bytes.data(), bytes.size(), "rb"), std::fclose);
		return stream && velklib::MidiToSysex::readStream(fromMidi, stream.get());
	}

	bool loadBytes(Collection& collection, std::vector<uint8_t>& bytes, LogCollector& log)
	{
		std::string error;
		if (!toolbase::readInput(collection.path, kPatchFile, bytes, error))
		{
			collection.readError = error;
			return false;
		}
		// An empty file stops loading, so no messages are collected and the no-messages problem is
		// not added on top.
		if (bytes.empty())
		{
			collection.problems.push_back("file is empty");
			return false;
		}
		std::vector<uint8_t> fromMidi;
		// The MIDI reader logs through the collector. Taking its lines here also keeps them out of
		// the first message's log.
		const bool midiRead = readMidi(bytes, fromMidi);
		const auto midiLog = log.take();
		// False with nothing logged means the bytes are not a MIDI file at all. A read that failed
		// with reasons still counts as MIDI: each reason becomes a problem, and whatever was
		// converted replaces the file's bytes.
		if (!midiRead && midiLog.empty())
			return true; // not a MIDI file: raw system-exclusive bytes
		for (const auto& line : midiLog)
			collection.problems.push_back("damaged MIDI file: " + line);
		bytes = std::move(fromMidi);
		return true;
	}

	Collection collect(const std::string& path)
	{
		Collection collection{path, {}, {}, {}};
		LogCollector log;
		std::vector<uint8_t> bytes;
		if (!loadBytes(collection, bytes, log))
			return collection;

		// End of the last complete message; the search for a message without F7 starts there, or
		// at 0 when none was found.
		size_t end = 0;
		Sysex::forEachMessage(bytes, [&](const uint8_t* data, unsigned length) {
			Message message;
			message.offset = static_cast<unsigned>(data - bytes.data());
			message.length = length;
			message.function = length > 3 ? data[3] : 0;
			// Any channel is accepted. The lines logged while this one message is read become its
			// log right after.
			message.valid = Sysex::readSysex(message.result, data, length, Sysex::kAnyChannel);
			message.log = log.take();
			collection.messages.push_back(std::move(message));
			end = collection.messages.back().offset + length;
		});

		// Only the first F0 after the last complete message is reported, as the start of a message
		// whose F7 never came.
		const auto unterminated =
		    std::find(bytes.begin() + static_cast<long>(end), bytes.end(), MidiStatus::SysexStart);
		if (unterminated != bytes.end())
			collection.problems.push_back("message at byte " + std::to_string(unterminated - bytes.begin()) +
			                              " ends without F7 (file truncated?)");
		// Added only when nothing else went wrong, so a damaged file does not also get reported as
		// empty.
		if (collection.messages.empty() && collection.problems.empty())
			collection.problems.push_back("no system-exclusive messages found");
		return collection;
	}

	const char* functionName(uint8_t function)
	{
		switch (function)
		{
		case Sysex::OneBlockDataRequest: return "one-block data request";
		case Sysex::AllBlockDataRequest: return "all-block data request";
		case Sysex::ParameterSend: return "parameter send";
		case Sysex::OneBlockDataDump: return "one-block data dump";
		case Sysex::AllBlockDataDump: return "all-block data dump";
		case Sysex::WriteComplete: return "write complete";
		case Sysex::WriteError: return "write error";
		case Sysex::WriteErrorProtected: return "write error (protected)";
		case Sysex::WriteErrorNoCard: return "write error (no card)";
		case Sysex::MachineIdRequest: return "machine ID request";
		default: return "message";
		}
	}

	// Reports rejected messages, warnings and file problems on standard error; returns
	// whether the file was valid throughout.
	bool reportProblems(const Collection& collection)
	{
		// A file problem or any rejected message makes the file invalid. Log lines of valid
		// messages are printed as warnings and leave validity alone.
		bool valid = collection.problems.empty();
		for (size_t i = 0; i < collection.messages.size(); ++i)
		{
			const Message& message = collection.messages[i];
			valid = valid && message.valid;
			for (const auto& line : message.log)
				std::fprintf(err(), "%s: message %zu at byte %u (%u bytes): %s: %s\n", collection.path.c_str(), i + 1,
				             message.offset, message.length, message.valid ? "warning" : "rejected", line.c_str());
		}
		for (const auto& problem : collection.problems)
			std::fprintf(err(), "%s: %s\n", collection.path.c_str(), problem.c_str());
		// The read error already names the file, so it is prefixed with the tool's name, not the
		// path.
		if (!collection.readError.empty())
			std::fprintf(err(), "%s: %s\n", kTool, collection.readError.c_str());
		return valid && collection.readError.empty();
	}

	void printListing(const Collection& collection)
	{
		std::fprintf(out(), "%s\n", collection.path.c_str());
		size_t singles = 0, multis = 0, rejected = 0;
		for (const Message& message : collection.messages)
		{
			const auto& result = message.result;
			for (unsigned k = 0; k < result.singles.size(); ++k)
				std::fprintf(out(), "  single  %-6s %s\n", presetNumber(result.firstSingle + k, false).c_str(),
				             result.singles[k].name);
			for (unsigned k = 0; k < result.multis.size(); ++k)
				std::fprintf(out(), "  multi   %-6s %s\n", presetNumber(result.firstMulti + k, true).c_str(),
				             result.multis[k].name);
			// Valid messages without presets, such as requests or write replies, are listed by
			// function. Their channel is shown counting from 1.
			if (message.valid && result.singles.empty() && result.multis.empty())
				std::fprintf(out(), "  %s (channel %u)\n", functionName(message.function), result.channel + 1u);
			singles += result.singles.size();
			multis += result.multis.size();
			rejected += message.valid ? 0 : 1;
		}
		std::fprintf(out(), "  %zu singles, %zu multis, %zu rejected messages\n", singles, multis, rejected);
	}

	void appendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& message)
	{
		out.insert(out.end(), message.begin(), message.end());
	}

	// Re-writes the dumps of one message: a complete bank half stays one all-block dump,
	// anything else becomes one-block dumps, one per preset.
	void appendDumps(std::vector<uint8_t>& out, const Sysex::SysexResult& result)
	{
		std::vector<uint8_t> bytes;
		const auto first = result.firstSingle;
		// Exactly 32 singles starting at a multiple of 32 below 128 stay one all-block dump. First
		// 64, for example, gives StorageLocation(2). Any other run becomes one-block dumps, and
		// singles past 127 are dropped.
		if (result.singles.size() == 32 && first % 32 == 0 && first < 128)
		{
			// Only a dump that was written successfully is appended to the output.
			if (Sysex::writeSingles(bytes, result.singles, result.channel, velklib::StorageLocation(first / 32), 0))
				appendBytes(out, bytes);
		}
		else
		{
			for (unsigned k = 0; k < result.singles.size() && first + k < 128; ++k)
				if (Sysex::writeSingle(bytes, result.singles[k], result.channel,
				                       velklib::StorageLocation((first + k) >> 5), (first + k) & 63))
					appendBytes(out, bytes);
		}

		const auto firstMulti = result.firstMulti;
		// The same holds for 32 multis starting at 0 or 32: location firstMulti / 16 is 0 or 2.
		// For one-block dumps, multi 40 gives location 40 / 32 · 2 = 2 and index 40 & 31 = 8, and
		// multis past 63 are dropped.
		if (result.multis.size() == 32 && firstMulti % 32 == 0 && firstMulti < 64)
		{
			if (Sysex::writeMultis(bytes, result.multis, result.channel, velklib::StorageLocation(firstMulti / 16), 0))
				appendBytes(out, bytes);
		}
		else
		{
			for (unsigned k = 0; k < result.multis.size() && firstMulti + k < 64; ++k)
				if (Sysex::writeMulti(bytes, result.multis[k], result.channel,
				                      velklib::StorageLocation((firstMulti + k) / 32 * 2), (firstMulti + k) & 31))
					appendBytes(out, bytes);
		}
	}

	bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
	{
		std::string error;
		if (toolbase::writeOutput(path, bytes, error))
			return true;
		std::fprintf(err(), "%s: %s\n", kTool, error.c_str());
		return false;
	}

	int extract(const std::string& path, const std::string& outPath)
	{
		const Collection collection = collect(path);
		const bool allValid = reportProblems(collection);
		std::vector<uint8_t> dumps;
		{
			// Swallows what writing the dumps logs: problems were reported already, and the
			// previous sink returns before any further output.
			LogCollector log;
			for (const auto& message : collection.messages)
				appendDumps(dumps, message.result);
		}
		if (dumps.empty())
		{
			// A read error was already printed by reportProblems, so it is not followed by a
			// second message.
			if (collection.readError.empty())
				std::fprintf(err(), "%s: nothing to extract\n", path.c_str());
			return kExitInvalidInput;
		}
		if (!writeBytes(outPath, dumps))
			return kExitInvalidInput;
		// Reading the written dumps back counts what actually went out rather than what was found.
		Sysex::SysexResult written;
		Sysex::readBuffer(written, dumps, Sysex::kAnyChannel);
		// When the dumps go to standard output, the summary goes to standard error so the two do
		// not mix.
		std::fprintf(outPath == "-" ? err() : out(), "wrote %zu singles and %zu multis to %s\n", written.singles.size(),
		             written.multis.size(), outPath == "-" ? "standard output" : outPath.c_str());
		// The exit status is 1 despite the written file when any input was invalid, as the usage
		// text promises.
		return allValid ? kExitOk : kExitInvalidInput;
	}

	int writeFactoryBanks(const std::string& dir)
	{
		std::error_code error;
		// The result is not checked here; a folder that cannot be made fails at the first bank's
		// writeBytes.
		std::filesystem::create_directories(dir, error);
		velklib::PresetBanks::initFactoryData();
		const auto& banks = velklib::PresetBanks::getStorageInfos(velklib::PlayMode::Single);
		for (unsigned bank = 0; bank < velklib::kFactoryBankCount; ++bank)
		{
			// Each file is named after the bank's long name among the single-mode storage infos;
			// at() throws if there are fewer infos than factory banks.
			const std::string path = (std::filesystem::path(dir) / (banks.at(bank).longName + ".syx")).string();
			// Writing stops at the first failure, and banks written before it stay on disk.
			if (!writeBytes(path, velklib::getFactoryDump(bank)))
				return kExitInvalidInput;
			std::fprintf(out(), "wrote %s\n", path.c_str());
		}
		return kExitOk;
	}
}

int main(int argc, char** argv)
{
	toolbase::routeEngineLog(false);
	const std::vector<std::string> args(argv + 1, argv + argc);
	const toolbase::CommandLine tool(kTool, kTool, kUsage);
	std::vector<std::string> files;
	// With no command, or an option first (--help, --version), the general command line answers.
	// Anything it lets through still ends in "missing command".
	if (args.empty() || args[0].rfind('-', 0) == 0)
	{
		if (const auto exitCode = tool.parse(args, files))
			return *exitCode;
		return tool.usageError("missing command");
	}
	const std::string& command = args[0];
	const std::vector<std::string> rest(args.begin() + 1, args.end());
	// The usage is picked before the command is checked. An unknown command would get
	// kFactoryUsage, but it is refused on the next line before any use.
	const char* usage = command == "list" ? kListUsage : command == "extract" ? kExtractUsage : kFactoryUsage;
	if (command != "list" && command != "extract" && command != "factory")
		return tool.usageError("unknown command '" + command + "'");
	// A command line per command, so --help after a command prints that command's usage.
	const toolbase::CommandLine line(kTool, std::string(kTool) + " " + command, usage);
	if (const auto exitCode = line.parse(rest, files))
		return *exitCode;
	if (command == "list")
	{
		if (files.empty())
			return line.usageError("list needs at least one file");
		bool allValid = true;
		for (const auto& file : files)
		{
			const Collection collection = collect(file);
			printListing(collection);
			// reportProblems comes before && so every file is reported even after an earlier one
			// failed.
			allValid = reportProblems(collection) && allValid;
		}
		return allValid ? kExitOk : kExitInvalidInput;
	}
	if (command == "extract")
	{
		if (files.size() != 2)
			return line.usageError("extract needs an input file and an output file");
		return extract(files[0], files[1]);
	}
	if (files.size() != 1)
		return line.usageError("factory needs an output folder");
	return writeFactoryBanks(files[0]);
}
