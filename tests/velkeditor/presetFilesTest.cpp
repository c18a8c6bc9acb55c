// The preset browser's files below the file selector: reading .syx and .mid files whatever
// they hold, writing without half-written files, and importing and exporting presets.

#include "presetFiles.h"

#include "support/quietPluginListener.h"
#include "support/testFiles.h"

#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using velklib::PlayMode;

namespace
{
	// Gives every test its own empty folder and a VST3 plugin instance with a quiet listener.
	// SetUp clears the folder first, so files left by an aborted run cannot change the outcome.
	class PresetFiles : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			folder = fs::path(testing::TempDir()) / "preset-files";
			fs::remove_all(folder);
			fs::create_directories(folder);
		}
		void TearDown() override { fs::remove_all(folder); }

		// Writes the bytes to a file of that name in the folder, replacing any earlier file, and
		// returns its path.
		std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
		{
			const std::string path = (folder / name).string();
			std::ofstream(path, std::ios::binary)
			    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
			return path;
		}

		// The dumps of singles first .. first + count - 1, one block each.
		static std::vector<uint8_t> singleDumps(const velklib::Plugin& plugin, uint32_t first, uint32_t count)
		{
			// All presets are read first, then each is encoded as its own system-exclusive
			// message, so count singles give count messages in a row.
			std::vector<velklib::SinglePreset> singles(count);
			for (uint32_t i = 0; i < count; ++i)
				plugin.getSingle(singles[i], first + i);
			std::vector<uint8_t> bytes;
			for (const auto& single : singles)
			{
				std::vector<uint8_t> one;
				velklib::Sysex::writeSingle(one, single, 0, velklib::InternalUpper, 0);
				bytes.insert(bytes.end(), one.begin(), one.end());
			}
			return bytes;
		}

		static std::vector<uint8_t> state(velklib::Plugin& plugin)
		{
			std::vector<uint8_t> bytes;
			plugin.getState(bytes);
			return bytes;
		}

		// A standard MIDI file of one track whose one event is the system-exclusive message.
		static std::vector<uint8_t> midiFileOf(const std::vector<uint8_t>& message)
		{
			// In a standard MIDI file a sysex event is the F0 status, a variable-length count,
			// then the rest of the message through F7. So the F0 is left out of the body, and an
			// end-of-track meta event closes the track.
			const std::vector<uint8_t> body(message.begin() + 1, message.end());
			return midiFile({std::vector<uint8_t>{0x00, 0xF0} + varLen(static_cast<uint32_t>(body.size())) + body +
			                 std::vector<uint8_t>{0x00, 0xFF, 0x2F, 0x00}});
		}

		QuietPluginListener listener;
		velklib::Plugin plugin{&listener, velklib::PluginType::Vst3};
		fs::path folder;
	};
}

TEST(PresetFileNames, TheSysexExtensionIsAddedOnlyWhereItIsMissing)
{
	// .syx is added only when the name does not end in it; a .syx in the middle, as in a.syx.bak,
	// does not count.
	EXPECT_EQ(presetFiles::fixFileExtension("/tmp/bank"), "/tmp/bank.syx");
	EXPECT_EQ(presetFiles::fixFileExtension("/tmp/a.syx.bak"), "/tmp/a.syx.bak");
	EXPECT_EQ(presetFiles::fixFileExtension("/tmp/a.syx"), "/tmp/a.syx");
}

// Whatever the file is, a failed import says why and leaves every preset as it was.
TEST_F(PresetFiles, AFileThatCannotBeImportedIsExplainedAndChangesNothing)
{
	const std::vector<uint8_t> single = singleDumps(plugin, 5, 1);
	const std::string tooLarge = file("huge.syx", {});
	fs::resize_file(tooLarge, presetFiles::kMaxFileSize + 1);
	std::vector<uint8_t> truncated = single;
	truncated.resize(50);
	std::vector<uint8_t> damagedMidi = midiFileOf(single);
	damagedMidi.resize(30);
	std::vector<uint8_t> otherInstrument = single;
	// The manufacturer byte is changed, so the file reads fine but its data is refused.
	otherInstrument[1] = 0x41;
	const struct Case
	{
		std::string path;
		std::string reason;
	} cases[] = {
	    {(folder / "gone.syx").string(), "No such file or directory"},
	    {folder.string(), "It is a folder."},
	    {file("empty.syx", {}), "The file is empty."},
	    {tooLarge, presetFiles::kTooLarge},
	    {file("text.syx", {'h', 'e', 'l', 'l', 'o'}), "neither system-exclusive data nor a standard MIDI file"},
	    {file("truncated.syx", truncated), "truncated"},
	    {file("damaged.mid", damagedMidi), "The MIDI file is damaged"},
	    {file("other.syx", otherInstrument), ""},
	};
	const std::vector<uint8_t> before = state(plugin);
	bool asked = false;
	for (const Case& c : cases)
	{
		const std::string bank = presetFiles::importBank(plugin, 0, c.path, [&](const std::string&) {
			asked = true;
			return true;
		});
		const std::string one = presetFiles::importPreset(plugin, 0, c.path);
		// An empty reason marks a file that reads without trouble but whose data is refused. Both
		// imports then give the sysex step's messages instead of a read error.
		if (c.reason.empty())
		{
			EXPECT_EQ(bank, "Failed to import Sysex data") << c.path;
			EXPECT_EQ(one, "Failed to import Sysex data, file may be corrupted") << c.path;
		}
		else
		{
			EXPECT_EQ(bank.rfind("Failed to read file\n\n", 0), 0u) << bank;
			EXPECT_NE(bank.find(c.reason), std::string::npos) << c.path << ": " << bank;
			EXPECT_EQ(one.rfind("Unable to open file.\n\n", 0), 0u) << one;
		}
	}
	// No file here gets far enough for importBank to ask its question, and none changes any
	// preset.
	EXPECT_FALSE(asked);
	EXPECT_EQ(state(plugin), before);
}

TEST_F(PresetFiles, AMidiFileHoldingOneSingleImportsIntoThePreset)
{
	const std::vector<uint8_t> single = singleDumps(plugin, 7, 1);
	std::vector<uint8_t> bytes;
	std::string reason;
	// readFile turns the MIDI file back into the raw message, equal to the original dump.
	ASSERT_TRUE(presetFiles::readFile(bytes, file("one.mid", midiFileOf(single)), reason)) << reason;
	EXPECT_EQ(bytes, single);

	// The file has no extension, yet its MIDI content is still recognised and imported.
	EXPECT_EQ(presetFiles::importPreset(plugin, 2, file("one", midiFileOf(single))), "");
	EXPECT_EQ(plugin.getPresetName(2), plugin.getPresetName(7));
	EXPECT_EQ(singleDumps(plugin, 2, 1), single);

	EXPECT_EQ(presetFiles::importPreset(plugin, 3, file("two.syx", singleDumps(plugin, 0, 2))),
	          "File contained more than one single, please import as Bank");
	plugin.setPlayMode(PlayMode::Multi);
	// In multi mode importPreset expects a multi, so a file with only a single is refused.
	EXPECT_EQ(presetFiles::importPreset(plugin, 3, file("one.syx", single)), "File didn't contain any Multis");
}

// A page exported and imported into a fresh instance holds the same dumps.
TEST_F(PresetFiles, AnExportedPageImportsIntoAFreshInstanceAsItWas)
{
	plugin.setCurrentPresetIndex(33);
	plugin.setCurrentSingleName("Exported");
	const std::string path = (folder / "page.syx").string();
	ASSERT_EQ(presetFiles::exportPage(plugin, 32, path), "");

	QuietPluginListener otherListener;
	velklib::Plugin fresh{&otherListener, velklib::PluginType::Vst2};
	// The fresh instance must differ first, or the equality after the import would prove nothing.
	ASSERT_NE(singleDumps(fresh, 32, 32), singleDumps(plugin, 32, 32));
	// One page fits, so the callback, which would answer no, is not consulted; otherwise the dumps
	// below would not match.
	ASSERT_EQ(presetFiles::importBank(fresh, 32, path, [](const std::string&) { return false; }), "");
	EXPECT_EQ(singleDumps(fresh, 32, 32), singleDumps(plugin, 32, 32));
	// A prefix match: rfind at position 0 matches only at the start, so characters after the set
	// name are allowed.
	EXPECT_EQ(fresh.getPresetName(33).rfind("Exported", 0), 0u);

	// A multi likewise, as one preset into another place.
	plugin.setPlayMode(PlayMode::Multi);
	fresh.setPlayMode(PlayMode::Multi);
	ASSERT_EQ(presetFiles::exportPreset(plugin, 3, path), "");
	ASSERT_EQ(presetFiles::importPreset(fresh, 9, path), "");
	EXPECT_EQ(fresh.getPresetName(9), plugin.getPresetName(3));
}

TEST_F(PresetFiles, MoreThanAPageAsksFirstAndNeverRunsPastTheLastPreset)
{
	const std::string forty = file("forty.syx", singleDumps(plugin, 100, 40));
	// The first preset index of the last page, for example 99 / 32 × 32 = 96 for a count of 100.
	const uint32_t lastPage = (plugin.getPresetCount() - 1) / 32 * 32;
	std::vector<std::string> questions;
	// Builds a callback that records each question it gets and gives the fixed answer.
	auto answer = [&](bool yes) {
		return [&questions, yes](const std::string& question) {
			questions.push_back(question);
			return yes;
		};
	};
	const std::vector<uint8_t> before = state(plugin);
	// 40 singles cannot fit from the last page, so the import is refused before any question.
	EXPECT_EQ(presetFiles::importBank(plugin, lastPage, forty, answer(true)),
	          "Imported file contains more Singles than there is space left. Please select a lower page to start "
	          "import.");
	EXPECT_TRUE(questions.empty());
	// Answering no is not an error: the result is empty and every preset stays as it was.
	EXPECT_EQ(presetFiles::importBank(plugin, 0, forty, answer(false)), "");
	ASSERT_EQ(questions.size(), 1u);
	EXPECT_EQ(questions[0].rfind("Imported file contains more Singles than will fit on one page", 0), 0u);
	EXPECT_EQ(state(plugin), before);
	// Answering yes writes all 40, running from page 0 into page 1.
	EXPECT_EQ(presetFiles::importBank(plugin, 0, forty, answer(true)), "");
	EXPECT_EQ(singleDumps(plugin, 0, 40), singleDumps(plugin, 100, 40));
}

TEST_F(PresetFiles, WritingReplacesTheFileWholeOrLeavesItAsItWas)
{
	const std::string path = file("bank.syx", {1, 2, 3});
	std::string reason;
	ASSERT_TRUE(presetFiles::writeToFile(path, {0xF0, 0xF7}, reason)) << reason;
	EXPECT_EQ(readWholeFile(path), (std::vector<uint8_t>{0xF0, 0xF7}));

	// A folder without write permission: the old file stays, and nothing is left beside it.
	chmod(folder.c_str(), 0555);
	const bool written = presetFiles::writeToFile(path, {0xF0, 0x00, 0xF7}, reason);
	chmod(folder.c_str(), 0755);
	if (geteuid() != 0)
	{
		EXPECT_FALSE(written);
		EXPECT_EQ(reason, "Permission denied");
		EXPECT_EQ(readWholeFile(path), (std::vector<uint8_t>{0xF0, 0xF7}));
	}
	// A missing parent folder also fails, and exportPreset passes the system's reason on after its
	// own line.
	EXPECT_FALSE(presetFiles::writeToFile((folder / "none" / "x.syx").string(), {0xF0, 0xF7}, reason));
	EXPECT_EQ(presetFiles::exportPreset(plugin, 0, (folder / "none" / "x.syx").string()),
	          "Failed to create file\n\nNo such file or directory");
	// Only bank.syx may remain: no failed write leaves a partial or temporary file beside it.
	size_t files = 0;
	for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
		++files;
	EXPECT_EQ(files, 1u);
}
