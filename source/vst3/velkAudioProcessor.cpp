/*
 * Joins the plug-in facade m_plugin to VST 3 as one component that is both processor and
 * controller. Each process call merges host events and controller parameter points into a single
 * time-ordered SMidiEvent list for the facade. It then renders into the main bus, or into channels
 * gathered across the active buses, and returns engine-made parameter changes and queued MIDI.
 * Facade callbacks may come on any thread: parameter changes and MIDI wait under mutexes for the
 * next block, and program name updates are deferred to the UI thread.
 */
#include "velkAudioProcessor.h"

#include "velkEditController.h"

#include "base/midi.h"
#include "platform/vst3/vst3Stream.h"
#include "platform/vst3/vst3Strings.h"
#include "velklib/logging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

using namespace vst3;

namespace
{
	using velklib::EParam;
	using velklib::g_params;
	using velklib::kParamCount;
	using velklib::SMidiEvent;

	// Written first in every state; setState accepts this version or a lower one.
	constexpr int32 kStateVersion = 1;
	// The buses setUp adds: one stereo bus and six mono ones, eight channels in all.
	constexpr int32 kOutputBusCount = 7;
	// Blocks up to this size are prepared for in setupProcessing; larger ones grow the
	// scratch channel when they come.
	constexpr int32 kPreparedBlockSize = 1 << 16;
	// State blobs are read in pieces, so that a corrupt size field cannot ask for memory
	// that the stream does not hold.
	constexpr int32 kStateReadPiece = 1 << 16;
	// How often the UI thread writes out the log lines the audio thread left.
	constexpr VSTGUI::uint32 kLogMilliseconds = 100;
	// The events of a block, and the system-exclusive bytes of each, taken without allocating.
	constexpr size_t kBlockEvents = 512;
	constexpr size_t kBlockSysexBytes = 32;

	// One MIDI controller parameter: the controller a host maps onto it and the message
	// it makes. Controllers 100 and 101 select the registered parameter that data entry
	// (controller 6) sets, and 32 is the bank select that program changes use.
	struct ControllerParameter
	{
		ParamID id;
		CtrlNumber assignedController;
		const char* title;
		uint8_t status;
		uint8_t controller; // for a control change
		ParamValue defaultValue;
	};

	// Ids follow the engine's parameters consecutively from 210, and the constructor indexes
	// m_controllerValues by id - kFirstControllerId. Defaults are normalised: pitch bend 8192 /
	// 16383 is the centre, and 1.0 means data byte 127.
	constexpr ControllerParameter kControllerParameters[] = {
	    {210, MidiController::ModWheel, "Modulation Wheel", MidiStatus::ControlChange, MidiController::ModWheel, 0.0},
	    {211, MidiController::RegisteredParameterLsb, "Registered Parameter LSB", MidiStatus::ControlChange,
	     MidiController::RegisteredParameterLsb, 1.0},
	    {212, MidiController::RegisteredParameterMsb, "Registered Parameter MSB", MidiStatus::ControlChange,
	     MidiController::RegisteredParameterMsb, 1.0},
	    {213, MidiController::BankSelectLsb, "Bank Select LSB", MidiStatus::ControlChange,
	     MidiController::BankSelectLsb, 0.0},
	    {214, MidiController::DataEntry, "Data Entry", MidiStatus::ControlChange, MidiController::DataEntry, 0.0},
	    {215, MidiController::ChannelVolume, "Channel Volume", MidiStatus::ControlChange, MidiController::ChannelVolume,
	     1.0},
	    {216, MidiController::Pan, "Pan", MidiStatus::ControlChange, MidiController::Pan, 0.5},
	    {217, MidiController::HoldPedal, "Hold Pedal", MidiStatus::ControlChange, MidiController::HoldPedal, 0.0},
	    {218, MidiController::AllNotesOff, "All Notes Off", MidiStatus::ControlChange, MidiController::AllNotesOff,
	     0.0},
	    {219, MidiController::OmniOn, "Omni On", MidiStatus::ControlChange, MidiController::OmniOn, 0.0},
	    {220, MidiController::OmniOff, "Omni Off", MidiStatus::ControlChange, MidiController::OmniOff, 0.0},
	    {221, kPitchBend, "Pitch Bend", MidiStatus::PitchBend, 0, 8192.0 / 16383.0},
	    {222, kAfterTouch, "Channel Pressure", MidiStatus::ChannelPressure, 0, 0.0},
	    {223, kCtrlProgramChange, "Program Change", MidiStatus::ProgramChange, 0, 0.0},
	};

	// Linear search over the table; null for any id not in it.
	const ControllerParameter* findControllerParameter(ParamID id)
	{
		for (const ControllerParameter& parameter : kControllerParameters)
			if (parameter.id == id)
				return &parameter;
		return nullptr;
	}

	// Engine parameters have ids 0 to kParamCount - 1, the same numbers as EParam.
	bool isEngineParameter(ParamID id) { return id < kParamCount; }

	// A MIDI data byte from a normalised value; 1.0 is 127.
	uint8_t dataByte(ParamValue value)
	{
		// Rounds to the nearest byte: 0.5 gives 64 and 1.0 gives 127.
		const auto byte = static_cast<int32>(value * 127.0 + 0.5);
		return byte >= 128 ? 0 : static_cast<uint8_t>(byte);
	}

	// A note's velocity 0..1 as a MIDI data byte 0..127; what lies outside counts as the nearer end.
	uint8_t velocityByte(float velocity) { return static_cast<uint8_t>(velklib::clampNormalized(velocity) * 127); }

	// Buses whose every channel the host provides.
	bool hasChannels(const AudioBusBuffers& bus)
	{
		// A bus with no channels or no channel array counts as absent.
		if (bus.numChannels <= 0 || !bus.channelBuffers32)
			return false;
		return std::all_of(bus.channelBuffers32, bus.channelBuffers32 + bus.numChannels,
		                   [](float* c) { return c != nullptr; });
	}

	// Reads `size` bytes, or fails when the stream ends first.
	bool readBlob(IBStream& stream, int32 size, std::vector<uint8_t>& blob)
	{
		blob.clear();
		// A size of 150000 is read as 65536, 65536 and 18928 bytes; a stream that ends early fails
		// after one piece more than it held at most.
		while (static_cast<int32>(blob.size()) < size)
		{
			const int32 piece = std::min(kStateReadPiece, size - static_cast<int32>(blob.size()));
			const size_t start = blob.size();
			blob.resize(start + static_cast<size_t>(piece));
			if (!readBytes(stream, blob.data() + start, piece))
				return false;
		}
		return true;
	}

	// Time order of the block's events, keeping the order of equal offsets. The list is
	// nearly sorted (each source is), and sorting in place allocates nothing.
	void sortByOffset(std::span<SMidiEvent> events)
	{
		// Insertion sort, stable because only strictly greater offsets swap, and close to linear
		// on a nearly sorted list.
		for (size_t i = 1; i < events.size(); ++i)
			for (size_t j = i; j > 0 && events[j - 1].offset > events[j].offset; --j)
				std::swap(events[j - 1], events[j]);
	}
}

const FUID velkAudioProcessor::cid{0xB2C32530, 0x287F4306, 0xB82FF4D4, 0xE81F1320};

FUnknown* velkAudioProcessor::createInstance(void*) { return static_cast<IAudioProcessor*>(new velkAudioProcessor); }

velkAudioProcessor::velkAudioProcessor()
    : m_plugin(this, velklib::PluginType::Vst3),
      m_logTimer(VSTGUI::makeOwned<VSTGUI::CVSTGUITimer>([](VSTGUI::CVSTGUITimer*) { velklib::logging::flush(); },
                                                         kLogMilliseconds))
{
	// Room for 512 events with 32 system-exclusive bytes each, made here so ordinary blocks need
	// no allocation on the audio thread.
	m_blockEvents.reserve(kBlockEvents, kBlockSysexBytes);
	m_converted.sysex.reserve(kBlockSysexBytes);
	for (const ControllerParameter& controller : kControllerParameters)
		m_controllerValues[controller.id - kFirstControllerId] = static_cast<float>(controller.defaultValue);
	addUnit("Root", kRootUnitId, kNoParentUnitId, kProgramListId);
	auto programs = std::make_unique<ProgramList>("Single", kProgramListId, kRootUnitId);
	// One program list holds every single and then every multi, the order that selectProgram and
	// getParamNormalized rely on.
	for (uint32 program = 0; program < totalPresetCount(); ++program)
		programs->addProgram(toUtf16(presetName(program)));
	addProgramList(std::move(programs));
}

velkAudioProcessor::~velkAudioProcessor() = default;

tresult velkAudioProcessor::queryInterface(const TUID iid, void** obj)
{
	// Requests for IMidiMapping get this object; every other interface is left to the base.
	if (answerInterface<IMidiMapping>(iid, obj, this))
		return kResultOk;
	return SingleComponentEffect::queryInterface(iid, obj);
}

tresult velkAudioProcessor::setUp(FUnknown* context)
{
	addAudioOutput("Stereo Out", SpeakerArr::kStereo, kMain, kDefaultActive);
	addAudioOutput("Source / Multi 3", SpeakerArr::kMono, kMain, 0);
	addAudioOutput("Source / Multi 4", SpeakerArr::kMono, kMain, 0);
	for (const char* name : {"Multi 5", "Multi 6", "Multi 7", "Multi 8"})
		addAudioOutput(name, SpeakerArr::kMono, kMain, 0);
	addEventInput("Midi In", 16);
	addEventOutput("Midi Out", 16);
	// Only bit 0, the stereo bus active by default, is set; activateBus maintains the other bits.
	m_activeOutputs = 1;
	return kResultOk;
}

tresult velkAudioProcessor::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
	// The base's result is returned whatever the bookkeeping below does.
	const tresult result = SingleComponentEffect::activateBus(type, dir, index, state);
	if (type != kAudio || dir != kOutput)
		return result;
	LOG("activateBus type=", type, " dir=", dir, " index=", index, " state=", state);
	VELK_CHECK_RETURN(index >= 0 && index < kOutputBusCount, result);
	// Bus n is bit n: activating bus 2 while only the main bus is active gives 0b101.
	const uint32 bit = uint32(1) << index;
	if (state)
		m_activeOutputs |= bit;
	else
		m_activeOutputs &= ~bit;
	return result;
}

tresult velkAudioProcessor::setupProcessing(ProcessSetup& setup)
{
	// The rate reaches the facade before the base stores the setup, which prepareProcessing reads
	// back through getProcessSetup.
	m_plugin.setSampleRate(static_cast<float>(setup.sampleRate));
	const tresult result = SingleComponentEffect::setupProcessing(setup);
	prepareProcessing();
	return result;
}

tresult velkAudioProcessor::setActive(TBool state)
{
	// Activating rebuilds the processing for the buses active at that moment; deactivating leaves
	// it as it is.
	if (state)
		prepareProcessing();
	return SingleComponentEffect::setActive(state);
}

// Everything the next blocks need, made here off the audio thread: the rate conversion
// for the outputs the active buses give and the scratch channel.
void velkAudioProcessor::prepareProcessing()
{
	const ProcessSetup& setup = getProcessSetup();
	// A negative maxSamplesPerBlock counts as 0, and anything above 65536 as 65536; renderAudio
	// grows the scratch channel for longer blocks.
	const auto prepared = static_cast<uint32>(std::clamp(setup.maxSamplesPerBlock, 0, kPreparedBlockSize));
	if (m_silentOutput.size() < prepared)
		m_silentOutput.resize(prepared);
	BusInfo mainBus{};
	getBusInfo(kAudio, kOutput, 0, mainBus);
	// With only the main bus active the engine renders as many outputs as that bus has channels;
	// with any other bus active it renders every engine output.
	const auto outputs = m_activeOutputs <= 1 ? static_cast<uint32>(std::max(mainBus.channelCount, 0))
	                                          : static_cast<uint32>(kEngineOutputs);
	m_plugin.prepare(outputs, prepared);
}

tresult velkAudioProcessor::setProcessing(TBool) { return kNotImplemented; }

uint32 velkAudioProcessor::getLatencySamples() { return m_plugin.getLatency(); }

tresult velkAudioProcessor::process(ProcessData& data)
{
	const velklib::logging::RealtimeScope realtime;
	// Parameter changes are applied inside addBlockEvents, so they, and the block's events, take
	// effect before this block renders.
	addBlockEvents(data);
	// Hosts deliver parameter changes while stopped in calls without samples or buses:
	// they take effect, and the block's events wait for the next block.
	if (data.numOutputs > 0 && data.numSamples > 0)
		renderAudio(data);
	// Engine-made parameter changes are returned even in calls without samples.
	if (data.outputParameterChanges)
		reportParameterChanges(*data.outputParameterChanges);
	// MIDI output waits for a block with samples, as the audio does.
	if (data.numOutputs > 0 && data.numSamples > 0)
		sendMidiOutput(data.outputEvents);
	return kResultOk;
}

bool velkAudioProcessor::toMidiEvent(const Event& event, SMidiEvent& out)
{
	// Field by field: `out` keeps the room its system-exclusive bytes had.
	const auto shortMessage = [&](uint8_t status, uint8_t data1, uint8_t data2) {
		out.status = status;
		out.data1 = data1;
		out.data2 = data2;
		// Clearing keeps the vector's capacity, so a later system-exclusive message can reuse it.
		out.sysex.clear();
		out.offset = event.sampleOffset;
		return true;
	};
	switch (event.type)
	{
	case Event::kNoteOnEvent:
		// A note-on always sounds: the softest is velocity 1.
		return shortMessage(MidiStatus::NoteOn, static_cast<uint8_t>(event.noteOn.pitch),
		                    std::max<uint8_t>(velocityByte(event.noteOn.velocity), 1));
	// The release velocity is passed on as sent, 0 included.
	case Event::kNoteOffEvent:
		return shortMessage(MidiStatus::NoteOff, static_cast<uint8_t>(event.noteOff.pitch),
		                    velocityByte(event.noteOff.velocity));
	case Event::kDataEvent:
	{
		const DataEvent& data = event.data;
		if (data.type != DataEvent::kMidiSysEx || !data.bytes)
			return false;
		// Three bytes b0 b1 b2 that do not open a system-exclusive message become a channel
		// message with status b0 and data b1 and b2.
		if (data.size == 3 && data.bytes[0] != MidiStatus::SysexStart)
			return shortMessage(data.bytes[0], data.bytes[1], data.bytes[2]);
		// Zeroed status and data bytes, with the bytes kept in sysex, mark the event as
		// system-exclusive.
		shortMessage(0, 0, 0);
		out.sysex.assign(data.bytes, data.bytes + data.size);
		return true;
	}
	case Event::kLegacyMIDICCOutEvent:
	{
		const LegacyMIDICCOutEvent& cc = event.midiCCOut;
		const auto value = static_cast<uint8_t>(cc.value);
		// Numbers below 128 are ordinary controllers; larger ones are the SDK's pseudo-controllers
		// for pressure, bend and program change.
		if (cc.controlNumber < 128)
			return shortMessage(MidiStatus::ControlChange, cc.controlNumber, value);
		if (cc.controlNumber == kAfterTouch)
			return shortMessage(MidiStatus::ChannelPressure, value, 0);
		if (cc.controlNumber == kPitchBend)
			return shortMessage(MidiStatus::PitchBend, value, static_cast<uint8_t>(cc.value2));
		if (cc.controlNumber == kCtrlProgramChange)
			return shortMessage(MidiStatus::ProgramChange, value, 0);
		return false;
	}
	default: return false;
	}
}

bool velkAudioProcessor::controllerToMidiEvent(ParamID id, ParamValue value, int32 offset, SMidiEvent& out)
{
	const ControllerParameter* parameter = findControllerParameter(id);
	if (!parameter)
		return false;
	// Points outside 0..1 are clamped before conversion.
	value = velklib::clampNormalized(value);
	switch (parameter->status)
	{
	case MidiStatus::ControlChange:
		out = SMidiEvent::shortMessage(MidiStatus::ControlChange, parameter->controller, dataByte(value), offset);
		return true;
	case MidiStatus::PitchBend:
	{
		// The 14-bit bend is split into low and high 7 bits: 0.5 gives 8191, low 0x7F and high
		// 0x3F.
		const auto bend = static_cast<int32>(value * 16383);
		out = SMidiEvent::shortMessage(MidiStatus::PitchBend, bend & 0x7F, (bend >> 7) & 0x7F, offset);
		return true;
	}
	// Channel pressure and program change carry their value in the first data byte.
	default: out = SMidiEvent::shortMessage(parameter->status, dataByte(value), 0, offset); return true;
	}
}

// Host events and controller parameters reach the facade together, in time order.
void velkAudioProcessor::addBlockEvents(ProcessData& data)
{
	m_blockEvents.clear();
	if (data.inputEvents)
	{
		Event event{};
		// Events the host cannot return, or that have no MIDI form, are dropped.
		for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
			if (data.inputEvents->getEvent(i, event) == kResultOk && toMidiEvent(event, m_converted))
				m_blockEvents.add(m_converted);
	}
	// Runs after the host events so that controller points join the same list before sorting;
	// engine parameters and the program take effect at once, ahead of every event of the block.
	if (data.inputParameterChanges)
		applyParameterChanges(*data.inputParameterChanges);
	sortByOffset(m_blockEvents.events());
	// The facade receives events in offset order, with ties in arrival order.
	for (const SMidiEvent& event : m_blockEvents.events())
		m_plugin.addMidiEvent(event);
}

void velkAudioProcessor::applyParameterChanges(IParameterChanges& changes)
{
	for (int32 i = 0; i < changes.getParameterCount(); ++i)
	{
		IParamValueQueue* queue = changes.getParameterData(i);
		const int32 points = queue ? queue->getPointCount() : 0;
		if (points <= 0)
			continue;
		const ParamID id = queue->getParameterId();
		int32 offset = 0;
		ParamValue value = 0.0;
		// Engine parameters and the program take only the queue's last point, whatever its offset;
		// controllers turn every point into a MIDI event.
		if (isEngineParameter(id) || id == kProgramId)
		{
			if (queue->getPoint(points - 1, offset, value) != kResultOk)
				continue;
			if (id == kProgramId)
				selectProgram(value);
			else
				m_plugin.setParameter(static_cast<EParam>(id), static_cast<float>(value));
			continue;
		}
		// Any other id is ignored.
		if (id >= kFirstControllerId && id <= kLastControllerId)
			addControllerEvents(*queue, id);
	}
}

// Hosts send parameters again with the values they hold (Ardour sends every one when it
// loads a session): a controller that keeps its MIDI value makes no new message, so that
// such a repetition neither mutes the channel nor selects another program.
void velkAudioProcessor::addControllerEvents(IParamValueQueue& queue, ParamID id)
{
	// The value last taken for this controller, kept across blocks and also read by
	// getParamNormalized.
	std::atomic<float>& current = m_controllerValues[id - kFirstControllerId];
	SMidiEvent event;
	SMidiEvent unchanged;
	int32 offset = 0;
	ParamValue value = 0.0;
	for (int32 point = 0; point < queue.getPointCount(); ++point)
	{
		if (queue.getPoint(point, offset, value) != kResultOk || !controllerToMidiEvent(id, value, offset, event))
			continue;
		// The message the stored value would make, compared byte for byte: for Pan, 0.5 and 0.501
		// both give data 64, so the second point sends nothing.
		controllerToMidiEvent(id, current, offset, unchanged);
		// Stored even when no message goes out, so the next point is compared against it.
		current = static_cast<float>(velklib::clampNormalized(value));
		if (event.data1 != unchanged.data1 || event.data2 != unchanged.data2)
			m_blockEvents.add(event);
	}
}

// Singles come first in the program index space, then multis.
void velkAudioProcessor::selectProgram(ParamValue value)
{
	// Say there are 128 singles and 64 multis: last is 191, so value 0.5 gives lround(95.5) = 96,
	// single 96, and 1.0 gives 191, multi 63.
	const auto last = static_cast<double>(totalPresetCount() - 1);
	auto index = static_cast<uint32>(std::lround(last * std::clamp(value, 0.0, 1.0)));
	const uint32 singles = velklib::PresetBanks::singleCount();
	if (index >= singles)
	{
		// The play mode is switched before the index is set, so the index selects within the right
		// bank.
		m_plugin.setPlayMode(velklib::PlayMode::Multi);
		index -= singles;
	}
	else
	{
		m_plugin.setPlayMode(velklib::PlayMode::Single);
	}
	m_plugin.setCurrentPresetIndex(index);
}

void velkAudioProcessor::renderAudio(ProcessData& data)
{
	const auto sampleCount = static_cast<uint32>(std::max(data.numSamples, 0));
	AudioBusBuffers* mainBus = data.outputs;
	// The common case passes the host's own buffers straight through.
	if (m_activeOutputs <= 1 && mainBus && hasChannels(*mainBus))
	{
		m_plugin.process(mainBus->channelBuffers32, static_cast<uint32>(mainBus->numChannels), sampleCount);
		return;
	}
	// Otherwise every engine output needs a buffer, and the scratch channel grows here for blocks
	// longer than prepareProcessing allowed for.
	if (m_silentOutput.size() < sampleCount)
		m_silentOutput.resize(sampleCount);
	std::array<float*, kEngineOutputs> outputs;
	assembleOutputs(data, m_activeOutputs, m_silentOutput.data(), outputs);
	m_plugin.process(outputs.data(), kEngineOutputs, sampleCount);
}

void velkAudioProcessor::assembleOutputs(const ProcessData& data, uint32 activeOutputs, float* scratch,
                                         std::array<float*, kEngineOutputs>& outputs)
{
	// Outputs that no active bus takes all write into the scratch channel, which is never handed
	// to the host.
	outputs.fill(scratch);
	size_t next = 0;
	const int32 busCount = data.outputs ? std::min(data.numOutputs, kOutputBusCount) : 0;
	// Active buses with every channel present fill the outputs in bus order: with the main bus and
	// bus 3 active, outputs 0 and 1 go to the main bus, output 2 to bus 3, and the rest to
	// scratch.
	for (int32 bus = 0; bus < busCount && next < outputs.size(); ++bus)
	{
		const AudioBusBuffers& buffers = data.outputs[bus];
		if (!(activeOutputs & (uint32(1) << bus)) || !hasChannels(buffers))
			continue;
		for (int32 channel = 0; channel < buffers.numChannels && next < outputs.size(); ++channel)
			outputs[next++] = buffers.channelBuffers32[channel];
	}
}

// Values the engine changed itself, lowest id first; what the host refuses waits.
void velkAudioProcessor::reportParameterChanges(IParameterChanges& changes)
{
	std::lock_guard lock(m_paramChangesMutex);
	// Stops as soon as no bit is pending, so a block without engine changes costs one check.
	for (uint32 param = 0; param < kParamCount && m_paramChangesPending.any(); ++param)
	{
		if (!m_paramChangesPending.test(param))
			continue;
		int32 index = 0;
		IParamValueQueue* queue = changes.addParameterData(param, index);
		// The bits still set are reported in a later block.
		if (!queue)
		{
			LOG("Host gave up accepting more parameter changes");
			return;
		}
		// Only the latest value of each parameter is kept, at offset 0, so several changes between
		// blocks collapse into one point.
		queue->addPoint(0, m_paramChanges[param], index);
		m_paramChangesPending.reset(param);
	}
}

// The host reads the bytes of sent messages after process returns: they stay alive in
// m_midiSent until the next block.
void velkAudioProcessor::sendMidiOutput(IEventList* events)
{
	std::lock_guard lock(m_midiOutMutex);
	// The previous block's messages, which the host has read by now, are released.
	m_midiSent.clear();
	if (!events)
		return;
	size_t sent = 0;
	for (; sent < m_midiOut.size(); ++sent)
	{
		const SMidiEvent& message = m_midiOut[sent];
		Event event{};
		event.type = Event::kDataEvent;
		// The event points at the message's sysex bytes; moving the message into m_midiSent keeps
		// that buffer, so the pointer stays valid until the next block.
		event.data = DataEvent{static_cast<uint32>(message.sysex.size()), DataEvent::kMidiSysEx, message.sysex.data()};
		if (events->addEvent(event) != kResultOk)
			break;
	}
	const auto end = m_midiOut.begin() + static_cast<std::ptrdiff_t>(sent);
	m_midiSent.insert(m_midiSent.end(), std::make_move_iterator(m_midiOut.begin()), std::make_move_iterator(end));
	m_midiOut.erase(m_midiOut.begin(), end);
}

tresult velkAudioProcessor::getState(IBStream* state)
{
	// Pending UI-thread work runs first, so program names and the log are current when the host
	// saves.
	catchUpOnUserInterfaceThread();
	VELK_CHECK_RETURN(state, kInvalidArgument);
	std::vector<uint8_t> blob;
	m_plugin.getState(blob);
	// Layout: version, single count, multi count, blob size, then the blob; any failed write gives
	// kResultFalse.
	const bool written = writeInt32(*state, kStateVersion) &&
	                     writeInt32(*state, static_cast<int32>(m_plugin.getSingleCount())) &&
	                     writeInt32(*state, static_cast<int32>(m_plugin.getMultiCount())) &&
	                     writeInt32(*state, static_cast<int32>(blob.size())) &&
	                     writeBytes(*state, blob.data(), static_cast<int32>(blob.size()));
	return written ? kResultOk : kResultFalse;
}

tresult velkAudioProcessor::setState(IBStream* state)
{
	VELK_CHECK_RETURN(state, kInvalidArgument);
	uint8 versionBytes[4] = {};
	int32 read = 0;
	// A stream that yields no bytes is an empty state and counts as success; a partial version
	// field fails below.
	if (state->read(versionBytes, sizeof(versionBytes), &read) != kResultOk || read == 0)
		return kResultOk; // an empty state: nothing to restore
	int32 version = 0;
	std::memcpy(&version, versionBytes, sizeof(version));
	int32 singles = 0;
	int32 multis = 0;
	int32 blobSize = 0;
	// Versions newer than kStateVersion are refused; older ones are read with the same layout.
	if (read != sizeof(versionBytes) || version > kStateVersion || !readInt32(*state, singles) ||
	    !readInt32(*state, multis))
		return kResultFalse;
	// A state from a build with other factory banks is refused.
	if (static_cast<uint32>(singles) != m_plugin.getSingleCount() ||
	    static_cast<uint32>(multis) != m_plugin.getMultiCount())
		return kResultFalse;
	if (!readInt32(*state, blobSize))
		return kResultFalse;
	// A negative size is refused; an oversized one fails inside readBlob when the stream runs out.
	VELK_CHECK_RETURN(blobSize >= 0, kResultFalse);
	std::vector<uint8_t> blob;
	if (!readBlob(*state, blobSize, blob))
		return kResultFalse;
	// Names are refreshed whether or not the facade accepted the blob.
	const bool restored = m_plugin.setState(blob);
	// Restoring replaces the banks without telling which presets changed.
	updateProgramNamesLater(0, totalPresetCount());
	// Runs the name update just queued now, instead of waiting for the next UI-thread call.
	catchUpOnUserInterfaceThread();
	return restored ? kResultOk : kResultFalse;
}

int32 velkAudioProcessor::getParameterCount() { return kParameterCount; }

tresult velkAudioProcessor::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
	VELK_CHECK_RETURN(paramIndex >= 0 && paramIndex < kParameterCount, kResultFalse);
	const auto id = static_cast<ParamID>(paramIndex);
	info = ParameterInfo{};
	info.id = id;
	info.unitId = kRootUnitId;
	if (isEngineParameter(id))
	{
		const velklib::CParam& descriptor = g_params[id];
		copyString128(info.title, descriptor.m_name);
		copyString128(info.shortTitle, descriptor.m_name);
		// A stepped parameter gets max - min steps: a range 0..3 gives 3 steps, which is 4 values.
		info.stepCount = descriptor.m_step > 0.0f ? static_cast<int32>(descriptor.m_max - descriptor.m_min) : 0;
		// The default as a fraction of the range: default 2 in 0..4 gives 0.5.
		info.defaultNormalizedValue = (descriptor.m_default - descriptor.m_min) / (descriptor.m_max - descriptor.m_min);
		// Wave selectors are lists; other ids up to Param_Name10 keep no flags.
		if (id >= velklib::Param_SourceS1Wave && id <= velklib::Param_SourceS4Wave)
			info.flags = kCanAutomate | kIsList;
		else if (id > velklib::Param_Name10)
			info.flags = kCanAutomate;
		return kResultOk;
	}
	// Controller, program and reserved ids are automatable unless changed below.
	info.flags = kCanAutomate;
	if (const ControllerParameter* controller = findControllerParameter(id))
	{
		copyString128(info.title, controller->title);
		info.defaultNormalizedValue = controller->defaultValue;
	}
	else if (id == kProgramId)
	{
		copyString128(info.title, "Program");
		info.stepCount = static_cast<int32>(totalPresetCount() - 1);
		// The program parameter replaces the flags: a list with one step per preset after the
		// first.
		info.flags = kIsProgramChange | kIsList;
	}
	else
	{
		copyString128(info.title, "Reserved");
	}
	// The short title is the same text as the title.
	copyString16(info.shortTitle, 128, info.title);
	return kResultOk;
}

tresult velkAudioProcessor::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
	VELK_CHECK_RETURN(string, kResultFalse);
	if (!isEngineParameter(id))
	{
		// Every parameter outside the engine shows the same text.
		copyString128(string, "Midi");
		return kResultOk;
	}
	const auto param = static_cast<EParam>(id);
	const velklib::CParam& descriptor = g_params[id];
	copyString128(string,
	              descriptor.formatValue(param, static_cast<float>(normalizedParamToPlain(id, valueNormalized))));
	return kResultOk;
}

ParamValue velkAudioProcessor::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
	if (!isEngineParameter(id))
		return 0.0;
	const velklib::CParam& descriptor = g_params[id];
	// A linear mapping: 0.25 on a range of 0..100 gives 25.
	return descriptor.m_min + static_cast<float>(valueNormalized) * (descriptor.m_max - descriptor.m_min);
}

ParamValue velkAudioProcessor::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
	if (!isEngineParameter(id))
		return 0.0;
	const velklib::CParam& descriptor = g_params[id];
	// The inverse of normalizedParamToPlain: 25 on 0..100 gives 0.25.
	return (plainValue - descriptor.m_min) / (descriptor.m_max - descriptor.m_min);
}

ParamValue velkAudioProcessor::getParamNormalized(ParamID id)
{
	catchUpOnUserInterfaceThread();
	if (isEngineParameter(id))
		return m_plugin.getParameter(static_cast<EParam>(id));
	if (id >= kFirstControllerId && id <= kLastControllerId)
		return m_controllerValues[id - kFirstControllerId];
	VELK_CHECK_RETURN(id <= kProgramId, 0.0);
	if (id != kProgramId)
		return 0.0;
	// Multis follow the singles in the program list, so a multi's position is offset by the single
	// count.
	uint32 position = m_plugin.getCurrentPresetIndex();
	if (m_plugin.getPlayMode() == velklib::PlayMode::Multi)
		position += velklib::PresetBanks::singleCount();
	// Say there are 128 singles and 64 multis: multi 0 is position 128, which gives 128 / 191.
	return static_cast<ParamValue>(position) / (totalPresetCount() - 1);
}

// The engine changes only through process; an open editor follows the host here.
tresult velkAudioProcessor::setParamNormalized(ParamID id, ParamValue value)
{
	LOG("setParamNormalized ", id, " ", value);
	// Ids above the program id are refused; every other id is accepted even when nothing is done
	// with it.
	VELK_CHECK_RETURN(id <= kProgramId, kResultFalse);
	// Only engine parameters reach an open editor; without an editor the call changes nothing.
	VelkEditor* editor = m_editorView ? m_editorView->getEditor() : nullptr;
	if (isEngineParameter(id) && editor)
	{
		velklib::PluginToEditorEvent event;
		event.param = static_cast<EParam>(id);
		event.value = static_cast<float>(value);
		editor->onEvent(event);
	}
	return kResultOk;
}

IPlugView* velkAudioProcessor::createView(FIDString name)
{
	// One view at a time, and only for the name "editor"; any other request gets null.
	if (m_editorView || !name || std::string_view(name) != "editor")
		return nullptr;
	// The rectangle kept from the last closed view, or null before any view has closed.
	m_editorView = new velkEditController(this, m_editorRect ? &*m_editorRect : nullptr, m_plugin);
	return m_editorView;
}

void velkAudioProcessor::onViewRemoved(velkEditController* view)
{
	// A view that is no longer the current one leaves the stored rectangle and pointer alone.
	if (view != m_editorView)
		return;
	// The view's size is read before the pointer is dropped, and createView uses it next time.
	view->updateRectFromEditor();
	m_editorRect = view->getRect();
	m_editorView = nullptr;
}

tresult velkAudioProcessor::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
	catchUpOnUserInterfaceThread();
	return SingleComponentEffect::getProgramListInfo(listIndex, info);
}

tresult velkAudioProcessor::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
	catchUpOnUserInterfaceThread();
	return SingleComponentEffect::getProgramName(listId, programIndex, name);
}

tresult velkAudioProcessor::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber controller,
                                                        ParamID& id)
{
	// Only the first event bus maps controllers; the channel is not looked at, so every channel
	// maps the same way.
	VELK_CHECK_RETURN(busIndex == 0, kResultFalse);
	for (const ControllerParameter& parameter : kControllerParameters)
	{
		// The first match in table order wins.
		if (parameter.assignedController == controller)
		{
			id = parameter.id;
			return kResultTrue;
		}
	}
	return kResultFalse;
}

uint32 velkAudioProcessor::totalPresetCount()
{
	return velklib::PresetBanks::singleCount() + velklib::PresetBanks::multiCount();
}

std::string velkAudioProcessor::presetName(uint32 programIndex) const
{
	const uint32 singles = velklib::PresetBanks::singleCount();
	if (programIndex < singles)
	{
		velklib::SinglePreset single;
		// A preset the facade cannot return yields an empty name.
		return m_plugin.getSingle(single, programIndex) ? single.name : std::string();
	}
	velklib::MultiPreset multi;
	return m_plugin.getMulti(multi, programIndex - singles) ? multi.name : std::string();
}

void velkAudioProcessor::updateProgramNames(uint32 first, uint32 count)
{
	const uint32 total = totalPresetCount();
	// A range that starts past the end does nothing; one that runs past it stops at the last
	// preset.
	if (first >= total)
		return;
	// With total 192, first 190 and count 10: end = 190 + min(10, 2) = 192.
	const uint32 end = first + std::min(count, total - first);
	for (uint32 program = first; program < end; ++program)
	{
		const std::u16string name = toUtf16(presetName(program));
		String128 current = {};
		SingleComponentEffect::getProgramName(kProgramListId, static_cast<int32>(program), current);
		// Unchanged names send no notification to the host.
		if (name == std::u16string_view(current))
			continue;
		setProgramName(kProgramListId, static_cast<int32>(program), name.c_str());
		notifyProgramListChange(kProgramListId, static_cast<int32>(program));
	}
}

// Hosts that lend no run loop while no editor is open still call here on their UI thread.
void velkAudioProcessor::catchUpOnUserInterfaceThread()
{
	// Deferred calls run first, then a full refresh if the queue overflowed, then the log is
	// written.
	m_delayedCalls.runPending();
	updateStaleProgramNames();
	velklib::logging::flush();
}

// Any thread, the audio thread too: the names are compared and sent on the UI thread.
void velkAudioProcessor::updateProgramNamesLater(uint32 first, uint32 count)
{
	// When the deferred queue has no room, the whole list is marked stale and the next UI-thread
	// call compares every name.
	if (!m_delayedCalls.delayCall(
	        velkDelayedCalls::callOf<&velkAudioProcessor::runProgramNameUpdate>(this, first, count)))
		m_programNamesStale = true;
}

void velkAudioProcessor::updateMultiNamesLater(uint32 first, uint32 count)
{
	// Multi indices are shifted past the singles into the program list's numbering.
	updateProgramNamesLater(velklib::PresetBanks::singleCount() + first, count);
}

void velkAudioProcessor::runProgramNameUpdate(uint32 first, uint32 count)
{
	// A pending full refresh runs before the range, and names it has already updated are then
	// skipped as unchanged.
	updateStaleProgramNames();
	updateProgramNames(first, count);
}

// A UI thread that did not run for long left the deferred calls no room: every name is compared.
void velkAudioProcessor::updateStaleProgramNames()
{
	// exchange reads the flag and clears it in one step, so a flag set meanwhile on another thread
	// is not lost.
	if (m_programNamesStale.exchange(false))
		updateProgramNames(0, totalPresetCount());
}

void velkAudioProcessor::onSingleModified(uint32_t index) { updateProgramNamesLater(index, 1); }

void velkAudioProcessor::onActiveSingleModified(uint32_t index) { updateProgramNamesLater(index, 1); }

void velkAudioProcessor::onSinglesModified(uint32_t first, uint32_t count) { updateProgramNamesLater(first, count); }

void velkAudioProcessor::onMultiModified(uint32_t index) { updateMultiNamesLater(index, 1); }

void velkAudioProcessor::onActiveMultiModified(uint32_t index) { updateMultiNamesLater(index, 1); }

void velkAudioProcessor::onMultisModified(uint32_t first, uint32_t count) { updateMultiNamesLater(first, count); }

void velkAudioProcessor::sendMidi(const SMidiEvent& event)
{
	std::lock_guard lock(m_midiOutMutex);
	// Queued for sendMidiOutput at the end of the next block that has samples.
	m_midiOut.push_back(event);
}

void velkAudioProcessor::onParameterChanged(EParam param, float value)
{
	const auto index = static_cast<uint32>(param);
	// Only engine parameters are reported to the host.
	if (index >= kParamCount)
		return;
	std::lock_guard lock(m_paramChangesMutex);
	// A later change before the next block overwrites the value, and the pending bit is set only
	// once.
	m_paramChanges[index] = value;
	m_paramChangesPending.set(index);
}
