#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A file in the test's temporary folder, removed when the object goes.
class TempFile
{
public:
	explicit TempFile(const std::vector<uint8_t>& contents, const std::string& suffix = ".bin");
	~TempFile();

	TempFile(const TempFile&) = delete;
	TempFile& operator=(const TempFile&) = delete;

	const std::string& path() const { return m_path; }

private:
	std::string m_path;
};

std::vector<uint8_t> readWholeFile(const std::string& path);

struct CommandResult
{
	int exitCode = -1;
	std::string output; // standard output and standard error
};

// Runs a shell command and collects what it prints.
CommandResult runCommand(const std::string& command);

// Standard MIDI file building blocks: a variable-length quantity, a chunk, a whole file.
std::vector<uint8_t> varLen(uint32_t value);
std::vector<uint8_t> chunk(const char* id, const std::vector<uint8_t>& data);
std::vector<uint8_t> midiFile(const std::vector<std::vector<uint8_t>>& tracks);

// RIFF WAVE building blocks: a little-endian chunk and an 8-bit mono image with cue points.
struct TestCue
{
	uint32_t position;
	std::string label; // empty: no "labl" sub-chunk
};
std::vector<uint8_t> riffChunk(const char* id, const std::vector<uint8_t>& body);
std::vector<uint8_t> cueChunk(const std::vector<TestCue>& cues);
std::vector<uint8_t> labelListChunk(const std::vector<TestCue>& cues);
std::vector<uint8_t> waveImage(const std::vector<uint8_t>& data, const std::vector<TestCue>& cues = {},
                               uint32_t sampleRate = 50000);

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b);
