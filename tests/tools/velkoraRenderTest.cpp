#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

// velkora-render plays the same MIDI file through the engine and through each plug-in
// (driven as a host drives it); the renders agree sample for sample.
namespace
{
	constexpr size_t kWavHeader = 44;

	// Notes, controllers, pitch bend and pressure on channel 1, the channel on which the
	// plug-in's host events arrive; 96 ticks are half a second.
	std::vector<uint8_t> performance()
	{
		const std::vector<std::vector<uint8_t>> events = {
		    varLen(0) + std::vector<uint8_t>{0x90, 60, 100},     varLen(0) + std::vector<uint8_t>{0x90, 64, 90},
		    varLen(10) + std::vector<uint8_t>{0xB0, 1, 90},      varLen(7) + std::vector<uint8_t>{0xE0, 0x00, 0x50},
		    varLen(9) + std::vector<uint8_t>{0xB0, 7, 80},       varLen(5) + std::vector<uint8_t>{0xD0, 70},
		    varLen(11) + std::vector<uint8_t>{0xB0, 64, 127},    varLen(3) + std::vector<uint8_t>{0x80, 60, 0},
		    varLen(20) + std::vector<uint8_t>{0xE0, 0x00, 0x40}, varLen(0) + std::vector<uint8_t>{0x90, 67, 110},
		    varLen(40) + std::vector<uint8_t>{0xB0, 64, 0},      varLen(0) + std::vector<uint8_t>{0x80, 64, 0},
		    varLen(10) + std::vector<uint8_t>{0x80, 67, 0},      varLen(0) + std::vector<uint8_t>{0xFF, 0x2F, 0x00},
		};
		std::vector<uint8_t> track;
		for (const auto& event : events)
			track = track + event;
		return midiFile({track});
	}

	CommandResult render(const std::string& arguments, const std::string& midi, const std::string& wav)
	{
		return runCommand(std::string(VELKORA_RENDER_TOOL) + " --quiet " + arguments + " " + midi + " " + wav);
	}

	struct PlugIn
	{
		const char* name;
		const char* path;
		bool eightOutputs; // a VST 2.4 host takes the outputs the plug-in has: two at the start
	};
	const PlugIn kPlugIns[] = {{"VST3", VELKORA_VST3_BUNDLE, true}, {"VST 2.4", VELKORA_VST2_PLUGIN, false}};

	std::string plugin(const PlugIn& plugIn) { return std::string(" --plugin ") + plugIn.path; }

	// The sample data of two 16-bit WAV files: equal where both have samples, and the
	// longer one silent after that (the plug-in's render stops at its first silent block).
	void expectSameAudio(const std::string& a, const std::string& b)
	{
		const auto first = readWholeFile(a);
		const auto second = readWholeFile(b);
		ASSERT_GT(first.size(), kWavHeader + 1000);
		ASSERT_GT(second.size(), kWavHeader + 1000);
		const size_t common = std::min(first.size(), second.size());
		EXPECT_TRUE(std::equal(first.begin() + kWavHeader, first.begin() + common, second.begin() + kWavHeader));
		const auto& longer = first.size() > second.size() ? first : second;
		EXPECT_TRUE(std::all_of(longer.begin() + common, longer.end(), [](uint8_t byte) { return byte == 0; }));
		EXPECT_TRUE(std::any_of(first.begin() + kWavHeader, first.end(), [](uint8_t byte) { return byte != 0; }));
	}
}

TEST(VelkoraRender, ThePlugInPlaysAsTheEngineDoes)
{
	TempFile midi(performance(), ".mid");
	const char* const setups[] = {
	    "--rate 44100",
	    "--rate 48000 --single 300 --set 19=0.8",
	    "--rate 96000 --outputs 8 --multi 5",
	    "--rate 49920 --single 967",
	};
	for (const PlugIn& plugIn : kPlugIns)
	{
		for (const std::string setup : setups)
		{
			SCOPED_TRACE(plugIn.name + (" " + setup));
			TempFile engine({}, ".wav");
			TempFile plugged({}, ".wav");
			const CommandResult byEngine = render(setup, midi.path(), engine.path());
			ASSERT_EQ(byEngine.exitCode, 0) << byEngine.output;
			const CommandResult byPlugin = render(setup + plugin(plugIn), midi.path(), plugged.path());
			if (!plugIn.eightOutputs && setup.find("--outputs 8") != std::string::npos)
			{
				EXPECT_EQ(byPlugin.exitCode, 1);
				EXPECT_NE(byPlugin.output.find("has 2 outputs, 8 needed"), std::string::npos) << byPlugin.output;
				continue;
			}
			ASSERT_EQ(byPlugin.exitCode, 0) << byPlugin.output;
			expectSameAudio(engine.path(), plugged.path());
		}
	}
}

TEST(VelkoraRender, AStateSavedByOneInstancePlaysTheSameInAnother)
{
	TempFile midi(performance(), ".mid");
	for (const PlugIn& plugIn : kPlugIns)
	{
		SCOPED_TRACE(plugIn.name);
		TempFile state({}, ".state");
		TempFile first({}, ".wav");
		TempFile second({}, ".wav");
		const CommandResult save =
		    render("--single 420 --save-state " + state.path() + plugin(plugIn), midi.path(), first.path());
		ASSERT_EQ(save.exitCode, 0) << save.output;
		const CommandResult restored =
		    render("--load-state " + state.path() + plugin(plugIn), midi.path(), second.path());
		ASSERT_EQ(restored.exitCode, 0) << restored.output;
		expectSameAudio(first.path(), second.path());

		TempFile other({}, ".wav");
		render("--single 421" + plugin(plugIn), midi.path(), other.path());
		EXPECT_NE(readWholeFile(other.path()), readWholeFile(second.path()));
	}
}

// Edited parameters ramp when the host sets them but arrive at once from a state, so the
// state itself is compared.
TEST(VelkoraRender, AStateKeepsEditedParameters)
{
	TempFile midi(performance(), ".mid");
	TempFile wav({}, ".wav");
	for (const PlugIn& plugIn : kPlugIns)
	{
		SCOPED_TRACE(plugIn.name);
		TempFile edited({}, ".state");
		TempFile again({}, ".state");
		TempFile plain({}, ".state");
		ASSERT_EQ(
		    render("--single 420 --set 10=0.6 --save-state " + edited.path() + plugin(plugIn), midi.path(), wav.path())
		        .exitCode,
		    0);
		ASSERT_EQ(render("--load-state " + edited.path() + " --save-state " + again.path() + plugin(plugIn),
		                 midi.path(), wav.path())
		              .exitCode,
		          0);
		ASSERT_EQ(
		    render("--single 420 --save-state " + plain.path() + plugin(plugIn), midi.path(), wav.path()).exitCode, 0);
		EXPECT_EQ(readWholeFile(again.path()), readWholeFile(edited.path()));
		EXPECT_NE(readWholeFile(plain.path()), readWholeFile(edited.path()));
	}
}

TEST(VelkoraRender, RefusesStateOptionsWithoutAPlugIn)
{
	TempFile midi(performance(), ".mid");
	EXPECT_EQ(render("--save-state /tmp/none", midi.path(), "/tmp/none.wav").exitCode, 2);
	EXPECT_EQ(render("--set 300=0.5", midi.path(), "/tmp/none.wav").exitCode, 2);
	for (const char* path : {"/nonexistent.vst3", "/nonexistent.so"})
	{
		const CommandResult missing = render(std::string("--plugin ") + path, midi.path(), "/tmp/none.wav");
		EXPECT_EQ(missing.exitCode, 1);
		EXPECT_NE(missing.output.find("cannot load"), std::string::npos) << missing.output;
	}
}
