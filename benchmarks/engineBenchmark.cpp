// Costs of the audio path: voices at a host rate through the resampler, the first block
// after activation, the resampler's conversion, an idle block, and building an engine.

#include "support/engineSupport.h"

#include <benchmark/benchmark.h>
#include <libresample.h>

#include <cstring>

using namespace velklib;

namespace
{
	constexpr int kBlock = 512;
	constexpr double kHostRate = 44100.0;

	// A single with four bright sources, none muted, long sustain.
	SinglePreset fourSourceSingle()
	{
		SinglePreset single = testSingle(15);
		single.source2or4 = 1;
		for (unsigned s = 0; s < 4; ++s)
		{
			single.sourceMute[s] = false;
			single.sources[s].wave = static_cast<uint8_t>(14 + s * 20);
			single.sources[s].envLevel = 70;
			single.sources[s].vibABend = true;
		}
		single.vibratoDepth = 70;
		single.lfoSpeed = 60;
		return single;
	}

	// Two sections on channel 1 that both play the single, so that each key starts two voices.
	MultiPreset doubledLayout()
	{
		MultiPreset multi;
		multi.volume = 99;
		for (auto& section : multi.sections)
			section = {0, 0, 127, 1, 1, 0, 0, 0, 0, 0, 0};
		multi.sections[0] = {0, 0, 127, 0, 1, 0, 0, 0, 0, 0, 100};
		multi.sections[1] = multi.sections[0];
		return multi;
	}

	struct Buffers
	{
		explicit Buffers(int channels) : data(static_cast<size_t>(channels), std::vector<float>(kBlock))
		{
			for (auto& channel : data)
				pointers.push_back(channel.data());
		}
		std::vector<std::vector<float>> data;
		std::vector<float*> pointers;
	};
}

// Host time per block of 512 samples at 44.1 kHz with `range(0)` four-source voices;
// "core" is the share of one core needed to keep up in real time.
static void VoicesAtHostRate(benchmark::State& state)
{
	const auto voices = static_cast<int>(state.range(0));
	EngineHarness h(static_cast<float>(kHostRate));
	Engine& engine = *h.engine;
	engine.storeSingle(0, fourSourceSingle());
	engine.storeMulti(0, doubledLayout());
	engine.setPlayMode(voices > 1 ? PlayMode::Multi : PlayMode::Single);
	engine.setSingle(0);
	std::vector<SMidiEvent> notes;
	for (int k = 0; k < (voices > 1 ? voices / 2 : 1); ++k)
		notes.push_back(midi(MidiStatus::NoteOn, static_cast<uint8_t>(40 + k), 100));
	Buffers buffers(2);
	engine.process(buffers.pointers.data(), 2, kBlock, notes);
	if (engine.getActiveVoiceCount() != static_cast<uint32_t>(voices))
		state.SkipWithError("wrong voice count");
	std::vector<SMidiEvent> none;
	for (auto _ : state)
	{
		engine.process(buffers.pointers.data(), 2, kBlock, none);
		benchmark::DoNotOptimize(buffers.data[0][0]);
	}
	state.counters["core"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kHostRate,
	                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(VoicesAtHostRate)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// Host automation: 32 held four-source voices of one single while a parameter moves every
// block, so that it is always being smoothed; `range(0)` 0 holds every parameter still,
// 1 moves the source mix (a gain), 2 the envelope level of source 1 (a patch value).
static void VoicesWhileSmoothing(benchmark::State& state)
{
	constexpr int kVoices = 32;
	const auto moved = state.range(0);
	EngineHarness h(static_cast<float>(kHostRate));
	Engine& engine = *h.engine;
	engine.storeSingle(0, fourSourceSingle());
	engine.setSingle(0);
	std::vector<SMidiEvent> notes;
	for (int k = 0; k < kVoices; ++k)
		notes.push_back(midi(MidiStatus::NoteOn, static_cast<uint8_t>(40 + k), 100));
	Buffers buffers(2);
	engine.process(buffers.pointers.data(), 2, kBlock, notes);
	if (engine.getActiveVoiceCount() != kVoices)
		state.SkipWithError("wrong voice count");
	const EParam param = moved == 1 ? Param_SourceMix12 : Param_SourceS1EnvLevel;
	std::vector<SMidiEvent> none;
	int block = 0;
	for (auto _ : state)
	{
		if (moved != 0)
			engine.setParameter(param, 0.3f + 0.4f * static_cast<float>(block++ % 2), true);
		engine.process(buffers.pointers.data(), 2, kBlock, none);
		benchmark::DoNotOptimize(buffers.data[0][0]);
	}
	state.counters["core"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kHostRate,
	                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(VoicesWhileSmoothing)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The first block after the host sets the rate, with one note: `range(0)` 1 prepares the
// converters first, as the front ends do where hosts set up and activate; 0 leaves building
// them to the block. Compare with VoicesAtHostRate/1, a block of the same note later on.
static void FirstBlockAfterActivation(benchmark::State& state)
{
	const bool prepared = state.range(0) == 1;
	EngineHarness h(static_cast<float>(kHostRate));
	Buffers buffers(2);
	std::vector<SMidiEvent> note = {midi(MidiStatus::NoteOn, 60, 100)};
	for (auto _ : state)
	{
		state.PauseTiming();
		h.engine->setSamplerate(0.0f);
		h.engine->setSamplerate(static_cast<float>(kHostRate));
		if (prepared)
			h.engine->prepare(2, kBlock);
		state.ResumeTiming();
		h.engine->process(buffers.pointers.data(), 2, kBlock, note);
		benchmark::DoNotOptimize(buffers.data[0][0]);
	}
}
BENCHMARK(FirstBlockAfterActivation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rate conversion alone: one channel of one block, engine rate to 44.1 kHz.
static void ResamplerPerChannel(benchmark::State& state)
{
	const double factor = kHostRate / Engine::kEngineSampleRate;
	void* handle = resample_open(1, factor, factor);
	std::vector<float> in(static_cast<size_t>(kBlock / factor + 1), 0.25f);
	std::vector<float> out(kBlock);
	for (auto _ : state)
	{
		int used = 0;
		benchmark::DoNotOptimize(
		    resample_process(handle, factor, in.data(), static_cast<int>(in.size()), 0, &used, out.data(), kBlock));
	}
	resample_close(handle);
}
BENCHMARK(ResamplerPerChannel)->Unit(benchmark::kMicrosecond);

// A block with nothing to do, and for comparison the clearing of the same buffers.
static void IdleBlock(benchmark::State& state)
{
	EngineHarness h(static_cast<float>(kHostRate));
	Buffers buffers(2);
	std::vector<SMidiEvent> none;
	h.engine->process(buffers.pointers.data(), 2, kBlock, none);
	for (auto _ : state)
	{
		h.engine->process(buffers.pointers.data(), 2, kBlock, none);
		benchmark::DoNotOptimize(buffers.data[0][0]);
	}
}
BENCHMARK(IdleBlock);

static void ClearBuffers(benchmark::State& state)
{
	Buffers buffers(2);
	for (auto _ : state)
	{
		for (float* channel : buffers.pointers)
			std::memset(channel, 0, kBlock * sizeof(float));
		benchmark::DoNotOptimize(buffers.data[0][0]);
	}
}
BENCHMARK(ClearBuffers);

// Building an engine once the process-wide factory lists exist.
static void EngineConstruction(benchmark::State& state)
{
	RecordingListener listener;
	Engine first(&listener, PluginType::Vst3);
	for (auto _ : state)
	{
		auto engine = std::make_unique<Engine>(&listener, PluginType::Vst3);
		benchmark::DoNotOptimize(engine.get());
	}
}
BENCHMARK(EngineConstruction)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
