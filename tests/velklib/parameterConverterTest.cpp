/*
 * Tests the mapping between parameter ids, plain values, raw patch fields and the instrument's
 * parameter numbers. toSingle and toMulti write a plain value into a preset, getValue reads it
 * back, and toCursor gives a parameter's number and source. fromSingle and the Change overload of
 * toSingle carry raw values under those numbers. Helpers build presets with every parameter at its
 * minimum, so setting one parameter to its maximum shows exactly which field moved.
 * Param_Volume..kLastSingleParam bounds the single parameters and
 * Param_MultiVolume..Param_MultiS8Level the multi ones.
 */
#include "support/logCapture.h"
#include "velklib/parameterconverter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velklib;
using Change = Sysex::ParameterChange;

namespace
{
	constexpr int kLastSingleParam = Param_SourceS4FreqKeyScaleToFreq;

	// Table ranges are floats; they are truncated here because the converter takes ints.
	int minOf(int id) { return static_cast<int>(g_params[id].m_min); }
	int maxOf(int id) { return static_cast<int>(g_params[id].m_max); }

	bool set(SinglePreset& preset, int id, int value)
	{
		return ParameterConverter::toSingle(preset, static_cast<EParam>(id), value);
	}

	bool set(MultiPreset& preset, int id, int value)
	{
		return ParameterConverter::toMulti(preset, static_cast<EParam>(id), value);
	}

	// Every parameter first..last at its minimum.
	template <typename Preset>
	Preset atMinimum(int first, int last)
	{
		Preset preset;
		for (int id = first; id <= last; ++id)
			EXPECT_TRUE(set(preset, id, minOf(id))) << id;
		return preset;
	}

	SinglePreset singleAtMinimum() { return atMinimum<SinglePreset>(Param_Volume, kLastSingleParam); }

	// Setting one parameter to its maximum moves that parameter and no other.
	template <typename Preset>
	void expectAFieldForEachParameter(int first, int last)
	{
		for (int id = first; id <= last; ++id)
		{
			// The minimum preset is rebuilt for each id so earlier maxima don't carry over. The
			// work grows with the square of the range size.
			Preset preset = atMinimum<Preset>(first, last);
			ASSERT_TRUE(set(preset, id, maxOf(id)));
			for (int other = first; other <= last; ++other)
			{
				int value = 0;
				ASSERT_TRUE(ParameterConverter::getValue(value, static_cast<EParam>(other), preset));
				// Any other parameter reading a non-minimum value means two parameters share
				// storage.
				EXPECT_EQ(value, other == id ? maxOf(other) : minOf(other))
				    << "set " << CParam::getEnumString(static_cast<EParam>(id)) << ", read "
				    << CParam::getEnumString(static_cast<EParam>(other));
			}
		}
	}
}

TEST(ParameterConverter, EverySingleParameterHasAFieldOfItsOwn)
{
	expectAFieldForEachParameter<SinglePreset>(Param_Volume, kLastSingleParam);
}

TEST(ParameterConverter, EveryMultiParameterHasAFieldOfItsOwn)
{
	expectAFieldForEachParameter<MultiPreset>(Param_MultiVolume, Param_MultiS8Level);
}

TEST(ParameterConverter, PlainValuesBecomeRawPatchValues)
{
	SinglePreset single;
	// Plain values are offset into raw ones. Fine -50 stores 0, volume 1 stores 0, auto-bend depth
	// 20 stores 70 and multi volume 100 stores 99. Wave 255 and transpose -12 keep their values.
	EXPECT_TRUE(ParameterConverter::toSingle(single, Param_SourceS2Fine, -50));
	EXPECT_EQ(single.sources[1].fine, 0);
	EXPECT_TRUE(ParameterConverter::toSingle(single, Param_Volume, 1));
	EXPECT_EQ(single.volume, 0);
	EXPECT_TRUE(ParameterConverter::toSingle(single, Param_AutoBendDepth, 20));
	EXPECT_EQ(single.autoBendDepth, 70);
	EXPECT_TRUE(ParameterConverter::toSingle(single, Param_SourceS4Mute, 1));
	EXPECT_TRUE(single.sourceMute[3]);
	EXPECT_TRUE(ParameterConverter::toSingle(single, Param_SourceS3Wave, 255));
	EXPECT_EQ(single.sources[2].wave, 255);

	MultiPreset multi;
	EXPECT_TRUE(ParameterConverter::toMulti(multi, Param_MultiS3Transpose, -12));
	EXPECT_EQ(multi.sections[2].transpose, -12);
	EXPECT_TRUE(ParameterConverter::toMulti(multi, Param_MultiVolume, 100));
	EXPECT_EQ(multi.volume, 99);
}

TEST(ParameterConverter, NamesAreReadButNeverSetThroughParameters)
{
	SinglePreset single;
	std::strcpy(single.name, "Brass");
	// Setting a name character reports success but leaves the name alone. Reading one returns the
	// character at its position: 'r' for Name02 of "Brass" and 't' for MultiName05 of "Split".
	EXPECT_TRUE(ParameterConverter::toSingle(single, Param_Name01, 65));
	EXPECT_STREQ(single.name, "Brass");
	int value = 0;
	EXPECT_TRUE(ParameterConverter::getValue(value, Param_Name02, single));
	EXPECT_EQ(value, 'r');

	MultiPreset multi;
	std::strcpy(multi.name, "Split");
	EXPECT_TRUE(ParameterConverter::toMulti(multi, Param_MultiName01, 65));
	EXPECT_STREQ(multi.name, "Split");
	EXPECT_TRUE(ParameterConverter::getValue(value, Param_MultiName05, multi));
	EXPECT_EQ(value, 't');
}

TEST(ParameterConverter, ParametersOutsideThePatchAreRefused)
{
	SinglePreset single;
	MultiPreset multi;
	int value = 0;
	LogCapture log;
	// The single setter and getValue log unknown ids with their number, and with the value where
	// one is given. The source mix logs as 107 and multi section 1 level as 200.
	EXPECT_FALSE(ParameterConverter::toSingle(single, Param_SourceMix12, 0));
	EXPECT_FALSE(ParameterConverter::getValue(value, Param_MultiS1Level, single));
	EXPECT_FALSE(ParameterConverter::toSingle(single, static_cast<EParam>(-1), 3));
	EXPECT_EQ(log.texts(),
	          (std::vector<std::string>{"ERROR: Unknown parameter 107 with value 0", "ERROR: Unknown parameter 200",
	                                    "ERROR: Unknown parameter -1 with value 3"}));
	log.clear();
	// The multi side refuses without logging, and neither preset changes.
	EXPECT_FALSE(ParameterConverter::toMulti(multi, Param_SourceMix34, 0));
	EXPECT_FALSE(ParameterConverter::getValue(value, Param_Mode, multi));
	EXPECT_FALSE(ParameterConverter::getValue(value, Param_Volume, multi));
	EXPECT_TRUE(log.texts().empty());
	EXPECT_EQ(single, SinglePreset());
	EXPECT_EQ(multi, MultiPreset());
}

TEST(ParameterConverter, ParametersMapToTheInstrumentsNumbers)
{
	// By id 0..26, and by source kind in id order (mute has no number).
	const ParameterCursor common[] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 3,  27, 14, 36,
	                                  37, 24, 15, 18, 25, 16, 17, 26, 19, 20, 21, 22, 23};
	const ParameterCursor kinds[] = {0, 30, 28, 35, 31, 32, 33, 47, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 34};
	// Ids 0..26 each map to one number and leave source untouched, so it is still 9.
	for (int id = 0; id < Param_SourceS1Mute; ++id)
	{
		uint8_t source = 9;
		EXPECT_EQ(ParameterConverter::toCursor(source, static_cast<EParam>(id)), common[id]) << id;
		EXPECT_EQ(source, 9) << id;
	}
	// From id 27, source parameters come in groups of four, one per source. (id-27)/4 picks the
	// kind and (id-27)%4 the source; for example, id 33 gives kind 1 (number 30) and source 2.
	for (int id = Param_SourceS1Mute; id <= kLastSingleParam; ++id)
	{
		uint8_t source = 9;
		EXPECT_EQ(ParameterConverter::toCursor(source, static_cast<EParam>(id)), kinds[(id - 27) / 4]) << id;
		EXPECT_EQ(source, (id - 27) % 4) << id;
	}
	// Parameters with no number give 0 and leave source alone.
	for (EParam param : {Param_SourceMix12, Param_MultiS1Level, Param_Mode, static_cast<EParam>(-1)})
	{
		uint8_t source = 9;
		EXPECT_EQ(ParameterConverter::toCursor(source, param), 0) << param;
		EXPECT_EQ(source, 9) << param;
	}
}

TEST(ParameterConverter, EverySentNumberAddressesItsParametersField)
{
	// What a parameter change sends must land on the same field when received.
	for (int id = Param_Volume; id <= kLastSingleParam; ++id)
	{
		const EParam param = static_cast<EParam>(id);
		uint8_t source = 0;
		const ParameterCursor cursor = ParameterConverter::toCursor(source, param);
		// Number 0 means no number, as for mute, so there is nothing to send.
		if (cursor == 0)
			continue;
		SinglePreset sent = singleAtMinimum();
		ASSERT_TRUE(ParameterConverter::toSingle(sent, param, maxOf(id)));
		uint8_t raw = 0;
		// The two amp-mod values can't be read back by number, yet the raw value still
		// round-trips.
		const bool readable = ParameterConverter::fromSingle(raw, sent, cursor, source);
		EXPECT_EQ(readable, id != Param_AmpModS1S2 && id != Param_AmpModS3S4) << CParam::getEnumString(param);

		SinglePreset received = singleAtMinimum();
		// Receiving the raw value under the same number must produce the same preset as setting
		// the plain value.
		EXPECT_TRUE(ParameterConverter::toSingle(received, Change{cursor, source, raw}))
		    << CParam::getEnumString(param);
		EXPECT_EQ(received, sent) << CParam::getEnumString(param);
	}
}

TEST(ParameterConverter, ReceivedChangesAreCheckedWhereTheInstrumentChecksThem)
{
	struct Case
	{
		Change change;
		bool accepted;
	};
	// Each Change is {number, source, value}, and the limits differ per number. 17 takes up to 3,
	// 19 up to 1, 26 up to 4, 25 up to 12, 27 up to 2 and 47 up to 7. Source 4 is out of range for
	// number 30, and numbers 0, 38, 39, 40 and 53 are always refused.
	const Case cases[] = {
	    {{17, 0, 3}, true},  {{17, 0, 4}, false},  {{19, 0, 1}, true},  {{19, 0, 2}, false},  {{26, 0, 4}, true},
	    {{26, 0, 5}, false}, {{27, 0, 2}, true},   {{27, 0, 3}, false}, {{36, 0, 2}, true},   {{37, 0, 3}, false},
	    {{47, 1, 7}, true},  {{47, 1, 8}, false},  {{25, 0, 12}, true}, {{25, 0, 13}, false}, {{25, 0, 200}, false},
	    {{38, 0, 0}, false}, {{39, 0, 0}, false},  {{40, 0, 0}, false}, {{0, 0, 0}, false},   {{53, 0, 0}, false},
	    {{30, 3, 60}, true}, {{30, 4, 60}, false}, {{3, 0, 99}, true},  {{15, 0, 255}, true},
	};
	for (const Case& c : cases)
	{
		SinglePreset preset;
		EXPECT_EQ(ParameterConverter::toSingle(preset, c.change), c.accepted)
		    << int(c.change.param) << " source " << int(c.change.source) << " value " << int(c.change.value);
		if (!c.accepted)
		{
			// A refused change leaves the preset at its default.
			EXPECT_EQ(preset, SinglePreset()) << int(c.change.param);
		}
	}
}

TEST(ParameterConverter, ReceivedChangesStoreRawValues)
{
	SinglePreset preset;
	EXPECT_TRUE(ParameterConverter::toSingle(preset, Change{35, 1, 200}));
	EXPECT_EQ(preset.sources[1].wave, 200);
	EXPECT_TRUE(ParameterConverter::toSingle(preset, Change{29, 3, 60}));
	EXPECT_EQ(preset.sources[3].coarse, 60);
	// Raw 5 under number 14 stores 1 in source2or4, and raw 9 under number 32 sets the flag.
	EXPECT_TRUE(ParameterConverter::toSingle(preset, Change{14, 0, 5}));
	EXPECT_EQ(preset.source2or4, 1);
	EXPECT_TRUE(ParameterConverter::toSingle(preset, Change{32, 2, 9}));
	EXPECT_TRUE(preset.sources[2].vibABend);
	// Number 6 writes the name's third character.
	EXPECT_TRUE(ParameterConverter::toSingle(preset, Change{6, 0, 'Q'}));
	EXPECT_EQ(preset.name[2], 'Q');
	EXPECT_TRUE(ParameterConverter::toSingle(preset, Change{52, 0, 77}));
	EXPECT_EQ(preset.sources[0].timeModKeyScale, 77);
}

TEST(ParameterConverter, ReadsRawValuesByNumber)
{
	SinglePreset preset;
	preset.ampModS1S2 = 2;
	preset.sources[2].coarse = 71;
	preset.sources[1].keyTrack = false;
	uint8_t value = 0;
	// fromSingle returns false for number 36, yet it still writes the value 2.
	EXPECT_FALSE(ParameterConverter::fromSingle(value, preset, 36, 0));
	EXPECT_EQ(value, 2);
	// Numbers 28 and 29 both read the source's coarse value.
	EXPECT_TRUE(ParameterConverter::fromSingle(value, preset, 28, 2));
	EXPECT_EQ(value, 71);
	EXPECT_TRUE(ParameterConverter::fromSingle(value, preset, 29, 2));
	EXPECT_EQ(value, 71);
	// keyTrack off reads as 0 under number 31.
	EXPECT_TRUE(fromSingleSource(value, preset.sources[1], 31));
	EXPECT_EQ(value, 0);
	// Source 4 and numbers 39 and 53 are refused.
	EXPECT_FALSE(ParameterConverter::fromSingle(value, preset, 30, 4));
	EXPECT_FALSE(ParameterConverter::fromSingle(value, preset, 39, 0));
	EXPECT_FALSE(ParameterConverter::fromSingle(value, preset, 53, 0));
}
