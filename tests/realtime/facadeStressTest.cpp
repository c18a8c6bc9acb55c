// Two threads drive one facade as hosts do: an audio thread processes blocks and
// queues MIDI, a UI thread changes parameters, presets, play mode and configuration
// and saves and loads state. Built with ThreadSanitizer in the test script.

#include "base/midi.h"
#include "velklib/logging.h"
#include "velklib/velkplugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

using namespace velklib;

namespace
{
	// Every machine-identification request is answered with exactly one reply.
	SMidiEvent machineIdRequest()
	{
		SMidiEvent event;
		// A system-exclusive message with no channel status; the test builds it byte by byte.
		event.sysex = {0xF0, 0x40, 0x00, 0x60, 0xF7};
		return event;
	}

	class CountingFrontEnd : public IPluginListener
	{
	public:
		std::atomic<int> replies{0};
		std::atomic<int> notifications{0};

		void onActiveSingleChanged(uint32_t) override { ++notifications; }
		void onSingleModified(uint32_t) override { ++notifications; }
		void onActiveSingleModified(uint32_t) override { ++notifications; }
		void onSinglesModified(uint32_t, uint32_t) override { ++notifications; }
		void onActiveMultiChanged(uint32_t) override { ++notifications; }
		void onMultiModified(uint32_t) override { ++notifications; }
		void onActiveMultiModified(uint32_t) override { ++notifications; }
		void onMultisModified(uint32_t, uint32_t) override { ++notifications; }
		void sendMidi(const SMidiEvent& event) override
		{
			// Only sysex messages whose fourth byte is 0x61 count as replies; everything else that
			// is sent is ignored.
			if (event.sysex.size() > 3 && event.sysex[3] == 0x61)
				++replies;
		}
		void onParameterChanged(EParam, float) override { ++notifications; }
		void serializeCustomData(std::vector<uint8_t>&) override {}
		void deserializeCustomData(const std::vector<uint8_t>&) override {}
		void onPlayModeChanged() override { ++notifications; }
		void onConfigChanged() override { ++notifications; }
	};

	// An editor queues what it is told, from whichever thread tells it.
	class QueueingEditor : public IEditor
	{
	public:
		void onEvent(const PluginToEditorEvent& event) override
		{
			std::lock_guard lock(m_mutex);
			m_events.push_back(event);
		}

		size_t take()
		{
			std::lock_guard lock(m_mutex);
			// Swapping in an empty vector takes all queued events under the lock and returns how
			// many there were.
			return std::exchange(m_events, {}).size();
		}

	private:
		std::mutex m_mutex;
		std::vector<PluginToEditorEvent> m_events;
	};
}

TEST(FacadeStress, AudioAndUserInterfaceThreadsShareThePlugin)
{
	// Lines are discarded, so the log neither prints nor builds up during the run.
	velklib::logging::setSink([](std::string_view, int, std::string_view) {});
	CountingFrontEnd frontEnd;
	Plugin plugin(&frontEnd, PluginType::Vst3);
	QueueingEditor editor;
	plugin.setSampleRate(48000.0f);

	constexpr int kBlocks = 1500;
	std::atomic<bool> audioDone{false};
	std::atomic<int> requests{0};

	std::thread audio([&] {
		std::vector<float> left(256), right(256);
		float* outputs[2] = {left.data(), right.data()};
		// Fixed seeds make each thread's sequence of values repeatable, although the interleaving
		// of the two threads is not.
		std::mt19937 random(1);
		for (int block = 0; block < kBlocks; ++block)
		{
			plugin.addMidiEvent(machineIdRequest());
			++requests;
			SMidiEvent note;
			// Odd blocks send a note-off for a random pitch, which need not match a sounding note.
			note.status = block % 2 ? MidiStatus::NoteOff : MidiStatus::NoteOn;
			note.data1 = static_cast<uint8_t>(40 + random() % 40);
			note.data2 = 100;
			note.offset = static_cast<int32_t>(random() % 256);
			plugin.addMidiEvent(note);
			plugin.setParameter(Param_SourceMix12, static_cast<float>(random() % 100) / 100.0f);
			plugin.process(outputs, 2, 256);
		}
		audioDone = true;
	});

	std::thread ui([&] {
		std::mt19937 random(2);
		std::vector<uint8_t> state;
		// Every operation at least once, also when a busy machine lets the audio thread finish first.
		for (int round = 0; !audioDone || round < 9; ++round)
		{
			// The nine operations take turns. Case 0 attaches the editor on odd rounds (9, 27,
			// ...) and detaches it on even ones (0, 18, ...).
			switch (round % 9)
			{
			case 0: plugin.setEditor(round % 2 ? &editor : nullptr); break;
			case 1:
				plugin.setParameter(static_cast<EParam>(random() % kParamCount),
				                    static_cast<float>(random() % 100) / 100.0f);
				break;
			// Preset indices range from 0 to 299.
			case 2: plugin.setCurrentPresetIndex(static_cast<uint32_t>(random() % 300)); break;
			case 3: plugin.setPlayMode(random() % 2 ? PlayMode::Multi : PlayMode::Single); break;
			case 4:
			{
				Engine::Config config = plugin.getConfig();
				config.midiReceivePan = static_cast<int32_t>(random() % 2);
				config.audioOutputMode = static_cast<int32_t>(random() % 2);
				plugin.setConfig(config);
				break;
			}
			case 5:
				state.clear();
				plugin.getState(state);
				break;
			// Loads the state that case 5 saved, which always runs earlier in the same cycle of
			// nine.
			case 6: plugin.setState(state); break;
			case 7:
			{
				std::vector<uint32_t> found;
				plugin.searchSingles(found, plugin.getPresetName(static_cast<uint32_t>(random() % 64)), 4);
				break;
			}
			default:
				// Requests from both threads go into the same atomic count.
				plugin.addMidiEvent(machineIdRequest());
				++requests;
				editor.take();
				break;
			}
		}
	});

	audio.join();
	ui.join();
	// After both threads end, the editor is detached and one more block is processed, so requests
	// queued after the audio thread's last block are answered before the counts are compared.
	plugin.setEditor(nullptr);
	std::vector<float> left(256), right(256);
	float* outputs[2] = {left.data(), right.data()};
	plugin.process(outputs, 2, 256);
	// Each request must get exactly one reply, none lost and none doubled.
	EXPECT_EQ(frontEnd.replies.load(), requests.load());
	EXPECT_GT(frontEnd.notifications.load(), 0);
}
