/*
 * Keeps each parameter's normalised, plain and smoothed value and ramps the smoothed value towards
 * a new target. The set functions convert between normalised and plain values and pass the plain
 * value to setIntParam, which fixes the step size and queues the parameter once in pendingRing.
 * process then advances every queued ramp by one step, lists the moved parameters in changedRing
 * for readers until the next call, and drops finished ramps.
 */
#include "parametermanager.h"

#include <algorithm>

namespace velklib
{
	namespace
	{
		// Far outside every range, so that the first assignment always differs.
		constexpr float kUnset = -99999.0f;
	}

	ParameterManager::ParameterManager()
	{
		normalized.fill(kUnset);
		realValue.fill(kUnset);
		current.fill(kUnset);
		target.fill(kUnset);

		for (uint32_t p = 0; p < kParamCount; ++p)
		{
			const CParam& descriptor = g_params[p];
			setVSTParam(p, (descriptor.m_default - descriptor.m_min) * descriptor.m_invRange, false);
		}
		// Snapping current to the default and zeroing the step turns each queued record into a
		// no-op step, while the changed list names every parameter before the first process.
		for (uint32_t p = 0; p < kParamCount; ++p)
		{
			current[p] = target[p];
			increment[p] = 0.0f;
			markChanged(p);
		}
	}

	bool ParameterManager::setVSTParam(uint32_t param, float value, bool smooth)
	{
		if (normalized[param] == value)
			return false;
		const CParam& descriptor = g_params[param];
		normalized[param] = value;
		realValue[param] = descriptor.m_min + value * (descriptor.m_max - descriptor.m_min);
		setIntParam(param, realValue[param], smooth);
		return true;
	}

	bool ParameterManager::setVSTParamReal(uint32_t param, float real, bool smooth)
	{
		if (realValue[param] == real)
			return false;
		const CParam& descriptor = g_params[param];
		realValue[param] = real;
		// Raw values beyond the range (the zeros that end a short name) still give hosts 0..1.
		normalized[param] = std::clamp((real - descriptor.m_min) / (descriptor.m_max - descriptor.m_min), 0.0f, 1.0f);
		setIntParam(param, real, smooth);
		return true;
	}

	void ParameterManager::setIntParam(uint32_t param, float value, bool smooth)
	{
		if (value == target[param])
			return;
		Pending& record = pending[param];
		const bool queued = record.remaining != 0;
		record.param = static_cast<int32_t>(param);
		target[param] = value;
		if (smooth)
		{
			// With smoothing, a move from 0 to 1 steps by 1/4992 per sample and lands on the
			// target after 4992 calls.
			increment[param] = (value - current[param]) * kInvSmoothingSteps;
			record.remaining = kSmoothingSteps;
		}
		else
		{
			increment[param] = value - current[param];
			record.remaining = 1;
		}
		// A parameter that is already queued only gets a fresh ramp from its current value, which
		// keeps the ring within kParamCount entries.
		if (!queued)
		{
			pendingRing[pendingWrite] = param;
			pendingWrite = (pendingWrite + 1) % kParamCount;
			pendingCount.fetch_add(1);
		}
	}

	bool ParameterManager::process()
	{
		clearChanged();
		if (pendingCount.load() == 0)
			return false;

		for (uint32_t i = 0; i < pendingCount.load();)
		{
			const uint32_t slot = (pendingRead + i) % kParamCount;
			Pending& record = pending[pendingRing[slot]];
			const auto p = static_cast<uint32_t>(record.param);
			markChanged(p);
			current[p] += increment[p];
			if (--record.remaining > 0)
			{
				++i;
				continue;
			}
			// Land exactly, and retire the record by moving it to the read position.
			current[p] = target[p];
			// After the swap and the read advance, every entry before i has already been stepped
			// and the next entry to visit sits at the same i, so i does not move.
			std::swap(pendingRing[slot], pendingRing[pendingRead]);
			pendingRead = (pendingRead + 1) % kParamCount;
			pendingCount.fetch_sub(1);
		}
		return true;
	}

	void ParameterManager::clearChanged()
	{
		while (changedCount.load() > 0)
		{
			changedFlags[changedRing[changedRead]] = 0;
			changedRead = (changedRead + 1) % kParamCount;
			changedCount.fetch_sub(1);
		}
	}

	void ParameterManager::markChanged(uint32_t param)
	{
		if (changedFlags[param])
			return;
		changedFlags[param] = 1;
		changedRing[changedWrite] = static_cast<EParam>(param);
		changedWrite = (changedWrite + 1) % kParamCount;
		changedCount.fetch_add(1);
	}
}
