#pragma once

#include <cstdint>

namespace velklib
{
	// Display names of the 256 waveforms, "001: Sin 1st" ... "256: Piano Noise Alt".
	extern const char* const g_waveformNames[256];

	class Waveforms
	{
	public:
		static const char* getName(uint8_t index) { return g_waveformNames[index]; }
	};
}
