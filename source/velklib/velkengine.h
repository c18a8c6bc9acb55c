#pragma once

#include "base/staticArray.h"
#include "parameter.h"
#include "parametermanager.h"
#include "velkbanks.h"
#include "velkmulti.h"
#include "velkrandom.h"
#include "velkstretch.h"
#include "velksysex.h"
#include "velktypes.h"
#include "velkwaveforms.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velklib
{
	class Resampler;

	// A normalised parameter value from outside, kept within 0..1 (NaN becomes 0).
	template <std::floating_point T>
	T clampNormalized(T value)
	{
		return value >= T(0) ? (value <= T(1) ? value : T(1)) : T(0);
	}

	// The synthesizer as one object: it owns the banks, the wave ROM, the MIDI state, the
	// voices and the parameters. It takes no locks: its owner serialises every call.
	class Engine
	{
	public:
		using Config = EngineConfig;
		using StorageInfo = PresetBanks::StorageInfo;

		// Every synthesis runs at this rate once the host rate is known.
		static constexpr float kEngineSampleRate = 49920.0f;
		static constexpr int kMaxChannels = 8;

		Engine(IEngineListener* listener, PluginType type);
		~Engine();

		Engine(const Engine&) = delete;
		Engine& operator=(const Engine&) = delete;

		void setSamplerate(float hostRate);
		float getProcessingSamplerate() const;
		// Off the audio thread, once the rate is set: readies the rate conversion for
		// `channelCount` outputs and host blocks of up to `maxBlockSize` samples.
		void prepare(uint32_t channelCount, uint32_t maxBlockSize);
		// Host samples from an event's time to its sound: the rate conversion's delay.
		uint32_t getLatency() const;

		// One host block; the events' offsets are in host samples (and in engine samples
		// afterwards, when the rate is converted).
		void process(float** outputs, int channelCount, int sampleCount, std::span<SMidiEvent> events);
		// Renders at the processing rate; returns how many of the events it dispatched
		// (always a leading run of the list).
		size_t processAudio(float** outputs, int channelCount, int sampleCount, std::span<const SMidiEvent> events);
		void processMidiEvent(const SMidiEvent& event);
		void processMidiSysex(const std::vector<uint8_t>& bytes);

		void setPlayMode(PlayMode mode);
		PlayMode getPlayMode() const { return playMode; }
		// Switches to bank preset `index`: it becomes the active single (multi) and plays.
		// False for an index beyond the bank; the active preset's own index changes nothing.
		bool setSingle(uint32_t index);
		bool setMulti(uint32_t index);
		void clearAllVoices();

		// The banks, to read: every change goes through the engine, which applies it and
		// tells the listener.
		const PresetBanks& getBanks() const { return banks; }
		// Stores into the bank without switching to the preset: false for an index beyond
		// the bank. Storing into the active preset applies it again.
		bool storeSingle(uint32_t index, const SinglePreset& preset);
		bool storeMulti(uint32_t index, const MultiPreset& preset);
		// Stores a run from `first`: false when it does not fit in the bank or changes nothing.
		bool storeSingles(uint32_t first, const std::vector<SinglePreset>& presets);
		bool storeMultis(uint32_t first, const std::vector<MultiPreset>& presets);
		// Stores the factory preset back; false when the preset was not modified.
		bool restoreFactorySingle(uint32_t index);
		bool restoreFactoryMulti(uint32_t index);
		// Renames the active preset: the first ten characters, space-padded.
		void setCurrentSingleName(const std::string& name);
		void setCurrentMultiName(const std::string& name);
		// Send as system-exclusive through the listener. `target` is the instrument's number:
		// singles 0..127 (location in bits 5-6), multis 0..63 (32..63 on the card).
		bool sendSingle(uint32_t index, uint8_t target) const;
		bool sendMulti(uint32_t index, uint8_t target) const;
		// Sends one parameter of the active single as a parameter change; `value` is normalised 0..1.
		bool sendParameterAsSysex(EParam param, float value) const;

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

		const Waveforms& getWaveforms() const { return waveforms; }
		// The controllers of MIDI channel 0..15.
		const MidiState& getMidiState(uint8_t channel) const { return midiStates[channel]; }
		float getFineTune() const { return fineTune; }
		int32_t getPitchBendRange() const { return pitchBendRange; }
		uint32_t getActiveVoiceCount() const { return multi.getActiveVoiceCount(); }

	private:
		void renderSilence(float** outputs, int channelCount, int sampleCount) const;
		void applyParameterChanges();
		// Whether applying the parameters' latest step changes more than the source-mix gains.
		bool stepChangesPatch() const;
		// Takes the parameters' steps after `start` for as long as they change nothing but
		// the source-mix gains, noting the gains of each sample; returns the samples of the
		// stretch, at most `end` - `start`. `stepTaken`: the stretch ended at a step that
		// changes the patch, taken but not yet applied.
		int extendStretch(int start, int end, bool& stepTaken);
		void noteMixGains(int from, int to);
		void processControlChange(uint8_t channel, bool accepted, uint8_t controller, uint8_t value);
		void processProgramChange(uint8_t channel, bool accepted, uint8_t program);
		// Switching, also to the preset that is active already (as restoring a state does).
		void activateSingle(uint32_t index);
		void activateMulti(uint32_t index);
		// Stores presets from `first` on, which must lie within the bank; true when any changed.
		bool storeSinglesFrom(uint32_t first, std::span<const SinglePreset> presets);
		bool storeMultisFrom(uint32_t first, std::span<const MultiPreset> presets);
		// The active single (multi) was replaced in the bank.
		void onActiveSingleReplaced();
		void onActiveMultiReplaced();
		void sendSysex(std::vector<uint8_t> bytes) const;
		void sendWriteResult(uint8_t channel, uint8_t code) const;
		void storeReceivedPresets(const Sysex::SysexResult& result);
		void answerRequests(const Sysex::SysexResult& result);
		void applyReceivedParameterChanges(const Sysex::SysexResult& result);
		uint8_t filterChannel() const;
		// The channel of the instrument's own messages: 0 in omni mode, else the receive channel.
		uint8_t replyChannel() const;

		PresetBanks banks; // first: it builds the factory lists
		IEngineListener* listener;
		PluginType pluginType;
		Config config; // before the multi, which maps its channels from it
		Waveforms waveforms;
		Random random;
		StaticArray<MidiState, 16> midiStates;
		PlayMode playMode = PlayMode::Single;
		std::array<float, 4> sourceMixGains{1.0f, 1.0f, 1.0f, 1.0f}; // gain 0..1 of each source slot
		SlotGains stretchMixGains{}; // the gains at each sample of the stretch being rendered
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
		// What the last system-exclusive message brought: kept, so that reading parameter
		// changes on the audio thread reuses its lists.
		Sysex::SysexResult received;
	};
}
