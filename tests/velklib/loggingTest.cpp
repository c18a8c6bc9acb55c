#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
	void logSomething() { LOG("expected ", uint8_t{200}, " got ", -3, ", ", 'x', std::string(" ok")); }
}

TEST(Logging, WritesFunctionLineAndTextToStandardOutput)
{
	testing::internal::CaptureStdout();
	logSomething();
	const std::string output = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(output.starts_with("logSomething@")) << output;
	EXPECT_TRUE(output.ends_with(": expected 200 got -3, x ok\n")) << output;
}

TEST(Logging, CaptureSeesTheTextsAndRestoresTheSink)
{
	{
		LogCapture log;
		logSomething();
		EXPECT_EQ(log.texts(), std::vector<std::string>{"expected 200 got -3, x ok"});
	}
	testing::internal::CaptureStdout();
	logSomething();
	EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}
