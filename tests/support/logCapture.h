#pragma once

#include "velklib/logging.h"

#include <string>
#include <string_view>
#include <vector>

// Captures the log while it lives, so that tests can assert on the texts.
class LogCapture
{
public:
	LogCapture();
	~LogCapture();

	LogCapture(const LogCapture&) = delete;
	LogCapture& operator=(const LogCapture&) = delete;

	// The texts after "function@line: ", in order, those an audio thread left waiting included.
	const std::vector<std::string>& texts() const;
	// Whether one text contains `part`.
	bool contains(std::string_view part) const;
	void clear() { m_texts.clear(); }

private:
	velklib::logging::Sink m_previous;
	std::vector<std::string> m_texts;
};
