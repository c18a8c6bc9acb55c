#include "platform/vst3/vst3Factory.h"
#include "platform/vst3/vst3Module.h"
#include "platform/vst3/vst3Strings.h"
#include "platform/vstgui/bindings/vst3GuiEditor.h"
#include "velkAudioProcessor.h"

// The module's entry points. The factory describes one class, the combined processor
// and controller; the factory banks are built lazily by the engine, so the module itself
// only puts the toolkit's timers on the host's run loop.
bool InitModule()
{
	vst3::useHostRunLoopForGui();
	return true;
}

bool DeinitModule() { return true; }

VST3_EXPORT vst3::IPluginFactory* GetPluginFactory()
{
	using namespace vst3;
	PFactoryInfo factoryInfo{};
	copyString8(factoryInfo.vendor, "Orvald Zelbor");
	copyString8(factoryInfo.url, "https://zelbor.example/velkora");
	copyString8(factoryInfo.email, "mailto:orvald@zelbor.example");
	factoryInfo.flags = kUnicode;

	PClassInfo2 classInfo{};
	velkAudioProcessor::cid.toTUID(classInfo.cid);
	classInfo.cardinality = kManyInstances;
	copyString8(classInfo.category, kVstAudioEffectClass);
	copyString8(classInfo.name, "Orvald' Velkora");
	classInfo.classFlags = kDistributable;
	copyString8(classInfo.subCategories, "Instrument|Synth");
	copyString8(classInfo.version, "1.26");
	copyString8(classInfo.sdkVersion, "VST 3.6.14");
	return CPluginFactory::shareModuleFactory(factoryInfo, classInfo, velkAudioProcessor::createInstance);
}
