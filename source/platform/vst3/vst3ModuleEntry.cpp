#include "vst3Module.h"

namespace
{
	// Hosts may enter the module more than once; only the first entry and the last exit count.
	int gModuleEntryCount = 0;
}

VST3_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
	if (gModuleEntryCount++ > 0)
		return true;
	if (InitModule())
		return true;
	gModuleEntryCount = 0;
	return false;
}

VST3_EXPORT bool ModuleExit()
{
	if (gModuleEntryCount == 0)
		return false;
	if (--gModuleEntryCount > 0)
		return true;
	return DeinitModule();
}
