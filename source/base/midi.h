#pragma once

#include <cstdint>

// The MIDI vocabulary that the engine, the front ends, the tools and the tests share.

// Status bytes. A channel message carries its channel 0..15 in the low nibble; the
// values here are those of MIDI channel 1.
struct MidiStatus
{
	static constexpr uint8_t NoteOff = 0x80;
	static constexpr uint8_t NoteOn = 0x90;
	static constexpr uint8_t PolyPressure = 0xA0;
	static constexpr uint8_t ControlChange = 0xB0;
	static constexpr uint8_t ProgramChange = 0xC0;
	static constexpr uint8_t ChannelPressure = 0xD0;
	static constexpr uint8_t PitchBend = 0xE0;
	static constexpr uint8_t SysexStart = 0xF0;
	static constexpr uint8_t SysexEnd = 0xF7;

	// The message a status byte starts, as its status on channel 1.
	static constexpr uint8_t kindOf(uint8_t status) { return status & 0xF0; }
	static constexpr uint8_t channelOf(uint8_t status) { return status & 0x0F; }
	// Data bytes that follow the status byte of a channel message.
	static constexpr int dataByteCount(uint8_t status)
	{
		const uint8_t kind = kindOf(status);
		return kind == ProgramChange || kind == ChannelPressure ? 1 : 2;
	}
};

// The controller numbers the instrument answers to (data byte 1 of a control change).
struct MidiController
{
	static constexpr uint8_t BankSelectMsb = 0;
	static constexpr uint8_t ModWheel = 1;
	static constexpr uint8_t DataEntry = 6;
	static constexpr uint8_t ChannelVolume = 7;
	static constexpr uint8_t Pan = 10;
	static constexpr uint8_t SourceMix12 = 16;
	static constexpr uint8_t SourceMix34 = 17;
	static constexpr uint8_t BankSelectLsb = 32;
	static constexpr uint8_t HoldPedal = 64;
	static constexpr uint8_t RegisteredParameterLsb = 100;
	static constexpr uint8_t RegisteredParameterMsb = 101;
	static constexpr uint8_t AllNotesOff = 123;
	static constexpr uint8_t OmniOff = 124;
	static constexpr uint8_t OmniOn = 125;
};
