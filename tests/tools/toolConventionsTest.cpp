/*
 * Runs each velkora command-line tool as a child process through runCommand and checks its exit
 * status and output against expected text. The kTools table drives the checks shared by all tools:
 * --version, --help and an unknown option. The per-tool tests build lists of bad inputs and
 * outputs, such as folders, endless devices, oversized sparse files, truncated files and missing
 * paths, and pass them to expectRuns. Temporary files are created before each case list, so every
 * path a case names exists when its run starts.
 */
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// What every tool does with options and with inputs that are not what they should be:
// a clear message and an exit status, never a crash or a read without end.
namespace
{
	// An empty part always matches, because find of an empty string returns 0.
	bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

	// The sub-command is put before --help and --bogus but not before --version, so a tool with a
	// sub-command, here velkora-syx list, is asked for its version at top level.
	struct Tool
	{
		const char* name;
		const char* path;
		const char* command; // a sub-command, or empty
	};
	const Tool kTools[] = {
	    {"velkora-render", VELKORA_RENDER_TOOL, ""},
	    {"velkora-syx", VELKORA_SYX_TOOL, "list"},
	    {"velkora-wave", VELKORA_WAVE_TOOL, ""},
	    {"velkora-validate", VELKORA_VALIDATE_TOOL, ""},
	    {"velkora-ui-snapshot", VELKORA_UI_SNAPSHOT_TOOL, ""},
	};

	// A file of `size` bytes that takes no room on disk.
	struct SparseFile : TempFile
	{
		// resize_file pads the empty temporary file with zeros up to `size`, so a file just past a
		// tool's limit costs nothing to write.
		SparseFile(uintmax_t size, const std::string& suffix) : TempFile({}, suffix)
		{
			std::filesystem::resize_file(path(), size);
		}
	};

	// The arguments are pasted after the tool path into a shell command line, so they may carry
	// redirections such as < /dev/zero. The message only has to appear somewhere in the output.
	struct HostileCase
	{
		const char* what;
		std::string arguments; // after the tool
		int exitCode;
		std::string message;
	};

	// Each case is checked with EXPECT, so a wrong case is reported and the remaining cases still
	// run. SCOPED_TRACE adds the case's label and arguments to every failure inside this
	// iteration.
	void expectRuns(const std::string& tool, const std::vector<HostileCase>& cases)
	{
		for (const HostileCase& c : cases)
		{
			SCOPED_TRACE(std::string(c.what) + ": " + c.arguments);
			const CommandResult run = runCommand(tool + " " + c.arguments);
			EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
			EXPECT_TRUE(contains(run.output, c.message)) << run.output;
		}
	}

	// Root reads files whatever their mode: a file without read permission is unreadable
	// only for others. /proc/self/mem is a regular file nobody can read from its start.
	const char* const kUnreadable = "/proc/self/mem";
	// This text is shared by the render and syx cases and includes the strerror text, so the tools
	// must report the read's errno and not just that the read failed.
	const char* const kUnreadableReason = "cannot read /proc/self/mem: Input/output error";

	// One track: note-on for note 60 at velocity 100, note-off 0x60 (96) ticks later, then the
	// end-of-track meta event. It serves as the good input wherever only the output side is under
	// test.
	std::vector<uint8_t> shortMidi()
	{
		return midiFile({varLen(0) + std::vector<uint8_t>{0x90, 60, 100, 0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0}});
	}

	std::vector<uint8_t> truncatedMidi()
	{
		auto file = shortMidi();
		// Cutting 6 bytes from the end cuts into the note-off and drops the end-of-track event.
		// Render must report this as "file ends inside a chunk".
		file.resize(file.size() - 6);
		return file;
	}
}

// The unknown-option output must match exactly, with exit 2. Its Try hint names the tool plus its
// sub-command, for example "Try 'velkora-syx list --help'".
TEST(ToolConventions, VersionHelpAndUnknownOptions)
{
	for (const Tool& tool : kTools)
	{
		SCOPED_TRACE(tool.name);
		// *tool.command tests whether the sub-command is empty, so a space is added only when
		// there is one: "velkora-render" versus "velkora-syx list".
		const std::string command = std::string(tool.path) + (*tool.command ? " " : "") + tool.command;
		const std::string shown = std::string(tool.name) + (*tool.command ? " " : "") + tool.command;

		const CommandResult version = runCommand(std::string(tool.path) + " --version");
		EXPECT_EQ(version.exitCode, 0);
		// " 0." after the name requires a major version of zero.
		EXPECT_TRUE(contains(version.output, std::string(tool.name) + " 0.")) << version.output;

		const CommandResult help = runCommand(command + " --help");
		EXPECT_EQ(help.exitCode, 0);
		EXPECT_TRUE(contains(help.output, "usage: " + shown)) << help.output;

		const CommandResult bogus = runCommand(command + " --bogus x");
		EXPECT_EQ(bogus.exitCode, 2);
		EXPECT_EQ(bogus.output, std::string(tool.name) + ": unknown option --bogus\nTry '" + shown + " --help'\n");
	}
}

// None of the files named here exist, yet each case must exit 2 with the range message rather than
// fail on a missing file. So the options are checked before any file is opened.
TEST(ToolConventions, ValuesOutOfRangeNameTheRange)
{
	const struct
	{
		const char* tool;
		const char* arguments;
		const char* message;
	} cases[] = {
	    {VELKORA_RENDER_TOOL, "--rate 5 a.mid b.wav", "--rate needs a number from 8000 to 384000, not '5'"},
	    {VELKORA_RENDER_TOOL, "--single 968 a.mid b.wav", "--single needs a whole number from 0 to 967, not '968'"},
	    {VELKORA_RENDER_TOOL, "--outputs 4 a.mid b.wav", "--outputs needs 2 or 8, not '4'"},
	    {VELKORA_RENDER_TOOL, "--gain=61 a.mid b.wav", "--gain needs a number from -60 to 60, not '61'"},
	    {VELKORA_RENDER_TOOL, "--single 1 --multi 2 a.mid b.wav", "--single and --multi cannot be used together"},
	    {VELKORA_WAVE_TOOL, "--repeats 0 1 x.wav", "--repeats needs a whole number from 1 to 1000, not '0'"},
	    {VELKORA_WAVE_TOOL, "257 x.wav", "WAVEFORM needs a whole number from 1 to 256, not '257'"},
	    {VELKORA_VALIDATE_TOOL, "--instances 0 x.so", "--instances needs a whole number from 1 to 1000, not '0'"},
	    {VELKORA_SYX_TOOL, "convert x", "unknown command 'convert'"},
	};
	for (const auto& c : cases)
	{
		const CommandResult run = runCommand(std::string(c.tool) + " " + c.arguments);
		EXPECT_EQ(run.exitCode, 2) << c.arguments;
		EXPECT_TRUE(contains(run.output, c.message)) << run.output;
		EXPECT_TRUE(contains(run.output, "Try '")) << run.output;
	}
}

TEST(ToolConventions, RenderRefusesInputsThatAreNoMidiFile)
{
	// One byte past 4 MiB (4u << 20 = 4,194,304 bytes), which is the limit in the expected
	// message.
	const SparseFile huge((4u << 20) + 1, ".mid");
	const TempFile truncated(truncatedMidi(), ".mid");
	const TempFile good(shortMidi(), ".mid");
	// One note after 2^28 ticks at the slowest tempo: a render of a year and a half.
	const TempFile endless(midiFile({varLen(0) + std::vector<uint8_t>{0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF} +
	                                 varLen(0x0FFFFFFF) + std::vector<uint8_t>{0x90, 60, 100, 0, 0xFF, 0x2F, 0}}),
	                       ".mid");
	TempFile wav({}, ".wav");
	const std::string out = " " + wav.path();
	std::vector<HostileCase> cases = {
	    {"folder", "/tmp" + out, 1, "velkora-render: /tmp is a folder, not a MIDI file"},
	    {"endless device", "/dev/zero" + out, 1, "/dev/zero is a device, not a MIDI file"},
	    {"endless standard input", "-" + out + " < /dev/zero", 1,
	     "standard input is larger than the 4 MiB a MIDI file may have"},
	    {"huge file", huge.path() + out, 1, huge.path() + " is larger than the 4 MiB a MIDI file may have"},
	    {"missing file", "/nonexistent/song.mid" + out, 1, "cannot open /nonexistent/song.mid: No such file"},
	    {"unreadable file", kUnreadable + out, 1, kUnreadableReason},
	    {"truncated file", truncated.path() + out, 1, truncated.path() + ": file ends inside a chunk"},
	    {"render of years", endless.path() + out, 1, "longer than the 405:47.9 that a WAV file of 2 channels holds"},
	    {"missing output folder", good.path() + " /nonexistent-folder/out.wav", 1,
	     "cannot write /nonexistent-folder/out.wav: No such file or directory"},
	    {"state file that is a folder", "--plugin x.so --load-state /tmp " + good.path() + out, 1,
	     "/tmp is a folder, not a state file"},
	    {"plug-in that is a device", "--plugin /dev/zero " + good.path() + out, 1,
	     "/dev/zero is a device, not a plug-in"},
	};
	// Root can read a mode-0 file, so the permission case is added only when the tool runs as
	// another user. The file is created and chmodded either way.
	const TempFile locked({1, 2, 3}, ".mid");
	chmod(locked.path().c_str(), 0);
	if (geteuid() != 0)
		cases.push_back({"file without read permission", locked.path() + out, 1, "Permission denied"});
	expectRuns(VELKORA_RENDER_TOOL, cases);
}

TEST(ToolConventions, SyxReportsInputsThatAreNoPatchFile)
{
	// One byte past the 16 MiB limit for patch files. The huge-file message is matched from the
	// word after the path.
	const SparseFile huge((16u << 20) + 1, ".syx");
	const std::vector<HostileCase> cases = {
	    {"folder", "list /tmp", 1, "velkora-syx: /tmp is a folder, not a patch file"},
	    {"endless device", "list /dev/zero", 1, "/dev/zero is a device, not a patch file"},
	    {"endless standard input", "list - < /dev/zero", 1,
	     "standard input is larger than the 16 MiB a patch file may have"},
	    {"huge file", "list " + huge.path(), 1, " is larger than the 16 MiB a patch file may have"},
	    {"missing file", "extract /nonexistent/bank.syx out.syx", 1,
	     "cannot open /nonexistent/bank.syx: No such file or directory"},
	    {"unreadable file", std::string("list ") + kUnreadable, 1, kUnreadableReason},
	    {"missing output folder",
	     std::string("extract ") + VELKORA_EXAMPLES_DIR + "/starter-bank.syx /nonexistent-folder/out.syx", 1,
	     "cannot write /nonexistent-folder/out.syx: No such file or directory"},
	};
	expectRuns(VELKORA_SYX_TOOL, cases);
}

// /dev/full opens fine but fails every write with ENOSPC, so the tool must check its writes and
// not only the open.
TEST(ToolConventions, WaveReportsOutputsThatCannotBeWritten)
{
	const std::vector<HostileCase> cases = {
	    {"missing output folder", "1 /nonexistent-folder/out.wav", 1,
	     "cannot write /nonexistent-folder/out.wav: No such file or directory"},
	    {"output that is a folder", "1 /tmp", 1, "cannot write /tmp: Is a directory"},
	    {"full device", "1 /dev/full", 1, "cannot write /dev/full: No space left on device"},
	};
	expectRuns(VELKORA_WAVE_TOOL, cases);
}

// Validate exits 2 for each refusal here, whereas render and syx exit 1.
TEST(ToolConventions, ValidateRefusesWhatIsNoPlugIn)
{
	const auto plugin = readWholeFile(VELKORA_VST2_PLUGIN);
	// The first 1000 bytes of the real VST2 plug-in. Only the "cannot load PATH: " prefix is
	// checked, because the loader's own reason follows it.
	const TempFile truncated({plugin.begin(), plugin.begin() + 1000}, ".so");
	const std::string bundle = ::testing::TempDir() + "Empty.vst3";
	// A bundle folder with a Contents folder but no module. It is passed with a trailing slash,
	// and the message must still name Empty.vst3.
	std::filesystem::create_directories(bundle + "/Contents");
	const std::vector<HostileCase> cases = {
	    {"folder", "/tmp", 2, "velkora-validate: /tmp is a folder, not a plug-in"},
	    {"endless device", "/dev/zero", 2, "/dev/zero is a device, not a plug-in"},
	    {"missing file", "/nonexistent/synth.so", 2, "cannot open /nonexistent/synth.so: No such file or directory"},
	    {"bundle without a module", bundle + "/", 2,
	     "Empty.vst3 holds no module: there is no " + bundle + "/Contents/"},
	    {"truncated file", truncated.path(), 2, "cannot load " + truncated.path() + ": "},
	};
	expectRuns(VELKORA_VALIDATE_TOOL, cases);
	// expectRuns only records failures, so this line is reached even when cases fail.
	std::filesystem::remove_all(bundle);
}
