#pragma once

#include "base/staticArray.h"
#include "parameter.h"
#include "velknoteProcessor.h"
#include "velkpreset.h"
#include "velksectionState.h"
#include "velkstretch.h"
#include "velkvoice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velklib
{
	class Engine;

	// The voices of one section, oldest first; linked through the voices themselves so
	// that stealing and removal move nothing.
	class VoiceList
	{
	public:
		Voice* front() const { return head; }
		bool empty() const { return head == nullptr; }
		uint32_t size() const { return count; }
		void pushBack(Voice* voice);
		void remove(Voice* voice);

	private:
		Voice* head = nullptr;
		Voice* tail = nullptr;
		uint32_t count = 0;
	};

	// The multitimbral voice manager: maps MIDI channels to the eight sections of the
	// multi being played, creates, limits, steals and renders the voices of every
	// section and mixes them into the outputs. Single mode plays through a built-in
	// layout whose only section plays the current single.
	class Multi
	{
	public:
		// The voices play from `resources`; the engine supplies the banks, the channels'
		// controllers and the settings.
		Multi(Engine& engine, const VoiceResources& resources);
		~Multi();

		Multi(const Multi&) = delete;
		Multi& operator=(const Multi&) = delete;

		void setMulti(const MultiPreset& preset);
		void updateMulti(const MultiPreset& preset, EParam changed);
		const MultiPreset& getSingleModeMulti() const { return singleModeMulti; }
		const SinglePreset& getSingle(uint32_t section) const;

		void noteOn(uint8_t channel, uint8_t note, uint8_t velocity);
		void noteOff(uint8_t channel, uint8_t note, uint8_t velocity);
		void setHoldPedal(uint8_t channel, bool down);
		void allNotesOff(uint8_t channel);
		void changeSingleForChannel(uint8_t channel, uint8_t program);

		void clearAllVoices();
		// Also cuts the voices fading out after being stolen.
		void killAllVoices();
		uint32_t getActiveVoiceCount() const;

		// Adds `count` samples (at most kMaxRun) of every section into the outputs, which
		// the engine has cleared. No event and no parameter change falls inside them.
		void process(float** outputs, int channelCount, int count);

	private:
		enum class OutputMode
		{
			Stereo,
			SourceOutputs,
			SectionOutputs,
		};

		static constexpr uint32_t kVoicePoolSize = 512;
		static constexpr uint8_t kStolenVoiceRelease = 7;

		void onNoteOn(uint8_t channel, uint8_t note, uint8_t velocity);
		void onNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, uint8_t nextNote, uint8_t nextVelocity);
		void createVoice(uint32_t section, const SinglePreset& single, uint8_t note, uint8_t velocity, uint8_t channel);
		void killVoices(uint32_t section, uint32_t keep);
		void stopVoicesForNote(uint32_t section, uint8_t note, uint8_t velocity, bool remove);
		void mapChannelsToSections();
		uint8_t resolveChannel(uint32_t section) const;
		void updateSectionState(uint32_t section, int count);
		void mixSection(uint32_t section, const SlotSums& sums, float** outputs, int channelCount, OutputMode mode,
		                int count) const;
		void processVoices(SlotSums& sums, VoiceList& list, const SectionState& state, int count);

		Voice* allocateVoice();
		void deleteVoice(VoiceList& list, Voice* voice);

		Engine& engine;
		VoiceResources voiceResources;
		std::vector<NoteProcessor> noteProcessors;
		StaticArray<VoiceList, kSectionCount> voices;
		StaticArray<VoiceList, kSectionCount> stolenVoices;
		// Channels and sections are few: fixed lists, no allocation when the map changes.
		StaticArray<StaticArray<uint8_t, kSectionCount>, 16> channelSections;
		StaticArray<uint8_t, 16> channelSectionCount;
		StaticArray<uint8_t, kSectionCount> activeSections;
		uint32_t activeSectionCount = 0;
		std::vector<SectionState> sectionStates;
		MultiPreset current;
		MultiPreset singleModeMulti;
		uint32_t singlesOffset = 0;

		// Storage for every voice, constructed in place when a note starts.
		struct VoiceStorage
		{
			alignas(Voice) unsigned char bytes[sizeof(Voice)];
		};
		std::unique_ptr<VoiceStorage[]> voiceStorage;
		std::vector<Voice*> freeVoices;
	};
}
