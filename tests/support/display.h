#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// Tests that need an X display: without one (DISPLAY unset) they are skipped, and the test
// script runs them under xvfb-run (ctest -L display).
class DisplayTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const char* display = std::getenv("DISPLAY");
		if (!display || !*display)
			GTEST_SKIP() << "no X display: run under xvfb-run (ctest -L display)";
	}
};
