// velkora-wave: writes a waveform of the wave ROM to a 16-bit WAV file, for listening.

#include "toolbase/commandLine.h"
#include "toolbase/console.h"
#include "toolbase/files.h"
#include "velklib/velkwaveforms.h"
#include "velklib/wavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using velklib::Waveform;
using velklib::Waveforms;
using velklib::WavWriter;

namespace
{
	using toolbase::kExitFailed;
	using toolbase::kExitOk;
	constexpr const char* kTool = "velkora-wave";

	constexpr uint32_t kEngineRate = 49920; // Hz, the rate the engine plays single cycles at
	constexpr double kNoteFade = 0.005;     // seconds at both ends of a note: no clicks of ours

	const char* const kUsage =
	    "usage: velkora-wave [--keys K,K,...] [--seconds S] [--repeats N] WAVEFORM OUT.wav\n"
	    "       velkora-wave --list\n"
	    "\n"
	    "Writes waveform WAVEFORM (1..256) of the wave ROM to OUT.wav, 16-bit mono, replacing a\n"
	    "file that is there; '-' writes to standard output.\n"
	    "  A single-cycle waveform (1..204) is played as one note per key, each with the table the\n"
	    "  engine uses for that key, at the engine's rate of 49920 Hz.\n"
	    "  A sampled waveform (205..256) is written as stored, at the ROM's 50000 Hz: an alternating\n"
	    "  one forward then backward, a looping one repeated.\n"
	    "\n"
	    "  --keys K,K,...  MIDI keys 0..127 for a single cycle (default 36,48,60,72,84,96)\n"
	    "  --seconds S     length of each note, 0.01..60 (default 0.5)\n"
	    "  --repeats N     times a looping sample is played, 1..1000 (default 4)\n"
	    "  --list          lists every waveform with its number, name and kind\n"
	    "  --help, --version\n"
	    "\n"
	    "Exit status: 0 when written, 1 when the file cannot be written, 2 on wrong usage.\n";

	struct Options
	{
		long waveform = 0; // 1..256
		std::string output;
		std::vector<int> keys{36, 48, 60, 72, 84, 96};
		double seconds = 0.5;
		long repeats = 4;
		bool list = false;
	};

	// Fills keys from a comma-separated list, each item checked by readInteger against 0..127; an
	// empty error string from readInteger means the item was accepted.
	bool parseKeys(const std::string& text, std::vector<int>& keys)
	{
		// Clearing first makes a given --keys replace the default keys rather than add to them.
		keys.clear();
		std::stringstream list(text);
		std::string item;
		while (std::getline(list, item, ','))
		{
			long key = 0;
			if (!toolbase::readInteger("--keys", item, 0, 127, key).empty())
				return false;
			keys.push_back(static_cast<int>(key));
		}
		// Text with no items, such as an empty value, leaves keys empty and so is rejected.
		return !keys.empty();
	}

	// Returns an exit status, or -1 when the arguments make sense.
	int parse(const std::vector<std::string>& args, Options& options)
	{
		toolbase::CommandLine line(kTool, kTool, kUsage);
		line.flag("--list", [&] { options.list = true; });
		line.option("--keys", [&](const std::string& value) {
			return parseKeys(value, options.keys)
			           ? std::string()
			           : "--keys needs MIDI keys from 0 to 127 such as 48,60, not '" + value + "'";
		});
		line.option("--seconds", [&](const std::string& value) {
			return toolbase::readNumber("--seconds", value, 0.01, 60.0, options.seconds);
		});
		line.option("--repeats", [&](const std::string& value) {
			return toolbase::readInteger("--repeats", value, 1, 1000, options.repeats);
		});
		std::vector<std::string> positional;
		// A value here means the command line has already been handled, as for --help or a usage
		// error, and its exit status is passed on.
		if (const auto exitCode = line.parse(args, positional))
			return *exitCode;
		// With --list the waveform and output file are not needed, so any positional argument is a
		// usage error.
		if (options.list)
			return positional.empty() ? -1 : line.usageError("--list takes no waveform");
		if (positional.size() != 2)
			return line.usageError("expected a waveform number and an output file");
		if (const std::string problem = toolbase::readInteger("WAVEFORM", positional[0], 1, 256, options.waveform);
		    !problem.empty())
			return line.usageError(problem);
		options.output = positional[1];
		return -1;
	}

	// Scales by 256 and clamps before rounding, so 127 becomes 32512 and anything beyond the int16
	// range saturates instead of wrapping.
	int16_t toPcm16(double sample)
	{
		return static_cast<int16_t>(std::lround(std::clamp(sample * 256.0, -32768.0, 32767.0)));
	}

	// One note per key, read from the key's table with linear interpolation as the engine
	// does, faded in and out over a few milliseconds.
	std::vector<int16_t> playKeys(const Waveform& waveform, const Options& options)
	{
		std::vector<int16_t> out;
		// With the defaults this is 0.5 * 49920 = 24960 output samples per note.
		const auto noteLength = static_cast<size_t>(options.seconds * kEngineRate);
		// The fade is 0.005 * 49920 = 249 samples, capped at half the note so fade-in and fade-out
		// never overlap; at the shortest 0.01 s note of 499 samples, half is also 249.
		const auto fadeLength = std::min(noteLength / 2, static_cast<size_t>(kNoteFade * kEngineRate));
		for (int key : options.keys)
		{
			const velklib::KeyZone& zone = waveform.keys[static_cast<size_t>(key)];
			// Equal-tempered pitch with key 69 at 440 Hz, so key 60 gives about 261.63 Hz and key
			// 81 gives 880 Hz.
			const double frequency = 440.0 * std::pow(2.0, (key - 69) / 12.0);
			// Table samples advanced per output sample: the wanted frequency relative to the
			// zone's base frequency, scaled from the waveform's sample rate to the engine's output
			// rate.
			const double step = frequency / zone.baseFrequency * waveform.sampleRate / kEngineRate;
			double position = 0.0;
			for (size_t n = 0; n < noteLength; ++n)
			{
				const auto index = static_cast<uint32_t>(position);
				const double fraction = position - index;
				const int a = zone.data[index];
				// The mask wraps index + 1 back to 0 at the table's end; this relies on
				// zone.length being a power of two.
				const int b = zone.data[(index + 1) & (zone.length - 1)];
				// Distance in samples to the nearer end of the note, so the fade ramps up linearly
				// at the start and down at the end.
				const size_t edge = std::min(n, noteLength - 1 - n);
				const double fade = edge < fadeLength ? double(edge) / double(fadeLength) : 1.0;
				out.push_back(toPcm16((a + (b - a) * fraction) * fade));
				// fmod keeps position inside the table, so the single cycle repeats for the whole
				// note.
				position = std::fmod(position + step, double(zone.length));
			}
		}
		return out;
	}

	std::vector<int16_t> playSample(const Waveform& waveform, const Options& options)
	{
		const velklib::KeyZone& zone = waveform.keys[0];
		std::vector<int16_t> out;
		// Only a looping waveform is written more than once; a one-shot is written exactly once,
		// whatever --repeats says.
		for (int pass = 0; pass < (waveform.loop ? options.repeats : 1); ++pass)
			for (uint32_t n = 0; n < zone.length; ++n)
				out.push_back(toPcm16(zone.data[n]));
		return out;
	}

	std::string describe(const Waveform& waveform, uint32_t index)
	{
		// Indexes below kSingleCycleCount are single cycles; all others are described from their
		// loop flags and stored length.
		if (index < Waveforms::kSingleCycleCount)
			return "single cycle";
		std::string text = waveform.loop ? (waveform.alternate ? "alternating loop" : "loop") : "one-shot";
		if (waveform.spansSegments)
			text += " over several segments";
		return text + ", " + std::to_string(waveform.keys[0].length) + " samples";
	}
}

int main(int argc, char** argv)
{
	toolbase::routeEngineLog(false);
	Options options;
	if (const int exitCode = parse({argv + 1, argv + argc}, options); exitCode >= 0)
		return exitCode;

	const auto waveforms = std::make_unique<Waveforms>();
	if (options.list)
	{
		for (uint32_t i = 0; i < Waveforms::kWaveformCount; ++i)
			std::fprintf(toolbase::out(), "%-24s %s\n", Waveforms::getName(static_cast<uint8_t>(i)),
			             describe((*waveforms)[static_cast<uint8_t>(i)], i).c_str());
		return kExitOk;
	}

	// Waveform numbers start at 1 and indexes at 0, so 256 becomes 255, which still fits in
	// uint8_t.
	const auto index = static_cast<uint8_t>(options.waveform - 1);
	const Waveform& waveform = (*waveforms)[index];
	// A waveform whose first zone has no data cannot be played, so nothing is written.
	if (!waveform.keys[0].data)
	{
		std::fprintf(toolbase::err(), "%s: the wave ROM holds no table for waveform %ld\n", kTool, options.waveform);
		return kExitFailed;
	}
	const bool singleCycle = index < Waveforms::kSingleCycleCount;
	const auto samples = singleCycle ? playKeys(waveform, options) : playSample(waveform, options);
	// Single cycles are resampled to the engine rate; samples keep the rate they are stored at.
	const auto rate = singleCycle ? kEngineRate : static_cast<uint32_t>(waveform.sampleRate);
	const auto bytes = WavWriter::pcm16(samples, 1, rate);

	std::string error;
	if (!toolbase::writeOutput(options.output, bytes, error))
	{
		std::fprintf(toolbase::err(), "%s: %s\n", kTool, error.c_str());
		return kExitFailed;
	}
	// When the WAV goes to standard output, this message goes to standard error so it stays out of
	// the audio bytes.
	std::fprintf(options.output == "-" ? toolbase::err() : toolbase::out(), "wrote %s: %s, %.2f seconds\n",
	             options.output == "-" ? "standard output" : options.output.c_str(), Waveforms::getName(index),
	             double(samples.size()) / rate);
	return kExitOk;
}
