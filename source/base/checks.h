#pragma once

#include <cstdio>
#include <cstdlib>

// VELK_ASSERT states an internal invariant: a condition that only a programming error
// can break, never outside input. Debug and sanitizer builds stop with the condition
// and its place; release builds neither evaluate it nor pay for it.
#if !defined(NDEBUG) || defined(VELKORA_ASSERTIONS)
#define VELK_ASSERTIONS_ON 1
#else
#define VELK_ASSERTIONS_ON 0
#endif

#if VELK_ASSERTIONS_ON
#define VELK_ASSERT(condition)                                                                                         \
	((condition) ? static_cast<void>(0) : ::velkAssertionFailed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void velkAssertionFailed(const char* condition, const char* file, int line)
{
	std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
	std::abort();
}
#else
#define VELK_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
