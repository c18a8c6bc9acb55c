/*
 * Drives velkora-render as a child process over generated MIDI files and checks the WAV bytes,
 * state files and messages it produces. render() adds --quiet plus the input and output paths.
 * renderApart() runs the tool in a shell group, with standard output and standard error sent to
 * separate temporary files, for tests that read the WAV from standard output or check where
 * messages go. Renders made with and without --plugin are compared by expectSameAudio, which skips
 * the header and lets the longer render end in zeros.
 */
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// velkora-render plays the same MIDI file through the engine and through each plug-in
// (driven as a host drives it); the renders agree sample for sample.
namespace
{
	// A 12-byte RIFF header, a 24-byte fmt chunk and an 8-byte data chunk header. So offset 4
	// holds the RIFF size and offset 40 the data size, which later tests read with le32.
	constexpr size_t kWavHeader = 44;

	// Notes, controllers, pitch bend and pressure on channel 1, the channel on which the
	// plug-in's host events arrive; 96 ticks are half a second.
	std::vector<uint8_t> performance()
	{
		// Running ticks: two notes at 0, modulation at 10, pitch bend up at 17, volume at 26,
		// channel pressure at 31, sustain on at 42, note 60 off at 45, bend back to centre and a
		// third note at 65, sustain off and note 64 off at 105, and the last note off with end of
		// track at 115.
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
		// --quiet comes before the caller's arguments, so every render through this helper runs
		// with it.
		return runCommand(std::string(VELKORA_RENDER_TOOL) + " --quiet " + arguments + " " + midi + " " + wav);
	}

	struct PlugIn
	{
		const char* name;
		const char* path;
		// Marks plug-ins that can render the --outputs 8 setup. The VST 2.4 one must instead fail
		// with exit 1 and "has 2 outputs, 8 needed".
		bool eightOutputs; // a VST 2.4 host takes the outputs the plug-in has: two at the start
	};
	const PlugIn kPlugIns[] = {{"VST3", VELKORA_VST3_BUNDLE, true}, {"VST 2.4", VELKORA_VST2_PLUGIN, false}};

	// Starts with a space so it can be appended straight after a setup string.
	std::string plugin(const PlugIn& plugIn) { return std::string(" --plugin ") + plugIn.path; }

	// The sample data of two 16-bit WAV files: equal where both have samples, and the
	// longer one silent after that (the plug-in's render stops at its first silent block).
	void expectSameAudio(const std::string& a, const std::string& b)
	{
		const auto first = readWholeFile(a);
		const auto second = readWholeFile(b);
		// Each file needs more than 1000 bytes of samples, so an empty or header-only render
		// cannot pass.
		ASSERT_GT(first.size(), kWavHeader + 1000);
		ASSERT_GT(second.size(), kWavHeader + 1000);
		const size_t common = std::min(first.size(), second.size());
		// Compares bytes from offset 44 up to the shorter length. Both files have the same header
		// size, so the offsets line up.
		EXPECT_TRUE(std::equal(first.begin() + kWavHeader, first.begin() + common, second.begin() + kWavHeader));
		const auto& longer = first.size() > second.size() ? first : second;
		// Every byte past the shorter file's end must be zero, which means silent 16-bit samples.
		EXPECT_TRUE(std::all_of(longer.begin() + common, longer.end(), [](uint8_t byte) { return byte == 0; }));
		// Without this check, two all-silent renders would count as equal.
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
		// Taken by value as a std::string so that it can be concatenated and searched with find.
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
		// The state is saved after --single 420 and loaded without --single, so the second render
		// can match only through the state. The render with 421 then shows that the program choice
		// changes the audio.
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
	// A single output file is reused and overwritten by every render, since only the state files
	// are compared.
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
		// Loading the edited state and saving it again must reproduce it byte for byte. A state
		// saved without --set 10=0.6 must differ, which shows the edit of parameter 10 is kept.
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
	// State and parameter options without --plugin are usage errors (exit 2). A missing plug-in
	// path is a runtime error (exit 1), for both the bundle and the .so form.
	EXPECT_EQ(render("--save-state /tmp/none", midi.path(), "/tmp/none.wav").exitCode, 2);
	EXPECT_EQ(render("--set 300=0.5", midi.path(), "/tmp/none.wav").exitCode, 2);
	for (const char* path : {"/nonexistent.vst3", "/nonexistent.so"})
	{
		const CommandResult missing = render(std::string("--plugin ") + path, midi.path(), "/tmp/none.wav");
		EXPECT_EQ(missing.exitCode, 1);
		EXPECT_NE(missing.output.find(std::string("cannot open ") + path + ": No such file"), std::string::npos)
		    << missing.output;
	}
	const std::string bundle = std::string(VELKORA_VST3_BUNDLE) + "/";
	TempFile wav({}, ".wav");
	EXPECT_EQ(render("--plugin " + bundle, midi.path(), wav.path()).exitCode, 0) << "a bundle path may end in a slash";
}

namespace
{
	bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

	uint32_t le32(const std::vector<uint8_t>& bytes, size_t at)
	{
		// Reads a little-endian value. The top byte is cast before shifting so that bit 31 never
		// lands in a signed int. Example: bytes 0x2C, 0x01, 0, 0 give 300.
		return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
	}

	// One note on `channel` (0-15), after program changes at ticks 0 and 48 on channel 1
	// when `programChanges` (half a second is 96 ticks).
	std::vector<uint8_t> noteAfterProgramChanges(uint8_t channel, bool programChanges = true)
	{
		// The channel is ORed into the status byte: channel 15 gives 0x9F and 0x8F, which the tool
		// calls channel 16.
		const uint8_t on = static_cast<uint8_t>(0x90 | channel);
		const uint8_t off = static_cast<uint8_t>(0x80 | channel);
		// Program changes 5 and 7 use status 0xC0, so they are always on channel 1, whatever
		// `channel` is.
		const auto changes =
		    programChanges ? varLen(0) + std::vector<uint8_t>{0xC0, 5} + varLen(48) + std::vector<uint8_t>{0xC0, 7}
		                   : std::vector<uint8_t>{};
		return midiFile({changes + varLen(0) + std::vector<uint8_t>{on, 60, 100} + varLen(96) +
		                 std::vector<uint8_t>{off, 60, 0} + varLen(0) + std::vector<uint8_t>{0xFF, 0x2F, 0x00}});
	}

	// Runs velkora-render with standard output and standard error kept apart.
	struct Streams
	{
		int exitCode;
		std::vector<uint8_t> out;
		std::string err;
	};
	Streams renderApart(const std::string& arguments)
	{
		TempFile out({}, ".out");
		TempFile err({}, ".err");
		// The braces make the shell apply both redirections to the group. The exit code returned
		// is the group's.
		const CommandResult run = runCommand("{ " + std::string(VELKORA_RENDER_TOOL) + " " + arguments + " >" +
		                                     out.path() + " 2>" + err.path() + "; }");
		const auto errBytes = readWholeFile(err.path());
		// Standard error becomes a string. Standard output stays as bytes, since it may hold a
		// WAV.
		return {run.exitCode, readWholeFile(out.path()), {errBytes.begin(), errBytes.end()}};
	}
}

// A file gets the length rendered in its header; a pipe, which cannot be rewound, the
// length the MIDI file promises (events and tail) and silence up to it.
TEST(VelkoraRender, StreamsTheWavWithItsLengthInTheHeader)
{
	TempFile midi(performance(), ".mid");
	TempFile file({}, ".wav");
	ASSERT_EQ(render("--tail 2", midi.path(), file.path()).exitCode, 0);
	const auto written = readWholeFile(file.path());
	ASSERT_GT(written.size(), kWavHeader);
	// The RIFF size must equal the file size minus 8, and the data size the file size minus the
	// 44-byte header.
	EXPECT_EQ(le32(written, 4), written.size() - 8);
	EXPECT_EQ(le32(written, 40), written.size() - kWavHeader);

	const Streams piped = renderApart("--quiet --tail 2 " + midi.path() + " - | cat");
	ASSERT_EQ(piped.exitCode, 0) << piped.err;
	// The file ends at tick 115, and 96 ticks are half a second, so there are 192 ticks per
	// second. At 44100 Hz that gives ceil((115/192 + 2) × 44100) = ceil(114614.06) = 114615 frames
	// of 4 bytes each, for two 16-bit channels.
	const uint32_t frames = static_cast<uint32_t>(std::ceil((115.0 / 192.0 + 2.0) * 44100.0));
	ASSERT_EQ(piped.out.size(), kWavHeader + 4u * frames);
	EXPECT_EQ(le32(piped.out, 40), 4u * frames);
	EXPECT_EQ(le32(piped.out, 4), piped.out.size() - 8);
	ASSERT_LT(written.size(), piped.out.size());
	// The rendered bytes must match across both outputs, and the extra length on standard output
	// must be zeros.
	EXPECT_TRUE(std::equal(written.begin() + kWavHeader, written.end(), piped.out.begin() + kWavHeader));
	EXPECT_TRUE(std::all_of(piped.out.begin() + static_cast<long>(written.size()), piped.out.end(),
	                        [](uint8_t byte) { return byte == 0; }));
}

TEST(VelkoraRender, WarnsOfClippingAndOffersGainAndNormalize)
{
	TempFile midi(performance(), ".mid");
	TempFile wav({}, ".wav");
	const auto peakSample = [&] {
		const auto bytes = readWholeFile(wav.path());
		int peak = 0;
		for (size_t at = kWavHeader; at + 1 < bytes.size(); at += 2)
			peak = std::max(peak, std::abs(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8)));
		return peak;
	};

	const Streams loud = renderApart("--gain 30 " + midi.path() + " " + wav.path());
	EXPECT_EQ(loud.exitCode, 0);
	EXPECT_TRUE(contains(loud.err, "velkora-render: warning: the render clips: its peak is +")) << loud.err;
	EXPECT_TRUE(contains(loud.err, " samples were beyond full scale; --gain ")) << loud.err;
	// Clipped samples are held at full scale, 32767.
	EXPECT_EQ(peakSample(), 32767);

	const Streams normalized = renderApart("--normalize " + midi.path() + " " + wav.path());
	EXPECT_EQ(normalized.exitCode, 0);
	// With --normalize nothing goes to standard error. The peak report goes to standard output,
	// because the WAV goes to a file.
	EXPECT_EQ(normalized.err, "");
	EXPECT_TRUE(contains({normalized.out.begin(), normalized.out.end()}, "peak 0.0 dBFS")) << normalized.err;
	EXPECT_EQ(peakSample(), 32767);

	const Streams lowered = renderApart("--normalize --gain -6.02 " + midi.path() + " " + wav.path());
	EXPECT_TRUE(contains({lowered.out.begin(), lowered.out.end()}, "peak -6.0 dBFS"));
	// 32767 × 10^(-6.02/20) ≈ 32767 × 0.50003 ≈ 16385, within 2 of 16384.
	EXPECT_NEAR(peakSample(), 16384, 2);
}

TEST(VelkoraRender, SaysWhatItKnowsAboutASilentRenderAndTheFilesProgramChanges)
{
	const struct
	{
		std::vector<uint8_t> file;
		const char* options;
		std::vector<std::string> messages;
	} cases[] = {
	    {noteAfterProgramChanges(15, false),
	     "--multi 3",
	     {"warning: the render is silent; the engine ended in multi mode with multi 3 (",
	      "); the file plays notes on channel 16"}},
	    {midiFile({varLen(0) + std::vector<uint8_t>{0xFF, 0x2F, 0x00}}),
	     "",
	     {"warning: the render is silent; the engine ended in single mode with single 0 (",
	      "); the file plays no notes"}},
	    {noteAfterProgramChanges(0), "--single 12", {"replace the starting single 12 (the first at 0:00.0)"}},
	};
	// Each message is matched as fragments around the parenthesised part, whose content is not
	// checked.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.options);
		TempFile midi(c.file, ".mid");
		TempFile wav({}, ".wav");
		const Streams run = renderApart(std::string(c.options) + " " + midi.path() + " " + wav.path());
		EXPECT_EQ(run.exitCode, 0) << run.err;
		for (const auto& message : c.messages)
			EXPECT_TRUE(contains(run.err, message)) << run.err;
		// find and rfind return the same position only when "program changes" appears once or not
		// at all.
		EXPECT_EQ(run.err.find("program changes"), run.err.rfind("program changes")) << "said once";
	}
}

// The WAV on standard output stays clean: the engine's log and a plug-in's own output
// go to standard error, and only with --verbose.
TEST(VelkoraRender, TheLogGoesToStandardErrorOnlyWhenVerbose)
{
	TempFile midi(noteAfterProgramChanges(0), ".mid");
	const struct
	{
		std::string options;
		const char* logLine;
	} cases[] = {
	    {"", "Switching to single"},
	    {std::string("--plugin ") + VELKORA_VST2_PLUGIN, "Initializing plugin"},
	};
	for (const auto& c : cases)
	{
		for (bool verbose : {false, true})
		{
			SCOPED_TRACE(c.options + (verbose ? " --verbose" : ""));
			// The output path "-" sends the WAV to standard output, yet the header's data size at
			// offset 40 must still match the bytes written.
			const Streams run = renderApart(c.options + (verbose ? " --verbose " : " ") + midi.path() + " -");
			ASSERT_EQ(run.exitCode, 0) << run.err;
			ASSERT_GT(run.out.size(), kWavHeader);
			EXPECT_TRUE(std::equal(run.out.begin(), run.out.begin() + 4, "RIFF"));
			EXPECT_EQ(le32(run.out, 40), run.out.size() - kWavHeader);
			// The log line must appear with --verbose and be absent without it.
			EXPECT_EQ(contains(run.err, c.logLine), verbose) << run.err;
			EXPECT_TRUE(contains(run.err, "peak "))
			    << "the levels go to standard error with the WAV on standard output";
		}
	}
}
