/*
 * Integration tests that load the VST3 test instrument from the bundle path the build supplies and
 * drive it through the plug-in host at 48 kHz with blocks of up to 512 samples. loadSynth, render,
 * message and sysex build each call the way a host would, and peak and frequency measure what came
 * out. The tests cover the plug-in's description, load errors, note timing, parameter and
 * controller mapping, program changes and their system-exclusive announcement, renaming through
 * system exclusive, state round trips, many live instances, and rendering that does not depend on
 * block size. Each test loads fresh instances, so no state is shared between tests.
 */
#include "base/midi.h"
#include "pluginhost/pluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The test instrument (tests/platform/testSynth) loaded from its bundle and driven through
// the plug-in host like a real host drives it.
using namespace pluginhost;

namespace
{
	constexpr double kRate = 48000.0;
	constexpr int32_t kMaxBlock = 512;

	enum Parameter
	{
		Volume = 0,
		Octave = 1,
		Bend = 2,
		Program = 3,
	};

	// EXPECT rather than ASSERT, so a failed load returns null and each test stops at its own
	// ASSERT_TRUE.
	std::unique_ptr<IHostedPlugin> loadSynth()
	{
		std::string error;
		auto plugin = loadVst3(VELKORA_TEST_SYNTH, error);
		EXPECT_TRUE(plugin) << error;
		if (plugin)
		{
			EXPECT_TRUE(plugin->setup(kRate, kMaxBlock, 2));
		}
		return plugin;
	}

	using Channels = std::vector<std::vector<float>>;

	Channels render(IHostedPlugin& plugin, const std::vector<MidiEvent>& events, int32_t samples)
	{
		Channels channels(static_cast<size_t>(plugin.outputCount()),
		                  std::vector<float>(static_cast<size_t>(samples), 99.0f));
		std::vector<float*> pointers;
		for (auto& channel : channels)
			pointers.push_back(channel.data());
		plugin.process(events, pointers.data(), samples);
		return channels;
	}

	MidiEvent message(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2 = 0)
	{
		MidiEvent event;
		event.offset = offset;
		event.status = status;
		event.data1 = data1;
		event.data2 = data2;
		return event;
	}

	MidiEvent sysex(std::vector<uint8_t> bytes)
	{
		MidiEvent event;
		event.sysex = std::move(bytes);
		return event;
	}

	// Returns the largest absolute sample in [from, min(to, size)), or 0 for an empty range.
	float peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX)
	{
		float result = 0.0f;
		for (size_t i = from; i < std::min(to, samples.size()); ++i)
			result = std::max(result, std::abs(samples[i]));
		return result;
	}

	// The frequency of a steady sine, from its rising zero crossings.
	double frequency(const std::vector<float>& samples)
	{
		std::vector<size_t> crossings;
		for (size_t i = 1; i < samples.size(); ++i)
			if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
				crossings.push_back(i);
		if (crossings.size() < 2)
			return 0.0;
		// Counts whole periods between the first and last rising crossing: for example 11
		// crossings spanning 1090 samples give 10 × 48000 / 1090 ≈ 440.4 Hz. Fewer than two
		// crossings give 0.
		return (crossings.size() - 1) * kRate / double(crossings.back() - crossings.front());
	}
}

TEST(Vst3Host, DescribesTheInstrumentItsParametersAndPrograms)
{
	auto plugin = loadSynth();
	ASSERT_TRUE(plugin);
	EXPECT_EQ(plugin->name(), "Velkora Test Synth");
	EXPECT_EQ(plugin->outputCount(), 2);

	struct Expected
	{
		const char* title;
		int32_t stepCount;
		double defaultValue;
		bool isProgramChange;
	};
	// Programs has three steps, so the list holds four programs, 0 to 3.
	const Expected expected[] = {{"Volume", 0, 0.8, false},
	                             {"Octave", 2, 0.5, false},
	                             {"Pitch bend", 0, 0.5, false},
	                             {"Programs", 3, 0.0, true}};
	ASSERT_EQ(plugin->parameterCount(), 4);
	for (int32_t i = 0; i < 4; ++i)
	{
		const ParameterInfo info = plugin->parameterInfo(i);
		EXPECT_EQ(info.id, uint32_t(i));
		EXPECT_EQ(info.title, expected[i].title);
		EXPECT_EQ(info.stepCount, expected[i].stepCount) << info.title;
		EXPECT_DOUBLE_EQ(info.defaultNormalized, expected[i].defaultValue) << info.title;
		EXPECT_EQ(info.isProgramChange, expected[i].isProgramChange) << info.title;
		EXPECT_DOUBLE_EQ(plugin->getParameter(i), expected[i].defaultValue) << info.title;
	}
	EXPECT_EQ(plugin->parameterText(Octave, 1.0), "+1");
	EXPECT_EQ(plugin->parameterText(Volume, 0.25), "0.25");
	// A normalized value of 1.0 is the last of the four programs.
	EXPECT_EQ(plugin->parameterText(Program, 1.0), "High");

	ASSERT_EQ(plugin->programCount(), 4);
	EXPECT_EQ(plugin->programName(0), "Quiet");
	EXPECT_EQ(plugin->programName(3), "High");
	// An index past the last program gives an empty name rather than an error.
	EXPECT_EQ(plugin->programName(4), "");
}

TEST(Vst3Host, SaysWhyABundleCannotBeLoaded)
{
	// One path does not exist; the other is a directory that is not a bundle. Both must fail with
	// a message.
	for (const char* path : {"/nonexistent/Missing.vst3", "/tmp"})
	{
		std::string error;
		EXPECT_FALSE(loadVst3(path, error)) << path;
		EXPECT_FALSE(error.empty()) << path;
	}
}

TEST(Vst3Host, ANoteSoundsFromItsOffsetUntilItsNoteOff)
{
	auto plugin = loadSynth();
	ASSERT_TRUE(plugin);
	// Channel 5: the channel is carried but does not change the sound.
	const Channels first = render(*plugin, {message(100, MidiStatus::NoteOn | 4, 69, 127)}, kMaxBlock);
	// Exactly zero before offset 100 shows the note starts on its own sample, not at the block
	// start.
	EXPECT_EQ(peak(first[0], 0, 100), 0.0f);
	EXPECT_GT(peak(first[0], 100), 0.1f);
	EXPECT_EQ(first[0], first[1]);

	const Channels held = render(*plugin, {}, kMaxBlock);
	// Key 69 sounds at 440 Hz.
	EXPECT_NEAR(frequency(held[0]), 440.0, 2.0);

	const Channels released = render(*plugin, {message(50, MidiStatus::NoteOff | 4, 69, 0)}, kMaxBlock);
	EXPECT_GT(peak(released[0], 0, 50), 0.1f);
	EXPECT_EQ(peak(released[0], 50), 0.0f);
	EXPECT_TRUE(plugin->takeMidiOutput().empty());
}

TEST(Vst3Host, ParameterChangesAndMappedControllersReachTheProcessor)
{
	auto plugin = loadSynth();
	ASSERT_TRUE(plugin);
	// Key 69 sounds at 440 Hz, so one octave up is expected at 880 Hz.
	render(*plugin, {message(0, MidiStatus::NoteOn, 69, 100)}, kMaxBlock);

	plugin->setParameter(Octave, 1.0);
	EXPECT_NEAR(frequency(render(*plugin, {}, kMaxBlock)[0]), 880.0, 4.0);
	EXPECT_DOUBLE_EQ(plugin->getParameter(Octave), 1.0);

	// Pitch bend fully up: two semitones, through the MIDI mapping of kPitchBend.
	render(*plugin, {message(0, MidiStatus::PitchBend, 0x7F, 0x7F)}, kMaxBlock);
	// A bend of 0x7F, 0x7F is the 14-bit maximum 16383. Two semitones up from 880 Hz is about
	// 987.8 Hz.
	EXPECT_NEAR(frequency(render(*plugin, {}, kMaxBlock)[0]), 880.0 * std::exp2(2.0 / 12.0), 5.0);

	// Controller 7 is the volume; controller 1 has no mapping and changes nothing.
	const Channels muted = render(*plugin,
	                              {message(0, MidiStatus::ControlChange, MidiController::ModWheel, 0),
	                               message(0, MidiStatus::ControlChange, MidiController::ChannelVolume, 0)},
	                              kMaxBlock);
	EXPECT_EQ(peak(muted[0]), 0.0f);
	// The earlier bend is still held at its full value.
	EXPECT_DOUBLE_EQ(plugin->getParameter(Bend), 1.0);
	EXPECT_DOUBLE_EQ(plugin->getParameter(Volume), 0.0);

	plugin->setParameter(Volume, 0.5);
	EXPECT_GT(peak(render(*plugin, {}, kMaxBlock)[0]), 0.05f);
}

TEST(Vst3Host, AProgramChangeSetsItsParametersAndSendsOneSysex)
{
	auto plugin = loadSynth();
	ASSERT_TRUE(plugin);
	ASSERT_TRUE(plugin->setProgram(1));
	// Index 4 is one past the last of the four programs, so it is refused.
	EXPECT_FALSE(plugin->setProgram(4));
	render(*plugin, {}, kMaxBlock);
	std::vector<MidiEvent> output = plugin->takeMidiOutput();
	ASSERT_EQ(output.size(), 1u);
	EXPECT_EQ(output[0].sysex, (std::vector<uint8_t>{0xF0, 0x7D, 0x01, 0x01, 0xF7}));
	// Program 1 sets the volume to 1.0, and the host sees this in the parameter value it reads
	// back.
	EXPECT_DOUBLE_EQ(plugin->getParameter(Volume), 1.0); // reported back as output changes

	render(*plugin, {}, kMaxBlock);
	// The announcement goes out once, not in every block after the change.
	EXPECT_TRUE(plugin->takeMidiOutput().empty());

	// A MIDI program change selects through the program parameter too.
	render(*plugin, {message(10, MidiStatus::ProgramChange, 2)}, kMaxBlock);
	output = plugin->takeMidiOutput();
	ASSERT_EQ(output.size(), 1u);
	EXPECT_EQ(output[0].sysex, (std::vector<uint8_t>{0xF0, 0x7D, 0x01, 0x02, 0xF7}));
	// Program 2 sets Octave to its lowest value, normalized 0.0.
	EXPECT_DOUBLE_EQ(plugin->getParameter(Octave), 0.0);
}

TEST(Vst3Host, ARenameSentAsSysexReachesTheProgramListThroughTheRunLoop)
{
	auto plugin = loadSynth();
	ASSERT_TRUE(plugin);
	// Rename message: 0x02 selects renaming, the next byte is program 1, and the ASCII text up to
	// F7 is the new name.
	render(*plugin, {sysex({0xF0, 0x7D, 0x02, 0x01, 'B', 'r', 'i', 'g', 'h', 't', 0xF7})}, kMaxBlock);
	EXPECT_EQ(plugin->programName(1), "Bright");
	EXPECT_EQ(plugin->programName(0), "Quiet");
}

TEST(Vst3Host, TheStateRoundTripsIntoAFreshInstance)
{
	auto plugin = loadSynth();
	ASSERT_TRUE(plugin);
	plugin->setProgram(3);
	render(*plugin, {}, kMaxBlock);
	plugin->setParameter(Volume, 0.3);
	render(*plugin, {}, kMaxBlock);
	std::vector<uint8_t> state;
	ASSERT_TRUE(plugin->saveState(state));
	// The saved state is 16 bytes for this instrument.
	EXPECT_EQ(state.size(), 16u);

	auto copy = loadSynth();
	ASSERT_TRUE(copy);
	ASSERT_TRUE(copy->loadState(state));
	for (int32_t i : {Volume, Octave, Program})
		EXPECT_DOUBLE_EQ(copy->getParameter(i), plugin->getParameter(i)) << i;
	std::vector<uint8_t> copied;
	ASSERT_TRUE(copy->saveState(copied));
	EXPECT_EQ(copied, state);

	// A state from another version or cut short is refused and changes nothing; an empty
	// one is accepted as nothing to restore.
	std::vector<uint8_t> otherVersion = state;
	// The first byte holds the version, so changing it must make the load fail.
	otherVersion[0] = 2;
	for (const auto& refused : {otherVersion, std::vector<uint8_t>(state.begin(), state.begin() + 10)})
		EXPECT_FALSE(copy->loadState(refused));
	EXPECT_TRUE(copy->loadState({}));
	ASSERT_TRUE(copy->saveState(copied));
	// Neither the refused loads nor the empty one changed anything, so the copy still saves the
	// same bytes.
	EXPECT_EQ(copied, state);
}

TEST(Vst3Host, ManyInstancesRunSideBySideAndUnloadInAnyOrder)
{
	constexpr int kCount = 24;
	std::vector<std::unique_ptr<IHostedPlugin>> plugins;
	for (int i = 0; i < kCount; ++i)
	{
		plugins.push_back(loadSynth());
		ASSERT_TRUE(plugins.back());
		// Instance i gets a volume of (i + 1) / 24, so its peak should be i + 1 times that of
		// instance 0.
		plugins.back()->setParameter(Volume, double(i + 1) / kCount);
	}
	std::vector<float> peaks;
	for (auto& plugin : plugins)
		peaks.push_back(peak(render(*plugin, {message(0, MidiStatus::NoteOn, 60, 127)}, kMaxBlock)[0]));
	for (int i = 1; i < kCount; ++i)
		EXPECT_NEAR(peaks[i] / peaks[0], i + 1, 0.01 * (i + 1)) << i;

	for (int i = 0; i < kCount; i += 2)
		plugins[i].reset();
	for (int i = 1; i < kCount; i += 2)
		EXPECT_GT(peak(render(*plugins[i], {}, kMaxBlock)[0]), 0.0f) << i;
	plugins.clear();

	auto again = loadSynth();
	ASSERT_TRUE(again);
	// A fresh load after every instance is gone must still work.
	EXPECT_GT(peak(render(*again, {message(0, MidiStatus::NoteOn, 60, 127)}, kMaxBlock)[0]), 0.0f);
}

TEST(Vst3Host, OddBlockSizesRenderTheSameSignal)
{
	constexpr int32_t kLength = 3000;
	const std::vector<MidiEvent> notes = {message(0, MidiStatus::NoteOn, 57, 90),
	                                      message(0, MidiStatus::NoteOn, 64, 110)};
	auto reference = loadSynth();
	ASSERT_TRUE(reference);
	// 3000 samples in one call is more than the 512 set up, so the host splits it. That gives the
	// reference to compare against.
	const std::vector<float> expected = render(*reference, notes, kLength)[0]; // longer than a block: cut by the host

	for (int32_t blockSize : {1, 7, 333, 512})
	{
		auto plugin = loadSynth();
		ASSERT_TRUE(plugin);
		std::vector<float> rendered;
		for (int32_t done = 0; done < kLength; done += blockSize)
		{
			const int32_t length = std::min(blockSize, kLength - done);
			const Channels block = render(*plugin, done == 0 ? notes : std::vector<MidiEvent>{}, length);
			rendered.insert(rendered.end(), block[0].begin(), block[0].end());
			render(*plugin, {}, 0); // a parameter flush between blocks renders nothing
		}
		// Exact equality: every split must give the same output, sample for sample.
		EXPECT_EQ(rendered, expected) << "block size " << blockSize;
	}
}
