// velkora-wave: writes a waveform of the wave ROM to a 16-bit WAV file, for listening.

#include "velklib/velkwaveforms.h"
#include "velklib/wavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using velklib::Waveform;
using velklib::Waveforms;
using velklib::WavWriter;

namespace
{
	constexpr int kExitOk = 0;
	constexpr int kExitFailed = 1;
	constexpr int kExitUsage = 2;

	constexpr uint32_t kEngineRate = 49920; // Hz, the rate the engine plays single cycles at
	constexpr double kNoteFade = 0.005;     // seconds at both ends of a note: no clicks of ours

	const char* const kUsage =
	    "usage: velkora-wave [--keys K,K,...] [--seconds S] [--repeats N] WAVEFORM OUT.wav\n"
	    "       velkora-wave --list\n"
	    "\n"
	    "Writes waveform WAVEFORM (1..256) of the wave ROM to OUT.wav, 16-bit mono.\n"
	    "  A single-cycle waveform (1..204) is played as one note per key, each with the table the\n"
	    "  engine uses for that key, at the engine's rate of 49920 Hz.\n"
	    "  A sampled waveform (205..256) is written as stored, at the ROM's 50000 Hz: an alternating\n"
	    "  one forward then backward, a looping one repeated.\n"
	    "\n"
	    "  --keys K,K,...  MIDI keys 0..127 for a single cycle (default 36,48,60,72,84,96)\n"
	    "  --seconds S     length of each note, 0.01..60 (default 0.5)\n"
	    "  --repeats N     times a looping sample is played, 1..1000 (default 4)\n"
	    "  --list          lists every waveform with its number, name and kind\n"
	    "\n"
	    "Exit status: 0 when written, 1 when the file cannot be written, 2 on wrong usage.\n";

	struct Options
	{
		int waveform = 0; // 1..256
		std::string output;
		std::vector<int> keys{36, 48, 60, 72, 84, 96};
		double seconds = 0.5;
		int repeats = 4;
		bool list = false;
	};

	bool parseInteger(const std::string& text, int low, int high, int& value)
	{
		size_t used = 0;
		try
		{
			value = std::stoi(text, &used);
		}
		catch (const std::exception&)
		{
			return false;
		}
		return used == text.size() && value >= low && value <= high;
	}

	bool parseKeys(const std::string& text, std::vector<int>& keys)
	{
		keys.clear();
		std::stringstream list(text);
		std::string item;
		while (std::getline(list, item, ','))
		{
			int key = 0;
			if (!parseInteger(item, 0, 127, key))
				return false;
			keys.push_back(key);
		}
		return !keys.empty();
	}

	// An empty text when the arguments make sense, else what is wrong with them.
	std::string parse(const std::vector<std::string>& args, Options& options)
	{
		std::vector<std::string> positional;
		for (size_t i = 0; i < args.size(); ++i)
		{
			const std::string& arg = args[i];
			const bool hasValue = i + 1 < args.size();
			if (arg == "--list")
				options.list = true;
			else if (arg == "--keys" || arg == "--seconds" || arg == "--repeats")
			{
				if (!hasValue)
					return arg + " needs a value";
				const std::string& value = args[++i];
				if (arg == "--keys" && !parseKeys(value, options.keys))
					return "invalid keys '" + value + "'";
				if (arg == "--repeats" && !parseInteger(value, 1, 1000, options.repeats))
					return "invalid repeat count '" + value + "'";
				if (arg == "--seconds")
				{
					char* end = nullptr;
					options.seconds = std::strtod(value.c_str(), &end);
					if (value.empty() || *end != '\0' || !(options.seconds >= 0.01 && options.seconds <= 60.0))
						return "invalid note length '" + value + "'";
				}
			}
			else if (arg.size() > 1 && arg[0] == '-')
				return "unknown option '" + arg + "'";
			else
				positional.push_back(arg);
		}
		if (options.list)
			return positional.empty() ? "" : "--list takes no waveform";
		if (positional.size() != 2)
			return "expected a waveform number and an output file";
		if (!parseInteger(positional[0], 1, 256, options.waveform))
			return "waveform must be a number from 1 to 256, not '" + positional[0] + "'";
		options.output = positional[1];
		return "";
	}

	int16_t toPcm16(double sample)
	{
		return static_cast<int16_t>(std::lround(std::clamp(sample * 256.0, -32768.0, 32767.0)));
	}

	// One note per key, read from the key's table with linear interpolation as the engine
	// does, faded in and out over a few milliseconds.
	std::vector<int16_t> playKeys(const Waveform& waveform, const Options& options)
	{
		std::vector<int16_t> out;
		const auto noteLength = static_cast<size_t>(options.seconds * kEngineRate);
		const auto fadeLength = std::min(noteLength / 2, static_cast<size_t>(kNoteFade * kEngineRate));
		for (int key : options.keys)
		{
			const velklib::KeyZone& zone = waveform.keys[static_cast<size_t>(key)];
			const double frequency = 440.0 * std::pow(2.0, (key - 69) / 12.0);
			const double step = frequency / zone.baseFrequency * waveform.sampleRate / kEngineRate;
			double position = 0.0;
			for (size_t n = 0; n < noteLength; ++n)
			{
				const auto index = static_cast<uint32_t>(position);
				const double fraction = position - index;
				const int a = zone.data[index];
				const int b = zone.data[(index + 1) & (zone.length - 1)];
				const size_t edge = std::min(n, noteLength - 1 - n);
				const double fade = edge < fadeLength ? double(edge) / double(fadeLength) : 1.0;
				out.push_back(toPcm16((a + (b - a) * fraction) * fade));
				position = std::fmod(position + step, double(zone.length));
			}
		}
		return out;
	}

	std::vector<int16_t> playSample(const Waveform& waveform, const Options& options)
	{
		const velklib::KeyZone& zone = waveform.keys[0];
		std::vector<int16_t> out;
		for (int pass = 0; pass < (waveform.loop ? options.repeats : 1); ++pass)
			for (uint32_t n = 0; n < zone.length; ++n)
				out.push_back(toPcm16(zone.data[n]));
		return out;
	}

	std::string describe(const Waveform& waveform, uint32_t index)
	{
		if (index < Waveforms::kSingleCycleCount)
			return "single cycle";
		std::string text = waveform.loop ? (waveform.alternate ? "alternating loop" : "loop") : "one-shot";
		if (waveform.spansSegments)
			text += " over several segments";
		return text + ", " + std::to_string(waveform.keys[0].length) + " samples";
	}

	int usageError(const std::string& text)
	{
		std::fprintf(stderr, "velkora-wave: %s\n%s", text.c_str(), kUsage);
		return kExitUsage;
	}
}

int main(int argc, char** argv)
{
	const std::vector<std::string> args(argv + 1, argv + argc);
	if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
	{
		std::fputs(kUsage, stdout);
		return kExitOk;
	}
	Options options;
	if (const std::string problem = parse(args, options); !problem.empty())
		return usageError(problem);

	const auto waveforms = std::make_unique<Waveforms>();
	if (options.list)
	{
		for (uint32_t i = 0; i < Waveforms::kWaveformCount; ++i)
			std::printf("%-24s %s\n", Waveforms::getName(static_cast<uint8_t>(i)),
			            describe((*waveforms)[static_cast<uint8_t>(i)], i).c_str());
		return kExitOk;
	}

	const auto index = static_cast<uint8_t>(options.waveform - 1);
	const Waveform& waveform = (*waveforms)[index];
	if (!waveform.keys[0].data)
	{
		std::fprintf(stderr, "velkora-wave: the wave ROM holds no table for waveform %d\n", options.waveform);
		return kExitFailed;
	}
	const bool singleCycle = index < Waveforms::kSingleCycleCount;
	const auto samples = singleCycle ? playKeys(waveform, options) : playSample(waveform, options);
	const auto rate = singleCycle ? kEngineRate : static_cast<uint32_t>(waveform.sampleRate);
	const auto bytes = WavWriter::pcm16(samples, 1, rate);

	std::ofstream file(options.output, std::ios::binary);
	file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	file.close();
	if (!file)
	{
		std::fprintf(stderr, "velkora-wave: cannot write %s\n", options.output.c_str());
		return kExitFailed;
	}
	std::printf("wrote %s: %s, %.2f seconds\n", options.output.c_str(), Waveforms::getName(index),
	            double(samples.size()) / rate);
	return kExitOk;
}
