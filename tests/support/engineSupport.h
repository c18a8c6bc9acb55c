#pragma once

#include "base/midi.h"
#include "logCapture.h"
#include "velklib/velkengine.h"

#include <memory>
#include <string>
#include <vector>

// Records the engine's notifications as lines of text, in order, and keeps what it sends.
class RecordingListener : public velklib::IEngineListener
{
public:
	std::vector<std::string> calls;
	std::vector<velklib::SMidiEvent> sent;

	void onActiveSingleChanged(uint32_t index) override { record("activeSingleChanged", index); }
	void onSingleModified(uint32_t index) override { record("singleModified", index); }
	void onSinglesModified(uint32_t first, uint32_t count) override { record("singlesModified", first, count); }
	void onActiveSingleModified(uint32_t index) override { record("activeSingleModified", index); }
	void onActiveMultiChanged(uint32_t index) override { record("activeMultiChanged", index); }
	void onMultiModified(uint32_t index) override { record("multiModified", index); }
	void onMultisModified(uint32_t first, uint32_t count) override { record("multisModified", first, count); }
	void onActiveMultiModified(uint32_t index) override { record("activeMultiModified", index); }
	void onParameterChanged(velklib::EParam param, float) override { record("parameterChanged", param); }
	void sendMidi(const velklib::SMidiEvent& event) override { sent.push_back(event); }
	void serializeCustomData(std::vector<uint8_t>& out) override { out = custom; }
	void deserializeCustomData(const std::vector<uint8_t>& in) override { custom = in; }
	void onPlayModeChanged() override { calls.push_back("playModeChanged"); }
	void onConfigChanged() override { calls.push_back("configChanged"); }

	// What the listener contributes to and receives from a saved state.
	std::vector<uint8_t> custom;

private:
	void record(const std::string& what, uint32_t a, int64_t b = -1)
	{
		calls.push_back(what + " " + std::to_string(a) + (b >= 0 ? " " + std::to_string(b) : ""));
	}
};

// A channel message at a sample of the block.
inline velklib::SMidiEvent midi(uint8_t status, uint8_t data1, uint8_t data2 = 0, int32_t offset = 0)
{
	return velklib::SMidiEvent::shortMessage(status, data1, data2, offset);
}

// A simple single for listening tests: S1 plays `wave` (0-based) with an organ
// envelope (no attack, full sustain), S2 is muted; no modulation.
velklib::SinglePreset testSingle(uint8_t wave = 0);

// An engine at its own rate with a recording listener and the log kept quiet.
struct EngineHarness
{
	explicit EngineHarness(float rate = velklib::Engine::kEngineSampleRate);

	// Renders `frames` samples of `channels` outputs; events at their offsets.
	std::vector<std::vector<float>> render(int frames, std::vector<velklib::SMidiEvent> events = {}, int channels = 2);

	// Makes `single` the current single (stored at index 0) in single mode.
	void playSingle(const velklib::SinglePreset& single);

	LogCapture log;
	RecordingListener listener;
	std::unique_ptr<velklib::Engine> engine;
};

float peakOf(const std::vector<float>& samples, size_t from = 0);
// Frequency in hertz from the rising zero crossings of a steady tone.
double frequencyOf(const std::vector<float>& samples, double sampleRate, size_t from = 0);
