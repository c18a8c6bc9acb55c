#pragma once

#include <cstdint>

// Arithmetic that gives the same bits on every machine and compiler: only IEEE
// double operations (+ - * / sqrt floor) in a fixed order, no library transcendentals,
// which differ between C libraries. Built with -ffp-contract=off so that no compiler
// fuses a multiply and an add.
namespace waverom
{
	constexpr double kPi = 3.14159265358979323846;
	constexpr double kTwoPi = 2.0 * kPi;

	double sine(double x);
	double cosine(double x);
	double exponential(double x); // e^x
	double logarithm(double x);   // natural logarithm, x > 0
	double power(double base, double exponent);
	double decibels(double db); // as a linear gain
	double roundToNearest(double x);

	// A small pseudo-random generator (xorshift64*), seeded by name so that every sound
	// draws its own sequence.
	class SeededRandom
	{
	public:
		explicit SeededRandom(uint64_t seed);
		explicit SeededRandom(const char* name);
		uint64_t next();
		double uniform(); // [0, 1)
		double bipolar(); // [-1, 1)
		double between(double low, double high) { return low + (high - low) * uniform(); }

	private:
		uint64_t m_state;
	};
}
