/*
 * Parameters pair a ParameterInfo with a current normalised value and convert between normalised
 * values, plain values and text. ParameterContainer owns them in host enumeration order and
 * indexes them by id. ProgramList keeps UTF-16 program names and builds a program-change parameter
 * whose text comes from the list at each call. The discrete mapping splits 0..1 into stepCount + 1
 * equal bands, one per step.
 */
#include "vst3Parameters.h"

#include "vst3Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vst3
{
	namespace
	{
		// Names its steps after the programs of a list, as they are named at the time.
		class ProgramListParameter : public Parameter
		{
		public:
			// Keeps only a reference, so the list must outlive this parameter, and renaming a
			// program changes this parameter's text at once.
			ProgramListParameter(const ParameterInfo& info, const ProgramList& list) : Parameter(info), m_list(list) {}

			std::string toString(ParamValue normalized) const override
			{
				String128 name;
				// The plain value is the program index; an index outside the list yields an empty
				// string.
				if (!m_list.getProgramName(static_cast<int32>(toPlain(normalized)), name))
					return {};
				return toUtf8(name);
			}

			bool fromString(std::string_view text, ParamValue& normalized) const override
			{
				String128 name;
				// Tries indexes from 0 until getProgramName fails, so when names repeat the first
				// program with an exactly equal UTF-8 name wins.
				for (int32 index = 0; m_list.getProgramName(index, name); ++index)
				{
					if (toUtf8(name) == text)
					{
						normalized = toNormalized(index);
						return true;
					}
				}
				return false;
			}

		private:
			const ProgramList& m_list;
		};
	}

	// Only the current value is clamped; m_info keeps the default exactly as given.
	Parameter::Parameter(const ParameterInfo& info)
	    : m_info(info), m_value(std::clamp(info.defaultNormalizedValue, 0.0, 1.0))
	{}

	Parameter::Parameter(std::string_view title, ParamID id, std::string_view units, ParamValue defaultNormalized,
	                     int32 stepCount, int32 flags, UnitID unitId)
	    : Parameter(ParameterInfo{id, {}, {}, {}, stepCount, defaultNormalized, unitId, flags})
	{
		copyString128(m_info.title, title);
		copyString128(m_info.shortTitle, title);
		copyString128(m_info.units, units);
	}

	bool Parameter::setNormalized(ParamValue value)
	{
		value = std::clamp(value, 0.0, 1.0);
		// The comparison comes after clamping: setting 1.5 when the value is already 1.0 reports
		// no change.
		if (value == m_value)
			return false;
		m_value = value;
		return true;
	}

	ParamValue Parameter::toPlain(ParamValue normalized) const
	{
		const int32 steps = m_info.stepCount;
		if (steps <= 0)
			return normalized;
		// Each band maps to one step, and min folds 1.0 into the last: with 3 steps, 0.5 gives
		// floor(2.0) = 2 and 1.0 gives floor(4.0) = 4, capped to 3.
		return std::min<ParamValue>(steps, std::floor(std::clamp(normalized, 0.0, 1.0) * (steps + 1)));
	}

	ParamValue Parameter::toNormalized(ParamValue plain) const
	{
		const int32 steps = m_info.stepCount;
		if (steps <= 0)
			return std::clamp(plain, 0.0, 1.0);
		// Rounds to the nearest step before dividing: with 3 steps, plain 2.4 gives 2 / 3 ≈ 0.667,
		// which toPlain maps back to floor(2.67) = 2.
		return std::clamp(std::round(plain), 0.0, ParamValue(steps)) / steps;
	}

	std::string Parameter::toString(ParamValue normalized) const
	{
		char text[32];
		if (m_info.stepCount > 0)
			std::snprintf(text, sizeof(text), "%d", static_cast<int>(toPlain(normalized)));
		else
			std::snprintf(text, sizeof(text), "%.2f", toPlain(normalized));
		return text;
	}

	bool Parameter::fromString(std::string_view text, ParamValue& normalized) const
	{
		// strtod needs a terminated string, which a string_view does not promise.
		const std::string copy(text);
		char* end = nullptr;
		const double plain = std::strtod(copy.c_str(), &end);
		// Fails when no number was read, or when it is infinite or NaN; characters after the
		// number are not checked.
		if (end == copy.c_str() || !std::isfinite(plain))
			return false;
		normalized = toNormalized(plain);
		return true;
	}

	Parameter* ParameterContainer::addParameter(std::unique_ptr<Parameter> parameter)
	{
		const ParamID id = parameter->getInfo().id;
		// On a duplicate id the argument still owns the rejected parameter, so it is destroyed on
		// return.
		if (m_byId.count(id))
			return nullptr;
		Parameter* added = m_parameters.emplace_back(std::move(parameter)).get();
		m_byId[id] = added;
		return added;
	}

	Parameter* ParameterContainer::addParameter(const ParameterInfo& info)
	{
		return addParameter(std::make_unique<Parameter>(info));
	}

	Parameter* ParameterContainer::getParameterByIndex(int32 index) const
	{
		if (index < 0 || index >= getParameterCount())
			return nullptr;
		return m_parameters[static_cast<size_t>(index)].get();
	}

	Parameter* ParameterContainer::getParameter(ParamID id) const
	{
		const auto found = m_byId.find(id);
		return found == m_byId.end() ? nullptr : found->second;
	}

	ProgramList::ProgramList(std::string_view name, ProgramListID id, UnitID unitId)
	    : m_name(toUtf16(name)), m_id(id), m_unitId(unitId)
	{}

	void ProgramList::getInfo(ProgramListInfo& info) const
	{
		info.id = m_id;
		copyString128(info.name, m_name);
		info.programCount = getCount();
	}

	int32 ProgramList::addProgram(std::u16string_view name)
	{
		m_names.emplace_back(name);
		return getCount() - 1;
	}

	bool ProgramList::getProgramName(int32 index, String128 name) const
	{
		if (index < 0 || index >= getCount())
			return false;
		copyString128(name, m_names[static_cast<size_t>(index)]);
		return true;
	}

	bool ProgramList::setProgramName(int32 index, std::u16string_view name)
	{
		if (index < 0 || index >= getCount())
			return false;
		m_names[static_cast<size_t>(index)] = name;
		return true;
	}

	std::unique_ptr<Parameter> ProgramList::createParameter(ParamID id) const
	{
		// Programs become steps 0..count - 1, so 4 programs give stepCount 3; max keeps it from
		// going below 0 for an empty list. The default is program 0.
		ParameterInfo info{id, {}, {}, {}, std::max(0, getCount() - 1), 0.0, m_unitId, kIsProgramChange | kIsList};
		copyString128(info.title, m_name);
		copyString128(info.shortTitle, m_name);
		return std::make_unique<ProgramListParameter>(info, *this);
	}
}
