#pragma once

#include "base/staticArray.h"
#include "parameter.h"
#include "parametermanager.h"
#include "velkbanks.h"
#include "velkmulti.h"
#include "velkrandom.h"
#include "velksysex.h"
#include "velktypes.h"
#include "velkwaveforms.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velklib
{
	class Resampler;

	// A normalised parameter value from outside, kept within 0..1 (NaN becomes 0).
	inline float clampNormalized(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }

	// The synthesizer as one object: banks, wave ROM, MIDI state, voices and parameters.
	// It takes no locks: its owner serialises every call.
	class Engine : public PresetBanks
	{
	public:
		using Config = EngineConfig;

		// Every synthesis runs at this rate once the host rate is known.
		static constexpr float kEngineSampleRate = 49920.0f;
		static constexpr int kMaxChannels = 8;

		Engine(IEngineListener* listener, PluginType type);
		~Engine() override;

		Engine(const Engine&) = delete;
		Engine& operator=(const Engine&) = delete;

		void setSamplerate(float hostRate);
		float getProcessingSamplerate() const;

		// One host block; the events' offsets are in host samples.
		void process(float** outputs, int channelCount, int sampleCount, std::vector<SMidiEvent>& events);
		// Renders at the processing rate; returns how many of the events it dispatched
		// (always a leading run of the list).
		size_t processAudio(float** outputs, int channelCount, int sampleCount, const std::vector<SMidiEvent>& events);
		void processMidiEvent(const SMidiEvent& event);
		void processMidiSysex(const std::vector<uint8_t>& bytes);

		void setPlayMode(PlayMode mode);
		PlayMode getPlayMode() const { return playMode; }
		using PresetBanks::setMulti;
		using PresetBanks::setSingle;
		bool setSingle(uint32_t index);
		bool setMulti(uint32_t index);
		void clearAllVoices();

		void setConfig(const Config& config);
		const Config& getConfig() const { return config; }
		PluginType getPluginType() const { return pluginType; }

		float getParameter(EParam param) const;
		bool setParameter(EParam param, float normalized, bool smooth);
		void modifyParameter(EParam param, float normalized);
		void processParameterChange(EParam param, float real);
		void applySingleToParameters(const SinglePreset& single);
		void applyMultiToParameters(const MultiPreset& multi);
		bool swapSources(uint32_t a, uint32_t b);

		// The whole engine as one blob; saving appends to `out`.
		bool saveState(std::vector<uint8_t>& out);
		bool loadState(const std::vector<uint8_t>& in);

		// Read by the voices while they play.
		const Waveforms& getWaveforms() const { return waveforms; }
		// Drawing random numbers is not a change of the engine's state.
		Random& getRandom() const { return random; }
		const float* getSourceMixGains() const { return sourceMixGains.data(); }
		float getFineTune() const { return fineTune; }
		int32_t getPitchBendRange() const { return pitchBendRange; }
		uint32_t getActiveVoiceCount() const { return multi.getActiveVoiceCount(); }

		StaticArray<MidiState, 16> midiStates;

	protected:
		void onActiveSingleReplaced() override;
		void onActiveMultiReplaced() override;
		const EngineConfig& getEngineConfig() const override { return config; }

	private:
		void renderSilence(float** outputs, int channelCount, int sampleCount) const;
		void applyParameterChanges();
		void processControlChange(uint8_t channel, bool accepted, uint8_t controller, uint8_t value);
		void processProgramChange(uint8_t channel, bool accepted, uint8_t program);
		void sendSysex(std::vector<uint8_t>& bytes) const;
		void sendWriteResult(uint8_t channel, uint8_t code) const;
		void storeReceivedPresets(const Sysex::SysexResult& result);
		void answerRequests(const Sysex::SysexResult& result);
		void applyReceivedParameterChanges(const Sysex::SysexResult& result);
		uint8_t filterChannel() const;

		PluginType pluginType;
		Config config; // before the multi, which maps its channels from it
		Waveforms waveforms;
		mutable Random random;
		PlayMode playMode = PlayMode::Single;
		Multi multi;
		int32_t pitchBendRange = 12; // semitones
		float fineTune = 0.0f;       // semitones
		uint8_t rpnLsb = 127;
		uint8_t rpnMsb = 127;
		uint8_t bankSelectLsb = 255; // 255: no bank selected
		uint8_t bankSelectMsb = 255;
		float samplerate = 0.0f; // the host's
		std::unique_ptr<Resampler> resampler;
		ParameterManager parameterManager;
		std::array<float, 4> sourceMixGains{1.0f, 1.0f, 1.0f, 1.0f};
	};
}
