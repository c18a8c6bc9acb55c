#pragma once

#include "parameter.h"

#include <cstdint>
#include <vector>

// Types shared by the engine, the facade and the front ends.
namespace velklib
{
	// One timed MIDI event. A non-empty `sysex` (F0 .. F7) makes it a system-exclusive
	// message and the status and data bytes are ignored.
	struct SMidiEvent
	{
		uint8_t status = 0;
		uint8_t data1 = 0;
		uint8_t data2 = 0;
		std::vector<uint8_t> sysex;
		int32_t offset = 0; // sample in the current block; negative: due at once

		static SMidiEvent shortMessage(uint8_t status, uint8_t data1, uint8_t data2 = 0, int32_t offset = 0)
		{
			SMidiEvent event;
			event.status = status;
			event.data1 = data1;
			event.data2 = data2;
			event.offset = offset;
			return event;
		}
	};

	enum class PlayMode : int32_t
	{
		Single = 0,
		Multi = 1,
	};

	enum class PluginType : int32_t
	{
		Vst2 = 1,
		Vst3 = 2,
	};

	// The user's MIDI and audio settings, in their stored order.
	struct EngineConfig
	{
		int32_t midiReceiveChannel = 0; // 0..15
		int32_t midiReceiveOmni = 1;
		int32_t midiReceiveProgramChange = 1; // 0 off, 1 Norm, 2 Sect
		int32_t midiReceivePressure = 1;
		int32_t midiReceivePitchBend = 1;
		int32_t midiReceiveModWheel = 1;
		int32_t midiReceiveVolume = 1;
		int32_t midiReceiveHoldPedal = 1;
		int32_t midiReceiveVelocity = 1;
		int32_t midiReceiveSysEx = 1;
		int32_t midiReceivePan = 1;
		int32_t midiSendSysex = 1;
		int32_t audioOutputMode = 0; // 0 Stereo, 1 8 Channels

		bool operator==(const EngineConfig&) const = default;
	};
	static_assert(sizeof(EngineConfig) == 52);

	// Controller state of one MIDI channel.
	struct MidiState
	{
		float modWheel = 0.0f;  // 0..1
		float pitchBend = 0.0f; // -1..+1 of full bend
		float pressure = 0.0f;  // 0..1
		float panLeft = 1.0f;
		float panRight = 1.0f;
		float volume = 1.0f; // 0..1
	};

	// The engine's only way out, implemented by the facade.
	class IEngineListener
	{
	public:
		virtual void onActiveSingleChanged(uint32_t index) = 0;
		virtual void onSingleModified(uint32_t index) = 0;
		virtual void onSinglesModified(uint32_t first, uint32_t count) = 0;
		virtual void onActiveSingleModified(uint32_t index) = 0;
		virtual void onActiveMultiChanged(uint32_t index) = 0;
		virtual void onMultiModified(uint32_t index) = 0;
		virtual void onMultisModified(uint32_t first, uint32_t count) = 0;
		virtual void onActiveMultiModified(uint32_t index) = 0;
		virtual void onParameterChanged(EParam param, float value) = 0;
		virtual void sendMidi(const SMidiEvent& event) = 0;
		virtual void serializeCustomData(std::vector<uint8_t>& out) = 0;
		virtual void deserializeCustomData(const std::vector<uint8_t>& in) = 0;
		virtual void onPlayModeChanged() = 0;
		virtual void onConfigChanged() = 0;

	protected:
		~IEngineListener() = default;
	};
}
