// velkora-editor-host: opens a plug-in's editor the way Linux hosts do, while another
// thread plays notes through the plug-in, and acts on it as a person would (a script of
// clicks, drags, keys and waits), requests sizes and takes screenshots.
//
// VST3: the view is attached to a top-level window, with a plug frame that offers the
// host's run loop and honours resizeView. VST 2.4: effEditGetRect, effEditOpen, then
// effEditIdle about every 20 ms, and audioMasterSizeWindow resizes the window.

#include "hostWindow.h"
#include "script.h"

#include "pluginhost/pluginHost.h"
#include "platform/vstgui/runLoop.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace
{
	// At 48 kHz, one 256-frame block lasts 256 / 48000 s, about 5.33 ms.
	constexpr double kSampleRate = 48000;
	constexpr int32_t kBlockSize = 256;
	constexpr int kIdleMilliseconds = 20;    // between VST 2.4 idle calls
	constexpr int kReportMilliseconds = 100; // between reports of edits otherwise
	constexpr int kSettleMilliseconds = 300; // for the editor to open before anything else
	constexpr int kStepMilliseconds = 60;    // after each scripted action

	const char* kUsage =
	    "usage: velkora-editor-host [--size WxH] [--script FILE] [--delay MS] [--screenshot FILE] [--no-audio]\n"
	    "                           [--automate INDEX] PLUGIN\n"
	    "  PLUGIN        a VST3 bundle (.vst3) or a VST 2.4 shared library\n"
	    "  --size WxH    ask the editor for this size, as a host whose window was resized\n"
	    "  --script FILE play the steps of FILE (see tools/velkora-editor-host/script.h)\n"
	    "  --delay MS    wait this long after the script (default 500)\n"
	    "  --screenshot FILE  then write the window as PNG\n"
	    "  --no-audio    do not process audio meanwhile\n"
	    "  --automate INDEX  move the parameter INDEX (a slow sine) in every audio block\n";

	// width and height stay 0 unless --size is given, and 0 means no size request. automate at -1
	// means no parameter is moved.
	struct Options
	{
		std::string plugin;
		std::string script;
		std::string screenshot;
		int delay = 500;
		int width = 0;
		int height = 0;
		bool audio = true;
		int automate = -1;
	};

	// An option that takes a value matches only when an argument follows it. Otherwise it is taken
	// as an unknown "--" word, and parsing fails. A second plug-in path also fails.
	bool parseOptions(int argc, char** argv, Options& options)
	{
		for (int i = 1; i < argc; ++i)
		{
			const std::string argument = argv[i];
			const bool hasValue = i + 1 < argc;
			if (argument == "--size" && hasValue)
			{
				// The value must look like "800x600".
				if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2)
					return false;
			}
			else if (argument == "--script" && hasValue)
				options.script = argv[++i];
			else if (argument == "--screenshot" && hasValue)
				options.screenshot = argv[++i];
			else if (argument == "--delay" && hasValue)
				options.delay = std::atoi(argv[++i]);
			else if (argument == "--no-audio")
				options.audio = false;
			else if (argument == "--automate" && hasValue)
				options.automate = std::atoi(argv[++i]);
			else if (argument.rfind("--", 0) == 0 || !options.plugin.empty())
				return false;
			else
				options.plugin = argument;
		}
		return !options.plugin.empty();
	}

	// The plug-ins' timers and descriptors on the toolkit's own loop, which this program runs.
	class UiRunLoop : public pluginhost::IUiRunLoop
	{
	public:
		// Ids start at 1, so 0 can mean a descriptor that the loop refused.
		uint64_t watch(int fd, std::function<void()> readable) override
		{
			auto handler = std::make_unique<Handler>(std::move(readable));
			if (!m_loop.registerEventHandler(fd, handler.get()))
				return 0;
			// The map owns each handler, so the pointer the loop was given stays valid until
			// remove unregisters it.
			m_handlers[++m_lastId] = std::move(handler);
			return m_lastId;
		}
		void unwatch(uint64_t id) override { remove(id, false); }
		uint64_t startTimer(uint32_t milliseconds, std::function<void()> fire) override
		{
			auto handler = std::make_unique<Handler>(std::move(fire));
			m_loop.registerTimer(milliseconds, handler.get());
			m_handlers[++m_lastId] = std::move(handler);
			return m_lastId;
		}
		void stopTimer(uint64_t id) override { remove(id, true); }

		void runFor(int milliseconds) { m_loop.runFor(milliseconds); }

	private:
		struct Handler : VSTGUI::IEventHandler, VSTGUI::ITimerHandler
		{
			explicit Handler(std::function<void()> call) : call(std::move(call)) {}
			void onEvent() override { call(); }
			void onTimer() override { call(); }
			std::function<void()> call;
		};

		// An unknown or already removed id is ignored.
		void remove(uint64_t id, bool timer)
		{
			const auto found = m_handlers.find(id);
			if (found == m_handlers.end())
				return;
			if (timer)
				m_loop.unregisterTimer(found->second.get());
			else
				m_loop.unregisterEventHandler(found->second.get());
			m_handlers.erase(found);
		}

		// One run loop serves the process, shared with the toolkit.
		VSTGUI::OwnRunLoop& m_loop = VSTGUI::OwnRunLoop::instance();
		std::map<uint64_t, std::unique_ptr<Handler>> m_handlers;
		uint64_t m_lastId = 0;
	};

	// Notes in a loop, block by block at the pace of real time, and a parameter automated
	// at block rate when one is given.
	class AudioThread
	{
	public:
		// m_thread is the last member, so m_stop and the others are initialised before run()
		// starts on the new thread.
		AudioThread(pluginhost::IHostedPlugin& plugin, int automated)
		    : m_plugin(plugin), m_automated(automated), m_thread([this] { run(); })
		{}
		~AudioThread()
		{
			// run() checks the flag once per block, so join waits at most one block and its sleep.
			m_stop = true;
			m_thread.join();
		}

	private:
		void run()
		{
			// At least one buffer is kept, even for a plug-in that reports no outputs.
			const auto channels = static_cast<size_t>(std::max(m_plugin.outputCount(), 1));
			std::vector<std::vector<float>> buffers(channels, std::vector<float>(kBlockSize));
			std::vector<float*> outputs;
			for (auto& buffer : buffers)
				outputs.push_back(buffer.data());
			const auto blockTime = std::chrono::duration<double>(kBlockSize / kSampleRate);
			auto next = std::chrono::steady_clock::now();
			for (int block = 0; !m_stop; ++block)
			{
				std::vector<pluginhost::MidiEvent> events;
				// Every 40 blocks a note starts, and it ends at block 30 of each 40. The key
				// cycles 60, 64, 68: block 0 plays 60, block 40 plays 64, block 80 plays 68, and
				// block 120 plays 60 again.
				const uint8_t key = static_cast<uint8_t>(60 + (block / 40) % 3 * 4);
				if (block % 40 == 0)
					events.push_back({0, 0x90, key, 90, {}});
				if (block % 40 == 30)
					events.push_back({0, 0x80, key, 0, {}});
				if (m_automated >= 0)
					m_plugin.setParameter(m_automated, 0.5 + 0.4 * std::sin(block * 0.01));
				m_plugin.process(events, outputs.data(), kBlockSize);
				// Waiting for an absolute time keeps late wake-ups from adding up, so playback
				// stays at real-time pace on average.
				next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
				std::this_thread::sleep_until(next);
			}
		}

		pluginhost::IHostedPlugin& m_plugin;
		int m_automated;
		std::atomic<bool> m_stop{false};
		std::thread m_thread;
	};

	// Counts processor time of the calling thread only, so the audio thread's work is left out.
	double threadMilliseconds()
	{
		timespec time{};
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
		return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
	}

	// Opens the editor in the window and gives the window the editor's size, as hosts do:
	// they ask for the size before opening, and again after.
	bool openEditor(pluginhost::IHostedEditor& editor, HostWindow& window)
	{
		int32_t width = 0;
		int32_t height = 0;
		const double startCpu = threadMilliseconds();
		if (!editor.open(window.id()))
			return false;
		const double cpu = threadMilliseconds() - startCpu;
		// The window is resized only when the editor reports a size that differs from it.
		if (editor.size(width, height) && (width != window.width() || height != window.height()))
			window.resize(width, height);
		std::printf("editor open %d x %d in %.0f ms of processor time\n", window.width(), window.height(), cpu);
		return true;
	}

	// The open editor in the host's window: the UI thread's side of the session.
	class Session
	{
	public:
		// `audioThreadPlays`: another thread plays the plug-in, so none may render on the UI thread.
		Session(pluginhost::IHostedPlugin& plugin, pluginhost::IHostedEditor& editor, HostWindow& window,
		        UiRunLoop& loop, bool audioThreadPlays)
		    : m_plugin(plugin), m_editor(editor), m_window(window), m_loop(loop), m_audioThreadPlays(audioThreadPlays)
		{}

		// Serves the run loop and the idle calls for a while, reporting the plug-in's edits.
		void pump(int milliseconds)
		{
			// An editor that wants idle calls gets one about every 20 ms; otherwise edits are
			// reported every 100 ms. The last slice is shortened: pump(250) with 100 ms slices
			// runs 100, 100 and 50.
			const int slice = m_editor.wantsIdle() ? kIdleMilliseconds : kReportMilliseconds;
			for (int done = 0; done < milliseconds; done += slice)
			{
				m_loop.runFor(std::min(slice, milliseconds - done));
				m_editor.idle();
				m_window.drainEvents();
				for (const auto& [id, value] : m_editor.takeEdits())
					std::printf("edit %u %.4f\n", id, value);
			}
			// Flushing lets a reader on a pipe see each report when it happens.
			std::fflush(stdout);
		}

		bool requestSize(int width, int height)
		{
			if (!m_editor.requestSize(width, height))
			{
				std::printf("the editor cannot be resized by the host\n");
				return false;
			}
			m_window.resize(width, height);
			std::printf("size %d x %d\n", width, height);
			return true;
		}

		bool play(const ScriptStep& step);

	private:
		void withModifiers(const std::vector<std::string>& words, bool press);
		void click(int x, int y, int button);
		bool render(const ScriptStep& step);
		bool saveState(const std::string& path);

		pluginhost::IHostedPlugin& m_plugin;
		pluginhost::IHostedEditor& m_editor;
		HostWindow& m_window;
		UiRunLoop& m_loop;
		bool m_audioThreadPlays;
	};

	// Only shift, ctrl and alt are modifiers. Any other word, such as "double" or "right", gives
	// null and is skipped.
	const char* modifierKey(const std::string& word)
	{
		return word == "shift" ? "Shift_L" : word == "ctrl" ? "Control_L" : word == "alt" ? "Alt_L" : nullptr;
	}

	void Session::withModifiers(const std::vector<std::string>& words, bool press)
	{
		for (const std::string& word : words)
			if (const char* key = modifierKey(word))
				press ? m_window.pressKey(key) : m_window.releaseKey(key);
	}

	void Session::click(int x, int y, int button)
	{
		m_window.movePointer(x, y);
		m_window.pressButton(button);
		m_window.releaseButton(button);
	}

	bool Session::render(const ScriptStep& step)
	{
		// 48000 / 2 / 256 = 93.75, so the note is held for 93 blocks, about 0.5 s, and the render
		// lasts 186 blocks.
		constexpr int kHeldBlocks = static_cast<int>(kSampleRate / 2 / kBlockSize);
		// With the audio thread running, process() would be called from two threads at once.
		if (m_audioThreadPlays)
		{
			std::fprintf(stderr, "line %d: render needs --no-audio\n", step.line);
			return false;
		}
		const auto channels = static_cast<size_t>(std::max(m_plugin.outputCount(), 1));
		std::vector<std::vector<float>> buffers(channels, std::vector<float>(kBlockSize));
		std::vector<float*> outputs;
		for (auto& buffer : buffers)
			outputs.push_back(buffer.data());
		std::ofstream out(step.text, std::ios::binary);
		for (int block = 0; block < 2 * kHeldBlocks && out; ++block)
		{
			std::vector<pluginhost::MidiEvent> events;
			if (block == 0)
				events.push_back({0, 0x90, 60, 100, {}});
			if (block == kHeldBlocks)
				events.push_back({0, 0x80, 60, 0, {}});
			m_plugin.process(events, outputs.data(), kBlockSize);
			// Only the first channel is written, as raw floats in the machine's byte order.
			out.write(reinterpret_cast<const char*>(buffers[0].data()),
			          static_cast<std::streamsize>(kBlockSize * sizeof(float)));
		}
		if (!out)
		{
			std::fprintf(stderr, "line %d: cannot write %s\n", step.line, step.text.c_str());
			return false;
		}
		std::printf("rendered %s\n", step.text.c_str());
		return true;
	}

	bool Session::saveState(const std::string& path)
	{
		std::vector<uint8_t> state;
		if (!m_plugin.saveState(state))
			return false;
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char*>(state.data()), static_cast<std::streamsize>(state.size()));
		// The file is closed before the check, so a failed flush counts as a failure.
		out.close();
		if (!out)
			return false;
		std::printf("state %s %zu bytes\n", path.c_str(), state.size());
		return true;
	}

	bool Session::play(const ScriptStep& step)
	{
		const auto& n = step.numbers;
		auto has = [&](const char* word) {
			return std::find(step.words.begin(), step.words.end(), word) != step.words.end();
		};
		switch (step.kind)
		{
		// A wait returns at once and skips the pause that follows the other steps.
		case ScriptStep::Kind::kWait: pump(n[0]); return true;
		case ScriptStep::Kind::kMove: m_window.movePointer(n[0], n[1]); break;
		case ScriptStep::Kind::kClick:
		{
			const int button = has("right") ? 3 : has("middle") ? 2 : 1;
			withModifiers(step.words, true);
			click(n[0], n[1], button);
			if (has("double"))
				click(n[0], n[1], button);
			withModifiers(step.words, false);
			break;
		}
		case ScriptStep::Kind::kDrag:
		{
			constexpr int kMoves = 10;
			withModifiers(step.words, true);
			m_window.movePointer(n[0], n[1]);
			m_window.pressButton(1);
			for (int i = 1; i <= kMoves; ++i)
			{
				pump(10);
				// Integer steps end exactly at the target. Dragging from (0,0) to (100,50) first
				// moves to (10,5).
				m_window.movePointer(n[0] + (n[2] - n[0]) * i / kMoves, n[1] + (n[3] - n[1]) * i / kMoves);
			}
			m_window.releaseButton(1);
			withModifiers(step.words, false);
			break;
		}
		case ScriptStep::Kind::kScroll:
			m_window.movePointer(n[0], n[1]);
			for (int i = 0; i < std::abs(n[2]); ++i)
			{
				// By X convention button 4 scrolls up and button 5 down. A positive count gives
				// button 4.
				m_window.pressButton(n[2] > 0 ? 4 : 5);
				m_window.releaseButton(n[2] > 0 ? 4 : 5);
			}
			break;
		case ScriptStep::Kind::kKey:
		{
			std::vector<std::string> keys;
			for (const std::string& word : step.words)
				keys.push_back(modifierKey(word) ? modifierKey(word) : word);
			for (const std::string& key : keys)
				if (!m_window.pressKey(key))
				{
					std::fprintf(stderr, "line %d: the keyboard has no key %s\n", step.line, key.c_str());
					return false;
				}
			for (auto key = keys.rbegin(); key != keys.rend(); ++key)
				m_window.releaseKey(*key);
			break;
		}
		case ScriptStep::Kind::kType:
			if (!m_window.typeText(step.text))
			{
				std::fprintf(stderr, "line %d: the keyboard cannot type \"%s\"\n", step.line, step.text.c_str());
				return false;
			}
			break;
		case ScriptStep::Kind::kSize: requestSize(n[0], n[1]); break;
		case ScriptStep::Kind::kReopen:
			m_editor.close();
			m_window.drainEvents();
			if (!openEditor(m_editor, m_window))
			{
				std::fprintf(stderr, "line %d: the editor did not open again\n", step.line);
				return false;
			}
			break;
		case ScriptStep::Kind::kHost:
		{
			using Call = pluginhost::IHostedEditor::CarelessCall;
			if (step.words.size() != 1)
			{
				std::fprintf(stderr, "line %d: host needs one of open, close, idle, release\n", step.line);
				return false;
			}
			const std::string& word = step.words[0];
			// Any word other than open, close or idle selects kRelease.
			const Call call = word == "open"    ? Call::kOpen
			                  : word == "close" ? Call::kClose
			                  : word == "idle"  ? Call::kIdle
			                                    : Call::kRelease;
			m_editor.callCarelessly(call, m_window.id());
			std::printf("host %s\n", word.c_str());
			break;
		}
		case ScriptStep::Kind::kRender:
			if (!render(step))
				return false;
			break;
		case ScriptStep::Kind::kState:
			if (!saveState(step.text))
			{
				std::fprintf(stderr, "line %d: cannot save the plug-in's state to %s\n", step.line, step.text.c_str());
				return false;
			}
			break;
		case ScriptStep::Kind::kScreenshot:
		{
			// Drawing that is still pending gets time to reach the screen before capture.
			pump(kStepMilliseconds);
			std::string error;
			if (!m_window.screenshot(step.text, error))
			{
				std::fprintf(stderr, "line %d: %s\n", step.line, error.c_str());
				return false;
			}
			std::printf("screenshot %s %d x %d\n", step.text.c_str(), m_window.width(), m_window.height());
			break;
		}
		}
		// Every step except a wait is followed by 60 ms of serving the loop, so the editor can
		// react before the next step.
		pump(kStepMilliseconds);
		return true;
	}

	int fail(const std::string& message)
	{
		std::fprintf(stderr, "velkora-editor-host: %s\n", message.c_str());
		return 1;
	}
}

int main(int argc, char** argv)
{
	Options options;
	// Exit code 2 is for bad usage; failures below return 1 through fail().
	if (!parseOptions(argc, argv, options))
	{
		std::fputs(kUsage, stderr);
		return 2;
	}
	std::vector<ScriptStep> steps;
	if (!options.script.empty())
	{
		std::ifstream in(options.script);
		std::string error;
		if (!in)
			return fail("cannot read " + options.script);
		if (!parseScript(in, steps, error))
			return fail(options.script + ", " + error);
	}

	UiRunLoop loop;
	// The loop is installed before loading, so the plug-in finds it when it starts timers or
	// watches descriptors.
	pluginhost::setUiRunLoop(&loop);
	std::string error;
	std::unique_ptr<pluginhost::IHostedPlugin> plugin = pluginhost::loadPlugin(options.plugin, error);
	if (!plugin)
		return fail(error);
	// The plug-in's own output count is used; with none reported, 2 channels are asked for.
	if (!plugin->setup(kSampleRate, kBlockSize, plugin->outputCount() > 0 ? plugin->outputCount() : 2))
		return fail("the plug-in refuses to process at 48 kHz");
	std::unique_ptr<pluginhost::IHostedEditor> editor = plugin->createEditor();
	if (!editor)
		return fail("the plug-in has no editor");

	// Starting size, which editor->size may replace before the window is opened.
	int32_t width = 640;
	int32_t height = 360;
	editor->size(width, height);
	std::unique_ptr<HostWindow> window = HostWindow::open(plugin->name(), width, height, error);
	if (!window)
		return fail(error);
	// The callback refers to the window, so the editor is released before the window goes at the
	// end of main.
	editor->onResizeRequest = [&](int32_t w, int32_t h) {
		window->resize(w, h);
		std::printf("resized by the editor to %d x %d\n", w, h);
		return true;
	};
	if (!openEditor(*editor, *window))
		return fail("the editor did not open");

	int result = 0;
	double startCpu = 0;
	std::chrono::steady_clock::time_point start;
	{
		std::unique_ptr<AudioThread> audio =
		    options.audio ? std::make_unique<AudioThread>(*plugin, options.automate) : nullptr;
		Session session(*plugin, *editor, *window, loop, audio != nullptr);
		session.pump(kSettleMilliseconds);
		// What the open editor costs the UI thread from here on.
		startCpu = threadMilliseconds();
		start = std::chrono::steady_clock::now();
		if (options.width > 0)
			session.requestSize(options.width, options.height);
		for (const ScriptStep& step : steps)
			if (!session.play(step))
			{
				result = 1;
				break;
			}
		session.pump(options.delay);
		// The final screenshot is skipped when a script step failed.
		if (result == 0 && !options.screenshot.empty())
		{
			if (window->screenshot(options.screenshot, error))
				std::printf("screenshot %s %d x %d\n", options.screenshot.c_str(), window->width(), window->height());
			else
				result = fail(error);
		}
		const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		const double cpu = threadMilliseconds() - startCpu;
		// For example, 150 ms of processor time in 3000 ms prints 5.00 %.
		std::printf("ui thread after opening: %.0f ms of processor time in %.0f ms (%.2f %%)\n", cpu, wall,
		            100 * cpu / wall);
		editor->close();
	}
	editor.reset();
	plugin.reset();
	// The run loop is uninstalled only after the plug-in that used it is released.
	pluginhost::setUiRunLoop(nullptr);
	return result;
}
