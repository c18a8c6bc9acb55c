/*
 * Plays a multi preset. Each of 16 MIDI channels has a note processor whose callbacks route notes
 * to the sections mapped to that channel. Voices are built by placement new in a fixed pool of raw
 * slots. They live in two intrusive per-section lists: one of playing voices and one of stolen
 * voices fading out. Each block, the LFO and vibrato of every active section are updated per
 * sample. Then every section's voices are summed per source slot, mixed into the outputs by output
 * mode, and scaled by the master volume.
 */
#include "velkmulti.h"

#include "base/checks.h"
#include "velkconversion.h"
#include "velkengine.h"
#include "velkvibrato.h"

#include <algorithm>

namespace velklib
{
	namespace
	{
		constexpr int kPolyVariable = 0;
		constexpr int kPolyOff = 1;
		constexpr int kVariableVoiceLimit = 32; // kept voices when a new one starts: 33 in all
		constexpr int kChannelReceive = 255;    // the engine's receive channel
		constexpr int kCurrentSingle = 255;

		enum PolyMode
		{
			Poly1 = 0,
			Poly2 = 1,
			Solo = 2,
		};

		enum VelocitySwitch
		{
			AllVelocities = 0,
			Soft = 1,
			Loud = 2,
		};

		enum SectionOutput
		{
			Right = 0,
			LeftRight = 1,
			Left = 2,
		};

		bool inZone(const MultiSection& section, uint8_t note)
		{
			// With low 100 and high 20, notes 0..19 and 100..127 play, and note 20 does not.
			if (section.zoneLow <= section.zoneHigh)
				return section.zoneLow <= note && note <= section.zoneHigh;
			// A wrapped zone leaves out its upper key itself.
			return note < section.zoneHigh || note >= section.zoneLow;
		}

		bool passesVelocitySwitch(const MultiSection& section, uint8_t velocity)
		{
			// Velocity 64 counts as loud; 1..63 counts as soft.
			if (section.velocity == Loud)
				return velocity > 63;
			if (section.velocity == Soft)
				return velocity < 64;
			return true;
		}

		MultiPreset makeSingleModeMulti()
		{
			MultiPreset multi;
			multi.volume = 99;
			for (auto& section : multi.sections)
				section = {0, 0, 0, kPolyOff, 0, 0, 0, 0, 0, 0, 0};
			multi.sections[0] = {
			    kCurrentSingle, 0, 127, kPolyVariable, LeftRight, 2, kChannelReceive, AllVelocities, 0, 0, 100};
			return multi;
		}
	}

	void VoiceList::pushBack(Voice* voice)
	{
		// Appending at the tail keeps the front as the oldest voice, which killVoices steals
		// first.
		voice->prev = tail;
		voice->next = nullptr;
		if (tail)
			tail->next = voice;
		else
			head = voice;
		tail = voice;
		++count;
	}

	void VoiceList::remove(Voice* voice)
	{
		VELK_ASSERT(count > 0);
		(voice->prev ? voice->prev->next : head) = voice->next;
		(voice->next ? voice->next->prev : tail) = voice->prev;
		voice->prev = voice->next = nullptr;
		--count;
	}

	Multi::Multi(Engine& engine, const VoiceResources& resources)
	    : engine(engine), voiceResources(resources), singleModeMulti(makeSingleModeMulti()),
	      voiceStorage(std::make_unique_for_overwrite<VoiceStorage[]>(kVoicePoolSize))
	{
		noteProcessors.reserve(16);
		// The callbacks capture `this`, so the multi must stay at its address once constructed.
		for (uint8_t c = 0; c < 16; ++c)
			noteProcessors.emplace_back(
			    [this, c](uint8_t note, uint8_t velocity) { onNoteOn(c, note, velocity); },
			    [this, c](uint8_t note, uint8_t velocity, uint8_t nextNote, uint8_t nextVelocity) {
				    onNoteOff(c, note, velocity, nextNote, nextVelocity);
			    });
		sectionStates.reserve(kSectionCount);
		for (uint32_t s = 0; s < kSectionCount; ++s)
			sectionStates.push_back(SectionState{Lfo(resources.random)});
		freeVoices.reserve(kVoicePoolSize);
		// Filling in reverse puts slot 0 at the back, so the first allocation takes slot 0.
		for (uint32_t v = kVoicePoolSize; v > 0; --v)
			freeVoices.push_back(reinterpret_cast<Voice*>(voiceStorage[v - 1].bytes));
		// This reads the engine's banks and config, so both must be built before the multi.
		setMulti(singleModeMulti);
	}

	// Stolen voices are destroyed too, so every constructed voice is destroyed before the pool
	// goes.
	Multi::~Multi() { killAllVoices(); }

	void Multi::setMulti(const MultiPreset& preset)
	{
		current = preset;
		mapChannelsToSections();
		// The offset that section single numbers are added to follows the bank's current multi
		// index, not the preset passed in.
		singlesOffset = PresetBanks::getSinglesOffsetForMulti(engine.getBanks().getCurrentMultiIndex());
	}

	void Multi::updateMulti(const MultiPreset& preset, EParam changed)
	{
		// A name or volume change only copies the preset, skipping the channel remap and the
		// offset lookup.
		if (changed >= Param_MultiName01 && changed <= Param_MultiVolume)
		{
			current = preset;
			return;
		}
		// Voices started from a section's old channel would no longer get that channel's
		// note-offs.
		if (changed >= Param_MultiS1Channel && changed <= Param_MultiS8Channel)
			clearAllVoices();
		setMulti(preset);
	}

	const SinglePreset& Multi::getSingle(uint32_t section) const
	{
		const PresetBanks& banks = engine.getBanks();
		const int single = current.sections[section].single;
		if (single == kCurrentSingle)
			return banks.getCurrentSingle();
		const std::vector<SinglePreset>& singles = banks.getSingles();
		// Clamped to the last single: offset 64 plus single 70 in a bank of 128 gives 127.
		return singles[std::min<size_t>(singlesOffset + static_cast<uint32_t>(single), singles.size() - 1)];
	}

	void Multi::noteOn(uint8_t channel, uint8_t note, uint8_t velocity)
	{
		// The mask keeps any channel byte within the 16 processors.
		noteProcessors[channel & 15].noteOn(note, velocity);
	}

	void Multi::noteOff(uint8_t channel, uint8_t note, uint8_t velocity)
	{
		noteProcessors[channel & 15].noteOff(note, velocity);
	}

	void Multi::setHoldPedal(uint8_t channel, bool down) { noteProcessors[channel & 15].setHoldPedal(down); }

	void Multi::allNotesOff(uint8_t channel) { noteProcessors[channel & 15].allNotesOff(); }

	void Multi::changeSingleForChannel(uint8_t channel, uint8_t program)
	{
		const MultiPreset& stored = engine.getBanks().getCurrentMulti();
		for (uint32_t s = 0; s < kSectionCount; ++s)
		{
			// This compares the stored bank multi, not the edited current one. A section set to
			// the receive channel (255) never matches a channel 0..15.
			const MultiSection& section = stored.sections[s];
			if (section.channel != channel || section.single == program)
				continue;
			const auto param = static_cast<EParam>(Param_MultiS1Single + s);
			const CParam& descriptor = g_params[param];
			// Sent as a parameter edit, so the change goes through the engine's parameter path.
			engine.modifyParameter(param, (program - descriptor.m_min) * descriptor.m_invRange);
		}
	}

	void Multi::onNoteOn(uint8_t channel, uint8_t note, uint8_t velocity)
	{
		for (uint8_t i = 0; i < channelSectionCount[channel]; ++i)
		{
			const uint8_t s = channelSections[channel][i];
			const MultiSection& section = current.sections[s];
			const SinglePreset& single = getSingle(s);
			// The single's poly mode acts on every section of the channel, even those whose zone
			// or velocity switch rejects the note. In Poly1 a voice already on this note is
			// deleted without a release.
			if (single.polyMode == Poly1)
				stopVoicesForNote(s, note, 127, true);
			else if (single.polyMode == Solo)
				killVoices(s, 0);

			if (!passesVelocitySwitch(section, velocity) || !inZone(section, note))
				continue;
			// The variable setting keeps 32 voices, so the new one makes 33. A setting of 5 keeps
			// 3, so the new one makes 4.
			if (section.poly == kPolyVariable)
				killVoices(s, kVariableVoiceLimit);
			else if (section.poly >= 2)
				killVoices(s, static_cast<uint32_t>(section.poly - 2));
			createVoice(s, single, note, velocity, channel);
		}
	}

	void Multi::onNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, uint8_t nextNote, uint8_t nextVelocity)
	{
		for (uint8_t i = 0; i < channelSectionCount[channel]; ++i)
		{
			const uint8_t s = channelSections[channel][i];
			const SinglePreset& single = getSingle(s);
			// A nonzero next velocity from the note processor makes a solo section fall back to
			// the still-held note.
			if (nextVelocity != 0 && single.polyMode == Solo)
			{
				killVoices(s, 0);
				createVoice(s, single, nextNote, nextVelocity, channel);
			}
			else
			{
				stopVoicesForNote(s, note, velocity, false);
			}
		}
	}

	void Multi::createVoice(uint32_t section, const SinglePreset& single, uint8_t note, uint8_t velocity,
	                        uint8_t channel)
	{
		const MultiSection& settings = current.sections[section];
		// The new voice gets the elapsed count of the section's oldest playing voice, or 0 when
		// none plays.
		const Voice* oldest = voices[section].front();
		Voice* slot = allocateVoice();
		Voice* voice = new (slot) Voice(voiceResources, engine.getMidiState(channel), single, note, velocity,
		                                engine.getProcessingSamplerate(), settings.transpose, settings.tune,
		                                settings.level, oldest ? oldest->getElapsed() : 0);
		voices[section].pushBack(voice);
	}

	void Multi::killVoices(uint32_t section, uint32_t keep)
	{
		while (voices[section].size() > keep)
		{
			Voice* oldest = voices[section].front();
			// Stolen voices release with the stolen-voice time. They keep sounding from the stolen
			// list until their process call reports them done, or until allocateVoice needs the
			// slot.
			oldest->onNoteOff(127, kStolenVoiceRelease);
			voices[section].remove(oldest);
			stolenVoices[section].pushBack(oldest);
		}
	}

	void Multi::stopVoicesForNote(uint32_t section, uint8_t note, uint8_t velocity, bool remove)
	{
		for (Voice* voice = voices[section].front(); voice; voice = voice->next)
		{
			// Only the first voice with this note whose key is still held is acted on; voices
			// already released are passed over.
			if (voice->getNote() != note || !voice->isKeyHeld())
				continue;
			if (remove)
				deleteVoice(voices[section], voice);
			else
				voice->onNoteOff(velocity);
			return;
		}
	}

	uint8_t Multi::resolveChannel(uint32_t section) const
	{
		const int channel = current.sections[section].channel;
		// Any other number is masked into 0..15, while 255 follows the engine's receive channel,
		// with 0 under omni.
		if (channel != kChannelReceive)
			return static_cast<uint8_t>(channel & 15);
		const EngineConfig& config = engine.getConfig();
		return config.midiReceiveOmni ? 0 : static_cast<uint8_t>(config.midiReceiveChannel & 15);
	}

	void Multi::mapChannelsToSections()
	{
		channelSectionCount.fill(0);
		activeSectionCount = 0;
		for (uint8_t s = 0; s < kSectionCount; ++s)
		{
			const MultiSection& section = current.sections[s];
			// Skipped sections get no channel and no per-block LFO update. Their existing voices
			// are still rendered, because process walks every section.
			if (section.poly == kPolyOff || section.level == 0)
				continue;
			const uint8_t channel = resolveChannel(s);
			channelSections[channel][channelSectionCount[channel]++] = s;
			activeSections[activeSectionCount++] = s;
		}
	}

	void Multi::clearAllVoices()
	{
		// Only playing voices are deleted; stolen ones keep fading.
		for (uint32_t s = 0; s < kSectionCount; ++s)
			while (!voices[s].empty())
				deleteVoice(voices[s], voices[s].front());
	}

	void Multi::killAllVoices()
	{
		clearAllVoices();
		for (uint32_t s = 0; s < kSectionCount; ++s)
			while (!stolenVoices[s].empty())
				deleteVoice(stolenVoices[s], stolenVoices[s].front());
	}

	uint32_t Multi::getActiveVoiceCount() const
	{
		uint32_t count = 0;
		for (uint32_t s = 0; s < kSectionCount; ++s)
			count += voices[s].size() + stolenVoices[s].size();
		return count;
	}

	void Multi::updateSectionState(uint32_t section, int count)
	{
		const SinglePreset& single = getSingle(section);
		const MidiState& midi = engine.getMidiState(resolveChannel(section));
		SectionState& state = sectionStates[section];
		const float rate = engine.getProcessingSamplerate();
		// The LFO and vibrato run per sample into state.vibrato. Bend, pressure and fine tune are
		// taken once per block.
		for (int j = 0; j < count; ++j)
		{
			const float lfoValue = state.lfo.process(single, rate, midi.modWheel);
			state.vibrato[j] = Vibrato::process(single, lfoValue, midi.pressure, midi.modWheel);
		}
		// With the range of 12 semitones and a full bend, the section bends 12 semitones.
		state.pitchBend = static_cast<float>(engine.getPitchBendRange()) * midi.pitchBend;
		state.pressureFreq = midi.pressure * signedDepth(pressureToFreq, single.pressureToFreq);
		state.fineTune = engine.getFineTune();
	}

	void Multi::processVoices(SlotSums& sums, VoiceList& list, const SectionState& state, int count)
	{
		for (Voice* voice = list.front(); voice;)
		{
			// The next voice is read first, because deleteVoice unlinks the current one.
			Voice* next = voice->next;
			if (voice->process(sums, state, count))
				deleteVoice(list, voice);
			voice = next;
		}
	}

	void Multi::mixSection(uint32_t section, const SlotSums& sums, float** outputs, int channelCount, OutputMode mode,
	                       int count) const
	{
		// A block without outputs still plays its voices, with nowhere to mix them.
		if (channelCount == 0)
			return;
		const MidiState& midi = engine.getMidiState(resolveChannel(section));
		// The section gain is the single's volume times the channel's volume controller.
		const float gain = volume(getSingle(section).volume) * midi.volume;
		if (mode == OutputMode::SourceOutputs)
		{
			for (int k = 0; k < 4; ++k)
				for (int j = 0; j < count; ++j)
					outputs[k][j] += sums[k][j] * gain;
			return;
		}
		float* left = nullptr;
		float* right = nullptr;
		float leftGain = 1.0f;
		float rightGain = 1.0f;
		if (mode == OutputMode::SectionOutputs)
		{
			// Fewer outputs than sections: the higher sections share the last one.
			left = outputs[std::min<int>(static_cast<int>(section), channelCount - 1)];
		}
		else
		{
			const int output = current.sections[section].output;
			// A Left section mixes only into output 0, and a Right section only into output 1.
			// With a single output channel, output 1 does not exist, so a Right section adds
			// nothing.
			if (output != Right)
			{
				left = outputs[0];
				leftGain = midi.panLeft;
			}
			if (output != Left && channelCount > 1)
			{
				right = outputs[1];
				rightGain = midi.panRight;
			}
		}
		for (int j = 0; j < count; ++j)
		{
			const float mono = gain * (sums[0][j] + sums[1][j] + sums[2][j] + sums[3][j]);
			if (left)
				left[j] += mode == OutputMode::SectionOutputs ? mono : mono * leftGain;
			if (right)
				right[j] += mono * rightGain;
		}
	}

	void Multi::process(float** outputs, int channelCount, int count)
	{
		VELK_ASSERT(count >= 0 && count <= kMaxRun);
		const EngineConfig& config = engine.getConfig();
		OutputMode mode = OutputMode::SectionOutputs;
		// Two channels or output mode 0 mixes in stereo. More than three channels in single play
		// mode gives one output per source. Anything else, such as three channels or multi mode
		// with eight, gives one output per section.
		if (channelCount == 2 || config.audioOutputMode == 0)
			mode = OutputMode::Stereo;
		else if (channelCount > 3 && engine.getPlayMode() == PlayMode::Single)
			mode = OutputMode::SourceOutputs;

		for (uint32_t i = 0; i < activeSectionCount; ++i)
			updateSectionState(activeSections[i], count);

		for (uint32_t s = 0; s < kSectionCount; ++s)
		{
			if (voices[s].empty() && stolenVoices[s].empty())
				continue;
			SlotSums sums;
			// Only the first `count` samples of each slot are cleared, and only those are read.
			for (auto& slot : sums)
				std::fill_n(slot.begin(), count, 0.0f);
			processVoices(sums, voices[s], sectionStates[s], count);
			processVoices(sums, stolenVoices[s], sectionStates[s], count);
			mixSection(s, sums, outputs, channelCount, mode, count);
		}

		const float master = volume(static_cast<uint8_t>(current.volume));
		// The master volume scales the whole output buffer, including anything already in it
		// before this call.
		for (int c = 0; c < channelCount; ++c)
			for (int j = 0; j < count; ++j)
				outputs[c][j] *= master;
	}

	Voice* Multi::allocateVoice()
	{
		// Every slot taken: the oldest voice fading out after being stolen makes room.
		// Playing voices are limited per section far below the pool size, so one exists.
		static_assert(kVoicePoolSize > kSectionCount * (kVariableVoiceLimit + 1));
		// The loop stops once one slot is free, so it removes at most one stolen voice: the oldest
		// in the lowest-numbered section that has one.
		for (uint32_t s = 0; freeVoices.empty() && s < kSectionCount; ++s)
			if (!stolenVoices[s].empty())
				deleteVoice(stolenVoices[s], stolenVoices[s].front());
		VELK_ASSERT(!freeVoices.empty());
		Voice* slot = freeVoices.back();
		freeVoices.pop_back();
		return slot;
	}

	void Multi::deleteVoice(VoiceList& list, Voice* voice)
	{
		list.remove(voice);
		voice->~Voice();
		// The freed slot goes to the back, so the next allocation reuses it first.
		freeVoices.push_back(voice);
	}
}
