// The exported entry points of a VST 2.4 plug-in built on this layer.

#include "platform/vst2/audioEffect.h"

#define VST2_EXPORT __attribute__((visibility("default")))

namespace
{
	vst2::AEffect* createPlugin(vst2::audioMasterCallback host)
	{
		// A host that answers 0 predates version 2 and cannot run the plug-in.
		if (!host || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
			return nullptr;
		// Nothing may be thrown into the host: a plug-in that cannot be made is null.
		try
		{
			vst2::AudioEffect* effect = vst2::createEffectInstance(host);
			return effect ? effect->getAeffect() : nullptr;
		}
		catch (...)
		{
			return nullptr;
		}
	}
}

extern "C"
{
	VST2_EXPORT VST2_CALLED_BY_HOST vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback host)
	{
		return createPlugin(host);
	}

	// Hosts older than VSTPluginMain look for the symbol "main", a name C++ keeps for
	// programs: the function gets it as its assembler name.
	VST2_EXPORT VST2_CALLED_BY_HOST vst2::AEffect* main_plugin(vst2::audioMasterCallback host) __asm__("main");

	vst2::AEffect* main_plugin(vst2::audioMasterCallback host) { return createPlugin(host); }
}
