/*
 * Unit tests of the VST 2 plug-in base classes, driven through the C record as a host would drive
 * them. `Probe` is an AudioEffectX with 4 programs and 3 parameters that records the calls
 * reaching its virtual methods. Its callbacks go to `recordingHost`, which appends each one to
 * `s_hostCalls` and answers `s_answer`. The fixture resets both before each test, so no test sees
 * another's calls. `ProbeEditor` supplies a fixed rectangle, exposes the parent window it was
 * given and counts idles. The last two tests check how `VstEventList` lays out events and reuses
 * its storage.
 */
#include "base/midi.h"
#include "platform/vst2/aeffEditor.h"
#include "platform/vst2/audioEffect.h"
#include "platform/vst2/vstEventList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace vst2;

namespace
{
	// Holds the scalar arguments of one host callback; the pointer argument is not kept.
	struct HostCall
	{
		VstInt32 opcode;
		VstInt32 index;
		VstIntPtr value;
		float opt;
	};

	// A host that records what the effect asks and answers `s_answer`.
	std::vector<HostCall> s_hostCalls;
	// Nonzero by default, so helpers that report the host's answer as a bool return true. Tests
	// set it to 0 to see refusals.
	VstIntPtr s_answer = 1;

	VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
	{
		s_hostCalls.push_back({opcode, index, value, opt});
		return s_answer;
	}

	// Records what reaches the virtual methods.
	class Probe : public AudioEffectX
	{
	public:
		// `isSynth()` sets the synth flag, which the record test expects and which makes the
		// effect ask for MIDI when it is switched on.
		explicit Probe(bool* destroyed = nullptr) : AudioEffectX(recordingHost, 4, 3), m_destroyed(destroyed)
		{
			isSynth();
		}
		~Probe() override
		{
			if (m_destroyed)
				*m_destroyed = true;
		}

		void processReplacing(float**, float**, VstInt32) override {}
		// Records only the index, so a test can see whether an out-of-range call got through.
		void setParameter(VstInt32 index, float value) override { parameterCalls.push_back(index); }
		void getParameterName(VstInt32 index, char* text) override
		{
			parameterCalls.push_back(index);
			std::strcpy(text, "Name");
		}
		void setProgram(VstInt32 program) override
		{
			programCalls.push_back(program);
			// Calls the base so that effGetProgram reports the new program afterwards.
			AudioEffectX::setProgram(program);
		}
		VstInt32 getChunk(void** data, bool isPreset) override
		{
			*data = m_chunk;
			// Returns a different size for each flag, so a test can tell which one the dispatcher
			// passed: 1 for a preset and 2 for a bank.
			return isPreset ? 1 : 2;
		}
		VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override
		{
			// A negative size marks a preset, so the result shows both the size and the flag that
			// arrived.
			return isPreset ? -byteSize : byteSize;
		}
		bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override
		{
			// Prints the category first, so "7/2" shows the category came from `value` and the
			// program from `index`.
			std::snprintf(text, kVstMaxProgNameLen, "%d/%d", category, index);
			return true;
		}
		bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override
		{
			std::snprintf(properties->label, kVstMaxLabelLen, "Parameter %d", index);
			return true;
		}
		void setBlockSize(VstInt32 blockSize) override { stateCalls.push_back("block " + std::to_string(blockSize)); }
		void suspend() override { stateCalls.push_back("suspend"); }
		void resume() override { stateCalls.push_back("resume"); }

		VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
		{
			// Goes through the record's dispatcher pointer rather than the C++ methods, so the
			// opcode decoding is what gets tested.
			return getAeffect()->dispatcher(getAeffect(), opcode, index, value, ptr, opt);
		}

		std::vector<VstInt32> parameterCalls;
		std::vector<VstInt32> programCalls;
		std::vector<std::string> stateCalls;

	private:
		bool* m_destroyed;
		// Returned by `getChunk`; a test reads byte 1 through the pointer it gets back.
		char m_chunk[2] = {1, 2};
	};

	class ProbeEditor : public AEffEditor
	{
	public:
		using AEffEditor::AEffEditor;

		// Returns a pointer into the editor, which stays valid only while the editor exists.
		bool getRect(ERect** rect) override
		{
			*rect = &m_rect;
			return true;
		}
		bool open(void* parentWindow) override
		{
			// The base stores the parent window, which `window()` exposes and which effEditClose
			// clears.
			AEffEditor::open(parentWindow);
			return true;
		}
		void idle() override { ++idleCount; }
		void* window() const { return m_systemWindow; }

		int idleCount = 0;

	private:
		// Fields in top, left, bottom, right order, so the editor is 640 wide and 360 tall.
		ERect m_rect{0, 0, 360, 640};
	};

	class Vst2AudioEffect : public testing::Test
	{
	protected:
		void SetUp() override
		{
			s_hostCalls.clear();
			s_answer = 1;
		}
	};
}

TEST_F(Vst2AudioEffect, TheRecordCarriesTheSettingsAndReachesTheInstance)
{
	Probe probe;
	probe.setNumInputs(0);
	probe.setNumOutputs(8);
	probe.setUniqueID(fourCharCode("VkT2"));
	probe.canProcessReplacing();
	probe.programsAreChunks();

	const AEffect* effect = probe.getAeffect();
	EXPECT_EQ(effect->magic, 0x56737450);
	EXPECT_EQ(effect->object, &probe);
	EXPECT_EQ(effect->user, nullptr);
	EXPECT_EQ(effect->numPrograms, 4);
	EXPECT_EQ(effect->numParams, 3);
	EXPECT_EQ(effect->numInputs, 0);
	EXPECT_EQ(effect->numOutputs, 8);
	// `fourCharCode` packs the four characters into the 32-bit id checked here.
	EXPECT_EQ(effect->uniqueID, 0x566B5432);
	EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
	EXPECT_NE(effect->process, nullptr);
	EXPECT_NE(effect->processReplacing, nullptr);
	EXPECT_EQ(probe.call(effGetVstVersion), 2400);
}

TEST_F(Vst2AudioEffect, IndicesOutsideTheCountsNeverReachThePlugin)
{
	Probe probe;
	AEffect* effect = probe.getAeffect();
	char text[64] = {};
	// -1 is below the range, 3 equals the parameter count, and 1000 is far beyond it; valid
	// indices are 0 to 2.
	for (VstInt32 index : {-1, 3, 1000})
	{
		effect->setParameter(effect, index, 0.5f);
		EXPECT_EQ(effect->getParameter(effect, index), 0.0f);
		probe.call(effGetParamName, index, 0, text);
		EXPECT_EQ(probe.call(effCanBeAutomated, index), 0);
	}
	// The program number travels in `value`, not `index`. With 4 programs, -1, 4 and 99 are out of
	// range.
	for (VstIntPtr program : {-1, 4, 99})
		probe.call(effSetProgram, 0, program);
	EXPECT_TRUE(probe.parameterCalls.empty());
	EXPECT_TRUE(probe.programCalls.empty());

	effect->setParameter(effect, 2, 0.5f);
	probe.call(effGetParamName, 1, 0, text);
	probe.call(effSetProgram, 0, 3);
	// The parameter change records 2 and the name request records 1, in call order.
	EXPECT_EQ(probe.parameterCalls, (std::vector<VstInt32>{2, 1}));
	EXPECT_STREQ(text, "Name");
	EXPECT_EQ(probe.call(effCanBeAutomated, 2), 1);
	EXPECT_EQ(probe.programCalls, std::vector<VstInt32>{3});
	EXPECT_EQ(probe.call(effGetProgram), 3);
}

TEST_F(Vst2AudioEffect, OpcodesCarryTheirArgumentsToTheMethods)
{
	Probe probe;
	char text[64] = {};
	EXPECT_EQ(probe.call(effGetProgramNameIndexed, 2, 7, text), 1);
	EXPECT_STREQ(text, "7/2"); // category from value, program from index

	void* data = nullptr;
	// The dispatcher treats `index` as the preset flag: 0 asks for the bank and gets size 2, 1
	// asks for a preset and gets 1.
	EXPECT_EQ(probe.call(effGetChunk, 0, 0, &data), 2);
	EXPECT_EQ(probe.call(effGetChunk, 1, 0, &data), 1);
	EXPECT_EQ(static_cast<const char*>(data)[1], 2);
	// The byte size travels in `value`, and the preset flag in `index` sets the sign returned by
	// `Probe`.
	EXPECT_EQ(probe.call(effSetChunk, 0, 5, data), 5);
	EXPECT_EQ(probe.call(effSetChunk, 1, 5, data), -5);

	// The sample rate is carried in the float argument `opt`.
	probe.call(effSetSampleRate, 0, 0, nullptr, 48000.0f);
	EXPECT_EQ(probe.getSampleRate(), 48000.0f);
	EXPECT_EQ(probe.call(effCanDo, 0, 0, nullptr), 0);

	// 1024 is the block size before the host sets one.
	EXPECT_EQ(probe.getBlockSize(), 1024);
	probe.call(effMainsChanged, 0, 0);
	probe.call(effSetBlockSize, 0, 96);
	probe.call(effMainsChanged, 0, 1);
	EXPECT_EQ(probe.getBlockSize(), 96);
	// Switching mains off suspends and switching on resumes, while the block size set in between
	// is forwarded as it is.
	EXPECT_EQ(probe.stateCalls, (std::vector<std::string>{"suspend", "block 96", "resume"}));

	VstParameterProperties properties{};
	EXPECT_EQ(probe.call(effGetParameterProperties, 2, 0, &properties), 1);
	EXPECT_STREQ(properties.label, "Parameter 2");
	EXPECT_EQ(probe.call(effGetParameterProperties, 3, 0, &properties), 0) << "beyond the parameter count";
	// A null properties pointer is answered with 0 instead of reaching the plug-in.
	EXPECT_EQ(probe.call(effGetParameterProperties, 0, 0, nullptr), 0);

	probe.setInitialDelay(27);
	EXPECT_EQ(probe.getAeffect()->initialDelay, 27);
}

TEST_F(Vst2AudioEffect, HostCallsCarryTheirArgumentsAndAnswers)
{
	Probe probe;
	// Sets the parameter locally first, which records index 1 in `parameterCalls`, then sends one
	// audioMasterAutomate call with the value in `opt`.
	probe.setParameterAutomated(1, 0.25f);
	ASSERT_EQ(s_hostCalls.size(), 1u);
	EXPECT_EQ(probe.parameterCalls, std::vector<VstInt32>{1});
	EXPECT_EQ(s_hostCalls[0].opcode, audioMasterAutomate);
	EXPECT_EQ(s_hostCalls[0].index, 1);
	EXPECT_EQ(s_hostCalls[0].opt, 0.25f);

	EXPECT_TRUE(probe.ioChanged());
	EXPECT_TRUE(probe.updateDisplay());
	s_answer = 0;
	EXPECT_FALSE(probe.ioChanged());
	// Even with no events the host is still called, and the host's 0 comes back as false.
	EXPECT_FALSE(probe.sendVstEventsToHost(nullptr));
	EXPECT_EQ(s_hostCalls.back().opcode, audioMasterProcessEvents);

	// An instrument asks for MIDI input when the host switches it on.
	s_hostCalls.clear();
	// Switching off sends nothing; only switching on asks for MIDI, with value 1, because `Probe`
	// is a synth.
	probe.call(effMainsChanged, 0, 0);
	EXPECT_TRUE(s_hostCalls.empty());
	probe.call(effMainsChanged, 0, 1);
	ASSERT_EQ(s_hostCalls.size(), 1u);
	EXPECT_EQ(s_hostCalls[0].opcode, audioMasterWantMidi);
	EXPECT_EQ(s_hostCalls[0].value, 1);
}

TEST_F(Vst2AudioEffect, TheEditorAnswersTheEditorOpcodesWhileItIsRegistered)
{
	Probe probe;
	ERect* rect = nullptr;
	// With no editor registered, both editor opcodes answer 0 even when given arguments.
	EXPECT_EQ(probe.call(effEditGetRect, 0, 0, &rect), 0);
	// This value is used only as an opaque parent-window pointer, which `window()` must later
	// return unchanged.
	EXPECT_EQ(probe.call(effEditOpen, 0, 0, reinterpret_cast<void*>(0x2a00001)), 0);
	{
		// Constructing the editor registers it with the effect and sets the has-editor flag.
		ProbeEditor editor(&probe);
		EXPECT_EQ(probe.getEditor(), &editor);
		EXPECT_TRUE(probe.getAeffect()->flags & effFlagsHasEditor);

		ASSERT_EQ(probe.call(effEditGetRect, 0, 0, &rect), 1);
		EXPECT_EQ(rect->right, 640);
		EXPECT_EQ(rect->bottom, 360);
		EXPECT_EQ(probe.call(effEditOpen, 0, 0, reinterpret_cast<void*>(0x2a00001)), 1);
		EXPECT_EQ(editor.window(), reinterpret_cast<void*>(0x2a00001));
		probe.call(effEditIdle);
		probe.call(effEditIdle);
		EXPECT_EQ(editor.idleCount, 2);
		probe.call(effEditClose);
		EXPECT_EQ(editor.window(), nullptr);
		// Answered with 0 while an editor is registered.
		EXPECT_EQ(probe.call(effSetEditKnobMode, 0, 2), 0);
	}
	// A destroyed editor is never called.
	EXPECT_EQ(probe.getEditor(), nullptr);
	EXPECT_FALSE(probe.getAeffect()->flags & effFlagsHasEditor);
	EXPECT_EQ(probe.call(effEditGetRect, 0, 0, &rect), 0);
}

TEST_F(Vst2AudioEffect, CloseDestroysTheInstance)
{
	bool destroyed = false;
	auto* probe = new Probe(&destroyed);
	AEffect* effect = probe->getAeffect();
	// effClose deletes the instance, so the test must not delete `probe` itself; the destructor's
	// flag shows that it ran.
	effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
	EXPECT_TRUE(destroyed);
}

TEST(Vst2EventList, HoldsAnyNumberOfEventsInOrder)
{
	const uint8_t dump[] = {0xF0, 0x7D, 0x01, 0x02, 0xF7};
	VstEventList list;
	// Forty events, so the list has to grow. Events 9, 19, 29 and 39 are system-exclusive, and the
	// others are note-ons whose key is their position.
	for (VstInt32 i = 0; i < 40; ++i)
	{
		if (i % 10 == 9)
			list.addSysex(i, dump, sizeof(dump));
		else
			list.addMidi(i, MidiStatus::NoteOn, static_cast<uint8_t>(i), 100);
	}
	const VstEvents* events = list.events();
	ASSERT_EQ(events->numEvents, 40);
	EXPECT_EQ(events->reserved, 0);
	for (VstInt32 i = 0; i < 40; ++i)
	{
		const VstEvent* event = eventAt(*events, i);
		EXPECT_EQ(event->deltaFrames, i);
		if (i % 10 == 9)
		{
			const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
			EXPECT_EQ(sysex->type, kVstSysExType);
			EXPECT_EQ(sysex->byteSize, static_cast<VstInt32>(sizeof(VstMidiSysexEvent)));
			EXPECT_EQ(sysex->dumpBytes, 5);
			// The event points at the caller's buffer, so the dump must outlive the list's use.
			EXPECT_EQ(reinterpret_cast<const uint8_t*>(sysex->sysexDump), dump);
			EXPECT_EQ(sysex->flags | sysex->resvd1 | sysex->resvd2, 0);
		}
		else
		{
			const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
			EXPECT_EQ(midi->type, kVstMidiType);
			EXPECT_EQ(midi->byteSize, 32);
			EXPECT_EQ(static_cast<uint8_t>(midi->midiData[0]), MidiStatus::NoteOn);
			EXPECT_EQ(midi->midiData[1], i);
			EXPECT_EQ(midi->midiData[2], 100);
			EXPECT_EQ(midi->midiData[3], 0);
			EXPECT_EQ(midi->noteLength | midi->noteOffset | midi->flags, 0);
		}
	}
}

TEST(Vst2EventList, ReservedCapacityIsReusedAndAnEmptyListIsAWholeRecord)
{
	VstEventList list;
	list.reserve(4);
	// After `reserve`, even an empty list gives a record whose first two event slots can be read
	// and are null.
	const VstEvents* first = list.events();
	EXPECT_EQ(first->numEvents, 0);
	EXPECT_EQ(first->events[0], nullptr);
	EXPECT_EQ(first->events[1], nullptr);

	// Each round clears and refills to the reserved count of four, so the block address must stay
	// the one taken before the first round.
	for (int round = 0; round < 3; ++round)
	{
		list.clear();
		for (uint8_t key = 60; key < 64; ++key)
			list.addMidi(0, MidiStatus::NoteOn, key, 1);
		EXPECT_EQ(list.events(), first); // no new block
	}
	const VstEvents* events = list.events();
	ASSERT_EQ(events->numEvents, 4);
	for (VstInt32 i = 0; i < events->numEvents; ++i)
		EXPECT_EQ(reinterpret_cast<const VstMidiEvent*>(eventAt(*events, i))->midiData[1], 60 + i);
}
