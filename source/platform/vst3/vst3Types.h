/*
 * Declares the fixed-width scalar aliases, result codes, enumerations and string constants through
 * which the plug-in talks to a VST3 host. It also declares FUID, which packs four 32-bit words
 * into the 16-byte form that hosts pass as TUID. Everything here is a compile-time value or a
 * header-only helper with no shared state.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The scalar types, result codes, identifiers and constants of the VST3 binary interface
// on Linux (x86_64 and i386). Every value here is fixed by the interface: hosts compare
// them bit for bit.
namespace vst3
{
	using int8 = char;
	using uint8 = unsigned char;
	using int16 = int16_t;
	using uint16 = uint16_t;
	using int32 = int32_t;
	using uint32 = uint32_t;
	using int64 = int64_t;
	using uint64 = uint64_t;
	using TBool = uint8;
	using char8 = char;
	using char16 = char16_t;
	using TChar = char16;
	using tresult = int32;
	using FIDString = const char8*;
	using CString = const char8*;
	using TUID = char[16];
	using String128 = TChar[128];

	using ParamID = uint32;
	using ParamValue = double;
	using SampleRate = double;
	using Sample32 = float;
	using Sample64 = double;
	using TSamples = int64;
	using TQuarterNotes = double;
	using SpeakerArrangement = uint64;
	using MediaType = int32;
	using BusDirection = int32;
	using BusType = int32;
	using IoMode = int32;
	using UnitID = int32;
	using ProgramListID = int32;
	using CtrlNumber = int16;
	using UCoord = int32;

	// These checks pin the sizes the binary layout depends on: a one-byte boolean and 128 two-byte
	// characters in a String128.
	static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(String128) == 256);

	// Result codes of the platforms without COM compatibility.
	enum : tresult
	{
		// Errors other than kNoInterface are small positive codes, so a test for failure must
		// compare with kResultOk rather than check the sign.
		kNoInterface = -1,
		kResultOk = 0,
		// kResultTrue equals kResultOk, so a true answer and plain success cannot be told apart by
		// value.
		kResultTrue = kResultOk,
		kResultFalse = 1,
		kInvalidArgument = 2,
		kNotImplemented = 3,
		kInternalError = 4,
		kNotInitialized = 5,
		kOutOfMemory = 6,
	};

	// A 16-byte class or interface identifier, written as four 32-bit words; on Linux
	// each word is stored most significant byte first.
	class FUID
	{
	public:
		constexpr FUID() = default;
		constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
		{
			const uint32 words[4] = {l1, l2, l3, l4};
			for (int i = 0; i < 16; ++i)
				m_data[i] = static_cast<char>((words[i / 4] >> (24 - 8 * (i % 4))) & 0xFF);
		}

		static FUID fromTUID(const char* tuid)
		{
			FUID uid;
			// Copies exactly 16 bytes, so `tuid` must point to at least that many.
			std::memcpy(uid.m_data, tuid, sizeof(uid.m_data));
			return uid;
		}

		const char* toTUID() const { return m_data; }
		void toTUID(TUID out) const { std::memcpy(out, m_data, sizeof(m_data)); }
		bool isValid() const { return *this != FUID(); }

		// `tuid` may come from a host: sixteen bytes, no terminator.
		bool matches(const char* tuid) const { return tuid && std::memcmp(tuid, m_data, sizeof(m_data)) == 0; }

		bool operator==(const FUID& other) const { return std::memcmp(m_data, other.m_data, sizeof(m_data)) == 0; }
		bool operator!=(const FUID& other) const { return !(*this == other); }

	private:
		char m_data[16] = {};
	};

	enum MediaTypes : MediaType
	{
		kAudio = 0,
		kEvent = 1,
	};

	enum BusDirections : BusDirection
	{
		kInput = 0,
		kOutput = 1,
	};

	enum BusTypes : BusType
	{
		kMain = 0,
		kAux = 1,
	};

	enum BusFlags : uint32
	{
		kDefaultActive = 1,
	};

	enum ProcessModes : int32
	{
		kRealtime = 0,
		kPrefetch = 1,
		kOffline = 2,
	};

	enum SymbolicSampleSizes : int32
	{
		kSample32 = 0,
		kSample64 = 1,
	};

	namespace SpeakerArr
	{
		constexpr SpeakerArrangement kEmpty = 0;
		constexpr SpeakerArrangement kMono = SpeakerArrangement(1) << 19;
		constexpr SpeakerArrangement kStereo = 0x3;

		// The number of channels (speakers) of an arrangement.
		constexpr int32 getChannelCount(SpeakerArrangement arrangement)
		{
			int32 count = 0;
			// Each pass clears the lowest set bit, so the loop counts set bits. kStereo, 0x3,
			// becomes 0x2, then 0, giving 2 channels.
			for (; arrangement; arrangement &= arrangement - 1)
				++count;
			return count;
		}
	}

	enum ParameterFlags : int32
	{
		kNoParameterFlags = 0,
		kCanAutomate = 0x1,
		kIsReadOnly = 0x2,
		kIsWrapAround = 0x4,
		kIsList = 0x8,
		kIsHidden = 0x10,
		kIsProgramChange = 0x8000,
		kIsBypass = 0x10000,
	};

	enum RestartFlags : int32
	{
		kReloadComponent = 0x1,
		kIoChanged = 0x2,
		kParamValuesChanged = 0x4,
		kLatencyChanged = 0x8,
		kParamTitlesChanged = 0x10,
		kMidiCCAssignmentChanged = 0x20,
	};

	enum ControllerNumbers : CtrlNumber
	{
		kCtrlModWheel = 1,
		kCtrlVolume = 7,
		kAfterTouch = 128,
		kPitchBend = 129,
		kCountCtrlNumber = 130,
		// kCtrlProgramChange has the same value as kCountCtrlNumber, one past kPitchBend.
		kCtrlProgramChange = 130,
	};

	constexpr UnitID kRootUnitId = 0;
	constexpr UnitID kNoParentUnitId = -1;
	constexpr ProgramListID kNoProgramListId = -1;
	constexpr int32 kAllProgramInvalid = -1;
	constexpr ParamID kNoParamId = 0xFFFFFFFF;

	enum FactoryFlags : int32
	{
		kNoFactoryFlags = 0,
		kClassesDiscardable = 1 << 0,
		kComponentNonDiscardable = 1 << 3,
		kUnicode = 1 << 4,
	};

	enum ComponentFlags : uint32
	{
		kDistributable = 1,
		kSimpleModeSupported = 2,
	};

	constexpr int32 kManyInstances = 0x7FFFFFFF;
	constexpr const char* kVstAudioEffectClass = "Audio Module Class";
	constexpr const char* kVstComponentControllerClass = "Component Controller Class";
	constexpr const char* kEditorViewType = "editor";
	constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

	enum SeekModes : int32
	{
		// These are the seek modes MemoryStream::seek accepts; it refuses any other mode value.
		kIBSeekSet = 0,
		kIBSeekCur = 1,
		kIBSeekEnd = 2,
	};
}
