/*
 * Checks that StaticArray copies and compares by value, and that at() past the end stops the
 * program with its message.
 */
#include "base/staticArray.h"

#include <gtest/gtest.h>

TEST(StaticArray, HoldsValuesAndComparesByValue)
{
	StaticArray<int, 4> a;
	a.fill(7);
	a.at(3) = 9;
	StaticArray<int, 4> b = a;
	EXPECT_EQ(a, b);
	b[0] = 1;
	EXPECT_NE(a, b);
	EXPECT_EQ(a.at(3), 9);
	EXPECT_EQ(a.size(), 4u);
}

TEST(StaticArrayDeathTest, IndexOutOfRangeStopsTheProgram)
{
	StaticArray<int, 16> channels;
	// Index 16 is one past the last of 16 elements.
	EXPECT_DEATH(channels.at(16), "index out of bounds!");
}
