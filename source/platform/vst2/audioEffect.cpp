/*
 * Connects the host's calls on the effect record to the C++ instance and turns opcodes into
 * virtual calls. The free entry functions find the instance through the record's object field,
 * check parameter indexes, and delete the instance on effClose. AudioEffect::dispatcher covers
 * programs, parameter texts, sample rate, block size, suspend and resume, the editor and chunks.
 * AudioEffectX::dispatcher answers the version-2 opcodes and hands every other opcode to the base.
 * Every request to the host goes through callHost, which answers 0 when there is no host callback.
 */
#include "platform/vst2/audioEffect.h"

#include "platform/vst2/aeffEditor.h"

#include <cstring>

namespace vst2
{
	// The entries of the effect record: they find the instance through its object field.
	namespace
	{
		AudioEffect* instanceOf(AEffect* effect) { return static_cast<AudioEffect*>(effect->object); }

		bool isParameter(const AudioEffect& instance, VstInt32 index)
		{
			// Both negative indexes and indexes at or past numParams fail, so subclasses see only
			// valid ones; with 4 parameters, -1 and 4 are rejected and 0..3 pass.
			return index >= 0 && index < instance.getNumParams();
		}

		VST2_CALLED_BY_HOST VstIntPtr dispatcherEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
		                                              void* ptr, float opt)
		{
			AudioEffect* instance = instanceOf(effect);
			// The result is taken before the delete below because m_effect, the record the host
			// passed, lies inside the instance, so neither can be touched once it is freed.
			const VstIntPtr result = instance->dispatcher(opcode, index, value, ptr, opt);
			// The host gives the record up with this call: the instance goes with it.
			if (opcode == effClose)
				delete instance;
			return result;
		}

		// Only hosts older than version 2.4 call the accumulating form; they get the
		// replacing result rather than silence.
		VST2_CALLED_BY_HOST void processEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
		{
			instanceOf(effect)->processReplacing(inputs, outputs, sampleFrames);
		}

		VST2_CALLED_BY_HOST void processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
		                                               VstInt32 sampleFrames)
		{
			instanceOf(effect)->processReplacing(inputs, outputs, sampleFrames);
		}

		VST2_CALLED_BY_HOST void processDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs,
		                                                     VstInt32 sampleFrames)
		{
			instanceOf(effect)->processDoubleReplacing(inputs, outputs, sampleFrames);
		}

		VST2_CALLED_BY_HOST void setParameterEntry(AEffect* effect, VstInt32 index, float value)
		{
			AudioEffect* instance = instanceOf(effect);
			// An out-of-range index is dropped without any call.
			if (isParameter(*instance, index))
				instance->setParameter(index, value);
		}

		VST2_CALLED_BY_HOST float getParameterEntry(AEffect* effect, VstInt32 index)
		{
			AudioEffect* instance = instanceOf(effect);
			// An out-of-range index reads as 0.
			return isParameter(*instance, index) ? instance->getParameter(index) : 0.0f;
		}
	}

	AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 numPrograms, VstInt32 numParams) : m_host(host)
	{
		// Zeroing first leaves every field not set below at 0, among them flags, numInputs,
		// uniqueID and the host's resvd1, resvd2 and user.
		std::memset(&m_effect, 0, sizeof(m_effect));
		m_effect.magic = kEffectMagic;
		m_effect.dispatcher = dispatcherEntry;
		m_effect.process = processEntry;
		m_effect.setParameter = setParameterEntry;
		m_effect.getParameter = getParameterEntry;
		m_effect.numPrograms = numPrograms;
		m_effect.numParams = numParams;
		// Two outputs and no inputs until the plug-in calls setNumOutputs or setNumInputs.
		m_effect.numOutputs = 2;
		m_effect.ioRatio = 1.0f;
		// Every entry function casts this back to reach the instance; copying is deleted, so the
		// pointer keeps matching the record.
		m_effect.object = this;
		m_effect.version = 1;
		m_effect.processReplacing = processReplacingEntry;
		m_effect.processDoubleReplacing = processDoubleReplacingEntry;
	}

	VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
	{
		switch (opcode)
		{
		case effSetProgram:
			// Program numbers outside 0..numPrograms-1 are ignored, so setProgram only sees valid
			// ones.
			if (value >= 0 && value < m_effect.numPrograms)
				setProgram(static_cast<VstInt32>(value));
			return 0;
		case effGetProgram: return getProgram();
		case effSetProgramName: setProgramName(static_cast<const char*>(ptr)); return 0;
		case effGetProgramName: getProgramName(static_cast<char*>(ptr)); return 0;
		case effGetParamLabel:
			if (isParameter(*this, index))
				getParameterLabel(index, static_cast<char*>(ptr));
			return 0;
		case effGetParamDisplay:
			if (isParameter(*this, index))
				getParameterDisplay(index, static_cast<char*>(ptr));
			return 0;
		case effGetParamName:
			if (isParameter(*this, index))
				getParameterName(index, static_cast<char*>(ptr));
			return 0;
		case effSetSampleRate:
			// Stored before the virtual call so that getSampleRate() already answers the new rate
			// inside setSampleRate.
			m_sampleRate = opt;
			setSampleRate(opt);
			return 0;
		case effSetBlockSize:
			// Narrowed to 32 bits and stored before setBlockSize, so getBlockSize() already
			// answers the new size inside it.
			m_blockSize = static_cast<VstInt32>(value);
			setBlockSize(m_blockSize);
			return 0;
		case effMainsChanged:
			// Only 0 suspends; any other value resumes.
			if (value == 0)
			{
				suspend();
				return 0;
			}
			resume();
			// Some hosts open a MIDI input only for instruments that ask for one on resume.
			if (m_effect.flags & effFlagsIsSynth)
				callHost(audioMasterWantMidi, 0, 1);
			return 0;
		// A missing editor and a refusing one both answer 0.
		case effEditGetRect: return m_editor && m_editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
		case effEditOpen: return m_editor && m_editor->open(ptr) ? 1 : 0;
		case effEditClose:
			if (m_editor)
				m_editor->close();
			return 0;
		case effEditIdle:
			if (m_editor)
				m_editor->idle();
			return 0;
		// Any non-zero index asks for the current program only; 0 asks for the whole bank.
		case effGetChunk: return getChunk(static_cast<void**>(ptr), index != 0);
		case effSetChunk: return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
		default: return 0;
		}
	}

	void AudioEffect::setEditor(AEffEditor* editor)
	{
		// Keeps effFlagsHasEditor in step with the pointer, so the flag is set exactly while an
		// editor is registered; the AEffEditor constructor and destructor call this.
		m_editor = editor;
		setFlag(effFlagsHasEditor, editor != nullptr);
	}

	void AudioEffect::setParameterAutomated(VstInt32 index, float value)
	{
		setParameter(index, value);
		// The value goes to the host in opt, with the parameter in index.
		callHost(audioMasterAutomate, index, 0, nullptr, value);
	}

	VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
	{
		// Without a host callback every request answers 0, which the wrappers below read as
		// refused.
		return m_host ? m_host(&m_effect, opcode, index, value, ptr, opt) : 0;
	}

	void AudioEffect::setFlag(VstInt32 flag, bool state)
	{
		// Only the bits of flag change; flags 0x110 with effFlagsHasEditor set becomes 0x111 and
		// cleared again gives 0x110.
		if (state)
			m_effect.flags |= flag;
		else
			m_effect.flags &= ~flag;
	}

	VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
	{
		switch (opcode)
		{
		case effProcessEvents: return processEvents(static_cast<VstEvents*>(ptr));
		// Every valid parameter is reported as automatable.
		case effCanBeAutomated: return isParameter(*this, index) ? 1 : 0;
		case effGetProgramNameIndexed:
			return getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr)) ? 1 : 0;
		case effGetPlugCategory: return getPlugCategory();
		case effGetEffectName: return getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
		case effGetVendorString: return getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
		case effGetProductString: return getProductString(static_cast<char*>(ptr)) ? 1 : 0;
		case effGetVendorVersion: return getVendorVersion();
		// A null feature text answers 0, not known, without calling canDo.
		case effCanDo: return ptr ? canDo(static_cast<const char*>(ptr)) : 0;
		case effGetVstVersion: return kVstVersion;
		case effSetEditKnobMode: return getEditor() && getEditor()->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
		case effGetMidiProgramName: return getMidiProgramName(index, static_cast<MidiProgramName*>(ptr));
		case effGetParameterProperties:
			// All three must hold for 1: a valid index, a non-null record and a true answer from
			// the subclass.
			return isParameter(*this, index) && ptr &&
			               getParameterProperties(index, static_cast<VstParameterProperties*>(ptr))
			           ? 1
			           : 0;
		case effGetCurrentMidiProgram: return getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr));
		case effHasMidiProgramsChanged: return hasMidiProgramsChanged(index) ? 1 : 0;
		case effBeginSetProgram: return beginSetProgram() ? 1 : 0;
		case effEndSetProgram: return endSetProgram() ? 1 : 0;
		case effBeginLoadBank: return beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr));
		case effBeginLoadProgram: return beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr));
		case effGetNumMidiInputChannels: return getNumMidiInputChannels();
		case effGetNumMidiOutputChannels: return getNumMidiOutputChannels();
		// Opcodes not listed here reach the base, which answers unknown ones with 0.
		default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
		}
	}

	// Any non-zero answer from the host counts as done.
	bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

	bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

	bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
	{
		return callHost(audioMasterSizeWindow, width, height) != 0;
	}

	bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
	{
		// Only an answer of exactly 1 counts as accepted, unlike the calls above, which take any
		// non-zero answer.
		return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
	}
}
