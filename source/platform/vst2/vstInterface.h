#pragma once

// The VST 2.4 binary interface as hosts see it: the effect record, the opcodes in both
// directions, the event and name records and their constants. Only what the instrument
// and the harness use is declared. Every layout is checked below for x86_64 and i386.
//
// C headers only: the i386 layout check compiles this file without a 32-bit C++ library.
#include <stddef.h>
#include <stdint.h>

namespace vst2
{
	using VstInt16 = int16_t;
	using VstInt32 = int32_t;
	using VstIntPtr = intptr_t; // pointer-sized: 8 bytes on x86_64, 4 on i386

	struct AEffect;

	// Both directions share this shape: plug-in dispatcher and host callback.
	using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
	                                          void* ptr, float opt);
	using AEffectDispatcherProc = audioMasterCallback;
	using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
	using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
	                                          VstInt32 sampleFrames);
	using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
	using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

	// Functions the host calls. GCC keeps vector data on the stack on the assumption of a
	// 16-byte aligned stack, which i386 hosts built with other compilers may not give.
#if defined(__i386__)
#define VST2_CALLED_BY_HOST __attribute__((force_align_arg_pointer))
#else
#define VST2_CALLED_BY_HOST
#endif

	// Identifiers made of four characters, the first in the most significant byte.
	constexpr VstInt32 fourCharCode(const char (&text)[5])
	{
		uint32_t code = 0;
		for (int i = 0; i < 4; ++i)
			code = code << 8 | static_cast<uint8_t>(text[i]);
		return static_cast<VstInt32>(code);
	}

	inline constexpr VstInt32 kEffectMagic = fourCharCode("VstP");
	inline constexpr VstInt32 kVstVersion = 2400;

	// One per plug-in instance, owned by the plug-in until the host's effClose.
	struct AEffect
	{
		VstInt32 magic;
		AEffectDispatcherProc dispatcher;
		AEffectProcessProc process; // deprecated accumulating form, kept non-null
		AEffectSetParameterProc setParameter;
		AEffectGetParameterProc getParameter;
		VstInt32 numPrograms;
		VstInt32 numParams;
		VstInt32 numInputs;
		VstInt32 numOutputs;
		VstInt32 flags;        // VstAEffectFlags
		VstIntPtr resvd1;      // host's
		VstIntPtr resvd2;      // host's
		VstInt32 initialDelay; // samples
		VstInt32 realQualities;
		VstInt32 offQualities;
		float ioRatio;
		void* object; // the plug-in's instance
		void* user;   // host's: hosts store their own pointer here
		VstInt32 uniqueID;
		VstInt32 version;
		AEffectProcessProc processReplacing;
		AEffectProcessDoubleProc processDoubleReplacing;
		char future[56];
	};

	enum VstAEffectFlags : VstInt32
	{
		effFlagsHasEditor = 1 << 0,
		effFlagsCanReplacing = 1 << 4,
		effFlagsProgramChunks = 1 << 5,
		effFlagsIsSynth = 1 << 8,
	};

	// Host to plug-in, through AEffect::dispatcher.
	enum AEffectOpcodes : VstInt32
	{
		effOpen = 0,
		effClose = 1,
		effSetProgram = 2, // value: program
		effGetProgram = 3,
		effSetProgramName = 4, // ptr: name
		effGetProgramName = 5, // ptr: buffer of kVstMaxProgNameLen
		effGetParamLabel = 6,  // index: parameter, ptr: buffer
		effGetParamDisplay = 7,
		effGetParamName = 8,
		effSetSampleRate = 10, // opt: Hz
		effSetBlockSize = 11,  // value: largest frame count per process call
		effMainsChanged = 12,  // value: 0 suspend, 1 resume
		effEditGetRect = 13,   // ptr: ERect**
		effEditOpen = 14,      // ptr: parent window (X11 window id)
		effEditClose = 15,
		effEditIdle = 19,
		effGetChunk = 23,              // index: 0 bank, 1 program; ptr: void**; returns the size
		effSetChunk = 24,              // index: 0 bank, 1 program; value: size; ptr: data
		effProcessEvents = 25,         // ptr: VstEvents*
		effCanBeAutomated = 26,        // index: parameter
		effGetProgramNameIndexed = 29, // index: program, value: category, ptr: buffer
		effGetPlugCategory = 35,
		effGetParameterProperties = 56, // index: parameter, ptr: VstParameterProperties* (zeroed by the host)
		effGetEffectName = 45,          // ptr: buffer of kVstMaxEffectNameLen
		effGetVendorString = 47,        // ptr: buffer of kVstMaxVendorStrLen
		effGetProductString = 48,       // ptr: buffer of kVstMaxProductStrLen
		effGetVendorVersion = 49,
		effCanDo = 51, // ptr: feature text; returns 1 yes, -1 no, 0 unknown
		effGetVstVersion = 58,
		effSetEditKnobMode = 61,        // value: 0 circular, 1 relative circular, 2 linear
		effGetMidiProgramName = 62,     // index: channel, ptr: MidiProgramName*
		effGetCurrentMidiProgram = 63,  // index: channel, ptr: MidiProgramName*
		effHasMidiProgramsChanged = 65, // index: channel
		effBeginSetProgram = 67,
		effEndSetProgram = 68,
		effStartProcess = 71,
		effStopProcess = 72,
		effBeginLoadBank = 75,    // ptr: VstPatchChunkInfo*
		effBeginLoadProgram = 76, // ptr: VstPatchChunkInfo*
		effGetNumMidiInputChannels = 78,
		effGetNumMidiOutputChannels = 79,
	};

	// Plug-in to host, through the audioMasterCallback.
	enum AudioMasterOpcodes : VstInt32
	{
		audioMasterAutomate = 0, // index: parameter, opt: value
		audioMasterVersion = 1,
		audioMasterCurrentId = 2,
		audioMasterWantMidi = 6,      // value: 1
		audioMasterGetTime = 7,       // value: VstTimeInfoFlags wanted; returns VstTimeInfo*
		audioMasterProcessEvents = 8, // ptr: VstEvents*
		audioMasterIOChanged = 13,    // returns 1 when the host re-read the channel counts
		audioMasterSizeWindow = 15,   // index: width, value: height
		audioMasterGetSampleRate = 16,
		audioMasterGetBlockSize = 17,
		audioMasterGetVendorString = 32,  // ptr: buffer of kVstMaxVendorStrLen
		audioMasterGetProductString = 33, // ptr: buffer of kVstMaxProductStrLen
		audioMasterGetVendorVersion = 34,
		audioMasterCanDo = 37, // ptr: feature text
		audioMasterUpdateDisplay = 42,
	};

	// Room that the host's text buffers are sure to have: parameter texts take
	// kVstMaxParamStrLen characters and the terminating zero; for the others the
	// size includes the zero.
	inline constexpr size_t kVstMaxProgNameLen = 24;
	inline constexpr size_t kVstMaxParamStrLen = 8;
	inline constexpr size_t kVstMaxVendorStrLen = 64;
	inline constexpr size_t kVstMaxProductStrLen = 64;
	inline constexpr size_t kVstMaxEffectNameLen = 32;
	inline constexpr size_t kVstMaxNameLen = 64;
	inline constexpr size_t kVstMaxLabelLen = 64;
	inline constexpr size_t kVstMaxShortLabelLen = 8;
	inline constexpr size_t kVstMaxCategLabelLen = 24;

	enum VstPlugCategory : VstInt32
	{
		kPlugCategUnknown = 0,
		kPlugCategEffect = 1,
		kPlugCategSynth = 2,
	};

	enum VstEventTypes : VstInt32
	{
		kVstMidiType = 1,
		kVstSysExType = 6,
	};

	// The common head of every event record.
	struct VstEvent
	{
		VstInt32 type;        // VstEventTypes
		VstInt32 byteSize;    // hosts disagree on its meaning: dispatch on type
		VstInt32 deltaFrames; // sample offset in the block
		VstInt32 flags;
		char data[16];
	};

	struct VstMidiEvent
	{
		VstInt32 type; // kVstMidiType
		VstInt32 byteSize;
		VstInt32 deltaFrames;
		VstInt32 flags;
		VstInt32 noteLength; // samples, 0 when unknown
		VstInt32 noteOffset;
		char midiData[4]; // status, data1, data2, 0
		char detune;
		char noteOffVelocity;
		char reserved1;
		char reserved2;
	};

	struct VstMidiSysexEvent
	{
		VstInt32 type; // kVstSysExType
		VstInt32 byteSize;
		VstInt32 deltaFrames;
		VstInt32 flags;
		VstInt32 dumpBytes; // size of sysexDump
		VstIntPtr resvd1;
		char* sysexDump; // F0 .. F7
		VstIntPtr resvd2;
	};

	// A block of events. Declared with two pointers, it holds numEvents of them: read them
	// with eventAt, make a block with VstEventList.
	struct VstEvents
	{
		VstInt32 numEvents;
		VstIntPtr reserved;
		VstEvent* events[2];
	};

	// Event `index` (below numEvents) of a block, read by address: past the declared two,
	// indexing the array itself would be out of its bounds.
	inline VstEvent* eventAt(const VstEvents& events, VstInt32 index)
	{
		const char* pointers = reinterpret_cast<const char*>(&events) + offsetof(VstEvents, events);
		return reinterpret_cast<VstEvent* const*>(pointers)[index];
	}

	// The editor's size in pixels, handed to the host by effEditGetRect.
	struct ERect
	{
		VstInt16 top;
		VstInt16 left;
		VstInt16 bottom;
		VstInt16 right;
	};

	enum VstMidiProgramNameFlags : VstInt32
	{
		kMidiIsOmni = 1,
	};

	struct MidiProgramName
	{
		VstInt32 thisProgramIndex; // set by the host
		char name[kVstMaxNameLen];
		char midiProgram; // 0..127, -1: none
		char midiBankMsb;
		char midiBankLsb;
		char reserved;
		VstInt32 parentCategoryIndex; // -1: none
		VstInt32 flags;               // VstMidiProgramNameFlags
	};

	// What a host shows of a parameter beyond its name: a long label and a short one.
	struct VstParameterProperties
	{
		float stepFloat;
		float smallStepFloat;
		float largeStepFloat;
		char label[kVstMaxLabelLen]; // the whole name
		VstInt32 flags;
		VstInt32 minInteger;
		VstInt32 maxInteger;
		VstInt32 stepInteger;
		VstInt32 largeStepInteger;
		char shortLabel[kVstMaxShortLabelLen]; // not terminated when all eight are used
		VstInt16 displayIndex;
		VstInt16 category;
		VstInt16 numParametersInCategory;
		VstInt16 reserved;
		char categoryLabel[kVstMaxCategLabelLen];
		char future[16];
	};

	struct VstPatchChunkInfo
	{
		VstInt32 version;
		VstInt32 pluginUniqueID;
		VstInt32 pluginVersion;
		VstInt32 numElements;
		char future[48];
	};

	enum VstTimeInfoFlags : VstInt32
	{
		kVstTransportPlaying = 1 << 1,
		kVstPpqPosValid = 1 << 9,
		kVstTempoValid = 1 << 10,
		kVstBarsValid = 1 << 11,
		kVstTimeSigValid = 1 << 13,
	};

	// Owned by the host; valid until the next audioMasterGetTime.
	struct VstTimeInfo
	{
		double samplePos;
		double sampleRate;
		double nanoSeconds;
		double ppqPos;      // quarter notes
		double tempo;       // beats per minute
		double barStartPos; // quarter notes
		double cycleStartPos;
		double cycleEndPos;
		VstInt32 timeSigNumerator;
		VstInt32 timeSigDenominator;
		VstInt32 smpteOffset;
		VstInt32 smpteFrameRate;
		VstInt32 samplesToNextClock;
		VstInt32 flags; // VstTimeInfoFlags
	};

	// The layouts hosts rely on, for both pointer sizes.
	namespace layout
	{
		constexpr bool k64 = sizeof(void*) == 8;
		constexpr size_t at(size_t x64, size_t x86) { return k64 ? x64 : x86; }

		static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);
		static_assert(sizeof(VstIntPtr) == sizeof(void*));
		static_assert(sizeof(float) == 4 && sizeof(double) == 8);
		static_assert(kEffectMagic == 0x56737450);

		static_assert(offsetof(AEffect, dispatcher) == at(8, 4));
		static_assert(offsetof(AEffect, process) == at(16, 8));
		static_assert(offsetof(AEffect, setParameter) == at(24, 12));
		static_assert(offsetof(AEffect, getParameter) == at(32, 16));
		static_assert(offsetof(AEffect, numPrograms) == at(40, 20));
		static_assert(offsetof(AEffect, numParams) == at(44, 24));
		static_assert(offsetof(AEffect, numInputs) == at(48, 28));
		static_assert(offsetof(AEffect, numOutputs) == at(52, 32));
		static_assert(offsetof(AEffect, flags) == at(56, 36));
		static_assert(offsetof(AEffect, resvd1) == at(64, 40));
		static_assert(offsetof(AEffect, resvd2) == at(72, 44));
		static_assert(offsetof(AEffect, initialDelay) == at(80, 48));
		static_assert(offsetof(AEffect, realQualities) == at(84, 52));
		static_assert(offsetof(AEffect, offQualities) == at(88, 56));
		static_assert(offsetof(AEffect, ioRatio) == at(92, 60));
		static_assert(offsetof(AEffect, object) == at(96, 64));
		static_assert(offsetof(AEffect, user) == at(104, 68));
		static_assert(offsetof(AEffect, uniqueID) == at(112, 72));
		static_assert(offsetof(AEffect, version) == at(116, 76));
		static_assert(offsetof(AEffect, processReplacing) == at(120, 80));
		static_assert(offsetof(AEffect, processDoubleReplacing) == at(128, 84));
		static_assert(offsetof(AEffect, future) == at(136, 88));
		static_assert(sizeof(AEffect) == at(192, 144));

		static_assert(offsetof(VstEvents, reserved) == at(8, 4));
		static_assert(offsetof(VstEvents, events) == at(16, 8));
		static_assert(sizeof(VstEvents) == at(32, 16));

		static_assert(offsetof(VstEvent, deltaFrames) == 8);
		static_assert(offsetof(VstEvent, data) == 16);
		static_assert(sizeof(VstEvent) == 32);

		static_assert(offsetof(VstMidiEvent, noteLength) == 16);
		static_assert(offsetof(VstMidiEvent, midiData) == 24);
		static_assert(offsetof(VstMidiEvent, detune) == 28);
		static_assert(offsetof(VstMidiEvent, reserved2) == 31);
		static_assert(sizeof(VstMidiEvent) == 32);

		static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16);
		static_assert(offsetof(VstMidiSysexEvent, resvd1) == at(24, 20));
		static_assert(offsetof(VstMidiSysexEvent, sysexDump) == at(32, 24));
		static_assert(offsetof(VstMidiSysexEvent, resvd2) == at(40, 28));
		static_assert(sizeof(VstMidiSysexEvent) == at(48, 32));

		static_assert(offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 && offsetof(ERect, right) == 6);
		static_assert(sizeof(ERect) == 8);

		static_assert(offsetof(MidiProgramName, name) == 4);
		static_assert(offsetof(MidiProgramName, midiProgram) == 68);
		static_assert(offsetof(MidiProgramName, midiBankMsb) == 69);
		static_assert(offsetof(MidiProgramName, midiBankLsb) == 70);
		static_assert(offsetof(MidiProgramName, parentCategoryIndex) == 72);
		static_assert(offsetof(MidiProgramName, flags) == 76);
		static_assert(sizeof(MidiProgramName) == 80);

		static_assert(offsetof(VstParameterProperties, label) == 12);
		static_assert(offsetof(VstParameterProperties, flags) == 76);
		static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92);
		static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
		static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
		static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
		static_assert(offsetof(VstParameterProperties, future) == 136);
		static_assert(sizeof(VstParameterProperties) == 152);

		static_assert(offsetof(VstPatchChunkInfo, numElements) == 12);
		static_assert(sizeof(VstPatchChunkInfo) == 64);

		static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
		static_assert(offsetof(VstTimeInfo, tempo) == 32);
		static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
		static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
		static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
		static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
		static_assert(offsetof(VstTimeInfo, flags) == 84);
		static_assert(sizeof(VstTimeInfo) == 88);
	}
}
