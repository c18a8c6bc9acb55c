#pragma once

#include "platform/vst2/vstInterface.h"

// Base classes of a VST 2.4 plug-in: they own the effect record the host holds, translate
// the host's opcodes into the virtual methods below and wrap the calls to the host.
// AudioEffect covers programs, parameters, chunks, audio and the editor; AudioEffectX adds
// events, names, categories, MIDI program names and the host features of version 2.
namespace vst2
{
	class AEffEditor;

	class AudioEffect
	{
	public:
		AudioEffect(audioMasterCallback host, VstInt32 numPrograms, VstInt32 numParams);
		virtual ~AudioEffect() = default;

		AudioEffect(const AudioEffect&) = delete;
		AudioEffect& operator=(const AudioEffect&) = delete;

		// The record handed to the host; it lives as long as this object.
		AEffect* getAeffect() { return &m_effect; }

		// One host opcode; the ones no method below answers give 0.
		virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

		// Set-up, made in the constructor of the plug-in; changes of the output count
		// after that are announced with AudioEffectX::ioChanged.
		void setNumInputs(VstInt32 count) { m_effect.numInputs = count; }
		void setNumOutputs(VstInt32 count) { m_effect.numOutputs = count; }
		void setNumPrograms(VstInt32 count) { m_effect.numPrograms = count; }
		void setUniqueID(VstInt32 id) { m_effect.uniqueID = id; }
		// Samples from the host's time of an event to its sound; hosts read it on resume.
		void setInitialDelay(VstInt32 delay) { m_effect.initialDelay = delay; }
		void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
		void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
		void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
		// The editor stays its creator's: register it here, unregister it with null.
		void setEditor(AEffEditor* editor);

		AEffEditor* getEditor() const { return m_editor; }
		VstInt32 getNumOutputs() const { return m_effect.numOutputs; }
		VstInt32 getNumPrograms() const { return m_effect.numPrograms; }
		VstInt32 getNumParams() const { return m_effect.numParams; }
		// Hz, as last set by the host; 44100 before that.
		float getSampleRate() const { return m_sampleRate; }
		// The most frames a process call brings, as last set by the host; 1024 before that.
		VstInt32 getBlockSize() const { return m_blockSize; }

		// Audio: `outputs` holds getNumOutputs() channels of `sampleFrames` samples. The
		// double form is called only by hosts told it is supported, which this layer never does.
		virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
		virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {}
		// Called after getSampleRate() has taken the new rate, and after getBlockSize() has
		// taken the new size; both while the effect is suspended.
		virtual void setSampleRate(float sampleRate) {}
		virtual void setBlockSize(VstInt32 blockSize) {}
		// The host stops calling process, and calls it again.
		virtual void suspend() {}
		virtual void resume() {}

		// Parameters, normalised 0..1; the index is always below getNumParams().
		virtual void setParameter(VstInt32 index, float value) {}
		virtual float getParameter(VstInt32 index) { return 0.0f; }
		// Sets the parameter and tells the host, which records it as automation.
		virtual void setParameterAutomated(VstInt32 index, float value);
		// Texts of at most kVstMaxParamStrLen characters and the terminating zero.
		virtual void getParameterLabel(VstInt32 index, char* label) { *label = 0; }
		virtual void getParameterDisplay(VstInt32 index, char* text) { *text = 0; }
		virtual void getParameterName(VstInt32 index, char* text) { *text = 0; }

		// Programs; the host's program number is always below getNumPrograms().
		virtual void setProgram(VstInt32 program) { m_curProgram = program; }
		virtual VstInt32 getProgram() { return m_curProgram; }
		virtual void setProgramName(const char* name) {}
		// Buffer of kVstMaxProgNameLen bytes.
		virtual void getProgramName(char* name) { *name = 0; }

		// The state as one block of bytes (a bank, or with isPreset the current program).
		// getChunk points `data` at bytes the plug-in keeps until its next chunk call and
		// answers their size; setChunk copies what it needs and answers non-zero on success.
		virtual VstInt32 getChunk(void** data, bool isPreset = false) { return 0; }
		virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) { return 0; }

	protected:
		// A call to the host; 0 when there is no host.
		VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
		                   float opt = 0.0f);

	private:
		void setFlag(VstInt32 flag, bool state);

		AEffect m_effect;
		audioMasterCallback m_host;
		AEffEditor* m_editor = nullptr;
		VstInt32 m_curProgram = 0;
		float m_sampleRate = 44100.0f;
		VstInt32 m_blockSize = 1024;
	};

	class AudioEffectX : public AudioEffect
	{
	public:
		using AudioEffect::AudioEffect;

		VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

		// Events of the next processReplacing call; they are valid during this call only.
		virtual VstInt32 processEvents(VstEvents* events) { return 0; }

		// Buffer of kVstMaxProgNameLen bytes; false when there is no such program.
		virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) { return false; }
		virtual bool beginSetProgram() { return false; }
		virtual bool endSetProgram() { return false; }
		// 1: the chunk can be loaded, -1: it cannot, 0: not known.
		virtual VstInt32 beginLoadBank(VstPatchChunkInfo* info) { return 0; }
		virtual VstInt32 beginLoadProgram(VstPatchChunkInfo* info) { return 0; }

		// Buffers of kVstMaxEffectNameLen, kVstMaxVendorStrLen and kVstMaxProductStrLen bytes.
		virtual bool getEffectName(char* name) { return false; }
		virtual bool getVendorString(char* text) { return false; }
		virtual bool getProductString(char* text) { return false; }
		virtual VstInt32 getVendorVersion() { return 0; }
		virtual VstPlugCategory getPlugCategory() { return kPlugCategUnknown; }
		// 1: can do, -1: cannot, 0: not known.
		virtual VstInt32 canDo(const char* text) { return 0; }
		virtual VstInt32 getNumMidiInputChannels() { return 0; }
		virtual VstInt32 getNumMidiOutputChannels() { return 0; }

		// MIDI program names on one channel: the first fills the record whose
		// thisProgramIndex the host set and answers the program count; the second fills it
		// for the current program and answers its index, -1 when not supported.
		virtual VstInt32 getMidiProgramName(VstInt32 channel, MidiProgramName* name) { return 0; }
		// Fills the record the host zeroed; false when there is nothing beyond the name.
		virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) { return false; }
		virtual VstInt32 getCurrentMidiProgram(VstInt32 channel, MidiProgramName* name) { return -1; }
		virtual bool hasMidiProgramsChanged(VstInt32 channel) { return false; }

		// The host re-reads program names and parameter texts.
		bool updateDisplay();
		// The host re-reads the channel counts; false when it did not.
		bool ioChanged();
		// Asks the host to give the editor window this size; false when it did not.
		bool sizeWindow(VstInt32 width, VstInt32 height);
		// MIDI to the host; the list and its events may go once the call returns.
		bool sendVstEventsToHost(VstEvents* events);
	};

	// Made by the plug-in: a new instance for the host, or null.
	AudioEffect* createEffectInstance(audioMasterCallback host);
}
