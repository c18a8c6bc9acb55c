#include "base/midi.h"
#include "velklib/velkengine.h"
#include "velklib/silentEngineListener.h"

// A damaged project file must never crash the instrument: load the bytes as a saved
// state, then play a little with whatever was restored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static velklib::SilentEngineListener listener;
	static velklib::Engine engine(&listener, velklib::PluginType::Vst3);
	static bool rateSet = (engine.setSamplerate(velklib::Engine::kEngineSampleRate), true);
	(void)rateSet;

	engine.loadState(std::vector<uint8_t>(data, data + size));

	float left[64], right[64];
	float* outputs[2] = {left, right};
	velklib::SMidiEvent note;
	note.status = MidiStatus::NoteOn;
	note.data1 = 60;
	note.data2 = 100;
	std::vector<velklib::SMidiEvent> events{note};
	engine.process(outputs, 2, 64, events);
	events.clear();
	engine.process(outputs, 2, 64, events);
	return 0;
}
