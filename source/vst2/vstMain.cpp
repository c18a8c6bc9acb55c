#include "vstAudioEffect.h"

// The layer's entry points make every instance the host asks for here; the factory
// banks are built by the first engine, so the module itself needs no set-up.
vst2::AudioEffect* vst2::createEffectInstance(vst2::audioMasterCallback host) { return new MyVSTAudioEffect(host); }
