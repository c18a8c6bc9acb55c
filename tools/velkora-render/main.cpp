// velkora-render: renders a standard MIDI file through the engine, or through a plug-in
// binary, into a WAV file, streamed to disk block by block.

#include "midiFile.h"
#include "renderer.h"
#include "toolbase/commandLine.h"
#include "toolbase/console.h"
#include "toolbase/files.h"
#include "toolbase/wavStream.h"
#include "base/midi.h"
#include "velklib/velkengine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using toolbase::err;
using toolbase::kExitFailed;
using toolbase::kExitOk;

namespace
{
	constexpr const char* kTool = "velkora-render";
	// Frames handed to each process call; the plug-in renderer is also built with this block size.
	constexpr int kBlockSize = 512;
	// As in a host's event buffer: more events at one moment wait for the next block.
	constexpr size_t kMaxBlockEvents = 4096;
	// Size limits for what readInput accepts: 4u << 20 is 4 MiB for MIDI and 16u << 20 is 16 MiB
	// for a saved state.
	const toolbase::InputKind kMidiFile{"MIDI file", 4u << 20};
	const toolbase::InputKind kStateFile{"state file", 16u << 20};

	const char* const kUsage =
	    "usage: velkora-render [options] INPUT.mid OUTPUT.wav\n"
	    "\n"
	    "Renders a standard MIDI file (notes, controllers, pitch bend, pressure, program and bank\n"
	    "changes, system-exclusive dumps, from all tracks in time order, with tempo changes) through\n"
	    "the synthesis engine into a 16-bit WAV file, written block by block. '-' reads the MIDI\n"
	    "file from standard input or writes the WAV file to standard output. An existing output\n"
	    "file is replaced.\n"
	    "\n"
	    "options:\n"
	    "  --rate HZ          host sample rate, 8000-384000 (default 44100)\n"
	    "  --outputs N        2 for a stereo file (default), 8 for eight separate outputs\n"
	    "  --single N         start with single N (0-967, the default is 0)\n"
	    "  --multi N          start in multi mode with multi N (0-383)\n"
	    "  --set ID=VALUE     set engine parameter ID (0-208) to the normalised VALUE (0-1) before\n"
	    "                     playing; may be given several times\n"
	    "  --tail SECONDS     longest time rendered after the last event while voices sound, 0-600\n"
	    "                     (default 5)\n"
	    "  --gain DB          multiply the output by DB decibels, -60 to 60, after --normalize\n"
	    "  --normalize        scale the output so that its peak is at full scale (keeps the render\n"
	    "                     in a temporary file of 4 bytes per sample meanwhile)\n"
	    "  --plugin PATH      play through this VST3 bundle or VST 2.4 instrument (.so) instead,\n"
	    "                     driven as a host drives it: the MIDI goes in as the host's events (for\n"
	    "                     VST3 every channel message on channel 1, controllers through the\n"
	    "                     plug-in's MIDI mapping), presets as programs, parameters as parameter\n"
	    "                     changes; rendering ends after a second of silence after the last event.\n"
	    "                     A plug-in with a single output plays it on every channel\n"
	    "  --load-state FILE  with --plugin: restore this saved state first (then no preset is chosen\n"
	    "                     unless --single or --multi is given)\n"
	    "  --save-state FILE  with --plugin: save the plug-in's state after rendering\n"
	    "  --verbose          show the engine's log and the plug-in's own output on standard error\n"
	    "  --quiet            print neither the progress nor the levels\n"
	    "  --help, --version\n"
	    "\n"
	    "The peak and RMS levels follow on standard output (standard error when the WAV goes\n"
	    "there), with a warning when the render clips or is silent. Exit status: 0 when the file\n"
	    "was written, 1 for an unusable input, plug-in or output, 2 for wrong usage.\n";

	struct Options
	{
		std::string input;
		std::string output;
		double rate = 44100.0;
		int outputs = 2;
		// -1 means not given; parseOptions refuses both single and multi at once.
		long single = -1;
		long multi = -1;
		std::vector<std::pair<uint32_t, float>> parameters; // --set, in order
		double tail = 5.0;
		double gain = 0.0; // dB
		bool normalize = false;
		std::string plugin;
		std::string loadState;
		std::string saveState;
		bool verbose = false;
		bool quiet = false;
	};

	// "ID=VALUE" with an engine parameter id and a normalised value.
	std::string readParameter(const std::string& text, std::vector<std::pair<uint32_t, float>>& parameters)
	{
		const size_t equals = text.find('=');
		long id = 0;
		double value = 0.0;
		// Built up front so that every way the text can fail gives the same message; readInteger
		// and readNumber return an empty string on success.
		const std::string problem = "--set needs ID=VALUE with ID 0-" + std::to_string(velklib::kParamCount - 1) +
		                            " and VALUE 0-1, not '" + text + "'";
		// A missing '=' fails before either half is read, so "5" alone is refused, while "5=0.5"
		// stores id 5 with value 0.5.
		if (equals == std::string::npos ||
		    !toolbase::readInteger("--set", text.substr(0, equals), 0, velklib::kParamCount - 1, id).empty() ||
		    !toolbase::readNumber("--set", text.substr(equals + 1), 0.0, 1.0, value).empty())
			return problem;
		parameters.emplace_back(static_cast<uint32_t>(id), static_cast<float>(value));
		return {};
	}

	toolbase::CommandLine commandLine(Options& o)
	{
		toolbase::CommandLine line(kTool, kTool, kUsage);
		line.option("--rate",
		            [&o](const std::string& v) { return toolbase::readNumber("--rate", v, 8000, 384000, o.rate); });
		line.option("--outputs", [&o](const std::string& v) {
			// Any text other than "2" or "8" leaves 0, which the next line turns into the error.
			o.outputs = v == "2" ? 2 : v == "8" ? 8 : 0;
			return o.outputs ? std::string() : "--outputs needs 2 or 8, not '" + v + "'";
		});
		line.option("--single", [&o](const std::string& v) {
			return toolbase::readInteger("--single", v, 0, velklib::PresetBanks::singleCount() - 1, o.single);
		});
		line.option("--multi", [&o](const std::string& v) {
			return toolbase::readInteger("--multi", v, 0, velklib::PresetBanks::multiCount() - 1, o.multi);
		});
		line.option("--set", [&o](const std::string& v) { return readParameter(v, o.parameters); });
		line.option("--tail", [&o](const std::string& v) { return toolbase::readNumber("--tail", v, 0, 600, o.tail); });
		line.option("--gain",
		            [&o](const std::string& v) { return toolbase::readNumber("--gain", v, -60, 60, o.gain); });
		line.flag("--normalize", [&o] { o.normalize = true; });
		line.option("--plugin",
		            [&o](const std::string& v) { return (o.plugin = v).empty() ? "--plugin needs a path" : ""; });
		// The comma operator returns an empty string, so any value is accepted; '-' is handled
		// later by readInput.
		line.option("--load-state", [&o](const std::string& v) { return (o.loadState = v), std::string(); });
		line.option("--save-state", [&o](const std::string& v) { return (o.saveState = v), std::string(); });
		line.flag("--verbose", [&o] { o.verbose = true; });
		line.flag("--quiet", [&o] { o.quiet = true; });
		return line;
	}

	// Returns an exit status, or -1 when the options are good.
	int parseOptions(int argc, char** argv, Options& options)
	{
		const toolbase::CommandLine line = commandLine(options);
		std::vector<std::string> positional;
		// A value here means the parser has already settled the exit status, for example after
		// --help or a usage error.
		if (const auto exitCode = line.parse({argv + 1, argv + argc}, positional))
			return *exitCode;
		if (positional.size() != 2)
			return line.usageError("expected an input MIDI file and an output WAV file");
		if (options.single >= 0 && options.multi >= 0)
			return line.usageError("--single and --multi cannot be used together");
		if (options.plugin.empty() && !(options.loadState.empty() && options.saveState.empty()))
			return line.usageError("--load-state and --save-state need --plugin");
		// Both would have to be read from the same stream.
		if (positional[0] == "-" && options.loadState == "-")
			return line.usageError("standard input cannot hold both the MIDI file and the state");
		options.input = positional[0];
		options.output = positional[1];
		return -1;
	}

	int failure(const std::string& text)
	{
		std::fprintf(err(), "%s: %s\n", kTool, text.c_str());
		return kExitFailed;
	}

	void warn(const std::string& text) { std::fprintf(err(), "%s: warning: %s\n", kTool, text.c_str()); }

	// "12:03.5": minutes and seconds to the tenth, for any length a file can ask for.
	std::string clock(double seconds)
	{
		// Rounding to tenths before splitting avoids a "1:60.0": 119.96 s gives 1200 tenths, so 2
		// minutes and "2:00.0"; 723.5 s gives 7235 tenths, 12 minutes and 35 tenths left, so
		// "12:03.5".
		const double tenths = std::round(seconds * 10.0);
		const double minutes = std::floor(tenths / 600.0);
		char text[64];
		std::snprintf(text, sizeof(text), "%.0f:%04.1f", minutes, (tenths - minutes * 600.0) / 10.0);
		return text;
	}

	// The renderer with the options' state, preset and parameters applied.
	std::unique_ptr<render::Renderer> prepareRenderer(const Options& options, std::string& error)
	{
		// The state is read before the renderer is built, so an unreadable file fails before any
		// plug-in is loaded.
		std::vector<uint8_t> state;
		if (!options.loadState.empty() && !toolbase::readInput(options.loadState, kStateFile, state, error))
			return nullptr;
		auto renderer = options.plugin.empty() ? render::makeEngineRenderer(options.rate)
		                                       : render::makePluginRenderer(options.plugin, options.rate, kBlockSize,
		                                                                    options.outputs, error);
		if (!renderer)
			return nullptr;
		if (!options.loadState.empty() && !renderer->loadState(state))
		{
			error = "the plug-in refuses the state in " + options.loadState;
			return nullptr;
		}
		const bool chosen = options.single >= 0 || options.multi >= 0;
		const bool multi = options.multi >= 0;
		// With neither option given, max(-1, 0) chooses single 0.
		const auto preset = static_cast<uint32_t>(multi ? options.multi : std::max(options.single, 0L));
		// A preset is chosen when one was asked for, or when no state was loaded; a loaded state
		// with no preset option keeps the preset held in that state.
		if ((chosen || options.loadState.empty()) && !renderer->selectPreset(preset, multi))
		{
			error = "the preset cannot be selected";
			return nullptr;
		}
		// Applied after the preset so that --set values override the preset's own.
		for (const auto& [id, value] : options.parameters)
			renderer->setParameter(id, value);
		return renderer;
	}

	// Takes the rendered blocks: `channels` channels of `frames` samples.
	using BlockSink = std::function<bool(const float* const* channels, uint32_t frames)>;

	// Renders every event, then lets the voices ring out for at most the tail; `frames`
	// is the longest render.
	bool renderEvents(render::Renderer& renderer, const render::MidiSong& song, const Options& options, uint64_t frames,
	                  const BlockSink& sink)
	{
		const int channels = options.outputs;
		const auto& events = song.events;
		// The sample of the last event, truncated; the tail check only starts once the blocks have
		// passed it.
		const auto endOfEvents = static_cast<int64_t>((events.empty() ? 0.0 : events.back().seconds) * options.rate);
		const auto limit = static_cast<int64_t>(frames);
		// The progress line is shown only on a terminal and only for renders longer than ten
		// seconds.
		const bool progress =
		    !options.quiet && isatty(fileno(err())) && limit > static_cast<int64_t>(10 * options.rate);

		std::vector<std::vector<float>> block(static_cast<size_t>(channels), std::vector<float>(kBlockSize));
		std::vector<float*> pointers;
		for (auto& channel : block)
			pointers.push_back(channel.data());
		std::vector<render::BlockEvent> blockEvents;
		size_t next = 0;

		for (int64_t start = 0; start < limit; start += kBlockSize)
		{
			blockEvents.clear();
			// At most kMaxBlockEvents are taken for one block; the rest stay at `next` and go into
			// the following blocks.
			for (; next < events.size() && blockEvents.size() < kMaxBlockEvents; ++next)
			{
				// For example, at 44100 Hz an event at 1.0 s is sample 44100, which falls in the
				// block starting at 44032 (86 × 512) with offset 68.
				const auto sample = static_cast<int64_t>(std::llround(events[next].seconds * options.rate));
				if (sample >= start + kBlockSize)
					break;
				// An event held back by the cap lies before `start`, so it is clamped to offset 0
				// of the block that finally takes it.
				const auto offset = static_cast<int32_t>(std::max<int64_t>(sample - start, 0));
				blockEvents.push_back({&events[next], song.sysexOf(events[next]), offset});
			}
			// A full block is always rendered; only the part within the limit reaches the sink.
			renderer.process(blockEvents, pointers.data(), channels, kBlockSize);
			bool silent = true;
			for (const auto& channel : block)
				silent = silent && std::all_of(channel.begin(), channel.end(), [](float s) { return s == 0.0f; });
			// The last block is cut to the limit: with a limit of 1000 frames the second block
			// passes 488. A false return from the sink ends the render as a failure.
			if (!sink(pointers.data(), static_cast<uint32_t>(std::min<int64_t>(kBlockSize, limit - start))))
				return false;
			// Stops early only once the last event's time has passed and every event has been
			// sent, and the renderer agrees given this block's silence and its length in seconds.
			if (start > endOfEvents && next == events.size() && renderer.canStop(silent, kBlockSize / options.rate))
				break;
			// Updates the percentage every 200 blocks.
			if (progress && (start / kBlockSize) % 200 == 0)
				std::fprintf(err(), "\rrendering %3d%%", static_cast<int>(100 * start / limit));
		}
		if (progress)
			std::fprintf(err(), "\rrendering done\n");
		return true;
	}

	// Renders into `wav`; with --normalize the float samples wait in a temporary file
	// until their peak is known.
	bool renderToWav(render::Renderer& renderer, const render::MidiSong& song, const Options& options, uint64_t frames,
	                 toolbase::WavStream& wav, std::string& error)
	{
		// Decibels to a linear factor: +6 dB gives about 1.995, and 0 dB gives 1.
		const auto gain = static_cast<float>(std::pow(10.0, options.gain / 20.0));
		if (!options.normalize)
			return renderEvents(renderer, song, options, frames, [&](const float* const* channels, uint32_t count) {
				return wav.write(channels, count, gain);
			});

		const auto channels = static_cast<size_t>(options.outputs);
		// fclose runs on every return path.
		std::unique_ptr<FILE, int (*)(FILE*)> temporary(std::tmpfile(), std::fclose);
		if (!temporary)
		{
			error = "cannot make a temporary file for --normalize";
			return false;
		}
		// Frames are kept interleaved, so that any count of them reads back as written.
		float peak = 0.0f;
		std::vector<float> frameBuffer(channels * kBlockSize);
		const bool rendered =
		    renderEvents(renderer, song, options, frames, [&](const float* const* block, uint32_t count) {
			    for (uint32_t i = 0; i < count; ++i)
				    for (size_t c = 0; c < channels; ++c)
				    {
					    frameBuffer[i * channels + c] = block[c][i];
					    peak = std::max(peak, std::fabs(block[c][i]));
				    }
			    // Writes `count` whole frames; a short write fails the render.
			    return std::fwrite(frameBuffer.data(), sizeof(float) * channels, count, temporary.get()) == count;
		    });
		// The flush makes sure the buffered samples reach the file before it is read back.
		if (!rendered || std::fflush(temporary.get()) != 0)
		{
			error = "cannot keep the render in a temporary file for --normalize";
			return false;
		}
		std::rewind(temporary.get());
		// A peak of 0.5 with --gain 0 gives a scale of 2.0; a silent render keeps the gain alone
		// rather than dividing by zero.
		const float scale = (peak > 0.0f ? 1.0f / peak : 1.0f) * gain;
		std::vector<std::vector<float>> block(channels, std::vector<float>(kBlockSize));
		std::vector<const float*> pointers;
		for (const auto& channel : block)
			pointers.push_back(channel.data());
		size_t count = 0;
		// Reads back at most kBlockSize frames at a time and splits them into channels again, with
		// the last read possibly shorter.
		while ((count = std::fread(frameBuffer.data(), sizeof(float) * channels, kBlockSize, temporary.get())) > 0)
		{
			for (size_t i = 0; i < count; ++i)
				for (size_t c = 0; c < channels; ++c)
					block[c][i] = frameBuffer[i * channels + c];
			if (!wav.write(pointers.data(), static_cast<uint32_t>(count), scale))
				return false;
		}
		return true;
	}
}

namespace
{
	// Said once: the file's own program changes choose other sounds than the preset asked for.
	void reportProgramChanges(const std::vector<render::TimedEvent>& events, const Options& options)
	{
		// There is nothing to report when no starting preset was asked for.
		if (options.single < 0 && options.multi < 0)
			return;
		const auto change = std::find_if(events.begin(), events.end(), [](const render::TimedEvent& e) {
			return MidiStatus::kindOf(e.status) == MidiStatus::ProgramChange;
		});
		if (change == events.end())
			return;
		const std::string preset =
		    options.multi >= 0 ? "multi " + std::to_string(options.multi) : "single " + std::to_string(options.single);
		std::fprintf(err(), "%s: the file's program changes replace the starting %s (the first at %s)\n", kTool,
		             preset.c_str(), clock(change->seconds).c_str());
	}

	// "channels 1, 2 and 10": the channels on which the file starts notes; empty for none.
	std::string noteChannels(const std::vector<render::TimedEvent>& events)
	{
		std::set<int> channels;
		for (const auto& e : events)
			if (MidiStatus::kindOf(e.status) == MidiStatus::NoteOn && e.data2 > 0)
				channels.insert((e.status & 0x0F) + 1);
		if (channels.empty())
			return {};
		std::string text;
		for (auto channel = channels.begin(); channel != channels.end(); ++channel)
		{
			// For {1, 2, 10}: ", " before 2 and " and " before the last one, giving "1, 2 and 10".
			if (channel != channels.begin())
				text += std::next(channel) == channels.end() ? " and " : ", ";
			text += std::to_string(*channel);
		}
		return (channels.size() == 1 ? "channel " : "channels ") + text;
	}

	// Rounded to the tenth of a decibel that is shown, so that a peak a hair below full scale
	// shows as 0.0, not -0.0.
	double decibels(double value) { return value > 0.0 ? std::round(200.0 * std::log10(value)) / 10.0 + 0.0 : -999.0; }

	void reportLevels(const toolbase::WavStream::Levels& levels, const std::vector<render::TimedEvent>& events,
	                  const render::Renderer& renderer, const Options& options, bool wavOnStandardOutput)
	{
		// When the WAV goes to standard output the levels go to standard error, so the audio
		// stream holds only WAV data.
		if (!options.quiet)
			std::fprintf(wavOnStandardOutput ? err() : toolbase::out(), "peak %.1f dBFS, RMS %.1f dBFS\n",
			             decibels(levels.peak), decibels(levels.rms));
		if (levels.clipped > 0)
		{
			// The gain that brings the peak to full scale, rounded down to a tenth of a decibel.
			const double gain = options.gain - std::ceil(200.0 * std::log10(levels.peak)) / 10.0;
			char text[200];
			std::snprintf(text, sizeof(text),
			              "the render clips: its peak is %+.1f dBFS and %llu samples were beyond full scale; "
			              "--gain %.1f or --normalize avoids it",
			              decibels(levels.peak), static_cast<unsigned long long>(levels.clipped), gain);
			warn(text);
		}
		if (levels.peak == 0.0)
		{
			const std::string channels = noteChannels(events);
			const std::string state = renderer.playState();
			warn("the render is silent" + (state.empty() ? "" : "; the engine ended in " + state) +
			     (channels.empty() ? "; the file plays no notes" : "; the file plays notes on " + channels));
		}
	}
}

int main(int argc, char** argv)
{
	Options options;
	if (const int exitCode = parseOptions(argc, argv, options); exitCode >= 0)
		return exitCode;
	// Set before any renderer exists, so engine log lines from loading are routed too.
	toolbase::routeEngineLog(options.verbose);
	if (!options.plugin.empty() && !toolbase::captureForeignOutput(options.verbose))
		return failure("cannot set the plug-in's own output aside");

	std::vector<uint8_t> bytes;
	std::string error;
	if (!toolbase::readInput(options.input, kMidiFile, bytes, error))
		return failure(error);
	render::MidiSong song;
	if (!render::readMidiFile(bytes, song, error))
		return failure((options.input == "-" ? "standard input" : options.input) + ": " + error);
	// Frees the file's bytes once the song has been parsed.
	bytes = {};

	const auto channels = static_cast<uint16_t>(options.outputs);
	const auto& events = song.events;
	// The longest render is the last event plus the tail: 60 s plus 5 s at 44100 Hz is 2,866,500
	// frames.
	const double seconds = (events.empty() ? 0.0 : events.back().seconds) + options.tail;
	const auto frames = static_cast<uint64_t>(std::ceil(seconds * options.rate));
	// Checked before any renderer is built or output opened, so an overlong render leaves no
	// partial file.
	if (frames > toolbase::WavStream::maxFrames(channels))
		return failure("the render would last " + clock(seconds) + ", longer than the " +
		               clock(static_cast<double>(toolbase::WavStream::maxFrames(channels)) / options.rate) +
		               " that a WAV file of " + std::to_string(channels) + " channels holds at this rate");

	auto renderer = prepareRenderer(options, error);
	if (!renderer)
		return failure(error);
	reportProgramChanges(events, options);

	toolbase::OutputFile output;
	if (!output.open(options.output, error))
		return failure(error);
	// Given the expected frame count before any sample is written.
	toolbase::WavStream wav(output, channels, static_cast<uint32_t>(options.rate), frames);
	// The steps run in order and stop at the first failure.
	const bool rendered = wav.begin() && renderToWav(*renderer, song, options, frames, wav, error) && wav.finish();
	// The output is closed even after a failed render. A failure with no message of its own gets a
	// generic one.
	if (!output.close(error) || !rendered)
		return failure(error.empty() ? "cannot write " + options.output : error);
	// The state is saved only once the WAV has been written, so it reflects the plug-in after the
	// whole render.
	if (!options.saveState.empty())
	{
		std::vector<uint8_t> state;
		if (!renderer->saveState(state))
			return failure("the plug-in cannot save its state");
		if (!toolbase::writeOutput(options.saveState, state, error))
			return failure(error);
	}
	// Levels and warnings come last, after every file has been written.
	reportLevels(wav.levels(), events, *renderer, options, output.toStandardOutput());
	return kExitOk;
}
