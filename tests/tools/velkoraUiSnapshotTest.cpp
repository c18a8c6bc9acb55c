/*
 * Runs the UI snapshot tool, which draws the editor's UI description into a PNG. It checks the
 * image size, that two identical runs give identical bytes, the effect of hiding views, and the
 * message and exit code for each input the tool cannot draw. snapshot() adds a temporary output
 * path after the arguments, runs the tool and reads back the file. The tests check the exit code
 * before they trust the image. The size is read straight from the PNG header, without decoding the
 * picture.
 */
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

	struct Snapshot
	{
		CommandResult run;
		std::vector<uint8_t> png;
	};

	Snapshot snapshot(const std::string& arguments)
	{
		TempFile out({}, ".png");
		Snapshot shot;
		shot.run = runCommand(std::string(VELKORA_UI_SNAPSHOT_TOOL) + " " + arguments + " " + out.path());
		shot.png = readWholeFile(out.path());
		return shot;
	}

	uint32_t bigEndian32(const std::vector<uint8_t>& bytes, size_t at)
	{
		// PNG stores its integers most significant byte first.
		return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
	}

	// Width and height from the PNG's image header.
	std::pair<uint32_t, uint32_t> pngSize(const std::vector<uint8_t>& png)
	{
		// After the 8-byte signature come the IHDR chunk's length and type (type at offset 12),
		// then width at 16 and height at 20. A shorter file, or one without IHDR there, gives 0 x
		// 0, so the size check fails instead of reading past the end.
		if (png.size() < 24 || std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
			return {0, 0};
		return {bigEndian32(png, 16), bigEndian32(png, 20)};
	}
}

TEST(VelkoraUiSnapshot, DrawsTheEditorsTemplateScaledToTheWidth)
{
	const struct
	{
		std::string arguments;
		uint32_t width;
		uint32_t height;
	} cases[] = {
	    {"", 1024, 576},
	    {"--width 640", 640, 360},
	    {std::string("--document ") + VELKORA_UI_DESCRIPTION + " --template Velkora --width 2560", 2560, 1440},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.arguments);
		const Snapshot shot = snapshot(c.arguments);
		ASSERT_EQ(shot.run.exitCode, 0) << shot.run.output;
		// In every case the height is width × 9 / 16, for example 640 gives 360. The tool prints
		// the template name with the size it drew.
		EXPECT_TRUE(contains(shot.run.output, "Velkora, " + std::to_string(c.width) + " x " + std::to_string(c.height)))
		    << shot.run.output;
		EXPECT_EQ(pngSize(shot.png), std::make_pair(c.width, c.height));
	}
}

TEST(VelkoraUiSnapshot, HidesViewsByName)
{
	const Snapshot all = snapshot("");
	const Snapshot again = snapshot("");
	const Snapshot play = snapshot("--hide mode_edit,mode_edit_multi --hide mode_edit_system,fontExport");
	ASSERT_EQ(play.run.exitCode, 0) << play.run.output;
	// Two runs with the same arguments must match byte for byte, so any difference in the run with
	// hidden views comes from the hiding alone. Hiding must not change the image size.
	EXPECT_EQ(all.png, again.png);
	EXPECT_NE(play.png, all.png);
	EXPECT_EQ(pngSize(play.png), pngSize(all.png));
}

TEST(VelkoraUiSnapshot, NamesWhatItCannotDraw)
{
	const TempFile notADescription({'<', 'a', '/', '>'}, ".xml");
	const struct
	{
		std::string arguments;
		int exitCode;
		std::string message;
	} cases[] = {
	    {"--hide mode_play,modePlay", 1, "velkora-ui-snapshot: the template Velkora has no view named modePlay"},
	    {"--template Other", 1, "the UI description has no template Other"},
	    {"--document " + notADescription.path(), 1, "The document is no UI description: its root is a"},
	    {"--document /nonexistent/ui.xml", 1, "cannot open /nonexistent/ui.xml: No such file or directory"},
	    {"--width 100", 2, "--width needs a whole number from 160 to 5120, not '100'"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.arguments);
		const Snapshot shot = snapshot(c.arguments);
		EXPECT_EQ(shot.run.exitCode, c.exitCode) << shot.run.output;
		EXPECT_TRUE(contains(shot.run.output, c.message)) << shot.run.output;
	}
	// Writes to /dev/full always fail with 'No space left on device'. Given as the only argument,
	// it is the output path.
	const CommandResult full = runCommand(std::string(VELKORA_UI_SNAPSHOT_TOOL) + " /dev/full");
	EXPECT_EQ(full.exitCode, 1);
	EXPECT_TRUE(contains(full.output, "cannot write /dev/full: No space left on device")) << full.output;
}
