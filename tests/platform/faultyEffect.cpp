// A mono effect on the VST 2.4 layer with two faults on purpose, for the validator's tests:
// a gain between 90 % and full (which only random values reach) throws from setParameter,
// and a block of a single sample aborts the process. Otherwise it multiplies its input by
// the gain. One program, no chunks.

#include "platform/vst2/audioEffect.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace
{
	using namespace vst2;

	constexpr float kHighestGain = 0.9f;

	class FaultyEffect : public AudioEffectX
	{
	public:
		explicit FaultyEffect(audioMasterCallback host) : AudioEffectX(host, 1, 1)
		{
			setNumInputs(1);
			setNumOutputs(1);
			setUniqueID(fourCharCode("VkFx"));
			canProcessReplacing();
		}

		void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override
		{
			if (sampleFrames == 1)
				std::abort();
			for (VstInt32 i = 0; i < sampleFrames; ++i)
				outputs[0][i] = inputs[0][i] * m_gain;
		}

		void setParameter(VstInt32, float value) override
		{
			if (value > kHighestGain && value < 1.0f)
				throw std::out_of_range("gain out of reach");
			m_gain = value;
		}
		float getParameter(VstInt32) override { return m_gain; }
		void getParameterName(VstInt32, char* text) override { std::snprintf(text, kVstMaxParamStrLen, "Gain"); }
		void getParameterDisplay(VstInt32, char* text) override
		{
			std::snprintf(text, kVstMaxParamStrLen, "%.2f", static_cast<double>(m_gain));
		}

	private:
		float m_gain = 0.5f;
	};
}

AudioEffect* vst2::createEffectInstance(audioMasterCallback host) { return new FaultyEffect(host); }
