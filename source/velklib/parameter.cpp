/*
 * Builds the descriptor of every parameter and its enumerator-style identifier from compact lists,
 * and turns values into display text. forEachParameter is the single walk over the lists, handing
 * each id, identifier and descriptor to a sink. buildParams and buildEnumStrings each run that
 * walk once, at static initialisation, to fill g_params and g_paramEnumStrings. formatValue
 * chooses a display rule by parameter first (text lists, one-based counts, notes, waveforms, mode)
 * and only then by the descriptor's type.
 */
#include "parameter.h"

#include "velkwaveforms.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace velklib
{
	namespace
	{
		// A parameter that exists once.
		struct Entry
		{
			EParam id;
			const char* identifier; // after "Param_"
			const char* prefix;
			const char* name;
			EType type;
			float min;
			float max;
			float defaultValue;
			float step;
		};

		// A parameter that exists once per source or per multi section.
		struct Kind
		{
			// A kind has no step: addKinds gives every instance step 1.
			const char* identifier; // after "Param_SourceS<n>" or "Param_MultiS<n>"
			const char* name;
			EType type;
			float min;
			float max;
			float defaultValue;
		};

		constexpr Entry kSingleCommon[] = {
		    {Param_Volume, "Volume", "Common", "Volume", Type_Decibel, 1, 100, 100, 1},
		    {Param_PolyMode, "PolyMode", "Cmn", "Poly Mode", Type_Int, 0, 2, 0, 1},
		    {Param_Source2or4, "Source2or4", "Cmn", "Sources 2/4", Type_Int, 0, 1, 1, 1},
		    {Param_AmpModS1S2, "AmpModS1S2", "Cmn", "AM S1/S2", Type_Int, 0, 2, 0, 1},
		    {Param_AmpModS3S4, "AmpModS3S4", "Cmn", "AM S3/S4", Type_Int, 0, 2, 0, 1},
		    {Param_PressureToFreq, "PressureToFreq", "Cmn", "Pres>Frq", Type_Int, -50, 50, 0, 1},
		    {Param_VibratoDepth, "VibratoDepth", "Cmn", "VibDph", Type_Int, -50, 50, 0, 1},
		    {Param_PressureToVibrato, "PressureToVibrato", "Cmn", "Pres>Vib", Type_Int, -50, 50, 0, 1},
		    {Param_PitchBendDepth, "PitchBendDepth", "Cmn", "PBRng", Type_Int, 0, 12, 2, 1},
		    {Param_LfoSpeed, "LfoSpeed", "Lfo", "Speed", Type_Int, 0, 100, 0, 1},
		    {Param_LfoShape, "LfoShape", "Lfo", "Shape", Type_Int, 0, 3, 0, 1},
		    {Param_KeyScaleCurve, "KeyScaleCurve", "Cmn", "KS Curve", Type_Int, 0, 4, 0, 1},
		    {Param_VibWheelMode, "VibWheelMode", "Cmn", "Wheel Mode", Type_Int, 0, 1, 0, 1},
		    {Param_AutoBendDepth, "AutoBendDepth", "AB", "Depth", Type_Int, -50, 50, 0, 1},
		    {Param_AutoBendTime, "AutoBendTime", "AB", "Time", Type_Int, 0, 100, 0, 1},
		    {Param_VelToDepth, "VelToDepth", "AB", "Vel>Dep", Type_Int, -50, 50, 0, 1},
		    {Param_AutoBendKeyScaleToTime, "AutoBendKeyScaleToTime", "AB", "KS>Time", Type_Int, -50, 50, 0, 1},
		};

		// The order of the kinds fixes the ids: kind k of source n gets Param_SourceS1Mute + 4k +
		// n. So Coarse (k 2) of source 3 is S1Mute + 10, and the four Mute ids come first.
		constexpr Kind kSourceKinds[] = {
		    {"Mute", "Mute", Type_Bool, 0, 1, 0},
		    {"Fine", "Fine", Type_Int, -50, 50, 0},
		    {"Coarse", "Coarse", Type_Int, 0, 127, 0},
		    {"Wave", "Wave", Type_Int, 0, 255, 0},
		    {"KeyTrack", "KeyTrack", Type_Bool, 0, 1, 1},
		    {"VibABend", "Vib/ABend", Type_Bool, 0, 1, 1},
		    {"PressureToFreq", "Pres>Freq", Type_Bool, 0, 1, 1},
		    {"VelCurve", "VelCrve", Type_Int, 0, 7, 0},
		    {"EnvLevel", "EnLvl", Type_Int, 0, 100, 100},
		    {"EnvDelay", "EnDly", Type_Int, 0, 100, 0},
		    {"EnvAttack", "EnAtck", Type_Int, 0, 100, 0},
		    {"EnvDecay", "EnDcy", Type_Int, 0, 100, 0},
		    {"EnvSustain", "EnSust", Type_Int, 0, 100, 100},
		    {"EnvRelease", "EnRel", Type_Int, 0, 100, 0},
		    {"LevelModVel", "Vel>Lvl", Type_Int, -50, 50, 0},
		    {"LevelModPressure", "Pres>Lvl", Type_Int, -50, 50, 0},
		    {"LevelModKeyScale", "KS>Lvl", Type_Int, -50, 50, 0},
		    {"TimeModVel", "Vel>Tim", Type_Int, -50, 50, 0},
		    {"TimeModKeyScale", "TMod KS", Type_Int, -50, 50, 0},
		    {"FreqKeyScaleToFreq", "KS>Freq", Type_Int, -50, 50, 0},
		};

		constexpr Entry kSourceMix[] = {
		    {Param_SourceMix12, "SourceMix12", "", "Mix 1/2", Type_Float, -1, 1, 0, 0},
		    {Param_SourceMix34, "SourceMix34", "", "Mix 3/4", Type_Float, -1, 1, 0, 0},
		};

		constexpr Entry kMultiVolume = {Param_MultiVolume, "MultiVolume", "MVol", "Vol", Type_Decibel, 1, 100, 100, 1};

		// The same layout runs over eight sections: Level (k 10) of section 1 is
		// Param_MultiS1Single + 80.
		constexpr Kind kSectionKinds[] = {
		    {"Single", "Single", Type_Int, 0, 63, 0},     {"ZoneLow", "ZnL", Type_Int, 0, 127, 0},
		    {"ZoneHigh", "ZnH", Type_Int, 0, 127, 127},   {"Poly", "Poly", Type_Int, 0, 9, 0},
		    {"Output", "Out", Type_Int, 0, 2, 0},         {"Mode", "Mode", Type_Int, 0, 2, 0},
		    {"Channel", "Ch", Type_Int, 0, 15, 0},        {"Velocity", "Vel", Type_Int, 0, 2, 0},
		    {"Transpose", "Trans", Type_Int, -24, 24, 0}, {"Tune", "Tune", Type_Int, -50, 50, 0},
		    {"Level", "Lvl", Type_Int, 0, 100, 100},
		};

		constexpr Entry kPlayMode = {Param_Mode, "Mode", "Velkora", "Mode", Type_Int, 0, 1, 0, 1};

		// Name characters range over the character codes 32..127 and default to 32, the space.
		constexpr float kFirstCharacter = 32;
		constexpr float kLastCharacter = 127;
		// The id layout assumes these counts of sources and sections.
		constexpr unsigned kSourceCountInIds = 4;
		constexpr unsigned kSectionCountInIds = 8;

		using ParameterSink = std::function<void(int id, std::string identifier, CParam param)>;

		std::string twoDigits(unsigned n)
		{
			char text[8];
			// Pads to two digits: 1 gives "01" and 10 gives "10".
			std::snprintf(text, sizeof(text), "%02u", n);
			return text;
		}

		void addEntry(const ParameterSink& sink, const Entry& p)
		{
			// The identifier becomes the enumerator's own spelling, as Param_Volume.
			sink(p.id, std::string("Param_") + p.identifier,
			     CParam(p.prefix, p.name, p.type, p.min, p.max, p.defaultValue, p.step));
		}

		// The ten characters of a name, "<prefix>01" .. "<prefix>10".
		void addNameCharacters(const ParameterSink& sink, int firstId, const char* identifier, const char* prefix)
		{
			for (unsigned i = 0; i < 10; ++i)
			{
				const std::string number = twoDigits(i + 1);
				// Ids run from firstId to firstId + 9, identifiers from Param_Name01 to
				// Param_Name10, and display names from 01 to 10.
				sink(firstId + static_cast<int>(i), std::string("Param_") + identifier + number,
				     CParam(prefix, number, Type_Char, kFirstCharacter, kLastCharacter, kFirstCharacter, 1));
			}
		}

		// Kind k of instance n (0-based) has the id firstId + count x k + n.
		template <std::size_t KindCount>
		void addKinds(const ParameterSink& sink, int firstId, unsigned count, const Kind (&kinds)[KindCount],
		              const char* identifier, const char* prefix)
		{
			for (unsigned k = 0; k < KindCount; ++k)
			{
				for (unsigned n = 0; n < count; ++n)
				{
					// Instances are numbered from 1: n 0 gives identifier Param_SourceS1Mute and
					// prefix S1.
					const std::string number = std::to_string(n + 1);
					const Kind& kind = kinds[k];
					// Fine (k 1) of instance 3 (n 2) with count 4 gets id firstId + 6, identifier
					// Param_SourceS3Fine and prefix S3.
					sink(firstId + static_cast<int>(count * k + n), identifier + number + kind.identifier,
					     CParam(prefix + number, kind.name, kind.type, kind.min, kind.max, kind.defaultValue, 1));
				}
			}
		}

		void forEachParameter(const ParameterSink& sink)
		{
			// The sinks here store each entry by its id, so the order of these calls does not
			// change the tables.
			addNameCharacters(sink, Param_Name01, "Name", "Name");
			for (const Entry& p : kSingleCommon)
				addEntry(sink, p);
			addKinds(sink, Param_SourceS1Mute, kSourceCountInIds, kSourceKinds, "Param_SourceS", "S");
			for (const Entry& p : kSourceMix)
				addEntry(sink, p);
			addNameCharacters(sink, Param_MultiName01, "MultiName", "MName");
			addEntry(sink, kMultiVolume);
			addKinds(sink, Param_MultiS1Single, kSectionCountInIds, kSectionKinds, "Param_MultiS", "MS");
			addEntry(sink, kPlayMode);
		}

		std::array<CParam, kParamCount> buildParams()
		{
			std::array<CParam, kParamCount> params;
			// at() checks each id against kParamCount and throws on one outside it, during static
			// initialisation; ids that no list reaches keep a default CParam.
			forEachParameter([&](int id, std::string, CParam param) { params.at(id) = std::move(param); });
			return params;
		}

		std::array<std::string, kParamCount> buildEnumStrings()
		{
			std::array<std::string, kParamCount> strings;
			// Only the identifier is kept; the descriptor is built and dropped.
			forEachParameter([&](int id, std::string identifier, CParam) { strings.at(id) = std::move(identifier); });
			return strings;
		}

		struct TextList
		{
			const char* const* texts;
			long count;
		};

		template <std::size_t N>
		constexpr TextList listOf(const char* const (&texts)[N])
		{
			return {texts, static_cast<long>(N)};
		}

		// An index outside the list (a value outside the parameter's range) shows nothing.
		std::string entry(TextList list, long index)
		{
			return index >= 0 && index < list.count ? list.texts[index] : "";
		}

		constexpr const char* kPolyModes[] = {"Poly 1", "Poly 2", "Solo"};
		constexpr const char* kSourceCounts[] = {"2", "4"};
		constexpr const char* kAmpModS1S2[] = {"off", "S2>S1", "S1>S2"};
		constexpr const char* kAmpModS3S4[] = {"off", "S4>S3", "S3>S4"};
		constexpr const char* kLfoShapes[] = {"Tri", "Saw", "Square", "Random"};
		constexpr const char* kWheelModes[] = {"Depth", "Speed"};
		// Each list has one text per value of its parameter: section Poly runs 0..9 and has ten
		// texts.
		constexpr const char* kSectionPolys[] = {"VR", "off", "1", "2", "3", "4", "5", "6", "7", "8"};
		constexpr const char* kSectionOutputs[] = {"R", "LR", "L"};
		constexpr const char* kSectionModes[] = {"Keys", "Midi", "Both"};
		constexpr const char* kSectionVelocities[] = {"All", "Soft", "Loud"};
		constexpr const char* kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

		// Coarse 60 shows as C1 (60 / 12 = 5, minus 4); a zone note of 60 shows as C3.
		constexpr int kCoarseOctaveOffset = -4;
		constexpr int kZoneOctaveOffset = -2;
		// Matches the Wave range 0..255; the guard in formatValue keeps other values from wrapping
		// in the uint8_t cast.
		constexpr long kWaveformCount = 256;

		bool isIn(EParam param, EParam first, EParam last) { return param >= first && param <= last; }

		// The list a parameter's value indexes; no texts when the parameter has none.
		TextList textListOf(EParam param)
		{
			if (param == Param_PolyMode)
				return listOf(kPolyModes);
			if (param == Param_Source2or4)
				return listOf(kSourceCounts);
			if (param == Param_AmpModS1S2)
				return listOf(kAmpModS1S2);
			if (param == Param_AmpModS3S4)
				return listOf(kAmpModS3S4);
			if (param == Param_LfoShape)
				return listOf(kLfoShapes);
			if (param == Param_VibWheelMode)
				return listOf(kWheelModes);
			if (isIn(param, Param_MultiS1Poly, Param_MultiS8Poly))
				return listOf(kSectionPolys);
			if (isIn(param, Param_MultiS1Output, Param_MultiS8Output))
				return listOf(kSectionOutputs);
			if (isIn(param, Param_MultiS1Mode, Param_MultiS8Mode))
				return listOf(kSectionModes);
			if (isIn(param, Param_MultiS1Velocity, Param_MultiS8Velocity))
				return listOf(kSectionVelocities);
			return {nullptr, 0};
		}

		// Key-scaling curves, velocity curves and channels count from 1 on the panel.
		bool countsFromOne(EParam param)
		{
			// Value 0 shows as 1, so a MIDI channel value of 15 shows as 16.
			return param == Param_KeyScaleCurve || isIn(param, Param_SourceS1VelCurve, Param_SourceS4VelCurve) ||
			       isIn(param, Param_MultiS1Channel, Param_MultiS8Channel);
		}

		template <typename T>
		std::string printed(const char* format, T value)
		{
			char text[64];
			std::snprintf(text, sizeof(text), format, value);
			return text;
		}

		// "C-2" for 0 with offset -2: the note name followed by the octave.
		std::string formatNoteParam(float value, int octaveOffset)
		{
			// The ranges given here start at 0, so n is not negative and n % 12 picks a note name.
			const long n = std::lround(value);
			return entry(listOf(kNoteNames), n % 12) + std::to_string(n / 12 + octaveOffset);
		}
	}

	CParam::CParam(std::string prefix, std::string name, EType type, float min, float max, float defaultValue,
	               float step)
	    : m_prefix(std::move(prefix)), m_name(std::move(name)), m_type(type), m_min(min), m_max(max),
	      m_default(defaultValue), m_step(step), m_range(max - min), m_invRange(1.0f / (max - min))
	{}

	std::string CParam::formatValue(EParam param, float value) const
	{
		const long index = std::lround(value);
		// Parameters with text lists return before the other rules, so their values never reach
		// the type switch.
		if (const TextList list = textListOf(param); list.count > 0)
			return entry(list, index);
		if (countsFromOne(param))
			return std::to_string(index + 1);
		if (isIn(param, Param_SourceS1Coarse, Param_SourceS4Coarse))
			return formatNoteParam(value, kCoarseOctaveOffset);
		if (isIn(param, Param_SourceS1Wave, Param_SourceS4Wave))
			return index >= 0 && index < kWaveformCount ? Waveforms::getName(static_cast<uint8_t>(index)) : "";
		if (isIn(param, Param_MultiS1ZoneLow, Param_MultiS8ZoneHigh))
			return formatNoteParam(value, kZoneOctaveOffset);
		// Mode is 0..1; any value above the midpoint reads Multi.
		if (param == Param_Mode)
			return value > 0.5f ? "Multi" : "Single";

		switch (m_type)
		{
		// Shows the rounded plain value: Volume 99.6 gives "100".
		case Type_Decibel: return std::to_string(index);
		case Type_Percent: return std::to_string(static_cast<long>(value * 100 + 0.5f));
		// Signed ranges put a plus on positive values: Fine 5 gives "+5" and 0 gives "0", while
		// PitchBendDepth (0..12) at 2 gives "2".
		case Type_Int: return printed(m_min == -m_max && index >= 1 ? "+%ld" : "%ld", index);
		// Rounds to the character code: 65.4 gives "A".
		case Type_Char: return std::string(1, static_cast<char>(static_cast<int>(value + 0.5f)));
		case Type_Float:
		case Type_Seconds:
		case Type_Hertz:
		case Type_Bool: break;
		}
		// All other types print two decimals: a source mix of 0.5 gives "0.50".
		return printed("%.2f", static_cast<double>(value));
	}

	std::string CParam::getUnitLabel() const
	{
		switch (m_type)
		{
		case Type_Decibel: return "dB";
		case Type_Seconds: return "Sec";
		case Type_Hertz: return "Hz";
		case Type_Percent: return "%%";
		case Type_Float:
		case Type_Bool:
		case Type_Int:
		case Type_Char: break;
		}
		return "";
	}

	// Returns the identifier built for the id, such as "Param_Volume"; the pointer stays valid as
	// long as the static table.
	const char* CParam::getEnumString(EParam param) { return g_paramEnumStrings[param].c_str(); }

	// Both tables are filled once at static initialisation, each by its own walk over the lists.
	const std::array<CParam, kParamCount> g_params = buildParams();
	const std::array<std::string, kParamCount> g_paramEnumStrings = buildEnumStrings();
}
