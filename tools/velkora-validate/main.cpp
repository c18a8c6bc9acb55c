// velkora-validate: checks a VST3 or VST 2.4 instrument the way plug-in validators do, by
// driving it through its binary interface as a host would.

#include "base/midi.h"
#include "platform/vst2/vstInterface.h"
#include "pluginhost/pluginHost.h"
#include "pluginhost/vst2Host.h"
#include "toolbase/commandLine.h"
#include "toolbase/console.h"
#include "toolbase/files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using toolbase::kExitFailed;
using toolbase::kExitOk;
using toolbase::kExitUsage;
using toolbase::out;

namespace
{
	constexpr const char* kTool = "velkora-validate";
	// Default sample rate for setting up and playing; only the sample rate check uses other rates.
	constexpr double kRate = 48000.0;
	constexpr int32_t kBlockSize = 512;
	// Largest block the block-size check asks for, so it is passed as the maximum block to
	// setupBuses there and every size in its list fits.
	constexpr int32_t kLargestBlock = 4096;
	constexpr float kLoudest = 16.0f;   // far above full scale: only a broken output gets there
	constexpr float kInaudible = 1e-6f; // -120 dBFS: what is left of silence after denormal guards
	// At 48000 Hz in blocks of 512 this is int(93.75) = 93 blocks in a row.
	constexpr double kSilentRun = 1.0;  // seconds below kInaudible that end a sound (a reverb's tail)
	// Largest difference allowed between a normalized parameter value before saving and after
	// restoring.
	constexpr double kStateTolerance = 1e-5;
	constexpr double kToneHz = 440.0;   // what an effect hears
	constexpr float kToneLevel = 0.25f; // -12 dBFS

	const char* const kUsage =
	    "usage: velkora-validate [options] PLUGIN\n"
	    "\n"
	    "Loads the plug-in, a VST3 bundle (.vst3) or a VST 2.4 plug-in (.so), and checks it as\n"
	    "plug-in validators do: many instances created and released, sane parameter descriptions,\n"
	    "random parameter values while playing, every program named and selectable, state saved\n"
	    "and restored in a fresh instance (for VST 2.4 the current program's chunk too), every\n"
	    "combination of output buses (VST 2.4: its outputs, which a host cannot switch off), block\n"
	    "sizes from 1 to 4096, sample rates from 22050 to 192000 Hz, and silence (below -120 dBFS)\n"
	    "before and after the sound.\n"
	    "An instrument plays chords; an effect hears a 440 Hz tone at its inputs instead (under\n"
	    "random parameter values its level is not judged, only that it is made of numbers). Its main\n"
	    "outputs are used as they are, mono too. A check that does not apply (programs of a plug-in\n"
	    "with a single one, the chunks of a VST 2.4 plug-in that has none) is skipped. Each check\n"
	    "runs in a process of its own: a plug-in that throws or crashes fails that check, and the\n"
	    "other checks still run.\n"
	    "Parameters that carry MIDI controllers belong to the MIDI stream, not to the state; IDS\n"
	    "(for example 3,160-167) names further parameters whose values the state cannot keep.\n"
	    "\n"
	    "options:\n"
	    "  --instances N              instances created in the first check, 1-1000 (default 20)\n"
	    "  --seed N                   seed of the random choices, 0-2147483647 (default 1)\n"
	    "  --unsaved-parameters IDS   parameters the state need not keep\n"
	    "  --verbose                  show the plug-in's own output on standard error\n"
	    "  --help, --version\n"
	    "\n"
	    "Prints one line per check and a summary; the exit status is 0 when every check passed\n"
	    "(or was skipped), 1 when one failed, 2 for wrong usage or a plug-in that cannot be loaded.\n";

	// Filled by parseOptions; path is the one positional argument.
	struct Options
	{
		std::string path;
		// Bounded to 1..1000 by parseOptions.
		long instances = 20;
		// Bounded to 0..2147483647, so the cast to unsigned when seeding mt19937 keeps the value.
		long seed = 1;
		// Grows with each --unsaved-parameters given; read by isSaved.
		std::set<uint32_t> unsavedParameters;
		bool verbose = false;
	};

	// The plug-in as the first instance showed it, and the options.
	struct Subject
	{
		Options options;
		// Set by examine from the first instance; play, release and silenceAfterRelease use it to
		// choose between a chord and a tone.
		bool instrument = true;
		// Set from the path's kind before loading; it decides bus masks, chunk checks and whether
		// the program chunk check runs.
		bool vst2 = false;
	};

	using pluginhost::IHostedPlugin;
	using pluginhost::MidiEvent;
	using Channels = std::vector<std::vector<float>>;

	// A failed check throws this with its reason.
	struct CheckFailure
	{
		std::string reason;
	};

	// A check that does not apply to this plug-in throws this with the reason.
	struct CheckSkipped
	{
		std::string reason;
	};

	// Used by a check to step out early; runHere turns the exception into a Skipped result.
	void skipUnless(bool condition, const std::string& reason)
	{
		if (!condition)
			throw CheckSkipped{reason};
	}

	// Every failing condition in a check goes through here; runHere turns the exception into a
	// Failed result with this reason.
	void require(bool condition, const std::string& reason)
	{
		if (!condition)
			throw CheckFailure{reason};
	}

	// `offset` is the sample position inside the block; a note-off always carries velocity 0 in
	// data2.
	MidiEvent note(int32_t offset, bool on, uint8_t key, uint8_t velocity = 100)
	{
		MidiEvent event;
		event.offset = offset;
		event.status = on ? MidiStatus::NoteOn : MidiStatus::NoteOff;
		event.data1 = key;
		event.data2 = on ? velocity : 0;
		return event;
	}

	// A plug-in that fails to load fails the running check with the loader's message rather than
	// leaving a null pointer to the caller.
	std::unique_ptr<IHostedPlugin> load(const Subject& subject)
	{
		std::string error;
		auto plugin = pluginhost::loadPlugin(subject.options.path, error);
		require(plugin != nullptr, error);
		return plugin;
	}

	// Prepared with its main outputs, whatever their count.
	std::unique_ptr<IHostedPlugin> loadAndSetUp(const Subject& subject, double rate = kRate,
	                                            int32_t maxBlock = kBlockSize)
	{
		auto plugin = load(subject);
		// The mask {true} names the first output bus alone, the main one; the checks play through
		// it unless they choose buses themselves.
		require(plugin->setupBuses(rate, maxBlock, {true}), "refuses to play at " + std::to_string(rate) + " Hz");
		require(plugin->outputCount() > 0, "has no outputs");
		return plugin;
	}

	// A sine tone on every input channel, going on from `position` (samples since it began).
	Channels tone(const IHostedPlugin& plugin, int32_t samples, double rate, int64_t& position)
	{
		// `position` advances once per sample and is passed by reference, so consecutive blocks
		// continue the sine without a jump in phase.
		std::vector<float> signal(static_cast<size_t>(samples));
		for (auto& sample : signal)
			sample =
			    kToneLevel * static_cast<float>(std::sin(2.0 * std::numbers::pi * kToneHz * double(position++) / rate));
		// The same samples are copied to each input channel; a plug-in with no inputs gets an
		// empty set.
		return Channels(static_cast<size_t>(plugin.inputCount()), signal);
	}

	// Renders one block into fresh channels that start as garbage, so unwritten samples show.
	Channels render(IHostedPlugin& plugin, const std::vector<MidiEvent>& events, int32_t samples,
	                const Channels* inputs = nullptr)
	{
		// A sample the plug-in leaves untouched stays NaN, which checkedPeak rejects as not
		// finite.
		Channels channels(static_cast<size_t>(plugin.outputCount()),
		                  std::vector<float>(static_cast<size_t>(samples), NAN));
		std::vector<float*> pointers;
		for (auto& channel : channels)
			pointers.push_back(channel.data());
		std::vector<const float*> inputPointers;
		if (inputs)
			for (const auto& channel : *inputs)
				inputPointers.push_back(channel.data());
		// Without `inputs` the plug-in gets a null input array, as for an instrument or a release
		// block.
		plugin.process(events, inputs ? inputPointers.data() : nullptr, pointers.data(), samples);
		return channels;
	}

	// Every sample written, finite and, unless `anyLevel`, not absurdly loud; returns the peak.
	float checkedPeak(const Channels& channels, const std::string& where, bool anyLevel = false)
	{
		// With no channels or no samples the peak stays 0, which the checks that demand sound
		// treat as silent.
		float peak = 0.0f;
		for (const auto& channel : channels)
		{
			for (float sample : channel)
			{
				require(std::isfinite(sample), where + ": a sample is not a finite number (or was not written)");
				peak = std::max(peak, std::fabs(sample));
			}
		}
		// `anyLevel` lifts only the loudness limit; non-finite samples fail either way.
		require(anyLevel || peak < kLoudest, where + ": output far beyond full scale");
		return peak;
	}

	// Keys 60, 64 and 67 start at the first sample; kChordEnd ends the same keys.
	const std::vector<MidiEvent> kChord = {note(0, true, 60), note(0, true, 64), note(0, true, 67)};
	const std::vector<MidiEvent> kChordEnd = {note(0, false, 60), note(0, false, 64), note(0, false, 67)};

	// Makes the plug-in sound for `seconds` in blocks of `blockSize`: a chord for an
	// instrument, the tone at the inputs of an effect. Returns the peak.
	float play(const Subject& subject, IHostedPlugin& plugin, int32_t blockSize, double rate, double seconds,
	           const std::string& where)
	{
		// Rounded up: 0.05 s at 48000 Hz in blocks of 512 is 2400 / 512 = 4.6875, so 5 blocks; in
		// blocks of 1 it is 2400 blocks.
		const auto blocks = static_cast<int64_t>(std::ceil(seconds * rate / blockSize));
		// Starts at 0 on each call, so each call's tone begins at phase zero.
		int64_t position = 0;
		float peak = 0.0f;
		for (int64_t block = 0; block < blocks; ++block)
		{
			const Channels input = subject.instrument ? Channels() : tone(plugin, blockSize, rate, position);
			// The chord starts in the first block only and its notes stay held until release sends
			// kChordEnd.
			const auto& events = subject.instrument && block == 0 ? kChord : std::vector<MidiEvent>();
			peak = std::max(
			    peak, checkedPeak(render(plugin, events, blockSize, subject.instrument ? nullptr : &input), where));
		}
		return peak;
	}

	// Ends the sound: the chord's notes end; an effect's input is silent from now on anyway.
	void release(const Subject& subject, IHostedPlugin& plugin, int32_t blockSize)
	{
		// One block without inputs; for an effect it carries no events and only gives the plug-in
		// another block to process.
		render(plugin, subject.instrument ? kChordEnd : std::vector<MidiEvent>(), blockSize);
	}

	void instantiateMany(const Subject& subject)
	{
		// Each instance is created, set up and played for one block (512 / 48000 s rounds up to
		// one), and is released when `plugin` goes out of scope before the next load, so only one
		// lives at a time.
		for (long i = 0; i < subject.options.instances; ++i)
		{
			auto plugin = loadAndSetUp(subject);
			play(subject, *plugin, kBlockSize, kRate, kBlockSize / kRate, "instance " + std::to_string(i));
		}
	}

	void parameterInfos(const Subject& subject)
	{
		auto plugin = loadAndSetUp(subject);
		skipUnless(plugin->parameterCount() > 0, "the plug-in has no parameters");
		// Collected to find duplicate ids once every parameter is seen.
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
			// Each parameter must give text for its lowest, middle and highest normalized values.
			for (double normalized : {0.0, 0.5, 1.0})
				require(!plugin->parameterText(index, normalized).empty(), where + ": no text for a value");
		}
		// After sorting, equal ids sit side by side, so adjacent_find finds any duplicate.
		std::sort(ids.begin(), ids.end());
		require(std::adjacent_find(ids.begin(), ids.end()) == ids.end(), "two parameters share an id");
		require(programChanges <= 1, "more than one program-change parameter");
		// A program-change parameter is accepted only when the plug-in reports programs.
		require(programChanges == 0 || plugin->programCount() > 0, "a program-change parameter without programs");
	}

	void randomParameters(const Subject& subject)
	{
		auto plugin = loadAndSetUp(subject);
		skipUnless(plugin->parameterCount() > 0, "the plug-in has no parameters");
		// The same seed gives the same parameter values and keys on every run, so a failure can be
		// repeated.
		std::mt19937 random(static_cast<unsigned>(subject.options.seed));
		std::uniform_real_distribution<double> unit(0.0, 1.0);
		// Keys 36 to 96, both included.
		std::uniform_int_distribution<int> key(36, 96);
		int64_t position = 0;
		// 200 blocks of 512 samples, about 2.1 s at 48000 Hz.
		for (int block = 0; block < 200; ++block)
		{
			for (int32_t index = 0; index < plugin->parameterCount(); ++index)
				if (block == 0 || unit(random) < 0.1)
					plugin->setParameter(index, unit(random));
			const auto k = static_cast<uint8_t>(key(random));
			const std::string where = "block " + std::to_string(block) + " with random parameters";
			if (subject.instrument)
				checkedPeak(render(*plugin, {note(0, true, k), note(kBlockSize / 2, false, k)}, kBlockSize), where);
			else
			{
				// Gains set at random may lift an effect's output far above full scale.
				const Channels input = tone(*plugin, kBlockSize, kRate, position);
				// `position` carries over between blocks, so the tone continues across all 200.
				checkedPeak(render(*plugin, {}, kBlockSize, &input), where, true);
			}
		}
	}

	// Parameters whose values a state keeps: not the program, not MIDI controllers, not named.
	bool isSaved(const pluginhost::ParameterInfo& info, const Options& options)
	{
		// A parameter counts as saved unless it changes programs, carries a MIDI controller or was
		// named with --unsaved-parameters.
		return !info.isProgramChange && !info.midiMapped && !options.unsavedParameters.count(info.id);
	}

	// A VST 2.4 plug-in without chunks has its state in its parameters, which hosts keep.
	void requireChunks(const Subject& subject)
	{
		// For VST3 the state checks always apply.
		if (!subject.vst2)
			return;
		std::string error;
		// Loaded as VST 2.4 directly to ask about chunks.
		auto plugin = pluginhost::loadVst2Plugin(subject.options.path, error);
		require(plugin != nullptr, error);
		skipUnless(plugin->hasChunks(), "the plug-in keeps no chunk: hosts keep its parameters");
	}

	void stateRoundTrip(const Subject& subject)
	{
		requireChunks(subject);
		const Options& options = subject.options;
		auto first = loadAndSetUp(subject);
		// Seeded like randomParameters, so both checks start from the same sequence of draws.
		std::mt19937 random(static_cast<unsigned>(options.seed));
		std::uniform_real_distribution<double> unit(0.0, 1.0);
		if (first->programCount() > 0)
			first->setProgram(static_cast<int32_t>(random() % static_cast<unsigned>(first->programCount())));
		render(*first, {}, kBlockSize);
		// Only saved parameters are changed, each with chance 0.2, so the comparison below covers
		// exactly the values that were set.
		for (int32_t index = 0; index < first->parameterCount(); ++index)
			if (isSaved(first->parameterInfo(index), options) && unit(random) < 0.2)
				first->setParameter(index, unit(random));
		// 0.1 s at 48000 Hz in blocks of 512 rounds up to 10 blocks before the state is taken.
		play(subject, *first, kBlockSize, kRate, 0.1, "before saving");
		std::vector<uint8_t> saved;
		require(first->saveState(saved), "the state cannot be saved");
		require(!saved.empty(), "the saved state is empty");

		// VST 2.4 hosts ignore what effSetChunk answers: only the state saved again tells.
		auto second = loadAndSetUp(subject);
		// For VST 2.4 what loadState answers is ignored; the comparison of saved bytes that
		// follows decides.
		require(second->loadState(saved) || subject.vst2, "a fresh instance refuses the saved state");
		std::vector<uint8_t> again;
		require(second->saveState(again), "the restored state cannot be saved");
		// The comparison is byte for byte.
		require(again == saved, "the state saved after restoring differs from the one restored");
		// States kept as text round values to about six digits.
		for (int32_t index = 0; index < first->parameterCount(); ++index)
		{
			const auto info = first->parameterInfo(index);
			const double before = first->getParameter(index);
			const double after = second->getParameter(index);
			require(!isSaved(info, options) || std::fabs(before - after) <= kStateTolerance,
			        "parameter " + std::to_string(info.id) + " differs after restoring (" + std::to_string(before) +
			            " before, " + std::to_string(after) + " after)");
		}
	}

	void busCombinations(const Subject& subject)
	{
		// Loaded without setting up, because each combination sets up its own buses.
		auto plugin = load(subject);
		const int32_t buses = plugin->outputBusCount();
		// Fewer than 16 buses keeps the mask within 1u << buses and the combinations at most
		// 32768.
		require(buses > 0 && buses < 16, "an unusual number of output buses");
		const bool mainBusAlwaysOn = subject.vst2;
		// For VST 2.4 the mask starts at 1 and steps by 2 so bit 0, the main outputs, is always
		// set: with 3 buses it visits 1, 3, 5, 7. For VST3 every mask from 0 is visited, all buses
		// off included.
		for (uint32_t mask = mainBusAlwaysOn ? 1 : 0; mask < (1u << buses); mask += mainBusAlwaysOn ? 2 : 1)
		{
			std::vector<bool> active;
			for (int32_t bus = 0; bus < buses; ++bus)
				active.push_back((mask >> bus) & 1);
			const std::string where = "output buses " + std::to_string(mask);
			require(plugin->setupBuses(kRate, kBlockSize, active), where + " refused");
			const float peak = play(subject, *plugin, kBlockSize, kRate, 0.05, where);
			// Only a combination with the main bus on must make sound; with it off any peak
			// passes.
			require(!(mask & 1) || peak > 0.0f, where + ": the main bus stays silent");
			// The same instance goes on to the next combination, so the chord is ended first.
			release(subject, *plugin, kBlockSize);
		}
	}

	void programs(const Subject& subject)
	{
		auto plugin = loadAndSetUp(subject);
		// The reason tells a single program apart from none.
		skipUnless(plugin->programCount() > 1,
		           plugin->programCount() == 1 ? "the plug-in has a single program" : "the plug-in has no programs");
		for (int32_t program = 0; program < plugin->programCount(); ++program)
		{
			// Some plug-ins name only the current program.
			const std::string where = "program " + std::to_string(program);
			require(plugin->setProgram(program), where + " cannot be selected");
			require(!plugin->programName(program).empty(), where + " has no name");
			// Only programs 0, 37, 74, ... are played, each for 0.02 s, which is ceil(960 / 512) =
			// 2 blocks.
			if (program % 37 == 0)
				play(subject, *plugin, kBlockSize, kRate, 0.02, where);
		}
		// The index equal to the count is one past the last program and must be refused.
		require(!plugin->setProgram(plugin->programCount()), "a program beyond the list is selected");
	}

	// The current program alone, as a VST 2.4 host stores it in a preset file.
	void programChunk(const Subject& subject)
	{
		// This check runs only for VST 2.4 plug-ins, and only when they keep chunks.
		requireChunks(subject);
		std::string error;
		auto first = pluginhost::loadVst2Plugin(subject.options.path, error);
		require(first != nullptr, error);
		std::mt19937 random(static_cast<unsigned>(subject.options.seed));
		const auto programs = static_cast<unsigned>(first->programCount());
		skipUnless(programs > 1, "the plug-in has fewer than two programs");
		// Seeded like the other checks; the saved program is a random one of the list.
		const auto saved = static_cast<int32_t>(random() % programs);
		require(first->setProgram(saved), "program " + std::to_string(saved) + " cannot be selected");
		std::vector<uint8_t> chunk;
		require(first->saveProgramState(chunk) && !chunk.empty(), "the program cannot be saved");

		auto second = pluginhost::loadVst2Plugin(subject.options.path, error);
		require(second != nullptr, error);
		// The next program, wrapping: with 5 programs and program 4 saved, the chunk goes into
		// program 0. A different program tells whether loading the chunk moves the current
		// program.
		const auto target = static_cast<int32_t>((static_cast<unsigned>(saved) + 1) % programs);
		require(second->setProgram(target), "program " + std::to_string(target) + " cannot be selected");
		// What loading answers is not judged; the program number and the chunk saved again are.
		second->loadProgramState(chunk);
		// A program chunk must land in the current program, so the number selected before stays.
		require(second->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f) == target,
		        "restoring a program changed the program number");
		std::vector<uint8_t> again;
		require(second->saveProgramState(again) && again == chunk,
		        "the program saved after restoring differs from the one restored");
	}

	void blockSizes(const Subject& subject)
	{
		// One instance plays every size, so it is set up once with the largest of them as its
		// maximum block.
		auto plugin = loadAndSetUp(subject, kRate, kLargestBlock);
		for (int32_t size :
		     {1, 2, 3, 5, 7, 16, 31, 64, 100, 127, 128, 255, 256, 441, 512, 1000, 1023, 1024, 2047, 4095, 4096})
		{
			const std::string where = "blocks of " + std::to_string(size);
			// Each size plays 0.05 s and must make some sound; release between sizes keeps notes
			// from carrying over.
			require(play(subject, *plugin, size, kRate, 0.05, where) > 0.0f, where + ": silent");
			release(subject, *plugin, size);
		}
	}

	void sampleRates(const Subject& subject)
	{
		// Each rate gets a fresh instance, set up at that rate.
		for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 49920.0, 88200.0, 96000.0, 176400.0, 192000.0})
		{
			auto plugin = loadAndSetUp(subject, rate);
			const std::string where = std::to_string(static_cast<int>(rate)) + " Hz";
			// 0.1 s is ceil(2205 / 512) = 5 blocks at 22050 Hz and ceil(19200 / 512) = 38 blocks
			// at 192000 Hz.
			require(play(subject, *plugin, kBlockSize, rate, 0.1, where) > 0.0f, where + ": silent");
		}
	}

	// Silence in gives silence out: from the start, and again once the sound has ended.
	void silenceAfterRelease(const Subject& subject)
	{
		auto plugin = loadAndSetUp(subject);
		const std::string before = subject.instrument ? "before any note" : "before any input";
		// The very first block, with no events and no inputs, must already be below -120 dBFS.
		require(checkedPeak(render(*plugin, {}, kBlockSize), before) < kInaudible, "output " + before);
		play(subject, *plugin, kBlockSize, kRate, 0.2, "playing");
		release(subject, *plugin, kBlockSize);
		// int(30 × 48000 / 512) = 2812 blocks, about 30 s, is the longest a sound may take to end.
		const int maxBlocks = static_cast<int>(30.0 * kRate / kBlockSize);
		const int silentRun = static_cast<int>(kSilentRun * kRate / kBlockSize);
		int silentBlocks = 0;
		// A block at or above kInaudible sets the count back to 0, so the sound must stay below it
		// for kSilentRun without a break.
		for (int block = 0; block < maxBlocks && silentBlocks < silentRun; ++block)
			silentBlocks =
			    checkedPeak(render(*plugin, {}, kBlockSize), "releasing") < kInaudible ? silentBlocks + 1 : 0;
		require(silentBlocks >= silentRun, "still sounding 30 s after the sound ended");
		// Once silent, 100 further blocks (about 1.07 s) must all stay silent.
		for (int i = 0; i < 100; ++i)
			require(checkedPeak(render(*plugin, {}, kBlockSize), "after the release") < kInaudible,
			        "output returns after silence");
	}

	// "3,160-167": single ids and ranges.
	bool parseIds(const std::string& text, std::set<uint32_t>& ids)
	{
		size_t start = 0;
		// `<=` lets an empty text or a trailing comma produce an empty item, which the check on
		// the first number rejects, so "" and "3," fail.
		while (start <= text.size())
		{
			// Without another comma find returns npos, clamped to the end; start then moves past
			// the end and the loop stops.
			const size_t end = std::min(text.find(',', start), text.size());
			const std::string item = text.substr(start, end - start);
			char* rest = nullptr;
			const unsigned long first = std::strtoul(item.c_str(), &rest, 10);
			unsigned long last = first;
			// An item that does not start with a number fails, e.g. "x" or "".
			if (rest == item.c_str())
				return false;
			if (*rest == '-')
			{
				const char* lastText = rest + 1;
				last = std::strtoul(lastText, &rest, 10);
				// A range must rise and span at most 100000 steps: "160-167" gives 8 ids, "7-3"
				// fails.
				if (rest == lastText || last < first || last - first > 100000)
					return false;
			}
			// Anything left after the number or range fails, e.g. "3x" or "1-2-3".
			if (*rest != 0)
				return false;
			for (unsigned long id = first; id <= last; ++id)
				ids.insert(static_cast<uint32_t>(id));
			start = end + 1;
		}
		return true;
	}

	// Returns an exit status, or -1 when the options are good.
	int parseOptions(int argc, char** argv, Options& options)
	{
		toolbase::CommandLine line(kTool, kTool, kUsage);
		line.option("--instances", [&](const std::string& v) {
			return toolbase::readInteger("--instances", v, 1, 1000, options.instances);
		});
		line.option("--seed", [&](const std::string& v) {
			return toolbase::readInteger("--seed", v, 0, 2147483647, options.seed);
		});
		line.option("--unsaved-parameters", [&](const std::string& v) {
			return parseIds(v, options.unsavedParameters)
			           ? std::string()
			           : "--unsaved-parameters needs ids and ranges such as 3,160-167, not '" + v + "'";
		});
		line.flag("--verbose", [&] { options.verbose = true; });
		std::vector<std::string> positional;
		// parse hands back an exit status when the run ends there, as for --help, --version or a
		// bad option.
		if (const auto exitCode = line.parse({argv + 1, argv + argc}, positional))
			return *exitCode;
		if (positional.size() != 1)
			return line.usageError("expected one plug-in");
		options.path = positional[0];
		// -1 can never be an exit status, so main tells "go on" apart from any status, 0 included.
		return -1;
	}

	// The first instance, loaded outside the checks: a plug-in that cannot be loaded is
	// not checked at all. Returns an exit status, or -1 when the plug-in loads.
	int examine(Subject& subject)
	{
		const std::string& path = subject.options.path;
		// The kind is read from the path before anything is loaded.
		subject.vst2 = pluginhost::pluginKind(path) == pluginhost::PluginKind::Vst2;
		std::string error;
		// The third argument differs between a VST3 bundle and a VST 2.4 file.
		if (toolbase::checkInputPath(path, "a plug-in", !subject.vst2, error))
		{
			try
			{
				// Loaded in this process, before any fork, so a throw here is caught below and the
				// checks never start.
				if (auto plugin = pluginhost::loadPlugin(path, error))
				{
					// Every later check relies on this flag through the copied Subject.
					subject.instrument = plugin->isInstrument();
					// What setupBuses answers is ignored here; it is set up so the counts printed
					// below are those of the main outputs.
					plugin->setupBuses(kRate, kBlockSize, {true});
					std::fprintf(out(), "%s: %s, %d inputs, %d outputs, %d parameters, %d programs\n",
					             plugin->name().c_str(), subject.instrument ? "instrument" : "effect",
					             plugin->inputCount(), plugin->outputCount(), plugin->parameterCount(),
					             plugin->programCount());
					return -1;
				}
			}
			catch (const std::exception& exception)
			{
				error = "cannot load " + path + ": the plug-in threw " + exception.what();
			}
			catch (...)
			{
				error = "cannot load " + path + ": the plug-in threw an exception";
			}
		}
		// Every path that does not return -1 reaches here with `error` set by the path check, the
		// loader or the catch clauses.
		std::fprintf(toolbase::err(), "%s: %s\n", kTool, error.c_str());
		return kExitUsage;
	}

	// Each value is a character so the child can send it as the first byte of its message.
	enum class Outcome : char
	{
		Passed = 'P',
		Failed = 'F',
		Skipped = 'S',
	};

	struct Result
	{
		// A Result not filled in otherwise counts as a failure.
		Outcome outcome = Outcome::Failed;
		std::string reason;
	};

	// Runs one check here: nothing the plug-in throws goes further.
	Result runHere(const std::function<void(const Subject&)>& check, const Subject& subject)
	{
		try
		{
			check(subject);
			return {Outcome::Passed, {}};
		}
		catch (const CheckFailure& failure)
		{
			return {Outcome::Failed, failure.reason};
		}
		catch (const CheckSkipped& skipped)
		{
			return {Outcome::Skipped, skipped.reason};
		}
		catch (const std::exception& exception)
		{
			return {Outcome::Failed, std::string("the plug-in threw ") + exception.what()};
		}
		catch (...)
		{
			return {Outcome::Failed, "the plug-in threw an exception"};
		}
	}

	// Why a child ended without a result.
	std::string endOf(int status)
	{
		// A child killed by a signal reports the signal's name.
		if (WIFSIGNALED(status))
			return std::string("the plug-in crashed (") + strsignal(WTERMSIG(status)) + ")";
		// Also the reason when the child exited with 0 but sent nothing.
		return "the check ended with exit status " + std::to_string(WEXITSTATUS(status));
	}

	// Runs one check in a child process: a plug-in that crashes or corrupts memory fails
	// that check alone, and every check starts from the same untouched process. The child
	// sends its outcome and reason back through a pipe.
	Result runIsolated(const std::function<void(const Subject&)>& check, const Subject& subject)
	{
		// Flushes every stdio buffer so nothing written before the fork sits in both processes'
		// buffers.
		std::fflush(nullptr);
		int channel[2];
		// Without a pipe or a child the check still runs, but in this process and without
		// isolation.
		if (pipe(channel) != 0)
			return runHere(check, subject);
		const pid_t child = fork();
		if (child < 0)
		{
			close(channel[0]);
			close(channel[1]);
			return runHere(check, subject);
		}
		// The child sends one character for the outcome followed by the reason, then leaves with
		// _exit, skipping atexit handlers and static destructors; a short write makes its status
		// 1.
		if (child == 0)
		{
			close(channel[0]);
			const Result result = runHere(check, subject);
			const std::string message = static_cast<char>(result.outcome) + result.reason;
			const ssize_t written = write(channel[1], message.data(), message.size());
			_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
		}
		// The parent closes its write end so read sees end of file once the child's end closes;
		// otherwise the loop below would wait for ever.
		close(channel[1]);
		std::string message;
		char buffer[4096];
		// Reads until end of file, retrying when interrupted; any other read error stops with what
		// has arrived.
		for (ssize_t count; (count = read(channel[0], buffer, sizeof(buffer))) != 0;)
		{
			if (count > 0)
				message.append(buffer, static_cast<size_t>(count));
			else if (errno != EINTR)
				break;
		}
		close(channel[0]);
		int status = 0;
		// Waits for the child, retrying when interrupted by a signal.
		while (waitpid(child, &status, 0) < 0 && errno == EINTR)
		{}
		// A child that sent nothing, exited non-zero or was killed fails, even if part of a
		// message arrived.
		if (message.empty() || (WIFEXITED(status) && WEXITSTATUS(status) != 0) || WIFSIGNALED(status))
			return {Outcome::Failed, endOf(status)};
		// The first byte is the outcome, the rest the reason.
		return {static_cast<Outcome>(message[0]), message.substr(1)};
	}

	Outcome run(const char* name, const std::function<void(const Subject&)>& check, const Subject& subject)
	{
		const Result result = runIsolated(check, subject);
		const char* label = result.outcome == Outcome::Passed    ? "PASS"
		                    : result.outcome == Outcome::Skipped ? "SKIP"
		                                                         : "FAIL";
		// The reason follows a colon only when there is one.
		std::fprintf(out(), "%s %s%s%s\n", label, name, result.reason.empty() ? "" : ": ", result.reason.c_str());
		// Flushed at once so each line appears as its check ends, before the next fork.
		std::fflush(out());
		return result.outcome;
	}
}

int main(int argc, char** argv)
{
	Subject subject;
	// Any status 0 or above ends the run here: help, version or wrong usage.
	if (const int exitCode = parseOptions(argc, argv, subject.options); exitCode >= 0)
		return exitCode;
	// With --verbose the plug-in's own output goes to standard error; failing to set it aside
	// stops before any loading.
	if (!toolbase::captureForeignOutput(subject.options.verbose))
	{
		std::fprintf(toolbase::err(), "%s: cannot set the plug-in's own output aside\n", kTool);
		return kExitFailed;
	}
	if (const int exitCode = examine(subject); exitCode >= 0)
		return exitCode;

	// The order of the list is the order the checks run and print.
	std::vector<std::pair<const char*, std::function<void(const Subject&)>>> checks = {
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
	if (subject.vst2)
		checks.insert(checks.begin() + 5, {"program restored in a fresh instance", programChunk});
	// operator[] starts each count at 0, so an outcome that never occurs prints 0.
	std::map<Outcome, int> counts;
	for (const auto& [name, check] : checks)
		++counts[run(name, check, subject)];
	std::fprintf(out(), "validate: %d passed, %d failed, %d skipped\n", counts[Outcome::Passed],
	             counts[Outcome::Failed], counts[Outcome::Skipped]);
	// Skipped checks do not fail the run; any failed one gives kExitFailed.
	return counts[Outcome::Failed] == 0 ? kExitOk : kExitFailed;
}
