#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A stand-in zenity first on PATH while it lives, answering as the real one does.
class FakeZenity
{
public:
	// `script` is the stand-in's shell script after the first line.
	explicit FakeZenity(const std::string& script)
	    : m_folder(std::filesystem::path(testing::TempDir()) / "fake-zenity"),
	      m_path(std::getenv("PATH") ? std::getenv("PATH") : "")
	{
		std::filesystem::create_directories(m_folder);
		const auto program = m_folder / "zenity";
		std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
		chmod(program.c_str(), 0755);
		setenv("PATH", m_folder.c_str(), 1);
	}
	~FakeZenity()
	{
		setenv("PATH", m_path.c_str(), 1);
		std::filesystem::remove_all(m_folder);
	}

	FakeZenity(const FakeZenity&) = delete;
	FakeZenity& operator=(const FakeZenity&) = delete;

private:
	std::filesystem::path m_folder;
	std::string m_path;
};
