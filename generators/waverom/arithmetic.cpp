#include "arithmetic.h"

#include <cmath>

namespace waverom
{
	namespace
	{
		constexpr double kLn2 = 0.693147180559945309417;
		constexpr double kLn10 = 2.302585092994045684018;
		constexpr double kSqrtHalf = 0.707106781186547524401;
	}

	double roundToNearest(double x) { return std::floor(x + 0.5); }

	// Whole turns off, then folded into [-pi/2, pi/2], where the Taylor series up to x^21
	// is exact to the last bit or two.
	double sine(double x)
	{
		double r = x - roundToNearest(x / kTwoPi) * kTwoPi;
		if (r > kPi / 2)
			r = kPi - r;
		else if (r < -kPi / 2)
			r = -kPi - r;
		const double r2 = r * r;
		double term = r;
		double sum = r;
		for (int n = 3; n <= 21; n += 2)
		{
			term = term * -r2 / double((n - 1) * n);
			sum += term;
		}
		return sum;
	}

	double cosine(double x) { return sine(x + kPi / 2); }

	// e^x = 2^k * e^r with |r| <= ln2 / 2; the series of e^r to r^18.
	double exponential(double x)
	{
		if (x < -700.0)
			return 0.0;
		const double k = roundToNearest(x / kLn2);
		const double r = x - k * kLn2;
		double term = 1.0;
		double sum = 1.0;
		for (int n = 1; n <= 18; ++n)
		{
			term = term * r / double(n);
			sum += term;
		}
		return std::ldexp(sum, static_cast<int>(k));
	}

	// ln x = e ln2 + ln m with m in [0.707, 1.414); ln m = 2 atanh((m - 1) / (m + 1)).
	double logarithm(double x)
	{
		int e = 0;
		double m = std::frexp(x, &e);
		if (m < kSqrtHalf)
		{
			m *= 2.0;
			--e;
		}
		const double s = (m - 1.0) / (m + 1.0);
		const double s2 = s * s;
		double term = s;
		double sum = s;
		for (int n = 3; n <= 27; n += 2)
		{
			term = term * s2;
			sum += term / double(n);
		}
		return double(e) * kLn2 + 2.0 * sum;
	}

	double power(double base, double exponent) { return exponential(exponent * logarithm(base)); }

	double decibels(double db) { return exponential(db * (kLn10 / 20.0)); }

	SeededRandom::SeededRandom(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
	{
		if (m_state == 0)
			m_state = 1;
	}

	namespace
	{
		uint64_t hashName(const char* name)
		{
			uint64_t hash = 0xCBF29CE484222325ull; // FNV-1a
			for (; *name; ++name)
				hash = (hash ^ static_cast<unsigned char>(*name)) * 0x100000001B3ull;
			return hash;
		}
	}

	SeededRandom::SeededRandom(const char* name) : SeededRandom(hashName(name)) {}

	uint64_t SeededRandom::next()
	{
		m_state ^= m_state >> 12;
		m_state ^= m_state << 25;
		m_state ^= m_state >> 27;
		return m_state * 0x2545F4914F6CDD1Dull;
	}

	double SeededRandom::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

	double SeededRandom::bipolar() { return 2.0 * uniform() - 1.0; }
}
