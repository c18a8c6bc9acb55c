/*
 * Checks the parameter table and its text formatting. Each g_params entry carries a prefix, a
 * name, a range, a default, a step and a display type. g_paramEnumStrings and getEnumString give
 * the enum identifier. formatValue turns a plain value into the text a host shows, choosing a list
 * entry, note name, signed number or unit format by parameter and type.
 */
#include "velklib/parameter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace velklib;

namespace
{
	// Formatting needs the id as well as the entry, because some ids have a display of their own.
	std::string shown(EParam param, float value) { return g_params[param].formatValue(param, value); }
}

TEST(ParameterTable, IdsFollowTheSourceAndSectionLayout)
{
	EXPECT_STREQ(CParam::getEnumString(Param_SourceS1EnvAttack), "Param_SourceS1EnvAttack");
	EXPECT_STREQ(CParam::getEnumString(Param_SourceS3EnvAttack), "Param_SourceS3EnvAttack");
	EXPECT_EQ(g_params[Param_SourceS3EnvAttack].m_prefix, "S3");
	EXPECT_EQ(g_params[Param_SourceS3EnvAttack].m_name, "EnAtck");
	EXPECT_STREQ(CParam::getEnumString(Param_MultiS8Level), "Param_MultiS8Level");
	EXPECT_EQ(g_params[Param_MultiS8Level].m_prefix, "MS8");
	EXPECT_EQ(g_params[Param_MultiS5Transpose].m_min, -24.0f);
	EXPECT_STREQ(CParam::getEnumString(Param_Name10), "Param_Name10");
	// Prefix plus name forms the short label, for example "MName01".
	EXPECT_EQ(g_params[Param_MultiName01].m_prefix + g_params[Param_MultiName01].m_name, "MName01");
	EXPECT_EQ(g_params[Param_Mode].m_prefix + g_params[Param_Mode].m_name, "VelkoraMode");
}

TEST(ParameterTable, EveryEntryHasAUniqueIdentifierAndAUsableRange)
{
	std::set<std::string> identifiers;
	for (unsigned i = 0; i < kParamCount; ++i)
	{
		const CParam& p = g_params[i];
		EXPECT_TRUE(identifiers.insert(g_paramEnumStrings[i]).second) << g_paramEnumStrings[i];
		EXPECT_EQ(g_paramEnumStrings[i].rfind("Param_", 0), 0u) << i;
		EXPECT_GT(p.m_max, p.m_min) << i;
		EXPECT_GE(p.m_default, p.m_min) << i;
		EXPECT_LE(p.m_default, p.m_max) << i;
		EXPECT_EQ(p.m_range, p.m_max - p.m_min) << i;
		EXPECT_FLOAT_EQ(p.m_invRange * p.m_range, 1.0f) << i;
		// Only the two source mixes are continuous (step 0); every other parameter moves in whole
		// steps.
		const bool isMix = i == Param_SourceMix12 || i == Param_SourceMix34;
		EXPECT_EQ(p.m_step, isMix ? 0.0f : 1.0f) << i;
	}
}

TEST(ParameterTable, NormalisedValuesMapThroughTheRange)
{
	const CParam& transpose = g_params[Param_MultiS1Transpose];
	// Transpose is centred on 0, so normalised 0.5 gives 0. Coarse starts at 0, so plain 100
	// normalises to 100/127.
	EXPECT_EQ(0.5f * transpose.m_range + transpose.m_min, 0.0f);
	const CParam& coarse = g_params[Param_SourceS1Coarse];
	EXPECT_EQ(1.0f * coarse.m_range + coarse.m_min, 127.0f);
	EXPECT_FLOAT_EQ((100.0f - coarse.m_min) * coarse.m_invRange, 100.0f / 127.0f);
}

TEST(ParameterTable, FormatsValues)
{
	struct Case
	{
		EParam param;
		float value;
		const char* text;
	};
	// Signed parameters get a plus, and fractions round away from zero: 0.5 shows "+1" and 99.6
	// shows "100". Channels and curves show 1-based, so channel 15 is "16". Zones call note 60
	// "C3" while source coarse calls 60 "C1". Mode switches to Multi above 0.5, and wave 256 is
	// past the list so it shows nothing.
	const Case cases[] = {
	    {Param_SourceS2Fine, 10, "+10"},
	    {Param_SourceS2Fine, 0, "0"},
	    {Param_SourceS2Fine, -7, "-7"},
	    {Param_SourceS2Fine, 0.5f, "+1"},
	    {Param_SourceS2Fine, -0.5f, "-1"},
	    {Param_MultiS1Transpose, 24, "+24"},
	    {Param_PitchBendDepth, 2, "2"},
	    {Param_SourceS1Mute, 1, "1.00"},
	    {Param_SourceMix12, -0.5f, "-0.50"},
	    {Param_Volume, 99.6f, "100"},
	    {Param_Name03, 65, "A"},
	    {Param_MultiName10, 32, " "},
	    {Param_KeyScaleCurve, 0, "1"},
	    {Param_MultiS4Channel, 15, "16"},
	    {Param_SourceS3VelCurve, 7, "8"},
	    {Param_SourceS1Wave, 0, "001: Sin 1st"},
	    {Param_SourceS4Wave, 255, "256: Piano Noise Alt"},
	    {Param_SourceS4Wave, 256, ""},
	    {Param_Mode, 0.5f, "Single"},
	    {Param_Mode, 0.51f, "Multi"},
	    {Param_PolyMode, 2, "Solo"},
	    {Param_Source2or4, 1, "4"},
	    {Param_AmpModS1S2, 1, "S2>S1"},
	    {Param_AmpModS3S4, 2, "S3>S4"},
	    {Param_LfoShape, 3, "Random"},
	    {Param_VibWheelMode, 1, "Speed"},
	    {Param_MultiS8Poly, 0, "VR"},
	    {Param_MultiS1Poly, 9, "8"},
	    {Param_MultiS2Output, 0, "R"},
	    {Param_MultiS3Mode, 2, "Both"},
	    {Param_MultiS1Velocity, 1, "Soft"},
	    {Param_MultiS1ZoneLow, 0, "C-2"},
	    {Param_MultiS1ZoneHigh, 60, "C3"},
	    {Param_MultiS8ZoneHigh, 127, "G8"},
	    {Param_SourceS1Coarse, 48, "C0"},
	    {Param_SourceS2Coarse, 60, "C1"},
	    {Param_SourceS4Coarse, 61, "C#1"},
	    // A value outside a list shows nothing rather than reading past it.
	    {Param_PolyMode, 3, ""},
	    {Param_LfoShape, -1, ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(shown(c.param, c.value), c.text) << CParam::getEnumString(c.param) << " " << c.value;
}

TEST(ParameterTable, TypesWithoutParametersStillFormatAndLabel)
{
	struct Case
	{
		EType type;
		float value;
		const char* text;
		const char* unit;
	};
	// Percent multiplies by 100 (0.256 shows "26"), decibels round to whole numbers, and Char
	// rounds to the nearest code (66.4 is 'B'). The percent label is stored as the printf escape
	// "%%".
	const Case cases[] = {
	    {Type_Float, 0.126f, "0.13", ""},
	    {Type_Decibel, -3.5f, "-4", "dB"},
	    {Type_Seconds, 1.5f, "1.50", "Sec"},
	    {Type_Hertz, 440, "440.00", "Hz"},
	    {Type_Bool, 0, "0.00", ""},
	    {Type_Percent, 0.256f, "26", "%%"},
	    {Type_Int, 3, "3", ""},
	    {Type_Char, 66.4f, "B", ""},
	};
	for (const Case& c : cases)
	{
		// The source mix has no display of its own, so only the type decides.
		const CParam param("", "", c.type, -1, 1000, 0, 1);
		EXPECT_EQ(param.formatValue(Param_SourceMix12, c.value), c.text) << c.type;
		EXPECT_EQ(param.getUnitLabel(), c.unit) << c.type;
	}
}
