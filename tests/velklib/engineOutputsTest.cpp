#include "base/midi.h"
#include "velklib/silentEngineListener.h"
#include "velklib/velkengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velklib;

// A host may process a block without any output channel (all its output buses off): the
// engine still plays the block's events.
TEST(EngineOutputs, ABlockWithoutOutputChannelsStillPlaysItsEvents)
{
	SilentEngineListener listener;
	Engine engine(&listener, PluginType::Vst3);
	engine.setSamplerate(44100.0f);
	std::vector<SMidiEvent> events(1);
	events[0].status = MidiStatus::NoteOn;
	events[0].data1 = 60;
	events[0].data2 = 100;
	engine.process(nullptr, 0, 256, events);

	std::vector<float> left(256), right(256);
	float* outputs[] = {left.data(), right.data()};
	std::vector<SMidiEvent> none;
	engine.process(outputs, 2, 256, none);
	float peak = 0.0f;
	for (float sample : left)
		peak = std::max(peak, std::fabs(sample));
	EXPECT_GT(peak, 0.0f);
}
