// The audio path must not allocate once it is running: every operator new of this
// test program is counted while a block is being rendered.

#include "support/engineSupport.h"
#include "velklib/velkplugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
	std::atomic<bool> g_counting{false};
	std::atomic<int> g_allocations{0};

	void* countedAllocation(std::size_t size)
	{
		if (g_counting.load(std::memory_order_relaxed))
			g_allocations.fetch_add(1, std::memory_order_relaxed);
		if (void* memory = std::malloc(size == 0 ? 1 : size))
			return memory;
		throw std::bad_alloc();
	}

	// Counts the allocations made by `work`.
	template <typename Work>
	int allocationsDuring(Work work)
	{
		g_allocations = 0;
		g_counting = true;
		work();
		g_counting = false;
		return g_allocations.load();
	}

	constexpr int kBlocks = 400;
	constexpr int kWarmUpBlocks = 50;

	// The MIDI the played blocks carry: notes, controllers, bend and pressure. Made
	// before counting starts.
	std::vector<std::vector<velklib::SMidiEvent>> playedBlocks()
	{
		std::vector<std::vector<velklib::SMidiEvent>> blocks;
		for (int block = 0; block < kBlocks; ++block)
		{
			const auto value = static_cast<uint8_t>(block % 128);
			blocks.push_back({midi(MidiStatus::NoteOn, static_cast<uint8_t>(36 + (block * 7) % 48), 100, 3),
			                  midi(MidiStatus::NoteOff, static_cast<uint8_t>(36 + ((block + 20) * 7) % 48), 0, 40),
			                  midi(MidiStatus::ControlChange, MidiController::ModWheel, value, 60),
			                  midi(MidiStatus::PitchBend, 0, value, 90),
			                  midi(MidiStatus::ChannelPressure, value, 0, 120)});
		}
		return blocks;
	}

	class QuietPluginListener : public velklib::IPluginListener
	{
	public:
		void onActiveSingleChanged(uint32_t) override {}
		void onSingleModified(uint32_t) override {}
		void onActiveSingleModified(uint32_t) override {}
		void onSinglesModified(uint32_t, uint32_t) override {}
		void onActiveMultiChanged(uint32_t) override {}
		void onMultiModified(uint32_t) override {}
		void onActiveMultiModified(uint32_t) override {}
		void onMultisModified(uint32_t, uint32_t) override {}
		void sendMidi(const velklib::SMidiEvent&) override {}
		void onParameterChanged(velklib::EParam, float) override {}
		void serializeCustomData(std::vector<uint8_t>&) override {}
		void deserializeCustomData(const std::vector<uint8_t>&) override {}
		void onPlayModeChanged() override {}
		void onConfigChanged() override {}
	};
}

void* operator new(std::size_t size) { return countedAllocation(size); }

void* operator new[](std::size_t size) { return countedAllocation(size); }

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete[](void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

TEST(AudioPathAllocations, EngineRendersWithoutAllocating)
{
	for (float rate : {44100.0f, 49920.0f})
	{
		EngineHarness h(rate);
		std::vector<std::vector<float>> buffers(8, std::vector<float>(512));
		std::vector<float*> outputs;
		for (auto& buffer : buffers)
			outputs.push_back(buffer.data());
		const auto blocks = playedBlocks();
		std::vector<velklib::SMidiEvent> events;
		events.reserve(16);
		const auto renderBlock = [&](int block, int channels) {
			events = blocks[static_cast<size_t>(block)];
			h.engine->process(outputs.data(), channels, 512, events);
		};
		for (int block = 0; block < kWarmUpBlocks; ++block) // the first blocks size the buffers
			renderBlock(block, 2);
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
	const auto block = [&](int b) {
		for (const auto& event : blocks[static_cast<size_t>(b)])
			plugin.addMidiEvent(event);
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
