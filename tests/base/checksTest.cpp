/*
 * Checks that VELK_ASSERT runs its condition once and dies with its text when assertions are on,
 * and skips it otherwise.
 */
#include "base/checks.h"

#include <gtest/gtest.h>

TEST(Assertions, ABrokenInvariantStopsWhereAssertionsAreOnAndIsNeverEvaluatedElsewhere)
{
	int evaluations = 0;
	const auto holds = [&evaluations] { return ++evaluations > 0; };
	VELK_ASSERT(holds());
#if VELK_ASSERTIONS_ON
	EXPECT_EQ(evaluations, 1);
	EXPECT_DEATH(VELK_ASSERT(evaluations == 2), "assertion failed: evaluations == 2");
#else
	EXPECT_EQ(evaluations, 0);
#endif
}
