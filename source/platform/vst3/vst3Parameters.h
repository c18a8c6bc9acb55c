#pragma once

#include "vst3Records.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Parameters and program lists as an edit controller describes them to hosts.
namespace vst3
{
	// One parameter: its description and its current normalised value (0..1).
	class Parameter
	{
	public:
		explicit Parameter(const ParameterInfo& info);
		// A step count of 0 makes a continuous parameter; n makes n + 1 values.
		Parameter(std::string_view title, ParamID id, std::string_view units = {}, ParamValue defaultNormalized = 0.0,
		          int32 stepCount = 0, int32 flags = kCanAutomate, UnitID unitId = kRootUnitId);
		virtual ~Parameter() = default;

		const ParameterInfo& getInfo() const { return m_info; }
		ParamValue getNormalized() const { return m_value; }
		// Clamps to 0..1; false when the value did not change.
		bool setNormalized(ParamValue value);

		// A discrete parameter's plain values are its steps 0..n; a continuous one's plain
		// value is its normalised value.
		virtual ParamValue toPlain(ParamValue normalized) const;
		virtual ParamValue toNormalized(ParamValue plain) const;
		virtual std::string toString(ParamValue normalized) const;
		// False when the text is not a value of the parameter.
		virtual bool fromString(std::string_view text, ParamValue& normalized) const;

	private:
		ParameterInfo m_info;
		ParamValue m_value;
	};

	// The parameters of a controller, in the order hosts enumerate them.
	class ParameterContainer
	{
	public:
		// Takes ownership; returns the parameter, or null when its id is already taken.
		Parameter* addParameter(std::unique_ptr<Parameter> parameter);
		Parameter* addParameter(const ParameterInfo& info);

		int32 getParameterCount() const { return static_cast<int32>(m_parameters.size()); }
		Parameter* getParameterByIndex(int32 index) const;
		Parameter* getParameter(ParamID id) const;

	private:
		std::vector<std::unique_ptr<Parameter>> m_parameters;
		std::map<ParamID, Parameter*> m_byId;
	};

	// A named list of programs that belongs to one unit.
	class ProgramList
	{
	public:
		ProgramList(std::string_view name, ProgramListID id, UnitID unitId);

		ProgramListID getID() const { return m_id; }
		UnitID getUnitId() const { return m_unitId; }
		int32 getCount() const { return static_cast<int32>(m_names.size()); }
		void getInfo(ProgramListInfo& info) const;

		// Returns the new program's index.
		int32 addProgram(std::u16string_view name);
		bool getProgramName(int32 index, String128 name) const;
		bool setProgramName(int32 index, std::u16string_view name);

		// The program-change parameter that selects one of the programs; make it once every
		// program has been added.
		std::unique_ptr<Parameter> createParameter(ParamID id) const;

	private:
		std::u16string m_name;
		ProgramListID m_id;
		UnitID m_unitId;
		std::vector<std::u16string> m_names;
	};
}
