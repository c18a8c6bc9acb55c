/*
 * Any path component with a .vst3 extension, so a module deep inside a bundle too, selects the
 * VST3 loader; every other path goes to VST 2.4.
 */
#include "pluginhost/pluginHost.h"

#include <filesystem>

namespace pluginhost
{
	PluginKind pluginKind(const std::string& path)
	{
		for (const auto& part : std::filesystem::path(path))
			if (part.extension() == ".vst3")
				return PluginKind::Vst3;
		return PluginKind::Vst2;
	}

	std::unique_ptr<IHostedPlugin> loadPlugin(const std::string& path, std::string& error)
	{
		return pluginKind(path) == PluginKind::Vst3 ? loadVst3(path, error) : loadVst2(path, error);
	}
}
