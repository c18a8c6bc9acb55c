// The audio path must not allocate once it is running: every operator new of this
// test program is counted while a block is being rendered. Nor may it write: the log's
// sink counts the lines that reach it meanwhile.

#include "support/engineSupport.h"
#include "support/quietPluginListener.h"
#include "velkAudioProcessor.h"
#include "pluginhost/vst3HostObjects.h"
#include "velklib/parameterconverter.h"
#include "velklib/velkplugin.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace
{
	std::atomic<bool> g_counting{false};
	std::atomic<int> g_allocations{0};

	void* countedAllocation(std::size_t size)
	{
		// Each operator new of the program checks the flag, whichever thread it runs on, so
		// allocations on helper threads count as well.
		if (g_counting.load(std::memory_order_relaxed))
			g_allocations.fetch_add(1, std::memory_order_relaxed);
		// A zero-size request is raised to one byte because operator new must return a distinct
		// non-null pointer, and malloc(0) may return null, which would otherwise throw.
		if (void* memory = std::malloc(size == 0 ? 1 : size))
			return memory;
		throw std::bad_alloc();
	}

	// Counts the allocations made by `work`.
	template <typename Work>
	int allocationsDuring(Work work)
	{
		// The count is zeroed before counting starts, and read only after counting has stopped, so
		// allocations made while the result is being returned are not included.
		g_allocations = 0;
		g_counting = true;
		work();
		g_counting = false;
		return g_allocations.load();
	}

	// Blocks 0 to 49 are rendered uncounted and blocks 50 to 399 are counted, which is 350 blocks
	// per run.
	constexpr int kBlocks = 400;
	constexpr int kWarmUpBlocks = 50;

	// The MIDI the played blocks carry: notes, controllers, bend and pressure. Made
	// before counting starts.
	std::vector<std::vector<velklib::SMidiEvent>> playedBlocks()
	{
		std::vector<std::vector<velklib::SMidiEvent>> blocks;
		for (int block = 0; block < kBlocks; ++block)
		{
			// block % 128 keeps the value within a 7-bit MIDI data byte.
			const auto value = static_cast<uint8_t>(block % 128);
			// Note-on pitches cycle through 36 to 83 with a period of 48 blocks. The note-off in
			// block b uses the pitch of block b+20, which is the pitch played 28 blocks earlier.
			// For block 0 the note-off is 36 + 140 % 48 = 80. The events sit at offsets 3, 40, 60,
			// 90 and 120 within the block.
			blocks.push_back({midi(MidiStatus::NoteOn, static_cast<uint8_t>(36 + (block * 7) % 48), 100, 3),
			                  midi(MidiStatus::NoteOff, static_cast<uint8_t>(36 + ((block + 20) * 7) % 48), 0, 40),
			                  midi(MidiStatus::ControlChange, MidiController::ModWheel, value, 60),
			                  midi(MidiStatus::PitchBend, 0, value, 90),
			                  midi(MidiStatus::ChannelPressure, value, 0, 120)});
		}
		return blocks;
	}

}

// Every plain and array new of this test program is routed through the counter, and the memory
// comes from malloc.
void* operator new(std::size_t size) { return countedAllocation(size); }

void* operator new[](std::size_t size) { return countedAllocation(size); }

// Each delete form hands the memory back to free because the matching new took it from malloc.
void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete[](void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

TEST(AudioPathAllocations, EngineRendersWithoutAllocating)
{
	// The whole check runs at each of the two sample rates, each with a fresh engine.
	for (float rate : {44100.0f, 49920.0f})
	{
		EngineHarness h(rate);
		// All output memory is made here, before counting. Only the first two of the eight buffers
		// are used, because renderBlock passes a channel count of 2.
		std::vector<std::vector<float>> buffers(8, std::vector<float>(512));
		std::vector<float*> outputs;
		for (auto& buffer : buffers)
			outputs.push_back(buffer.data());
		const auto blocks = playedBlocks();
		std::vector<velklib::SMidiEvent> events;
		// Copying a block's five events into a vector whose capacity is already 16 reuses that
		// storage, so the copy inside renderBlock does not count as an allocation.
		events.reserve(16);
		const auto renderBlock = [&](int block, int channels) {
			events = blocks[static_cast<size_t>(block)];
			h.engine->process(outputs.data(), channels, 512, events);
		};
		for (int block = 0; block < kWarmUpBlocks; ++block) // the first blocks size the buffers
			renderBlock(block, 2);
		// Both the parameter change and the render are counted. The parameter value cycles from
		// 0.0 to 0.99; block 150 sets it to 0.5.
		EXPECT_EQ(allocationsDuring([&] {
			          for (int block = kWarmUpBlocks; block < kBlocks; ++block)
			          {
				          h.engine->setParameter(velklib::Param_SourceS1EnvLevel, (block % 100) / 100.0f, true);
				          renderBlock(block, 2);
			          }
		          }),
		          0)
		    << "at " << rate << " Hz";
	}
}

TEST(AudioPathAllocations, FacadeProcessesBlocksWithoutAllocating)
{
	QuietPluginListener listener;
	velklib::Plugin plugin(&listener, velklib::PluginType::Vst3);
	plugin.setSampleRate(48000.0f);
	std::vector<float> left(256), right(256);
	float* outputs[2] = {left.data(), right.data()};
	const auto blocks = playedBlocks();
	// Each block queues its MIDI through the facade, changes a parameter and then processes, so
	// the queueing and the parameter path are counted along with the rendering.
	const auto block = [&](int b) {
		for (const auto& event : blocks[static_cast<size_t>(b)])
			plugin.addMidiEvent(event);
		// The mix value cycles from 0.0 to 0.9 in steps of 0.1.
		plugin.setParameter(velklib::Param_SourceMix12, (b % 10) / 10.0f);
		plugin.process(outputs, 2, 256);
	};
	for (int b = 0; b < kWarmUpBlocks; ++b)
		block(b);
	EXPECT_EQ(allocationsDuring([&] {
		          for (int b = kWarmUpBlocks; b < kBlocks; ++b)
			          block(b);
	          }),
	          0);
}

namespace
{
	using namespace vst3;
	using pluginhost::vst3objects::HostOwned;
	using pluginhost::vst3objects::ParameterChanges;

	// The block size in samples that each hosted process call uses, and the maximum the processor
	// is set up for.
	constexpr int32 kHostBlock = 256;

	// What a host hands over for the plug-in's output, with its room made before the block.
	class FixedQueue : public HostOwned<IParamValueQueue>
	{
	public:
		void reset(ParamID id)
		{
			m_id = id;
			m_count = 0;
		}
		ParamID getParameterId() override { return m_id; }
		int32 getPointCount() override { return m_count; }
		tresult getPoint(int32, int32&, ParamValue&) override { return kResultFalse; }
		// Only the count of points is kept; their values are dropped, and getPoint never returns
		// them. Once 16 points are reached, each further add reports index 16 and the count stays
		// at 16.
		tresult addPoint(int32, ParamValue, int32& index) override
		{
			index = m_count;
			m_count = std::min(m_count + 1, 16);
			return kResultOk;
		}

	private:
		ParamID m_id = 0;
		int32 m_count = 0;
	};

	class FixedParameterChanges : public HostOwned<IParameterChanges>
	{
	public:
		void clear() { m_count = 0; }
		int32 getParameterCount() override { return m_count; }
		IParamValueQueue* getParameterData(int32 index) override { return &m_queues[static_cast<size_t>(index)]; }
		// The 256 queues exist before any block runs. A full set refuses with nullptr, and a
		// repeated id gets a new queue rather than reusing the earlier one.
		IParamValueQueue* addParameterData(const ParamID& id, int32& index) override
		{
			if (m_count == static_cast<int32>(m_queues.size()))
				return nullptr;
			index = m_count++;
			m_queues[static_cast<size_t>(index)].reset(id);
			return &m_queues[static_cast<size_t>(index)];
		}

	private:
		std::array<FixedQueue, 256> m_queues;
		int32 m_count = 0;
	};

	class FixedEventList : public HostOwned<IEventList>
	{
	public:
		void clear() { m_count = 0; }
		// Used by the test to fill lists before counting; addEvent is the form the processor
		// calls, and it refuses with kResultFalse once 256 events are held.
		void add(const Event& e) { m_events[static_cast<size_t>(m_count++)] = e; }
		int32 getEventCount() override { return m_count; }
		tresult getEvent(int32 index, Event& e) override
		{
			e = m_events[static_cast<size_t>(index)];
			return kResultOk;
		}
		tresult addEvent(Event& e) override
		{
			if (m_count == static_cast<int32>(m_events.size()))
				return kResultFalse;
			add(e);
			return kResultOk;
		}

	private:
		std::array<Event, 256> m_events;
		int32 m_count = 0;
	};

	Event legacyController(uint8 controller, int8 value)
	{
		Event event{};
		event.type = Event::kLegacyMIDICCOutEvent;
		// A controller event on channel 0 with no second value.
		event.midiCCOut = LegacyMIDICCOutEvent{controller, 0, value, 0};
		return event;
	}

	Event noteEvent(bool on, int32 offset, int16 pitch)
	{
		Event event{};
		event.sampleOffset = offset;
		if (on)
		{
			event.type = Event::kNoteOnEvent;
			// Channel 0, no tuning, velocity 0.8, no length and note id -1; the note-off below
			// uses velocity 0.5.
			event.noteOn = NoteOnEvent{0, pitch, 0.0f, 0.8f, 0, -1};
		}
		else
		{
			event.type = Event::kNoteOffEvent;
			event.noteOff = NoteOffEvent{0, pitch, 0.5f, -1, 0.0f};
		}
		return event;
	}

	Event sysexEvent(const std::vector<uint8_t>& bytes)
	{
		Event event{};
		event.type = Event::kDataEvent;
		// The event points into `bytes` without copying it, so the vector must outlive every block
		// that reads the event.
		event.data = DataEvent{static_cast<uint32>(bytes.size()), DataEvent::kMidiSysEx, bytes.data()};
		return event;
	}

	// A parameter change message for the envelope attack of source 1.
	std::vector<uint8_t> attackChange(uint8_t value)
	{
		uint8_t source = 0;
		const velklib::ParameterCursor cursor =
		    velklib::ParameterConverter::toCursor(source, velklib::Param_SourceS1EnvAttack);
		std::vector<uint8_t> bytes;
		velklib::Sysex::writeParameterChange(bytes, 0, {cursor, source, value});
		return bytes;
	}

	// The VST3 processor as a host drives it, with a note sounding throughout.
	class HostedProcessor
	{
	public:
		HostedProcessor()
		{
			// A VST3 processor is set up for 32-bit realtime processing at 44100 Hz before it is
			// activated; the destructor deactivates and then terminates it, in the reverse order.
			m_processor->initialize(nullptr);
			ProcessSetup setup{kRealtime, kSample32, kHostBlock, 44100.0};
			m_processor->setupProcessing(setup);
			m_processor->setActive(true);
			for (auto& channel : m_samples)
				channel.assign(kHostBlock, 0.0f);
			m_pointers = {m_samples[0].data(), m_samples[1].data()};
			// One output bus with two channels and no silence flags, pointing at the buffers made
			// here.
			m_bus = AudioBusBuffers{2, 0, {}};
			m_bus.channelBuffers32 = m_pointers.data();
		}
		~HostedProcessor()
		{
			m_processor->setActive(false);
			m_processor->terminate();
		}

		void process(FixedEventList& events, ParameterChanges& changes)
		{
			// The output lists are emptied before each block so that their fixed room never fills
			// up over a run.
			m_outputChanges.clear();
			m_outputEvents.clear();
			// No inputs, one output bus, no process context; the parameter changes and events that
			// the caller passes in are the input.
			ProcessData data{kRealtime,        kSample32, kHostBlock,      0,      1, nullptr, &m_bus, &changes,
			                 &m_outputChanges, &events,   &m_outputEvents, nullptr};
			m_processor->process(data);
		}

		// What a host's UI thread does between blocks: it reads a parameter, which runs
		// what waits for it.
		void userInterfaceTurn() { m_processor->getParamNormalized(0); }

	private:
		// adopt takes over the reference that new created instead of adding one.
		IPtr<velkAudioProcessor> m_processor = IPtr<velkAudioProcessor>::adopt(new velkAudioProcessor);
		std::array<std::vector<float>, 2> m_samples;
		std::array<float*, 2> m_pointers{};
		AudioBusBuffers m_bus{};
		FixedParameterChanges m_outputChanges;
		FixedEventList m_outputEvents;
	};

	// Counts the log lines that reach the sink.
	class LineCount
	{
	public:
		LineCount()
		{
			// Lines queued before the swap are flushed to the previous sink first, so they are not
			// counted. The destructor flushes again so that counted lines reach this sink before
			// it is replaced.
			velklib::logging::flush();
			m_previous = velklib::logging::setSink([this](std::string_view, int, std::string_view) { ++lines; });
		}
		~LineCount()
		{
			velklib::logging::flush();
			velklib::logging::setSink(std::move(m_previous));
		}
		int lines = 0;

	private:
		velklib::logging::Sink m_previous;
	};
}

// Every path the audio thread takes, block after block, through the VST3 processor:
// nothing is allocated and nothing is written while it processes.
TEST(AudioPathAllocations, EveryPathOfTheVst3ProcessorRunsWithoutAllocatingOrWriting)
{
	// Two values alternate block by block, so every block carries a real change.
	const std::vector<uint8_t> attackChanges[2] = {attackChange(20), attackChange(80)};
	std::vector<uint8_t> dump;
	velklib::Sysex::writeSingle(dump, velklib::PresetBanks::getFactorySingle(3), 0, velklib::InternalUpper, 5);
	using Fill = std::function<void(int block, FixedEventList&, ParameterChanges&)>;
	const struct
	{
		const char* path;
		Fill fill;
		bool mayAllocate;
	} rows[] = {
	    {"a program change",
	     [](int b, FixedEventList& e, ParameterChanges&) {
		     e.add(legacyController(kCtrlProgramChange, static_cast<int8>(b % 64)));
	     },
	     false},
	    {"bank select and a program change",
	     [](int b, FixedEventList& e, ParameterChanges&) {
		     e.add(legacyController(MidiController::BankSelectLsb, static_cast<int8>(b % 3)));
		     e.add(legacyController(kCtrlProgramChange, static_cast<int8>(b % 64)));
	     },
	     false},
	    {"the program parameter",
	     [](int b, FixedEventList&, ParameterChanges& c) {
		     // The normalized program value runs from 0.0 to 0.099 over each 100 blocks.
		     c.addPoint(velkAudioProcessor::kProgramId, 0, (b % 100) / 1000.0);
	     },
	     false},
	    {"a controller",
	     [](int b, FixedEventList& e, ParameterChanges&) {
		     e.add(legacyController(MidiController::ChannelVolume, static_cast<int8>(b % 128)));
		     e.add(legacyController(MidiController::SourceMix12, static_cast<int8>(b % 128)));
	     },
	     false},
	    {"a system-exclusive parameter change",
	     [&](int b, FixedEventList& e, ParameterChanges&) { e.add(sysexEvent(attackChanges[b % 2])); }, false},
	    {"a host parameter automated every block",
	     [](int b, FixedEventList&, ParameterChanges& c) {
		     // Four points per block at offsets 0, 64, 128 and 192. For block 30 the values are
		     // 0.20 to 0.23.
		     for (int32 point = 0; point < 4; ++point)
			     c.addPoint(velklib::Param_LfoSpeed, point * 64, ((b * 4 + point) % 100) / 100.0);
	     },
	     false},
	    {"64 note-ons in one block",
	     [](int b, FixedEventList& e, ParameterChanges&) {
		     // Keys 30 to 93 at offsets 0 to 252 in steps of 4. Even blocks start the 64 notes and
		     // odd blocks release them.
		     for (int16 key = 0; key < 64; ++key)
			     e.add(noteEvent(b % 2 == 0, key * 4, static_cast<int16>(30 + key)));
	     },
	     false},
	    {"a received system-exclusive dump (stores a preset and answers: may allocate)",
	     [&](int, FixedEventList& e, ParameterChanges&) { e.add(sysexEvent(dump)); }, true},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.path);
		// Each path gets a fresh processor, so no state carries over from one row to the next.
		HostedProcessor host;
		FixedEventList note;
		note.add(noteEvent(true, 0, 48));
		ParameterChanges none;
		host.process(note, none);
		// The first blocks of a path may size what it uses for good.
		constexpr int kWarmUp = 20;
		constexpr int kCounted = 100;
		// The lists for all 120 blocks are filled before counting starts, so allocations made
		// while building them are not counted.
		std::vector<FixedEventList> events(kWarmUp + kCounted);
		std::vector<ParameterChanges> changes(kWarmUp + kCounted);
		for (int b = 0; b < kWarmUp + kCounted; ++b)
			row.fill(b, events[static_cast<size_t>(b)], changes[static_cast<size_t>(b)]);
		for (int b = 0; b < kWarmUp; ++b)
		{
			host.process(events[static_cast<size_t>(b)], changes[static_cast<size_t>(b)]);
			host.userInterfaceTurn();
		}
		int allocations = 0;
		int linesWritten = 0;
		{
			LineCount log;
			for (int b = kWarmUp; b < kWarmUp + kCounted; ++b)
			{
				// Only process is counted. The UI turn runs afterwards, and because lines is reset
				// after it, lines written during that turn are not counted either.
				allocations += allocationsDuring(
				    [&] { host.process(events[static_cast<size_t>(b)], changes[static_cast<size_t>(b)]); });
				linesWritten += log.lines;
				host.userInterfaceTurn();
				log.lines = 0;
			}
		}
		// A row that may allocate is still held to writing no log lines.
		if (!row.mayAllocate)
		{
			EXPECT_EQ(allocations, 0);
		}
		EXPECT_EQ(linesWritten, 0);
	}
}

// Converters, buffers and queues are made where the host sets up and activates: the first
// block, also after a change of the output buses, allocates nothing.
TEST(AudioPathAllocations, TheFirstBlockAfterActivationAllocatesNothing)
{
	HostedProcessor host;
	FixedEventList note;
	note.add(noteEvent(true, 10, 60));
	ParameterChanges none;
	// There is no warm-up: the very first block after activation, with a note-on at offset 10,
	// must allocate nothing.
	EXPECT_EQ(allocationsDuring([&] { host.process(note, none); }), 0);
}
