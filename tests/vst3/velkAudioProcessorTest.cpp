/*
 * Drives velkAudioProcessor through its VST3 interfaces in this process, the way a host does. Each
 * fixture test starts from a processor that has been initialized, set up for real-time processing
 * at 48 kHz in 256-sample blocks, and activated; TearDown undoes this in reverse order. The
 * helpers build host events, event lists that keep the event pointers the processor writes,
 * parameter-change lists with a capacity, a stream that refuses writes, and seven output buses.
 * Tests feed one block per process() call and read outputs.energy to tell sound from exact
 * silence. Static tests check event and controller translation on their own, with no processor
 * instance.
 */
#include "base/midi.h"
#include "support/logCapture.h"
#include "velkAudioProcessor.h"
#include "pluginhost/vst3HostObjects.h"

#include "platform/vst3/vst3RunLoop.h"
#include "platform/vst3/vst3Stream.h"
#include "platform/vst3/vst3Strings.h"
#include "velklib/parameterconverter.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>

// The processor driven in-process through its VST3 interfaces, as a host drives it.
using namespace vst3;
using namespace pluginhost::vst3objects;
using velklib::SMidiEvent;

namespace
{
	// One size for setup's maximum block, for every process call's sample count, and for every
	// output buffer.
	constexpr int32 kBlock = 256;
	// Bus 0 is stereo and buses 1 to 6 mono; index 7 is refused by activateBus.
	constexpr int32 kOutputBuses = 7;

	// Not static data: the factory banks are built from the library's own static data.
	uint32 singles() { return velklib::PresetBanks::singleCount(); }

	// Together with singles(), gives the program list: singles first, then multis.
	uint32 multis() { return velklib::PresetBanks::multiCount(); }

	// NoteOnEvent fields in SDK order: channel, pitch, tuning, velocity, length, and noteId -1 for
	// none.
	Event noteOn(int32 offset, int16 channel, int16 pitch, float velocity)
	{
		Event event{};
		event.sampleOffset = offset;
		event.type = Event::kNoteOnEvent;
		event.noteOn = NoteOnEvent{channel, pitch, 0.0f, velocity, 0, -1};
		return event;
	}

	// The event points into the vector's storage, so the vector must outlive every use of the
	// event.
	Event dataEvent(const std::vector<uint8>& bytes, int32 offset = 0)
	{
		Event event{};
		event.sampleOffset = offset;
		event.type = Event::kDataEvent;
		event.data = DataEvent{static_cast<uint32>(bytes.size()), DataEvent::kMidiSysEx, bytes.data()};
		return event;
	}

	// The channel is fixed at 5; the translation tests expect it dropped and the message placed on
	// channel one.
	Event legacyController(uint8 controller, int8 value, int8 value2 = 0)
	{
		Event event{};
		event.type = Event::kLegacyMIDICCOutEvent;
		event.midiCCOut = LegacyMIDICCOutEvent{controller, 5, value, value2};
		return event;
	}

	// Keeps the plug-in's pointers as they are, as hosts that read the events after process do.
	class BorrowingEventList : public HostOwned<IEventList>
	{
	public:
		// Capacity only limits addEvent; add, used to fill inputs, ignores it.
		explicit BorrowingEventList(int32 capacity = 1000) : m_capacity(capacity) {}

		int32 getEventCount() override { return static_cast<int32>(events.size()); }
		tresult getEvent(int32 index, Event& e) override
		{
			// at() throws for an index outside the list instead of reading past it.
			e = events.at(static_cast<size_t>(index));
			return kResultOk;
		}
		// Refuses with kResultFalse once full. Events are stored by value, so a data event keeps
		// pointing at the processor's bytes, which the processor must keep alive.
		tresult addEvent(Event& e) override
		{
			if (getEventCount() >= m_capacity)
				return kResultFalse;
			events.push_back(e);
			return kResultOk;
		}
		void add(const Event& e) { events.push_back(e); }

		std::vector<Event> events;

	private:
		int32 m_capacity;
	};

	// Takes at most `capacity` parameter queues a block.
	class LimitedParameterChanges : public ParameterChanges
	{
	public:
		explicit LimitedParameterChanges(int32 capacity) : m_capacity(capacity) {}
		IParamValueQueue* addParameterData(const ParamID& id, int32& index) override
		{
			// Past the capacity a null queue is returned, which the processor must take as the
			// host giving up.
			return getParameterCount() < m_capacity ? ParameterChanges::addParameterData(id, index) : nullptr;
		}

	private:
		int32 m_capacity;
	};

	// A stream that takes no byte, like a full disk.
	class RefusingStream : public MemoryStream
	{
	public:
		// Reports zero bytes written and fails, so getState cannot complete.
		tresult write(void*, int32, int32* written) override
		{
			if (written)
				*written = 0;
			return kResultFalse;
		}
	};

	// Audio of one block on all seven output buses: bus 0 stereo, buses 1..6 mono.
	struct Outputs
	{
		// A deque keeps earlier buffers where they are when more are added, so the stored channel
		// pointers stay valid. All samples start at 0.
		Outputs()
		{
			for (int32 bus = 0; bus < kOutputBuses; ++bus)
			{
				const int32 channels = bus == 0 ? 2 : 1;
				for (int32 c = 0; c < channels; ++c)
					pointers[bus].push_back(samples.emplace_back(kBlock, 0.0f).data());
				// AudioBusBuffers{numChannels, silenceFlags}; the channel pointers are set after
				// the aggregate.
				buses[bus] = AudioBusBuffers{channels, 0, {}};
				buses[bus].channelBuffers32 = pointers[bus].data();
			}
		}

		// Sum of squared samples over every channel of the bus for the last block; 0 means exact
		// silence.
		double energy(int32 bus) const
		{
			double sum = 0.0;
			for (float* channel : pointers[bus])
				sum += std::inner_product(channel, channel + kBlock, channel, 0.0);
			return sum;
		}

		std::deque<std::vector<float>> samples;
		std::vector<float*> pointers[kOutputBuses];
		AudioBusBuffers buses[kOutputBuses];
	};

	class Processor : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// No host context is given.
			ASSERT_EQ(processor->initialize(nullptr), kResultOk);
			// ProcessSetup fields: processing mode, sample size, largest block, sample rate.
			ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
			ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
			// Activation comes after processing setup.
			processor->setActive(true);
		}

		void TearDown() override
		{
			// Deactivate before terminate, the reverse of SetUp.
			processor->setActive(false);
			processor->terminate();
		}

		// One block; the lists are the host's for this block.
		void process(IEventList* events = nullptr, IParameterChanges* changes = nullptr,
		             IEventList* outputEvents = nullptr, IParameterChanges* outputChanges = nullptr)
		{
			// ProcessData fields in SDK order: mode, sample size, samples, input bus count, output
			// bus count, inputs, outputs, input changes, output changes, input events, output
			// events, context; there are no input buses and all seven output buses.
			ProcessData data{kRealtime,     kSample32, kBlock,        0,      kOutputBuses, nullptr,
			                 outputs.buses, changes,   outputChanges, events, outputEvents, nullptr};
			ASSERT_EQ(processor->process(data), kResultOk);
		}

		void processParameter(ParamID id, ParamValue value)
		{
			// One point at offset 0, applied by a single block.
			ParameterChanges changes;
			changes.addPoint(id, 0, value);
			process(nullptr, &changes);
		}

		std::string programName(int32 index)
		{
			String128 name = {};
			// Names come from the processor's program list and are converted to UTF-8.
			EXPECT_EQ(processor->getProgramName(velkAudioProcessor::kProgramListId, index, name), kResultOk);
			return toUtf8(name);
		}

		// adopt takes over the reference new starts with, so the pointer releases the processor
		// when the test ends.
		IPtr<velkAudioProcessor> processor = IPtr<velkAudioProcessor>::adopt(new velkAudioProcessor);
		Outputs outputs;
	};

	SMidiEvent translated(const Event& event)
	{
		SMidiEvent out;
		// Translation of each event passed here must succeed.
		EXPECT_TRUE(velkAudioProcessor::toMidiEvent(event, out));
		return out;
	}

	std::vector<uint8> bytesOf(const SMidiEvent& e)
	{
		// A short message is compared as its three bytes, a system-exclusive message as its own
		// bytes.
		return e.sysex.empty() ? std::vector<uint8>{e.status, e.data1, e.data2} : e.sysex;
	}
}

// A note on channel 4 comes out with the channel-one status byte and velocity 0.5 becomes 63;
// note-off velocity 1.0 becomes 127; data events come out byte for byte whether three bytes or
// longer; the sample offset is copied.
TEST(ProcessorEvents, HostEventsBecomeMidiOnChannelOne)
{
	const std::vector<uint8> shortMessage{0x90, 0x40, 0x7F};
	const std::vector<uint8> threeSysex{0xF0, 0x7D, 0xF7};
	const std::vector<uint8> longSysex{0xF0, 0x40, 0x00, 0x01, 0xF7};
	Event noteOff{};
	noteOff.type = Event::kNoteOffEvent;
	noteOff.noteOff = NoteOffEvent{3, 61, 1.0f, -1, 0.0f};
	const struct
	{
		Event event;
		std::vector<uint8> midi;
	} cases[] = {
	    {noteOn(17, 4, 60, 0.5f), {MidiStatus::NoteOn, 60, 63}},
	    {noteOff, {MidiStatus::NoteOff, 61, 127}},
	    {dataEvent(shortMessage), shortMessage},
	    {dataEvent(threeSysex), threeSysex},
	    {dataEvent(longSysex), longSysex},
	    {legacyController(7, 99), {MidiStatus::ControlChange, MidiController::ChannelVolume, 99}},
	    {legacyController(kAfterTouch, 33), {MidiStatus::ChannelPressure, 33, 0}},
	    {legacyController(kPitchBend, 0x11, 0x40), {MidiStatus::PitchBend, 0x11, 0x40}},
	    {legacyController(kCtrlProgramChange, 12), {MidiStatus::ProgramChange, 12, 0}},
	};
	for (const auto& c : cases)
	{
		const SMidiEvent midi = translated(c.event);
		EXPECT_EQ(bytesOf(midi), c.midi);
		EXPECT_EQ(midi.offset, c.event.sampleOffset);
	}
	SMidiEvent skipped;
	Event pressure{};
	pressure.type = Event::kPolyPressureEvent;
	// Polyphonic pressure is not translated, nor a legacy controller number the processor does not
	// know, such as 131.
	EXPECT_FALSE(velkAudioProcessor::toMidiEvent(pressure, skipped));
	EXPECT_FALSE(velkAudioProcessor::toMidiEvent(legacyController(131, 0), skipped));
}

// Hosts send velocities as they have them: a note-on never turns into a note-off, and
// values outside 0..1 (NaN too) count as the nearer end.
TEST(ProcessorEvents, VelocitiesBecomeDataBytesWithinTheirRange)
{
	// Trace of the table: 0.5/127 gives a note-off velocity of 0 but a note-on velocity of 1, so
	// it stays a note-on; 1/127 gives 1 for both; 1.5 gives 127; -1 and NaN give 1 on and 0 off.
	Event noteOff{};
	noteOff.type = Event::kNoteOffEvent;
	const struct
	{
		float velocity;
		uint8 noteOn;
		uint8 noteOff;
	} cases[] = {
	    {0.0f, 1, 0},     {0.5f / 127.0f, 1, 0}, {1.0f / 127.0f, 1, 1}, {1.0f, 127, 127},
	    {1.5f, 127, 127}, {-1.0f, 1, 0},         {std::nanf(""), 1, 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.velocity);
		EXPECT_EQ(translated(noteOn(0, 0, 60, c.velocity)).data2, c.noteOn);
		noteOff.noteOff = NoteOffEvent{0, 60, c.velocity, -1, 0.0f};
		EXPECT_EQ(translated(noteOff).data2, c.noteOff);
	}
}

TEST(ProcessorEvents, ControllerParametersMakeTheirMessages)
{
	const struct
	{
		ParamID id;
		ParamValue value;
		std::vector<uint8> midi;
	} cases[] = {
	    {210, 1.0, {MidiStatus::ControlChange, MidiController::ModWheel, 127}},
	    {211, 0.0, {MidiStatus::ControlChange, MidiController::RegisteredParameterLsb, 0}},
	    {212, 0.0, {MidiStatus::ControlChange, MidiController::RegisteredParameterMsb, 0}},
	    {213, 2 / 127.0, {MidiStatus::ControlChange, MidiController::BankSelectLsb, 2}}, // bank select, as it arrived
	    {214, 12 / 127.0, {MidiStatus::ControlChange, MidiController::DataEntry, 12}},
	    {215, 0.5, {MidiStatus::ControlChange, MidiController::ChannelVolume, 64}},
	    {217, 1.0, {MidiStatus::ControlChange, MidiController::HoldPedal, 127}},
	    {219, 0.0, {MidiStatus::ControlChange, MidiController::OmniOn, 0}},
	    {220, 0.0, {MidiStatus::ControlChange, MidiController::OmniOff, 0}},
	    {221, 8192 / 16383.0, {MidiStatus::PitchBend, 0x00, 0x40}},
	    {221, 1.0, {MidiStatus::PitchBend, 0x7F, 0x7F}},
	    {222, 0.25, {MidiStatus::ChannelPressure, 32, 0}},
	    {223, 5 / 127.0, {MidiStatus::ProgramChange, 5, 0}},
	    // Values outside 0..1 count as the nearer end, NaN as 0.
	    {215, 1.5, {MidiStatus::ControlChange, MidiController::ChannelVolume, 127}},
	    {215, -1.0, {MidiStatus::ControlChange, MidiController::ChannelVolume, 0}},
	    {215, std::nan(""), {MidiStatus::ControlChange, MidiController::ChannelVolume, 0}},
	    {221, 2.0, {MidiStatus::PitchBend, 0x7F, 0x7F}},
	    {221, std::nan(""), {MidiStatus::PitchBend, 0x00, 0x00}},
	    {223, -0.5, {MidiStatus::ProgramChange, 0, 0}},
	};
	for (const auto& c : cases)
	{
		SMidiEvent midi;
		// The offset 9 passed in is the offset of the message made.
		ASSERT_TRUE(velkAudioProcessor::controllerToMidiEvent(c.id, c.value, 9, midi)) << c.id;
		EXPECT_EQ(bytesOf(midi), c.midi) << c.id << " at " << c.value;
		EXPECT_EQ(midi.offset, 9);
	}
	SMidiEvent none;
	// Id 209 lies below the controller ids and 224 is the program parameter; neither makes a
	// message.
	EXPECT_FALSE(velkAudioProcessor::controllerToMidiEvent(209, 1.0, 0, none));
	EXPECT_FALSE(velkAudioProcessor::controllerToMidiEvent(224, 1.0, 0, none));
}

TEST_F(Processor, MapsTheMidiControllersOfItsFirstBus)
{
	// The controllers of bus 0 and the parameter each maps to, ids 210 to 223 in turn.
	const std::pair<CtrlNumber, ParamID> mapped[] = {{MidiController::ModWheel, 210},
	                                                 {MidiController::RegisteredParameterLsb, 211},
	                                                 {MidiController::RegisteredParameterMsb, 212},
	                                                 {MidiController::BankSelectLsb, 213},
	                                                 {MidiController::DataEntry, 214},
	                                                 {MidiController::ChannelVolume, 215},
	                                                 {MidiController::Pan, 216},
	                                                 {MidiController::HoldPedal, 217},
	                                                 {MidiController::AllNotesOff, 218},
	                                                 {MidiController::OmniOn, 219},
	                                                 {MidiController::OmniOff, 220},
	                                                 {kPitchBend, 221},
	                                                 {kAfterTouch, 222},
	                                                 {kCtrlProgramChange, 223}};
	for (const auto& [controller, id] : mapped)
	{
		ParamID found = 0;
		// Any channel gives the same answer; 9 is arbitrary.
		EXPECT_EQ(processor->getMidiControllerAssignment(0, 9, controller, found), kResultTrue);
		EXPECT_EQ(found, id);
	}
	ParamID found = 0;
	for (CtrlNumber controller : {0, 38, 131})
		EXPECT_EQ(processor->getMidiControllerAssignment(0, 0, controller, found), kResultFalse);
	// Bus 1 has no assignments.
	EXPECT_EQ(processor->getMidiControllerAssignment(1, 0, 7, found), kResultFalse);
}

TEST_F(Processor, DescribesEveryParameter)
{
	// Ids run 0 to 224, the index of each parameter being its id.
	ASSERT_EQ(processor->getParameterCount(), 225);
	for (int32 index = 0; index < 225; ++index)
	{
		ParameterInfo info;
		std::memset(&info, 0xAB, sizeof(info)); // what a host passed must not show through
		ASSERT_EQ(processor->getParameterInfo(index, info), kResultOk);
		EXPECT_EQ(info.id, static_cast<ParamID>(index));
		EXPECT_EQ(info.unitId, kRootUnitId);
		EXPECT_FALSE(toUtf8(info.title).empty()) << index;
		EXPECT_EQ(toUtf8(info.units), "");
		EXPECT_GE(info.defaultNormalizedValue, 0.0);
		EXPECT_LE(info.defaultNormalizedValue, 1.0);
		const ParamValue value = processor->getParamNormalized(info.id);
		// Current values also lie in 0..1.
		EXPECT_TRUE(value >= 0.0 && value <= 1.0) << index << ": " << value;
	}
	// Parameter 0 has no flags but 95 steps; the program parameter is a program-change list with
	// one step fewer than the number of programs.
	const struct
	{
		ParamID id;
		int32 flags;
		int32 steps;
		const char* title;
	} cases[] = {
	    {0, 0, 95, nullptr},
	    {10, kCanAutomate, 99, "Volume"},
	    {39, kCanAutomate | kIsList, 255, "Wave"},
	    {107, kCanAutomate, 0, "Mix 1/2"},
	    {215, kCanAutomate, 0, "Channel Volume"},
	    {224, kIsProgramChange | kIsList, static_cast<int32>(singles() + multis() - 1), "Program"},
	};
	for (const auto& c : cases)
	{
		ParameterInfo info{};
		processor->getParameterInfo(static_cast<int32>(c.id), info);
		EXPECT_EQ(info.flags, c.flags) << c.id;
		EXPECT_EQ(info.stepCount, c.steps) << c.id;
		if (c.title)
		{
			EXPECT_EQ(toUtf8(info.title), c.title);
		}
	}
	ParameterInfo info{};
	// Indices on either side of the range are refused.
	EXPECT_EQ(processor->getParameterInfo(225, info), kResultFalse);
	EXPECT_EQ(processor->getParameterInfo(-1, info), kResultFalse);
}

TEST_F(Processor, ConvertsAndDisplaysEngineParametersOnly)
{
	// For engine parameter 10, normalized 1.0 converts to a plain value of 100.
	EXPECT_FLOAT_EQ(processor->normalizedParamToPlain(10, 1.0), 100.0f);
	EXPECT_FLOAT_EQ(processor->plainParamToNormalized(10, 1.0), 0.0f);
	// Controller parameters are not converted: the plain value is 0 and the display text is
	// "Midi".
	EXPECT_EQ(processor->normalizedParamToPlain(215, 0.5), 0.0);
	String128 text = {};
	EXPECT_EQ(processor->getParamStringByValue(215, 0.5, text), kResultOk);
	EXPECT_EQ(toUtf8(text), "Midi");
	EXPECT_EQ(processor->getParamStringByValue(velklib::Param_SourceS1Mute, 1.0, text), kResultOk);
	EXPECT_NE(toUtf8(text), "Midi");
	ParamValue value = 0.0;
	// Text is not parsed back into a value.
	EXPECT_EQ(processor->getParamValueByString(10, text, value), kResultFalse);
	EXPECT_EQ(processor->setParamNormalized(224, 0.5), kResultOk);
	// The program parameter can be set; an id past it cannot.
	EXPECT_EQ(processor->setParamNormalized(225, 0.5), kResultFalse);
}

TEST_F(Processor, TheProgramParameterSelectsSinglesThenMultis)
{
	// The program value times last is the position in the list; positions from singles() on are
	// multis and switch the mode to 1. For example, singles()/last selects the first multi.
	const double last = singles() + multis() - 1;
	const struct
	{
		ParamValue value;
		double position;
	} cases[] = {{0.0, 0},
	             {1.0, last},
	             {singles() / last, double(singles())},
	             {5.0 / last, 5},
	             {(singles() - 1) / last, singles() - 1.0}};
	for (const auto& c : cases)
	{
		processParameter(velkAudioProcessor::kProgramId, c.value);
		EXPECT_NEAR(processor->getParamNormalized(velkAudioProcessor::kProgramId) * last, c.position, 1e-6) << c.value;
		EXPECT_FLOAT_EQ(processor->getParamNormalized(velklib::Param_Mode), c.position >= singles() ? 1.0f : 0.0f);
	}
}

TEST_F(Processor, OnlyTheLastPointOfAnEngineParameterCounts)
{
	ParameterChanges changes;
	// Two points in one block; the one at offset 100 is the one that stays.
	changes.addPoint(velklib::Param_LfoSpeed, 0, 0.2);
	changes.addPoint(velklib::Param_LfoSpeed, 100, 0.7);
	process(nullptr, &changes);
	EXPECT_FLOAT_EQ(processor->getParamNormalized(velklib::Param_LfoSpeed), 0.7f);
}

TEST_F(Processor, ControllerParametersKeepTheValuesTheHostSent)
{
	// Channel volume starts at 1.0 and pitch bend at its centre, 8192/16383.
	EXPECT_EQ(processor->getParamNormalized(215), 1.0);
	EXPECT_FLOAT_EQ(processor->getParamNormalized(221), 8192 / 16383.0f);
	processParameter(215, 0.25);
	EXPECT_FLOAT_EQ(processor->getParamNormalized(215), 0.25f);
	// 1.5 is kept as 1.0 and NaN as 0.0.
	processParameter(215, 1.5);
	EXPECT_EQ(processor->getParamNormalized(215), 1.0);
	processParameter(216, std::nan(""));
	EXPECT_EQ(processor->getParamNormalized(216), 0.0);
}

// Stopped hosts send parameter changes in calls without samples or buses: they take
// effect, and what they make waits for the next block, without audio or MIDI output.
TEST_F(Processor, ParameterChangesArriveWhileTheHostIsStopped)
{
	// The first pass has no buses at all, the second all seven buses with zero samples; the pass
	// with buses selects program 20 and the other program 0.
	for (const bool withBuses : {false, true})
	{
		SCOPED_TRACE(withBuses ? "buses without samples" : "no buses");
		const double program = 20.0 / (singles() + multis() - 1);
		ParameterChanges changes;
		changes.addPoint(velkAudioProcessor::kProgramId, 0, withBuses ? program : 0.0);
		changes.addPoint(velklib::Param_LfoSpeed, 0, withBuses ? 0.75 : 0.25);
		// The hold pedal here is a parameter change with no block to play in.
		changes.addPoint(217, 0, 1.0); // the hold pedal, as a controller event
		BorrowingEventList output;
		ProcessData stopped{kRealtime,
		                    kSample32,
		                    0,
		                    0,
		                    withBuses ? kOutputBuses : 0,
		                    nullptr,
		                    withBuses ? outputs.buses : nullptr,
		                    &changes,
		                    nullptr,
		                    nullptr,
		                    &output,
		                    nullptr};
		ASSERT_EQ(processor->process(stopped), kResultOk);
		EXPECT_DOUBLE_EQ(processor->getParamNormalized(velkAudioProcessor::kProgramId), withBuses ? program : 0.0);
		EXPECT_FLOAT_EQ(processor->getParamNormalized(velklib::Param_LfoSpeed), withBuses ? 0.75f : 0.25f);
		// The processor writes no output events in a call without samples.
		EXPECT_TRUE(output.events.empty());
	}
	// The pedal arrives with the next block: a note released under it keeps sounding.
	BorrowingEventList notes;
	notes.add(noteOn(0, 0, 60, 1.0f));
	Event noteOff{};
	noteOff.type = Event::kNoteOffEvent;
	noteOff.sampleOffset = 100;
	noteOff.noteOff = NoteOffEvent{0, 60, 0.5f, -1, 0.0f};
	notes.add(noteOff);
	process(&notes);
	// Two hundred further blocks, 51200 samples, about a second at 48 kHz; the energy is that of
	// the last block only.
	for (int block = 0; block < 200; ++block)
		process();
	EXPECT_GT(outputs.energy(0), 0.0);
}

// The rate conversion delays every note by the same few samples, and the host is told.
TEST_F(Processor, ReportsTheDelayOfTheRateConversion)
{
	// Between 0 and 48 samples at 48 kHz.
	EXPECT_GT(processor->getLatencySamples(), 0u);
	EXPECT_LT(processor->getLatencySamples(), 48u) << "under a millisecond at 48 kHz";
	// setupProcessing is called while inactive, then the processor is activated again.
	processor->setActive(false);
	ProcessSetup engineRate{kRealtime, kSample32, kBlock, velklib::Engine::kEngineSampleRate};
	ASSERT_EQ(processor->setupProcessing(engineRate), kResultOk);
	processor->setActive(true);
	EXPECT_EQ(processor->getLatencySamples(), 0u);
}

// Hosts send every parameter again with the values they hold (Ardour does when it loads a
// session): a repeated controller value changes nothing, a new one still plays.
TEST_F(Processor, AHostRepeatingControllerValuesKeepsTheSound)
{
	const double program = 10.0 / (singles() + multis() - 1);
	processParameter(velkAudioProcessor::kProgramId, program);
	BorrowingEventList notes;
	notes.add(noteOn(0, 0, 60, 1.0f));
	process(&notes);
	ParameterChanges repeated;
	// Each controller id is sent again with the value the processor already reports.
	for (ParamID id = velkAudioProcessor::kFirstControllerId; id <= velkAudioProcessor::kLastControllerId; ++id)
		repeated.addPoint(id, 0, processor->getParamNormalized(id));
	process(nullptr, &repeated);
	// The note keeps playing in the block after the repeat, and the program is unchanged.
	process();
	EXPECT_GT(outputs.energy(0), 0.0);
	EXPECT_DOUBLE_EQ(processor->getParamNormalized(velkAudioProcessor::kProgramId), program);

	// A new value of 0 for channel volume silences the next block exactly.
	processParameter(215, 0.0);
	process();
	EXPECT_EQ(outputs.energy(0), 0.0);
}

// A hold pedal pressed before a note-off in the same block keeps the note sounding: the
// controller made from the parameter goes before the later note-off.
TEST_F(Processor, ControllersFromParametersKeepTheirPlaceInTime)
{
	BorrowingEventList start;
	start.add(noteOn(0, 0, 60, 1.0f));
	process(&start);
	BorrowingEventList release;
	Event noteOff{};
	noteOff.type = Event::kNoteOffEvent;
	noteOff.sampleOffset = 200;
	noteOff.noteOff = NoteOffEvent{0, 60, 0.5f, -1, 0.0f};
	release.add(noteOff);
	ParameterChanges pedal;
	// The pedal at offset 10 precedes the note-off at offset 200 in the same block.
	pedal.addPoint(217, 10, 1.0);
	process(&release, &pedal);

	for (int block = 0; block < 200; ++block)
		process();
	EXPECT_GT(outputs.energy(0), 0.0) << "the pedal let the note go";
}

TEST_F(Processor, FillsConsecutiveOutputsFromTheActiveBuses)
{
	// The block's destination for output channels that have no buffer to go to.
	float scratch[kBlock];
	ProcessData data{kRealtime,     kSample32, kBlock,  0,       kOutputBuses, nullptr,
	                 outputs.buses, nullptr,   nullptr, nullptr, nullptr,      nullptr};
	std::array<float*, 8> channels;
	// Mask 0b1001 marks buses 0 and 3 active: channels 0 and 1 are bus 0, channel 2 is bus 3, and
	// the remaining five go to scratch.
	velkAudioProcessor::assembleOutputs(data, 0b1001, scratch, channels);
	EXPECT_EQ(channels[0], outputs.pointers[0][0]);
	EXPECT_EQ(channels[1], outputs.pointers[0][1]);
	EXPECT_EQ(channels[2], outputs.pointers[3][0]);
	for (size_t i = 3; i < channels.size(); ++i)
		EXPECT_EQ(channels[i], scratch);

	outputs.buses[3].channelBuffers32 = nullptr; // a host that gives an active bus no buffers
	velkAudioProcessor::assembleOutputs(data, 0b1001, scratch, channels);
	// An active bus with no buffers gets the scratch buffer instead.
	EXPECT_EQ(channels[2], scratch);
}

TEST_F(Processor, ProcessesWhateverBuffersTheHostGives)
{
	BorrowingEventList notes;
	notes.add(noteOn(0, 0, 60, 1.0f));
	process(&notes);

	// A block with no output buses at all still succeeds.
	ProcessData none{kRealtime, kSample32, kBlock, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
	EXPECT_EQ(processor->process(none), kResultOk);
	float* missing[2] = {nullptr, nullptr};
	outputs.buses[0].channelBuffers32 = missing;
	process();
	// Deactivates bus 0; blocks still succeed with the bus off.
	processor->activateBus(kAudio, kOutput, 0, false);
	process();
	processor->activateBus(kAudio, kOutput, 0, true);
	processor->activateBus(kAudio, kOutput, 6, true);
	outputs.buses[0].channelBuffers32 = outputs.pointers[0].data();
	// With bus 0 back on, its buffers restored and bus 6 added, the note started earlier is still
	// heard.
	process();
	EXPECT_GT(outputs.energy(0), 0.0);
}

TEST_F(Processor, LogsOutputBusActivation)
{
	LogCapture log;
	processor->activateBus(kAudio, kOutput, 3, true);
	// Only the audio output activation is logged; the event input bus leaves no line.
	processor->activateBus(kEvent, kInput, 0, true);
	ASSERT_EQ(log.texts().size(), 1u);
	EXPECT_EQ(log.texts()[0], "activateBus type=0 dir=1 index=3 state=1");
}

TEST_F(Processor, RefusesWhatAHostGetsWrongWithALogLineNamingTheCheck)
{
	auto negativeBlobSize = IPtr<MemoryStream>::adopt(new MemoryStream);
	ASSERT_EQ(processor->getState(negativeBlobSize.get()), kResultOk);
	std::vector<uint8> bytes = negativeBlobSize->bytes();
	const int32 negative = -5;
	// Bytes 12 to 15 hold the blob size in the state header; they are overwritten with -5.
	std::memcpy(bytes.data() + 12, &negative, sizeof(negative));
	negativeBlobSize = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));

	ParameterInfo info{};
	ParamID id = 0;
	const struct
	{
		std::function<tresult()> call;
		tresult result;
		const char* check;
	} cases[] = {
	    {[&] { return processor->activateBus(kAudio, kOutput, 7, true); }, kInvalidArgument,
	     "index >= 0 && index < kOutputBusCount"},
	    {[&] { return processor->getParameterInfo(225, info); }, kResultFalse,
	     "paramIndex >= 0 && paramIndex < kParameterCount"},
	    {[&] { return processor->getParameterInfo(-1, info); }, kResultFalse,
	     "paramIndex >= 0 && paramIndex < kParameterCount"},
	    {[&] { return processor->setParamNormalized(225, 0.5); }, kResultFalse, "id <= kProgramId"},
	    {[&] { return processor->getParamNormalized(300) == 0.0 ? kResultFalse : kResultOk; }, kResultFalse,
	     "id <= kProgramId"},
	    {[&] { return processor->getParamStringByValue(5, 0.5, nullptr); }, kResultFalse, "string"},
	    {[&] { return processor->getMidiControllerAssignment(1, 0, MidiController::ChannelVolume, id); }, kResultFalse,
	     "busIndex == 0"},
	    {[&] { return processor->getState(nullptr); }, kInvalidArgument, "state"},
	    {[&] { return processor->setState(nullptr); }, kInvalidArgument, "state"},
	    {[&] { return processor->setState(negativeBlobSize.get()); }, kResultFalse, "blobSize >= 0"},
	};
	// Each call must return its result and end the log with the line naming the check that refused
	// it.
	for (const auto& c : cases)
	{
		LogCapture log;
		EXPECT_EQ(c.call(), c.result) << c.check;
		ASSERT_FALSE(log.texts().empty()) << c.check;
		EXPECT_EQ(log.texts().back(), std::string("Check failed: ") + c.check);
	}
}

// The host reads the bytes of a system-exclusive message after process has returned.
TEST_F(Processor, SentMessagesLiveUntilTheNextBlock)
{
	std::vector<uint8> request;
	// A request for one single that the processor answers with a dump in its output events.
	ASSERT_TRUE(velklib::Sysex::writeOneSingleRequest(request, 0, velklib::InternalUpper, 5));
	BorrowingEventList input;
	input.add(dataEvent(request));
	BorrowingEventList sent;
	process(&input, nullptr, &sent);
	ASSERT_EQ(sent.events.size(), 1u);
	const DataEvent& dump = sent.events[0].data;
	ASSERT_EQ(sent.events[0].type, Event::kDataEvent);
	// The bytes are read after process returned; they must still be the processor's, and the dump
	// must parse as the named single.
	const std::vector<uint8> bytes(dump.bytes, dump.bytes + dump.size);
	velklib::Sysex::SysexResult result;
	ASSERT_TRUE(velklib::Sysex::readBuffer(result, bytes, velklib::Sysex::kAnyChannel));
	ASSERT_EQ(result.singles.size(), 1u);
	EXPECT_EQ(std::string(result.singles[0].name), programName(5));
}

TEST_F(Processor, MessagesTheHostRefusesWaitForTheNextBlock)
{
	std::vector<uint8> requests;
	// Three requests in one data event make three dumps.
	for (uint8 number : {1, 2, 3})
	{
		std::vector<uint8> request;
		ASSERT_TRUE(velklib::Sysex::writeOneSingleRequest(request, 0, velklib::InternalUpper, number));
		requests.insert(requests.end(), request.begin(), request.end());
	}
	BorrowingEventList input;
	input.add(dataEvent(requests));
	// Room for two events, so the third is refused.
	BorrowingEventList first(2);
	process(&input, nullptr, &first);
	EXPECT_EQ(first.events.size(), 2u);
	// A block without an output list keeps the waiting message.
	process(); // without an output list nothing is sent
	BorrowingEventList second;
	process(nullptr, nullptr, &second);
	ASSERT_EQ(second.events.size(), 1u);
	// The waiting dump goes out with the next list, with its bytes still present.
	EXPECT_NE(second.events[0].data.bytes, nullptr);
}

TEST_F(Processor, ReportsEngineMadeChangesLowestIdFirst)
{
	ParameterChanges select;
	// Selecting program 10 changes many engine parameters, which the processor reports as output
	// changes.
	select.addPoint(velkAudioProcessor::kProgramId, 0, 10.0 / (singles() + multis() - 1));
	LimitedParameterChanges few(3);
	LogCapture log;
	// With room for three queues the host gives up, and the processor logs that.
	process(nullptr, &select, nullptr, &few);
	ASSERT_EQ(few.getParameterCount(), 3);
	EXPECT_TRUE(log.contains("Host gave up accepting more parameter changes"));
	ParameterChanges rest;
	process(nullptr, nullptr, nullptr, &rest);
	ASSERT_GT(rest.getParameterCount(), 0);
	// The rest come in the next block, continuing above the last id already sent.
	EXPECT_GT(rest.getParameterData(0)->getParameterId(), few.getParameterData(2)->getParameterId());
	for (int32 i = 0; i < rest.getParameterCount(); ++i)
	{
		IParamValueQueue* queue = rest.getParameterData(i);
		int32 offset = -1;
		ParamValue value = -1.0;
		// Each queue holds one point at offset 0 with the parameter's current value.
		queue->getPoint(0, offset, value);
		EXPECT_EQ(offset, 0);
		EXPECT_FLOAT_EQ(value, processor->getParamNormalized(queue->getParameterId()));
	}
}

TEST_F(Processor, ProgramNamesFollowReceivedDumpsOnTheUiThread)
{
	std::map<ParamID, ParamValue> edits;
	ComponentHandler handler(edits);
	processor->setComponentHandler(&handler);
	velklib::SinglePreset single;
	std::vector<uint8> dump;
	// A dump that renames single 3.
	std::strcpy(single.name, "Renamed");
	ASSERT_TRUE(velklib::Sysex::writeSingle(dump, single, 0, velklib::InternalUpper, 3));
	BorrowingEventList input;
	input.add(dataEvent(dump));
	process(&input);
	// The audio thread only queues the rename; the handler hears nothing yet.
	EXPECT_TRUE(handler.programListChanges().empty()) << "renamed on the audio thread";

	EXPECT_EQ(programName(3), "Renamed"); // a UI-thread call runs what waits
	EXPECT_EQ(handler.programListChanges(), std::vector<int32>{3});
	// A tick of the run loop adds no second notice for the same program.
	RunLoop::instance().tick();
	EXPECT_EQ(handler.programListChanges().size(), 1u);
	processor->setComponentHandler(nullptr);
}

// The audio thread leaves its name updates in a queue of fixed size: a UI thread that did not
// run for a while finds it full, and compares every name instead of losing the update.
TEST_F(Processor, ProgramNamesFollowDumpsThatFoundTheDeferredCallsFull)
{
	std::map<ParamID, ParamValue> edits;
	ComponentHandler handler(edits);
	processor->setComponentHandler(&handler);
	uint8_t source = 0;
	const uint8_t cursor = velklib::ParameterConverter::toCursor(source, velklib::Param_SourceS1EnvAttack);
	// 600 parameter changes that alternate values, then the rename dump, all in one block.
	std::vector<std::vector<uint8>> messages(600);
	for (size_t i = 0; i < messages.size(); ++i)
		velklib::Sysex::writeParameterChange(messages[i], 0, {cursor, source, static_cast<uint8_t>(i % 2 ? 20 : 80)});
	velklib::SinglePreset single;
	std::strcpy(single.name, "Renamed");
	messages.emplace_back();
	ASSERT_TRUE(velklib::Sysex::writeSingle(messages.back(), single, 0, velklib::InternalUpper, 3));
	BorrowingEventList input;
	for (const auto& message : messages)
		input.add(dataEvent(message));
	process(&input);

	EXPECT_EQ(programName(3), "Renamed");
	const std::vector<int32>& changes = handler.programListChanges();
	EXPECT_NE(std::find(changes.begin(), changes.end(), 3), changes.end());
	processor->setComponentHandler(nullptr);
}

TEST_F(Processor, StateRestoresInAnotherInstance)
{
	// Program 700 and an LFO speed of 0.3, then the state is saved.
	processParameter(velkAudioProcessor::kProgramId, 700.0 / (singles() + multis() - 1));
	processParameter(velklib::Param_LfoSpeed, 0.3);
	auto saved = IPtr<MemoryStream>::adopt(new MemoryStream);
	ASSERT_EQ(processor->getState(saved.get()), kResultOk);
	const auto& bytes = saved->bytes();
	ASSERT_GT(bytes.size(), 16u);
	// The header is four 32-bit fields: version 1, single count, multi count, and the number of
	// bytes that follow.
	int32 header[4];
	std::memcpy(header, bytes.data(), sizeof(header));
	EXPECT_EQ(header[0], 1);
	EXPECT_EQ(header[1], static_cast<int32>(singles()));
	EXPECT_EQ(header[2], static_cast<int32>(multis()));
	EXPECT_EQ(static_cast<size_t>(header[3]), bytes.size() - 16);

	auto other = IPtr<velkAudioProcessor>::adopt(new velkAudioProcessor);
	auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
	ASSERT_EQ(other->setState(stream.get()), kResultOk);
	for (ParamID id = 0; id <= velkAudioProcessor::kProgramId; ++id)
	{
		// Controller parameters are skipped; every other parameter and the program must match.
		if (id < velkAudioProcessor::kFirstControllerId || id > velkAudioProcessor::kLastControllerId)
		{
			EXPECT_EQ(other->getParamNormalized(id), processor->getParamNormalized(id)) << id;
		}
	}
}

TEST_F(Processor, RefusesStatesItCannotRestoreWithoutAChange)
{
	processParameter(velklib::Param_LfoSpeed, 0.3);
	auto saved = IPtr<MemoryStream>::adopt(new MemoryStream);
	ASSERT_EQ(processor->getState(saved.get()), kResultOk);
	processParameter(velklib::Param_LfoSpeed, 0.6);

	// A copy of the saved state with one 32-bit field overwritten.
	const auto withField = [&](size_t offset, int32 value) {
		std::vector<uint8> bytes = saved->bytes();
		std::memcpy(bytes.data() + offset, &value, sizeof(value));
		return bytes;
	};
	std::vector<uint8> truncated = saved->bytes();
	truncated.resize(truncated.size() - 1);
	const struct
	{
		const char* what;
		std::vector<uint8> bytes;
		tresult result;
	} cases[] = {
	    {"version 2", withField(0, 2), kResultFalse},
	    {"another single count", withField(4, static_cast<int32>(singles() + 1)), kResultFalse},
	    {"another multi count", withField(8, static_cast<int32>(multis() - 1)), kResultFalse},
	    {"a negative blob size", withField(12, -5), kResultFalse},
	    {"a blob size beyond the stream", withField(12, 0x7FFFFFFF), kResultFalse},
	    {"a truncated blob", truncated, kResultFalse},
	    {"half a version", {1, 0}, kResultFalse},
	    {"nothing", {}, kResultOk},
	};
	// Each refused state leaves the LFO speed at 0.6; an empty stream is accepted and changes
	// nothing either.
	for (const auto& c : cases)
	{
		auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(c.bytes));
		EXPECT_EQ(processor->setState(stream.get()), c.result) << c.what;
		EXPECT_FLOAT_EQ(processor->getParamNormalized(velklib::Param_LfoSpeed), 0.6f) << c.what;
	}
}

TEST_F(Processor, ReportsAStateItCouldNotWrite)
{
	auto stream = IPtr<RefusingStream>::adopt(new RefusingStream);
	// The failed write is reported as kResultFalse.
	EXPECT_EQ(processor->getState(stream.get()), kResultFalse);
}

TEST_F(Processor, OffersOneEditorViewAtATimeThatOpensAtTheLastViewsSize)
{
	// Only the "editor" view is offered, and only one at a time.
	EXPECT_EQ(processor->createView("other"), nullptr);
	auto view = IPtr<IPlugView>::adopt(processor->createView("editor"));
	ASSERT_TRUE(view);
	EXPECT_EQ(processor->createView("editor"), nullptr);
	EXPECT_EQ(view->canResize(), kResultTrue);
	ViewRect rect;
	ASSERT_EQ(view->getSize(&rect), kResultOk);
	// A new view opens at 1024 by 576.
	EXPECT_EQ(rect.getWidth(), 1024);
	EXPECT_EQ(rect.getHeight(), 576);

	// No window to open in: the host is refused and the plug-in plays on.
	EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
	process();
	ViewRect larger{0, 0, 1280, 720};
	// The new size is kept after the view is removed and released.
	EXPECT_EQ(view->onSize(&larger), kResultOk);
	EXPECT_EQ(view->removed(), kResultOk);
	// Releasing the view lets a new one be created.
	view.reset();

	view = IPtr<IPlugView>::adopt(processor->createView("editor"));
	ASSERT_TRUE(view);
	view->getSize(&rect);
	// The next view opens at the size the last one ended with.
	EXPECT_EQ(rect.getWidth(), 1280);
	EXPECT_EQ(rect.getHeight(), 720);
}
