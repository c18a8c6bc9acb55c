// Costs of opening the instrument's editor: the embedded UI description read, the editor
// made on it (pages, bindings, page objects, every view showing the engine's state) and its
// first drawing at 1024 x 576, the first time in a process and again; and of the first
// switch to the EDIT page.

#include "support/editorFrontEnd.h"

#include "uiXml.h"

#include "platform/vstgui/uidescription.h"

#include <benchmark/benchmark.h>

using namespace VSTGUI;

namespace
{
	// Opens the editor and draws it; `afterwards` runs on the open editor (timed too, with
	// the state's timing paused for the opening).
	template <typename Afterwards>
	void openAndDraw(benchmark::State& state, Afterwards afterwards)
	{
		EditorFrontEnd frontEnd;
		velklib::Plugin plugin{&frontEnd, velklib::PluginType::Vst3};
		frontEnd.plugin = &plugin;
		const CRect size(0, 0, 1024, 576);
		MemoryContentProvider provider(std::string_view(reinterpret_cast<const char*>(velkeditor::getData_uiXml()),
		                                                velkeditor::getDataSize_uiXml()));
		auto description = makeOwned<UIDescription>(&provider);
		description->parse();
		auto frame = SharedPointer<CFrame>::adopt(new CFrame(size, nullptr));
		frame->addView(description->createView("Velkora"));
		{
			VelkEditor editor(plugin, nullptr, nullptr, &frontEnd, size, PlatformType::kDefaultNative, nullptr,
			                  frame.get());
			plugin.setEditor(&editor);
			editor.idle();
			frame->render();
			afterwards(state, editor, *frame);
			plugin.setEditor(nullptr);
		}
	}

	void openAndDraw(benchmark::State& state)
	{
		openAndDraw(state, [](benchmark::State&, VelkEditor&, CFrame&) {});
	}
}

// Registered first: the process has read nothing yet, so its one run reads the document and
// decodes the bitmaps shown.
static void BM_OpenEditorFirstTime(benchmark::State& state)
{
	for (auto _ : state)
		openAndDraw(state);
}
BENCHMARK(BM_OpenEditorFirstTime)->Unit(benchmark::kMillisecond)->Iterations(1);

// The EDIT page the first time in a process: its knobs and panels decoded and scaled.
static void BM_FirstSwitchToEditPage(benchmark::State& state)
{
	for (auto _ : state)
	{
		state.PauseTiming();
		openAndDraw(state, [](benchmark::State& timed, VelkEditor& editor, CFrame& frame) {
			timed.ResumeTiming();
			editor.setModeEdit(true);
			frame.render();
		});
	}
}
BENCHMARK(BM_FirstSwitchToEditPage)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_OpenEditorAgain(benchmark::State& state)
{
	for (auto _ : state)
		openAndDraw(state);
}
BENCHMARK(BM_OpenEditorAgain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
