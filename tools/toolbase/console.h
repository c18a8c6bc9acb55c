#pragma once

#include <cstdio>

// Where a tool's own messages go, apart from what else in the process prints: the
// engine's log and the log lines of a loaded plug-in.
namespace toolbase
{
	// The tool's own standard output and standard error. They stay the ones the tool
	// was started with while captureForeignOutput holds descriptors 1 and 2.
	FILE* out();
	FILE* err();

	// From here on, whatever else writes to descriptors 1 and 2 (a plug-in's own log,
	// which may not end up in the WAV on standard output) goes to the tool's standard
	// error when `show`, and nowhere otherwise. False when the descriptors cannot be moved.
	bool captureForeignOutput(bool show);

	// The engine's log: on the tool's standard error when `show`, dropped otherwise.
	void routeEngineLog(bool show);
}
