/*
 * Runs the waveform-to-WAV tool and reads the written file back with the library's WavLoader. It
 * checks format, length and sample values against the library's own waveform tables. render() adds
 * a temporary output path, expects exit code 0 and parses the result; sampleAt() reads one 16-bit
 * sample from the loaded data. Usage errors must exit with 2 and point at --help, and a file that
 * cannot be written exits with 1.
 */
#include "support/testFiles.h"
#include "velklib/velkwaveforms.h"
#include "velklib/wavLoader.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velklib;

namespace
{
	CommandResult runTool(const std::string& arguments)
	{
		return runCommand(std::string(VELKORA_WAVE_TOOL) + " " + arguments);
	}

	struct Written
	{
		std::vector<uint8_t> bytes;
		Data data;
		bool ok = false;
	};

	Written render(const std::string& arguments)
	{
		TempFile out({}, ".wav");
		const CommandResult run = runTool(arguments + " " + out.path());
		EXPECT_EQ(run.exitCode, 0) << run.output;
		Written written;
		written.bytes = readWholeFile(out.path());
		written.ok = WavLoader::load(written.data, nullptr, written.bytes.data(), written.bytes.size());
		return written;
	}

	int16_t sampleAt(const Data& data, uint32_t n)
	{
		// WAV data is little-endian: the low byte comes first, the high byte is shifted up, and
		// the result is read as signed.
		return static_cast<int16_t>(data.samples[2 * n] | data.samples[2 * n + 1] << 8);
	}
}

TEST(VelkoraWave, PlaysASingleCycleAsOneNotePerKeyAtTheEngineRate)
{
	const Written written = render("--keys 60,96 --seconds 0.1 1");
	ASSERT_TRUE(written.ok);
	EXPECT_EQ(written.data.bitsPerSample, 16u);
	EXPECT_EQ(written.data.channels, 1u);
	EXPECT_EQ(written.data.sampleRate, 49920u);
	// Two keys of 0.1 seconds each at 49920 Hz give 2 × 4992 frames, each frame 2 bytes of mono
	// 16-bit audio.
	EXPECT_EQ(written.data.dataSize, 2u * 2u * 4992u);
	int16_t peak = 0;
	for (uint32_t n = 0; n < written.data.dataSize / 2; ++n)
		peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(sampleAt(written.data, n))));
	// 127 × 256 − 512 = 32000, so the loudest sample must come close to the 16-bit maximum of
	// 32767.
	EXPECT_GT(peak, 127 * 256 - 512);
}

TEST(VelkoraWave, WritesSamplesAsStoredRepeatingTheLoops)
{
	const auto waveforms = std::make_unique<Waveforms>();
	const struct
	{
		int number;
		uint32_t samples;
	} cases[] = {
	    {223, 32768},     // String Sus, a one-shot: once
	    {255, 3 * 65536}, // Crash Alt: forward and back, three times
	    {235, 3 * 32768}, // String Loop
	};
	for (const auto& c : cases)
	{
		const Written written = render("--repeats 3 " + std::to_string(c.number));
		ASSERT_TRUE(written.ok) << c.number;
		EXPECT_EQ(written.data.sampleRate, 50000u);
		ASSERT_EQ(written.data.dataSize, 2 * c.samples) << c.number;
		// The tool numbers waveforms from 1 and the table indexes from 0. Only the first key zone
		// is compared.
		const KeyZone& table = (*waveforms)[static_cast<uint8_t>(c.number - 1)].keys[0];
		// Every 997th sample is checked against the stored value times 256. n % table.length wraps
		// back to the table's start as the loop repeats.
		for (uint32_t n = 0; n < c.samples; n += 997)
			ASSERT_EQ(sampleAt(written.data, n), table.data[n % table.length] * 256) << c.number << " " << n;
	}
}

TEST(VelkoraWave, UsageErrorsAndUnwritableFiles)
{
	EXPECT_EQ(runTool("--help").exitCode, 0);
	const CommandResult list = runTool("--list");
	EXPECT_EQ(list.exitCode, 0);
	EXPECT_NE(list.output.find("256: Piano Noise Alt"), std::string::npos);
	EXPECT_NE(list.output.find("Omnibus Loop 3      loop over several segments, 65536 samples"), std::string::npos);

	// Each of these argument lists is refused as a usage error with the --help hint: something is
	// missing, out of range (0, 257, key 128) or not a number.
	for (const char* arguments : {"", "1", "0 out.wav", "257 out.wav", "x out.wav", "--keys 60,128 1 out.wav",
	                              "--seconds 0 1 out.wav", "--repeats 1 out.wav", "--loud 1 out.wav", "--list 1"})
	{
		const CommandResult run = runTool(arguments);
		EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
		EXPECT_NE(run.output.find("Try 'velkora-wave --help'"), std::string::npos) << arguments;
	}
	const CommandResult unwritable = runTool("1 /nonexistent-folder/out.wav");
	EXPECT_EQ(unwritable.exitCode, 1) << unwritable.output;
	EXPECT_NE(unwritable.output.find("cannot write /nonexistent-folder/out.wav"), std::string::npos);
}
