#include "support/display.h"
#include "support/editorHost.h"
#include "support/testFiles.h"

#include <cairo.h>

#include <fstream>
#include <regex>
#include <string>

// Both plug-ins' editors in the editor host, as Linux hosts open them while notes play:
// a person switches the page and turns a knob, the host resizes the window, the window is
// closed and shown again. Points are those of the editor at 1024 x 576.

namespace
{
	// The EDIT button (a point of it beside its caption) and the PRES>LEVEL knob of the
	// source page.
	constexpr const char* kEditButton = "514 310";
	constexpr int kEditButtonX = 490;
	constexpr int kEditButtonY = 310;
	constexpr int kPressureKnobX = 726;
	constexpr int kPressureKnobY = 403;
	constexpr const char* kPressureToLevelParameter = "87";

	struct Screenshot
	{
		int width = 0;
		int height = 0;
		uint32_t pixel = 0; // RGB at the point asked for
	};

	Screenshot readScreenshot(const std::string& path, int x, int y)
	{
		Screenshot shot;
		cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
		if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
		{
			shot.width = cairo_image_surface_get_width(image);
			shot.height = cairo_image_surface_get_height(image);
			const int stride = cairo_image_surface_get_stride(image);
			const auto* row = cairo_image_surface_get_data(image) + y * stride;
			shot.pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
		}
		cairo_surface_destroy(image);
		return shot;
	}

	bool isGreen(uint32_t rgb) { return ((rgb >> 8) & 0xFF) > ((rgb >> 16) & 0xFF) + 40; }

	// Every "editor open W x H" line, in order.
	std::vector<std::string> openedSizes(const std::string& output)
	{
		std::vector<std::string> sizes;
		const std::regex opened("editor open (\\d+ x \\d+)");
		for (auto match = std::sregex_iterator(output.begin(), output.end(), opened); match != std::sregex_iterator();
		     ++match)
			sizes.push_back((*match)[1]);
		return sizes;
	}

	class VelkoraEditor : public DisplayTest
	{
	protected:
		CommandResult run(const std::string& plugin, const std::string& script, const std::string& options = "")
		{
			return runEditorHost(plugin, script, options);
		}

		std::string screenshot(const std::string& name) { return testing::TempDir() + name; }

		// The EDIT button pressed, the knob dragged up, a screenshot, `meanwhile`, then the
		// window closed and shown again, twice.
		std::string editAndReopen(const std::string& shot, const std::string& meanwhile = "") const
		{
			return std::string("click ") + kEditButton + "\n" + "drag " + std::to_string(kPressureKnobX) + " " +
			       std::to_string(kPressureKnobY) + " " + std::to_string(kPressureKnobX) + " " +
			       std::to_string(kPressureKnobY - 40) + "\nscreenshot " + shot + "\n" + meanwhile + "reopen\nreopen\n";
		}
	};
}

TEST_F(VelkoraEditor, TheVst3EditorSwitchesPagesEditsAndReopensAtItsSize)
{
	const std::string shot = screenshot("velkora-vst3-edit.png");
	std::remove(shot.c_str());
	const CommandResult result = run(VELKORA_VST3_BUNDLE, editAndReopen(shot, "size 1280 720\n"));
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_NE(result.output.find("edit " + std::string(kPressureToLevelParameter) + " "), std::string::npos)
	    << result.output;
	const Screenshot edited = readScreenshot(shot, kEditButtonX, kEditButtonY);
	EXPECT_TRUE(isGreen(edited.pixel)) << std::hex << edited.pixel; // the EDIT button is lit
	EXPECT_EQ(openedSizes(result.output), (std::vector<std::string>{"1024 x 576", "1280 x 720", "1280 x 720"}))
	    << result.output;
}

TEST_F(VelkoraEditor, TheVst3EditorCorrectsTheSizesAHostAsksFor)
{
	for (const auto& [asked, taken] :
	     {std::pair{"500x300", "640 x 360"}, {"3000x1000", "1778 x 1000"}, {"1920x1200", "1920 x 1080"}})
	{
		const CommandResult result = runCommand(std::string(VELKORA_EDITOR_HOST) + " --no-audio --delay 0 --size " +
		                                        asked + " '" + VELKORA_VST3_BUNDLE + "' 2>&1");
		EXPECT_EQ(result.exitCode, 0) << result.output;
		EXPECT_NE(result.output.find(std::string("resized by the editor to ") + taken), std::string::npos)
		    << asked << "\n"
		    << result.output;
		EXPECT_NE(result.output.find(std::string("size ") + taken), std::string::npos) << asked;
	}
}

TEST_F(VelkoraEditor, TheVst2EditorEditsAsAutomationAndKeepsItsZoomWhenReopened)
{
	const std::string shot = screenshot("velkora-vst2-edit.png");
	std::remove(shot.c_str());
	// The resize handle dragged towards the window's corner: a smaller zoom, and the window follows.
	const CommandResult result = run(VELKORA_VST2_PLUGIN, editAndReopen(shot) + "drag 999 556 800 450\nreopen\n");
	ASSERT_EQ(result.exitCode, 0) << result.output;
	EXPECT_NE(result.output.find("edit " + std::string(kPressureToLevelParameter) + " "), std::string::npos)
	    << result.output;
	EXPECT_TRUE(isGreen(readScreenshot(shot, kEditButtonX, kEditButtonY).pixel));
	const std::vector<std::string> sizes = openedSizes(result.output);
	ASSERT_EQ(sizes.size(), 4u) << result.output;
	EXPECT_EQ(sizes[2], "1024 x 576");
	const size_t resized = result.output.rfind("resized by the editor to ");
	ASSERT_NE(resized, std::string::npos) << result.output;
	const std::string lastSize = result.output.substr(resized + 25, result.output.find('\n', resized) - resized - 25);
	EXPECT_NE(lastSize, "1024 x 576");
	EXPECT_EQ(sizes[3], lastSize) << result.output;
}

// Hosts that open twice, close twice, idle after close, ask for no size or a huge one and
// release the view while it is attached: each plug-in plays on and opens again, drawing.
// CI runs this under AddressSanitizer too, for the leaks and the uses after free.
TEST_F(VelkoraEditor, BothEditorsOutliveCarelessHosts)
{
	const std::string script =
	    "host open\nhost open\nhost close\nhost close\nhost idle\nhost open\n"
	    "size 0 0\nsize 100000 100000\nhost release\nhost close\nhost idle\nreopen\nsize 1024 576\n";
	for (const char* plugin : {VELKORA_VST3_BUNDLE, VELKORA_VST2_PLUGIN})
	{
		const std::string shot = screenshot("velkora-careless.png");
		std::remove(shot.c_str());
		const CommandResult result = run(plugin, script + "click " + kEditButton + "\nscreenshot " + shot + "\n");
		ASSERT_EQ(result.exitCode, 0) << plugin << "\n" << result.output;
		EXPECT_TRUE(isGreen(readScreenshot(shot, kEditButtonX, kEditButtonY).pixel)) << plugin << "\n" << result.output;
	}
}
