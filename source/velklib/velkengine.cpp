/*
 * Engine turns host MIDI events and parameter automation into audio through a Multi of voices, and
 * keeps the current single and multi presets in sync with the host parameters. With a resampler
 * present, rendering runs at kEngineSampleRate. processAudio steps parameter smoothing once per
 * sample, applies the changes, dispatches the due events, then renders runs whose length
 * extendStretch stretches for as long as only the source-mix gains move. Those per-sample gains go
 * into stretchMixGains, which the voices share through VoiceResources. System-exclusive buffers
 * are parsed into the reused `received` result: presets are stored, requests answered and
 * parameter changes applied, in that order. playMode decides which parameter range may be edited,
 * and the listener is told about each change.
 */
#include "velkengine.h"

#include "base/midi.h"
#include "logging.h"
#include "parameterconverter.h"
#include "resampler.h"
#include "velkstretch.h"

#include <algorithm>
#include <cmath>

namespace velklib
{
	namespace
	{
		// Status codes of a write-result reply: 0x40 after a preset was stored, 0x41 when storing
		// failed, 0x42 when a requested dump could not be written.
		constexpr uint8_t kWriteComplete = 0x40;
		constexpr uint8_t kWriteError = 0x41;
		constexpr uint8_t kWriteErrorProtected = 0x42;
		// Bank-select value meaning no bank select is pending; 7-bit controller values can never
		// reach it, and each program change restores it.
		constexpr uint8_t kNoBank = 255;
		// Parameter changes of one system-exclusive buffer read without allocating.
		constexpr size_t kReservedParameterChanges = 64;

		// Both ranges are contiguous in EParam, with both ends inclusive.
		bool isSingleParameter(int param) { return param >= Param_Name01 && param <= Param_SourceS4FreqKeyScaleToFreq; }
		bool isMultiParameter(int param) { return param >= Param_MultiName01 && param <= Param_MultiS8Level; }

		// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
		int roundHalfAway(float value) { return static_cast<int>(std::lround(value)); }
	}

	Engine::Engine(IEngineListener* listener, PluginType type)
	    : listener(listener), pluginType(type), multi(*this, VoiceResources{waveforms, random, stretchMixGains})
	{
		received.parameterChanges.reserve(kReservedParameterChanges);
		// Pushing the current presets here makes the host parameters match the banks before any
		// block is processed.
		applySingleToParameters(banks.getCurrentSingle());
		applyMultiToParameters(banks.getCurrentMulti());
	}

	Engine::~Engine() = default;

	void Engine::setSamplerate(float hostRate)
	{
		// Repeating the same rate keeps the existing resampler and its state; a rate of zero or
		// below leaves none, so process renders silence.
		if (hostRate == samplerate)
			return;
		samplerate = hostRate;
		resampler.reset();
		if (hostRate > 0.0f)
			resampler = std::make_unique<Resampler>(*this, kEngineSampleRate, hostRate, kMaxChannels);
	}

	// Without a resampler this reports the host rate, which may still be zero.
	float Engine::getProcessingSamplerate() const { return resampler ? kEngineSampleRate : samplerate; }

	void Engine::prepare(uint32_t channelCount, uint32_t maxBlockSize)
	{
		// prepare only reaches an existing resampler, so setSamplerate has to come first; the
		// channel count is capped at kMaxChannels.
		if (resampler)
			resampler->prepare(std::min<uint32_t>(channelCount, kMaxChannels), maxBlockSize);
	}

	uint32_t Engine::getLatency() const { return resampler ? resampler->getLatency() : 0; }

	void Engine::process(float** outputs, int channelCount, int sampleCount, std::span<SMidiEvent> events)
	{
		channelCount = std::clamp(channelCount, 0, kMaxChannels);
		// Without a rate nothing can be timed: stay silent until the host sets one.
		const bool idle = events.empty() && !parameterManager.hasPending() && parameterManager.getChangedCount() == 0 &&
		                  multi.getActiveVoiceCount() == 0;
		// Idle means no events, no smoothing pending, no unapplied changes and no sounding voices;
		// the resampler is then skipped entirely.
		if (!resampler || idle)
		{
			renderSilence(outputs, channelCount, sampleCount);
			return;
		}
		resampler->process(outputs, channelCount, sampleCount, events);
	}

	size_t Engine::processAudio(float** outputs, int channelCount, int sampleCount, std::span<const SMidiEvent> events)
	{
		float* channels[kMaxChannels];
		channelCount = std::clamp(channelCount, 0, kMaxChannels);
		size_t cursor = 0;
		bool stepTaken = false;
		int s = 0;
		while (s < sampleCount)
		{
			// Every sample: parameter changes first, then the MIDI events that are due.
			if (!stepTaken)
				parameterManager.process();
			// When the previous run stopped on a patch-changing smoothing step, extendStretch
			// already advanced that step without applying it; it is applied here instead of
			// stepping again, so no step is lost.
			applyParameterChanges();
			// Events behind the current sample (an unsorted list) are late: dispatch them at once.
			while (cursor < events.size() && events[cursor].offset <= s)
				processMidiEvent(events[cursor++]);

			// Then the audio, for as many samples as nothing changes but the source-mix gains:
			// up to the next event or the next step of smoothing that changes the patch.
			int end = std::min(sampleCount, s + kMaxRun);
			// The run ends at the next event. For example, with s = 10 and the next event at
			// offset 25, at most 15 samples are rendered before that event is dispatched.
			if (cursor < events.size())
				end = std::min(end, std::max(events[cursor].offset, s + 1));
			// count is always at least 1, so the loop makes progress even when a change lands on
			// every sample.
			const int count = extendStretch(s, end, stepTaken);
			for (int c = 0; c < channelCount; ++c)
			{
				// Each run writes into the output at offset s, and the slices are zeroed before
				// multi renders into them.
				channels[c] = outputs[c] + s;
				std::fill_n(channels[c], count, 0.0f);
			}
			multi.process(channels, channelCount, count);
			s += count;
		}
		// Reports how many events were consumed; events at or beyond sampleCount are left for the
		// caller.
		return cursor;
	}

	int Engine::extendStretch(int start, int end, bool& stepTaken)
	{
		// Slot 0 of stretchMixGains always gets the gains in force at the run start. Each later
		// sample either ends the scan (no smoothing left: the rest of the run shares the current
		// gains) or takes one smoothing step. For example, with end - start = 64 and SourceMix12
		// still smoothing, every sample gets its own gains. If the step at count 5 also moves
		// another parameter, the function returns 5 with stepTaken set.
		stepTaken = false;
		noteMixGains(0, 1);
		int count = 1;
		for (; start + count < end; ++count)
		{
			if (!parameterManager.hasPending())
			{
				noteMixGains(count, end - start);
				return end - start;
			}
			parameterManager.process();
			if (stepChangesPatch())
			{
				stepTaken = true;
				break;
			}
			applyParameterChanges();
			noteMixGains(count, count + 1);
		}
		return count;
	}

	void Engine::noteMixGains(int from, int to)
	{
		// from and to are offsets from the run start, so every slot of stretchMixGains must hold
		// at least kMaxRun entries.
		for (size_t slot = 0; slot < sourceMixGains.size(); ++slot)
			std::fill(stretchMixGains[slot].begin() + from, stretchMixGains[slot].begin() + to, sourceMixGains[slot]);
	}

	bool Engine::stepChangesPatch() const
	{
		// The mix parameters never end a run because their effect reaches the voices through the
		// per-sample gains. Any other non-single parameter always does.
		const uint32_t count = parameterManager.getChangedCount();
		for (uint32_t i = 0; i < count; ++i)
		{
			const EParam param = parameterManager.getChanged(i);
			if (param == Param_SourceMix12 || param == Param_SourceMix34)
				continue;
			if (!isSingleParameter(param))
				return true;
			// A single's value changes only in single mode, and only when the nearest integer does.
			int value = 0;
			// A stored value of 40 with a smoothed value of 40.3 is no change, while 40.6 rounds
			// to 41 and is one. A value that cannot be read also counts as a change; in multi mode
			// single parameters never change the patch.
			if (playMode == PlayMode::Single &&
			    (!ParameterConverter::getValue(value, param, banks.getCurrentSingle()) ||
			     value != roundHalfAway(parameterManager.getCurrent(param))))
				return true;
		}
		return false;
	}

	void Engine::renderSilence(float** outputs, int channelCount, int sampleCount) const
	{
		for (int c = 0; c < channelCount; ++c)
			std::fill(outputs[c], outputs[c] + sampleCount, 0.0f);
	}

	void Engine::applyParameterChanges()
	{
		const uint32_t count = parameterManager.getChangedCount();
		for (uint32_t i = 0; i < count; ++i)
		{
			const EParam param = parameterManager.getChanged(i);
			// Each changed parameter is applied with its current smoothed real value.
			processParameterChange(param, parameterManager.getCurrent(param));
		}
	}

	void Engine::processMidiEvent(const SMidiEvent& event)
	{
		if (!event.sysex.empty())
		{
			// System-exclusive data never reaches the channel-message handling below, even when
			// receiving it is disabled.
			if (config.midiReceiveSysEx)
				processMidiSysex(event.sysex);
			return;
		}

		// accepted only gates bank select, RPN data, source mix, program change and omni. Notes,
		// pressure, bend, wheel, volume and pan always act on the event's channel, which omni
		// single mode folds to 0.
		uint8_t channel = MidiStatus::channelOf(event.status);
		bool accepted = true;
		if (!config.midiReceiveOmni)
			accepted = channel == config.midiReceiveChannel;
		else if (playMode == PlayMode::Single)
			channel = 0;

		const uint8_t data1 = event.data1 & 0x7F;
		const uint8_t data2 = event.data2 & 0x7F;
		switch (MidiStatus::kindOf(event.status))
		{
		case MidiStatus::NoteOff: multi.noteOff(channel, data1, data2); break;
		case MidiStatus::NoteOn:
			// Note-on with velocity 0 is treated as note-off.
			if (data2 == 0)
				multi.noteOff(channel, data1, 0);
			else
				multi.noteOn(channel, data1, config.midiReceiveVelocity ? data2 : 127);
			break;
		case MidiStatus::ControlChange: processControlChange(channel, accepted, data1, data2); break;
		case MidiStatus::ProgramChange:
			if (config.midiReceiveProgramChange != 0)
				processProgramChange(channel, accepted, data1);
			break;
		case MidiStatus::ChannelPressure:
			if (config.midiReceivePressure)
				midiStates[channel].pressure = data1 / 127.0f;
			break;
		case MidiStatus::PitchBend:
			if (config.midiReceivePitchBend)
				midiStates[channel].pitchBend = static_cast<float>(data2 * 128 + data1 - 8192) / 8192.0f;
			break;
		default: break;
		}
	}

	void Engine::processControlChange(uint8_t channel, bool accepted, uint8_t controller, uint8_t value)
	{
		MidiState& state = midiStates[channel];
		switch (controller)
		{
		case MidiController::BankSelectMsb:
			if (accepted)
				bankSelectMsb = value;
			break;
		case MidiController::BankSelectLsb:
			if (accepted)
				bankSelectLsb = value;
			break;
		case MidiController::ModWheel:
			if (config.midiReceiveModWheel)
				state.modWheel = value / 127.0f;
			break;
		case MidiController::DataEntry:
			if (!accepted || rpnMsb != 0)
				break;
			// RPN 0/0 sets the bend range, where any value above 12 becomes 0. RPN 0/1 centres on
			// 64 and clamps to ±50, so 89 gives 25 × 0.02 = 0.5.
			if (rpnLsb == 0)
				pitchBendRange = value <= 12 ? value : 0;
			else if (rpnLsb == 1)
				fineTune = static_cast<float>(std::clamp(value - 64, -50, 50)) * 0.02f;
			break;
		case MidiController::ChannelVolume:
			if (config.midiReceiveVolume)
				state.volume = value / 127.0f;
			break;
		case MidiController::Pan:
			if (config.midiReceivePan)
			{
				// Value 0 gives right 0 and left 1, 64 gives both 1, and 127 gives right 1 and
				// left 1/64.
				state.panRight = static_cast<float>(std::min<int>(value, 64)) / 64.0f;
				state.panLeft = static_cast<float>(128 - std::max<int>(value, 64)) / 64.0f;
			}
			break;
		case MidiController::SourceMix12:
			// Routed through modifyParameter, so the change is smoothed and the listener is
			// notified like host automation.
			if (accepted)
				modifyParameter(Param_SourceMix12, value / 127.0f);
			break;
		case MidiController::SourceMix34:
			if (accepted)
				modifyParameter(Param_SourceMix34, value / 127.0f);
			break;
		// Not gated by accepted; with hold-pedal receive off, any pedal message releases the hold.
		case MidiController::HoldPedal: multi.setHoldPedal(channel, value >= 64 && config.midiReceiveHoldPedal); break;
		case MidiController::RegisteredParameterLsb:
			if (accepted)
				rpnLsb = value;
			break;
		case MidiController::RegisteredParameterMsb:
			if (accepted)
				rpnMsb = value;
			break;
		case MidiController::AllNotesOff: multi.allNotesOff(channel); break;
		case MidiController::OmniOff:
			// Changes the stored setting only: no notification, no re-mapping.
			if (accepted)
			{
				// The receive channel becomes the channel of the Omni Off message itself.
				config.midiReceiveOmni = 0;
				config.midiReceiveChannel = channel;
			}
			break;
		case MidiController::OmniOn:
			if (accepted)
				config.midiReceiveOmni = 1;
			break;
		default: break;
		}
	}

	void Engine::processProgramChange(uint8_t channel, bool accepted, uint8_t program)
	{
		// The bank numbers count the banks of the kind the program selects: singles below
		// 64, multis above, whichever mode plays now.
		uint32_t base = 0;
		// Program 0..63 picks a single and 64..127 a multi through its low 5 bits, so 64 and 96
		// both give multi offset 0. With bank MSB 2 and no LSB, program 5 selects single 205.
		const auto& infos = PresetBanks::getStorageInfos(program <= 63 ? PlayMode::Single : PlayMode::Multi);
		if (bankSelectLsb < infos.size())
			base = infos[bankSelectLsb].offset;
		if (bankSelectMsb != kNoBank)
			base += bankSelectMsb * 100u;

		if (program <= 63)
		{
			// Mode 2 in multi mode replaces the channel's part single without switching mode,
			// regardless of accepted.
			if (config.midiReceiveProgramChange == 2 && playMode == PlayMode::Multi)
				multi.changeSingleForChannel(channel, program);
			else if (accepted)
			{
				setPlayMode(PlayMode::Single);
				setSingle(base + program);
			}
		}
		else if (accepted)
		{
			setPlayMode(PlayMode::Multi);
			setMulti(base + (program & 31u));
		}
		// Pending bank selects are dropped after every program change, including rejected ones.
		bankSelectLsb = kNoBank;
		bankSelectMsb = kNoBank;
	}

	uint8_t Engine::filterChannel() const
	{
		// In omni mode every device channel is accepted while parsing.
		return config.midiReceiveOmni ? Sysex::kAnyChannel : static_cast<uint8_t>(config.midiReceiveChannel);
	}

	void Engine::processMidiSysex(const std::vector<uint8_t>& bytes)
	{
		// Clearing rather than recreating keeps the reserved capacity. Storing comes before
		// answering, so a dump request in the same buffer sees the newly stored presets.
		received.clear();
		Sysex::readBuffer(received, bytes, filterChannel());
		storeReceivedPresets(received);
		answerRequests(received);
		applyReceivedParameterChanges(received);
	}

	void Engine::sendSysex(std::vector<uint8_t> bytes) const
	{
		SMidiEvent event;
		event.sysex = std::move(bytes);
		listener->sendMidi(event);
	}

	void Engine::sendWriteResult(uint8_t channel, uint8_t code) const
	{
		std::vector<uint8_t> bytes;
		Sysex::writeWriteResult(bytes, channel, code);
		sendSysex(std::move(bytes));
	}

	void Engine::storeReceivedPresets(const Sysex::SysexResult& result)
	{
		for (size_t i = 0; i < result.singles.size(); ++i)
		{
			// Presets are numbered consecutively from firstSingle (or firstMulti), with one
			// write-result reply per preset.
			const bool ok = storeSingle(result.firstSingle + static_cast<uint32_t>(i), result.singles[i]);
			sendWriteResult(result.channel, ok ? kWriteComplete : kWriteError);
		}
		for (size_t i = 0; i < result.multis.size(); ++i)
		{
			const bool ok = storeMulti(result.firstMulti + static_cast<uint32_t>(i), result.multis[i]);
			sendWriteResult(result.channel, ok ? kWriteComplete : kWriteError);
		}
	}

	void Engine::answerRequests(const Sysex::SysexResult& result)
	{
		const uint8_t channel = result.channel;
		const std::vector<SinglePreset>& singles = banks.getSingles();
		const std::vector<MultiPreset>& multis = banks.getMultis();
		std::vector<uint8_t> bytes;
		// A dump that cannot be written is answered with the protected-error code instead of data.
		const auto reply = [&](bool written) {
			if (written)
				sendSysex(std::move(bytes));
			else
				sendWriteResult(channel, kWriteErrorProtected);
		};

		for (const unsigned c : result.singleRequests)
			reply(Sysex::writeSingle(bytes, singles[c & 0x7F], channel, StorageLocation(c >> 5), c & 0x3F));
		for (const unsigned c : result.multiRequests)
			reply(Sysex::writeMulti(bytes, multis[c & 0x3F], channel, StorageLocation((c >> 5) * 2), c & 0x1F));
		if (result.machineIdRequest)
		{
			Sysex::writeMachineIdResponse(bytes, channel);
			sendSysex(std::move(bytes));
		}
		if (result.allSinglesRequest)
		{
			const unsigned first = result.firstSingle;
			// A bulk dump needs all 32 presets from first inside the bank; otherwise the && skips
			// writing and the error reply is sent.
			const bool available = first + 32 <= singles.size();
			reply(available && Sysex::writeSingles(bytes, {singles.begin() + first, singles.begin() + first + 32},
			                                       channel, StorageLocation(first >> 5), first & 0x3F));
		}
		if (result.allMultisRequest)
		{
			const unsigned first = result.firstMulti;
			const bool available = first + 32 <= multis.size();
			reply(available && Sysex::writeMultis(bytes, {multis.begin() + first, multis.begin() + first + 32}, channel,
			                                      StorageLocation((first >> 5) * 2), first & 0x1F));
		}
	}

	void Engine::applyReceivedParameterChanges(const Sysex::SysexResult& result)
	{
		if (result.parameterChanges.empty())
			return;
		// Received parameter changes edit the current single whatever the play mode, and nothing
		// is notified when they leave it unchanged.
		SinglePreset& single = banks.editCurrentSingle();
		const SinglePreset before = single;
		for (const auto& change : result.parameterChanges)
			ParameterConverter::toSingle(single, change);
		if (single == before)
			return;

		// The amplitude modulation direction is shown by the order of the sources.
		const auto directionFlipped = [](int a, int b) { return (a == 2) != (b == 2); };
		// When the ampMod setting crosses to or from 2, the two sources are swapped and the copy
		// is stored through storeSingle. The parameter refresh and active-single notice below then
		// run only when no swap happened.
		const bool swapped12 = directionFlipped(before.ampModS1S2, single.ampModS1S2) && swapSources(0, 1);
		const bool swapped34 = directionFlipped(before.ampModS3S4, single.ampModS3S4) && swapSources(2, 3);
		const uint32_t index = banks.getCurrentSingleIndex();
		if (!swapped12 && !swapped34)
		{
			applySingleToParameters(banks.getCurrentSingle());
			listener->onActiveSingleModified(index);
		}
		listener->onSingleModified(index);
	}

	void Engine::setPlayMode(PlayMode mode)
	{
		if (mode == playMode)
			return;
		// Voices are cleared before the mode flips. The Mode parameter is mirrored unsmoothed, and
		// multi then gets either the current multi or the single-mode layout.
		clearAllVoices();
		playMode = mode;
		parameterManager.setVSTParamReal(Param_Mode, static_cast<float>(mode), false);
		listener->onPlayModeChanged();
		multi.setMulti(mode == PlayMode::Multi ? banks.getCurrentMulti() : multi.getSingleModeMulti());
	}

	bool Engine::setSingle(uint32_t index)
	{
		// Out-of-range indices are refused; choosing the current index again keeps its voices
		// sounding.
		if (index >= banks.getSingles().size())
			return false;
		if (index != banks.getCurrentSingleIndex())
			activateSingle(index);
		return true;
	}

	bool Engine::setMulti(uint32_t index)
	{
		if (index >= banks.getMultis().size())
			return false;
		if (index != banks.getCurrentMultiIndex())
			activateMulti(index);
		return true;
	}

	void Engine::activateSingle(uint32_t index)
	{
		LOG("Switching to single ", index);
		banks.setCurrentSingleIndex(index);
		const SinglePreset& single = banks.getCurrentSingle();
		// Loading a single resets the bend range to the preset's own, overriding any RPN setting.
		pitchBendRange = single.pitchBendDepth;
		clearAllVoices();
		PresetBanks::dumpSingle(single);
		applySingleToParameters(single);
		listener->onActiveSingleChanged(index);
	}

	void Engine::activateMulti(uint32_t index)
	{
		LOG("Switching to multi ", index);
		banks.setCurrentMultiIndex(index);
		clearAllVoices();
		// Single mode keeps its own layout; the multi's arrives with the switch to multi mode.
		if (playMode == PlayMode::Multi)
			multi.setMulti(banks.getCurrentMulti());
		applyMultiToParameters(banks.getCurrentMulti());
		listener->onActiveMultiChanged(index);
	}

	void Engine::clearAllVoices() { multi.clearAllVoices(); }

	void Engine::setConfig(const Config& newConfig)
	{
		if (newConfig == config)
			return;
		config = newConfig;
		listener->onConfigChanged();
		// In single mode the single-mode layout is set again after every config change; in multi
		// mode the current multi is left as it is.
		if (playMode == PlayMode::Single)
			multi.setMulti(multi.getSingleModeMulti());
	}

	float Engine::getParameter(EParam param) const
	{
		return parameterManager.getNormalized(static_cast<uint32_t>(param));
	}

	bool Engine::setParameter(EParam param, float value, bool smooth)
	{
		const auto p = static_cast<uint32_t>(param);
		// Mode is applied at once and unsmoothed, so later changes in the same block already see
		// the new mode. For example, normalized 0.7 becomes m_min + 0.7 × m_range before the 0.5
		// test.
		const float normalized = clampNormalized(value);
		if (param == Param_Mode)
		{
			const CParam& descriptor = g_params[param];
			processParameterChange(param, descriptor.m_min + normalized * descriptor.m_range);
			parameterManager.setVSTParam(p, normalized, false);
			return true;
		}
		if (param == Param_SourceMix12 || param == Param_SourceMix34)
		{
			parameterManager.setVSTParam(p, normalized, smooth);
			return true;
		}
		if (isSingleParameter(param))
		{
			if (playMode != PlayMode::Single)
			{
				LOG("Refusing to modify parameter ", CParam::getEnumString(param), " in mode != Single");
				return false;
			}
			parameterManager.setVSTParam(p, normalized, smooth);
			return true;
		}
		if (isMultiParameter(param))
		{
			if (playMode != PlayMode::Multi)
			{
				LOG("Refusing to modify parameter ", CParam::getEnumString(param), " in mode != Multi");
				return false;
			}
			// Multi parameters are never smoothed. Single and multi parameters are refused outside
			// their own mode, and unknown parameters return false.
			parameterManager.setVSTParam(p, normalized, false);
			return true;
		}
		return false;
	}

	void Engine::modifyParameter(EParam param, float normalized)
	{
		setParameter(param, normalized, true);
		// The listener hears the normalized value even when setParameter refused it.
		listener->onParameterChanged(param, normalized);
	}

	void Engine::processParameterChange(EParam param, float value)
	{
		switch (param)
		{
		case Param_SourceMix12:
			// For example, a value of -0.5 gives gains 1 and 0.5, 0.5 gives 0.5 and 1, and 0
			// leaves both at 1.
			sourceMixGains[0] = std::min(1.0f - value, 1.0f);
			sourceMixGains[1] = std::min(1.0f + value, 1.0f);
			return;
		case Param_SourceMix34:
			sourceMixGains[2] = std::min(1.0f - value, 1.0f);
			sourceMixGains[3] = std::min(1.0f + value, 1.0f);
			return;
		case Param_Mode: setPlayMode(value >= 0.5f ? PlayMode::Multi : PlayMode::Single); return;
		default: break;
		}
		if (isSingleParameter(param) && playMode == PlayMode::Single)
		{
			// The value is rounded and written into the current single only in single mode; multi
			// edits also push the changed parameter to the running multi.
			ParameterConverter::toSingle(banks.editCurrentSingle(), param, roundHalfAway(value));
			if (param == Param_PitchBendDepth)
				pitchBendRange = banks.getCurrentSingle().pitchBendDepth;
		}
		else if (isMultiParameter(param) && playMode == PlayMode::Multi)
		{
			ParameterConverter::toMulti(banks.editCurrentMulti(), param, roundHalfAway(value));
			multi.updateMulti(banks.getCurrentMulti(), param);
		}
	}

	void Engine::applySingleToParameters(const SinglePreset& single)
	{
		for (int p = Param_Name01; p <= Param_SourceS4FreqKeyScaleToFreq; ++p)
		{
			int value = 0;
			// Parameters the preset cannot supply are skipped; all others are set as real values
			// without smoothing.
			if (ParameterConverter::getValue(value, static_cast<EParam>(p), single))
				parameterManager.setVSTParamReal(static_cast<uint32_t>(p), static_cast<float>(value), false);
		}
	}

	void Engine::applyMultiToParameters(const MultiPreset& preset)
	{
		for (int p = Param_MultiName01; p <= Param_MultiS8Level; ++p)
		{
			int value = 0;
			if (ParameterConverter::getValue(value, static_cast<EParam>(p), preset))
				parameterManager.setVSTParamReal(static_cast<uint32_t>(p), static_cast<float>(value), false);
		}
	}

	bool Engine::swapSources(uint32_t a, uint32_t b)
	{
		// Only two distinct sources 0..3 can be swapped; the swapped copy replaces the current
		// single at its own index.
		if (a == b || a > 3 || b > 3)
			return false;
		SinglePreset copy = banks.getCurrentSingle();
		std::swap(copy.sources[a], copy.sources[b]);
		storeSingle(banks.getCurrentSingleIndex(), copy);
		return true;
	}
}
