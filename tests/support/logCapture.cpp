/*
 * Sends log texts into m_texts while the object lives and puts the previous sink back when it
 * goes; each read flushes first, so lines still queued show.
 */
#include "logCapture.h"

#include <algorithm>

// Lines an audio thread left waiting belong to the sink of their time.
LogCapture::LogCapture()
{
	velklib::logging::flush();
	m_previous =
	    velklib::logging::setSink([this](std::string_view, int, std::string_view text) { m_texts.emplace_back(text); });
}

LogCapture::~LogCapture()
{
	velklib::logging::flush();
	// Flushed before the swap back, so queued lines still land in m_texts.
	velklib::logging::setSink(std::move(m_previous));
}

const std::vector<std::string>& LogCapture::texts() const
{
	velklib::logging::flush();
	return m_texts;
}

bool LogCapture::contains(std::string_view part) const
{
	const std::vector<std::string>& all = texts();
	return std::any_of(all.begin(), all.end(),
	                   [part](const std::string& text) { return text.find(part) != std::string::npos; });
}
