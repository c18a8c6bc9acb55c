// velkora-validate: checks a VST3 or VST 2.4 instrument the way plug-in validators do, by
// driving it through its binary interface as a host would.

#include "base/midi.h"
#include "platform/vst2/vstInterface.h"
#include "pluginhost/pluginHost.h"
#include "pluginhost/vst2Host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
	constexpr int kExitOk = 0;
	constexpr int kExitFailed = 1;
	constexpr int kExitUsage = 2;
	constexpr double kRate = 48000.0;
	constexpr int32_t kBlockSize = 512;
	constexpr int32_t kLargestBlock = 4096;
	constexpr float kLoudest = 16.0f; // far above full scale: only a broken output gets there

	const char* const kUsage =
	    "usage: velkora-validate [--instances N] [--seed N] [--unsaved-parameters IDS] PLUGIN\n"
	    "\n"
	    "Loads the instrument, a VST3 bundle (.vst3) or a VST 2.4 plug-in (.so), and checks it as\n"
	    "plug-in validators do: many instances created and released, sane parameter descriptions,\n"
	    "random parameter values while playing, every program named and selectable, state saved\n"
	    "and restored in a fresh instance (for VST 2.4 the current program's chunk too), every\n"
	    "combination of output buses (VST 2.4: its outputs, which a host cannot switch off), block\n"
	    "sizes from 1 to 4096, sample rates from 22050 to 192000 Hz, and silence after the notes end.\n"
	    "Parameters that carry MIDI controllers belong to the MIDI stream, not to the state; IDS\n"
	    "(for example 3,160-167) names further parameters whose values the state cannot keep.\n"
	    "Prints one line per check and a summary; the exit status is 0 when every check passed,\n"
	    "1 when one failed, 2 for wrong usage.\n";

	struct Options
	{
		std::string path;
		int instances = 20;
		unsigned seed = 1;
		std::set<uint32_t> unsavedParameters;
	};

	using pluginhost::IHostedPlugin;
	using pluginhost::MidiEvent;
	using Channels = std::vector<std::vector<float>>;

	// A failed check throws this with its reason.
	struct CheckFailure
	{
		std::string reason;
	};

	void require(bool condition, const std::string& reason)
	{
		if (!condition)
			throw CheckFailure{reason};
	}

	MidiEvent note(int32_t offset, bool on, uint8_t key, uint8_t velocity = 100)
	{
		MidiEvent event;
		event.offset = offset;
		event.status = on ? MidiStatus::NoteOn : MidiStatus::NoteOff;
		event.data1 = key;
		event.data2 = on ? velocity : 0;
		return event;
	}

	std::unique_ptr<IHostedPlugin> load(const Options& options)
	{
		std::string error;
		auto plugin = pluginhost::loadPlugin(options.path, error);
		require(plugin != nullptr, "cannot load: " + error);
		return plugin;
	}

	std::unique_ptr<IHostedPlugin> loadAndSetUp(const Options& options, double rate = kRate,
	                                            int32_t maxBlock = kBlockSize)
	{
		auto plugin = load(options);
		require(plugin->setup(rate, maxBlock, 2), "refuses 2 outputs at " + std::to_string(rate) + " Hz");
		return plugin;
	}

	// Renders one block into fresh channels that start as garbage, so unwritten samples show.
	Channels render(IHostedPlugin& plugin, const std::vector<MidiEvent>& events, int32_t samples)
	{
		Channels channels(static_cast<size_t>(plugin.outputCount()),
		                  std::vector<float>(static_cast<size_t>(samples), NAN));
		std::vector<float*> pointers;
		for (auto& channel : channels)
			pointers.push_back(channel.data());
		plugin.process(events, pointers.data(), samples);
		return channels;
	}

	// Every sample written, finite and not absurdly loud; returns the peak.
	float checkedPeak(const Channels& channels, const std::string& where)
	{
		float peak = 0.0f;
		for (const auto& channel : channels)
		{
			for (float sample : channel)
			{
				require(std::isfinite(sample), where + ": a sample is not a finite number (or was not written)");
				peak = std::max(peak, std::fabs(sample));
			}
		}
		require(peak < kLoudest, where + ": output far beyond full scale");
		return peak;
	}

	// Plays a chord for `seconds` in blocks of `blockSize`; returns the peak.
	float playChord(IHostedPlugin& plugin, int32_t blockSize, double rate, double seconds, const std::string& where)
	{
		const auto blocks = static_cast<int64_t>(std::ceil(seconds * rate / blockSize));
		float peak = 0.0f;
		for (int64_t block = 0; block < blocks; ++block)
		{
			std::vector<MidiEvent> events;
			if (block == 0)
				events = {note(0, true, 60), note(0, true, 64), note(0, true, 67)};
			peak = std::max(peak, checkedPeak(render(plugin, events, blockSize), where));
		}
		return peak;
	}

	void instantiateMany(const Options& options)
	{
		for (int i = 0; i < options.instances; ++i)
		{
			auto plugin = loadAndSetUp(options);
			checkedPeak(render(*plugin, {note(0, true, 60)}, kBlockSize), "instance " + std::to_string(i));
		}
	}

	void parameterInfos(const Options& options)
	{
		auto plugin = loadAndSetUp(options);
		require(plugin->parameterCount() > 0, "no parameters");
		std::vector<uint32_t> ids;
		int programChanges = 0;
		for (int32_t index = 0; index < plugin->parameterCount(); ++index)
		{
			const auto info = plugin->parameterInfo(index);
			const std::string where = "parameter " + std::to_string(info.id);
			ids.push_back(info.id);
			require(!info.title.empty(), where + " has no title");
			require(info.defaultNormalized >= 0.0 && info.defaultNormalized <= 1.0, where + ": default outside 0..1");
			require(info.stepCount >= 0, where + ": negative step count");
			programChanges += info.isProgramChange ? 1 : 0;
			const double value = plugin->getParameter(index);
			require(value >= 0.0 && value <= 1.0, where + ": value outside 0..1");
			for (double normalized : {0.0, 0.5, 1.0})
				require(!plugin->parameterText(index, normalized).empty(), where + ": no text for a value");
		}
		std::sort(ids.begin(), ids.end());
		require(std::adjacent_find(ids.begin(), ids.end()) == ids.end(), "two parameters share an id");
		require(programChanges <= 1, "more than one program-change parameter");
		require(programChanges == 0 || plugin->programCount() > 0, "a program-change parameter without programs");
	}

	void randomParameters(const Options& options)
	{
		auto plugin = loadAndSetUp(options);
		std::mt19937 random(options.seed);
		std::uniform_real_distribution<double> unit(0.0, 1.0);
		std::uniform_int_distribution<int> key(36, 96);
		for (int block = 0; block < 200; ++block)
		{
			for (int32_t index = 0; index < plugin->parameterCount(); ++index)
				if (block == 0 || unit(random) < 0.1)
					plugin->setParameter(index, unit(random));
			const auto k = static_cast<uint8_t>(key(random));
			checkedPeak(render(*plugin, {note(0, true, k), note(kBlockSize / 2, false, k)}, kBlockSize),
			            "block " + std::to_string(block) + " with random parameters");
		}
	}

	// Parameters whose values a state keeps: not the program, not MIDI controllers, not named.
	bool isSaved(const pluginhost::ParameterInfo& info, const Options& options)
	{
		return !info.isProgramChange && !info.midiMapped && !options.unsavedParameters.count(info.id);
	}

	void stateRoundTrip(const Options& options)
	{
		auto first = loadAndSetUp(options);
		std::mt19937 random(options.seed);
		std::uniform_real_distribution<double> unit(0.0, 1.0);
		if (first->programCount() > 0)
			first->setProgram(static_cast<int32_t>(random() % static_cast<unsigned>(first->programCount())));
		render(*first, {}, kBlockSize);
		for (int32_t index = 0; index < first->parameterCount(); ++index)
			if (isSaved(first->parameterInfo(index), options) && unit(random) < 0.2)
				first->setParameter(index, unit(random));
		playChord(*first, kBlockSize, kRate, 0.1, "before saving");
		std::vector<uint8_t> saved;
		require(first->saveState(saved), "the state cannot be saved");
		require(!saved.empty(), "the saved state is empty");

		auto second = loadAndSetUp(options);
		require(second->loadState(saved), "a fresh instance refuses the saved state");
		std::vector<uint8_t> again;
		require(second->saveState(again), "the restored state cannot be saved");
		require(again == saved, "the state saved after restoring differs from the one restored");
		for (int32_t index = 0; index < first->parameterCount(); ++index)
		{
			const auto info = first->parameterInfo(index);
			require(!isSaved(info, options) || first->getParameter(index) == second->getParameter(index),
			        "parameter " + std::to_string(info.id) + " differs after restoring");
		}
	}

	void busCombinations(const Options& options)
	{
		auto plugin = load(options);
		const int32_t buses = plugin->outputBusCount();
		require(buses > 0 && buses < 16, "an unusual number of output buses");
		const bool mainBusAlwaysOn = pluginhost::pluginKind(options.path) == pluginhost::PluginKind::Vst2;
		for (uint32_t mask = mainBusAlwaysOn ? 1 : 0; mask < (1u << buses); mask += mainBusAlwaysOn ? 2 : 1)
		{
			std::vector<bool> active;
			for (int32_t bus = 0; bus < buses; ++bus)
				active.push_back((mask >> bus) & 1);
			const std::string where = "output buses " + std::to_string(mask);
			require(plugin->setupBuses(kRate, kBlockSize, active), where + " refused");
			const float peak = playChord(*plugin, kBlockSize, kRate, 0.05, where);
			require(!(mask & 1) || peak > 0.0f, where + ": the main bus stays silent");
			render(*plugin, {note(0, false, 60), note(0, false, 64), note(0, false, 67)}, kBlockSize);
		}
	}

	void programs(const Options& options)
	{
		auto plugin = loadAndSetUp(options);
		require(plugin->programCount() > 0, "no programs");
		for (int32_t program = 0; program < plugin->programCount(); ++program)
		{
			const std::string where = "program " + std::to_string(program);
			require(!plugin->programName(program).empty(), where + " has no name");
			require(plugin->setProgram(program), where + " cannot be selected");
			if (program % 37 == 0)
				playChord(*plugin, kBlockSize, kRate, 0.02, where);
		}
		require(!plugin->setProgram(plugin->programCount()), "a program beyond the list is selected");
	}

	// The current program alone, as a VST 2.4 host stores it in a preset file.
	void programChunk(const Options& options)
	{
		std::string error;
		auto first = pluginhost::loadVst2Plugin(options.path, error);
		require(first != nullptr, "cannot load: " + error);
		std::mt19937 random(options.seed);
		const auto programs = static_cast<unsigned>(first->programCount());
		require(programs > 1, "fewer than two programs");
		const auto saved = static_cast<int32_t>(random() % programs);
		require(first->setProgram(saved), "program " + std::to_string(saved) + " cannot be selected");
		std::vector<uint8_t> chunk;
		require(first->saveProgramState(chunk) && !chunk.empty(), "the program cannot be saved");

		auto second = pluginhost::loadVst2Plugin(options.path, error);
		require(second != nullptr, "cannot load: " + error);
		const auto target = static_cast<int32_t>((static_cast<unsigned>(saved) + 1) % programs);
		require(second->setProgram(target), "program " + std::to_string(target) + " cannot be selected");
		require(second->loadProgramState(chunk), "a fresh instance refuses the program");
		require(second->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f) == target,
		        "restoring a program changed the program number");
		std::vector<uint8_t> again;
		require(second->saveProgramState(again) && again == chunk,
		        "the program saved after restoring differs from the one restored");
	}

	void blockSizes(const Options& options)
	{
		auto plugin = loadAndSetUp(options, kRate, kLargestBlock);
		for (int32_t size :
		     {1, 2, 3, 5, 7, 16, 31, 64, 100, 127, 128, 255, 256, 441, 512, 1000, 1023, 1024, 2047, 4095, 4096})
		{
			const std::string where = "blocks of " + std::to_string(size);
			require(playChord(*plugin, size, kRate, 0.05, where) > 0.0f, where + ": silent");
			render(*plugin, {note(0, false, 60), note(0, false, 64), note(0, false, 67)}, size);
		}
	}

	void sampleRates(const Options& options)
	{
		for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 49920.0, 88200.0, 96000.0, 176400.0, 192000.0})
		{
			auto plugin = loadAndSetUp(options, rate);
			const std::string where = std::to_string(static_cast<int>(rate)) + " Hz";
			require(playChord(*plugin, kBlockSize, rate, 0.1, where) > 0.0f, where + ": silent");
		}
	}

	// Silence in gives silence out: from the start, and again once the notes have ended.
	void silenceAfterRelease(const Options& options)
	{
		auto plugin = loadAndSetUp(options);
		require(checkedPeak(render(*plugin, {}, kBlockSize), "before any note") == 0.0f, "output before any note");
		playChord(*plugin, kBlockSize, kRate, 0.2, "playing");
		render(*plugin, {note(0, false, 60), note(0, false, 64), note(0, false, 67)}, kBlockSize);
		const int maxBlocks = static_cast<int>(30.0 * kRate / kBlockSize);
		int block = 0;
		while (block < maxBlocks && checkedPeak(render(*plugin, {}, kBlockSize), "releasing") > 0.0f)
			++block;
		require(block < maxBlocks, "still sounding 30 s after the last note ended");
		for (int i = 0; i < 100; ++i)
			require(checkedPeak(render(*plugin, {}, kBlockSize), "after the release") == 0.0f,
			        "output returns after silence");
	}

	int usageError(const std::string& text)
	{
		std::fprintf(stderr, "velkora-validate: %s\n%s", text.c_str(), kUsage);
		return kExitUsage;
	}

	// "3,160-167": single ids and ranges.
	bool parseIds(const std::string& text, std::set<uint32_t>& ids)
	{
		size_t start = 0;
		while (start <= text.size())
		{
			const size_t end = std::min(text.find(',', start), text.size());
			const std::string item = text.substr(start, end - start);
			char* rest = nullptr;
			const unsigned long first = std::strtoul(item.c_str(), &rest, 10);
			unsigned long last = first;
			if (rest == item.c_str())
				return false;
			if (*rest == '-')
			{
				const char* lastText = rest + 1;
				last = std::strtoul(lastText, &rest, 10);
				if (rest == lastText || last < first || last - first > 100000)
					return false;
			}
			if (*rest != 0)
				return false;
			for (unsigned long id = first; id <= last; ++id)
				ids.insert(static_cast<uint32_t>(id));
			start = end + 1;
		}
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
			if (arg != "--instances" && arg != "--seed" && arg != "--unsaved-parameters")
			{
				positional.push_back(arg);
				continue;
			}
			if (i + 1 >= argc)
				return usageError(arg + " needs a value");
			const std::string value = argv[++i];
			if (arg == "--unsaved-parameters")
			{
				if (!parseIds(value, options.unsavedParameters))
					return usageError("--unsaved-parameters needs ids and ranges such as 3,160-167");
				continue;
			}
			const long number = std::strtol(value.c_str(), nullptr, 10);
			if (number <= 0)
				return usageError(arg + " needs a positive number");
			if (arg == "--instances")
				options.instances = static_cast<int>(number);
			else
				options.seed = static_cast<unsigned>(number);
		}
		if (positional.size() != 1)
			return usageError("expected one plug-in");
		options.path = positional[0];
		return -1;
	}
}

int main(int argc, char** argv)
{
	Options options;
	if (const int exitCode = parseOptions(argc, argv, options); exitCode >= 0)
		return exitCode;
	std::vector<std::pair<const char*, std::function<void(const Options&)>>> checks = {
	    {"instantiate and release", instantiateMany},
	    {"parameter descriptions", parameterInfos},
	    {"random parameter values while playing", randomParameters},
	    {"programs", programs},
	    {"state restored in a fresh instance", stateRoundTrip},
	    {"output bus combinations", busCombinations},
	    {"block sizes", blockSizes},
	    {"sample rates", sampleRates},
	    {"silence after release", silenceAfterRelease},
	};
	if (pluginhost::pluginKind(options.path) == pluginhost::PluginKind::Vst2)
		checks.insert(checks.begin() + 5, {"program restored in a fresh instance", programChunk});
	int passed = 0;
	int failed = 0;
	for (const auto& [name, check] : checks)
	{
		try
		{
			check(options);
			std::printf("PASS %s\n", name);
			++passed;
		}
		catch (const CheckFailure& failure)
		{
			std::printf("FAIL %s: %s\n", name, failure.reason.c_str());
			++failed;
		}
		std::fflush(stdout);
	}
	std::printf("validate: %d passed, %d failed\n", passed, failed);
	return failed == 0 ? kExitOk : kExitFailed;
}
