#include "support/display.h"
#include "support/quietPluginListener.h"
#include "support/testFiles.h"

#include "velklib/velkplugin.h"
#include "velklib/velksysex.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The Play page of the VST 2.4 plug-in in the editor host, as a person uses it: paging
// through the list and clicking a preset, searching, copying and pasting through the
// context menu, exporting a bank and importing it into a fresh instance. The file selector
// is a stand-in zenity that answers a path. Points are those of the editor at 1024 x 576.

namespace
{
	// The list: four columns of eight entries.
	int entryX(int k) { return 340 + (k / 8) * 152; }
	int entryY(int k) { return 416 + (k % 8) * 18; }
	std::string entryPoint(int k) { return std::to_string(entryX(k)) + " " + std::to_string(entryY(k)); }
	constexpr const char* kPageNext = "245 456";
	constexpr const char* kSearchField = "760 374";
	constexpr const char* kBankImport = "132 537";
	constexpr const char* kBankExport = "224 537";
	// The context menu opens under the entry: "Copy", then "Paste".
	constexpr int kCopyBelow = 18;
	constexpr int kPasteBelow = 39;

	// The host renders as the note the render step plays: key 60, half a second held and half
	// a second released, in blocks of 256 samples at 48 kHz.
	constexpr int kBlockSize = 256;
	constexpr int kHeldBlocks = 48000 / 2 / kBlockSize;

	std::vector<float> readRendering(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::vector<float> samples(2 * kHeldBlocks * kBlockSize);
		in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
		samples.resize(static_cast<size_t>(in.gcount()) / sizeof(float));
		return samples;
	}

	// The engine itself playing the preset: the left output of the same note.
	std::vector<float> engineRendering(uint32_t preset)
	{
		QuietPluginListener listener;
		velklib::Plugin plugin(&listener, velklib::PluginType::Vst2);
		plugin.setSampleRate(48000);
		plugin.setCurrentPresetIndex(preset);
		std::vector<float> samples, left(kBlockSize), right(kBlockSize);
		float* outputs[] = {left.data(), right.data()};
		for (int block = 0; block < 2 * kHeldBlocks; ++block)
		{
			if (block == 0 || block == kHeldBlocks)
			{
				velklib::SMidiEvent note;
				note.status = block == 0 ? 0x90 : 0x80;
				note.data1 = 60;
				note.data2 = block == 0 ? 100 : 0;
				plugin.addMidiEvent(note);
			}
			plugin.process(outputs, 2, kBlockSize);
			samples.insert(samples.end(), left.begin(), left.end());
		}
		return samples;
	}

	float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
	{
		if (a.size() != b.size())
			return INFINITY;
		float largest = 0;
		for (size_t i = 0; i < a.size(); ++i)
			largest = std::max(largest, std::fabs(a[i] - b[i]));
		return largest;
	}

	// The brightest pixel of the entry's text: the names are light on a dark list.
	int brightestInEntry(const std::string& png, int k)
	{
		cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
		int brightest = -1;
		if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
		{
			const int stride = cairo_image_surface_get_stride(image);
			for (int y = entryY(k) - 6; y <= entryY(k) + 6; ++y)
				for (int x = entryX(k) - 25; x <= entryX(k) + 60; ++x)
				{
					const auto* row = cairo_image_surface_get_data(image) + y * stride;
					const uint32_t rgb = reinterpret_cast<const uint32_t*>(row)[x];
					brightest = std::max(brightest, static_cast<int>((rgb >> 8) & 0xFF));
				}
		}
		cairo_surface_destroy(image);
		return brightest;
	}

	class PresetBrowserInTheHost : public DisplayTest
	{
	protected:
		void SetUp() override
		{
			DisplayTest::SetUp();
			folder = testing::TempDir() + "preset-browser/";
			std::filesystem::remove_all(folder);
			std::filesystem::create_directories(folder);
			// The stand-in file selector: the path of the environment for saving or opening.
			const std::string zenity = folder + "zenity";
			std::ofstream(zenity) << "#!/bin/sh\ncase \"$*\" in *--save*) echo \"$SAVE_AS\";; *) echo \"$OPEN\";; "
			                         "esac\n";
			std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
		}
		void TearDown() override { std::filesystem::remove_all(folder); }

		CommandResult run(const std::string& script, const std::string& environment = "")
		{
			const std::string path = folder + "script.txt";
			std::ofstream(path) << script;
			return runCommand(environment + " PATH='" + folder + "':\"$PATH\" " + VELKORA_EDITOR_HOST +
			                  " --no-audio --delay 100 --script " + path + " '" + VELKORA_VST2_PLUGIN + "' 2>&1");
		}

		std::string folder;
	};
}

TEST_F(PresetBrowserInTheHost, AClickedPresetSoundsAsTheEnginePlayingIt)
{
	// A page on, the third entry: preset 34.
	const CommandResult result =
	    run(std::string("click ") + kPageNext + "\nclick " + entryPoint(2) + "\nrender " + folder + "clicked.raw\n");
	ASSERT_EQ(result.exitCode, 0) << result.output;
	const std::vector<float> clicked = readRendering(folder + "clicked.raw");
	EXPECT_LT(largestDifference(clicked, engineRendering(34)), 1e-5f);
	for (const uint32_t other : {0u, 33u, 35u})
		EXPECT_GT(largestDifference(clicked, engineRendering(other)), 1e-2f) << other;
}

TEST_F(PresetBrowserInTheHost, ASearchShowsOnlyTheMatchingNames)
{
	std::vector<uint32_t> hits;
	{
		QuietPluginListener listener;
		velklib::Plugin plugin(&listener, velklib::PluginType::Vst2);
		plugin.searchSingles(hits, "pia", 1000);
	}
	ASSERT_GT(hits.size(), 1u);
	ASSERT_LT(hits.size(), 31u);
	ASSERT_NE(hits[1], 1u); // the second entry plays another preset than without the search
	const std::string shot = folder + "search.png";
	const CommandResult result = run(std::string("click ") + kSearchField + "\ntype pia\nwait 1000\nscreenshot " +
	                                 shot + "\nclick " + entryPoint(1) + "\nrender " + folder + "hit.raw\n");
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_LT(largestDifference(readRendering(folder + "hit.raw"), engineRendering(hits[1])), 1e-5f);
	const auto last = static_cast<int>(hits.size()) - 1;
	EXPECT_GT(brightestInEntry(shot, last), 150);
	for (int k = last + 1; k < 32; ++k)
		EXPECT_LT(brightestInEntry(shot, k), 100) << "entry " << k << " is not empty";
}

// A preset copied over its neighbour, the page exported, and a fresh instance importing the
// file exports the same bytes.
TEST_F(PresetBrowserInTheHost, AnExportedBankImportsIntoAFreshInstanceAsItWas)
{
	const std::string exported = folder + "bank.syx";
	const std::string copyPaste = "click " + entryPoint(0) + " right\nclick " + std::to_string(entryX(0)) + " " +
	                              std::to_string(entryY(0) + kCopyBelow) + "\nclick " + entryPoint(1) +
	                              " right\nclick " + std::to_string(entryX(1)) + " " +
	                              std::to_string(entryY(1) + kPasteBelow) + "\n";
	const CommandResult first = run(copyPaste + "click " + kBankExport + "\n", "SAVE_AS='" + folder + "bank'");
	ASSERT_EQ(first.exitCode, 0) << first.output;
	const CommandResult second = run(std::string("click ") + kBankImport + "\nclick " + kBankExport + "\n",
	                                 "OPEN='" + exported + "' SAVE_AS='" + folder + "again.syx'");
	ASSERT_EQ(second.exitCode, 0) << second.output;

	const std::vector<uint8_t> bank = readWholeFile(exported);
	ASSERT_FALSE(bank.empty()) << first.output;
	EXPECT_EQ(readWholeFile(folder + "again.syx"), bank);
	// The page went out with the pasted preset: the second single is the first's copy.
	velklib::Sysex::SysexResult page;
	ASSERT_TRUE(velklib::Sysex::readBuffer(page, bank, velklib::Sysex::kAnyChannel));
	ASSERT_EQ(page.singles.size(), 32u);
	EXPECT_STREQ(page.singles[1].name, page.singles[0].name);
	EXPECT_STRNE(page.singles[2].name, page.singles[0].name);
}
