/*
 * Defines the fixed numbering of every parameter, the unit types used to format them, and the
 * descriptor that holds each parameter's plain range. Ids fall into blocks: common single settings
 * 0..26, per-source settings 27..106, the two source mixes, common multi settings 109..119,
 * per-section multi settings 120..207 and the play mode at 208. Code turns an id into a kind and a
 * slot by arithmetic on these blocks, so the ids must stay in order with no gaps. kParamCount
 * sizes the global descriptor and enum-string tables, which are indexed by id.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velklib
{
	// Every parameter the host can automate and the editor can show.
	enum EParam : int32_t
	{
		// Single, common
		Param_Name01 = 0,
		// The ten name characters are ids 0..9 in order, so a character position is the id minus
		// Param_Name01, and range tests that start at Param_Name01 depend on these ids staying
		// consecutive.
		Param_Name02 = 1,
		Param_Name03 = 2,
		Param_Name04 = 3,
		Param_Name05 = 4,
		Param_Name06 = 5,
		Param_Name07 = 6,
		Param_Name08 = 7,
		Param_Name09 = 8,
		Param_Name10 = 9,
		Param_Volume = 10,
		Param_PolyMode = 11,
		Param_Source2or4 = 12,
		Param_AmpModS1S2 = 13,
		Param_AmpModS3S4 = 14,
		Param_PressureToFreq = 15,
		Param_VibratoDepth = 16,
		Param_PressureToVibrato = 17,
		Param_PitchBendDepth = 18,
		Param_LfoSpeed = 19,
		Param_LfoShape = 20,
		Param_KeyScaleCurve = 21,
		Param_VibWheelMode = 22,
		Param_AutoBendDepth = 23,
		Param_AutoBendTime = 24,
		Param_VelToDepth = 25,
		// Last common id; Param_SourceS1Mute, 27, serves both as the count of common single
		// parameters and as the bound of the ids below it.
		Param_AutoBendKeyScaleToTime = 26,

		// Single, per source: id = 27 + 4 x kind + source
		Param_SourceS1Mute = 27,
		// Within a kind the four sources are adjacent, so the source is (id - 27) & 3 and the kind
		// is (id - 27) / 4; for example Param_SourceS3Wave is 27 + 4 x 3 + 2 = 41, which gives
		// kind 3 and source index 2.
		Param_SourceS2Mute = 28,
		Param_SourceS3Mute = 29,
		Param_SourceS4Mute = 30,
		Param_SourceS1Fine = 31,
		Param_SourceS2Fine = 32,
		Param_SourceS3Fine = 33,
		Param_SourceS4Fine = 34,
		Param_SourceS1Coarse = 35,
		Param_SourceS2Coarse = 36,
		Param_SourceS3Coarse = 37,
		Param_SourceS4Coarse = 38,
		Param_SourceS1Wave = 39,
		Param_SourceS2Wave = 40,
		Param_SourceS3Wave = 41,
		Param_SourceS4Wave = 42,
		Param_SourceS1KeyTrack = 43,
		Param_SourceS2KeyTrack = 44,
		Param_SourceS3KeyTrack = 45,
		Param_SourceS4KeyTrack = 46,
		Param_SourceS1VibABend = 47,
		Param_SourceS2VibABend = 48,
		Param_SourceS3VibABend = 49,
		Param_SourceS4VibABend = 50,
		Param_SourceS1PressureToFreq = 51,
		Param_SourceS2PressureToFreq = 52,
		Param_SourceS3PressureToFreq = 53,
		Param_SourceS4PressureToFreq = 54,
		Param_SourceS1VelCurve = 55,
		Param_SourceS2VelCurve = 56,
		Param_SourceS3VelCurve = 57,
		Param_SourceS4VelCurve = 58,
		Param_SourceS1EnvLevel = 59,
		Param_SourceS2EnvLevel = 60,
		Param_SourceS3EnvLevel = 61,
		Param_SourceS4EnvLevel = 62,
		Param_SourceS1EnvDelay = 63,
		Param_SourceS2EnvDelay = 64,
		Param_SourceS3EnvDelay = 65,
		Param_SourceS4EnvDelay = 66,
		Param_SourceS1EnvAttack = 67,
		Param_SourceS2EnvAttack = 68,
		Param_SourceS3EnvAttack = 69,
		Param_SourceS4EnvAttack = 70,
		Param_SourceS1EnvDecay = 71,
		Param_SourceS2EnvDecay = 72,
		Param_SourceS3EnvDecay = 73,
		Param_SourceS4EnvDecay = 74,
		Param_SourceS1EnvSustain = 75,
		Param_SourceS2EnvSustain = 76,
		Param_SourceS3EnvSustain = 77,
		Param_SourceS4EnvSustain = 78,
		Param_SourceS1EnvRelease = 79,
		Param_SourceS2EnvRelease = 80,
		Param_SourceS3EnvRelease = 81,
		Param_SourceS4EnvRelease = 82,
		Param_SourceS1LevelModVel = 83,
		Param_SourceS2LevelModVel = 84,
		Param_SourceS3LevelModVel = 85,
		Param_SourceS4LevelModVel = 86,
		Param_SourceS1LevelModPressure = 87,
		Param_SourceS2LevelModPressure = 88,
		Param_SourceS3LevelModPressure = 89,
		Param_SourceS4LevelModPressure = 90,
		Param_SourceS1LevelModKeyScale = 91,
		Param_SourceS2LevelModKeyScale = 92,
		Param_SourceS3LevelModKeyScale = 93,
		Param_SourceS4LevelModKeyScale = 94,
		Param_SourceS1TimeModVel = 95,
		Param_SourceS2TimeModVel = 96,
		Param_SourceS3TimeModVel = 97,
		Param_SourceS4TimeModVel = 98,
		Param_SourceS1TimeModKeyScale = 99,
		Param_SourceS2TimeModKeyScale = 100,
		Param_SourceS3TimeModKeyScale = 101,
		Param_SourceS4TimeModKeyScale = 102,
		Param_SourceS1FreqKeyScaleToFreq = 103,
		Param_SourceS2FreqKeyScaleToFreq = 104,
		Param_SourceS3FreqKeyScaleToFreq = 105,
		// End of the per-source block: 20 kinds times 4 sources gives the 80 ids 27..106.
		Param_SourceS4FreqKeyScaleToFreq = 106,

		// Source mix
		Param_SourceMix12 = 107,
		// The mixes sit past the per-source block, so the kind and source formula does not reach
		// them.
		Param_SourceMix34 = 108,

		// Multi, common
		Param_MultiName01 = 109,
		// The multi name characters repeat the single name layout at ids 109..118, so a position
		// is found by subtracting Param_MultiName01.
		Param_MultiName02 = 110,
		Param_MultiName03 = 111,
		Param_MultiName04 = 112,
		Param_MultiName05 = 113,
		Param_MultiName06 = 114,
		Param_MultiName07 = 115,
		Param_MultiName08 = 116,
		Param_MultiName09 = 117,
		Param_MultiName10 = 118,
		Param_MultiVolume = 119,

		// Multi, per section: id = 120 + 8 x kind + section
		Param_MultiS1Single = 120,
		// With eight sections per kind, the section is (id - 120) & 7 and the kind is (id - 120) /
		// 8; for example Param_MultiS5Channel is 120 + 8 x 6 + 4 = 172.
		Param_MultiS2Single = 121,
		Param_MultiS3Single = 122,
		Param_MultiS4Single = 123,
		Param_MultiS5Single = 124,
		Param_MultiS6Single = 125,
		Param_MultiS7Single = 126,
		Param_MultiS8Single = 127,
		Param_MultiS1ZoneLow = 128,
		Param_MultiS2ZoneLow = 129,
		Param_MultiS3ZoneLow = 130,
		Param_MultiS4ZoneLow = 131,
		Param_MultiS5ZoneLow = 132,
		Param_MultiS6ZoneLow = 133,
		Param_MultiS7ZoneLow = 134,
		Param_MultiS8ZoneLow = 135,
		Param_MultiS1ZoneHigh = 136,
		Param_MultiS2ZoneHigh = 137,
		Param_MultiS3ZoneHigh = 138,
		Param_MultiS4ZoneHigh = 139,
		Param_MultiS5ZoneHigh = 140,
		Param_MultiS6ZoneHigh = 141,
		Param_MultiS7ZoneHigh = 142,
		Param_MultiS8ZoneHigh = 143,
		Param_MultiS1Poly = 144,
		Param_MultiS2Poly = 145,
		Param_MultiS3Poly = 146,
		Param_MultiS4Poly = 147,
		Param_MultiS5Poly = 148,
		Param_MultiS6Poly = 149,
		Param_MultiS7Poly = 150,
		Param_MultiS8Poly = 151,
		Param_MultiS1Output = 152,
		Param_MultiS2Output = 153,
		Param_MultiS3Output = 154,
		Param_MultiS4Output = 155,
		Param_MultiS5Output = 156,
		Param_MultiS6Output = 157,
		Param_MultiS7Output = 158,
		Param_MultiS8Output = 159,
		Param_MultiS1Mode = 160,
		Param_MultiS2Mode = 161,
		Param_MultiS3Mode = 162,
		Param_MultiS4Mode = 163,
		Param_MultiS5Mode = 164,
		Param_MultiS6Mode = 165,
		Param_MultiS7Mode = 166,
		Param_MultiS8Mode = 167,
		Param_MultiS1Channel = 168,
		Param_MultiS2Channel = 169,
		Param_MultiS3Channel = 170,
		Param_MultiS4Channel = 171,
		Param_MultiS5Channel = 172,
		Param_MultiS6Channel = 173,
		Param_MultiS7Channel = 174,
		Param_MultiS8Channel = 175,
		Param_MultiS1Velocity = 176,
		Param_MultiS2Velocity = 177,
		Param_MultiS3Velocity = 178,
		Param_MultiS4Velocity = 179,
		Param_MultiS5Velocity = 180,
		Param_MultiS6Velocity = 181,
		Param_MultiS7Velocity = 182,
		Param_MultiS8Velocity = 183,
		Param_MultiS1Transpose = 184,
		Param_MultiS2Transpose = 185,
		Param_MultiS3Transpose = 186,
		Param_MultiS4Transpose = 187,
		Param_MultiS5Transpose = 188,
		Param_MultiS6Transpose = 189,
		Param_MultiS7Transpose = 190,
		Param_MultiS8Transpose = 191,
		Param_MultiS1Tune = 192,
		Param_MultiS2Tune = 193,
		Param_MultiS3Tune = 194,
		Param_MultiS4Tune = 195,
		Param_MultiS5Tune = 196,
		Param_MultiS6Tune = 197,
		Param_MultiS7Tune = 198,
		Param_MultiS8Tune = 199,
		Param_MultiS1Level = 200,
		Param_MultiS2Level = 201,
		Param_MultiS3Level = 202,
		Param_MultiS4Level = 203,
		Param_MultiS5Level = 204,
		Param_MultiS6Level = 205,
		Param_MultiS7Level = 206,
		// End of the per-section block: 11 kinds times 8 sections covers 120..207.
		Param_MultiS8Level = 207,

		// Play mode
		Param_Mode = 208,
	};

	// One past Param_Mode. Adding an id means raising this value, because every table indexed by
	// id is sized by it.
	constexpr uint32_t kParamCount = 209;

	// The values are not consecutive, so they work as labels rather than as array indices.
	enum EType : int32_t
	{
		Type_Float = 0,
		Type_Decibel = 1,
		Type_Seconds = 2,
		Type_Hertz = 3,
		Type_Bool = 4,
		Type_Percent = 6,
		Type_Int = 7,
		Type_Char = 17,
	};

	// Describes one parameter: its name, type, range and default, in plain values.
	// The host sees normalised values: normalised = (value - m_min) * m_invRange.
	class CParam
	{
	public:
		CParam() = default;
		CParam(std::string prefix, std::string name, EType type, float min, float max, float defaultValue, float step);

		// Display text of a plain value of `param`, whose descriptor this is.
		std::string formatValue(EParam param, float value) const;
		std::string getUnitLabel() const;
		static const char* getEnumString(EParam param);

		std::string m_prefix;
		std::string m_name;
		EType m_type = Type_Float;
		float m_min = 0.0f;
		float m_max = 1.0f;
		float m_default = 0.0f;
		float m_step = 0.0f;
		float m_range = 1.0f;
		// For normalised values to span 0..1, this has to equal 1 / m_range. With m_min 0 and
		// m_max 99, a plain 50 gives 50 / 99, about 0.505. The default 0..1 range leaves both
		// fields at 1, so the normalised value equals the plain one.
		float m_invRange = 1.0f;
	};

	// Built by the library's static initialisation: do not read them from other static initialisers.
	extern const std::array<CParam, kParamCount> g_params;
	// Holds one text per id in EParam order and is sized like g_params.
	extern const std::array<std::string, kParamCount> g_paramEnumStrings;
}
