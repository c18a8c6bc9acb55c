/*
 * Declares the VST3 interfaces as pure abstract classes, so each class's layout is only its
 * vtable. Inserting, removing or reordering a method shifts every later slot and breaks calls from
 * the host. Each interface carries a static FUID that answerInterface compares with the requested
 * id, and iidOf turns it into the bytes a TUID parameter takes. The factory versions extend one
 * vtable by appending methods. The Linux namespace holds the callback interfaces for file
 * descriptors and timers.
 */
#pragma once

#include "vst3Records.h"

// The interfaces that the instrument implements or calls, as abstract classes whose
// methods are in exact vtable order. Interfaces have no destructor: objects die through
// release(). Extension interfaces derive from FUnknown and are found with queryInterface.
namespace vst3
{
	class FUnknown
	{
	public:
		// It answers kResultOk with a new reference in obj, or kNoInterface with obj set to null,
		// as answerInterface and noInterface do.
		virtual tresult queryInterface(const TUID iid, void** obj) = 0;
		// addRef and release return the count after the change; RefCounted deletes the object when
		// release reaches zero.
		virtual uint32 addRef() = 0;
		virtual uint32 release() = 0;

		static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
	};

	class IPluginBase : public FUnknown
	{
	public:
		// The context is the host object from which host interfaces are queried; terminate undoes
		// initialize.
		virtual tresult initialize(FUnknown* context) = 0;
		virtual tresult terminate() = 0;

		static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
	};

	class IPluginFactory : public FUnknown
	{
	public:
		virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
		virtual int32 countClasses() = 0;
		virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
		// Both identifiers point at sixteen bytes.
		virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

		static constexpr FUID iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
	};

	// Because methods are appended, a host holding only an IPluginFactory pointer still finds the
	// original slots first.
	class IPluginFactory2 : public IPluginFactory
	{
	public:
		virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

		static constexpr FUID iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
	};

	class IPluginFactory3 : public IPluginFactory2
	{
	public:
		virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
		// CPluginFactory keeps a reference to the context and passes it to the run loop.
		virtual tresult setHostContext(FUnknown* context) = 0;

		static constexpr FUID iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
	};

	class IBStream : public FUnknown
	{
	public:
		// Short reads at the end are not errors: `numBytesRead` tells. Both counts may be null.
		virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
		virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
		// mode selects the origin that pos is measured from; result, if given, receives the new
		// position.
		virtual tresult seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
		virtual tresult tell(int64* pos) = 0;

		static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
	};

	class ISizeableStream : public FUnknown
	{
	public:
		// This takes a reference, not a pointer, unlike the stream's other out parameters.
		virtual tresult getStreamSize(int64& size) = 0;
		virtual tresult setStreamSize(int64 size) = 0;

		static constexpr FUID iid{0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F};
	};

	class IComponent : public IPluginBase
	{
	public:
		// Writes the sixteen-byte id of the matching edit controller class into the caller's
		// array.
		virtual tresult getControllerClassId(TUID classId) = 0;
		virtual tresult setIoMode(IoMode mode) = 0;
		// Bus queries are indexed per media type and direction, from zero to getBusCount minus
		// one.
		virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
		virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
		virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
		virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
		virtual tresult setActive(TBool state) = 0;
		// The controller receives this same state through IEditController::setComponentState.
		virtual tresult setState(IBStream* state) = 0;
		virtual tresult getState(IBStream* state) = 0;

		static constexpr FUID iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
	};

	// It is reached by queryInterface on the component, not by inheritance, so its vtable starts
	// again after FUnknown's three slots.
	class IAudioProcessor : public FUnknown
	{
	public:
		virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
		                                   int32 numOuts) = 0;
		virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
		virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
		virtual uint32 getLatencySamples() = 0;
		virtual tresult setupProcessing(ProcessSetup& setup) = 0;
		virtual tresult setProcessing(TBool state) = 0;
		// Each call carries the buffers, parameter changes and events for one block.
		virtual tresult process(ProcessData& data) = 0;
		virtual uint32 getTailSamples() = 0;

		static constexpr FUID iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
	};

	// Forward declarations suffice because these types appear only as pointers below.
	class IPlugView;
	class IComponentHandler;

	class IEditController : public IPluginBase
	{
	public:
		virtual tresult setComponentState(IBStream* state) = 0;
		virtual tresult setState(IBStream* state) = 0;
		virtual tresult getState(IBStream* state) = 0;
		virtual int32 getParameterCount() = 0;
		virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
		virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
		virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
		// Converts between the normalized value the host uses and the parameter's own units.
		virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
		virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
		virtual ParamValue getParamNormalized(ParamID id) = 0;
		virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
		virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
		// The returned view comes with a reference for the caller.
		virtual IPlugView* createView(FIDString name) = 0;

		static constexpr FUID iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
	};

	class IMidiMapping : public FUnknown
	{
	public:
		virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
		                                            ParamID& id) = 0;

		static constexpr FUID iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
	};

	class IUnitInfo : public FUnknown
	{
	public:
		virtual int32 getUnitCount() = 0;
		virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
		virtual int32 getProgramListCount() = 0;
		virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
		// Program queries take a list id from getProgramListInfo and an index within that list.
		virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
		virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
		                               String128 attributeValue) = 0;
		virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
		virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
		                                    String128 name) = 0;
		virtual UnitID getSelectedUnit() = 0;
		virtual tresult selectUnit(UnitID unitId) = 0;
		virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
		                             UnitID& unitId) = 0;
		virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

		static constexpr FUID iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
	};

	class IComponentHandler : public FUnknown
	{
	public:
		// These calls run from the controller to the host, with performEdit coming between
		// beginEdit and endEdit for the same id.
		virtual tresult beginEdit(ParamID id) = 0;
		virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
		virtual tresult endEdit(ParamID id) = 0;
		// flags is a bit set naming what changed.
		virtual tresult restartComponent(int32 flags) = 0;

		static constexpr FUID iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
	};

	class IUnitHandler : public FUnknown
	{
	public:
		virtual tresult notifyUnitSelection(UnitID unitId) = 0;
		// kAllProgramInvalid as the index: the whole list changed.
		virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

		static constexpr FUID iid{0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56};
	};

	class IHostApplication : public FUnknown
	{
	public:
		virtual tresult getName(String128 name) = 0;
		// Unlike IPluginFactory::createInstance, both ids here are TUID arrays, so iidOf can
		// supply the interface id.
		virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;

		static constexpr FUID iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
	};

	class IParamValueQueue : public FUnknown
	{
	public:
		virtual ParamID getParameterId() = 0;
		virtual int32 getPointCount() = 0;
		// Points are read by index from zero to getPointCount minus one, and sampleOffset counts
		// from the start of the block.
		virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
		virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

		static constexpr FUID iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
	};

	class IParameterChanges : public FUnknown
	{
	public:
		virtual int32 getParameterCount() = 0;
		// Queues are borrowed for the current process call only.
		virtual IParamValueQueue* getParameterData(int32 index) = 0;
		virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;

		static constexpr FUID iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
	};

	class IEventList : public FUnknown
	{
	public:
		virtual int32 getEventCount() = 0;
		// Copies the event at index into e.
		virtual tresult getEvent(int32 index, Event& e) = 0;
		virtual tresult addEvent(Event& e) = 0;

		static constexpr FUID iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};
	};

	class IPlugFrame;

	class IPlugView : public FUnknown
	{
	public:
		virtual tresult isPlatformTypeSupported(FIDString type) = 0;
		// On Linux `parent` is the value of the host's X11 window id.
		virtual tresult attached(void* parent, FIDString type) = 0;
		virtual tresult removed() = 0;
		// EditorView answers wheel and key calls with kResultFalse, leaving the event to the host.
		virtual tresult onWheel(float distance) = 0;
		virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
		virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
		virtual tresult getSize(ViewRect* size) = 0;
		virtual tresult onSize(ViewRect* newSize) = 0;
		virtual tresult onFocus(TBool state) = 0;
		// The frame is how a view reaches back to the host, through resizeView.
		virtual tresult setFrame(IPlugFrame* frame) = 0;
		virtual tresult canResize() = 0;
		// EditorView accepts any non-null rectangle unchanged, which agrees with its canResize
		// returning kResultFalse.
		virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

		static constexpr FUID iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
	};

	class IPlugFrame : public FUnknown
	{
	public:
		// The view passes itself and the rectangle it wants.
		virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

		static constexpr FUID iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
	};

	// The host's UI-thread event loop, offered by the plug frame or the host context.
	namespace Linux
	{
		using FileDescriptor = int;
		using TimerInterval = uint64; // milliseconds

		class IEventHandler : public FUnknown
		{
		public:
			// fd is the descriptor the handler was registered with.
			virtual void onFDIsSet(FileDescriptor fd) = 0;

			static constexpr FUID iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
		};

		class ITimerHandler : public FUnknown
		{
		public:
			// Called once per interval given to registerTimer.
			virtual void onTimer() = 0;

			static constexpr FUID iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};
		};

		class IRunLoop : public FUnknown
		{
		public:
			// Handlers are removed by the same pointer they were registered with, not by
			// descriptor.
			virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
			virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
			// The interval is in milliseconds, as TimerInterval notes.
			virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
			virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

			static constexpr FUID iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
		};
	}

	// The sixteen bytes of an interface's identifier, for calls that take a TUID.
	template <typename Interface>
	const char* iidOf()
	{
		// queryInterfaceOf passes this pointer straight to queryInterface.
		return Interface::iid.toTUID();
	}
}
