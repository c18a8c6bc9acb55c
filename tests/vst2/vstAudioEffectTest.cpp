// The VST 2.4 effect in this process, with a host that records every call it gets:
// what the effect tells the host, in which order, and what it logs.

#include "vstAudioEffect.h"

#include "base/midi.h"
#include "platform/vst2/vstEventList.h"

#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <cstring>
#include <memory>
#include <set>
#include <string>

using namespace vst2;

namespace
{
	// A copy of one event the effect handed over in audioMasterProcessEvents, taken during the
	// call so the test can inspect it after the effect's list is gone.
	struct SentEvent
	{
		VstInt32 type = 0;
		VstInt32 byteSize = 0;
		VstInt32 deltaFrames = 0;
		std::vector<uint8_t> bytes; // the three MIDI bytes, or the system-exclusive message
	};

	// The host of the effect under test. One at a time: the callback has no room for it.
	struct RecordingHost
	{
		// Every opcode the effect sent to the host, in arrival order, including ones answered with
		// 0; count() reads this, and tests clear it to count only the calls made after some point.
		std::vector<VstInt32> opcodes;
		// Each entry is one call, so a test can check that every message arrived in a call of its
		// own.
		std::vector<std::vector<SentEvent>> sentLists; // one per audioMasterProcessEvents
		// Scripted answers, consumed front first, one per audioMasterIOChanged call; {1, 0}
		// accepts the first call and refuses the second.
		std::deque<VstIntPtr> ioChangedAnswers;        // 1 when empty
		// Runs inside the ioChanged call, before the answer is returned, so a test can act while
		// the effect is still waiting on the host.
		std::function<void()> onIoChanged;
		// Runs on each audioMasterUpdateDisplay, so a test can read the effect's state at the
		// moment it asks the host to refresh.
		std::function<void()> onUpdateDisplay;

		// The callback gets no user data, so it finds its host through this pointer; the
		// constructor sets it and the destructor clears it, which allows only one RecordingHost to
		// live at a time.
		static inline RecordingHost* current = nullptr;

		RecordingHost() { current = this; }
		~RecordingHost() { current = nullptr; }

		// Plain function pointer handed to each effect under test; when no host is current, every
		// call is answered with 0.
		static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
		{
			return current ? current->answer(opcode, ptr) : 0;
		}

		VstIntPtr answer(VstInt32 opcode, void* ptr)
		{
			// The opcode is recorded before the switch, so calls the host does not handle are
			// counted too.
			opcodes.push_back(opcode);
			switch (opcode)
			{
			case audioMasterVersion: return kVstVersion;
			// The events are copied before returning because the effect's list is only guaranteed
			// for the length of the call; answering 1 tells the effect the host took them.
			case audioMasterProcessEvents: record(*static_cast<const VstEvents*>(ptr)); return 1;
			case audioMasterIOChanged:
			{
				// The hook runs before the answer is chosen, so it sees the effect in the state it
				// has just announced.
				if (onIoChanged)
					onIoChanged();
				// An empty script means an ordinary host that accepts every change.
				if (ioChangedAnswers.empty())
					return 1;
				const VstIntPtr answer = ioChangedAnswers.front();
				ioChangedAnswers.pop_front();
				return answer;
			}
			case audioMasterUpdateDisplay:
				if (onUpdateDisplay)
					onUpdateDisplay();
				return 1;
			default: return 0;
			}
		}

		void record(const VstEvents& events)
		{
			// A list is added even for zero events, so an empty call still shows up in sentLists.
			std::vector<SentEvent>& list = sentLists.emplace_back();
			for (VstInt32 i = 0; i < events.numEvents; ++i)
			{
				const VstEvent* event = eventAt(events, i);
				SentEvent sent{event->type, event->byteSize, event->deltaFrames, {}};
				// A system-exclusive event carries dumpBytes bytes at sysexDump; every other event
				// is read as a VstMidiEvent with its four midiData bytes.
				if (event->type == kVstSysExType)
				{
					const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
					sent.bytes.assign(sysex->sysexDump, sysex->sysexDump + sysex->dumpBytes);
				}
				else
				{
					const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
					sent.bytes.assign(midi->midiData, midi->midiData + 4);
					// A message sent to the host must leave flags, noteLength and noteOffset at
					// zero; any set bit fails the test.
					EXPECT_EQ(midi->flags | midi->noteLength | midi->noteOffset, 0);
				}
				list.push_back(std::move(sent));
			}
		}

		int count(VstInt32 opcode) const
		{
			return static_cast<int>(std::count(opcodes.begin(), opcodes.end(), opcode));
		}
	};

	class VstAudioEffect : public testing::Test
	{
	protected:
		// Each test starts with a fresh effect at 48 kHz. The host member is built before SetUp
		// runs, so the callback already has a current host while the effect is constructed. Some
		// tests call SetUp again to replace the effect; the unique_ptr assignment destroys the old
		// one.
		void SetUp() override
		{
			effect = std::make_unique<MyVSTAudioEffect>(RecordingHost::callback);
			effect->setSampleRate(48000.0f);
		}

		// One note on at the start of the next block.
		void play(uint8_t status, uint8_t key)
		{
			VstEventList events;
			// The message is placed at delta 0 with 127 as its second data byte; processEvents
			// must report it took the list with 1.
			events.addMidi(0, status, key, 127);
			EXPECT_EQ(effect->processEvents(events.events()), 1);
		}

		// One block of `frames` into `outputs` channels; returns the loudest sample per channel.
		std::vector<float> render(size_t outputs, VstInt32 frames = 2048)
		{
			// Each sample starts at 5.0, so an output whose peak is still exactly 5.0 after the
			// block is one the effect did not write. The effect is given no input buffers.
			std::vector<std::vector<float>> audio(outputs, std::vector<float>(static_cast<size_t>(frames), 5.0f));
			std::vector<float*> pointers;
			for (auto& channel : audio)
				pointers.push_back(channel.data());
			effect->processReplacing(nullptr, pointers.data(), frames);
			std::vector<float> peaks;
			for (const auto& channel : audio)
				peaks.push_back(std::abs(*std::max_element(
				    channel.begin(), channel.end(), [](float a, float b) { return std::abs(a) < std::abs(b); })));
			return peaks;
		}

		void setOutputMode(int32_t mode)
		{
			// Reads the whole config and writes it back, so only the output mode changes;
			// setConfig is the call after which the tests below see ioChanged calls to the host.
			velklib::Engine::Config config = effect->getPlugin().getConfig();
			config.audioOutputMode = mode;
			effect->getPlugin().setConfig(config);
		}

		// Declared before effect: members are destroyed in reverse order, so the effect is gone
		// before the host clears its current pointer.
		RecordingHost host;
		std::unique_ptr<MyVSTAudioEffect> effect;
	};
}

TEST_F(VstAudioEffect, LogsItsStart)
{
	LogCapture log;
	// A second effect built under the capture; its construction must log a start line and end on
	// the completion line.
	MyVSTAudioEffect another(RecordingHost::callback);
	EXPECT_TRUE(log.contains("Initializing plugin"));
	EXPECT_EQ(log.texts().back(), "Initialization completed");
}

TEST_F(VstAudioEffect, LogsWhatItDoesNotKnowAndGoesOn)
{
	LogCapture log;
	// An unknown capability is answered with 0 and logs exactly one line naming it.
	EXPECT_EQ(effect->canDo("offline"), 0);
	EXPECT_EQ(log.texts(), std::vector<std::string>{"canDo: offline"});

	// A block with an event of another type between two notes.
	VstEventList events;
	events.addMidi(0, MidiStatus::NoteOn, 60, 100);
	events.addMidi(0, MidiStatus::NoteOn, 0, 0);
	events.addMidi(0, MidiStatus::NoteOn, 64, 100);
	VstEvents* block = events.events();
	// Rewrites the middle event's type in place to a type the effect does not handle, between two
	// real notes.
	eventAt(*block, 1)->type = 3;
	log.clear();
	EXPECT_EQ(effect->processEvents(block), 1);
	EXPECT_EQ(log.texts(), std::vector<std::string>{"Unknown event type 3"});
	// The notes around the odd event still sound: the left output peaks above 0.1.
	EXPECT_GT(render(2)[0], 0.1f);
}

TEST_F(VstAudioEffect, RefusesWhatAHostGetsWrongWithALogLineNamingTheCheck)
{
	// Destination for a program name, sized for the longest name VST 2.4 allows.
	char text[kVstMaxProgNameLen] = {};
	uint8_t byte = 0;
	const struct
	{
		std::function<bool()> refused;
		const char* check;
	} cases[] = {
	    {[&] { return effect->processEvents(nullptr) == 1; }, "events"},
	    {[&] { return effect->getChunk(nullptr, false) == 0; }, "data"},
	    {[&] { return effect->setChunk(nullptr, 10, false) == 0; }, "data && byteSize > 0"},
	    {[&] { return effect->setChunk(&byte, 0, false) == 0; }, "data && byteSize > 0"},
	    {[&] { return !effect->getProgramNameIndexed(0, -1, text); },
	     "index >= 0 && static_cast<uint32_t>(index) < m_plugin.getPresetCount()"},
	    {[&] { return effect->getMidiProgramName(0, nullptr) == effect->getNumPrograms(); },
	     "name && name->thisProgramIndex >= 0 && name->thisProgramIndex < count"},
	};
	// Each case gets its own capture, so the log must hold exactly the one check line for that
	// case.
	for (const auto& c : cases)
	{
		LogCapture log;
		EXPECT_TRUE(c.refused()) << c.check;
		EXPECT_EQ(log.texts(), std::vector<std::string>{std::string("Check failed: ") + c.check});
	}
}

TEST_F(VstAudioEffect, ANoteOnChannelFiveReachesTheEngineOnChannelFive)
{
	velklib::Engine::Config config = effect->getPlugin().getConfig();
	// Omni off, receiving channel number 4; channels are counted from zero here, so status nibble
	// 4 is the fifth channel.
	config.midiReceiveOmni = 0;
	config.midiReceiveChannel = 4;
	effect->getPlugin().setConfig(config);

	play(MidiStatus::NoteOn | 3, 60);
	// A note on channel nibble 3 is ignored and the block stays exactly silent.
	EXPECT_EQ(render(2)[0], 0.0f);
	play(MidiStatus::NoteOn | 4, 60);
	EXPECT_GT(render(2)[0], 0.1f);
}

TEST_F(VstAudioEffect, TheOutputCountFollowsTheAudioOutputSettingWhereTheHostAllows)
{
	struct Case
	{
		const char* host;
		std::deque<VstIntPtr> answers; // to the two ioChanged calls
		VstInt32 outputs;
		int ioChangedCalls;
		int32_t modeAfter;
		std::vector<std::string> log;
	};
	const Case cases[] = {
	    {"accepts", {1, 1}, 8, 2, 1, {}},
	    {"refuses any change", {0}, 2, 1, 1, {"Change IO configuration is not supported"}},
	    {"fails to take the new count", {1, 0}, 2, 2, 0, {"Failed to change IO configuration"}},
	};
	for (const Case& c : cases)
	{
		// Each case rebuilds the effect and clears the opcodes recorded while it was constructed
		// and set up.
		SetUp();
		host.opcodes.clear();
		// Accepts: two calls, eight outputs, mode stays 1. Refuses any change: one call answered
		// 0, two outputs, mode stays 1, one log line. Fails to take the count: two calls, the
		// second answered 0, two outputs and the mode back at 0.
		host.ioChangedAnswers = c.answers;
		LogCapture log;
		setOutputMode(1);
		EXPECT_EQ(effect->getNumOutputs(), c.outputs) << c.host;
		EXPECT_EQ(host.count(audioMasterIOChanged), c.ioChangedCalls) << c.host;
		EXPECT_EQ(effect->getPlugin().getConfig().audioOutputMode, c.modeAfter) << c.host;
		EXPECT_EQ(log.texts(), c.log) << c.host;

		// Every output the host has is written; with eight, the first carries the first of
		// the single's four sources.
		play(MidiStatus::NoteOn, 60);
		const std::vector<float> peaks = render(static_cast<size_t>(c.outputs));
		// No channel keeps its 5.0 fill, so every output the host offered was written.
		EXPECT_TRUE(std::none_of(peaks.begin(), peaks.end(), [](float p) { return p == 5.0f; })) << c.host;
		EXPECT_GT(peaks[0], 0.03f) << c.host;
	}

	// And back to the stereo pair.
	SetUp();
	// From eight outputs back to two also costs two ioChanged calls.
	setOutputMode(1);
	ASSERT_EQ(effect->getNumOutputs(), 8);
	host.opcodes.clear();
	setOutputMode(0);
	EXPECT_EQ(effect->getNumOutputs(), 2);
	EXPECT_EQ(host.count(audioMasterIOChanged), 2);
}

TEST_F(VstAudioEffect, ABlockWhileTheHostTakesTheNewOutputCountFillsOnlyTheOutputsBothCountsHave)
{
	// The host's audio thread delivers a block for two outputs after the effect has
	// announced eight but before the host has re-read the count.
	std::vector<float> peaks;
	// Renders eight channels from inside the ioChanged call, but only once the effect already
	// reports eight outputs.
	host.onIoChanged = [&] {
		if (effect->getNumOutputs() == 8)
			peaks = render(8);
	};
	// The same answers as the failing host above: the first call is accepted, the second refused.
	host.ioChangedAnswers = {1, 0};
	play(MidiStatus::NoteOn, 60);
	setOutputMode(1);
	ASSERT_EQ(peaks.size(), 8u);
	EXPECT_GT(peaks[0], 0.1f);
	// Outputs 2 to 7 keep the 5.0 fill: only the two outputs that both counts share are written.
	for (size_t channel = 2; channel < 8; ++channel)
		EXPECT_EQ(peaks[channel], 5.0f) << "output " << channel;
}

TEST_F(VstAudioEffect, SendsEachMidiMessageToTheHostInOneCall)
{
	velklib::SMidiEvent dump;
	dump.sysex = {0xF0, 0x40, 0x00, 0x61, 0x00, 0x03, 0xF7};
	// The dump goes out at delta 12; the note, on channel nibble 3, at delta 17.
	dump.offset = 12;
	effect->sendMidi(dump);
	velklib::SMidiEvent note{MidiStatus::NoteOn | 3, 60, 100, {}, 17};
	effect->sendMidi(note);

	// Two sendMidi calls give two processEvents calls, each with one event.
	ASSERT_EQ(host.sentLists.size(), 2u);
	ASSERT_EQ(host.sentLists[0].size(), 1u);
	EXPECT_EQ(host.sentLists[0][0].type, kVstSysExType);
	EXPECT_EQ(host.sentLists[0][0].deltaFrames, 12);
	EXPECT_EQ(host.sentLists[0][0].bytes, dump.sysex);
	ASSERT_EQ(host.sentLists[1].size(), 1u);
	EXPECT_EQ(host.sentLists[1][0].type, kVstMidiType);
	// The host must see the size of a MIDI event, 32 bytes, and the unused fourth data byte as 0.
	EXPECT_EQ(host.sentLists[1][0].byteSize, 32);
	EXPECT_EQ(host.sentLists[1][0].deltaFrames, 17);
	EXPECT_EQ(host.sentLists[1][0].bytes, (std::vector<uint8_t>{MidiStatus::NoteOn | 3, 60, 100, 0}));
}

TEST_F(VstAudioEffect, TheHostNeverSeesAProgramBeyondTheProgramCount)
{
	// A host that re-reads the program whenever it is told to.
	int checks = 0;
	// A host that checks, on every display update, that the current program lies below the current
	// program count.
	host.onUpdateDisplay = [&] {
		++checks;
		EXPECT_LT(effect->getProgram(), effect->getNumPrograms());
	};
	// Program 500 is chosen while in single mode and that state is saved; then the mode switches
	// to multis and program 3 is chosen.
	effect->setProgram(500);
	std::vector<uint8_t> singleMode;
	ASSERT_TRUE(effect->getPlugin().getState(singleMode));
	effect->setParameter(velklib::Param_Mode, 1.0f);
	effect->setProgram(3);

	// Restoring activates single 500 while the multis are still the programs.
	ASSERT_TRUE(effect->getPlugin().setState(singleMode));
	// After the restore the effect is back on single 500.
	EXPECT_EQ(effect->getProgram(), 500);
	// At least one display update happened, so the check above ran.
	EXPECT_GT(checks, 0);
}

namespace
{
	// The custom section of the engine's state: its size at this offset, then its bytes.
	constexpr size_t kCustomSizeOffset = 904;

	// Writes version, 0, 0, right and bottom as little-endian 32-bit fields, keeping only the
	// fields that fit in size and zero-filling the rest. With size 16 only the first four fields
	// are written; with size 24 all five are, followed by four zero bytes.
	std::vector<uint8_t> settingsRecord(int32_t version, int32_t right, int32_t bottom, size_t size = 20)
	{
		std::vector<uint8_t> record(size, 0);
		const int32_t fields[] = {version, 0, 0, right, bottom};
		for (size_t i = 0; i < 5 && i * 4 + 4 <= size; ++i)
			for (size_t b = 0; b < 4; ++b)
				record[i * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(fields[i]) >> (8 * b));
		return record;
	}

	// Width and height from the editor's rectangle, or {0, 0} when there is no editor or no
	// rectangle.
	std::pair<int, int> editorSize(MyVSTAudioEffect& effect)
	{
		ERect* rect = nullptr;
		if (!effect.getEditor() || !effect.getEditor()->getRect(&rect) || !rect)
			return {0, 0};
		return {rect->right - rect->left, rect->bottom - rect->top};
	}

	// A dynamic_cast to a reference throws std::bad_cast if the editor is not a velkui.
	velkui& editorWindow(MyVSTAudioEffect& effect) { return dynamic_cast<velkui&>(*effect.getEditor()); }
}

TEST_F(VstAudioEffect, KeepsTheEditorsSizeInTheStateAsARecordOfTwentyBytes)
{
	std::vector<uint8_t> record;
	// The default record: version 1, right 1024, bottom 576.
	editorWindow(*effect).saveState(record);
	EXPECT_EQ(record, settingsRecord(1, 1024, 576));

	// An editor at half size, saved and loaded into a fresh instance: it opens at half size.
	editorWindow(*effect).loadState(settingsRecord(1, 1280, 720));
	void* chunk = nullptr;
	// The whole state is taken, not a preset; it is copied because the chunk memory belongs to the
	// effect.
	const VstInt32 size = effect->getChunk(&chunk, false);
	ASSERT_GT(size, 0);
	const std::vector<uint8_t> state(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
	// The low byte of the custom section's size field must be 20.
	EXPECT_EQ(state[kCustomSizeOffset], 20);
	MyVSTAudioEffect fresh(RecordingHost::callback);
	// A new instance opens at the default size until a state is loaded.
	EXPECT_EQ(editorSize(fresh), std::make_pair(1024, 576));
	// setChunk reports the number of bytes it took, here all of them.
	EXPECT_EQ(fresh.setChunk(const_cast<uint8_t*>(state.data()), size, false), size);
	EXPECT_EQ(editorSize(fresh), std::make_pair(1280, 720));
}

TEST_F(VstAudioEffect, AnEditorRecordOfAnotherSizeOrVersionIsIgnored)
{
	// Too short (16 bytes), too long (24 bytes), and version 2: each leaves the editor at its
	// default size.
	for (const std::vector<uint8_t>& record :
	     {settingsRecord(1, 640, 360, 16), settingsRecord(1, 640, 360, 24), settingsRecord(2, 640, 360)})
	{
		editorWindow(*effect).loadState(record);
		EXPECT_EQ(editorSize(*effect), std::make_pair(1024, 576)) << record.size();
	}
	// Sizes the editor cannot have become ones it can.
	editorWindow(*effect).loadState(settingsRecord(1, 100000, 100));
	// A width of 100000 and a height of 100 come out as 640 by 360.
	EXPECT_EQ(editorSize(*effect), std::make_pair(640, 360));
}

TEST_F(VstAudioEffect, AStateWithAMalformedEditorRecordRestoresEverythingElse)
{
	effect->setParameter(velklib::Param_Volume, 0.25f);
	render(2);
	void* chunk = nullptr;
	const VstInt32 size = effect->getChunk(&chunk, false);
	std::vector<uint8_t> state(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
	ASSERT_EQ(state[kCustomSizeOffset], 20);
	// The size field becomes 24 and a 24-byte record takes the section's place: its first 20 bytes
	// overwrite the old record at offsets 908 to 927, and four zero bytes are inserted at 928 so
	// everything after the section keeps its layout.
	state[kCustomSizeOffset] = 24;
	const std::vector<uint8_t> record = settingsRecord(1, 640, 360, 24);
	std::copy(record.begin(), record.begin() + 20, state.begin() + kCustomSizeOffset + 4);
	state.insert(state.begin() + kCustomSizeOffset + 24, 4, 0);

	MyVSTAudioEffect fresh(RecordingHost::callback);
	EXPECT_EQ(fresh.setChunk(state.data(), static_cast<VstInt32>(state.size()), false),
	          static_cast<VstInt32>(state.size()));
	// The volume set before saving is restored even though the editor record was refused.
	EXPECT_FLOAT_EQ(fresh.getParameter(velklib::Param_Volume), 0.25f);
	// The malformed record leaves the editor at its default size.
	EXPECT_EQ(editorSize(fresh), std::make_pair(1024, 576));
}

// Hosts that show eight characters of a name get a short label of its own for each
// parameter, and the whole name as the label.
TEST_F(VstAudioEffect, EveryParameterHasItsOwnShortLabelAndItsWholeName)
{
	// Collects short labels so a label used twice fails the insert.
	std::set<std::string> shortLabels;
	for (VstInt32 index = 0; index < effect->getNumParams(); ++index)
	{
		VstParameterProperties properties{};
		// Every index below getNumParams is described and answered with 1.
		ASSERT_EQ(effect->dispatcher(effGetParameterProperties, index, 0, &properties, 0.0f), 1) << index;
		const auto param = static_cast<velklib::EParam>(index);
		EXPECT_EQ(std::string(properties.label), velklib::Plugin::getParameterName(param)) << index;
		// A short label may fill all of its characters with no terminator, so strnlen bounds the
		// read.
		const std::string shortLabel(properties.shortLabel, strnlen(properties.shortLabel, kVstMaxShortLabelLen));
		EXPECT_FALSE(shortLabel.empty()) << index;
		EXPECT_TRUE(shortLabels.insert(shortLabel).second) << shortLabel << " twice, at " << index;
	}
	// 209 distinct labels, one per parameter; index 209 lies past the last and is answered with 0.
	EXPECT_EQ(shortLabels.size(), 209u);
	VstParameterProperties properties{};
	EXPECT_EQ(effect->dispatcher(effGetParameterProperties, velklib::Param_SourceS1EnvAttack, 0, &properties, 0.0f), 1);
	// The first eight characters of the first source's envelope attack label.
	EXPECT_EQ(std::string(properties.shortLabel, 8), "S1EnvAtk");
	EXPECT_EQ(effect->dispatcher(effGetParameterProperties, 209, 0, &properties, 0.0f), 0);
}

// The rate conversion delays every note by the same few samples; hosts read the delay
// when they resume the effect.
TEST_F(VstAudioEffect, TellsTheHostTheDelayOfTheRateConversion)
{
	// The delay is read from the AEffect structure the host sees, not through a call.
	const VstInt32 at48k = effect->getAeffect()->initialDelay;
	EXPECT_GT(at48k, 0);
	EXPECT_LT(at48k, 48) << "under a millisecond";
	// The effect is suspended, moved to the engine's own rate and resumed; at that rate no
	// conversion is needed and the delay is 0.
	effect->dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f);
	effect->dispatcher(effSetSampleRate, 0, 0, nullptr, velklib::Engine::kEngineSampleRate);
	effect->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
	EXPECT_EQ(effect->getAeffect()->initialDelay, 0);
	// At 96 kHz the delay is set even without a resume, and is longer than at 48 kHz.
	effect->dispatcher(effSetSampleRate, 0, 0, nullptr, 96000.0f);
	EXPECT_GT(effect->getAeffect()->initialDelay, at48k);
}

// The audio thread never writes the log: a program change's lines wait for the host's
// next call on its UI thread.
TEST_F(VstAudioEffect, TheAudioThreadLeavesItsLogLinesToTheUserInterfaceThread)
{
	std::vector<std::string> written;
	// setSink returns the sink it replaces, which is put back before any assertion can end the
	// test early.
	const auto previous = velklib::logging::setSink(
	    [&written](std::string_view, int, std::string_view text) { written.emplace_back(text); });
	play(MidiStatus::ProgramChange, 7);
	// A 256-frame block runs the program change; no line may reach the sink yet.
	render(2, 256);
	EXPECT_TRUE(written.empty());
	// The idle call the host makes on its UI thread writes the lines that were waiting.
	effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
	velklib::logging::setSink(previous);
	ASSERT_FALSE(written.empty());
	EXPECT_EQ(written.front(), "Switching to single 7");
}
