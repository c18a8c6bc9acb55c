#include "velklib/velkengine.h"

namespace
{
	class NoListener : public velklib::IEngineListener
	{
	public:
		void onActiveSingleChanged(uint32_t) override {}
		void onSingleModified(uint32_t) override {}
		void onSinglesModified(uint32_t, uint32_t) override {}
		void onActiveSingleModified(uint32_t) override {}
		void onActiveMultiChanged(uint32_t) override {}
		void onMultiModified(uint32_t) override {}
		void onMultisModified(uint32_t, uint32_t) override {}
		void onActiveMultiModified(uint32_t) override {}
		void onParameterChanged(velklib::EParam, float) override {}
		void sendMidi(const velklib::SMidiEvent&) override {}
		void serializeCustomData(std::vector<uint8_t>&) override {}
		void deserializeCustomData(const std::vector<uint8_t>&) override {}
		void onPlayModeChanged() override {}
		void onConfigChanged() override {}
	};
}

// A damaged project file must never crash the instrument: load the bytes as a saved
// state, then play a little with whatever was restored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static NoListener listener;
	static velklib::Engine engine(&listener, velklib::PluginType::Vst3);
	static bool rateSet = (engine.setSamplerate(velklib::Engine::kEngineSampleRate), true);
	(void)rateSet;

	engine.loadState(std::vector<uint8_t>(data, data + size));

	float left[64], right[64];
	float* outputs[2] = {left, right};
	velklib::SMidiEvent note;
	note.status = 0x90;
	note.data1 = 60;
	note.data2 = 100;
	std::vector<velklib::SMidiEvent> events{note};
	engine.process(outputs, 2, 64, events);
	events.clear();
	engine.process(outputs, 2, 64, events);
	return 0;
}
