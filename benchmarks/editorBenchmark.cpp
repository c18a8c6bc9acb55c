// Costs of the editor toolkit: reading a UI description the size of the editor's (about
// 3 MB, 133 bitmaps) the first time and again, opening a first editor (reading and the
// first drawing, which decodes the bitmaps shown), and redrawing a whole frame.

#include "support/uiFixture.h"

#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/ckickbutton.h"
#include "platform/vstgui/ctextlabel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace VSTGUI;

namespace
{
	struct BitmapSize
	{
		const char* name;
		int width;
		int height;
		int count; // bitmaps of this size
	};

	// The sizes of the editor's bitmaps: 39 images of their own and 94 LCD glyphs.
	constexpr BitmapSize kBitmaps[] = {
	    {"background", 2560, 1440, 1},
	    {"display_light", 847, 336, 1},
	    {"display_panelshadow", 670, 172, 1},
	    {"btn_donate_SM", 239, 73, 1},
	    {"sourcemixthrottle", 74, 74, 1},
	    {"button_215x87", 215, 174, 3},
	    {"button_297x87", 297, 174, 2},
	    {"button_190x87", 190, 174, 1},
	    {"button_105x87", 105, 174, 1},
	    {"button_74x74", 74, 148, 1},
	    {"knob", 150, 9450, 2},
	    {"optionmenu_box", 300, 55, 12},
	    {"bake_mode_edit", 2210, 525, 1},
	    {"bake_sourcesMute", 224, 517, 1},
	    {"bake_edit_source", 1665, 517, 1},
	    {"bake_edit_common", 1537, 517, 1},
	    {"bake_mode_play", 2063, 517, 1},
	    {"bake_mode_edit_multi", 2216, 525, 1},
	    {"bake_multiSection", 347, 525, 1},
	    {"bake_arrow", 128, 256, 2},
	    {"bake_mode_edit_system", 2101, 475, 1},
	    {"bake_audio", 546, 103, 1},
	    {"resize", 122, 100, 1},
	    {"tmptext", 39, 50, 94},
	};

	// Artwork-like content: gradients, then shapes enough to make the document about 3 MB.
	std::vector<uint8_t> artwork(int width, int height, std::mt19937& random)
	{
		return uifixture::makePng(width, height, [&](cairo_t* cr) {
			cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
			cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.12, 0.14);
			cairo_pattern_add_color_stop_rgb(gradient, 1, 0.3, 0.32, 0.35);
			cairo_set_source(cr, gradient);
			cairo_paint(cr);
			cairo_pattern_destroy(gradient);
			std::uniform_real_distribution<double> unit(0, 1);
			const int shapes = width * height / 2500 + 1;
			for (int i = 0; i < shapes; ++i)
			{
				cairo_set_source_rgba(cr, unit(random), unit(random), unit(random), 0.6);
				cairo_arc(cr, unit(random) * width, unit(random) * height, 3 + unit(random) * 12, 0, 6.3);
				cairo_fill(cr);
			}
		});
	}

	// The document, and the template: the background, the large panels and a grid of knobs,
	// buttons and labels over them, like the editor's pages.
	const std::string& editorSizedDocument()
	{
		static const std::string document = [] {
			std::mt19937 random(7);
			uifixture::DocumentWriter writer;
			for (const BitmapSize& size : kBitmaps)
				for (int i = 0; i < size.count; ++i)
					writer.addBitmap(std::string(size.name) + (size.count > 1 ? std::to_string(i) : ""),
					                 artwork(size.width, size.height, random));
			writer.addFont("arial_36_b", "Arial", 36, true);
			std::string views =
			    R"(<template name="Velkora" class="CViewContainer" size="2560, 1440" bitmap="background">
  <view class="CView" origin="752.5, 345.8" size="847, 336" bitmap="display_light"/>
  <view class="CViewContainer" origin="188.6, 864.5" size="2209.6, 525" bitmap="bake_mode_edit">
)";
			for (int column = 0; column < 12; ++column)
				for (int row = 0; row < 3; ++row)
				{
					const std::string origin =
					    std::to_string(20 + column * 180) + ", " + std::to_string(20 + row * 165);
					views += "<view class=\"CAnimKnob\" origin=\"" + origin +
					         R"(" size="150, 150" bitmap="knob0" height-of-one-image="150"/>)" + "\n";
					views += "<view class=\"CTextLabel\" origin=\"" + origin +
					         R"(" size="150, 150" title="+20" font="arial_36_b" font-color="#FFFFFFFF"/>)" + "\n";
				}
			for (int i = 0; i < 8; ++i)
				views += "<view class=\"CKickButton\" origin=\"" + std::to_string(60 + 250 * i) +
				         R"(, -10" size="215, 87" bitmap="button_215x87)" + std::to_string(i % 3) +
				         R"(" height-of-one-image="87"/>)" + "\n";
			views += "</view>\n</template>\n";
			writer.addTemplate(views);
			return writer.text();
		}();
		return document;
	}

	// The same bytes but one, so that the process has not read them before.
	std::string unreadDocument()
	{
		static int generation = 0;
		return editorSizedDocument() + "<!-- " + std::to_string(generation++) + " -->";
	}

	void readAndMakeViews(const std::string& bytes, benchmark::State& state)
	{
		MemoryContentProvider provider(bytes);
		auto description = makeOwned<UIDescription>(&provider);
		if (!description->parse())
			state.SkipWithError("the document was refused");
		CView* view = description->createView("Velkora");
		if (view)
			view->forget();
	}
}

static void BM_ReadUIDescriptionFirstTime(benchmark::State& state)
{
	state.counters["bytes"] = static_cast<double>(editorSizedDocument().size());
	for (auto _ : state)
	{
		state.PauseTiming();
		const std::string bytes = unreadDocument();
		state.ResumeTiming();
		readAndMakeViews(bytes, state);
	}
}
BENCHMARK(BM_ReadUIDescriptionFirstTime)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ReadUIDescriptionAgain(benchmark::State& state)
{
	const std::string bytes = unreadDocument();
	readAndMakeViews(bytes, state);
	for (auto _ : state)
		readAndMakeViews(bytes, state);
}
BENCHMARK(BM_ReadUIDescriptionAgain)->Unit(benchmark::kMillisecond);

// What opening the first editor of a process costs: reading, then the first drawing at 1024
// x 576, which decodes and scales the bitmaps shown.
static void BM_FirstOpenAt1024(benchmark::State& state)
{
	for (auto _ : state)
	{
		state.PauseTiming();
		const std::string bytes = unreadDocument();
		state.ResumeTiming();
		MemoryContentProvider provider(bytes);
		auto description = makeOwned<UIDescription>(&provider);
		description->parse();
		auto frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, 1024, 576), nullptr));
		frame->setTransform(CGraphicsTransform().scale(0.4, 0.4));
		frame->addView(description->createView("Velkora"));
		frame->render();
	}
}
BENCHMARK(BM_FirstOpenAt1024)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole frame drawn again at a width of state.range(0) pixels (16:9); the bitmaps are
// already scaled for that size, as they are after the first drawing.
static void BM_RedrawWholeFrame(benchmark::State& state)
{
	const std::string& bytes = editorSizedDocument();
	MemoryContentProvider provider(bytes);
	auto description = makeOwned<UIDescription>(&provider);
	description->parse();
	const double width = static_cast<double>(state.range(0));
	auto frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, width, width * 9 / 16), nullptr));
	frame->setBitmapInterpolationQuality(BitmapInterpolationQuality::kHigh);
	frame->setTransform(CGraphicsTransform().scale(width / 2560, width / 2560));
	frame->addView(description->createView("Velkora"));
	frame->render();
	for (auto _ : state)
	{
		frame->invalid();
		frame->render();
	}
}
BENCHMARK(BM_RedrawWholeFrame)->Arg(2560)->Arg(1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
