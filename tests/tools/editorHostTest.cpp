#include "support/display.h"
#include "support/testFiles.h"

#include <cairo.h>

#include <fstream>
#include <string>

// The editor host opens the test instruments' editors (VST3 and VST 2.4) under a display,
// acts on them as a person would, resizes them and takes screenshots.

namespace
{
	struct Screenshot
	{
		int width = 0;
		int height = 0;
		uint32_t topLeft = 0; // a pixel of the orange bar at the top of the test view
	};

	Screenshot readScreenshot(const std::string& path)
	{
		Screenshot shot;
		cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
		if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
		{
			shot.width = cairo_image_surface_get_width(image);
			shot.height = cairo_image_surface_get_height(image);
			shot.topLeft = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image))[2] & 0xFFFFFF;
		}
		cairo_surface_destroy(image);
		return shot;
	}

	// Drag the knob up, choose in the submenu, rename, press the button for a bigger
	// window; the points are those of the test view at 640 x 360.
	constexpr const char* kScript = R"(# the test view at 640 x 360
drag 80 150 80 70
click 300 195
move 260 290
wait 100
click 420 310
click 500 115
type Brass Pad
key Return
click 260 120
wait 200
)";

	class EditorHost : public DisplayTest
	{
	protected:
		CommandResult run(const std::string& plugin, const std::string& options)
		{
			const std::string script = testing::TempDir() + "editor-host-script.txt";
			std::ofstream(script) << kScript;
			screenshot = testing::TempDir() + "editor-host.png";
			std::remove(screenshot.c_str());
			return runCommand(std::string(VELKORA_EDITOR_HOST) + " --script " + script + " --screenshot " + screenshot +
			                  " " + options + " '" + plugin + "' 2>&1");
		}

		std::string screenshot;
	};

	// The knob's drag of 80 pixels turns the volume up by 0.4 from where the instrument has it.
	void expectAPersonsSession(const CommandResult& result, const std::string& volumeAfterDrag)
	{
		EXPECT_EQ(result.exitCode, 0) << result.output;
		EXPECT_NE(result.output.find("editor open 640 x 360"), std::string::npos) << result.output;
		EXPECT_NE(result.output.find("edit 0 " + volumeAfterDrag + "\n"), std::string::npos) << result.output;
		EXPECT_NE(result.output.find("Menu choice Brass"), std::string::npos) << result.output;
		EXPECT_NE(result.output.find("Name Brass Pad"), std::string::npos) << result.output;
		EXPECT_NE(result.output.find("resized by the editor to 960 x 540"), std::string::npos) << result.output;
	}
}

TEST_F(EditorHost, AVst3EditorFollowsAPersonAndTheHostsSize)
{
	const CommandResult result = run(VELKORA_TEST_SYNTH, "");
	expectAPersonsSession(result, "1.0000");
	const Screenshot shot = readScreenshot(screenshot);
	EXPECT_EQ(shot.width, 960);
	EXPECT_EQ(shot.height, 540);
	EXPECT_GT(shot.topLeft >> 16, 0xD0u); // drawn by the editor, not the host's grey

	// The host's window resized: the view takes the size and scales its design.
	const CommandResult resized = runCommand(std::string(VELKORA_EDITOR_HOST) + " --size 1280x720 --screenshot " +
	                                         screenshot + " '" + VELKORA_TEST_SYNTH + "' 2>&1");
	EXPECT_NE(resized.output.find("size 1280 x 720"), std::string::npos) << resized.output;
	EXPECT_EQ(readScreenshot(screenshot).width, 1280);
}

TEST_F(EditorHost, AVst2EditorRunsOnIdleCallsAndAsksForItsSize)
{
	const CommandResult result = run(VELKORA_VST2_TEST_PLUGIN, "");
	expectAPersonsSession(result, "0.6500");
	EXPECT_EQ(readScreenshot(screenshot).width, 960);
	const CommandResult resized = runCommand(std::string(VELKORA_EDITOR_HOST) + " --no-audio --size 1280x720 '" +
	                                         VELKORA_VST2_TEST_PLUGIN + "' 2>&1");
	EXPECT_EQ(resized.exitCode, 0);
	EXPECT_NE(resized.output.find("the editor cannot be resized by the host"), std::string::npos);
}

TEST_F(EditorHost, APluginWithoutAnEditorOrABadScriptIsReported)
{
	std::ofstream(testing::TempDir() + "bad-script.txt") << "wave 1 2\n";
	const CommandResult bad = runCommand(std::string(VELKORA_EDITOR_HOST) + " --script " + testing::TempDir() +
	                                     "bad-script.txt '" + VELKORA_TEST_SYNTH + "' 2>&1");
	EXPECT_EQ(bad.exitCode, 1);
	EXPECT_NE(bad.output.find("line 1: unknown step \"wave\""), std::string::npos) << bad.output;
	const CommandResult usage = runCommand(std::string(VELKORA_EDITOR_HOST) + " 2>&1");
	EXPECT_EQ(usage.exitCode, 2);
}
