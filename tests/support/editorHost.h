#pragma once

#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// The editor host (VELKORA_EDITOR_HOST) on `plugin`, playing `script`, then 100 ms more;
// its output and errors together.
inline CommandResult runEditorHost(const std::string& plugin, const std::string& script,
                                   const std::string& options = "")
{
	const std::string path = testing::TempDir() + "velkora-editor-script.txt";
	std::ofstream(path) << script;
	return runCommand(std::string(VELKORA_EDITOR_HOST) + " --delay 100 --script " + path + " " + options + " '" +
	                  plugin + "' 2>&1");
}
