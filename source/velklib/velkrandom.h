#pragma once

#include <cstdint>

namespace velklib
{
	// A small deterministic uniform generator (the minimal-standard multiplicative
	// congruential generator). The engine owns one and hands it to everything that
	// needs random numbers, so plug-in instances never disturb each other.
	class Random
	{
	public:
		static constexpr uint32_t kModulus = 2147483647u; // 2^31 - 1

		explicit Random(uint32_t seed = 1) { setSeed(seed); }

		// A seed of 0 (or a multiple of the modulus) would lock the generator at 0.
		void setSeed(uint32_t seed)
		{
			state = seed % kModulus;
			if (state == 0)
				state = 1;
		}

		// The next number, 1 .. 2^31 - 2.
		uint32_t next()
		{
			state = static_cast<uint32_t>(static_cast<uint64_t>(state) * kMultiplier % kModulus);
			return state;
		}

	private:
		static constexpr uint64_t kMultiplier = 48271;

		uint32_t state = 1;
	};
}
