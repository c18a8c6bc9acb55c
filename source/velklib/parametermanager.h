#pragma once

#include "parameter.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace velklib
{
	// Holds every parameter's normalised, real and smoothed value and moves the smoothed
	// value towards a new target over 100 ms at the engine rate, one sample at a time.
	class ParameterManager
	{
	public:
		ParameterManager();

		// False and no effect when the value is already set.
		bool setVSTParam(uint32_t param, float normalized, bool smooth);
		bool setVSTParamReal(uint32_t param, float real, bool smooth);
		void setIntParam(uint32_t param, float value, bool smooth);

		// One sample: lists the parameters that move in it; true when anything is pending.
		bool process();

		bool hasPending() const { return pendingCount.load(std::memory_order_relaxed) > 0; }
		float getNormalized(uint32_t param) const { return normalized[param]; }
		float getCurrent(uint32_t param) const { return current[param]; }

		// The parameters that moved in the last processed sample, in order.
		uint32_t getChangedCount() const { return changedCount.load(std::memory_order_relaxed); }
		EParam getChanged(uint32_t i) const { return changedRing[(changedRead + i) % kParamCount]; }

	private:
		struct Pending
		{
			int32_t param = -1;
			int32_t remaining = 0;
		};

		void clearChanged();
		void markChanged(uint32_t param);

		// 100 ms at 49920 Hz.
		static constexpr int32_t kSmoothingSteps = 4992;
		static constexpr float kInvSmoothingSteps = 1.0f / kSmoothingSteps;

		std::array<float, kParamCount> normalized;
		std::array<float, kParamCount> realValue;
		std::array<float, kParamCount> current;
		std::array<float, kParamCount> target;
		std::array<float, kParamCount> increment{};
		std::array<Pending, kParamCount> pending{};

		// Indices into `pending`; each ring holds at most one entry per parameter.
		std::array<uint32_t, kParamCount> pendingRing{};
		uint32_t pendingWrite = 0;
		uint32_t pendingRead = 0;
		std::atomic<uint32_t> pendingCount{0};

		std::array<uint8_t, kParamCount> changedFlags{};
		std::array<EParam, kParamCount> changedRing{};
		uint32_t changedWrite = 0;
		uint32_t changedRead = 0;
		std::atomic<uint32_t> changedCount{0};
	};
}
