#pragma once

#include "vst3Interfaces.h"

// The entry points of a VST3 module. Only these three symbols leave the shared library
// (see the bundle function in CMakeLists.txt).
#define VST3_EXPORT extern "C" __attribute__((visibility("default")))

// Defined by the plug-in: its factory, created on the first call and shared after that,
// with one reference for the caller.
VST3_EXPORT vst3::IPluginFactory* GetPluginFactory();

// Called when the host loads (ModuleEntry) and unloads (ModuleExit) the module; defined
// by the plug-in. A false InitModule makes the host give up loading.
bool InitModule();
bool DeinitModule();

VST3_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
VST3_EXPORT bool ModuleExit();
