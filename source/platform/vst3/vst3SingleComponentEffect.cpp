/*
 * Implements the component, audio processor, edit controller and unit info interfaces on one
 * object, so the host uses a single instance for processing and editing. initialize and terminate
 * are counted. The first initialize stores the host context, lends its run loop to RunLoop and
 * calls setUp; only the matching last terminate calls tearDown and clears buses, handler and
 * context. setUp declares buses, units, program lists and parameters through the add methods. The
 * host then only reads them, apart from bus activation, parameter values and program names, and
 * edits go out through the component handler it sets.
 */
#include "vst3SingleComponentEffect.h"

#include "vst3RunLoop.h"
#include "vst3Strings.h"

#include <algorithm>

namespace vst3
{
	tresult SingleComponentEffect::queryInterface(const TUID iid, void** obj)
	{
		// FUnknown and IPluginBase are both answered through the IComponent base, so every query
		// for them returns the same pointer.
		IComponent* component = this;
		if (answerInterface<FUnknown>(iid, obj, component) || answerInterface<IPluginBase>(iid, obj, component) ||
		    answerInterface<IComponent>(iid, obj, component) || answerInterface<IAudioProcessor>(iid, obj, this) ||
		    answerInterface<IEditController>(iid, obj, this) || answerInterface<IUnitInfo>(iid, obj, this))
			return kResultOk;
		return noInterface(obj);
	}

	tresult SingleComponentEffect::initialize(FUnknown* context)
	{
		// Nested calls are only counted; their context is not used.
		if (m_initializeCount > 0)
		{
			++m_initializeCount;
			return kResultOk;
		}
		m_hostContext = IPtr<FUnknown>::share(context);
		// The run loop is lent before setUp, so timers and watches created there work at once; a
		// failed setUp undoes this and leaves the object uninitialized.
		RunLoop::instance().attach(context);
		const tresult result = setUp(context);
		if (result == kResultOk)
			m_initializeCount = 1;
		else
		{
			RunLoop::instance().detach(context);
			m_hostContext.reset();
		}
		return result;
	}

	tresult SingleComponentEffect::terminate()
	{
		// A terminate without a matching initialize returns kResultFalse and changes nothing.
		if (m_initializeCount == 0)
			return kResultFalse;
		if (--m_initializeCount > 0)
			return kResultOk;
		// tearDown runs while handler, buses and run loop are still in place; clearing the buses
		// afterwards lets a later initialize declare them again without doubling them.
		tearDown();
		for (auto& lists : m_buses)
			for (auto& list : lists)
				list.clear();
		m_componentHandler.reset();
		// Detaches the same context that initialize attached, keeping RunLoop's counts paired.
		RunLoop::instance().detach(m_hostContext.get());
		m_hostContext.reset();
		return kResultOk;
	}

	tresult SingleComponentEffect::getControllerClassId(TUID classId)
	{
		// No separate controller class: hosts fall back to asking this object.
		if (classId)
			std::fill_n(classId, sizeof(TUID), 0);
		// kResultFalse tells the host there is no separate controller class; classId is zeroed
		// over all sizeof(TUID) bytes when given.
		return kResultFalse;
	}

	tresult SingleComponentEffect::setIoMode(IoMode mode) { return kNotImplemented; }

	int32 SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
	{
		// busList rejects unknown media types and directions, which therefore report 0 buses.
		const auto* list = busList(type, dir);
		return list ? static_cast<int32>(list->size()) : 0;
	}

	tresult SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
	{
		const Bus* found = findBus(type, dir, index);
		if (!found)
			return kInvalidArgument;
		bus = found->info;
		return kResultOk;
	}

	tresult SingleComponentEffect::getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) { return kNotImplemented; }

	tresult SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
	{
		Bus* found = findBus(type, dir, index);
		if (!found)
			return kInvalidArgument;
		// Any nonzero TBool activates the bus.
		found->active = state != 0;
		return kResultOk;
	}

	tresult SingleComponentEffect::setActive(TBool state)
	{
		m_active = state != 0;
		return kResultOk;
	}

	tresult SingleComponentEffect::setState(IBStream* state) { return kResultOk; }

	tresult SingleComponentEffect::getState(IBStream* state) { return kResultOk; }

	tresult SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
	                                                  SpeakerArrangement* outputs, int32 numOuts)
	{
		// A nonzero count needs an array; zero counts with null arrays pass this check and match
		// only when there are no buses.
		if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
			return kInvalidArgument;
		// The buses are fixed: only their own arrangements are accepted.
		const auto matches = [](const std::vector<Bus>& buses, const SpeakerArrangement* arrangements, int32 count) {
			if (static_cast<size_t>(count) != buses.size())
				return false;
			for (size_t i = 0; i < buses.size(); ++i)
				if (buses[i].arrangement != arrangements[i])
					return false;
			return true;
		};
		// Both directions must match exactly: with one stereo input and one stereo output, a
		// proposed mono input gives kResultFalse and the buses keep their arrangements.
		const bool accepted =
		    matches(m_buses[kAudio][kInput], inputs, numIns) && matches(m_buses[kAudio][kOutput], outputs, numOuts);
		return accepted ? kResultTrue : kResultFalse;
	}

	tresult SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
	{
		// Only audio buses carry an arrangement.
		const Bus* found = findBus(kAudio, dir, index);
		if (!found)
			return kInvalidArgument;
		arr = found->arrangement;
		return kResultOk;
	}

	tresult SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
	{
		return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
	}

	uint32 SingleComponentEffect::getLatencySamples() { return 0; }

	tresult SingleComponentEffect::setupProcessing(ProcessSetup& setup)
	{
		// Only 32-bit samples are accepted, so a 64-bit setup is refused and m_processSetup keeps
		// the last accepted one.
		if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
			return kResultFalse;
		m_processSetup = setup;
		return kResultOk;
	}

	tresult SingleComponentEffect::setProcessing(TBool state) { return kResultOk; }

	uint32 SingleComponentEffect::getTailSamples() { return 0; }

	tresult SingleComponentEffect::setComponentState(IBStream* state)
	{
		// Component and controller share one state, already restored by setState.
		return kResultOk;
	}

	int32 SingleComponentEffect::getParameterCount() { return parameters.getParameterCount(); }

	tresult SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info)
	{
		const Parameter* parameter = parameters.getParameterByIndex(paramIndex);
		if (!parameter)
			return kInvalidArgument;
		info = parameter->getInfo();
		return kResultOk;
	}

	tresult SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
	{
		const Parameter* parameter = parameters.getParameter(id);
		if (!parameter || !string)
			return kResultFalse;
		// The text comes from the parameter's own toString, so discrete parameters show step
		// numbers and program lists show program names.
		copyString128(string, parameter->toString(valueNormalized));
		return kResultOk;
	}

	tresult SingleComponentEffect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
	{
		const Parameter* parameter = parameters.getParameter(id);
		if (!parameter || !string)
			return kResultFalse;
		// The UTF-16 text is converted to UTF-8 before parsing.
		return parameter->fromString(toUtf8(string), valueNormalized) ? kResultOk : kResultFalse;
	}

	ParamValue SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
	{
		const Parameter* parameter = parameters.getParameter(id);
		// Unknown ids pass the value through unchanged, here and in plainParamToNormalized.
		return parameter ? parameter->toPlain(valueNormalized) : valueNormalized;
	}

	ParamValue SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue)
	{
		const Parameter* parameter = parameters.getParameter(id);
		return parameter ? parameter->toNormalized(plainValue) : plainValue;
	}

	ParamValue SingleComponentEffect::getParamNormalized(ParamID id)
	{
		const Parameter* parameter = parameters.getParameter(id);
		// Unknown ids read as 0.
		return parameter ? parameter->getNormalized() : 0.0;
	}

	tresult SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value)
	{
		Parameter* parameter = parameters.getParameter(id);
		if (!parameter)
			return kResultFalse;
		// The value is clamped to 0..1, and kResultOk is returned whether or not it changed.
		parameter->setNormalized(value);
		return kResultOk;
	}

	tresult SingleComponentEffect::setComponentHandler(IComponentHandler* handler)
	{
		m_componentHandler = IPtr<IComponentHandler>::share(handler);
		return kResultOk;
	}

	IPlugView* SingleComponentEffect::createView(FIDString name) { return nullptr; }

	int32 SingleComponentEffect::getUnitCount() { return static_cast<int32>(m_units.size()); }

	tresult SingleComponentEffect::getUnitInfo(int32 unitIndex, UnitInfo& info)
	{
		if (unitIndex < 0 || unitIndex >= getUnitCount())
			return kResultFalse;
		info = m_units[static_cast<size_t>(unitIndex)];
		return kResultOk;
	}

	int32 SingleComponentEffect::getProgramListCount() { return static_cast<int32>(m_programLists.size()); }

	tresult SingleComponentEffect::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
	{
		if (listIndex < 0 || listIndex >= getProgramListCount())
			return kResultFalse;
		m_programLists[static_cast<size_t>(listIndex)]->getInfo(info);
		return kResultOk;
	}

	tresult SingleComponentEffect::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
	{
		const ProgramList* list = getProgramList(listId);
		// Fails for an unknown list id, a null buffer or an index outside the list.
		return list && name && list->getProgramName(programIndex, name) ? kResultOk : kResultFalse;
	}

	tresult SingleComponentEffect::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
	                                              String128 attributeValue)
	{
		return kResultFalse;
	}

	tresult SingleComponentEffect::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
	{
		return kResultFalse;
	}

	tresult SingleComponentEffect::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
	                                                   String128 name)
	{
		return kResultFalse;
	}

	UnitID SingleComponentEffect::getSelectedUnit() { return m_selectedUnit; }

	tresult SingleComponentEffect::selectUnit(UnitID unitId)
	{
		m_selectedUnit = unitId;
		return kResultOk;
	}

	tresult SingleComponentEffect::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
	                                            UnitID& unitId)
	{
		return kResultFalse;
	}

	tresult SingleComponentEffect::setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data)
	{
		return kResultFalse;
	}

	tresult SingleComponentEffect::setProgramName(ProgramListID listId, int32 programIndex, const TChar* name)
	{
		ProgramList* list = getProgramList(listId);
		return list && name && list->setProgramName(programIndex, name) ? kResultOk : kResultFalse;
	}

	tresult SingleComponentEffect::beginEdit(ParamID id)
	{
		// With no handler, whether before setComponentHandler or after terminate resets it, each
		// edit call returns kResultFalse.
		return m_componentHandler ? m_componentHandler->beginEdit(id) : kResultFalse;
	}

	tresult SingleComponentEffect::performEdit(ParamID id, ParamValue valueNormalized)
	{
		return m_componentHandler ? m_componentHandler->performEdit(id, valueNormalized) : kResultFalse;
	}

	tresult SingleComponentEffect::endEdit(ParamID id)
	{
		return m_componentHandler ? m_componentHandler->endEdit(id) : kResultFalse;
	}

	tresult SingleComponentEffect::restartComponent(int32 flags)
	{
		return m_componentHandler ? m_componentHandler->restartComponent(flags) : kResultFalse;
	}

	tresult SingleComponentEffect::notifyProgramListChange(ProgramListID listId, int32 programIndex)
	{
		// IUnitHandler is queried from the handler on every call; a handler without it yields
		// kResultFalse.
		const auto unitHandler = queryInterfacePtr<IUnitHandler>(m_componentHandler.get());
		return unitHandler ? unitHandler->notifyProgramListChange(listId, programIndex) : kResultFalse;
	}

	void SingleComponentEffect::addAudioInput(std::string_view name, SpeakerArrangement arrangement, BusType type,
	                                          uint32 flags)
	{
		// The channel count is derived from the arrangement.
		addBus(kAudio, kInput, name, SpeakerArr::getChannelCount(arrangement), arrangement, type, flags);
	}

	void SingleComponentEffect::addAudioOutput(std::string_view name, SpeakerArrangement arrangement, BusType type,
	                                           uint32 flags)
	{
		addBus(kAudio, kOutput, name, SpeakerArr::getChannelCount(arrangement), arrangement, type, flags);
	}

	void SingleComponentEffect::addEventInput(std::string_view name, int32 channels, BusType type, uint32 flags)
	{
		// Event buses have no speakers, so the arrangement is kEmpty and the channel count is
		// given directly.
		addBus(kEvent, kInput, name, channels, SpeakerArr::kEmpty, type, flags);
	}

	void SingleComponentEffect::addEventOutput(std::string_view name, int32 channels, BusType type, uint32 flags)
	{
		addBus(kEvent, kOutput, name, channels, SpeakerArr::kEmpty, type, flags);
	}

	bool SingleComponentEffect::isBusActive(MediaType type, BusDirection dir, int32 index) const
	{
		// const_cast only lets this reuse findBus; nothing is modified.
		const Bus* found = const_cast<SingleComponentEffect*>(this)->findBus(type, dir, index);
		return found && found->active;
	}

	void SingleComponentEffect::addUnit(std::string_view name, UnitID id, UnitID parentId, ProgramListID programListId)
	{
		UnitInfo info{id, parentId, {}, programListId};
		copyString128(info.name, name);
		m_units.push_back(info);
	}

	ProgramList* SingleComponentEffect::addProgramList(std::unique_ptr<ProgramList> list)
	{
		// The list keeps its address while owned here, even as the vector grows, so a
		// ProgramListParameter's reference to it stays valid.
		return m_programLists.emplace_back(std::move(list)).get();
	}

	ProgramList* SingleComponentEffect::getProgramList(ProgramListID listId) const
	{
		// Linear search; if two lists share an id, the earlier one is found.
		for (const auto& list : m_programLists)
			if (list->getID() == listId)
				return list.get();
		return nullptr;
	}

	void SingleComponentEffect::addBus(MediaType type, BusDirection dir, std::string_view name, int32 channels,
	                                   SpeakerArrangement arrangement, BusType busType, uint32 flags)
	{
		Bus bus;
		bus.info = BusInfo{type, dir, channels, {}, busType, flags};
		copyString128(bus.info.name, name);
		bus.arrangement = arrangement;
		// busList must not return null here, so type has to be kAudio or kEvent and dir kInput or
		// kOutput.
		busList(type, dir)->push_back(bus);
	}

	std::vector<SingleComponentEffect::Bus>* SingleComponentEffect::busList(MediaType type, BusDirection dir)
	{
		if ((type != kAudio && type != kEvent) || (dir != kInput && dir != kOutput))
			return nullptr;
		// Once checked, type and dir index m_buses directly.
		return &m_buses[type][dir];
	}

	SingleComponentEffect::Bus* SingleComponentEffect::findBus(MediaType type, BusDirection dir, int32 index)
	{
		auto* list = busList(type, dir);
		// Negative or past-the-end indexes give null, as unknown types and directions do.
		if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
			return nullptr;
		return &(*list)[static_cast<size_t>(index)];
	}
}
