#pragma once

#include "platform/vst2/audioEffect.h"
#include "platform/vst2/vstEventList.h"
#include "ui.h"
#include "velklib/velkplugin.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The instrument as a VST 2.4 host sees it. It translates events, parameters, programs,
// state and the output configuration between the host and the plug-in facade, and holds
// no synthesis of its own. Its editor window (velkui) adds its settings record to the
// state.
//
// Parameters 0..208 are the engine's parameters. Programs are the presets of the play
// mode: the singles in single mode, the multis in multi mode.
class MyVSTAudioEffect : public vst2::AudioEffectX, public velklib::IPluginListener
{
public:
	// Hosts key saved projects on it: never change it.
	static constexpr vst2::VstInt32 kUniqueId = vst2::fourCharCode("Vlkr");
	static constexpr vst2::VstInt32 kStereoOutputs = 2;
	static constexpr vst2::VstInt32 kSeparateOutputs = 8;

	explicit MyVSTAudioEffect(vst2::audioMasterCallback host);
	~MyVSTAudioEffect() override;

	// The calls of the host's UI thread also write out the log lines the audio thread left.
	vst2::VstIntPtr dispatcher(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
	                           float opt) override;

	velklib::Plugin& getPlugin() { return m_plugin; }

	// Identification
	bool getEffectName(char* name) override;
	bool getVendorString(char* text) override;
	bool getProductString(char* text) override;
	vst2::VstInt32 getVendorVersion() override;
	vst2::VstPlugCategory getPlugCategory() override;
	vst2::VstInt32 canDo(const char* text) override;
	vst2::VstInt32 getNumMidiInputChannels() override;
	vst2::VstInt32 getNumMidiOutputChannels() override;

	// Audio and events, on the audio thread
	void processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) override;
	vst2::VstInt32 processEvents(vst2::VstEvents* events) override;
	// Off the audio thread: each readies the rate conversion for the next blocks.
	void setSampleRate(float sampleRate) override;
	void setBlockSize(vst2::VstInt32 blockSize) override;
	void resume() override;

	// Parameters
	void setParameter(vst2::VstInt32 index, float value) override;
	float getParameter(vst2::VstInt32 index) override;
	void getParameterName(vst2::VstInt32 index, char* text) override;
	void getParameterDisplay(vst2::VstInt32 index, char* text) override;
	void getParameterLabel(vst2::VstInt32 index, char* label) override;
	// The whole name as the label, and a short label of its own for each parameter.
	bool getParameterProperties(vst2::VstInt32 index, vst2::VstParameterProperties* properties) override;

	// Programs
	void setProgram(vst2::VstInt32 program) override;
	void getProgramName(char* name) override;
	bool getProgramNameIndexed(vst2::VstInt32 category, vst2::VstInt32 index, char* text) override;
	bool beginSetProgram() override { return true; }
	bool endSetProgram() override { return true; }
	vst2::VstInt32 beginLoadBank(vst2::VstPatchChunkInfo* info) override { return 1; }
	vst2::VstInt32 beginLoadProgram(vst2::VstPatchChunkInfo* info) override { return 1; }
	vst2::VstInt32 getMidiProgramName(vst2::VstInt32 channel, vst2::MidiProgramName* name) override;
	vst2::VstInt32 getCurrentMidiProgram(vst2::VstInt32 channel, vst2::MidiProgramName* name) override;

	// State: the engine's state blob, or with isPreset the current preset as one dump
	vst2::VstInt32 getChunk(void** data, bool isPreset) override;
	vst2::VstInt32 setChunk(void* data, vst2::VstInt32 byteSize, bool isPreset) override;

	// velklib::IPluginListener: called with the facade's lock held, on the thread holding it.
	// A changed preset changes a program name: the host reads them again.
	void onActiveSingleChanged(uint32_t index) override;
	void onSingleModified(uint32_t index) override { updateDisplay(); }
	void onActiveSingleModified(uint32_t index) override { updateDisplay(); }
	void onSinglesModified(uint32_t first, uint32_t count) override { updateDisplay(); }
	void onActiveMultiChanged(uint32_t index) override;
	void onMultiModified(uint32_t index) override { updateDisplay(); }
	void onActiveMultiModified(uint32_t index) override { updateDisplay(); }
	void onMultisModified(uint32_t first, uint32_t count) override { updateDisplay(); }
	void sendMidi(const velklib::SMidiEvent& event) override;
	void onParameterChanged(velklib::EParam param, float value) override;
	void serializeCustomData(std::vector<uint8_t>& out) override;
	void deserializeCustomData(const std::vector<uint8_t>& in) override;
	void onPlayModeChanged() override;
	void onConfigChanged() override;

private:
	// The rate conversion for the outputs and the host's block size, and its delay told to the host.
	void prepareProcessing();
	void followActivePreset(velklib::PlayMode kind, uint32_t index);
	void fillMidiProgramName(vst2::MidiProgramName& name) const;

	std::vector<uint8_t> m_chunk;   // handed to the host by getChunk; valid until the next chunk call
	vst2::VstEventList m_midiOut;   // used only under the facade's lock, by sendMidi
	velklib::SMidiEvent m_received; // a host event on its way to the facade, on the audio thread
	// The channels processReplacing fills: while the host takes a new output count, the
	// smaller of the two, so that a block with buffers for either count is safe.
	std::atomic<vst2::VstInt32> m_renderedOutputs{kStereoOutputs};
	velklib::Plugin m_plugin;     // its callbacks use the members above
	std::unique_ptr<velkui> m_ui; // goes first: it detaches its editor from the facade
};
