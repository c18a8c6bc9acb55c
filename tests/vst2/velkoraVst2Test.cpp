// The VST 2.4 plug-in as a host sees it: the built velkora_vst2.so, loaded and driven
// through the plug-in host.

#include "base/midi.h"
#include "pluginhost/vst2Host.h"

#include "platform/vst2/vstInterface.h"
#include "support/hostedPlayback.h"
#include "velklib/velkplugin.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

using namespace pluginhost;
using velklib::PlayMode;

namespace
{
	// Path of the built plug-in library, given by the VELKORA_VST2_PLUGIN macro.
	const std::string kPlugin = VELKORA_VST2_PLUGIN;
	constexpr double kRate = 48000.0;
	constexpr int32_t kBlock = 512;
	constexpr int32_t kModeParameter = velklib::Param_Mode;
	// withConfig reads and writes sizeof(Engine::Config) raw bytes from this offset, so it relies
	// on saveState placing the configuration there unchanged.
	constexpr size_t kConfigOffset = 8; // of the engine configuration in the state blob

	// Returns null when the library fails to load, after reporting the loader's error; callers
	// must check, as SetUp does with ASSERT_TRUE.
	std::unique_ptr<IHostedVst2Plugin> load(double rate = kRate, int32_t blockSize = kBlock)
	{
		std::string error;
		auto plugin = loadVst2Plugin(kPlugin, error);
		EXPECT_TRUE(plugin) << error;
		if (plugin)
		{
			EXPECT_TRUE(plugin->setup(rate, blockSize, 2));
		}
		return plugin;
	}

	// Root mean square of each window of `window` samples.
	std::vector<float> envelope(const std::vector<float>& samples, size_t window)
	{
		std::vector<float> result;
		// Only whole windows count. 9000 samples in 1200-sample windows give 7 levels, and the
		// last 600 samples are dropped.
		for (size_t start = 0; start + window <= samples.size(); start += window)
		{
			double sum = 0.0;
			for (size_t i = start; i < start + window; ++i)
				sum += static_cast<double>(samples[i]) * samples[i];
			result.push_back(static_cast<float>(std::sqrt(sum / static_cast<double>(window))));
		}
		return result;
	}

	std::string text(IHostedVst2Plugin& plugin, int32_t opcode, int32_t index = 0)
	{
		// Zero-filled, so an opcode that writes nothing yields an empty string and not stack
		// garbage.
		char buffer[256] = {};
		plugin.dispatch(opcode, index, 0, buffer, 0.0f);
		return buffer;
	}

	// The state with the engine configuration changed by `change`.
	template <typename Change>
	std::vector<uint8_t> withConfig(IHostedVst2Plugin& plugin, Change change)
	{
		std::vector<uint8_t> state;
		EXPECT_TRUE(plugin.saveState(state));
		velklib::Engine::Config config;
		// The configuration is copied out, changed and copied back over the same bytes, so every
		// other part of the blob is kept exactly as saved.
		std::memcpy(&config, state.data() + kConfigOffset, sizeof(config));
		change(config);
		std::memcpy(state.data() + kConfigOffset, &config, sizeof(config));
		return state;
	}

	std::vector<uint8_t> singleDump(const char* name, velklib::StorageLocation location, uint8_t number)
	{
		velklib::SinglePreset single = velklib::PresetBanks::getFactorySingle(0);
		// snprintf cuts the name to fit the field and always terminates it.
		std::snprintf(single.name, sizeof(single.name), "%s", name);
		std::vector<uint8_t> bytes;
		EXPECT_TRUE(velklib::Sysex::writeSingle(bytes, single, 0, location, number));
		return bytes;
	}

	const std::vector<MidiEvent> kNote = {midi(0, MidiStatus::NoteOn, 60, 100)};
	// Two MIDI channels (status | 1 is the second) with overlapping notes, a mod wheel move and
	// note-offs one sample apart, placed so that most block sizes split them across blocks.
	const std::vector<MidiEvent> kPhrase = {
	    midi(0, MidiStatus::NoteOn, 60, 100),   midi(37, MidiStatus::NoteOn | 1, 64, 90),
	    midi(700, MidiStatus::NoteOn, 67, 127), midi(1500, MidiStatus::ControlChange, MidiController::ModWheel, 100),
	    midi(3000, MidiStatus::NoteOff, 60),    midi(3001, MidiStatus::NoteOff | 1, 64),
	    midi(4100, MidiStatus::NoteOn, 72, 80), midi(5000, MidiStatus::NoteOff, 67),
	    midi(6500, MidiStatus::NoteOff, 72),
	};
	// Runs 2500 samples past the last note-off at 6500, so the release is rendered as well.
	constexpr int32_t kPhraseLength = 9000;

	class VelkoraVst2 : public testing::Test
	{
	protected:
		void SetUp() override
		{
			plugin = load();
			ASSERT_TRUE(plugin);
		}

		intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
		{
			return plugin->dispatch(opcode, index, value, ptr, 0.0f);
		}

		vst2::MidiProgramName midiProgramName(int32_t index)
		{
			vst2::MidiProgramName name{};
			name.thisProgramIndex = index;
			// The plug-in answers this opcode with the program count on every call, even for an
			// index past the list.
			EXPECT_EQ(call(vst2::effGetMidiProgramName, 0, 0, &name), plugin->programCount());
			return name;
		}

		std::unique_ptr<IHostedVst2Plugin> plugin;
	};
}

TEST_F(VelkoraVst2, DescribesTheInstrumentAsAHostSeesIt)
{
	EXPECT_EQ(plugin->name(), "Orvald' Velkora");
	EXPECT_EQ(text(*plugin, vst2::effGetProductString), "Orvald' Velkora");
	EXPECT_EQ(text(*plugin, vst2::effGetVendorString), "Orvald Zelbor");
	EXPECT_EQ(call(vst2::effGetVendorVersion), 126);
	EXPECT_EQ(call(vst2::effGetPlugCategory), vst2::kPlugCategSynth);
	EXPECT_EQ(call(vst2::effGetNumMidiInputChannels), 16);
	EXPECT_EQ(call(vst2::effGetNumMidiOutputChannels), 16);
	EXPECT_EQ(call(vst2::effGetVstVersion), vst2::kVstVersion);
	EXPECT_EQ(plugin->outputCount(), 2);
	EXPECT_EQ(plugin->parameterCount(), 209);
	EXPECT_EQ(plugin->programCount(), static_cast<int32_t>(velklib::PresetBanks::singleCount()));

	// No editor yet: the host is offered none.
	vst2::ERect* rect = nullptr;
	// With no editor, both the rectangle request and the open request report 0.
	EXPECT_EQ(call(vst2::effEditGetRect, 0, 0, &rect), 0);
	EXPECT_EQ(call(vst2::effEditOpen), 0);

	// The record as the entry point returns it, read without the harness's interpretation.
	void* library = dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_LOCAL);
	ASSERT_TRUE(library);
	using Entry = vst2::AEffect* (*)(vst2::audioMasterCallback);
	const auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
	ASSERT_TRUE(entry);
	vst2::AEffect* effect =
	    entry([](vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr, void*,
	             float) -> vst2::VstIntPtr { return opcode == vst2::audioMasterVersion ? vst2::kVstVersion : 0; });
	ASSERT_TRUE(effect);
	EXPECT_EQ(effect->uniqueID, vst2::fourCharCode("Vlkr"));
	EXPECT_EQ(effect->flags, vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks | vst2::effFlagsIsSynth);
	EXPECT_EQ(effect->numInputs, 0);
	EXPECT_EQ(effect->numOutputs, 2);
	// Closed before dlclose, so the instance is freed while its code is still mapped.
	effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
	dlclose(library);
}

TEST_F(VelkoraVst2, CanDoAnswersYesToItsFeaturesInAnyLetterCase)
{
	// Features match without regard to letter case, with or without a trailing "s", but otherwise
	// exactly: a trailing space or an empty string gets 0.
	const std::pair<const char*, intptr_t> cases[] = {
	    {"receiveVstMidiEvent", 1},
	    {"RECEIVEVSTMIDIEVENT", 1},
	    {"receivevstmidievents", 1},
	    {"receiveVstEvents", 1},
	    {"receiveVstTimeInfo", 1},
	    {"sendVstEvents", 1},
	    {"sendVstMidiEvent", 1},
	    {"SendVstMidiEvents", 1},
	    {"0in2out", 1},
	    {"0in8out", 1},
	    {"2in2out", 1},
	    {"2in8out", 1},
	    {"offline", 0},
	    {"bypass", 0},
	    {"receiveVstMidiEvent ", 0},
	    {"", 0},
	};
	for (const auto& [feature, answer] : cases)
		EXPECT_EQ(call(vst2::effCanDo, 0, 0, const_cast<char*>(feature)), answer) << '"' << feature << '"';
}

TEST_F(VelkoraVst2, ParameterTextsAreTheFacadesCutToEightCharacters)
{
	for (int32_t index = 0; index < plugin->parameterCount(); ++index)
	{
		const auto param = static_cast<velklib::EParam>(index);
		const ParameterInfo info = plugin->parameterInfo(index);
		// VST 2 hosts expect parameter titles and units of at most 8 characters, so the plug-in
		// cuts the facade's texts there.
		EXPECT_EQ(info.title, velklib::Plugin::getParameterName(param).substr(0, 8)) << index;
		EXPECT_EQ(info.units, velklib::Plugin::getParameterLabel(param).substr(0, 8)) << index;
		EXPECT_TRUE(info.automatable) << index;
		EXPECT_LE(plugin->parameterText(index, 1.0).size(), 8u) << index;
	}

	const int32_t mix = velklib::Param_SourceMix12;
	plugin->setParameter(mix, 0.25);
	EXPECT_FLOAT_EQ(plugin->getParameter(mix), 0.25);
	// The texts at the two ends of the range differ, so the display follows the value.
	EXPECT_NE(plugin->parameterText(mix, 0.0), plugin->parameterText(mix, 1.0));
}

TEST_F(VelkoraVst2, ProgramsAreTheSinglesOrTheMultisOfThePlayMode)
{
	const auto expectedName = [](uint32_t index, PlayMode mode) {
		return velklib::PresetBanks::getPresetNumberAsName(index, mode) + " " +
		       velklib::PresetBanks::getFactoryPresetName(index, mode);
	};
	// These indices lie on both sides of the bank boundary at 63/64 and include the last single;
	// 968 is one past the end and gives an empty name.
	for (int32_t index : {0, 1, 63, 64, 967})
	{
		EXPECT_EQ(plugin->programName(index), expectedName(static_cast<uint32_t>(index), PlayMode::Single));
		// Each name fits the 24-byte program name buffer of VST 2, terminator included.
		EXPECT_LE(plugin->programName(index).size(), 23u);
	}
	EXPECT_EQ(plugin->programName(968), "");

	ASSERT_TRUE(plugin->setProgram(70));
	EXPECT_EQ(call(vst2::effGetProgram), 70);
	char name[24] = {};
	call(vst2::effGetProgramName, 0, 0, name);
	EXPECT_EQ(std::string(name), expectedName(70, PlayMode::Single));

	// The play mode parameter switches the programs to the multis.
	plugin->setParameter(kModeParameter, 1.0);
	EXPECT_EQ(plugin->programCount(), static_cast<int32_t>(velklib::PresetBanks::multiCount()));
	// No multi has been chosen yet, so the multis start at 0.
	EXPECT_EQ(call(vst2::effGetProgram), 0);
	EXPECT_EQ(plugin->programName(5), expectedName(5, PlayMode::Multi));
	ASSERT_TRUE(plugin->setProgram(33));
	EXPECT_EQ(call(vst2::effGetProgram), 33);

	plugin->setParameter(kModeParameter, 0.0);
	EXPECT_EQ(plugin->programCount(), static_cast<int32_t>(velklib::PresetBanks::singleCount()));
	// Each mode keeps its own current program: going back to singles restores 70.
	EXPECT_EQ(call(vst2::effGetProgram), 70);
}

TEST_F(VelkoraVst2, MidiProgramNamesNumberThePresetsInBanksOfTheirMode)
{
	struct Case
	{
		PlayMode mode;
		int32_t index;
		char program;
		char bank;
	};
	// Singles come in banks of 64 on MIDI programs 0..63, so 70 is bank 1 program 6 and 967 is
	// bank 15 program 7. Multis come in banks of 32 on programs 64..95, so 33 is bank 1 program 65
	// and 383 is bank 11 program 64 + 31 = 95.
	const Case cases[] = {
	    {PlayMode::Single, 0, 0, 0},    {PlayMode::Single, 63, 63, 0}, {PlayMode::Single, 70, 6, 1},
	    {PlayMode::Single, 967, 7, 15}, {PlayMode::Multi, 0, 64, 0},   {PlayMode::Multi, 33, 65, 1},
	    {PlayMode::Multi, 383, 95, 11},
	};
	for (const Case& c : cases)
	{
		plugin->setParameter(kModeParameter, c.mode == PlayMode::Multi ? 1.0 : 0.0);
		const vst2::MidiProgramName name = midiProgramName(c.index);
		EXPECT_EQ(std::string(name.name),
		          velklib::PresetBanks::getFactoryPresetName(static_cast<uint32_t>(c.index), c.mode))
		    << c.index;
		EXPECT_EQ(name.midiProgram, c.program) << c.index;
		EXPECT_EQ(name.midiBankLsb, c.bank) << c.index;
		EXPECT_EQ(name.midiBankMsb, -1);
		EXPECT_EQ(name.parentCategoryIndex, -1);
		EXPECT_EQ(name.flags, vst2::kMidiIsOmni);
	}

	// A program beyond the list is left as the host made it.
	const vst2::MidiProgramName beyond = midiProgramName(plugin->programCount());
	EXPECT_EQ(beyond.name[0], 0);
	EXPECT_EQ(beyond.flags, 0);

	// The mode is still multi from the last case, so 40 is multi 40: bank 1, program 64 + 40 % 32
	// = 72.
	ASSERT_TRUE(plugin->setProgram(40));
	vst2::MidiProgramName current{};
	EXPECT_EQ(call(vst2::effGetCurrentMidiProgram, 0, 0, &current), 40);
	EXPECT_EQ(current.thisProgramIndex, 40);
	EXPECT_EQ(current.midiProgram, 64 + 8);
	EXPECT_EQ(call(vst2::effHasMidiProgramsChanged), 0);
}

TEST_F(VelkoraVst2, AProgramChangeOnMidiMovesTheHostsProgram)
{
	// The change is carried in the MIDI input and takes effect during rendering, not through the
	// host's program call.
	render(*plugin, {midi(10, MidiStatus::ProgramChange, 5)}, kBlock);
	EXPECT_EQ(call(vst2::effGetProgram), 5);

	// Programs from 64 on select a multi of the bank and switch to multi mode, also
	// when that multi is the current one already.
	render(*plugin, {midi(10, MidiStatus::ProgramChange, 64)}, kBlock);
	EXPECT_EQ(plugin->programCount(), static_cast<int32_t>(velklib::PresetBanks::multiCount()));
	EXPECT_EQ(call(vst2::effGetProgram), 0);
	EXPECT_FLOAT_EQ(plugin->getParameter(kModeParameter), 1.0);
	// Program 100 selects multi 4; the same remainder 4 by 32 as program 68.
	render(*plugin, {midi(10, MidiStatus::ProgramChange, 100)}, kBlock);
	EXPECT_EQ(call(vst2::effGetProgram), 4);
}

TEST_F(VelkoraVst2, ANoteSoundsFromItsOffset)
{
	// The note is on the fifth channel at offset 100. Near silence before sample 90 and sound
	// after sample 100 show that the note starts at its offset, not at the start of the block.
	const Audio audio = render(*plugin, {midi(100, MidiStatus::NoteOn | 4, 60, 127)}, 4000);
	EXPECT_LT(peak(audio[0], 0, 90), 1e-4f);
	EXPECT_GT(peak(audio[0], 100), 0.1f);
	EXPECT_GT(peak(audio[1], 100), 0.1f);
}

TEST_F(VelkoraVst2, ASystemExclusiveDumpStoresThePresetAndIsAnsweredOnce)
{
	// The dump stores into single slot 5 of the singles, as the new name shows. The only MIDI
	// output is one reply framed as a system exclusive message.
	render(*plugin, {sysex(3, singleDump("Sent Lead", velklib::InternalUpper, 5))}, kBlock);
	EXPECT_EQ(plugin->programName(5), velklib::PresetBanks::getPresetNumberAsName(5, PlayMode::Single) + " Sent Lead");

	const std::vector<MidiEvent> answer = plugin->takeMidiOutput();
	ASSERT_EQ(answer.size(), 1u);
	ASSERT_GE(answer[0].sysex.size(), 5u);
	EXPECT_EQ(answer[0].sysex[0], 0xF0);
	EXPECT_EQ(answer[0].sysex[1], 0x40);
	EXPECT_EQ(answer[0].sysex.back(), 0xF7);

	// A five-byte system exclusive message also gets exactly one reply.
	render(*plugin, {sysex(0, {0xF0, 0x40, 0x00, 0x60, 0xF7})}, kBlock);
	EXPECT_EQ(plugin->takeMidiOutput().size(), 1u);
}

TEST_F(VelkoraVst2, ControllersThatMoveParametersReachTheHostAsAutomation)
{
	// Drains earlier automation, so only what the controller causes is counted.
	plugin->takeAutomation();
	render(*plugin, {midi(10, MidiStatus::ControlChange, MidiController::SourceMix12, 127)}, kBlock);
	const auto automation = plugin->takeAutomation();
	ASSERT_EQ(automation.size(), 1u);
	EXPECT_EQ(automation[0].first, velklib::Param_SourceMix12);
	// The single event names the moved parameter and carries its new value as the host reads it.
	EXPECT_FLOAT_EQ(automation[0].second, plugin->getParameter(velklib::Param_SourceMix12));
}

TEST_F(VelkoraVst2, ABankChunkRestoresTheWholeInstrumentInAFreshInstance)
{
	// The state saved below must cover a dumped single, the current programs of both modes and a
	// changed parameter.
	render(*plugin, {sysex(0, singleDump("Kept", velklib::InternalLower, 34))}, kBlock);
	ASSERT_TRUE(plugin->setProgram(34));
	plugin->setParameter(kModeParameter, 1.0);
	ASSERT_TRUE(plugin->setProgram(12));
	plugin->setParameter(velklib::Param_MultiS1Level, 0.3);
	std::vector<uint8_t> state;
	ASSERT_TRUE(plugin->saveState(state));

	auto restored = load();
	ASSERT_TRUE(restored->loadState(state));
	EXPECT_EQ(restored->programCount(), plugin->programCount());
	EXPECT_EQ(restored->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), 12);
	for (int32_t index = 0; index < plugin->parameterCount(); ++index)
		EXPECT_EQ(restored->getParameter(index), plugin->getParameter(index)) << "parameter " << index;
	restored->setParameter(kModeParameter, 0.0);
	plugin->setParameter(kModeParameter, 0.0);
	EXPECT_EQ(restored->programName(34), plugin->programName(34));
	EXPECT_NE(restored->programName(34).find("Kept"), std::string::npos);
	// The original has rendered before: so must the copy, for the same timing of events.
	render(*restored, {}, kBlock);
	// Identical output for the whole phrase shows that the chunk restores the complete engine
	// state and not just the presets.
	EXPECT_EQ(render(*restored, kPhrase, kPhraseLength), render(*plugin, kPhrase, kPhraseLength));
}

TEST_F(VelkoraVst2, AStateOfTheOtherPlayModeKeepsItsCurrentSingleAndMulti)
{
	ASSERT_TRUE(plugin->setProgram(300));
	plugin->setParameter(kModeParameter, 1.0);
	ASSERT_TRUE(plugin->setProgram(7));
	std::vector<uint8_t> multiMode;
	ASSERT_TRUE(plugin->saveState(multiMode));
	plugin->setParameter(kModeParameter, 0.0);
	std::vector<uint8_t> singleMode;
	ASSERT_TRUE(plugin->saveState(singleMode));

	auto restored = load();
	// The fresh instance starts on single 5; loading the multi-mode state switches it to multi 7.
	ASSERT_TRUE(restored->setProgram(5));
	ASSERT_TRUE(restored->loadState(multiMode));
	EXPECT_EQ(restored->programCount(), static_cast<int32_t>(velklib::PresetBanks::multiCount()));
	EXPECT_EQ(restored->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), 7);
	ASSERT_TRUE(restored->loadState(singleMode));
	EXPECT_EQ(restored->programCount(), static_cast<int32_t>(velklib::PresetBanks::singleCount()));
	EXPECT_EQ(restored->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), 300);
	restored->setParameter(kModeParameter, 1.0);
	// The single-mode state was saved after multi 7 was chosen, so it also brings back that multi.
	EXPECT_EQ(restored->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), 7);
}

TEST_F(VelkoraVst2, AProgramChunkReplacesOnlyTheCurrentPreset)
{
	ASSERT_TRUE(plugin->setProgram(9));
	std::vector<uint8_t> program;
	ASSERT_TRUE(plugin->saveProgramState(program));
	// A program chunk is one system exclusive message, starting with 0xF0 and ending with 0xF7.
	EXPECT_EQ(program.front(), 0xF0);
	EXPECT_EQ(program.back(), 0xF7);

	auto other = load();
	ASSERT_TRUE(other->setProgram(20));
	const std::string before19 = other->programName(19);
	const std::string before21 = other->programName(21);
	// The loaded preset replaces slot 20 only; the current program and the neighbouring slots stay
	// as they were.
	ASSERT_TRUE(other->loadProgramState(program));
	EXPECT_EQ(other->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), 20);
	const std::string name9 = plugin->programName(9);
	// Names are compared after the first space, because the number prefix differs between slots 9
	// and 20.
	EXPECT_EQ(other->programName(20).substr(other->programName(20).find(' ')), name9.substr(name9.find(' ')));
	EXPECT_EQ(other->programName(19), before19);
	EXPECT_EQ(other->programName(21), before21);
	EXPECT_EQ(other->getParameter(velklib::Param_SourceMix12), plugin->getParameter(velklib::Param_SourceMix12));
}

TEST_F(VelkoraVst2, ChunksTheInstrumentCannotReadAreRefused)
{
	std::vector<uint8_t> state;
	ASSERT_TRUE(plugin->saveState(state));
	std::vector<uint8_t> unknownVersion = state;
	// The first byte of the state holds its version; 9 is not one the plug-in reads.
	unknownVersion[0] = 9;
	EXPECT_FALSE(plugin->loadState(unknownVersion));
	// effSetChunk takes the byte size in its value argument; a size of 0 is refused.
	EXPECT_EQ(call(vst2::effSetChunk, 0, 0, state.data()), 0);

	std::vector<uint8_t> multiDump;
	ASSERT_TRUE(
	    velklib::Sysex::writeMulti(multiDump, velklib::PresetBanks::getFactoryMulti(0), 0, velklib::InternalUpper, 0));
	EXPECT_FALSE(plugin->loadProgramState(multiDump)); // single mode: no single in it
	// Two bytes that are no system exclusive message.
	EXPECT_FALSE(plugin->loadProgramState({0x12, 0x34}));

	// After the refusals, the valid state still loads.
	ASSERT_TRUE(plugin->loadState(state));
}

TEST_F(VelkoraVst2, AStateWithEightOutputsKeepsTheOutputCount)
{
	// An output mode of 1 asks for eight outputs. The plug-in keeps its two, asks the host for no
	// I/O change and still plays.
	ASSERT_TRUE(
	    plugin->loadState(withConfig(*plugin, [](velklib::Engine::Config& config) { config.audioOutputMode = 1; })));
	EXPECT_EQ(plugin->ioChangedCount(), 0);
	EXPECT_EQ(plugin->outputCount(), 2);
	EXPECT_GT(peak(render(*plugin, kNote, 2000)[0]), 0.1f);
}

TEST(VelkoraVst2Blocks, ASustainedNoteIsTheSameInBlocksOfAnySize)
{
	for (double rate : {44100.0, 48000.0, 192000.0})
	{
		auto reference = load(rate);
		const Audio expected = render(*reference, kNote, 6000);
		ASSERT_GT(peak(expected[0]), 0.1f);
		// Sizes include 1, the prime 7, 513 (just over the default 512) and 4096; each result is
		// compared sample by sample with the one rendered in default blocks at the same rate.
		for (int32_t blockSize : {1, 7, 100, 513, 4096})
		{
			auto plugin = load(rate, blockSize);
			const Audio audio = render(*plugin, kNote, 6000, blockSize);
			for (size_t channel = 0; channel < 2; ++channel)
				for (size_t i = 0; i < expected[channel].size(); ++i)
					ASSERT_NEAR(audio[channel][i], expected[channel][i], 1e-4f)
					    << "rate " << rate << ", block size " << blockSize << ", sample " << i;
		}
	}
}

TEST(VelkoraVst2Blocks, APhrasePlaysAlikeInBlocksOfAnySize)
{
	// The reference renders the whole phrase in one block.
	auto reference = load(kRate, kPhraseLength);
	const std::vector<float> expected = envelope(render(*reference, kPhrase, kPhraseLength, kPhraseLength)[0], 1200);
	for (int32_t blockSize : {1, 7, 100, 512, 4096})
	{
		auto plugin = load(kRate, blockSize);
		// Windows of 1200 samples are 25 ms at 48 kHz. The tolerance is 0.02 plus 5 % of the
		// expected level, so a window at 0.2 may be off by 0.03.
		const std::vector<float> levels = envelope(render(*plugin, kPhrase, kPhraseLength, blockSize)[0], 1200);
		for (size_t window = 0; window < expected.size(); ++window)
			EXPECT_NEAR(levels[window], expected[window], 0.02f + 0.05f * expected[window])
			    << "block size " << blockSize << ", 25 ms window " << window;
	}
}

TEST(VelkoraVst2Rates, EveryHostRatePlaysTheNoteAtItsLevel)
{
	const auto reference = load(kRate);
	const float expected = peak(render(*reference, kNote, 4800)[0]);
	for (double rate : {8000.0, 22050.0, 44100.0, 49920.0, 88200.0, 96000.0, 192000.0})
	{
		auto plugin = load(rate);
		// 100 ms of output at each rate, for example 800 samples at 8 kHz.
		const auto length = static_cast<int32_t>(rate / 10.0);
		const Audio audio = render(*plugin, kNote, length);
		EXPECT_TRUE(std::all_of(audio[0].begin(), audio[0].end(), [](float s) { return std::isfinite(s); })) << rate;
		// The peak must be within 15 % of the peak at 48 kHz.
		EXPECT_NEAR(peak(audio[0]), expected, 0.15f * expected) << rate;
	}
}

TEST(VelkoraVst2Instances, ManyInstancesPlayTheirOwnProgramsOnSeveralThreads)
{
	constexpr int kCount = 8;
	// Programs 0, 37, …, 259, all within the singles.
	const auto programOf = [](int instance) { return instance * 37; };
	std::vector<Audio> alone;
	for (int i = 0; i < kCount; ++i)
	{
		auto plugin = load();
		EXPECT_TRUE(plugin->setProgram(programOf(i)));
		alone.push_back(render(*plugin, kPhrase, kPhraseLength));
	}

	std::vector<std::unique_ptr<IHostedVst2Plugin>> plugins(kCount);
	std::vector<Audio> together(kCount);
	std::vector<std::thread> threads;
	for (int i = 0; i < kCount; ++i)
	{
		// Each thread loads, sets up and renders only its own instance and writes only its own
		// slots of the vectors.
		threads.emplace_back([&, i] {
			plugins[static_cast<size_t>(i)] = load();
			plugins[static_cast<size_t>(i)]->setProgram(programOf(i));
			together[static_cast<size_t>(i)] = render(*plugins[static_cast<size_t>(i)], kPhrase, kPhraseLength);
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (int i = 0; i < kCount; ++i)
	{
		// Matching the sequential renders shows that instances share no state that changes their
		// output.
		EXPECT_EQ(together[static_cast<size_t>(i)], alone[static_cast<size_t>(i)]) << "instance " << i;
		EXPECT_EQ(plugins[static_cast<size_t>(i)]->dispatch(vst2::effGetProgram, 0, 0, nullptr, 0.0f), programOf(i));
	}
	// The first two programs must sound different, or the comparison above would prove nothing.
	EXPECT_NE(alone[0], alone[1]);
	// Closed in another order than opened.
	for (int i = kCount - 1; i >= 0; i -= 2)
		plugins[static_cast<size_t>(i)].reset();
}
