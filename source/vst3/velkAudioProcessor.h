#pragma once

#include "platform/vst3/vst3SingleComponentEffect.h"
#include "velkeditor/velkDelayedCalls.h"
#include "velklib/midiEventList.h"
#include "velklib/velkplugin.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class velkEditController;

// The instrument as a VST3 host sees it: audio processor and edit controller in one
// object. It translates buses, events, parameters, programs and state between the host
// and the plug-in facade, and holds no synthesis of its own.
//
// Host parameters: 0..208 are the engine's parameters; 209 is reserved; 210..223 carry
// the MIDI controllers that hosts map onto parameters (getMidiControllerAssignment);
// 224 selects any single (0 .. singles - 1) or multi (after the singles).
class velkAudioProcessor : public vst3::SingleComponentEffect,
                           public vst3::IMidiMapping,
                           public velklib::IPluginListener
{
public:
	static const vst3::FUID cid;

	static constexpr vst3::ParamID kReservedId = 209;
	static constexpr vst3::ParamID kFirstControllerId = 210;
	static constexpr vst3::ParamID kLastControllerId = 223;
	static constexpr vst3::ParamID kProgramId = 224;
	static constexpr vst3::int32 kParameterCount = 225;
	static constexpr vst3::ProgramListID kProgramListId = kProgramId;
	static constexpr size_t kEngineOutputs = 8;

	// The factory's creation function: a new processor as its IAudioProcessor.
	static vst3::FUnknown* createInstance(void* context);

	velkAudioProcessor();
	~velkAudioProcessor() override;

	// FUnknown
	vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
	vst3::uint32 addRef() override { return SingleComponentEffect::addRef(); }
	vst3::uint32 release() override { return SingleComponentEffect::release(); }

	// IComponent, IAudioProcessor
	vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
	                          vst3::TBool state) override;
	vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
	vst3::tresult setActive(vst3::TBool state) override;
	vst3::tresult setProcessing(vst3::TBool state) override;
	// The rate conversion's delay at the rate set up.
	vst3::uint32 getLatencySamples() override;
	vst3::tresult process(vst3::ProcessData& data) override;
	vst3::tresult getState(vst3::IBStream* state) override;
	vst3::tresult setState(vst3::IBStream* state) override;

	// IEditController
	vst3::int32 getParameterCount() override;
	vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
	vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
	                                    vst3::String128 string) override;
	vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
	vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
	vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
	vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
	// One editor view at a time, for the name "editor".
	vst3::IPlugView* createView(vst3::FIDString name) override;
	// Called by the view as it goes: the next view opens at the size this one had.
	void onViewRemoved(velkEditController* view);

	// IUnitInfo: the program list is read on the UI thread.
	vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
	vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;

	// IMidiMapping
	vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel, vst3::CtrlNumber controller,
	                                          vst3::ParamID& id) override;

	// Every single and multi of the factory banks: the size of the program list.
	static vst3::uint32 totalPresetCount();
	// UI thread: renames the programs first .. first + count - 1 that no longer match
	// their presets, and tells the host about each.
	void updateProgramNames(vst3::uint32 first, vst3::uint32 count);

	// The translations of host input, on their own for the tests. Every status byte
	// made here is on MIDI channel 1; false: the event or parameter makes no MIDI.
	static bool toMidiEvent(const vst3::Event& event, velklib::SMidiEvent& out);
	static bool controllerToMidiEvent(vst3::ParamID id, vst3::ParamValue value, vst3::int32 offset,
	                                  velklib::SMidiEvent& out);
	// The engine's eight outputs: the channels of the active output buses in bus order,
	// then `scratch` for every output no active bus takes.
	static void assembleOutputs(const vst3::ProcessData& data, vst3::uint32 activeOutputs, float* scratch,
	                            std::array<float*, kEngineOutputs>& outputs);

	// velklib::IPluginListener: called with the facade's lock held, on any thread.
	void onActiveSingleChanged(uint32_t index) override {}
	void onSingleModified(uint32_t index) override;
	void onActiveSingleModified(uint32_t index) override;
	void onSinglesModified(uint32_t first, uint32_t count) override;
	void onActiveMultiChanged(uint32_t index) override {}
	void onMultiModified(uint32_t index) override;
	void onActiveMultiModified(uint32_t index) override;
	void onMultisModified(uint32_t first, uint32_t count) override;
	void sendMidi(const velklib::SMidiEvent& event) override;
	void onParameterChanged(velklib::EParam param, float value) override;
	void serializeCustomData(std::vector<uint8_t>& out) override {}
	void deserializeCustomData(const std::vector<uint8_t>& in) override {}
	void onPlayModeChanged() override {}
	void onConfigChanged() override {}

protected:
	vst3::tresult setUp(vst3::FUnknown* context) override;

private:
	void prepareProcessing();
	void catchUpOnUserInterfaceThread();
	void addBlockEvents(vst3::ProcessData& data);
	void applyParameterChanges(vst3::IParameterChanges& changes);
	void addControllerEvents(vst3::IParamValueQueue& queue, vst3::ParamID id);
	void selectProgram(vst3::ParamValue value);
	void renderAudio(vst3::ProcessData& data);
	void reportParameterChanges(vst3::IParameterChanges& changes);
	void sendMidiOutput(vst3::IEventList* events);
	void updateProgramNamesLater(vst3::uint32 first, vst3::uint32 count);
	void updateMultiNamesLater(vst3::uint32 first, vst3::uint32 count);
	void runProgramNameUpdate(vst3::uint32 first, vst3::uint32 count);
	void updateStaleProgramNames();
	std::string presetName(vst3::uint32 programIndex) const;

	// Filled by the facade's callbacks, so they exist before it does.
	std::mutex m_paramChangesMutex;                           // guards the two members below
	std::array<float, velklib::kParamCount> m_paramChanges{}; // engine-made values the host has not been told
	std::bitset<velklib::kParamCount> m_paramChangesPending;
	std::mutex m_midiOutMutex;                    // guards the two members below
	std::vector<velklib::SMidiEvent> m_midiOut;   // waiting for the host
	std::vector<velklib::SMidiEvent> m_midiSent;  // handed to the host in the last block: it reads them after process
	std::atomic<bool> m_programNamesStale{false}; // a name update found no room among the deferred calls

	velklib::Plugin m_plugin;
	velkEditController* m_editorView = nullptr;   // the host owns it
	std::optional<vst3::ViewRect> m_editorRect;   // of the last view
	std::atomic<vst3::uint32> m_activeOutputs{1}; // bit i: audio output bus i is active
	// The values of the MIDI controller parameters, as the host last sent them
	std::array<std::atomic<float>, kLastControllerId - kFirstControllerId + 1> m_controllerValues;
	std::vector<float> m_silentOutput;                      // takes the engine outputs that no active bus takes
	velklib::MidiEventList m_blockEvents;                   // the block's input, in time order
	velklib::SMidiEvent m_converted;                        // a host event on its way into m_blockEvents
	VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> m_logTimer; // writes out the audio thread's log lines
	velkDelayedCalls m_delayedCalls;                        // last: pending calls go before anything they use
};
