/*
 * Builds each parameter's short label from its range in EParam. Name characters of singles and
 * multis get a numbered word, and common settings and the remaining single parameters get a fixed
 * word. Source and multi section settings get a prefix and instance number, followed by a kind
 * word from a table. The static_asserts tie each table's length to its range of identifiers, so a
 * parameter without a label, or a label without a parameter, stops the build.
 */
#include "vstShortNames.h"

#include <iterator>

using namespace velklib;

namespace
{
	// The single's common settings, Param_Volume to Param_AutoBendKeyScaleToTime.
	constexpr const char* kCommon[] = {
	    "Volume",   "PolyMode", "Src2or4",  "AmpMod12", "AmpMod34", "PresFreq", "VibDepth", "PresVib",  "BendRnge",
	    "LfoSpeed", "LfoShape", "KeyCurve", "VibWheel", "ABndDpth", "ABndTime", "VelDepth", "ABndKeyT",
	};

	// After "S1".."S4": the kinds of source settings in the order of their identifiers.
	constexpr const char* kSourceKinds[] = {
	    "Mute",   "Fine",   "Coarse", "Wave",   "KeyTrk", "VibAB",  "PrsFrq", "VelCrv", "EnvLvl", "EnvDly",
	    "EnvAtk", "EnvDec", "EnvSus", "EnvRel", "LvlVel", "LvlPrs", "LvlKey", "TimVel", "TimKey", "FrqKey",
	};

	// After "M1".."M8": the kinds of multi section settings.
	constexpr const char* kSectionKinds[] = {
	    "Single", "ZoneLo", "ZoneHi", "Poly", "Output", "Mode", "Chan", "Veloc", "Transp", "Tune", "Level",
	};

	constexpr int kSources = 4;
	constexpr int kSections = 8;

	// Each table must have exactly one entry per identifier in its range, or the indexing below
	// would read past it or leave ids unnamed.
	static_assert(std::size(kCommon) == Param_AutoBendKeyScaleToTime - Param_Volume + 1);
	static_assert(std::size(kSourceKinds) * kSources == Param_SourceS4FreqKeyScaleToFreq - Param_SourceS1Mute + 1);
	static_assert(std::size(kSectionKinds) * kSections == Param_MultiS8Level - Param_MultiS1Single + 1);

	bool isIn(int param, int first, int last) { return param >= first && param <= last; }

	// Kind k of instance n has the id first + count × k + n.
	std::string numbered(const char* prefix, int index, int count, const char* const* kinds)
	{
		// Source settings, count 4: index 9 gives instance 9 % 4 + 1 = 2 and kind 9 / 4 = 2, so
		// "S2Coarse".
		return prefix + std::to_string(index % count + 1) + kinds[index / count];
	}
}

std::string vstShortParameterName(EParam param)
{
	const int p = param;
	if (isIn(p, Param_Name01, Param_Name10))
		return "SName" + std::to_string(p - Param_Name01 + 1);
	if (isIn(p, Param_Volume, Param_AutoBendKeyScaleToTime))
		return kCommon[p - Param_Volume];
	if (isIn(p, Param_SourceS1Mute, Param_SourceS4FreqKeyScaleToFreq))
		return numbered("S", p - Param_SourceS1Mute, kSources, kSourceKinds);
	if (p == Param_SourceMix12)
		return "Mix12";
	if (p == Param_SourceMix34)
		return "Mix34";
	if (isIn(p, Param_MultiName01, Param_MultiName10))
		return "MName" + std::to_string(p - Param_MultiName01 + 1);
	if (p == Param_MultiVolume)
		return "MVolume";
	if (isIn(p, Param_MultiS1Single, Param_MultiS8Level))
		return numbered("M", p - Param_MultiS1Single, kSections, kSectionKinds);
	// Ids outside every range, other than the play mode, get an empty label.
	return p == Param_Mode ? "PlayMode" : "";
}
