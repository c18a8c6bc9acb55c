#include "VelkEditor.h"
#include "uiDisplay.h"

#include "velklib/velkbanks.h"

#include "support/display.h"
#include "support/editorHost.h"
#include "support/editorFrame.h"
#include "support/editorFrontEnd.h"
#include "support/testFiles.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

// The editor's pages in the editor host, used as a person uses them: the LCD shows the
// current preset after its start-up, a section of the multi page is edited, the receive
// channel is chosen on the System page, and the resize handle is dragged to half the size.
// Where to click comes from the editor's own view tree, opened without a window at the
// size the host opens it; the LCD is read back cell by cell against its glyphs drawn there.

using namespace VSTGUI;

namespace
{
	constexpr int kRows = 2;
	constexpr int kColumns = 16;

	// An image's pixels (RGB) in a rectangle, row by row.
	std::vector<uint32_t> pixels(cairo_surface_t* image, const CRect& rect)
	{
		cairo_surface_flush(image);
		const int stride = cairo_image_surface_get_stride(image);
		const auto* data = cairo_image_surface_get_data(image);
		std::vector<uint32_t> result;
		for (int y = static_cast<int>(rect.top); y < static_cast<int>(rect.bottom); ++y)
			for (int x = static_cast<int>(rect.left); x < static_cast<int>(rect.right); ++x)
				result.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
		return result;
	}

	uint64_t difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
	{
		uint64_t sum = 0;
		for (size_t i = 0; i < a.size() && i < b.size(); ++i)
			for (int shift = 0; shift < 24; shift += 8)
				sum += static_cast<uint64_t>(
				    std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
		return sum;
	}

	// The plug-in's editor as the host opens it at `size`, in a frame without a window: where
	// its views are in the window's pixels, and how its LCD cells look with each glyph.
	class OffscreenEditor
	{
	public:
		explicit OffscreenEditor(const CRect& size) : m_frame(makeEditorFrame(size))
		{
			m_frontEnd.plugin = &m_plugin;
			if (!m_frame)
				return;
			m_editor = std::make_unique<VelkEditor>(m_plugin, nullptr, nullptr, &m_frontEnd, size,
			                                        PlatformType::kDefaultNative, nullptr, m_frame);
			ControlHelpers::getViewsByCustomViewName(m_views, m_frame);
		}
		~OffscreenEditor()
		{
			m_editor.reset();
			if (m_frame)
				m_frame->forget();
		}

		velklib::Plugin& plugin() { return m_plugin; }

		CRect rect(const std::string& name, size_t index = 0)
		{
			const auto found = m_views.find(name);
			if (found == m_views.end() || found->second.size() <= index)
			{
				ADD_FAILURE() << "no view " << name;
				return CRect();
			}
			CRect pixels = found->second[index]->getViewSize();
			found->second[index]->getGlobalTransform().transform(pixels);
			return pixels;
		}

		// "X Y" of the view's centre, for a script.
		std::string centre(const std::string& name, size_t index = 0)
		{
			const CPoint middle = rect(name, index).getCenter();
			return std::to_string(static_cast<int>(middle.x)) + " " + std::to_string(static_cast<int>(middle.y));
		}

		// The cells' rectangles shrunk to the whole pixels inside them, first row first.
		std::vector<CRect> cells()
		{
			std::vector<CRect> result;
			for (int row = 0; row < kRows; ++row)
				for (int column = 0; column < kColumns; ++column)
				{
					char name[8];
					std::snprintf(name, sizeof(name), "char%d%02d", row, column);
					const CRect cell = rect(name);
					result.emplace_back(std::ceil(cell.left), std::ceil(cell.top), std::floor(cell.right),
					                    std::floor(cell.bottom));
				}
			return result;
		}

		// For every glyph character, the pixels of every cell showing it.
		std::vector<std::vector<std::vector<uint32_t>>> glyphPixels()
		{
			uiDisplay display(*m_editor);
			display.switchPower(true);
			const std::vector<CRect> places = cells();
			std::vector<std::vector<std::vector<uint32_t>>> glyphs;
			for (const char character : lcdGlyphCharacters())
			{
				const std::string line(kColumns, character);
				display.setText(line, line);
				m_frame->render();
				auto& shown = glyphs.emplace_back();
				for (const CRect& place : places)
					shown.push_back(pixels(m_frame->getBackBuffer(), place));
			}
			return glyphs;
		}

	private:
		EditorFrontEnd m_frontEnd;
		velklib::Plugin m_plugin{&m_frontEnd, velklib::PluginType::Vst3};
		CFrame* m_frame;
		std::unique_ptr<VelkEditor> m_editor;
		TViewsByName m_views;
	};

	std::string fitted(const std::string& text) { return (text + std::string(kColumns, ' ')).substr(0, kColumns); }

	class EditorPages : public DisplayTest
	{
	protected:
		static std::string file(const std::string& name)
		{
			const std::string path = testing::TempDir() + name;
			std::remove(path.c_str());
			return path;
		}

		OffscreenEditor editor{VelkEditor::getDefaultRect()};
	};
}

TEST_F(EditorPages, TheLcdShowsTheCurrentPresetAfterItsStartUp)
{
	const std::string shot = file("velkora-lcd.png");
	const CommandResult result = runEditorHost(VELKORA_VST3_BUNDLE, "wait 4000\nscreenshot " + shot + "\n");
	ASSERT_EQ(result.exitCode, 0) << result.output;

	// Each cell is read as the glyph it looks most like.
	const auto glyphs = editor.glyphPixels();
	const std::vector<CRect> cells = editor.cells();
	cairo_surface_t* image = cairo_image_surface_create_from_png(shot.c_str());
	ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << result.output;
	std::string shown[kRows];
	for (size_t cell = 0; cell < cells.size(); ++cell)
	{
		const std::vector<uint32_t> seen = pixels(image, cells[cell]);
		uint64_t best = std::numeric_limits<uint64_t>::max();
		char character = '_';
		for (size_t glyph = 0; glyph < glyphs.size(); ++glyph)
			if (const uint64_t distance = difference(seen, glyphs[glyph][cell]); distance < best)
			{
				best = distance;
				character = lcdGlyphCharacters()[glyph];
			}
		shown[cell / kColumns] += character;
	}
	cairo_surface_destroy(image);

	const velklib::Plugin& plugin = editor.plugin();
	const uint32_t preset = plugin.getCurrentPresetIndex();
	const auto* bank = velklib::PresetBanks::getStorageInfoFromPresetIndex(preset, velklib::PlayMode::Single);
	ASSERT_NE(bank, nullptr);
	EXPECT_EQ(shown[0], fitted("SINGLE " + bank->shortName));
	EXPECT_EQ(shown[1], fitted(velklib::PresetBanks::getPresetNumberAsName(preset, velklib::PlayMode::Single) + "  " +
	                           plugin.getPresetName(preset)));
}

TEST_F(EditorPages, AnEditedSectionOfTheMultiPageReachesTheHostAsItsParameter)
{
	// Multi mode, the Edit page, the first strip's level down and up again (one of them moves
	// it, whatever it was); then sections 5-8, the same knob.
	const CPoint knob = editor.rect("multiSectionLevel").getCenter();
	const std::string at = std::to_string(static_cast<int>(knob.x)) + " ";
	const std::string drag = "drag " + editor.centre("multiSectionLevel") + " " + at +
	                         std::to_string(static_cast<int>(knob.y) + 40) + "\ndrag " +
	                         editor.centre("multiSectionLevel") + " " + at +
	                         std::to_string(static_cast<int>(knob.y) - 40) + "\n";
	const std::string script = "click " + editor.centre("btModeMulti") + "\nclick " + editor.centre("btEdit") + "\n" +
	                           drag + "click " + editor.centre("arrowRight") + "\n" + drag;
	const CommandResult result = runEditorHost(VELKORA_VST3_BUNDLE, script);
	ASSERT_EQ(result.exitCode, 0) << result.output;
	const size_t firstSection = result.output.find("edit 200 "); // Param_MultiS1Level
	const size_t fifthSection = result.output.find("edit 204 "); // Param_MultiS5Level
	ASSERT_NE(firstSection, std::string::npos) << result.output;
	ASSERT_NE(fifthSection, std::string::npos) << result.output;
	EXPECT_LT(firstSection, fifthSection);
	EXPECT_EQ(result.output.find("edit 200 ", fifthSection), std::string::npos) << result.output;
}

TEST_F(EditorPages, TheReceiveChannelChosenOnTheSystemPageIsTheEngines)
{
	ASSERT_NE(editor.plugin().getConfig().midiReceiveChannel, 4);
	const std::string state = file("velkora-system.state");
	// The fifth entry, "5", by the keyboard in the open menu.
	const std::string shot = file("velkora-system.png");
	// After the LCD's start-up, as a person would: its redraws are what left the popup's area black.
	// The keys wait for the menu's popup to open, as a person's would (a sanitizer build is slow).
	const std::string script = "wait 1500\nclick " + editor.centre("btSystem") + "\nwait 500\nclick " +
	                           editor.centre("midiReceiveChannel") +
	                           "\nwait 1000\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Return\nstate " +
	                           state + "\nwait 400\nscreenshot " + shot + "\n";
	const CommandResult result = runEditorHost(VELKORA_VST2_PLUGIN, script);
	ASSERT_EQ(result.exitCode, 0) << result.output;

	// Where the menu's popup was, the page shows again while notes play: no pixel is left black.
	cairo_surface_t* image = cairo_image_surface_create_from_png(shot.c_str());
	ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << result.output;
	CRect under = editor.rect("midiReceiveChannel");
	under.offset(0, under.getHeight());
	under.bottom = under.top + 150;
	const std::vector<uint32_t> shown = pixels(image, under);
	cairo_surface_destroy(image);
	EXPECT_EQ(std::count(shown.begin(), shown.end(), 0u), 0);

	std::ifstream in(state, std::ios::binary);
	const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
	QuietPluginListener listener;
	velklib::Plugin restored(&listener, velklib::PluginType::Vst2);
	ASSERT_TRUE(restored.setState(bytes)) << result.output;
	EXPECT_EQ(restored.getConfig().midiReceiveChannel, 4);
	EXPECT_EQ(restored.getConfig().midiReceiveOmni, 0);
}

TEST_F(EditorPages, DraggingTheResizeHandleHalfwayToTheCornerAsksTheHostForHalfTheSize)
{
	OffscreenEditor large(CRect(0, 0, 1920, 1080));
	const CPoint from = large.rect("resizeHandle").getCenter();
	const std::string script =
	    "drag " + std::to_string(static_cast<int>(from.x)) + " " + std::to_string(static_cast<int>(from.y)) + " " +
	    std::to_string(static_cast<int>(from.x / 2)) + " " + std::to_string(static_cast<int>(from.y / 2)) + "\n";
	const CommandResult result = runEditorHost(VELKORA_VST3_BUNDLE, script, "--size 1920x1080");
	ASSERT_EQ(result.exitCode, 0) << result.output;
	std::smatch last;
	const std::regex resized("resized by the editor to (\\d+) x (\\d+)");
	for (auto match = std::sregex_iterator(result.output.begin(), result.output.end(), resized);
	     match != std::sregex_iterator(); ++match)
		last = *match;
	ASSERT_FALSE(last.empty()) << result.output;
	EXPECT_NEAR(std::stoi(last[1]), 960, 4) << result.output;
	EXPECT_NEAR(std::stoi(last[2]), 540, 3) << result.output;
}
