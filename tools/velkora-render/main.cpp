// velkora-render: renders a standard MIDI file through the engine into a WAV file.

#include "midiFile.h"
#include "velklib/logging.h"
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
	    "  --rate HZ       host sample rate (default 44100)\n"
	    "  --outputs N     2 for a stereo file (default), 8 for eight separate outputs\n"
	    "  --single N      start with single N (0-967, the default is 0)\n"
	    "  --multi N       start in multi mode with multi N (0-383)\n"
	    "  --tail SECONDS  longest time rendered after the last event while voices sound (default 5)\n"
	    "  --quiet         no log lines from the engine\n"
	    "  --help          this text\n";

	struct Options
	{
		std::string input;
		std::string output;
		double rate = 44100.0;
		int outputs = 2;
		int single = 0;
		int multi = -1;
		double tail = 5.0;
		bool quiet = false;
	};

	// The engine reports to nobody here: replies and notifications have no receiver.
	class SilentListener : public velklib::IEngineListener
	{
	public:
		void onActiveSingleChanged(uint32_t) override {}
		void onSingleModified(uint32_t) override {}
		void onSinglesModified(uint32_t, uint32_t) override {}
		void onActiveSingleModified(uint32_t) override {}
		void onActiveMultiChanged(uint32_t) override {}
		void onMultiModified(uint32_t) override {}
		void onMultisModified(uint32_t, uint32_t) override {}
		void onActiveMultiModified(uint32_t) override {}
		void onParameterChanged(velklib::EParam, float) override {}
		void sendMidi(const velklib::SMidiEvent&) override {}
		void serializeCustomData(std::vector<uint8_t>&) override {}
		void deserializeCustomData(const std::vector<uint8_t>&) override {}
		void onPlayModeChanged() override {}
		void onConfigChanged() override {}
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
			double value = 0.0;
			if (!parseNumber(argv[++i], value))
				return usageError(arg + " needs a number, not '" + argv[i] + "'");
			if (arg == "--rate" && value >= 8000.0 && value <= 384000.0)
				options.rate = value;
			else if (arg == "--outputs" && (value == 2.0 || value == 8.0))
				options.outputs = static_cast<int>(value);
			else if (arg == "--single" && value >= 0.0 && value < velklib::Engine::singleCount())
				options.single = static_cast<int>(value);
			else if (arg == "--multi" && value >= 0.0 && value < velklib::Engine::multiCount())
				options.multi = static_cast<int>(value);
			else if (arg == "--tail" && value >= 0.0 && value <= 600.0)
				options.tail = value;
			else
				return usageError("unknown option or value out of range: " + arg + " " + argv[i]);
		}
		if (positional.size() != 2)
			return usageError("expected an input MIDI file and an output WAV file");
		options.input = positional[0];
		options.output = positional[1];
		return -1;
	}

	// Renders every event, then lets the voices ring out for at most the tail.
	std::vector<float> renderEvents(velklib::Engine& engine, const std::vector<render::TimedEvent>& events,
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
		std::vector<velklib::SMidiEvent> blockEvents;
		size_t next = 0;

		for (int64_t start = 0; start < limit; start += kBlockSize)
		{
			blockEvents.clear();
			for (; next < events.size(); ++next)
			{
				const auto sample = static_cast<int64_t>(std::llround(events[next].seconds * options.rate));
				if (sample >= start + kBlockSize)
					break;
				const auto& e = events[next];
				blockEvents.push_back({e.status, e.data1, e.data2, e.sysex, static_cast<int32_t>(sample - start)});
			}
			engine.process(pointers.data(), channels, kBlockSize, blockEvents);
			for (int i = 0; i < kBlockSize; ++i)
				for (int c = 0; c < channels; ++c)
					interleaved.push_back(block[c][i]);
			if (start > endOfEvents && next == events.size() && engine.getActiveVoiceCount() == 0)
				break;
			if (progress && (start / kBlockSize) % 200 == 0)
				std::fprintf(stderr, "\rrendering %3d%%", static_cast<int>(100 * start / limit));
		}
		if (progress)
			std::fprintf(stderr, "\rrendering done\n");
		return interleaved;
	}

	bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, uint32_t rate)
	{
		std::vector<int16_t> pcm(samples.size());
		std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
			return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
		});
		const auto bytes = velklib::WavWriter::pcm16(pcm, static_cast<uint16_t>(channels), rate);
		std::ofstream file(path, std::ios::binary);
		file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
		return static_cast<bool>(file);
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
}

int main(int argc, char** argv)
{
	Options options;
	if (const int exitCode = parseOptions(argc, argv, options); exitCode >= 0)
		return exitCode;
	if (options.quiet)
		velklib::logging::setSink([](std::string_view, int, std::string_view) {});

	std::ifstream file(options.input, std::ios::binary);
	if (!file)
	{
		std::fprintf(stderr, "velkora-render: cannot open %s\n", options.input.c_str());
		return kExitFailed;
	}
	const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
	std::vector<render::TimedEvent> events;
	std::string error;
	if (!render::readMidiFile(bytes, events, error))
	{
		std::fprintf(stderr, "velkora-render: %s: %s\n", options.input.c_str(), error.c_str());
		return kExitFailed;
	}

	SilentListener listener;
	velklib::Engine engine(&listener, velklib::PluginType::Vst3);
	engine.setSamplerate(static_cast<float>(options.rate));
	if (options.multi >= 0)
	{
		engine.setPlayMode(velklib::PlayMode::Multi);
		engine.setMulti(static_cast<uint32_t>(options.multi));
	}
	else
	{
		engine.setSingle(static_cast<uint32_t>(options.single));
	}

	const std::vector<float> samples = renderEvents(engine, events, options);
	if (!writeWav(options.output, samples, options.outputs, static_cast<uint32_t>(options.rate)))
	{
		std::fprintf(stderr, "velkora-render: cannot write %s\n", options.output.c_str());
		return kExitFailed;
	}
	printLevels(samples);
	return kExitOk;
}
