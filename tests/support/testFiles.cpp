/*
 * Writes temporary files, runs shell commands and assembles file images in memory. TempFile writes
 * bytes to a uniquely named file and removes it on destruction, and runCommand reads a command's
 * output through popen. The builders join byte vectors with operator+ into Standard MIDI files and
 * RIFF WAVE images, with the WAVE chunks laid out by WavWriter.
 */
#include "testFiles.h"

#include "velklib/wavWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

TempFile::TempFile(const std::vector<uint8_t>& contents, const std::string& suffix)
{
	// The process id, the test's name and the counter keep paths apart across processes, tests and
	// several files of one test; outside a test the name is "file".
	static std::atomic<int> counter{0};
	const auto* test = testing::UnitTest::GetInstance()->current_test_info();
	m_path = (std::filesystem::temp_directory_path() /
	          ("velkora-" + std::to_string(getpid()) + "-" + (test ? test->name() : "file") + "-" +
	           std::to_string(counter++) + suffix))
	             .string();
	std::ofstream file(m_path, std::ios::binary);
	file.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
}

TempFile::~TempFile() { std::remove(m_path.c_str()); }

std::vector<uint8_t> readWholeFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

CommandResult runCommand(const std::string& command)
{
	CommandResult result;
	// 2>&1 sends standard error into the pipe, so output holds both.
	FILE* pipe = popen((command + " 2>&1").c_str(), "r");
	if (!pipe)
		return result;
	char buffer[4096];
	size_t count;
	while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		result.output.append(buffer, count);
	const int status = pclose(pipe);
	// A command ended by a signal gives -1, and so does a failed popen, which also leaves the
	// output empty.
	result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

std::vector<uint8_t> varLen(uint32_t value)
{
	// The lowest seven bits come last, and each higher group goes in front with the continuation
	// bit: 200 gives 0x81 0x48, and 0 gives a single 0x00.
	std::vector<uint8_t> bytes{static_cast<uint8_t>(value & 0x7F)};
	while (value >>= 7)
		bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
	return bytes;
}

std::vector<uint8_t> chunk(const char* id, const std::vector<uint8_t>& data)
{
	const auto size = static_cast<uint32_t>(data.size());
	std::vector<uint8_t> bytes(id, id + 4);
	// The size is big-endian: 300 bytes give 00 00 01 2C.
	for (int shift = 24; shift >= 0; shift -= 8)
		bytes.push_back(static_cast<uint8_t>(size >> shift));
	return bytes + data;
}

std::vector<uint8_t> midiFile(const std::vector<std::vector<uint8_t>>& tracks)
{
	const auto count = static_cast<uint8_t>(tracks.size());
	// Format 1, the track count in the low byte only (so at most 255), and 96 ticks per quarter
	// note.
	std::vector<uint8_t> file = chunk("MThd", {0, 1, 0, count, 0, 96});
	for (const auto& track : tracks)
		file = file + chunk("MTrk", track);
	return file;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

using velklib::WavWriter;

std::vector<uint8_t> riffChunk(const char* id, const std::vector<uint8_t>& body)
{
	std::vector<uint8_t> bytes;
	WavWriter::appendChunk(bytes, id, body);
	return bytes;
}

std::vector<uint8_t> cueChunk(const std::vector<TestCue>& cues)
{
	std::vector<uint32_t> positions;
	for (const TestCue& cue : cues)
		positions.push_back(cue.position);
	return riffChunk("cue ", WavWriter::cueChunk(positions));
}

std::vector<uint8_t> labelListChunk(const std::vector<TestCue>& cues)
{
	std::vector<uint8_t> body{'a', 'd', 't', 'l'};
	// Ids count from 1 by the cue's place in the list; an empty label is skipped, but its id is
	// not reused.
	for (uint32_t id = 1; id <= cues.size(); ++id)
		if (!cues[id - 1].label.empty())
			WavWriter::appendChunk(body, "labl", WavWriter::labelChunk(id, cues[id - 1].label));
	return riffChunk("LIST", body);
}

std::vector<uint8_t> waveImage(const std::vector<uint8_t>& data, const std::vector<TestCue>& cues, uint32_t sampleRate)
{
	auto chunks = riffChunk("fmt ", WavWriter::formatChunk(1, sampleRate, 8)) + riffChunk("data", data);
	// The cue and label chunks follow the data and are left out when there are no cues.
	if (!cues.empty())
		chunks = chunks + cueChunk(cues) + labelListChunk(cues);
	return WavWriter::riffWave(chunks);
}
