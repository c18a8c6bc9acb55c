#include "spectrum.h"

#include <cmath>
#include <complex>
#include <map>
#include <numbers>

namespace library
{
	namespace
	{
		using Complex = std::complex<double>;

		// The window and the turning factors of one transform length, worked out once.
		struct Plan
		{
			explicit Plan(size_t n) : window(n), turns(n / 2)
			{
				for (size_t i = 0; i < n; ++i)
					window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n));
				for (size_t k = 0; k < n / 2; ++k)
					turns[k] = std::polar(1.0, -2.0 * std::numbers::pi * double(k) / double(n));
			}

			std::vector<double> window;
			std::vector<Complex> turns; // e^(-2 pi i k / n)
		};

		const Plan& planFor(size_t n)
		{
			static std::map<size_t, Plan> plans;
			return plans.try_emplace(n, n).first->second;
		}

		// In place, radix 2, decimation in time; `turns` of a transform `stride` times as long.
		void fft(std::vector<Complex>& data, const std::vector<Complex>& turns, size_t stride)
		{
			const size_t n = data.size();
			for (size_t i = 1, j = 0; i < n; ++i)
			{
				size_t bit = n >> 1;
				for (; j & bit; bit >>= 1)
					j ^= bit;
				j ^= bit;
				if (i < j)
					std::swap(data[i], data[j]);
			}
			for (size_t length = 2; length <= n; length <<= 1)
			{
				const size_t step = stride * (n / length);
				for (size_t start = 0; start < n; start += length)
					for (size_t k = 0; k < length / 2; ++k)
					{
						const Complex a = data[start + k];
						const Complex b = data[start + k + length / 2] * turns[k * step];
						data[start + k] = a + b;
						data[start + k + length / 2] = a - b;
					}
			}
		}
	}

	// The real samples packed in pairs into a transform of half the length, then untangled.
	std::vector<double> powerSpectrum(const float* samples, size_t n)
	{
		const Plan& plan = planFor(n);
		const size_t half = n / 2;
		std::vector<Complex> packed(half);
		for (size_t i = 0; i < half; ++i)
			packed[i] = Complex(samples[2 * i] * plan.window[2 * i], samples[2 * i + 1] * plan.window[2 * i + 1]);
		fft(packed, plan.turns, 2);

		std::vector<double> power(half + 1);
		for (size_t k = 0; k <= half; ++k)
		{
			const Complex a = packed[k % half];
			const Complex b = std::conj(packed[(half - k) % half]);
			const Complex even = 0.5 * (a + b);
			const Complex odd = Complex(0.0, -0.5) * (a - b);
			const Complex turn = k < half ? plan.turns[k] : Complex(-1.0, 0.0);
			power[k] = std::norm(even + turn * odd);
		}
		return power;
	}

	double toDecibels(double power) { return power > 0.0 ? 10.0 * std::log10(power) : -HUGE_VAL; }
}
