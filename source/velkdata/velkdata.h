#pragma once

#include <cstdint>

// The data embedded in the library, made during the build by the generators.
namespace velkdata
{
	// The wave ROM: a RIFF WAVE image, 8-bit mono at 50000 Hz, with cue points and labels.
	const uint8_t* getData_waverom();
	uint32_t getDataSize_waverom();

	// The factory banks as system-exclusive dumps.
	const uint8_t* getData_sysex_VELKINT();
	uint32_t getDataSize_sysex_VELKINT();
	const uint8_t* getData_sysex_A101();
	uint32_t getDataSize_sysex_A101();
	const uint8_t* getData_sysex_A102();
	uint32_t getDataSize_sysex_A102();
	const uint8_t* getData_sysex_A103();
	uint32_t getDataSize_sysex_A103();
	const uint8_t* getData_sysex_A104();
	uint32_t getDataSize_sysex_A104();
	const uint8_t* getData_sysex_A105();
	uint32_t getDataSize_sysex_A105();
	const uint8_t* getData_sysex_A200();
	uint32_t getDataSize_sysex_A200();
	const uint8_t* getData_sysex_E101();
	uint32_t getDataSize_sysex_E101();
	const uint8_t* getData_sysex_E102();
	uint32_t getDataSize_sysex_E102();
	const uint8_t* getData_sysex_J101();
	uint32_t getDataSize_sysex_J101();
	const uint8_t* getData_sysex_J102();
	uint32_t getDataSize_sysex_J102();
	const uint8_t* getData_sysex_J103();
	uint32_t getDataSize_sysex_J103();
	const uint8_t* getData_sysex_Tesmo();
	uint32_t getDataSize_sysex_Tesmo();
}
