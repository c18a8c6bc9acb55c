#pragma once

#include "velklib/velkplugin.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The preset browser's files: .syx files of system-exclusive dumps, read and written, and
// standard MIDI files whose tracks carry dumps, read. Every operation works on the presets
// of the current play mode and answers the message for the user, empty on success; a
// failed one changes no preset. What a file holds is only ever parsed.
namespace presetFiles
{
	// Larger files are refused before they are read: the largest dump of every bank at once
	// is far smaller.
	constexpr uint64_t kMaxFileSize = 4 * 1024 * 1024;
	constexpr const char* kTooLarge = "The file is larger than 4 MB.";

	using Confirm = std::function<bool(const std::string& question)>;

	// The system-exclusive bytes of a standard MIDI file or a .syx file, told apart by their
	// content; false with the reason in `reason`.
	bool readFile(std::vector<uint8_t>& bytes, const std::string& path, std::string& reason);
	// Writes a temporary file in the same folder and renames it over `path`, so that a
	// failure never leaves a half-written file; false with the reason.
	bool writeToFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);
	// `path` with ".syx" appended unless it holds ".syx" already.
	std::string fixFileExtension(const std::string& path);

	std::string exportPreset(const velklib::Plugin& plugin, uint32_t preset, const std::string& path);
	// The presets of the list page starting at preset `pageStart`.
	std::string exportPage(const velklib::Plugin& plugin, uint32_t pageStart, const std::string& path);
	std::string importPreset(velklib::Plugin& plugin, uint32_t preset, const std::string& path);
	// From preset `start` on; more than a page asks `confirm` first.
	std::string importBank(velklib::Plugin& plugin, uint32_t start, const std::string& path, const Confirm& confirm);
}
