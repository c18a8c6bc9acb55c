/*
 * Adapts the plug-in facade m_plugin to the VST 2.4 AudioEffectX interface. Host calls arrive
 * through dispatcher and the overrides and are translated before they are passed on: events become
 * SMidiEvent, indices become EParam, programs become preset indices and chunks become state blobs.
 * The facade's listener callbacks go the other way, into automation, program changes, display
 * updates and outgoing MIDI. prepareProcessing runs again after each change of sample rate, block
 * size, resume or output count. m_renderedOutputs, shared between threads, tells process and
 * prepare how many channels to fill.
 */
#include "vstAudioEffect.h"

#include "velklib/logging.h"
#include "vstShortNames.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace vst2;
using velklib::PlayMode;

namespace
{
	// Each of the 16 MIDI channels is offered for input and for output alike.
	constexpr VstInt32 kMidiChannels = 16;
	constexpr VstInt32 kVendorVersion = 126;
	constexpr const char* kEffectName = "Orvald' Velkora";
	constexpr const char* kVendor = "Orvald Zelbor";

	// MIDI program numbering that hosts show: singles in banks of 64 programs from 0,
	// multis in banks of 32 programs from 64.
	constexpr uint32_t kSinglesPerMidiBank = 64;
	constexpr uint32_t kMultisPerMidiBank = 32;
	constexpr uint32_t kFirstMultiMidiProgram = 64;

	// The features canDo answers 1 for; the output layouts match kStereoOutputs and
	// kSeparateOutputs.
	constexpr const char* kCanDo[] = {
	    "receiveVstMidiEvent",
	    "receiveVstMidiEvents",
	    "receiveVstEvents",
	    "receiveVstTimeInfo",
	    "2in2out",
	    "0in2out",
	    "0in8out",
	    "2in8out",
	    "sendVstMidiEvent",
	    "sendVstMidiEvents",
	    "sendVstEvents",
	};

	// At most `maxChars` characters of `text`, then the terminating zero.
	void copyText(char* out, const std::string& text, size_t maxChars)
	{
		// Text longer than maxChars is cut and the zero is written after it, so out needs maxChars
		// + 1 bytes.
		const size_t length = std::min(text.size(), maxChars);
		std::memcpy(out, text.data(), length);
		out[length] = 0;
	}

	// Host parameter indices and EParam values share one numbering.
	velklib::EParam toParam(VstInt32 index) { return static_cast<velklib::EParam>(index); }

	// System-exclusive bytes of an event taken without allocating: a parameter change message.
	constexpr size_t kReceivedSysexBytes = 32;

	// What hosts call on their UI thread: its idle time, state and names.
	constexpr VstInt32 kUserInterfaceOpcodes[] = {
	    effEditIdle,
	    effGetChunk,
	    effSetChunk,
	    effGetProgramName,
	    effGetParamName,
	    effGetParamLabel,
	    effGetParamDisplay,
	    effGetProgramNameIndexed,
	    effMainsChanged,
	    effGetMidiProgramName,
	    effGetParameterProperties,
	};
}

MyVSTAudioEffect::MyVSTAudioEffect(audioMasterCallback host)
    : AudioEffectX(host, static_cast<VstInt32>(velklib::PresetBanks::singleCount()),
                   static_cast<VstInt32>(velklib::kParamCount)),
      m_plugin(this, velklib::PluginType::Vst2)
{
	LOG("Initializing plugin");
	// No audio inputs, and a stereo pair to start; onConfigChanged can raise the output count to
	// eight.
	setNumInputs(0);
	setNumOutputs(kStereoOutputs);
	setUniqueID(kUniqueId);
	canProcessReplacing();
	isSynth();
	// Programs and banks are saved and restored as chunks, through getChunk and setChunk.
	programsAreChunks();
	m_midiOut.reserve(1);
	// processEvents assigns system-exclusive bytes here on the audio thread; messages up to 32
	// bytes then reuse this capacity instead of allocating.
	m_received.sysex.reserve(kReceivedSysexBytes);
	// The editor window exists before any state restore, because deserializeCustomData hands the
	// settings record to it.
	m_ui = std::make_unique<velkui>(this, m_plugin);
	// The rate AudioEffectX holds at this point; setSampleRate repeats both steps with the host's
	// rate.
	m_plugin.setSampleRate(getSampleRate());
	prepareProcessing();
	LOG("Initialization completed");
}

MyVSTAudioEffect::~MyVSTAudioEffect() = default;

VstIntPtr MyVSTAudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
	// The listed opcodes come on the host's UI thread, so the log lines queued during real-time
	// scopes are written out there, before the base class dispatches the call.
	if (std::find(std::begin(kUserInterfaceOpcodes), std::end(kUserInterfaceOpcodes), opcode) !=
	    std::end(kUserInterfaceOpcodes))
		velklib::logging::flush();
	return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

bool MyVSTAudioEffect::getEffectName(char* name)
{
	copyText(name, kEffectName, kVstMaxEffectNameLen - 1);
	return true;
}

bool MyVSTAudioEffect::getVendorString(char* text)
{
	copyText(text, kVendor, kVstMaxVendorStrLen - 1);
	return true;
}

bool MyVSTAudioEffect::getProductString(char* text)
{
	copyText(text, kEffectName, kVstMaxProductStrLen - 1);
	return true;
}

VstInt32 MyVSTAudioEffect::getVendorVersion() { return kVendorVersion; }

VstPlugCategory MyVSTAudioEffect::getPlugCategory() { return kPlugCategSynth; }

VstInt32 MyVSTAudioEffect::canDo(const char* text)
{
	// strcasecmp makes feature names match regardless of case; unknown features are logged and
	// answered 0.
	const auto same = [text](const char* feature) { return strcasecmp(text, feature) == 0; };
	if (std::any_of(std::begin(kCanDo), std::end(kCanDo), same))
		return 1;
	LOG("canDo: ", text);
	return 0;
}

VstInt32 MyVSTAudioEffect::getNumMidiInputChannels() { return kMidiChannels; }

VstInt32 MyVSTAudioEffect::getNumMidiOutputChannels() { return kMidiChannels; }

void MyVSTAudioEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
	const velklib::logging::RealtimeScope realtime;
	// A zero or negative frame count renders nothing; the unsigned cast below would otherwise turn
	// a negative count into a huge one.
	if (sampleFrames <= 0)
		return;
	// The atomic is read once per block: during an output change it holds the smaller of the old
	// and new counts, so the host's buffers cover it either way.
	m_plugin.process(outputs, static_cast<uint32_t>(m_renderedOutputs.load()), static_cast<uint32_t>(sampleFrames));
}

VstInt32 MyVSTAudioEffect::processEvents(VstEvents* events)
{
	const velklib::logging::RealtimeScope realtime;
	// Without a list the call returns 1 at once.
	VELK_CHECK_RETURN(events, 1);
	for (VstInt32 i = 0; i < events->numEvents; ++i)
	{
		const VstEvent* event = eventAt(*events, i);
		if (!event)
			continue;
		// The event's position within the current block, in sample frames.
		m_received.offset = event->deltaFrames;
		if (event->type == kVstMidiType)
		{
			const auto& data = reinterpret_cast<const VstMidiEvent*>(event)->midiData;
			m_received.status = static_cast<uint8_t>(data[0]);
			m_received.data1 = static_cast<uint8_t>(data[1]);
			m_received.data2 = static_cast<uint8_t>(data[2]);
			// Cleared so that bytes left from an earlier system-exclusive event do not turn this
			// channel message into one.
			m_received.sysex.clear();
		}
		else if (event->type == kVstSysExType)
		{
			const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
			// A message without bytes would reach the engine as a channel message.
			if (!sysex->sysexDump || sysex->dumpBytes <= 0)
				continue;
			const auto* bytes = reinterpret_cast<const uint8_t*>(sysex->sysexDump);
			// Zeroed status and data bytes together with the sysex bytes mark the event as
			// system-exclusive.
			m_received.status = m_received.data1 = m_received.data2 = 0;
			// Within the 32 bytes reserved in the constructor this reuses the vector's memory;
			// longer dumps allocate.
			m_received.sysex.assign(bytes, bytes + sysex->dumpBytes);
		}
		else
		{
			LOG("Unknown event type ", event->type);
			continue;
		}
		// One m_received object serves every event of the list in turn.
		m_plugin.addMidiEvent(m_received);
	}
	return 1;
}

void MyVSTAudioEffect::setSampleRate(float sampleRate)
{
	m_plugin.setSampleRate(sampleRate);
	prepareProcessing();
}

void MyVSTAudioEffect::setBlockSize(VstInt32) { prepareProcessing(); }

void MyVSTAudioEffect::resume() { prepareProcessing(); }

void MyVSTAudioEffect::prepareProcessing()
{
	// A negative block size from the host counts as zero.
	m_plugin.prepare(static_cast<uint32_t>(m_renderedOutputs.load()),
	                 static_cast<uint32_t>(std::max(getBlockSize(), VstInt32{0})));
	// The facade's latency becomes the host's initial delay, so it is refreshed each time the
	// processing is rebuilt.
	setInitialDelay(static_cast<VstInt32>(m_plugin.getLatency()));
}

void MyVSTAudioEffect::setParameter(VstInt32 index, float value) { m_plugin.setParameter(toParam(index), value); }

float MyVSTAudioEffect::getParameter(VstInt32 index) { return m_plugin.getParameter(toParam(index)); }

void MyVSTAudioEffect::getParameterName(VstInt32 index, char* text)
{
	copyText(text, velklib::Plugin::getParameterName(toParam(index)), kVstMaxParamStrLen);
}

void MyVSTAudioEffect::getParameterDisplay(VstInt32 index, char* text)
{
	copyText(text, m_plugin.getParameterDisplay(toParam(index)), kVstMaxParamStrLen);
}

void MyVSTAudioEffect::getParameterLabel(VstInt32 index, char* label)
{
	copyText(label, velklib::Plugin::getParameterLabel(toParam(index)), kVstMaxParamStrLen);
}

bool MyVSTAudioEffect::getParameterProperties(VstInt32 index, VstParameterProperties* properties)
{
	copyText(properties->label, velklib::Plugin::getParameterName(toParam(index)), kVstMaxLabelLen - 1);
	const std::string shortLabel = vstShortParameterName(toParam(index));
	std::memset(properties->shortLabel, 0, kVstMaxShortLabelLen);
	// Copied into a zeroed buffer: a label as long as the buffer fills it with no terminating
	// zero, and shorter ones end in zeros left by memset.
	std::memcpy(properties->shortLabel, shortLabel.data(), std::min(shortLabel.size(), kVstMaxShortLabelLen));
	return true;
}

void MyVSTAudioEffect::setProgram(VstInt32 program)
{
	// The base records the program number the host shows; the facade then activates the preset
	// with that index in the current play mode.
	AudioEffectX::setProgram(program);
	m_plugin.setCurrentPresetIndex(static_cast<uint32_t>(program));
}

void MyVSTAudioEffect::getProgramName(char* name)
{
	// getProgramNameIndexed ignores the category; an index outside the presets leaves an empty
	// name.
	if (!getProgramNameIndexed(0, getProgram(), name))
		*name = 0;
}

bool MyVSTAudioEffect::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text)
{
	VELK_CHECK_RETURN(index >= 0 && static_cast<uint32_t>(index) < m_plugin.getPresetCount(), false);
	const auto preset = static_cast<uint32_t>(index);
	// The shown name is the preset's number text from PresetBanks, a space, and the preset's own
	// name.
	const std::string name = velklib::PresetBanks::getPresetNumberAsName(preset, m_plugin.getPlayMode()) + " " +
	                         m_plugin.getPresetName(preset);
	// The host's buffer holds kVstMaxProgNameLen bytes, the terminating zero included.
	copyText(text, name, kVstMaxProgNameLen - 1);
	return true;
}

VstInt32 MyVSTAudioEffect::getMidiProgramName(VstInt32 channel, MidiProgramName* name)
{
	const auto count = static_cast<VstInt32>(m_plugin.getPresetCount());
	// A null name or an index outside the presets returns the count and fills nothing.
	VELK_CHECK_RETURN(name && name->thisProgramIndex >= 0 && name->thisProgramIndex < count, count);
	fillMidiProgramName(*name);
	return count;
}

VstInt32 MyVSTAudioEffect::getCurrentMidiProgram(VstInt32 channel, MidiProgramName* name)
{
	const auto current = static_cast<VstInt32>(m_plugin.getCurrentPresetIndex());
	if (name)
	{
		name->thisProgramIndex = current;
		fillMidiProgramName(*name);
	}
	// The current preset index is returned whether or not a name structure was given.
	return current;
}

void MyVSTAudioEffect::fillMidiProgramName(MidiProgramName& name) const
{
	const auto index = static_cast<uint32_t>(name.thisProgramIndex);
	const bool multi = m_plugin.getPlayMode() == PlayMode::Multi;
	const uint32_t bankSize = multi ? kMultisPerMidiBank : kSinglesPerMidiBank;
	copyText(name.name, m_plugin.getPresetName(index), kVstMaxNameLen - 1);
	// Single 70 gives bank LSB 70 / 64 = 1 and program 70 % 64 = 6; multi 40 gives bank LSB 40 /
	// 32 = 1 and program 64 + 40 % 32 = 72.
	name.midiProgram = static_cast<char>((multi ? kFirstMultiMidiProgram : 0) + index % bankSize);
	// -1 leaves the bank MSB unused.
	name.midiBankMsb = -1;
	name.midiBankLsb = static_cast<char>(index / bankSize);
	name.reserved = 0;
	name.parentCategoryIndex = -1;
	// The omni flag is added to whatever flags the host passed in.
	name.flags |= kMidiIsOmni;
}

VstInt32 MyVSTAudioEffect::getChunk(void** data, bool isPreset)
{
	VELK_CHECK_RETURN(data, 0);
	m_chunk.clear();
	// The facade writes into m_chunk, cleared first; the pointer handed to the host stays valid
	// until the next getChunk or setChunk.
	const bool written = isPreset ? m_plugin.getCurrentPreset(m_chunk) : m_plugin.getState(m_chunk);
	if (!written)
		return 0;
	*data = m_chunk.data();
	return static_cast<VstInt32>(m_chunk.size());
}

VstInt32 MyVSTAudioEffect::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
	VELK_CHECK_RETURN(data && byteSize > 0, 0);
	const auto* bytes = static_cast<const uint8_t*>(data);
	// The host's bytes are copied into m_chunk, the vector the facade's setters read.
	m_chunk.assign(bytes, bytes + byteSize);
	const bool restored = isPreset ? m_plugin.setCurrentPreset(m_chunk) : m_plugin.setState(m_chunk);
	// The host receives the byte count on success and 0 on failure.
	return restored ? byteSize : 0;
}

void MyVSTAudioEffect::onActiveSingleChanged(uint32_t index) { followActivePreset(PlayMode::Single, index); }

void MyVSTAudioEffect::onActiveMultiChanged(uint32_t index) { followActivePreset(PlayMode::Multi, index); }

// Restoring a state activates its single or multi before it switches the play mode: a
// preset of the kind the programs do not show leaves the program number alone, and the
// play mode change brings it in line.
void MyVSTAudioEffect::followActivePreset(PlayMode kind, uint32_t index)
{
	// Only a preset of the kind the programs show moves the program number, and the number already
	// shown is not set again.
	if (m_plugin.getPlayMode() != kind || static_cast<VstInt32>(index) == getProgram())
		return;
	// The base setter, not this class's override: the facade already has the preset active, and
	// the override would set it a second time.
	AudioEffectX::setProgram(static_cast<VstInt32>(index));
	updateDisplay();
}

void MyVSTAudioEffect::serializeCustomData(std::vector<uint8_t>& out) { m_ui->saveState(out); }

void MyVSTAudioEffect::deserializeCustomData(const std::vector<uint8_t>& in) { m_ui->loadState(in); }

void MyVSTAudioEffect::onPlayModeChanged()
{
	// The program count follows the play mode: the single count in single mode, the multi count in
	// multi mode.
	setNumPrograms(static_cast<VstInt32>(m_plugin.getPresetCount()));
	AudioEffectX::setProgram(static_cast<VstInt32>(m_plugin.getCurrentPresetIndex()));
	updateDisplay();
}

// The facade's cache already holds the value: setting it again on the way to the host
// changes nothing.
void MyVSTAudioEffect::onParameterChanged(velklib::EParam param, float value)
{
	setParameterAutomated(static_cast<VstInt32>(param), value);
}

// Sent at once: the host takes MIDI during the block that made it.
void MyVSTAudioEffect::sendMidi(const velklib::SMidiEvent& event)
{
	// One message at a time: the list is emptied and then holds only this event.
	m_midiOut.clear();
	if (event.sysex.empty())
		m_midiOut.addMidi(event.offset, event.status, event.data1, event.data2);
	else
		m_midiOut.addSysex(event.offset, event.sysex.data(), static_cast<VstInt32>(event.sysex.size()));
	sendVstEventsToHost(m_midiOut.events());
}

// The audio output setting decides between a stereo pair and eight outputs, if the host
// takes the change; when it cannot, the setting goes back to what the outputs are.
void MyVSTAudioEffect::onConfigChanged()
{
	velklib::Engine::Config config = m_plugin.getConfig();
	// audioOutputMode 1 asks for eight outputs; any other value asks for the stereo pair.
	const VstInt32 wanted = config.audioOutputMode == 1 ? kSeparateOutputs : kStereoOutputs;
	const VstInt32 old = getNumOutputs();
	if (wanted == old)
		return;
	// A host that refuses ioChanged before anything changes leaves both the outputs and the
	// setting as they are.
	if (!ioChanged())
	{
		LOG("Change IO configuration is not supported");
		return;
	}
	// Until the host agrees, blocks fill the smaller count: between 2 and 8 outputs that is 2,
	// which buffers for either count hold.
	m_renderedOutputs = std::min(old, wanted);
	setNumOutputs(wanted);
	if (ioChanged())
	{
		m_renderedOutputs = wanted;
		prepareProcessing();
		return;
	}
	LOG("Failed to change IO configuration");
	setNumOutputs(old);
	m_renderedOutputs = old;
	// The setting goes back to match the outputs kept: 8 outputs give mode 1 and 2 outputs give
	// mode 0.
	config.audioOutputMode = old != kStereoOutputs ? 1 : 0;
	m_plugin.setConfig(config);
}
