/*
 * Builds one instrument class that is processor and controller in one object. Its parameters, unit
 * and program list are built in the constructor, and the audio thread reads their values through
 * atomics. process applies the last point of each parameter queue and sends any pending
 * program-change message. It then renders the sine voices in pieces between event offsets, so each
 * event takes effect on its own sample. Program renames arrive as sysex in process and are carried
 * out by a timer, with an atomic flag as the only handshake between the two.
 */
#include "platform/vst3/vst3Factory.h"
#include "platform/vst3/vst3Module.h"
#include "platform/vst3/vst3RunLoop.h"
#include "platform/vst3/vst3SingleComponentEffect.h"
#include "platform/vst3/vst3Stream.h"
#include "platform/vst3/vst3Strings.h"
#include "platform/vstgui/bindings/vst3GuiEditor.h"
#include "platform/testView/testView.h"

#include <array>
#include <atomic>
#include <cmath>
#include <numbers>

// A tiny instrument that exercises the VST3 layer from a real host: one sine per held
// note, a volume, an octave and a pitch-bend parameter (controller 7 and pitch bend are
// mapped onto them), four programs, a state of sixteen bytes, and one system-exclusive
// message F0 7D 01 <program> F7 sent for every program change. A message
// F0 7D 02 <program> <name...> F7 renames a program later, on the UI thread. Its editor is
// the toolkit's test view, resizable by the host and by its own button.
namespace testsynth
{
	using namespace vst3;

	// These are the ParamIDs the host sees; the MIDI mapping, the parameter switch and the state
	// restore all address parameters by them.
	enum ParameterIds : ParamID
	{
		kVolumeId = 0,
		kOctaveId = 1,
		kBendId = 2,
		kProgramId = 3,
	};

	// One id ties together the root unit, the program list and the renames.
	constexpr ProgramListID kProgramListId = 1;
	constexpr int32 kStateVersion = 1;
	constexpr uint8 kManufacturer = 0x7D; // non-commercial
	constexpr int kVoiceCount = 16;
	// Normalised bend 0..1 maps to -2..+2 semitones: 0.75 gives +1.
	constexpr double kBendRange = 2.0; // semitones either way

	struct Program
	{
		const char16* name;
		double volume; // normalised
		double octave; // normalised: 0, 0.5, 1 for -1, 0, +1
	};

	// Program index i is normalised i / 3, so this order defines both the parameter mapping and
	// the meaning of saved program numbers.
	constexpr std::array<Program, 4> kPrograms{{
	    {u"Quiet", 0.25, 0.5},
	    {u"Loud", 1.0, 0.5},
	    {u"Low", 0.8, 0.0},
	    {u"High", 0.8, 1.0},
	}};

	class OctaveParameter : public Parameter
	{
	public:
		OctaveParameter() : Parameter("Octave", kOctaveId, "oct", 0.5, 2) {}

		// The plain value indexes three labels, so toPlain must yield 0, 1 or 2 for every
		// normalised value from 0 to 1.
		std::string toString(ParamValue normalized) const override
		{
			static constexpr const char* kNames[] = {"-1", "0", "+1"};
			return kNames[static_cast<int>(toPlain(normalized))];
		}
	};

	class TestSynth : public SingleComponentEffect, public IMidiMapping
	{
	public:
		static const FUID cid;

		// Returns the IAudioProcessor base pointer of the multiply derived object.
		static FUnknown* createInstance(void*) { return static_cast<IAudioProcessor*>(new TestSynth); }

		TestSynth()
		{
			// These defaults match the initial atomics: volume 0.8, and a bend of 0.5, which is no
			// bend.
			parameters.addParameter(std::make_unique<Parameter>("Volume", kVolumeId, "", 0.8));
			parameters.addParameter(std::make_unique<OctaveParameter>());
			parameters.addParameter(std::make_unique<Parameter>("Pitch bend", kBendId, "", 0.5));
			auto programs = std::make_unique<ProgramList>("Programs", kProgramListId, kRootUnitId);
			for (const Program& program : kPrograms)
				programs->addProgram(program.name);
			// The program parameter is made from the list, so its steps follow the four programs
			// added above.
			parameters.addParameter(programs->createParameter(kProgramId));
			addUnit("Root", kRootUnitId, kNoParentUnitId, kProgramListId);
			addProgramList(std::move(programs));
		}

		tresult queryInterface(const TUID iid, void** obj) override
		{
			// IMidiMapping is a base that only this class adds, so it is answered before
			// delegating to the base class.
			if (answerInterface<IMidiMapping>(iid, obj, this))
				return kResultOk;
			return SingleComponentEffect::queryInterface(iid, obj);
		}
		// Both interfaces share the base class's one reference count.
		uint32 addRef() override { return SingleComponentEffect::addRef(); }
		uint32 release() override { return SingleComponentEffect::release(); }

		tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber controller, ParamID& id) override
		{
			// Only the first event bus is mapped, on any channel. Controller 7 drives the volume
			// and pitch bend drives the bend parameter; every other controller is refused.
			if (busIndex != 0)
				return kResultFalse;
			if (controller == kCtrlVolume)
				id = kVolumeId;
			else if (controller == kPitchBend)
				id = kBendId;
			else
				return kResultFalse;
			return kResultTrue;
		}

		tresult setupProcessing(ProcessSetup& setup) override
		{
			const tresult result = SingleComponentEffect::setupProcessing(setup);
			// If the base setup fails, the previous rate is kept.
			if (result == kResultOk)
				m_sampleRate = setup.sampleRate;
			return result;
		}

		tresult process(ProcessData& data) override;
		tresult setState(IBStream* state) override;
		tresult getState(IBStream* state) override;
		IPlugView* createView(FIDString name) override;

	protected:
		tresult setUp(FUnknown* context) override
		{
			addAudioOutput("Stereo Out", SpeakerArr::kStereo);
			addEventInput("MIDI In", 16);
			addEventOutput("MIDI Out", 16);
			// The timer polls for a pending rename. It is reset in tearDown, so applyRename is not
			// called after tearDown.
			m_renameTimer = std::make_unique<Timer>([this] { applyRename(); }, 1);
			return kResultOk;
		}

		void tearDown() override { m_renameTimer.reset(); }

	private:
		struct Voice
		{
			bool active = false;
			int16 pitch = 0;
			double amplitude = 0.0;
			double phase = 0.0; // radians
		};

		void applyParameterChanges(IParameterChanges& changes, IParameterChanges* output);
		void selectProgram(int32 index, IParameterChanges* output);
		void handleEvent(const Event& event);
		void receiveSysex(const uint8* bytes, uint32 size);
		void render(float** channels, int32 channelCount, int32 start, int32 end);
		void applyRename();

		// This rate is used until setupProcessing succeeds.
		double m_sampleRate = 44100.0;
		// The atomics are written by parameter changes, program selection and setState, and read
		// by render and getState.
		std::atomic<double> m_volume{0.8};
		std::atomic<double> m_octave{0.5};
		std::atomic<double> m_bend{0.5};
		std::atomic<int32> m_program{0};
		std::array<Voice, kVoiceCount> m_voices{};
		// Index of the voice the next note-on takes, cycling through 0..15.
		int m_nextVoice = 0;

		// The program-change message lives until the next block: the host reads it after process.
		std::array<uint8, 5> m_programMessage{0xF0, kManufacturer, 0x01, 0x00, 0xF7};
		bool m_programMessagePending = false;

		// One pending rename, handed from the audio thread to the UI thread.
		std::atomic<bool> m_renamePending{false};
		// This field and the name buffer are written only while m_renamePending is false.
		int32 m_renameProgram = 0;
		std::array<char16, 32> m_renameName{};
		std::unique_ptr<Timer> m_renameTimer;
	};

	const FUID TestSynth::cid{0x5E1C0A11, 0x7E575715, 0xA8B1C0DE, 0x00000001};

	// The test view in a plug view: edits go to the host as edits of the volume.
	class TestSynthView : public VSTGUIEditor, private testview::IViewHost
	{
	public:
		explicit TestSynthView(TestSynth* controller)
		    : VSTGUIEditor(controller, &kDefaultSize), m_controller(controller), m_view(*this)
		{}

		bool open(void* parent, const VSTGUI::PlatformType&) override
		{
			frame = m_view.open(parent, this, getRect().getWidth(), getRect().getHeight());
			return frame != nullptr;
		}
		void close() override
		{
			m_view.close();
			frame = nullptr;
		}
		tresult canResize() override { return kResultTrue; }
		tresult onSize(ViewRect* newSize) override
		{
			const tresult result = EditorView::onSize(newSize);
			if (result == kResultOk)
				m_view.setSize(newSize->getWidth(), newSize->getHeight());
			return result;
		}

	private:
		static constexpr ViewRect kDefaultSize{0, 0, testview::kDesignWidth, testview::kDesignHeight};

		void volumeEdited(float normalized) override
		{
			m_controller->beginEdit(kVolumeId);
			m_controller->setParamNormalized(kVolumeId, normalized);
			m_controller->performEdit(kVolumeId, normalized);
			m_controller->endEdit(kVolumeId);
		}
		float volume() const override { return static_cast<float>(m_controller->getParamNormalized(kVolumeId)); }
		bool resizeWindow(int width, int height) override
		{
			ViewRect rect{0, 0, width, height};
			return getPlugFrame() && getPlugFrame()->resizeView(this, &rect) == kResultOk;
		}

		TestSynth* m_controller;
		testview::TestView m_view;
	};

	IPlugView* TestSynth::createView(FIDString name)
	{
		return name && std::string_view(name) == "editor" ? new TestSynthView(this) : nullptr;
	}

	tresult TestSynth::process(ProcessData& data)
	{
		if (data.inputParameterChanges)
			applyParameterChanges(*data.inputParameterChanges, data.outputParameterChanges);
		// If the host refuses the event, the message stays pending and is tried again on the next
		// block.
		if (data.outputEvents && m_programMessagePending)
		{
			Event event{};
			event.type = Event::kDataEvent;
			event.data =
			    DataEvent{static_cast<uint32>(m_programMessage.size()), DataEvent::kMidiSysEx, m_programMessage.data()};
			if (data.outputEvents->addEvent(event) == kResultOk)
				m_programMessagePending = false;
		}

		// Without output buffers render returns at once and voice phases do not advance, but
		// events are still handled.
		const bool hasAudio = data.numOutputs > 0 && data.outputs && data.outputs[0].channelBuffers32;
		float** channels = hasAudio ? data.outputs[0].channelBuffers32 : nullptr;
		const int32 channelCount = hasAudio ? data.outputs[0].numChannels : 0;
		int32 rendered = 0;
		const int32 eventCount = data.inputEvents ? data.inputEvents->getEventCount() : 0;
		for (int32 i = 0; i < eventCount; ++i)
		{
			Event event{};
			if (data.inputEvents->getEvent(i, event) != kResultOk)
				continue;
			// Clamping keeps offsets in order and inside the block. An event at 10 that follows
			// one at 40 renders nothing and takes effect at 40.
			const int32 offset = std::clamp(event.sampleOffset, rendered, data.numSamples);
			render(channels, channelCount, rendered, offset);
			rendered = offset;
			handleEvent(event);
		}
		render(channels, channelCount, rendered, data.numSamples);
		return kResultOk;
	}

	void TestSynth::applyParameterChanges(IParameterChanges& changes, IParameterChanges* output)
	{
		for (int32 i = 0; i < changes.getParameterCount(); ++i)
		{
			IParamValueQueue* queue = changes.getParameterData(i);
			int32 offset = 0;
			ParamValue value = 0.0;
			// Only the last point of each queue is used, before any rendering, so a ramp within a
			// block jumps to its end value.
			if (!queue || queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
				continue;
			switch (queue->getParameterId())
			{
			case kVolumeId: m_volume = value; break;
			case kOctaveId: m_octave = value; break;
			case kBendId: m_bend = value; break;
			case kProgramId:
				// Normalised 0..1 maps to index 0..3: 0.34 * 3 = 1.02, which rounds to 1.
				selectProgram(static_cast<int32>(std::lround(value * (kPrograms.size() - 1))), output);
				break;
			default: break;
			}
		}
	}

	void TestSynth::selectProgram(int32 index, IParameterChanges* output)
	{
		index = std::clamp<int32>(index, 0, kPrograms.size() - 1);
		const Program& program = kPrograms[static_cast<size_t>(index)];
		m_program = index;
		m_volume = program.volume;
		m_octave = program.octave;
		m_programMessage[3] = static_cast<uint8>(index);
		// process checks this flag right after applying parameter changes, so the message leaves
		// in the same block whenever output events exist.
		m_programMessagePending = true;
		if (!output)
			return;
		// The program's volume and octave are echoed at offset 0, so the host's parameter values
		// follow the program.
		for (const auto& [id, value] : {std::pair{kVolumeId, program.volume}, std::pair{kOctaveId, program.octave}})
		{
			int32 queueIndex = 0;
			if (IParamValueQueue* queue = output->addParameterData(id, queueIndex))
				queue->addPoint(0, value, queueIndex);
		}
	}

	void TestSynth::handleEvent(const Event& event)
	{
		switch (event.type)
		{
		case Event::kNoteOnEvent:
		{
			// Voices are taken round robin without checking whether they are active, so a
			// seventeenth held note takes the voice the first one used.
			Voice& voice = m_voices[static_cast<size_t>(m_nextVoice)];
			m_nextVoice = (m_nextVoice + 1) % kVoiceCount;
			// The phase restarts at 0 and the amplitude is 0.2 times the velocity.
			voice = Voice{true, event.noteOn.pitch, 0.2 * event.noteOn.velocity, 0.0};
			break;
		}
		case Event::kNoteOffEvent:
			// Every active voice on that pitch stops at once, with no release.
			for (Voice& voice : m_voices)
				if (voice.active && voice.pitch == event.noteOff.pitch)
					voice.active = false;
			break;
		case Event::kDataEvent:
			if (event.data.type == DataEvent::kMidiSysEx && event.data.bytes)
				receiveSysex(event.data.bytes, event.data.size);
			break;
		default: break;
		}
	}

	void TestSynth::receiveSysex(const uint8* bytes, uint32 size)
	{
		// The shortest accepted message is F0 7D 02 <program> F7, which carries an empty name.
		if (size < 5 || bytes[0] != 0xF0 || bytes[1] != kManufacturer || bytes[2] != 0x02 || bytes[size - 1] != 0xF7)
			return;
		// While one rename waits for the timer, later ones are dropped, so the buffer is never
		// rewritten while applyRename reads it.
		if (m_renamePending || bytes[3] >= kPrograms.size())
			return;
		m_renameProgram = bytes[3];
		// The name bytes lie between the program byte and F7, size - 5 of them, cut to 31 so the
		// terminator fits: a 40-byte name keeps 31.
		const uint32 length = std::min<uint32>(size - 5, m_renameName.size() - 1);
		for (uint32 i = 0; i < length; ++i)
			m_renameName[i] = bytes[4 + i] & 0x7F;
		m_renameName[length] = 0;
		// The release store publishes the program and name writes before the flag; the acquire
		// load in applyRename pairs with it.
		m_renamePending.store(true, std::memory_order_release);
	}

	void TestSynth::applyRename()
	{
		if (!m_renamePending.load(std::memory_order_acquire))
			return;
		setProgramName(kProgramListId, m_renameProgram, m_renameName.data());
		notifyProgramListChange(kProgramListId, m_renameProgram);
		// The flag is cleared only after the rename is done, so receiveSysex cannot overwrite the
		// name while it is in use.
		m_renamePending.store(false, std::memory_order_release);
	}

	void TestSynth::render(float** channels, int32 channelCount, int32 start, int32 end)
	{
		if (!channels || start >= end)
			return;
		const double volume = m_volume;
		// lround(m_octave * 2) - 1 maps octave 0, 0.5 and 1 to -1, 0 and +1 octaves. With octave 1
		// and bend 0.75, the shift is 12 + 1 = 13 semitones.
		const double transpose = 12.0 * (std::lround(m_octave * 2) - 1) + kBendRange * (2.0 * m_bend - 1.0);
		for (int32 sample = start; sample < end; ++sample)
		{
			double sum = 0.0;
			for (Voice& voice : m_voices)
			{
				if (!voice.active)
					continue;
				// The sample is taken before the phase advances, so a new voice starts at sin(0) =
				// 0.
				sum += voice.amplitude * std::sin(voice.phase);
				// Pitch 69 is 440 Hz, so an untransposed pitch 60 gives about 261.6 Hz. The value
				// is recomputed each sample from the block's transpose.
				const double frequency = 440.0 * std::exp2((voice.pitch - 69 + transpose) / 12.0);
				// fmod keeps the phase within 0..2π, so it does not grow without bound.
				voice.phase =
				    std::fmod(voice.phase + 2.0 * std::numbers::pi * frequency / m_sampleRate, 2.0 * std::numbers::pi);
			}
			// Every channel gets the same mono sum, and null channel buffers are skipped.
			for (int32 channel = 0; channel < channelCount; ++channel)
				if (channels[channel])
					channels[channel][sample] = static_cast<float>(volume * sum);
		}
	}

	// Version, program, volume and octave in millionths: four 32-bit little-endian fields.
	tresult TestSynth::getState(IBStream* state)
	{
		if (!state)
			return kInvalidArgument;
		// The && chain stops at the first failed write and reports kResultFalse.
		const bool written = writeInt32(*state, kStateVersion) && writeInt32(*state, m_program) &&
		                     writeInt32(*state, static_cast<int32>(std::lround(m_volume * 1e6))) &&
		                     writeInt32(*state, static_cast<int32>(std::lround(m_octave * 1e6)));
		return written ? kResultOk : kResultFalse;
	}

	tresult TestSynth::setState(IBStream* state)
	{
		if (!state)
			return kInvalidArgument;
		int32 version = 0;
		int32 read = 0;
		// A stream that yields no bytes counts as an empty state and leaves the settings as they
		// are; a partial version word fails below.
		if (state->read(&version, 4, &read) != kResultOk || read == 0)
			return kResultOk; // an empty state: nothing to restore
		int32 program = 0;
		int32 volume = 0;
		int32 octave = 0;
		if (read != 4 || version != kStateVersion || !readInt32(*state, program) || !readInt32(*state, volume) ||
		    !readInt32(*state, octave))
			return kResultFalse;
		// Everything is checked before anything is assigned, so a rejected state changes nothing.
		if (program < 0 || program >= static_cast<int32>(kPrograms.size()) || volume < 0 || volume > 1000000 ||
		    octave < 0 || octave > 1000000)
			return kResultFalse;
		m_program = program;
		m_volume = volume / 1e6;
		m_octave = octave / 1e6;
		// The parameter objects are updated as well, so the controller side shows the restored
		// values; program i becomes i / 3.
		parameters.getParameter(kProgramId)->setNormalized(program / double(kPrograms.size() - 1));
		parameters.getParameter(kVolumeId)->setNormalized(m_volume);
		parameters.getParameter(kOctaveId)->setNormalized(m_octave);
		return kResultOk;
	}
}

bool InitModule()
{
	vst3::useHostRunLoopForGui();
	return true;
}

bool DeinitModule() { return true; }

VST3_EXPORT vst3::IPluginFactory* GetPluginFactory()
{
	using namespace vst3;
	PFactoryInfo factoryInfo{};
	copyString8(factoryInfo.vendor, "Velkora tests");
	copyString8(factoryInfo.url, "https://velkora.invalid");
	copyString8(factoryInfo.email, "mailto:tests@velkora.invalid");
	factoryInfo.flags = kUnicode;

	PClassInfo2 classInfo{};
	testsynth::TestSynth::cid.toTUID(classInfo.cid);
	// The host may create any number of instances, each one through createInstance.
	classInfo.cardinality = kManyInstances;
	copyString8(classInfo.category, kVstAudioEffectClass);
	copyString8(classInfo.name, "Velkora Test Synth");
	copyString8(classInfo.subCategories, "Instrument|Synth");
	copyString8(classInfo.version, "1.0.0");
	copyString8(classInfo.sdkVersion, "VST 3.6.14");
	return CPluginFactory::shareModuleFactory(factoryInfo, classInfo, testsynth::TestSynth::createInstance);
}
