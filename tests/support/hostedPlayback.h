#pragma once

#include "pluginhost/pluginHost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Playing a hosted plug-in in tests: events, a rendering in blocks, levels.
using Audio = std::vector<std::vector<float>>; // one vector per output

pluginhost::MidiEvent midi(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2 = 0);
pluginhost::MidiEvent sysex(int32_t offset, std::vector<uint8_t> bytes);

// Renders `length` samples in blocks of `blockSize`; event offsets count from the start.
// Samples start at 1, so that any the plug-in leaves unwritten show.
Audio render(pluginhost::IHostedPlugin& plugin, const std::vector<pluginhost::MidiEvent>& events, int32_t length,
             int32_t blockSize = 512);

float peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX);
