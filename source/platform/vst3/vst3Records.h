/*
 * Declares the fixed-layout records passed across the plugin interface and checks each one at
 * compile time with static_asserts on size and key offsets. layout::pick picks the 64-bit or
 * 32-bit expectation by pointer size, since pointers and 8-byte fields shift later members in the
 * 32-bit build. Each String128 field spans 256 bytes, which the offset arithmetic below relies on.
 * A record whose assertions hold on both builds needs no pick.
 */
#pragma once

#include "vst3Types.h"

// The plain records exchanged with hosts. Natural layout: the interface forces no packing on
// Linux, so on i386 doubles and 64-bit integers sit on 4-byte boundaries. The assertions
// after each record hold the offsets of both x86_64 and i386.
namespace vst3
{
	// Only pointed to from ProcessData, so declarations are enough.
	class IParameterChanges;
	class IEventList;

	namespace layout
	{
		// The expected value on the pointer size being built.
		constexpr size_t pick(size_t x64, size_t i386) { return sizeof(void*) == 8 ? x64 : i386; }
	}

	// 64 + 256 + 128 character bytes put flags at 448; its 4 bytes make 452.
	struct PFactoryInfo
	{
		char8 vendor[64];
		char8 url[256];
		char8 email[128];
		int32 flags;
	};
	static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, flags) == 448);

	// The 16-byte TUID and the 4-byte cardinality put category at 20 and name at 52, ending at
	// 116.
	struct PClassInfo
	{
		TUID cid;
		int32 cardinality;
		char8 category[32];
		char8 name[64];
	};
	static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, name) == 52);

	// Starts with the same fields as PClassInfo, so classFlags lands at 116; each later char8
	// array adds its length: 120 + 128 = 248, + 64 = 312, + 64 = 376, + 64 = 440.
	struct PClassInfo2
	{
		TUID cid;
		int32 cardinality;
		char8 category[32];
		char8 name[64];
		uint32 classFlags;
		char8 subCategories[128];
		char8 vendor[64];
		char8 version[64];
		char8 sdkVersion[64];
	};
	static_assert(sizeof(PClassInfo2) == 440);
	static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120);
	static_assert(offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312);
	static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

	// As char16, name takes 128 bytes, so classFlags moves to 52 + 128 = 180; from subCategories
	// at 184, + 128 = 312, and each char16[64] adds 128 more: 440, then 568.
	struct PClassInfoW
	{
		TUID cid;
		int32 cardinality;
		char8 category[32];
		char16 name[64];
		uint32 classFlags;
		char8 subCategories[128];
		char16 vendor[64];
		char16 version[64];
		char16 sdkVersion[64];
	};
	static_assert(sizeof(PClassInfoW) == 696);
	static_assert(offsetof(PClassInfoW, classFlags) == 180 && offsetof(PClassInfoW, subCategories) == 184);
	static_assert(offsetof(PClassInfoW, vendor) == 312 && offsetof(PClassInfoW, sdkVersion) == 568);

	// The asserts hold the three leading fields to 4 bytes each: name starts at 12, so busType
	// sits at 12 + 256 = 268.
	struct BusInfo
	{
		MediaType mediaType;
		BusDirection direction;
		int32 channelCount;
		String128 name;
		BusType busType;
		uint32 flags;
	};
	static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

	struct RoutingInfo
	{
		MediaType mediaType;
		int32 busIndex;
		int32 channel;
	};
	static_assert(sizeof(RoutingInfo) == 12);

	// id takes 4 bytes and each String128 adds 256, giving 260, 516 and 772; 776 is 8-aligned, so
	// the double needs no padding and both builds agree without pick.
	struct ParameterInfo
	{
		ParamID id;
		String128 title;
		String128 shortTitle;
		String128 units;
		int32 stepCount; // 0: continuous; n: n + 1 discrete values
		ParamValue defaultNormalizedValue;
		UnitID unitId;
		int32 flags; // ParameterFlags
	};
	static_assert(sizeof(ParameterInfo) == 792);
	static_assert(offsetof(ParameterInfo, shortTitle) == 260 && offsetof(ParameterInfo, units) == 516);
	static_assert(offsetof(ParameterInfo, stepCount) == 772 && offsetof(ParameterInfo, defaultNormalizedValue) == 776);
	static_assert(offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

	struct UnitInfo
	{
		UnitID id;
		UnitID parentUnitId;
		String128 name;
		ProgramListID programListId;
	};
	static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264);

	struct ProgramListInfo
	{
		ProgramListID id;
		String128 name;
		int32 programCount;
	};
	static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);

	struct ViewRect
	{
		int32 left = 0;
		int32 top = 0;
		int32 right = 0;
		int32 bottom = 0;

		int32 getWidth() const { return right - left; }
		int32 getHeight() const { return bottom - top; }
	};
	static_assert(sizeof(ViewRect) == 16);

	// Three int32 fields end at 12; the double is padded to 16 on x86_64 but follows directly on
	// i386.
	struct ProcessSetup
	{
		int32 processMode;        // ProcessModes
		int32 symbolicSampleSize; // SymbolicSampleSizes
		int32 maxSamplesPerBlock;
		SampleRate sampleRate;
	};
	static_assert(sizeof(ProcessSetup) == layout::pick(24, 20));
	static_assert(offsetof(ProcessSetup, sampleRate) == layout::pick(16, 12));

	// numChannels is padded to 8 before silenceFlags only on x86_64; both union members are
	// pointers, so either gives the same size.
	struct AudioBusBuffers
	{
		int32 numChannels;
		uint64 silenceFlags; // bit n set: channel n is silent
		union
		{
			Sample32** channelBuffers32;
			Sample64** channelBuffers64;
		};
	};
	static_assert(sizeof(AudioBusBuffers) == layout::pick(24, 16));
	static_assert(offsetof(AudioBusBuffers, silenceFlags) == layout::pick(8, 4));
	static_assert(offsetof(AudioBusBuffers, channelBuffers32) == layout::pick(16, 12));

	struct FrameRate
	{
		uint32 framesPerSecond;
		uint32 flags;
	};
	static_assert(sizeof(FrameRate) == 8);

	// Two bytes and an int16 fill 4 bytes with no padding.
	struct Chord
	{
		uint8 keyNote;
		uint8 rootNote;
		int16 chordMask;
	};
	static_assert(sizeof(Chord) == 4);

	// sampleRate follows state at 8 on x86_64 and 4 on i386; the eight 8-byte fields after it keep
	// that 4-byte shift, putting tempo at 72 versus 68 and chord at 88 versus 84.
	struct ProcessContext
	{
		uint32 state;
		SampleRate sampleRate;
		TSamples projectTimeSamples;
		int64 systemTime;
		TSamples continousTimeSamples;
		TQuarterNotes projectTimeMusic;
		TQuarterNotes barPositionMusic;
		TQuarterNotes cycleStartMusic;
		TQuarterNotes cycleEndMusic;
		double tempo;
		int32 timeSigNumerator;
		int32 timeSigDenominator;
		Chord chord;
		int32 smpteOffsetSubframes;
		FrameRate frameRate;
		int32 samplesToNextClock;
	};
	static_assert(sizeof(ProcessContext) == layout::pick(112, 104));
	static_assert(offsetof(ProcessContext, sampleRate) == layout::pick(8, 4));
	static_assert(offsetof(ProcessContext, tempo) == layout::pick(72, 68));
	static_assert(offsetof(ProcessContext, chord) == layout::pick(88, 84));
	static_assert(offsetof(ProcessContext, samplesToNextClock) == layout::pick(104, 100));

	// Five int32 fields end at 20; x86_64 pads the first pointer to 24, after which each of the
	// seven pointers adds 8 (ending at 80) or, on i386, 4 (ending at 48).
	struct ProcessData
	{
		int32 processMode;
		int32 symbolicSampleSize;
		int32 numSamples;
		int32 numInputs;
		int32 numOutputs;
		AudioBusBuffers* inputs;
		AudioBusBuffers* outputs;
		IParameterChanges* inputParameterChanges;
		IParameterChanges* outputParameterChanges;
		IEventList* inputEvents;
		IEventList* outputEvents;
		ProcessContext* processContext;
	};
	static_assert(sizeof(ProcessData) == layout::pick(80, 48));
	static_assert(offsetof(ProcessData, inputs) == layout::pick(24, 20));
	static_assert(offsetof(ProcessData, inputParameterChanges) == layout::pick(40, 28));
	static_assert(offsetof(ProcessData, outputEvents) == layout::pick(64, 40));
	static_assert(offsetof(ProcessData, processContext) == layout::pick(72, 44));

	// Two int16 fields bring the first float to offset 4; the four 4-byte fields then end with
	// noteId at 16 and a size of 20.
	struct NoteOnEvent
	{
		int16 channel;
		int16 pitch;    // 0..127
		float tuning;   // cents
		float velocity; // 0..1
		int32 length;   // frames, 0 when unknown
		int32 noteId;   // -1 when the host has none
	};
	static_assert(sizeof(NoteOnEvent) == 20 && offsetof(NoteOnEvent, noteId) == 16);

	struct NoteOffEvent
	{
		int16 channel;
		int16 pitch;
		float velocity;
		int32 noteId;
		float tuning;
	};
	static_assert(sizeof(NoteOffEvent) == 16 && offsetof(NoteOffEvent, tuning) == 12);

	// Two uint32 fields fill 8 bytes, so bytes sits at 8 in both builds; only the size follows
	// pointer width.
	struct DataEvent
	{
		uint32 size;
		uint32 type; // DataTypes
		const uint8* bytes;

		enum DataTypes : uint32
		{
			kMidiSysEx = 0,
		};
	};
	static_assert(sizeof(DataEvent) == layout::pick(16, 12) && offsetof(DataEvent, bytes) == 8);

	struct PolyPressureEvent
	{
		int16 channel;
		int16 pitch;
		float pressure; // 0..1
		int32 noteId;
	};
	static_assert(sizeof(PolyPressureEvent) == 12);

	// value follows two 4-byte fields at 8, already aligned in both builds.
	struct NoteExpressionValueEvent
	{
		uint32 typeId;
		int32 noteId;
		double value;
	};
	static_assert(sizeof(NoteExpressionValueEvent) == 16 && offsetof(NoteExpressionValueEvent, value) == 8);

	// Three 4-byte fields end at 12; x86_64 pads the pointer to 16.
	struct NoteExpressionTextEvent
	{
		uint32 typeId;
		int32 noteId;
		uint32 textLen;
		const TChar* text;
	};
	static_assert(sizeof(NoteExpressionTextEvent) == layout::pick(24, 16));
	static_assert(offsetof(NoteExpressionTextEvent, text) == layout::pick(16, 12));

	// Four 16-bit fields fill exactly 8 bytes, placing text at 8.
	struct ChordEvent
	{
		int16 root;
		int16 bassNote;
		int16 mask;
		uint16 textLen;
		const TChar* text;
	};
	static_assert(sizeof(ChordEvent) == layout::pick(16, 12) && offsetof(ChordEvent, text) == 8);

	// Three 16-bit fields end at 6; padding brings text to 8 in both builds.
	struct ScaleEvent
	{
		int16 root;
		int16 mask;
		uint16 textLen;
		const TChar* text;
	};
	static_assert(sizeof(ScaleEvent) == layout::pick(16, 12) && offsetof(ScaleEvent, text) == 8);

	struct LegacyMIDICCOutEvent
	{
		uint8 controlNumber; // 0..127, or kAfterTouch, kPitchBend, kCtrlProgramChange
		int8 channel;
		int8 value;
		int8 value2;
	};
	static_assert(sizeof(LegacyMIDICCOutEvent) == 4);

	// ppqPosition sits at 8 and flags and type at 16 and 18; on x86_64 the union's pointer and
	// double members need 8-byte alignment, so it starts at 24 there and at 20 on i386.
	struct Event
	{
		enum EventTypes : uint16
		{
			kNoteOnEvent = 0,
			kNoteOffEvent = 1,
			kDataEvent = 2,
			kPolyPressureEvent = 3,
			kNoteExpressionValueEvent = 4,
			kNoteExpressionTextEvent = 5,
			kChordEvent = 6,
			kScaleEvent = 7,
			kLegacyMIDICCOutEvent = 65535,
		};

		enum EventFlags : uint16
		{
			kIsLive = 0x1,
		};

		int32 busIndex;
		int32 sampleOffset; // frames from the start of the block
		TQuarterNotes ppqPosition;
		uint16 flags;
		uint16 type; // EventTypes
		union
		{
			NoteOnEvent noteOn;
			NoteOffEvent noteOff;
			DataEvent data;
			PolyPressureEvent polyPressure;
			NoteExpressionValueEvent noteExpressionValue;
			NoteExpressionTextEvent noteExpressionText;
			ChordEvent chord;
			ScaleEvent scale;
			LegacyMIDICCOutEvent midiCCOut;
		};
	};
	static_assert(sizeof(Event) == layout::pick(48, 40));
	static_assert(offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 && offsetof(Event, type) == 18);
	static_assert(offsetof(Event, noteOn) == layout::pick(24, 20));
}
