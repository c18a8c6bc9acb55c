/*
 * Runs the built sysex bank tool as a child process and checks its exit codes and printed text. It
 * covers listing the example bank from a raw .syx file and from a MIDI file, extracting the dumps
 * from the MIDI file, rejecting damaged input with a reason, usage errors, and writing the factory
 * banks. runTool puts the tool's path in front of each argument string, and contains searches the
 * combined output. Exit codes follow one scheme: 0 on success, 1 when a file cannot be read or
 * holds bad data, 2 for a command line the tool refuses.
 */
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
	// The same example bank in two containers, raw system-exclusive bytes and a standard MIDI
	// file; listing must give the same text for both.
	const std::string kBank = std::string(VELKORA_EXAMPLES_DIR) + "/starter-bank.syx";
	const std::string kMidiBank = std::string(VELKORA_EXAMPLES_DIR) + "/starter-bank.mid";

	CommandResult runTool(const std::string& arguments)
	{
		return runCommand(std::string(VELKORA_SYX_TOOL) + " " + arguments);
	}

	bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}

TEST(VelkoraSyx, ListsTheExampleBankInBothFileKinds)
{
	for (const auto& path : {kBank, kMidiBank})
	{
		const CommandResult run = runTool("list " + path);
		EXPECT_EQ(run.exitCode, 0) << run.output;
		EXPECT_TRUE(contains(run.output, "single  IA-1   Warm Saws")) << run.output;
		EXPECT_TRUE(contains(run.output, "single  IA-4   Pluck Bass")) << run.output;
		EXPECT_TRUE(contains(run.output, "multi   IA-1   Bass+Saws")) << run.output;
		EXPECT_TRUE(contains(run.output, "4 singles, 1 multis, 0 rejected messages")) << run.output;
	}
}

TEST(VelkoraSyx, ExtractTurnsAMidiFileIntoCleanDumps)
{
	TempFile out({}, ".syx");
	const CommandResult run = runTool("extract " + kMidiBank + " " + out.path());
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_TRUE(contains(run.output, "wrote 4 singles and 1 multis")) << run.output;
	// Byte equality shows that extract keeps nothing of the MIDI file but the dumps, and writes
	// them in the order of the .syx example.
	EXPECT_EQ(readWholeFile(out.path()), readWholeFile(kBank));
}

TEST(VelkoraSyx, ReportsDamagedFilesWithTheirReasons)
{
	const auto bank = readWholeFile(kBank);
	auto wrongChecksum = bank;
	// Flips the lowest bit of the byte at offset 95; the case table expects this to end as a
	// checksum rejection, not as a read failure.
	wrongChecksum[8 + 87] ^= 1;
	auto wrongManufacturer = bank;
	// In the MIDI standard, byte 1 of a system-exclusive message is the manufacturer ID, so this
	// message must be refused for its sender.
	wrongManufacturer[1] = 0x41;
	// Dropping the last 10 bytes cuts off the closing F7 of the final message, so the file ends
	// inside a message.
	const std::vector<uint8_t> truncated(bank.begin(), bank.end() - 10);

	struct Case
	{
		std::vector<uint8_t> bytes;
		const char* message;
	};
	const Case cases[] = {
	    {wrongChecksum, "rejected: Invalid checksum, expected"},
	    {wrongManufacturer, "rejected: Sysex from wrong manufacturer"},
	    {truncated, "ends without F7 (file truncated?)"},
	    {{}, "file is empty"},
	    {{0x00, 0x01, 0x02}, "no system-exclusive messages found"},
	    {{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 3, 0x00, 0xF0, 0x05},
	     "damaged MIDI file: Unexpected end of file inside a system exclusive event"},
	};
	// Each case goes through list, must exit with 1 and must name its reason. The last case is a
	// standard MIDI file whose track chunk holds only three bytes: delta time 0, the F0 status and
	// a length of 5, with none of the five data bytes.
	for (const auto& c : cases)
	{
		TempFile file(c.bytes, ".syx");
		const CommandResult run = runTool("list " + file.path());
		EXPECT_EQ(run.exitCode, 1) << run.output;
		EXPECT_TRUE(contains(run.output, c.message)) << run.output;
	}
}

TEST(VelkoraSyx, UsageAndMissingFiles)
{
	EXPECT_EQ(runTool("--help").exitCode, 0);
	// An empty command and an unknown command are usage errors with exit 2, while a missing file
	// is a runtime failure with exit 1.
	EXPECT_EQ(runTool("").exitCode, 2);
	EXPECT_EQ(runTool("convert x").exitCode, 2);
	EXPECT_EQ(runTool("extract " + kBank).exitCode, 2);

	const CommandResult missing = runTool("list /nonexistent/bank.syx");
	EXPECT_EQ(missing.exitCode, 1);
	EXPECT_TRUE(contains(missing.output, "cannot open /nonexistent/bank.syx: No such file or directory"))
	    << missing.output;
}

TEST(VelkoraSyx, WritesTheFactoryBanksThatListCleanly)
{
	const std::string dir = ::testing::TempDir() + "velkora-factory-banks";
	// The bank file names contain spaces, so paths are single-quoted to stay one argument.
	const CommandResult run = runTool("factory '" + dir + "'");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_EQ(readWholeFile(dir + "/Velk ROM Card A1-01.syx").size(), 8091u);
	EXPECT_EQ(readWholeFile(dir + "/Morvane Tesmo Module.syx").size(), 19400u);

	const CommandResult internal = runTool("list '" + dir + "/Morvane Velk Factory.syx'");
	EXPECT_EQ(internal.exitCode, 0) << internal.output;
	EXPECT_TRUE(contains(internal.output, "single  IA-1   Grand")) << internal.output;
	EXPECT_TRUE(contains(internal.output, "64 singles, 32 multis, 0 rejected messages")) << internal.output;
	const CommandResult tesmo = runTool("list '" + dir + "/Morvane Tesmo Module.syx'");
	EXPECT_EQ(tesmo.exitCode, 0) << tesmo.output;
	EXPECT_TRUE(contains(tesmo.output, "200 singles, 0 multis, 0 rejected messages")) << tesmo.output;
	std::filesystem::remove_all(dir);
}
