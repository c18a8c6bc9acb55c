#pragma once

#include "midiEventList.h"
#include "velkengine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace velklib
{
	// One notification for the editor, queued by it and applied on its own thread.
	struct PluginToEditorEvent
	{
		enum class Type : int32_t
		{
			ParamChanged = 0,
			SinglesModified = 1,
			SingleModified = 2,
			ActiveSingleModified = 3,
			ActiveSingleChanged = 4,
			MultisModified = 5,
			MultiModified = 6,
			ActiveMultiModified = 7,
			ActiveMultiChanged = 8,
			PlayModeChanged = 9,
			ConfigChanged = 10,
		};

		Type type = Type::ParamChanged;
		uint32_t index = 0;
		uint32_t count = 0;
		EParam param = static_cast<EParam>(kParamCount); // names no parameter
		float value = 0.0f;
	};

	// The front end as the facade sees it.
	class IPluginListener
	{
	public:
		virtual void onActiveSingleChanged(uint32_t index) = 0;
		virtual void onSingleModified(uint32_t index) = 0;
		virtual void onActiveSingleModified(uint32_t index) = 0;
		virtual void onSinglesModified(uint32_t first, uint32_t count) = 0;
		virtual void onActiveMultiChanged(uint32_t index) = 0;
		virtual void onMultiModified(uint32_t index) = 0;
		virtual void onActiveMultiModified(uint32_t index) = 0;
		virtual void onMultisModified(uint32_t first, uint32_t count) = 0;
		virtual void sendMidi(const SMidiEvent& event) = 0;
		virtual void onParameterChanged(EParam param, float value) = 0;
		virtual void serializeCustomData(std::vector<uint8_t>& out) = 0;
		virtual void deserializeCustomData(const std::vector<uint8_t>& in) = 0;
		virtual void onPlayModeChanged() = 0;
		virtual void onConfigChanged() = 0;

	protected:
		~IPluginListener() = default;
	};

	// The editor as the facade sees it; onEvent may be called from any thread and only queues.
	class IEditor
	{
	public:
		virtual void onEvent(const PluginToEditorEvent& event) = 0;
		virtual ~IEditor() = default;
	};

	// The one door to the engine for both front ends and the editor. Every use of the
	// engine is serialised by one recursive lock; MIDI input is queued from any thread
	// and handed to the engine once per block; parameter values are cached for lock-free
	// reading.
	class Plugin : public IEngineListener
	{
	public:
		Plugin(IPluginListener* listener, PluginType type);
		virtual ~Plugin();

		Plugin(const Plugin&) = delete;
		Plugin& operator=(const Plugin&) = delete;

		// Audio and MIDI
		void process(float** outputs, uint32_t channelCount, uint32_t sampleCount);
		void addMidiEvent(const SMidiEvent& event);
		void setSampleRate(float rate);
		// Off the audio thread (a host's activation or set-up): readies the rate conversion
		// for blocks of up to `maxBlockSize` samples on `channelCount` outputs, so that the
		// first block costs no more than the next ones.
		void prepare(uint32_t channelCount, uint32_t maxBlockSize);
		// Host samples from an event's time to its sound, for the host to make up for.
		uint32_t getLatency() const;

		// Mode and configuration
		PlayMode getPlayMode() const;
		void setPlayMode(PlayMode mode);
		Engine::Config getConfig() const;
		void setConfig(const Engine::Config& config);
		PluginType getPluginType() const;

		// Banks by record
		uint32_t getSingleCount() const;
		uint32_t getMultiCount() const;
		uint32_t getCurrentSingleIndex() const;
		uint32_t getCurrentMultiIndex() const;
		SinglePreset getCurrentSingle() const;
		MultiPreset getCurrentMulti() const;
		bool getSingle(SinglePreset& out, uint32_t index) const;
		bool getMulti(MultiPreset& out, uint32_t index) const;
		bool setSingle(uint32_t index, const SinglePreset& preset);
		bool setMulti(uint32_t index, const MultiPreset& preset);
		bool setSingles(uint32_t first, const std::vector<SinglePreset>& presets);
		bool setMultis(uint32_t first, const std::vector<MultiPreset>& presets);
		void setCurrentSingleName(const std::string& name);
		void setCurrentMultiName(const std::string& name);
		bool isSingleModified(uint32_t index) const;
		bool isMultiModified(uint32_t index) const;
		bool restoreFactorySingle(uint32_t index);
		bool restoreFactoryMulti(uint32_t index);
		bool swapSources(uint32_t a, uint32_t b);

		// Presets of the kind the play mode selects
		uint32_t getPresetCount() const;
		uint32_t getCurrentPresetIndex() const;
		std::string getPresetName(uint32_t index) const;
		bool isPresetModified(uint32_t index) const;
		bool restoreFactoryPreset(uint32_t index);
		bool setCurrentPresetIndex(uint32_t index);
		bool sendPreset(uint32_t index, uint8_t target);

		// Banks as system-exclusive dumps
		bool getSingle(std::vector<uint8_t>& out, uint32_t index) const;
		bool getMulti(std::vector<uint8_t>& out, uint32_t index) const;
		bool setSingle(const std::vector<uint8_t>& in, uint32_t index);
		bool setMulti(const std::vector<uint8_t>& in, uint32_t index);
		bool getCurrentSingle(std::vector<uint8_t>& out) const;
		bool setCurrentSingle(const std::vector<uint8_t>& in);
		bool getCurrentMulti(std::vector<uint8_t>& out) const;
		bool setCurrentMulti(const std::vector<uint8_t>& in);
		bool getPreset(std::vector<uint8_t>& out, uint32_t index) const;
		bool setPreset(const std::vector<uint8_t>& in, uint32_t index);
		bool getCurrentPreset(std::vector<uint8_t>& out) const;
		bool setCurrentPreset(const std::vector<uint8_t>& in);

		// Parameters
		float getParameter(EParam param) const
		{
			return m_parameters[static_cast<uint32_t>(param)].load(std::memory_order_relaxed);
		}
		bool setParameter(EParam param, float value);
		static std::string getParameterName(EParam param);
		static std::string getParameterLabel(EParam param);
		std::string getParameterDisplay(EParam param) const;
		bool sendParameterChangeAsSysex(EParam param, float value) const;
		void updateParameterFromEngine(EParam param);
		void updateParametersFromEngine();

		// Search
		bool searchSingles(std::vector<uint32_t>& out, const std::string& text, uint32_t maxResults) const;
		bool searchMultis(std::vector<uint32_t>& out, const std::string& text, uint32_t maxResults) const;

		// State
		bool getState(std::vector<uint8_t>& out);
		bool setState(const std::vector<uint8_t>& in);

		// Editor
		void setEditor(IEditor* editor);
		void sendEditorEvent(const PluginToEditorEvent& event) const;

		// The engine's notifications
		void onActiveSingleChanged(uint32_t index) override;
		void onSingleModified(uint32_t index) override;
		void onSinglesModified(uint32_t first, uint32_t count) override;
		void onActiveSingleModified(uint32_t index) override;
		void onActiveMultiChanged(uint32_t index) override;
		void onMultiModified(uint32_t index) override;
		void onMultisModified(uint32_t first, uint32_t count) override;
		void onActiveMultiModified(uint32_t index) override;
		void onParameterChanged(EParam param, float value) override;
		void sendMidi(const SMidiEvent& event) override;
		void serializeCustomData(std::vector<uint8_t>& out) override;
		void deserializeCustomData(const std::vector<uint8_t>& in) override;
		void onPlayModeChanged() override;
		void onConfigChanged() override;

	private:
		using Lock = std::lock_guard<std::recursive_mutex>;

		void postEvent(PluginToEditorEvent::Type type, uint32_t index = 0, uint32_t count = 0) const;
		template <typename Preset>
		bool search(std::vector<uint32_t>& out, const std::string& text, uint32_t maxResults,
		            const std::vector<Preset>& bank) const;

		Engine m_engine;
		mutable std::recursive_mutex m_engineMutex;
		MidiEventList m_midiIn;
		MidiEventList m_midiProcessing;
		std::recursive_mutex m_midiQueueMutex;
		// Read without the lock from any thread.
		std::array<std::atomic<float>, kParamCount> m_parameters{};
		IPluginListener* m_listener;
		IEditor* m_editor = nullptr;
	};
}
