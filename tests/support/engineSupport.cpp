/*
 * Helpers for engine tests that build a plain test single, own an engine wired to a recording
 * listener, render blocks into fresh buffers, and measure the peak and pitch of the output. The
 * harness and playSingle clear the recorded calls after setting up, so a test sees only the
 * notifications that its own steps cause.
 */
#include "engineSupport.h"

#include <algorithm>
#include <cmath>

using namespace velklib;

SinglePreset testSingle(uint8_t wave)
{
	SinglePreset single;
	// Five characters are copied, so the name includes the terminating null of "Test".
	std::copy_n("Test", 5, single.name);
	single.volume = 99;
	single.pitchBendDepth = 2;
	// Index 1 is the second source, which leaves only the first source audible.
	single.sourceMute[1] = true;
	for (auto& source : single.sources)
	{
		source.wave = wave;
		source.coarse = 84;
		source.envLevel = 100;
		source.envSustain = 100;
		source.envRelease = 20;
	}
	return single;
}

EngineHarness::EngineHarness(float rate) : engine(std::make_unique<Engine>(&listener, PluginType::Vst3))
{
	engine->setSamplerate(rate);
	// Notifications sent while the engine is being set up are dropped, so tests see only their
	// own.
	listener.calls.clear();
}

std::vector<std::vector<float>> EngineHarness::render(int frames, std::vector<SMidiEvent> events, int channels)
{
	std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
	std::vector<float*> pointers;
	for (auto& channel : out)
		pointers.push_back(channel.data());
	engine->process(pointers.data(), channels, frames, events);
	return out;
}

void EngineHarness::playSingle(const SinglePreset& single)
{
	engine->setPlayMode(PlayMode::Single);
	// Single mode is set and slot 0 selected before the preset is stored, so the store lands on
	// the single that is playing.
	engine->setSingle(0);
	engine->storeSingle(0, single);
	listener.calls.clear();
}

float peakOf(const std::vector<float>& samples, size_t from)
{
	float peak = 0.0f;
	for (size_t i = from; i < samples.size(); ++i)
		peak = std::max(peak, std::fabs(samples[i]));
	return peak;
}

double frequencyOf(const std::vector<float>& samples, double sampleRate, size_t from)
{
	size_t first = 0, last = 0, crossings = 0;
	// Starting at no less than 1 keeps samples[i - 1] in range.
	for (size_t i = std::max<size_t>(from, 1); i < samples.size(); ++i)
	{
		if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
		{
			if (crossings == 0)
				first = i;
			last = i;
			++crossings;
		}
	}
	// Fewer than two rising crossings give 0. For example, 5 crossings with the first at 100 and
	// the last at 300 span 4 periods in 200 samples, which at 48000 Hz gives 960 Hz.
	return crossings < 2 ? 0.0 : sampleRate * static_cast<double>(crossings - 1) / static_cast<double>(last - first);
}
