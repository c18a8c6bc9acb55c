/*
 * Hosts a VST 2.4 plug-in in-process: loadVst2Plugin opens the library, Vst2Plugin::start calls
 * the entry point with hostCallback and opens the effect, and the object then serves IHostedPlugin
 * by turning each call into dispatcher opcodes or the record's function pointers. Calls from the
 * plug-in come back through hostCallback, which finds the instance through the record's user
 * field, or t_starting while the entry point runs, and hands them to answer. MIDI and automation
 * the plug-in reports are queued under a mutex until taken; Vst2Editor wraps the editor opcodes
 * and registers itself so window size requests reach its onResizeRequest.
 */
#include "pluginhost/vst2Host.h"

#include "pluginhost/library.h"

#include "platform/vst2/vstEventList.h"
#include "platform/vst2/vstInterface.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace pluginhost
{
	namespace
	{
		using namespace vst2;

		using EntryPoint = AEffect* (*)(audioMasterCallback host);

		// The fixed tempo behind timeInfo: at 120 bpm and 48000 Hz, 24000 samples make one quarter
		// note.
		constexpr double kTempo = 120.0;  // beats per minute, in 4/4
		// Size of every text buffer given to the plug-in; text and programName force its last byte
		// to zero.
		constexpr size_t kTextSize = 256; // hosts hand out far more than the interface's minimum
		constexpr const char* kHostVendor = "Velkora";
		constexpr const char* kHostProduct = "Velkora plug-in host";

		// What the host answers yes to; "acceptIOChanges" depends on the set-up.
		constexpr std::string_view kHostFeatures[] = {
		    "sendVstEvents",       "sendVstMidiEvent", "sendVstTimeInfo",  "receiveVstEvents",
		    "receiveVstMidiEvent", "sizeWindow",       "startStopProcess",
		};

		// Declared ahead because start passes it to the entry point, while its definition needs
		// the whole Vst2Plugin class.
		VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

		// Copies at most size - 1 bytes and terminates: with size 64 and a 100-character text, 63
		// bytes are copied and out[63] becomes zero. size must be at least 1.
		void copyText(void* buffer, std::string_view text, size_t size)
		{
			auto* out = static_cast<char*>(buffer);
			const size_t length = std::min(text.size(), size - 1);
			std::memcpy(out, text.data(), length);
			out[length] = 0;
		}

		// One loaded instance. It owns the dlopen handle, closed last in the destructor, and
		// m_active records whether setup switched processing on, so suspend only undoes what setup
		// did.
		class Vst2Plugin final : public IHostedVst2Plugin
		{
		public:
			// Takes over the library handle; no effect exists until start succeeds, and a failed
			// start still closes the handle when this object is destroyed.
			Vst2Plugin(void* library, std::string fileName) : m_library(library), m_fileName(std::move(fileName)) {}

			~Vst2Plugin() override
			{
				// A plug-in that threw before may throw again while it closes: the
				// instance goes all the same.
				try
				{
					if (m_effect)
					{
						// Stop and mains off come before effClose, and dlclose after it, since the
						// plug-in's code lives in the library; a start that failed before the
						// record was kept leaves only the dlclose.
						suspend();
						call(effClose);
					}
				}
				catch (...)
				{}
				dlclose(m_library);
			}

			Vst2Plugin(const Vst2Plugin&) = delete;
			Vst2Plugin& operator=(const Vst2Plugin&) = delete;

			bool start(std::string& error);
			VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

			std::string name() const override;
			bool isInstrument() const override;
			bool setup(double sampleRate, int32_t maxBlockSize, int32_t outputCount) override;
			// A VST 2.4 plug-in has one set of outputs and no buses to choose.
			bool setupBuses(double sampleRate, int32_t maxBlockSize,
			                const std::vector<bool>& activeOutputBuses) override
			{
				// Only a set-up whose first entry is active is accepted, and it reuses the current
				// output count so setup's count check is met; entries past the first are not
				// looked at.
				return !activeOutputBuses.empty() && activeOutputBuses[0] &&
				       setup(sampleRate, maxBlockSize, m_outputCount);
			}
			int32_t outputBusCount() const override { return 1; }
			int32_t outputCount() const override { return m_outputCount; }
			// A negative input count from the plug-in is treated as none.
			int32_t inputCount() const override { return std::max(m_effect->numInputs, 0); }

			int32_t parameterCount() const override { return m_effect->numParams; }
			ParameterInfo parameterInfo(int32_t index) const override;
			double getParameter(int32_t index) const override;
			void setParameter(int32_t index, double normalized) override;
			std::string parameterText(int32_t index, double normalized) const override;

			int32_t programCount() const override { return m_effect->numPrograms; }
			std::string programName(int32_t index) const override;
			bool setProgram(int32_t index) override;

			using IHostedPlugin::process;
			void process(const std::vector<MidiEvent>& events, const float* const* inputs, float** outputs,
			             int32_t sampleCount) override;
			std::vector<MidiEvent> takeMidiOutput() override;

			// The bank chunk (program flag off); a plug-in without chunk support makes both calls
			// return false.
			bool saveState(std::vector<uint8_t>& state) override { return getChunk(false, state); }
			bool loadState(const std::vector<uint8_t>& state) override { return setChunk(false, state); }

			// Read by the canDo answer for "acceptIOChanges" and by ioChanged.
			void setAcceptIoChanges(bool accept) override { m_acceptIoChanges = accept; }
			int32_t ioChangedCount() const override { return m_ioChangedCount; }
			std::vector<std::pair<int32_t, float>> takeAutomation() override;
			bool hasChunks() const override { return m_effect->flags & effFlagsProgramChunks; }
			bool saveProgramState(std::vector<uint8_t>& state) override { return getChunk(true, state); }
			bool loadProgramState(const std::vector<uint8_t>& state) override { return setChunk(true, state); }
			// Passes any opcode straight to the plug-in; the editor uses it for the edit opcodes.
			intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override
			{
				return call(opcode, index, value, ptr, opt);
			}

			std::unique_ptr<IHostedEditor> createEditor() override;
			bool hasEditor() const { return (m_effect->flags & effFlagsHasEditor) != 0; }
			// The open editor, which hears the plug-in's window size requests.
			void setEditor(IHostedEditor* editor) { m_editor = editor; }

		private:
			// Requires the record kept by start; the defaults cover opcodes that need only an
			// index or a value.
			VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
			               float opt = 0.0f) const
			{
				return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
			}
			std::string text(VstInt32 opcode, VstInt32 index) const;
			// Guards every parameter call, so an out-of-range index yields a default result
			// instead of reaching the plug-in.
			bool isParameter(int32_t index) const { return index >= 0 && index < m_effect->numParams; }

			void suspend();
			void sendEvents(const std::vector<MidiEvent>& events, int32_t sampleCount, int32_t start, int32_t count);
			void render(const float* const* inputs, float** outputs, int32_t outputCount, int32_t start, int32_t count);
			bool getChunk(bool program, std::vector<uint8_t>& state);
			bool setChunk(bool program, const std::vector<uint8_t>& state);

			bool ioChanged();
			VstTimeInfo* timeInfo();
			void receive(const VstEvents* events);

			void* m_library;
			std::string m_fileName;
			AEffect* m_effect = nullptr;
			std::vector<float> m_defaults; // parameter values right after opening

			double m_sampleRate = 44100.0;
			int32_t m_blockSize = 512;
			bool m_active = false;
			// Atomic because ioChanged, run from the plug-in's callback, writes it while process
			// and the getters read it.
			std::atomic<int32_t> m_outputCount = 0;
			std::atomic<bool> m_acceptIoChanges = true;
			// Counts every audioMasterIOChanged, whether accepted or not.
			std::atomic<int32_t> m_ioChangedCount = 0;

			// Scratch for process: the events of one block, the inputs' copies, output pointers.
			VstEventList m_events;
			// Indices into the caller's events, ordered by clamped offset on each sendEvents call.
			std::vector<size_t> m_eventOrder;
			std::vector<std::vector<float>> m_inputs;
			std::vector<float*> m_inputPointers;
			std::vector<float*> m_outputPointers;
			// Advanced by render after each piece and read by timeInfo to place the transport.
			double m_samplePosition = 0.0; // since the last setup
			// timeInfo hands out a pointer to this member, so the plug-in's view changes at its
			// next audioMasterGetTime.
			VstTimeInfo m_timeInfo{};
			std::vector<uint8_t> m_chunk; // what the plug-in reads during effSetChunk
			// Not owned: set by Vst2Editor's constructor and cleared by its destructor.
			IHostedEditor* m_editor = nullptr;

			// Filled by the plug-in from whatever thread it calls on.
			std::mutex m_fromPluginMutex;
			std::vector<MidiEvent> m_midiOutput;
			std::vector<std::pair<int32_t, float>> m_automation;
		};

		// The instance whose entry point is running: its record cannot carry the host yet.
		thread_local Vst2Plugin* t_starting = nullptr;

		// Looks up VSTPluginMain, then main, and calls it with t_starting set, since the plug-in
		// may call back before its record carries this instance.
		bool Vst2Plugin::start(std::string& error)
		{
			auto entry = reinterpret_cast<EntryPoint>(dlsym(m_library, "VSTPluginMain"));
			if (!entry)
				entry = reinterpret_cast<EntryPoint>(dlsym(m_library, "main"));
			if (!entry)
			{
				error = m_fileName + " has no VST 2.4 entry point (VSTPluginMain or main)";
				return false;
			}
			t_starting = this;
			AEffect* effect = entry(hostCallback);
			t_starting = nullptr;
			if (!effect)
			{
				error = m_fileName + ": the plug-in made no instance";
				return false;
			}
			if (effect->magic != kEffectMagic)
			{
				error = m_fileName + " is not a VST 2.4 plug-in (its record has the wrong magic number)";
				return false;
			}
			m_effect = effect;
			// From here on hostCallback finds this instance through the record instead of
			// t_starting.
			m_effect->user = this;
			if (!(m_effect->flags & effFlagsCanReplacing))
			{
				error = m_fileName + ": the plug-in cannot process replacing";
				return false;
			}
			call(effOpen);
			// The starting count that setup insists on until an accepted audioMasterIOChanged
			// replaces it.
			m_outputCount = m_effect->numOutputs;
			// Values read right after effOpen become parameterInfo's defaultNormalized.
			for (int32_t index = 0; index < m_effect->numParams; ++index)
				m_defaults.push_back(m_effect->getParameter(m_effect, index));
			return true;
		}

		// Replies to the plug-in's callback opcodes; any opcode not listed answers 0.
		VstIntPtr Vst2Plugin::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
		{
			switch (opcode)
			{
			case audioMasterAutomate:
			{
				// Queued under the mutex since the plug-in may report from another thread;
				// takeAutomation and the editor's takeEdits drain it.
				std::lock_guard lock(m_fromPluginMutex);
				m_automation.emplace_back(index, opt);
				return 0;
			}
			case audioMasterVersion: return kVstVersion;
			case audioMasterWantMidi: return 1;
			// A pointer to m_timeInfo, rebuilt from the current sample position on each request.
			case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(timeInfo());
			case audioMasterProcessEvents: receive(static_cast<const VstEvents*>(ptr)); return 1;
			case audioMasterIOChanged: return ioChanged() ? 1 : 0;
			case audioMasterSizeWindow:
				// Without an editor's window any size will do.
				if (m_editor && m_editor->onResizeRequest)
					return m_editor->onResizeRequest(index, static_cast<int32_t>(value)) ? 1 : 0;
				return 1;
			// Truncated to whole hertz: 48000.5 is reported as 48000.
			case audioMasterGetSampleRate: return static_cast<VstIntPtr>(m_sampleRate);
			case audioMasterGetBlockSize: return m_blockSize;
			// Both strings are cut to the interface's length limits by copyText.
			case audioMasterGetVendorString: copyText(ptr, kHostVendor, kVstMaxVendorStrLen); return 1;
			case audioMasterGetProductString: copyText(ptr, kHostProduct, kVstMaxProductStrLen); return 1;
			case audioMasterGetVendorVersion: return 1;
			case audioMasterCanDo:
			{
				// A null pointer compares as an empty name, which matches no listed feature and
				// answers 0.
				const std::string_view feature = ptr ? static_cast<const char*>(ptr) : "";
				if (feature == "acceptIOChanges")
					return m_acceptIoChanges ? 1 : 0;
				return std::find(std::begin(kHostFeatures), std::end(kHostFeatures), feature) != std::end(kHostFeatures)
				           ? 1
				           : 0;
			}
			case audioMasterUpdateDisplay: return 1;
			default: return 0;
			}
		}

		// Sends each callback to its instance; with none known, only audioMasterVersion gets an
		// answer, every other opcode 0.
		VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
		{
			Vst2Plugin* host = effect && effect->user ? static_cast<Vst2Plugin*>(effect->user) : t_starting;
			if (host)
				return host->answer(opcode, index, value, ptr, opt);
			return opcode == audioMasterVersion ? kVstVersion : 0;
		}

		std::string Vst2Plugin::text(VstInt32 opcode, VstInt32 index) const
		{
			// Zeroed so a plug-in that writes nothing gives an empty string.
			char buffer[kTextSize] = {};
			call(opcode, index, 0, buffer);
			buffer[kTextSize - 1] = 0;
			return buffer;
		}

		std::string Vst2Plugin::name() const
		{
			// Falls back from the effect name to the product string to the file's stem, so
			// "/plugins/delay.so" with no names gives "delay".
			std::string name = text(effGetEffectName, 0);
			if (name.empty())
				name = text(effGetProductString, 0);
			return name.empty() ? std::filesystem::path(m_fileName).stem().string() : name;
		}

		// Synthesizers say so, or at least take no audio in.
		bool Vst2Plugin::isInstrument() const
		{
			// Any one sign is enough: the synth flag, the synth category, or no audio inputs, so
			// an effect declaring zero inputs counts as an instrument.
			return (m_effect->flags & effFlagsIsSynth) || call(effGetPlugCategory) == kPlugCategSynth ||
			       m_effect->numInputs <= 0;
		}

		bool Vst2Plugin::setup(double sampleRate, int32_t maxBlockSize, int32_t outputCount)
		{
			// The plug-in decides its outputs; the host can only take them as they are.
			if (sampleRate <= 0.0 || maxBlockSize <= 0 || outputCount != m_outputCount)
				return false;
			// A second setup first turns the running plug-in off, then sets rate and block size,
			// turns mains on and starts processing, in that order.
			suspend();
			m_sampleRate = sampleRate;
			m_blockSize = maxBlockSize;
			// Restarts the transport at sample 0 on every setup.
			m_samplePosition = 0.0;
			call(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
			call(effSetBlockSize, 0, maxBlockSize);
			call(effMainsChanged, 0, 1);
			call(effStartProcess);
			m_active = true;
			return true;
		}

		// Does nothing unless setup has run; undoes it in reverse order, stopping processing
		// before mains off.
		void Vst2Plugin::suspend()
		{
			if (!m_active)
				return;
			call(effStopProcess);
			call(effMainsChanged, 0, 0);
			m_active = false;
		}

		// An out-of-range index gives a default ParameterInfo. VST 2.4 has no identifiers, so the
		// index serves as id; stepCount stays 0 and only automatable of the flags is asked.
		ParameterInfo Vst2Plugin::parameterInfo(int32_t index) const
		{
			ParameterInfo info;
			if (!isParameter(index))
				return info;
			info.id = static_cast<uint32_t>(index);
			info.title = text(effGetParamName, index);
			info.units = text(effGetParamLabel, index);
			info.defaultNormalized = m_defaults[static_cast<size_t>(index)];
			info.automatable = call(effCanBeAutomated, index) != 0;
			return info;
		}

		double Vst2Plugin::getParameter(int32_t index) const
		{
			return isParameter(index) ? m_effect->getParameter(m_effect, index) : 0.0;
		}

		void Vst2Plugin::setParameter(int32_t index, double normalized)
		{
			if (isParameter(index))
				m_effect->setParameter(m_effect, index, static_cast<float>(normalized));
		}

		std::string Vst2Plugin::parameterText(int32_t index, double normalized) const
		{
			if (!isParameter(index))
				return {};
			// The interface only shows the current value: another one is shown by setting
			// it for the moment of the question.
			const float current = m_effect->getParameter(m_effect, index);
			const auto asked = static_cast<float>(normalized);
			// When the asked value equals the current one, neither setParameter call is made and
			// the plug-in is left untouched.
			if (asked != current)
				m_effect->setParameter(m_effect, index, asked);
			std::string display = text(effGetParamDisplay, index);
			if (asked != current)
				m_effect->setParameter(m_effect, index, current);
			return display;
		}

		std::string Vst2Plugin::programName(int32_t index) const
		{
			if (index < 0 || index >= m_effect->numPrograms)
				return {};
			char buffer[kTextSize] = {};
			// Tries the indexed name first; only when that answers 0 and the index is the current
			// program is the current program's name read instead.
			if (call(effGetProgramNameIndexed, index, 0, buffer) == 0 && index == call(effGetProgram))
				call(effGetProgramName, 0, 0, buffer);
			buffer[kTextSize - 1] = 0;
			return buffer;
		}

		bool Vst2Plugin::setProgram(int32_t index)
		{
			if (index < 0 || index >= m_effect->numPrograms)
				return false;
			// Wrapped in the begin and end calls; success means the plug-in reports the asked
			// index afterwards, so one that clamps 9 to 7 gives false.
			call(effBeginSetProgram);
			call(effSetProgram, 0, index);
			call(effEndSetProgram);
			return call(effGetProgram) == index;
		}

		void Vst2Plugin::process(const std::vector<MidiEvent>& events, const float* const* inputs, float** outputs,
		                         int32_t sampleCount)
		{
			// The channel count of the caller's buffers, even if the plug-in changes it meanwhile.
			const int32_t outputCount = m_outputCount;
			// Before setup or after suspend the outputs are zeroed rather than calling the
			// plug-in; a negative sample count zeroes nothing.
			if (!m_active)
			{
				for (int32_t channel = 0; channel < outputCount; ++channel)
					std::fill_n(outputs[channel], std::max(sampleCount, 0), 0.0f);
				return;
			}
			// Blocks longer than the plug-in was prepared for go in pieces.
			for (int32_t start = 0; start < sampleCount; start += m_blockSize)
			{
				const int32_t count = std::min(m_blockSize, sampleCount - start);
				sendEvents(events, sampleCount, start, count);
				render(inputs, outputs, outputCount, start, count);
			}
		}

		// Gets the whole block's events on every piece. Offsets are clamped into the caller's
		// block, so in a 1200-sample block -5 acts as 0 and 5000 as 1199; only offsets in [start,
		// start + count) are sent, rebased to the piece, and the stable sort keeps same-offset
		// events in the caller's order.
		void Vst2Plugin::sendEvents(const std::vector<MidiEvent>& events, int32_t sampleCount, int32_t start,
		                            int32_t count)
		{
			// Hosts deliver events in time order, each inside its block.
			auto offsetOf = [&](size_t i) { return std::clamp(events[i].offset, 0, sampleCount - 1); };
			m_eventOrder.resize(events.size());
			for (size_t i = 0; i < events.size(); ++i)
				m_eventOrder[i] = i;
			std::stable_sort(m_eventOrder.begin(), m_eventOrder.end(),
			                 [&](size_t a, size_t b) { return offsetOf(a) < offsetOf(b); });

			m_events.clear();
			for (size_t i : m_eventOrder)
			{
				const int32_t offset = offsetOf(i);
				if (offset < start || offset >= start + count)
					continue;
				const MidiEvent& event = events[i];
				if (event.sysex.empty())
					m_events.addMidi(offset - start, event.status, event.data1, event.data2);
				else
					m_events.addSysex(offset - start, event.sysex.data(), static_cast<VstInt32>(event.sysex.size()));
			}
			// Sent only when the piece has events, right before its processReplacing.
			if (!m_events.empty())
				call(effProcessEvents, 0, 0, m_events.events());
		}

		void Vst2Plugin::render(const float* const* inputs, float** outputs, int32_t outputCount, int32_t start,
		                        int32_t count)
		{
			// The plug-in may write into its inputs: it gets copies.
			const auto channels = static_cast<size_t>(inputCount());
			m_inputs.resize(channels);
			m_inputPointers.resize(channels);
			for (size_t channel = 0; channel < channels; ++channel)
			{
				// Null inputs become zeroed copies of the piece's length, one per input channel.
				if (inputs)
					m_inputs[channel].assign(inputs[channel] + start, inputs[channel] + start + count);
				else
					m_inputs[channel].assign(static_cast<size_t>(count), 0.0f);
				m_inputPointers[channel] = m_inputs[channel].data();
			}
			m_outputPointers.resize(static_cast<size_t>(outputCount));
			for (int32_t channel = 0; channel < outputCount; ++channel)
				m_outputPointers[static_cast<size_t>(channel)] = outputs[channel] + start;
			m_effect->processReplacing(m_effect, m_inputPointers.data(), m_outputPointers.data(), count);
			// Moves the transport on, so the next piece's timeInfo starts count samples later.
			m_samplePosition += count;
		}

		std::vector<MidiEvent> Vst2Plugin::takeMidiOutput()
		{
			std::lock_guard lock(m_fromPluginMutex);
			// Swaps the queue out under the mutex, leaving it empty for the next process call.
			return std::exchange(m_midiOutput, {});
		}

		std::vector<std::pair<int32_t, float>> Vst2Plugin::takeAutomation()
		{
			std::lock_guard lock(m_fromPluginMutex);
			return std::exchange(m_automation, {});
		}

		bool Vst2Plugin::getChunk(bool program, std::vector<uint8_t>& state)
		{
			if (!(m_effect->flags & effFlagsProgramChunks))
				return false;
			void* data = nullptr;
			// The program flag asks for the current program's chunk, otherwise the bank's; the
			// bytes are copied into state at once since the memory stays the plug-in's.
			const VstIntPtr size = call(effGetChunk, program ? 1 : 0, 0, &data);
			// A size of zero or less or a null pointer counts as failure and leaves state as it
			// was.
			if (size <= 0 || !data)
				return false;
			const auto* bytes = static_cast<const uint8_t*>(data);
			state.assign(bytes, bytes + size);
			return true;
		}

		bool Vst2Plugin::setChunk(bool program, const std::vector<uint8_t>& state)
		{
			// An empty state is refused without calling the plug-in.
			if (!(m_effect->flags & effFlagsProgramChunks) || state.empty())
				return false;
			// The plug-in reads (and may change) the bytes during the call: it gets a copy.
			m_chunk = state;
			// Hosts ignore the answer; our plug-ins answer 0 when they refuse the chunk.
			return call(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(m_chunk.size()), m_chunk.data()) != 0;
		}

		bool Vst2Plugin::ioChanged()
		{
			// When accepted, numOutputs is re-read: a plug-in going from 2 to 4 outputs makes
			// outputCount() 4, and setup with 2 is refused from then on.
			++m_ioChangedCount;
			if (!m_acceptIoChanges || !m_effect)
				return false;
			m_outputCount = m_effect->numOutputs;
			return true;
		}

		VstTimeInfo* Vst2Plugin::timeInfo()
		{
			// At 44100 Hz and sample 66150 the transport is 1.5 s in, so ppqPos is 3 and
			// barStartPos 0; at sample 88200 both are 4. setup keeps the rate above zero.
			const double quarters = m_samplePosition / m_sampleRate * kTempo / 60.0;
			m_timeInfo = {};
			m_timeInfo.samplePos = m_samplePosition;
			m_timeInfo.sampleRate = m_sampleRate;
			m_timeInfo.ppqPos = quarters;
			m_timeInfo.tempo = kTempo;
			m_timeInfo.barStartPos = std::floor(quarters / 4.0) * 4.0;
			m_timeInfo.timeSigNumerator = 4;
			m_timeInfo.timeSigDenominator = 4;
			m_timeInfo.flags =
			    kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
			return &m_timeInfo;
		}

		void Vst2Plugin::receive(const VstEvents* events)
		{
			// Converts the plug-in's outgoing events: short MIDI keeps its three data bytes, sysex
			// its dump; null entries, empty dumps and other types are dropped.
			if (!events)
				return;
			std::lock_guard lock(m_fromPluginMutex);
			for (VstInt32 i = 0; i < events->numEvents; ++i)
			{
				const VstEvent* event = eventAt(*events, i);
				if (!event)
					continue;
				MidiEvent received;
				// Kept as the plug-in gave it, relative to the piece it was processing.
				received.offset = event->deltaFrames;
				if (event->type == kVstMidiType)
				{
					const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
					received.status = static_cast<uint8_t>(midi->midiData[0]);
					received.data1 = static_cast<uint8_t>(midi->midiData[1]);
					received.data2 = static_cast<uint8_t>(midi->midiData[2]);
				}
				else if (event->type == kVstSysExType)
				{
					const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
					if (sysex->dumpBytes <= 0 || !sysex->sysexDump)
						continue;
					const auto* bytes = reinterpret_cast<const uint8_t*>(sysex->sysexDump);
					received.sysex.assign(bytes, bytes + sysex->dumpBytes);
				}
				else
					continue;
				m_midiOutput.push_back(std::move(received));
			}
		}
	}

	namespace
	{
		// The editor through the editor opcodes; the host cannot resize it, only follow it.
		class Vst2Editor : public IHostedEditor
		{
		public:
			// Holds a reference, so the plug-in must outlive its editor; registering here lets
			// audioMasterSizeWindow reach this editor's onResizeRequest.
			explicit Vst2Editor(Vst2Plugin& plugin) : m_plugin(plugin) { m_plugin.setEditor(this); }
			~Vst2Editor() override
			{
				close();
				m_plugin.setEditor(nullptr);
			}

			bool open(uint32_t parent) override
			{
				int32_t width = 0;
				int32_t height = 0;
				// The answer is not used; the parent window id travels as an integer in the
				// pointer argument.
				size(width, height); // hosts ask before opening too
				m_open = m_plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)),
				                           0) != 0;
				return m_open;
			}

			void close() override
			{
				// effEditClose goes out only after a successful open, so a second close sends
				// nothing.
				if (m_open)
					m_plugin.dispatch(effEditClose, 0, 0, nullptr, 0);
				m_open = false;
			}

			bool size(int32_t& width, int32_t& height) override
			{
				ERect* rect = nullptr;
				// The rectangle belongs to the plug-in; with none, width and height keep their
				// values. Left 10 and right 410 give a width of 400.
				if (m_plugin.dispatch(effEditGetRect, 0, 0, &rect, 0) == 0 || !rect)
					return false;
				width = rect->right - rect->left;
				height = rect->bottom - rect->top;
				return true;
			}

			// The host follows the editor's own size and never sets it.
			bool requestSize(int32_t& width, int32_t& height) override { return false; }
			// The host therefore calls idle, which sends effEditIdle only while open.
			bool wantsIdle() const override { return true; }

			void idle() override
			{
				if (m_open)
					m_plugin.dispatch(effEditIdle, 0, 0, nullptr, 0);
			}

			std::vector<std::pair<uint32_t, double>> takeEdits() override
			{
				std::vector<std::pair<uint32_t, double>> edits;
				// Drains the plug-in's automation queue, the one takeAutomation empties too,
				// turning each index into an id.
				for (const auto& [index, value] : m_plugin.takeAutomation())
					edits.emplace_back(static_cast<uint32_t>(index), value);
				return edits;
			}

		private:
			Vst2Plugin& m_plugin;
			bool m_open = false;
		};

		std::unique_ptr<IHostedEditor> Vst2Plugin::createEditor()
		{
			// Null when the plug-in does not set effFlagsHasEditor.
			return hasEditor() ? std::make_unique<Vst2Editor>(*this) : nullptr;
		}
	}

	std::unique_ptr<IHostedVst2Plugin> loadVst2Plugin(const std::string& path, std::string& error)
	{
		// RTLD_NOW resolves every symbol at load time, and RTLD_LOCAL keeps the plug-in's symbols
		// from other libraries.
		void* library = openLibrary(path, RTLD_NOW | RTLD_LOCAL, error);
		if (!library)
			return nullptr;
		auto plugin = std::make_unique<Vst2Plugin>(library, path);
		// On failure the plugin object is destroyed here, which closes the library.
		if (!plugin->start(error))
			return nullptr;
		return plugin;
	}

	std::unique_ptr<IHostedPlugin> loadVst2(const std::string& path, std::string& error)
	{
		// The same object as loadVst2Plugin gives, returned through the general interface.
		return loadVst2Plugin(path, error);
	}
}
