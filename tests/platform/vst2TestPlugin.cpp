// A tiny instrument on the VST 2.4 layer, for the harness tests and for checks in real
// hosts: a sine per held note, two parameters, three programs, a few bytes of state, a
// system-exclusive message announcing every program change, and a switch between two
// and eight outputs.
//
// MIDI: note on and off; controller 7 sets the volume and reports it to the host;
// program change, or the system-exclusive message F0 7D 00 pp F7, selects program pp.
// The announcement of program pp is F0 7D 01 pp F7. With eight outputs, channel c
// plays on the pair 2 * (c mod 4).
//
// Its editor is the toolkit's test view, served by the host's idle calls; its button asks
// the host for a bigger window (audioMasterSizeWindow).

#include "base/midi.h"
#include "platform/testView/testView.h"
#include "platform/vst2/audioEffect.h"
#include "platform/vst2/vstEventList.h"
#include "platform/vstgui/bindings/aeffGuiEditor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>

namespace
{
	using namespace vst2;

	enum Parameter : VstInt32
	{
		kVolume,
		kOutputs,
		kParameterCount
	};

	struct Program
	{
		const char* name;
		float volume; // 0..1
	};

	// Program 0 also supplies the starting volume. Every volume is in 0..1, which keeps
	// volumePercent within 0..100.
	constexpr std::array<Program, 3> kPrograms = {{{"Soft", 0.25f}, {"Medium", 0.5f}, {"Loud", 1.0f}}};

	constexpr uint8_t kNonCommercial = 0x7D; // system-exclusive manufacturer for private use
	constexpr uint8_t kSelectProgram = 0x00;
	constexpr uint8_t kProgramSelected = 0x01;

	constexpr size_t kVoiceCount = 16;
	constexpr size_t kEventCapacity = 256;
	constexpr float kVoiceGain = 0.25f; // at full velocity and volume

	// State chunks: "VT", version 1, program, volume 0..100 for the bank; "VP", volume for a program.
	constexpr size_t kBankChunkSize = 5;
	constexpr size_t kProgramChunkSize = 3;

	// "%s" keeps the text from being read as a format. snprintf truncates to size - 1 characters
	// and always terminates the result.
	void copyText(char* out, const char* text, size_t size) { std::snprintf(out, size, "%s", text); }

	class TestEditor : public VSTGUI::LinuxAEffGUIEditor, private testview::IViewHost
	{
	public:
		explicit TestEditor(AudioEffectX* effect) : LinuxAEffGUIEditor(effect), m_effect(effect), m_view(*this)
		{
			// The editor starts at the test view's design size.
			setRect(testview::kDesignWidth, testview::kDesignHeight);
		}

		bool open(void* parentWindow) override
		{
			// The base open runs before the view is built, and close tears down in the reverse
			// order.
			AEffEditor::open(parentWindow);
			VSTGUI::X11::FrameConfig config;
			config.runLoop = &VSTGUI::OwnRunLoop::instance();
			frame = m_view.open(parentWindow, this, rect.right, rect.bottom, &config);
			// Returning false tells the host the window could not be built.
			return frame != nullptr;
		}
		void close() override
		{
			m_view.close();
			frame = nullptr;
			AEffEditor::close();
		}

	private:
		void setRect(int width, int height)
		{
			// ERect is top, left, bottom, right, so the height goes in bottom and the width in
			// right. open reads them back from there.
			rect = {0, 0, static_cast<VstInt16>(height), static_cast<VstInt16>(width)};
		}
		void volumeEdited(float normalized) override { m_effect->setParameterAutomated(kVolume, normalized); }
		float volume() const override { return m_effect->getParameter(kVolume); }
		bool resizeWindow(int width, int height) override
		{
			// The stored size only changes when the host accepts the new window size.
			if (!m_effect->sizeWindow(width, height))
				return false;
			setRect(width, height);
			return true;
		}

		AudioEffectX* m_effect;
		testview::TestView m_view;
	};

	class TestSynth : public AudioEffectX
	{
	public:
		explicit TestSynth(audioMasterCallback host)
		    : AudioEffectX(host, static_cast<VstInt32>(kPrograms.size()), kParameterCount)
		{
			setNumInputs(0);
			setNumOutputs(2);
			setUniqueID(fourCharCode("VkT2"));
			canProcessReplacing();
			isSynth();
			// The host saves and restores state through getChunk and setChunk instead of parameter
			// values.
			programsAreChunks();
			// Output events are only used for the one program announcement each block can send.
			m_output.reserve(1);
			m_editor = std::make_unique<TestEditor>(this);
		}

		void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
		VstInt32 processEvents(VstEvents* events) override;

		void setParameter(VstInt32 index, float value) override;
		float getParameter(VstInt32 index) override;
		void getParameterName(VstInt32 index, char* text) override
		{
			copyText(text, index == kVolume ? "Volume" : "Outputs", kVstMaxParamStrLen);
		}
		void getParameterLabel(VstInt32 index, char* label) override
		{
			copyText(label, index == kVolume ? "%" : "", kVstMaxParamStrLen);
		}
		void getParameterDisplay(VstInt32 index, char* text) override;

		void setProgram(VstInt32 program) override;
		void getProgramName(char* name) override
		{
			copyText(name, kPrograms[static_cast<size_t>(getProgram())].name, kVstMaxProgNameLen);
		}
		bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
		VstInt32 getMidiProgramName(VstInt32 channel, MidiProgramName* name) override;
		VstInt32 getCurrentMidiProgram(VstInt32 channel, MidiProgramName* name) override;

		VstInt32 getChunk(void** data, bool isPreset) override;
		VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

		bool getEffectName(char* name) override
		{
			copyText(name, "Velkora VST2 Test", kVstMaxEffectNameLen);
			return true;
		}
		bool getProductString(char* text) override
		{
			copyText(text, "Velkora VST2 Test", kVstMaxProductStrLen);
			return true;
		}
		bool getVendorString(char* text) override
		{
			copyText(text, "Velkora", kVstMaxVendorStrLen);
			return true;
		}
		VstInt32 getVendorVersion() override { return 1; }
		VstPlugCategory getPlugCategory() override { return kPlugCategSynth; }
		VstInt32 canDo(const char* text) override;
		VstInt32 getNumMidiInputChannels() override { return 16; }
		VstInt32 getNumMidiOutputChannels() override { return 16; }

	private:
		struct Event
		{
			VstInt32 offset;
			uint8_t status;
			uint8_t data1;
			uint8_t data2;
		};

		struct Voice
		{
			bool active = false;
			uint8_t channel = 0;
			uint8_t key = 0;
			float gain = 0.0f;
			double phase = 0.0; // radians
			double step = 0.0;  // radians per sample
		};

		void apply(const Event& event, VstInt32 offset);
		void noteOn(uint8_t channel, uint8_t key, uint8_t velocity);
		void noteOff(uint8_t channel, uint8_t key);
		void announceProgram();
		// Rounds to the nearest percent, so 0.333 gives 33.
		uint8_t volumePercent() const { return static_cast<uint8_t>(std::lround(m_volume * 100.0f)); }

		// Atomic because the host or editor sets it while the audio callback reads it.
		std::atomic<float> m_volume = kPrograms[0].volume;
		std::unique_ptr<TestEditor> m_editor;
		std::array<Voice, kVoiceCount> m_voices;
		// Round-robin steal position; it moves on whether or not the stolen voice was the oldest.
		size_t m_nextSteal = 0;

		std::array<Event, kEventCapacity> m_events; // of the coming block
		size_t m_eventCount = 0;

		std::atomic<int> m_announcedProgram = -1; // program to announce in the next block
		// Sample offset in the current block of the program change to announce. It is 0 for
		// changes made outside processing.
		VstInt32 m_announceOffset = 0;
		// Byte 3 is overwritten with the program number before each send.
		std::array<uint8_t, 5> m_announcement = {0xF0, kNonCommercial, kProgramSelected, 0, 0xF7};
		VstEventList m_output;

		// Backing store for the pointer getChunk hands out. It stays valid until the next
		// getChunk. The preset form uses only the first three bytes.
		std::array<uint8_t, kBankChunkSize> m_chunk{};
	};

	VstInt32 TestSynth::processEvents(VstEvents* events)
	{
		// At most 256 events per block are kept; the rest are dropped.
		for (VstInt32 i = 0; i < events->numEvents && m_eventCount < kEventCapacity; ++i)
		{
			const VstEvent* event = eventAt(*events, i);
			if (event->type == kVstMidiType)
			{
				const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
				m_events[m_eventCount++] = {midi->deltaFrames, static_cast<uint8_t>(midi->midiData[0]),
				                            static_cast<uint8_t>(midi->midiData[1]),
				                            static_cast<uint8_t>(midi->midiData[2])};
			}
			else if (event->type == kVstSysExType)
			{
				const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
				const auto* bytes = reinterpret_cast<const uint8_t*>(sysex->sysexDump);
				// Only the five-byte select-program message is taken. It becomes a channel-0
				// program change so that apply handles both routes alike.
				if (sysex->dumpBytes == 5 && bytes[1] == kNonCommercial && bytes[2] == kSelectProgram)
					m_events[m_eventCount++] = {sysex->deltaFrames, MidiStatus::ProgramChange, bytes[3], 0};
			}
		}
		// Returning 1 tells the host the events were taken.
		return 1;
	}

	void TestSynth::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
	{
		// Outputs are cleared first because every voice adds into them.
		const VstInt32 outputCount = getNumOutputs();
		for (VstInt32 channel = 0; channel < outputCount; ++channel)
			std::fill_n(outputs[channel], sampleFrames, 0.0f);

		size_t next = 0;
		for (VstInt32 sample = 0; sample < sampleFrames; ++sample)
		{
			// Events are taken in arrival order. Each one is applied before the sample at its
			// offset is rendered, and an event waits for its own offset, holding back any that
			// come after it.
			for (; next < m_eventCount && m_events[next].offset <= sample; ++next)
				apply(m_events[next], sample);
			// The volume is read once per sample, so a change from another thread lands on a
			// sample boundary.
			const float volume = m_volume;
			for (Voice& voice : m_voices)
			{
				if (!voice.active)
					continue;
				// The phase is advanced before the sine is taken, so a new voice starts at
				// sin(step), not at 0. Wrapping keeps the phase below 2π.
				voice.phase = std::fmod(voice.phase + voice.step, 2.0 * std::numbers::pi);
				const float value = static_cast<float>(std::sin(voice.phase)) * voice.gain * volume;
				// With eight outputs a channel-5 note (c = 5) plays on outputs 2 and 3. With two
				// outputs every channel plays on 0 and 1.
				const VstInt32 pair = 2 * (voice.channel % (outputCount / 2));
				outputs[pair][sample] += value;
				outputs[pair + 1][sample] += value;
			}
		}
		// Events past the block's end come due at its last sample.
		for (; next < m_eventCount; ++next)
			apply(m_events[next], std::max(sampleFrames - 1, 0));
		m_eventCount = 0;
		// Announcing after the events have been applied lets a program change from this block go
		// out in the same block, at its own offset.
		announceProgram();
	}

	void TestSynth::apply(const Event& event, VstInt32 offset)
	{
		const uint8_t channel = MidiStatus::channelOf(event.status);
		// The channel is the low nibble of the status byte and the kind is the high one.
		switch (MidiStatus::kindOf(event.status))
		{
		case MidiStatus::NoteOn:
			// A note-on with velocity 0 is treated as a note-off.
			if (event.data2 > 0)
				noteOn(channel, event.data1, event.data2);
			else
				noteOff(channel, event.data1);
			break;
		case MidiStatus::NoteOff: noteOff(channel, event.data1); break;
		case MidiStatus::ControlChange:
			if (event.data1 == MidiController::ChannelVolume)
				setParameterAutomated(kVolume, event.data2 / 127.0f);
			break;
		case MidiStatus::ProgramChange:
			// Program numbers past the last program are ignored.
			if (event.data1 < kPrograms.size())
			{
				setProgram(event.data1);
				m_announceOffset = offset;
			}
			break;
		default: break;
		}
	}

	void TestSynth::noteOn(uint8_t channel, uint8_t key, uint8_t velocity)
	{
		// A free voice is used first. With all 16 busy, the voice at the steal position is
		// overwritten.
		auto voice = std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.active; });
		if (voice == m_voices.end())
		{
			voice = m_voices.begin() + static_cast<std::ptrdiff_t>(m_nextSteal);
			m_nextSteal = (m_nextSteal + 1) % kVoiceCount;
		}
		// Equal temperament around key 69 at 440 Hz: key 81 gives 880 Hz and key 57 gives 220 Hz.
		const double frequency = 440.0 * std::exp2((key - 69) / 12.0);
		*voice = {true, channel,
		          key,  kVoiceGain * velocity / 127.0f,
		          0.0,  2.0 * std::numbers::pi * frequency / getSampleRate()};
	}

	void TestSynth::noteOff(uint8_t channel, uint8_t key)
	{
		// Every matching voice stops, so repeated note-ons of one key on one channel all end with
		// a single note-off.
		for (Voice& voice : m_voices)
			if (voice.active && voice.channel == channel && voice.key == key)
				voice.active = false;
	}

	void TestSynth::announceProgram()
	{
		// The exchange sends each selected program once. Of several changes before the end of a
		// block, only the last is announced.
		const int program = m_announcedProgram.exchange(-1);
		if (program < 0)
			return;
		m_announcement[3] = static_cast<uint8_t>(program);
		m_output.clear();
		m_output.addSysex(m_announceOffset, m_announcement.data(), static_cast<VstInt32>(m_announcement.size()));
		sendVstEventsToHost(m_output.events());
		// The offset goes back to 0 so a later change made outside processing is announced at the
		// block start.
		m_announceOffset = 0;
	}

	void TestSynth::setParameter(VstInt32 index, float value)
	{
		if (index == kVolume)
		{
			m_volume = std::clamp(value, 0.0f, 1.0f);
			return;
		}
		// Any value of 0.5 or more asks for eight outputs; anything lower asks for two.
		const VstInt32 wanted = value >= 0.5f ? 8 : 2;
		const VstInt32 current = getNumOutputs();
		if (wanted == current)
			return;
		setNumOutputs(wanted);
		// ioChanged asks the host to accept the new output count. If the host refuses, the old
		// count is restored.
		if (!ioChanged())
			setNumOutputs(current);
	}

	float TestSynth::getParameter(VstInt32 index)
	{
		if (index == kVolume)
			return m_volume;
		// The output switch reads as 1.0 for eight outputs and 0.0 for two.
		return getNumOutputs() == 8 ? 1.0f : 0.0f;
	}

	void TestSynth::getParameterDisplay(VstInt32 index, char* text)
	{
		// The volume shows as a percent, and the output switch as its count of outputs.
		std::snprintf(text, kVstMaxParamStrLen, "%d", index == kVolume ? volumePercent() : getNumOutputs());
	}

	void TestSynth::setProgram(VstInt32 program)
	{
		AudioEffectX::setProgram(program);
		m_volume = kPrograms[static_cast<size_t>(program)].volume;
		// Setting this schedules the announcement the next block sends.
		m_announcedProgram = program;
	}

	bool TestSynth::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text)
	{
		if (index < 0 || index >= getNumPrograms())
			return false;
		copyText(text, kPrograms[static_cast<size_t>(index)].name, kVstMaxProgNameLen);
		return true;
	}

	VstInt32 TestSynth::getMidiProgramName(VstInt32 channel, MidiProgramName* name)
	{
		// A null name pointer gives index -1, so only the program count is returned.
		const VstInt32 index = name ? name->thisProgramIndex : -1;
		if (index >= 0 && index < getNumPrograms())
		{
			copyText(name->name, kPrograms[static_cast<size_t>(index)].name, kVstMaxNameLen);
			// MIDI program numbers equal program indices, with no bank select.
			name->midiProgram = static_cast<char>(index);
			name->midiBankMsb = -1;
			name->midiBankLsb = -1;
			name->reserved = 0;
			name->parentCategoryIndex = -1;
			name->flags = kMidiIsOmni;
		}
		// The count is returned whether or not the name could be filled.
		return getNumPrograms();
	}

	VstInt32 TestSynth::getCurrentMidiProgram(VstInt32 channel, MidiProgramName* name)
	{
		if (name)
		{
			// The current program's index is written into the name, then filled in like any other.
			name->thisProgramIndex = getProgram();
			getMidiProgramName(channel, name);
		}
		return getProgram();
	}

	VstInt32 TestSynth::getChunk(void** data, bool isPreset)
	{
		// Preset: "VP", volume percent. Bank: "VT", version 1, program, volume percent. For
		// example, program 2 at volume 1.0 gives V T 1 2 100.
		if (isPreset)
			m_chunk = {'V', 'P', volumePercent()};
		else
			m_chunk = {'V', 'T', 1, static_cast<uint8_t>(getProgram()), volumePercent()};
		*data = m_chunk.data();
		return static_cast<VstInt32>(isPreset ? kProgramChunkSize : kBankChunkSize);
	}

	VstInt32 TestSynth::setChunk(void* data, VstInt32 byteSize, bool isPreset)
	{
		const auto* bytes = static_cast<const uint8_t*>(data);
		if (isPreset)
		{
			// A preset chunk must be exactly three bytes with a volume of at most 100, or nothing
			// changes.
			if (byteSize != static_cast<VstInt32>(kProgramChunkSize) || bytes[0] != 'V' || bytes[1] != 'P' ||
			    bytes[2] > 100)
				return 0;
			// A preset restores only the volume and leaves the current program as it is.
			m_volume = bytes[2] / 100.0f;
			return byteSize;
		}
		// The bank chunk must have the exact size, tag and version 1, a known program and a volume
		// of at most 100. Otherwise it is refused before anything changes.
		if (byteSize != static_cast<VstInt32>(kBankChunkSize) || bytes[0] != 'V' || bytes[1] != 'T' || bytes[2] != 1 ||
		    bytes[3] >= kPrograms.size() || bytes[4] > 100)
			return 0;
		// A restored state is no program change: nothing is announced.
		AudioEffectX::setProgram(bytes[3]);
		m_volume = bytes[4] / 100.0f;
		return byteSize;
	}

	VstInt32 TestSynth::canDo(const char* text)
	{
		// Returns 1 for the event features this plug-in takes and sends, and 0 for any other
		// feature.
		for (const char* feature : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent"})
			if (std::strcmp(text, feature) == 0)
				return 1;
		return 0;
	}
}

AudioEffect* vst2::createEffectInstance(audioMasterCallback host) { return new TestSynth(host); }
