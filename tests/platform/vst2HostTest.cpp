/*
 * Integration tests that load the built test plug-in library and drive it as a host would. They
 * cover its description, load errors, exported symbols and entry points, note rendering,
 * independence from block size, parameters, program-change announcements, chunks, switching the
 * output count and many instances at once. The fixture loads a fresh instance and sets it up at 48
 * kHz with 512-frame blocks and 2 outputs. Tests that need another setup or several instances load
 * their own. Helpers from the playback support build MIDI events, render them into audio and
 * measure peaks.
 */
#include "base/midi.h"
#include "pluginhost/vst2Host.h"

#include "platform/vst2/vstInterface.h"
#include "support/hostedPlayback.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

using namespace pluginhost;

namespace
{
	// The library path is supplied by the build.
	const std::string kPlugin = VELKORA_VST2_TEST_PLUGIN;
	constexpr double kRate = 48000.0;
	constexpr int32_t kBlock = 512;
	// Other expectations scale from this. For example, volume 0.5 should give half of it.
	constexpr float kFullNotePeak = 0.25f; // the test instrument at velocity 127 and volume 1

	// The EXPECT reports the loader's message, but the result may still be null, so callers assert
	// on it.
	std::unique_ptr<IHostedVst2Plugin> load()
	{
		std::string error;
		auto plugin = loadVst2Plugin(kPlugin, error);
		EXPECT_TRUE(plugin) << error;
		return plugin;
	}

	// The system-exclusive message the plug-in sends after each program change, with the program
	// number as the fourth byte.
	std::vector<uint8_t> announcement(uint8_t program) { return {0xF0, 0x7D, 0x01, program, 0xF7}; }

	class Vst2Host : public testing::Test
	{
	protected:
		void SetUp() override
		{
			plugin = load();
			ASSERT_TRUE(plugin);
			ASSERT_TRUE(plugin->setup(kRate, kBlock, 2));
		}

		intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
		{
			return plugin->dispatch(opcode, index, value, ptr, 0.0f);
		}

		std::unique_ptr<IHostedVst2Plugin> plugin;
	};
}

TEST_F(Vst2Host, DescribesThePluginAsAHostSeesIt)
{
	EXPECT_EQ(plugin->name(), "Velkora VST2 Test");
	EXPECT_EQ(plugin->outputCount(), 2);
	ASSERT_EQ(plugin->parameterCount(), 2);
	const ParameterInfo volume = plugin->parameterInfo(0);
	EXPECT_EQ(volume.title, "Volume");
	EXPECT_EQ(volume.units, "%");
	EXPECT_FLOAT_EQ(volume.defaultNormalized, 0.25);
	EXPECT_TRUE(volume.automatable);
	EXPECT_EQ(plugin->parameterInfo(1).title, "Outputs");
	// Out-of-range parameter and program indices give empty strings instead of failing.
	EXPECT_EQ(plugin->parameterInfo(2).title, "");

	ASSERT_EQ(plugin->programCount(), 3);
	EXPECT_EQ(plugin->programName(0), "Soft");
	EXPECT_EQ(plugin->programName(2), "Loud");
	EXPECT_EQ(plugin->programName(3), "");

	EXPECT_EQ(call(vst2::effGetPlugCategory), vst2::kPlugCategSynth);
	EXPECT_EQ(call(vst2::effGetNumMidiInputChannels), 16);
	EXPECT_EQ(call(vst2::effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
	EXPECT_EQ(call(vst2::effCanDo, 0, 0, const_cast<char*>("offline")), 0);

	vst2::MidiProgramName name{};
	name.thisProgramIndex = 2;
	// The returned count equals the number of programs here, and the structure is filled for the
	// requested program index 2.
	EXPECT_EQ(call(vst2::effGetMidiProgramName, 0, 0, &name), 3);
	EXPECT_STREQ(name.name, "Loud");
	EXPECT_EQ(name.midiProgram, 2);
	EXPECT_EQ(name.midiBankLsb, -1);
	EXPECT_EQ(name.flags, vst2::kMidiIsOmni);
	// Program 0 is current after setup, so index 0 and the name "Soft" come back.
	EXPECT_EQ(call(vst2::effGetCurrentMidiProgram, 0, 0, &name), 0);
	EXPECT_STREQ(name.name, "Soft");
}

TEST(Vst2HostLoading, FailuresSayWhy)
{
	struct Case
	{
		std::string path;
		std::string reason;
	};
	// One path that cannot be opened at all, and one shared library that opens but lacks the entry
	// point. Each must produce its own message, matched as a substring.
	const Case cases[] = {
	    {"/nonexistent/plugin.so", "cannot load /nonexistent/plugin.so"},
	    {"libm.so.6", "libm.so.6 has no VST 2.4 entry point"},
	};
	for (const Case& c : cases)
	{
		std::string error;
		EXPECT_FALSE(loadVst2Plugin(c.path, error));
		EXPECT_NE(error.find(c.reason), std::string::npos) << error;
	}
}

TEST(Vst2HostLoading, ThePluginExportsItsEntryPointsAndNothingElse)
{
	const CommandResult symbols = runCommand("nm -D --defined-only " + kPlugin);
	ASSERT_EQ(symbols.exitCode, 0) << symbols.output;
	std::set<std::string> names;
	std::istringstream lines(symbols.output);
	// Each line of `nm -D --defined-only` is read as address, type and name, so only the names are
	// kept.
	for (std::string address, type, name; lines >> address >> type >> name;)
		names.insert(name);
	EXPECT_EQ(names, (std::set<std::string>{"VSTPluginMain", "main"}));

	// Both entry points refuse a host older than version 2 and make an instance otherwise.
	void* library = dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_LOCAL);
	ASSERT_TRUE(library) << dlerror();
	using Entry = vst2::AEffect* (*)(vst2::audioMasterCallback);
	// Answers 0 to every opcode, including the version query, so both entry points must refuse it.
	const vst2::audioMasterCallback oldHost = [](vst2::AEffect*, vst2::VstInt32, vst2::VstInt32, vst2::VstIntPtr, void*,
	                                             float) -> vst2::VstIntPtr { return 0; };
	const vst2::audioMasterCallback newHost = [](vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr,
	                                             void*, float) -> vst2::VstIntPtr {
		return opcode == vst2::audioMasterVersion ? 2400 : 0;
	};
	for (const char* symbol : {"VSTPluginMain", "main"})
	{
		const auto entry = reinterpret_cast<Entry>(dlsym(library, symbol));
		ASSERT_TRUE(entry) << symbol;
		EXPECT_EQ(entry(oldHost), nullptr);
		vst2::AEffect* effect = entry(newHost);
		ASSERT_TRUE(effect);
		EXPECT_EQ(effect->magic, vst2::kEffectMagic);
		EXPECT_EQ(effect->uniqueID, vst2::fourCharCode("VkT2"));
		EXPECT_EQ(effect->flags, vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks |
		                             vst2::effFlagsIsSynth);
		// Each instance is closed before the library is closed below.
		effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
	}
	dlclose(library);
}

TEST_F(Vst2Host, ANoteSoundsFromItsOffsetAtItsPitchUntilItsNoteOff)
{
	plugin->setParameter(0, 1.0);
	const int32_t on = 100;
	// One second at 48 kHz after the note-on. The render runs 600 frames past the note-off to
	// check for silence afterwards.
	const int32_t off = on + static_cast<int32_t>(kRate);
	const Audio audio =
	    render(*plugin, {midi(on, MidiStatus::NoteOn, 69, 127), midi(off, MidiStatus::NoteOff, 69)}, off + 600);

	EXPECT_EQ(audio[0], audio[1]);
	// The sound starts exactly at frame 100: nothing before it, and a nonzero sample at it.
	EXPECT_EQ(peak(audio[0], 0, on), 0.0f);
	EXPECT_GT(audio[0][on], 0.0f);
	EXPECT_NEAR(peak(audio[0], on, off), kFullNotePeak, 1e-3f);
	EXPECT_EQ(peak(audio[0], off), 0.0f);

	int risingZeroCrossings = 0;
	// MIDI note 69 is A4 at 440 Hz, so one second should hold about 440 rising zero crossings.
	for (int32_t i = on + 1; i < off; ++i)
		risingZeroCrossings += audio[0][i - 1] < 0.0f && audio[0][i] >= 0.0f;
	EXPECT_NEAR(risingZeroCrossings, 440, 1); // A4 for one second
}

TEST(Vst2HostBlocks, OddBlockSizesGiveTheSameAudio)
{
	// Events on several channels, with a controller, a program change and an event at 3500, spread
	// so that block boundaries fall between and beside them.
	const std::vector<MidiEvent> events = {
	    midi(0, MidiStatus::NoteOn, 60, 100),
	    midi(5, MidiStatus::NoteOn | 1, 64, 90),
	    midi(333, MidiStatus::ControlChange, MidiController::ChannelVolume, 64),
	    midi(334, MidiStatus::NoteOff, 60),
	    midi(1000, MidiStatus::NoteOn, 67, 127),
	    midi(1001, MidiStatus::ProgramChange | 2, 2),
	    midi(2999, MidiStatus::NoteOff | 1, 64),
	    midi(3500, MidiStatus::NoteOn, 67, 0),
	};
	const int32_t length = 4000;
	auto reference = load();
	ASSERT_TRUE(reference->setup(kRate, length, 2));
	// The fourth argument is the block size handed to the plug-in. The reference renders all 4000
	// frames in one block, and every other size must match it exactly.
	const Audio expected = render(*reference, events, length, length);
	ASSERT_GT(peak(expected[0]), 0.0f);

	for (int32_t blockSize : {1, 7, 64, 333, 1000})
	{
		auto plugin = load();
		ASSERT_TRUE(plugin->setup(kRate, blockSize, 2));
		EXPECT_EQ(render(*plugin, events, length, blockSize), expected) << "block size " << blockSize;
	}

	// Blocks longer than the plug-in was prepared for reach it in pieces.
	auto plugin = load();
	ASSERT_TRUE(plugin->setup(kRate, 64, 2));
	// Prepared for 64 frames but fed 1000-frame blocks, the host has to split them, and the result
	// must still match.
	EXPECT_EQ(render(*plugin, events, length, 1000), expected);
}

TEST(Vst2HostBlocks, ProcessingBeforeSetupIsSilent)
{
	auto plugin = load();
	// No `setup` call, so even a full-velocity note must give silence on both outputs.
	const Audio audio = render(*plugin, {midi(0, MidiStatus::NoteOn, 60, 127)}, 256);
	EXPECT_EQ(peak(audio[0]), 0.0f);
	EXPECT_EQ(peak(audio[1]), 0.0f);
}

TEST_F(Vst2Host, ParametersChangeTheSoundAndShowTheirText)
{
	plugin->setParameter(0, 0.8);
	EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.8);
	EXPECT_EQ(plugin->parameterText(0, 0.8), "80");
	EXPECT_EQ(plugin->parameterText(0, 0.5), "50");
	// The output switch at 1.0 reads as 8, the number of outputs it selects.
	EXPECT_EQ(plugin->parameterText(1, 1.0), "8");
	EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.8); // asking for a text changes nothing
	EXPECT_EQ(plugin->outputCount(), 2);

	const std::vector<MidiEvent> note = {midi(0, MidiStatus::NoteOn, 60, 127), midi(1999, MidiStatus::NoteOff, 60)};
	plugin->setParameter(0, 1.0);
	const float loud = peak(render(*plugin, note, 2000)[0]);
	plugin->setParameter(0, 0.5);
	const float half = peak(render(*plugin, note, 2000)[0]);
	EXPECT_NEAR(loud, kFullNotePeak, 1e-3f);
	// Halving the volume halves the peak, so the volume acts as a linear gain.
	EXPECT_NEAR(half, loud / 2.0f, 1e-4f);

	// A controller the instrument maps to a parameter reaches the host as automation.
	plugin->takeAutomation();
	render(*plugin, {midi(10, MidiStatus::ControlChange, MidiController::ChannelVolume, 127)}, kBlock);
	EXPECT_EQ(plugin->takeAutomation(), (std::vector<std::pair<int32_t, float>>{{0, 1.0f}}));
	EXPECT_FLOAT_EQ(plugin->getParameter(0), 1.0);
}

TEST_F(Vst2Host, EveryProgramChangeIsAnnouncedWithOneSystemExclusiveMessage)
{
	struct Case
	{
		const char* how;
		int32_t program;
		std::vector<MidiEvent> events; // empty: the host sets the program
		int32_t offset;                // of the announcement
	};
	// The cases share one instance and run in order: program 2, then 1, then 2, then 2 again. The
	// last case checks that selecting the current program is still announced.
	const Case cases[] = {
	    {"by the host", 2, {}, 0},
	    {"by a program change", 1, {midi(42, MidiStatus::ProgramChange | 3, 1)}, 42},
	    {"by a system-exclusive message", 2, {sysex(7, {0xF0, 0x7D, 0x00, 0x02, 0xF7})}, 7},
	    {"by a program change of the current program", 2, {midi(0, MidiStatus::ProgramChange, 2)}, 0},
	};
	// Each program's volume, indexed by program number, which shows that the program's settings
	// were loaded.
	const float volumes[] = {0.25f, 0.5f, 1.0f};
	for (const Case& c : cases)
	{
		if (c.events.empty())
		{
			// A program set by the host is announced at offset 0 of the next rendered block.
			EXPECT_TRUE(plugin->setProgram(c.program)) << c.how;
		}
		render(*plugin, c.events, kBlock);
		const std::vector<MidiEvent> sent = plugin->takeMidiOutput();
		ASSERT_EQ(sent.size(), 1u) << c.how;
		EXPECT_EQ(sent[0].sysex, announcement(static_cast<uint8_t>(c.program))) << c.how;
		EXPECT_EQ(sent[0].offset, c.offset) << c.how;
		EXPECT_EQ(call(vst2::effGetProgram), c.program) << c.how;
		EXPECT_FLOAT_EQ(plugin->getParameter(0), volumes[c.program]) << c.how;
	}

	// A note alone announces nothing. Programs 3 and -1 are out of range for 3 programs and leave
	// program 2 in place.
	render(*plugin, {midi(0, MidiStatus::NoteOn, 60, 100)}, kBlock);
	EXPECT_TRUE(plugin->takeMidiOutput().empty());
	EXPECT_FALSE(plugin->setProgram(3));
	EXPECT_FALSE(plugin->setProgram(-1));
	EXPECT_EQ(call(vst2::effGetProgram), 2);
}

TEST_F(Vst2Host, BankAndProgramChunksRestoreTheirPart)
{
	ASSERT_TRUE(plugin->setProgram(2));
	plugin->setParameter(0, 0.7);
	std::vector<uint8_t> bank;
	std::vector<uint8_t> program;
	ASSERT_TRUE(plugin->saveState(bank));
	ASSERT_TRUE(plugin->saveProgramState(program));
	EXPECT_EQ(bank, (std::vector<uint8_t>{'V', 'T', 1, 2, 70}));
	EXPECT_EQ(program, (std::vector<uint8_t>{'V', 'P', 70}));

	// The bank brings back program and volume, without announcing a program change.
	auto restored = load();
	ASSERT_TRUE(restored->setup(kRate, kBlock, 2));
	ASSERT_TRUE(restored->loadState(bank));
	EXPECT_EQ(restored->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), 2);
	EXPECT_NEAR(restored->getParameter(0), 0.7, 1e-6);
	render(*restored, {}, kBlock);
	EXPECT_TRUE(restored->takeMidiOutput().empty());

	// The program chunk changes the current program's settings only.
	ASSERT_TRUE(restored->setProgram(1));
	ASSERT_TRUE(restored->loadProgramState(program));
	EXPECT_EQ(restored->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), 1);
	EXPECT_NEAR(restored->getParameter(0), 0.7, 1e-6);

	// An empty chunk, a program chunk and an altered bank are each refused. The check after the
	// loop shows that none of them changed the volume.
	for (const auto& refused : {std::vector<uint8_t>{}, program, std::vector<uint8_t>{'V', 'T', 1, 9, 50}})
		EXPECT_FALSE(restored->loadState(refused));
	EXPECT_FALSE(restored->loadProgramState(bank));
	EXPECT_NEAR(restored->getParameter(0), 0.7, 1e-6);
}

TEST_F(Vst2Host, TheOutputCountFollowsTheSwitchWhenTheHostAcceptsIt)
{
	plugin->setParameter(1, 1.0);
	// Turning the switch asks the host once whether the outputs may change.
	EXPECT_EQ(plugin->ioChangedCount(), 1);
	ASSERT_EQ(plugin->outputCount(), 8);
	EXPECT_FLOAT_EQ(plugin->getParameter(1), 1.0);
	// After the change, a 2-output setup fails and only an 8-output setup succeeds.
	EXPECT_FALSE(plugin->setup(kRate, kBlock, 2));
	ASSERT_TRUE(plugin->setup(kRate, kBlock, 8));

	// Channel c plays on the pair 2 * (c mod 4).
	const Audio audio =
	    render(*plugin, {midi(0, MidiStatus::NoteOn | 3, 60, 127), midi(0, MidiStatus::NoteOn | 4, 72, 127)}, 1000);
	ASSERT_EQ(audio.size(), 8u);
	for (size_t output = 0; output < 8; ++output)
	{
		// Channel 3 maps to pair 2 * 3 = 6, so outputs 6 and 7 sound. Channel 4 maps to pair 2 *
		// (4 mod 4) = 0, so outputs 0 and 1 sound. Outputs 2 to 5 stay silent.
		const bool sounds = output <= 1 || output >= 6;
		EXPECT_EQ(peak(audio[output]) > 0.0f, sounds) << "output " << output;
	}

	plugin->setParameter(1, 0.0);
	EXPECT_EQ(plugin->ioChangedCount(), 2);
	EXPECT_EQ(plugin->outputCount(), 2);
}

TEST_F(Vst2Host, TheOutputCountStaysWhenTheHostRefusesTheChange)
{
	// With refusal, the host is still asked once, but the outputs stay at 2 and the switch falls
	// back to 0.0.
	plugin->setAcceptIoChanges(false);
	plugin->setParameter(1, 1.0);
	EXPECT_EQ(plugin->ioChangedCount(), 1);
	EXPECT_EQ(plugin->outputCount(), 2);
	EXPECT_FLOAT_EQ(plugin->getParameter(1), 0.0);
	// With only 2 outputs, a note on channel 3 is still heard on the first output.
	EXPECT_GT(peak(render(*plugin, {midi(0, MidiStatus::NoteOn | 3, 60, 127)}, 1000)[0]), 0.0f);
}

TEST(Vst2HostInstances, ManyInstancesPlayIndependently)
{
	constexpr int kCount = 24;
	// Twice, so that the library is unloaded and loaded again in between.
	for (int round = 0; round < 2; ++round)
	{
		std::vector<std::unique_ptr<IHostedVst2Plugin>> plugins;
		for (int i = 0; i < kCount; ++i)
		{
			plugins.push_back(load());
			ASSERT_TRUE(plugins.back());
			ASSERT_TRUE(plugins.back()->setup(kRate, kBlock, 2));
			// Each instance gets its own volume, (i + 1) / 24, so any crosstalk between instances
			// would show as a wrong peak.
			plugins.back()->setParameter(0, (i + 1) / double(kCount));
		}
		for (int i = 0; i < kCount; ++i)
		{
			const Audio audio = render(*plugins[static_cast<size_t>(i)],
			                           {midi(0, MidiStatus::NoteOn, static_cast<uint8_t>(48 + i), 127)}, 2000);
			// For example, instance 11 at volume 12 / 24 should peak at 0.25 * 0.5 = 0.125.
			EXPECT_NEAR(peak(audio[0]), kFullNotePeak * (i + 1) / kCount, 1e-3f) << "instance " << i;
		}
	}
}
