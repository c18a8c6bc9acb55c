// velkora-render: renders a standard MIDI file through the engine, or through a plug-in
// binary, into a WAV file.

#include "midiFile.h"
#include "renderer.h"
#include "velklib/logging.h"
#include "velklib/silentEngineListener.h"
#include "velklib/velkengine.h"
#include "velklib/wavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	constexpr int kExitOk = 0;
	constexpr int kExitFailed = 1;
	constexpr int kExitUsage = 2;
	constexpr int kBlockSize = 512;

	const char* const kUsage =
	    "usage: velkora-render [options] INPUT.mid OUTPUT.wav\n"
	    "\n"
	    "Renders a standard MIDI file (notes, controllers, pitch bend, pressure, program and bank\n"
	    "changes, system-exclusive dumps, from all tracks in time order, with tempo changes) through\n"
	    "the synthesis engine into a 16-bit WAV file.\n"
	    "\n"
	    "options:\n"
	    "  --rate HZ          host sample rate (default 44100)\n"
	    "  --outputs N        2 for a stereo file (default), 8 for eight separate outputs\n"
	    "  --single N         start with single N (0-967, the default is 0)\n"
	    "  --multi N          start in multi mode with multi N (0-383)\n"
	    "  --set ID=VALUE     set engine parameter ID (0-208) to the normalised VALUE (0-1) before\n"
	    "                     playing; may be given several times\n"
	    "  --tail SECONDS     longest time rendered after the last event while voices sound (default 5)\n"
	    "  --plugin PATH      play through this VST3 bundle or VST 2.4 plug-in (.so) instead, driven as\n"
	    "                     a host drives it: the MIDI goes in as the host's events (for VST3 every\n"
	    "                     channel message on channel 1, controllers through the plug-in's MIDI\n"
	    "                     mapping), presets as programs, parameters as parameter changes;\n"
	    "                     rendering ends after a second of silence after the last event. A\n"
	    "                     VST 2.4 plug-in has two outputs\n"
	    "  --load-state FILE  with --plugin: restore this saved state first (then no preset is chosen\n"
	    "                     unless --single or --multi is given)\n"
	    "  --save-state FILE  with --plugin: save the plug-in's state after rendering\n"
	    "  --quiet            no log lines from the engine (a plug-in's own log still prints)\n"
	    "  --help             this text\n";

	struct Options
	{
		std::string input;
		std::string output;
		double rate = 44100.0;
		int outputs = 2;
		int single = 0;
		int multi = -1;
		bool presetChosen = false;
		std::vector<std::pair<uint32_t, float>> parameters; // --set, in order
		double tail = 5.0;
		std::string plugin;
		std::string loadState;
		std::string saveState;
		bool quiet = false;
	};

	int usageError(const std::string& text)
	{
		std::fprintf(stderr, "velkora-render: %s\n%s", text.c_str(), kUsage);
		return kExitUsage;
	}

	bool parseNumber(const std::string& text, double& value)
	{
		char* end = nullptr;
		value = std::strtod(text.c_str(), &end);
		return !text.empty() && end && *end == 0 && std::isfinite(value);
	}

	// "ID=VALUE" with an engine parameter id and a normalised value.
	bool parseParameter(const std::string& text, std::pair<uint32_t, float>& parameter)
	{
		const size_t equals = text.find('=');
		double id = 0.0;
		double value = 0.0;
		if (equals == std::string::npos || !parseNumber(text.substr(0, equals), id) ||
		    !parseNumber(text.substr(equals + 1), value))
			return false;
		if (id < 0.0 || id >= velklib::kParamCount || id != std::floor(id) || value < 0.0 || value > 1.0)
			return false;
		parameter = {static_cast<uint32_t>(id), static_cast<float>(value)};
		return true;
	}

	// The options that take a text; false when `arg` is none of them.
	bool parseTextOption(const std::string& arg, const std::string& value, Options& options)
	{
		if (arg == "--plugin")
			options.plugin = value;
		else if (arg == "--load-state")
			options.loadState = value;
		else if (arg == "--save-state")
			options.saveState = value;
		else
			return false;
		return true;
	}

	// Returns an exit code, or -1 when the options are good.
	int parseOptions(int argc, char** argv, Options& options)
	{
		std::vector<std::string> positional;
		for (int i = 1; i < argc; ++i)
		{
			const std::string arg = argv[i];
			if (arg == "--help" || arg == "-h")
			{
				std::fputs(kUsage, stdout);
				return kExitOk;
			}
			if (arg == "--quiet")
			{
				options.quiet = true;
				continue;
			}
			if (arg.rfind("--", 0) != 0)
			{
				positional.push_back(arg);
				continue;
			}
			if (i + 1 >= argc)
				return usageError(arg + " needs a value");
			if (parseTextOption(arg, argv[i + 1], options))
			{
				++i;
				continue;
			}
			if (arg == "--set")
			{
				std::pair<uint32_t, float> parameter;
				if (!parseParameter(argv[++i], parameter))
					return usageError(std::string("--set needs ID=VALUE with ID 0-208 and VALUE 0-1, not '") + argv[i] +
					                  "'");
				options.parameters.push_back(parameter);
				continue;
			}
			double value = 0.0;
			if (!parseNumber(argv[++i], value))
				return usageError(arg + " needs a number, not '" + argv[i] + "'");
			if (arg == "--rate" && value >= 8000.0 && value <= 384000.0)
				options.rate = value;
			else if (arg == "--outputs" && (value == 2.0 || value == 8.0))
				options.outputs = static_cast<int>(value);
			else if (arg == "--single" && value >= 0.0 && value < velklib::PresetBanks::singleCount())
				options.single = static_cast<int>(value), options.presetChosen = true;
			else if (arg == "--multi" && value >= 0.0 && value < velklib::PresetBanks::multiCount())
				options.multi = static_cast<int>(value), options.presetChosen = true;
			else if (arg == "--tail" && value >= 0.0 && value <= 600.0)
				options.tail = value;
			else
				return usageError("unknown option or value out of range: " + arg + " " + argv[i]);
		}
		if (positional.size() != 2)
			return usageError("expected an input MIDI file and an output WAV file");
		if (options.plugin.empty() && !(options.loadState.empty() && options.saveState.empty()))
			return usageError("--load-state and --save-state need --plugin");
		options.input = positional[0];
		options.output = positional[1];
		return -1;
	}

	// Renders every event, then lets the voices ring out for at most the tail.
	std::vector<float> renderEvents(render::Renderer& renderer, const std::vector<render::TimedEvent>& events,
	                                const Options& options)
	{
		const int channels = options.outputs;
		const auto endOfEvents = static_cast<int64_t>((events.empty() ? 0.0 : events.back().seconds) * options.rate);
		const auto limit = endOfEvents + static_cast<int64_t>(options.tail * options.rate);
		const bool progress = isatty(STDERR_FILENO) && limit > static_cast<int64_t>(10 * options.rate);

		std::vector<float> interleaved;
		interleaved.reserve(static_cast<size_t>(limit + kBlockSize) * static_cast<size_t>(channels));
		std::vector<std::vector<float>> block(static_cast<size_t>(channels), std::vector<float>(kBlockSize));
		std::vector<float*> pointers;
		for (auto& channel : block)
			pointers.push_back(channel.data());
		std::vector<render::BlockEvent> blockEvents;
		size_t next = 0;

		for (int64_t start = 0; start < limit; start += kBlockSize)
		{
			blockEvents.clear();
			for (; next < events.size(); ++next)
			{
				const auto sample = static_cast<int64_t>(std::llround(events[next].seconds * options.rate));
				if (sample >= start + kBlockSize)
					break;
				blockEvents.push_back({&events[next], static_cast<int32_t>(sample - start)});
			}
			renderer.process(blockEvents, pointers.data(), channels, kBlockSize);
			bool silent = true;
			for (int i = 0; i < kBlockSize; ++i)
			{
				for (int c = 0; c < channels; ++c)
				{
					interleaved.push_back(block[c][i]);
					silent = silent && block[c][i] == 0.0f;
				}
			}
			if (start > endOfEvents && next == events.size() && renderer.canStop(silent, kBlockSize / options.rate))
				break;
			if (progress && (start / kBlockSize) % 200 == 0)
				std::fprintf(stderr, "\rrendering %3d%%", static_cast<int>(100 * start / limit));
		}
		if (progress)
			std::fprintf(stderr, "\rrendering done\n");
		return interleaved;
	}

	bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
	{
		std::ofstream file(path, std::ios::binary);
		file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
		return static_cast<bool>(file);
	}

	bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, uint32_t rate)
	{
		std::vector<int16_t> pcm(samples.size());
		std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
			return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
		});
		return writeFile(path, velklib::WavWriter::pcm16(pcm, static_cast<uint16_t>(channels), rate));
	}

	void printLevels(const std::vector<float>& samples)
	{
		double peak = 0.0, sum = 0.0;
		for (float s : samples)
		{
			peak = std::max(peak, static_cast<double>(std::fabs(s)));
			sum += static_cast<double>(s) * s;
		}
		const double rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
		const auto dB = [](double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; };
		std::printf("peak %.1f dBFS, RMS %.1f dBFS\n", dB(peak), dB(rms));
	}

	bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
	{
		std::ifstream file(path, std::ios::binary);
		if (!file)
			return false;
		bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
		return true;
	}

	int failure(const std::string& text)
	{
		std::fprintf(stderr, "velkora-render: %s\n", text.c_str());
		return kExitFailed;
	}

	// The renderer with the options' state, preset and parameters applied.
	std::unique_ptr<render::Renderer> prepareRenderer(const Options& options, std::string& error)
	{
		auto renderer = options.plugin.empty() ? render::makeEngineRenderer(options.rate)
		                                       : render::makePluginRenderer(options.plugin, options.rate, kBlockSize,
		                                                                    options.outputs, error);
		if (!renderer)
			return nullptr;
		if (!options.loadState.empty())
		{
			std::vector<uint8_t> state;
			if (!readFile(options.loadState, state) || !renderer->loadState(state))
			{
				error = "cannot restore the state in " + options.loadState;
				return nullptr;
			}
		}
		const bool multi = options.multi >= 0;
		if ((options.presetChosen || options.loadState.empty()) &&
		    !renderer->selectPreset(multi ? options.multi : options.single, multi))
		{
			error = "the preset cannot be selected";
			return nullptr;
		}
		for (const auto& [id, value] : options.parameters)
			renderer->setParameter(id, value);
		return renderer;
	}
}

int main(int argc, char** argv)
{
	Options options;
	if (const int exitCode = parseOptions(argc, argv, options); exitCode >= 0)
		return exitCode;
	if (options.quiet)
		velklib::logging::setSink([](std::string_view, int, std::string_view) {});

	std::vector<uint8_t> bytes;
	if (!readFile(options.input, bytes))
		return failure("cannot open " + options.input);
	std::vector<render::TimedEvent> events;
	std::string error;
	if (!render::readMidiFile(bytes, events, error))
		return failure(options.input + ": " + error);

	auto renderer = prepareRenderer(options, error);
	if (!renderer)
		return failure(error);
	const std::vector<float> samples = renderEvents(*renderer, events, options);
	if (!writeWav(options.output, samples, options.outputs, static_cast<uint32_t>(options.rate)))
		return failure("cannot write " + options.output);
	if (!options.saveState.empty())
	{
		std::vector<uint8_t> state;
		if (!renderer->saveState(state) || !writeFile(options.saveState, state))
			return failure("cannot save the state to " + options.saveState);
	}
	printLevels(samples);
	return kExitOk;
}
