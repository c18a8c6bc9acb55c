#pragma once

#include "vst3Object.h"
#include "vst3Parameters.h"

#include <memory>
#include <string_view>
#include <vector>

// An instrument that is its own audio processor and edit controller: one object answers
// IComponent, IAudioProcessor, IEditController and IUnitInfo, so hosts find the controller
// by asking the component. Derived classes add buses in setUp, implement process and the
// state, and describe their parameters, units and program lists.
namespace vst3
{
	class SingleComponentEffect : public RefCounted<IComponent, IAudioProcessor, IEditController, IUnitInfo>
	{
	public:
		SingleComponentEffect() = default;

		// FUnknown and IPluginBase are answered with the component's interface pointer.
		tresult queryInterface(const TUID iid, void** obj) override;

		// Hosts may initialise and terminate through the component and through the
		// controller: only the first initialize and the matching last terminate count.
		tresult initialize(FUnknown* context) final;
		tresult terminate() final;

		// IComponent
		tresult getControllerClassId(TUID classId) override;
		tresult setIoMode(IoMode mode) override;
		int32 getBusCount(MediaType type, BusDirection dir) override;
		tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
		tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
		tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
		tresult setActive(TBool state) override;
		// The one state of component and controller.
		tresult setState(IBStream* state) override;
		tresult getState(IBStream* state) override;

		// IAudioProcessor
		tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
		                           int32 numOuts) override;
		tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
		tresult canProcessSampleSize(int32 symbolicSampleSize) override;
		uint32 getLatencySamples() override;
		tresult setupProcessing(ProcessSetup& setup) override;
		tresult setProcessing(TBool state) override;
		uint32 getTailSamples() override;

		// IEditController: parameters come from `parameters`.
		tresult setComponentState(IBStream* state) override;
		int32 getParameterCount() override;
		tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
		tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
		tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
		ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
		ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
		ParamValue getParamNormalized(ParamID id) override;
		tresult setParamNormalized(ParamID id, ParamValue value) override;
		tresult setComponentHandler(IComponentHandler* handler) override;
		IPlugView* createView(FIDString name) override;

		// IUnitInfo
		int32 getUnitCount() override;
		tresult getUnitInfo(int32 unitIndex, UnitInfo& info) override;
		int32 getProgramListCount() override;
		tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
		tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
		tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
		                       String128 attributeValue) override;
		tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
		tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) override;
		UnitID getSelectedUnit() override;
		tresult selectUnit(UnitID unitId) override;
		tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) override;
		tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

		// Renames a program; the host learns of it through notifyProgramListChange.
		tresult setProgramName(ProgramListID listId, int32 programIndex, const TChar* name);

		// Calls to the host's component handler (UI thread); kResultFalse without one.
		tresult beginEdit(ParamID id);
		tresult performEdit(ParamID id, ParamValue valueNormalized);
		tresult endEdit(ParamID id);
		tresult restartComponent(int32 flags);
		tresult notifyProgramListChange(ProgramListID listId, int32 programIndex);

	protected:
		// Called by the first initialize, with the host context; a failure is the host's answer.
		virtual tresult setUp(FUnknown* context) { return kResultOk; }
		// Called by the last terminate, before the buses and host references go.
		virtual void tearDown() {}

		void addAudioInput(std::string_view name, SpeakerArrangement arrangement, BusType type = kMain,
		                   uint32 flags = kDefaultActive);
		void addAudioOutput(std::string_view name, SpeakerArrangement arrangement, BusType type = kMain,
		                    uint32 flags = kDefaultActive);
		void addEventInput(std::string_view name, int32 channels = 16, BusType type = kMain,
		                   uint32 flags = kDefaultActive);
		void addEventOutput(std::string_view name, int32 channels = 16, BusType type = kMain,
		                    uint32 flags = kDefaultActive);
		bool isBusActive(MediaType type, BusDirection dir, int32 index) const;

		void addUnit(std::string_view name, UnitID id, UnitID parentId = kNoParentUnitId,
		             ProgramListID programListId = kNoProgramListId);
		ProgramList* addProgramList(std::unique_ptr<ProgramList> list);
		ProgramList* getProgramList(ProgramListID listId) const;

		FUnknown* getHostContext() const { return m_hostContext.get(); }
		const ProcessSetup& getProcessSetup() const { return m_processSetup; }
		bool isActive() const { return m_active; }

		ParameterContainer parameters;

	private:
		struct Bus
		{
			BusInfo info;
			SpeakerArrangement arrangement = SpeakerArr::kEmpty;
			bool active = false;
		};

		void addBus(MediaType type, BusDirection dir, std::string_view name, int32 channels,
		            SpeakerArrangement arrangement, BusType busType, uint32 flags);
		std::vector<Bus>* busList(MediaType type, BusDirection dir);
		Bus* findBus(MediaType type, BusDirection dir, int32 index);

		int32 m_initializeCount = 0;
		IPtr<FUnknown> m_hostContext;
		IPtr<IComponentHandler> m_componentHandler;
		std::vector<Bus> m_buses[2][2]; // [media type][direction]
		ProcessSetup m_processSetup{kRealtime, kSample32, 1024, 44100.0};
		bool m_active = false;
		std::vector<UnitInfo> m_units;
		std::vector<std::unique_ptr<ProgramList>> m_programLists;
		UnitID m_selectedUnit = kRootUnitId;
	};
}
