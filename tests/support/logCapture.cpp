#include "logCapture.h"

#include <algorithm>

LogCapture::LogCapture()
{
	m_previous =
	    velklib::logging::setSink([this](std::string_view, int, std::string_view text) { m_texts.emplace_back(text); });
}

LogCapture::~LogCapture() { velklib::logging::setSink(std::move(m_previous)); }

bool LogCapture::contains(std::string_view part) const
{
	return std::any_of(m_texts.begin(), m_texts.end(),
	                   [part](const std::string& text) { return text.find(part) != std::string::npos; });
}
