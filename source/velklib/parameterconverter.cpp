#include "parameterconverter.h"

#include "logging.h"

#include <type_traits>

namespace velklib
{
	namespace
	{
		// Plain value = stored field + offset.
		constexpr int kAsIs = 0;
		constexpr int kCentre = -50; // the patch's centre-50 form
		constexpr int kVolume = 1;   // volumes are stored 0..99 and shown 1..100

		constexpr int kSourceKindCount = 20;
		constexpr unsigned kMaxSource = kSourceCount - 1;

		// The instrument's parameter number of every common single parameter, by id 0..26.
		constexpr ParameterCursor kCommonCursors[Param_SourceS1Mute] = {
		    4,  5,  6,  7,  8, 9, 10, 11, 12, 13, // name characters
		    3,                                    // volume
		    27,                                   // poly mode
		    14,                                   // sources 2/4
		    36, 37,                               // amplitude modulation
		    24, 15, 18,                           // pressure to frequency, vibrato depth, pressure to vibrato
		    25,                                   // pitch-bend depth
		    16, 17, 26, 19,                       // LFO speed and shape, key-scaling curve, wheel mode
		    20, 21, 22, 23,                       // auto-bend
		};

		// The parameter number of every per-source kind, in id order (mute has none).
		constexpr ParameterCursor kSourceCursors[kSourceKindCount] = {
		    0, 30, 28, 35, 31, 32, 33, 47, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 34,
		};

		// The instrument accepts either number for a source's coarse tuning.
		constexpr ParameterCursor kCoarseAlias = 29;
		constexpr ParameterCursor kCoarse = 28;
		// A switch on receive, although the record keeps it as a number.
		constexpr ParameterCursor kSource2or4 = 14;
		// Amplitude modulation is received but never sent.
		constexpr ParameterCursor kAmpModS1S2 = 36;
		constexpr ParameterCursor kAmpModS3S4 = 37;

		// The largest value a received change may carry for a number.
		unsigned receiveLimit(ParameterCursor cursor)
		{
			switch (cursor)
			{
			case 17: // LFO shape
				return 3;
			case 19: // wheel mode
				return 1;
			case 25: // pitch-bend depth: a record cannot hold more than 12
				return 12;
			case 26: // key-scaling curve
				return 4;
			case 27: // poly mode
			case kAmpModS1S2:
			case kAmpModS3S4: return 2;
			case 47: // velocity curve
				return 7;
			default: return 255;
			}
		}

		// The common parameter a number addresses, -1 when it addresses none.
		int commonParamOf(ParameterCursor cursor)
		{
			for (int id = 0; id < Param_SourceS1Mute; ++id)
			{
				if (kCommonCursors[id] == cursor)
					return id;
			}
			return -1;
		}

		// The per-source kind a number addresses, -1 when it addresses none.
		int sourceKindOf(ParameterCursor cursor)
		{
			const ParameterCursor number = cursor == kCoarseAlias ? kCoarse : cursor;
			for (int kind = 1; kind < kSourceKindCount; ++kind)
			{
				if (kSourceCursors[kind] == number)
					return kind;
			}
			return -1;
		}

		// Calls visit(field, offset) with the field of one source kind 1..19; false for others.
		template <typename Source, typename Visit>
		bool visitSourceField(Source& source, int kind, Visit&& visit)
		{
			switch (kind)
			{
			case 1: return visit(source.fine, kCentre);
			case 2: return visit(source.coarse, kAsIs);
			case 3: return visit(source.wave, kAsIs);
			case 4: return visit(source.keyTrack, kAsIs);
			case 5: return visit(source.vibABend, kAsIs);
			case 6: return visit(source.pressureToFreq, kAsIs);
			case 7: return visit(source.velCurve, kAsIs);
			case 8: return visit(source.envLevel, kAsIs);
			case 9: return visit(source.envDelay, kAsIs);
			case 10: return visit(source.envAttack, kAsIs);
			case 11: return visit(source.envDecay, kAsIs);
			case 12: return visit(source.envSustain, kAsIs);
			case 13: return visit(source.envRelease, kAsIs);
			case 14: return visit(source.levelModVel, kCentre);
			case 15: return visit(source.levelModPressure, kCentre);
			case 16: return visit(source.levelModKeyScale, kCentre);
			case 17: return visit(source.timeModVel, kCentre);
			case 18: return visit(source.timeModKeyScale, kCentre);
			case 19: return visit(source.freqKeyScaleToFreq, kCentre);
			default: return false;
			}
		}

		// Calls visit(field, offset) with the single field of a parameter 0..106; false for others.
		template <typename Preset, typename Visit>
		bool visitSingleField(Preset& preset, int id, Visit&& visit)
		{
			if (id >= Param_Name01 && id <= Param_Name10)
				return visit(preset.name[id - Param_Name01], kAsIs);
			switch (id)
			{
			case Param_Volume: return visit(preset.volume, kVolume);
			case Param_PolyMode: return visit(preset.polyMode, kAsIs);
			case Param_Source2or4: return visit(preset.source2or4, kAsIs);
			case Param_AmpModS1S2: return visit(preset.ampModS1S2, kAsIs);
			case Param_AmpModS3S4: return visit(preset.ampModS3S4, kAsIs);
			case Param_PressureToFreq: return visit(preset.pressureToFreq, kCentre);
			case Param_VibratoDepth: return visit(preset.vibratoDepth, kCentre);
			case Param_PressureToVibrato: return visit(preset.pressureToVibrato, kCentre);
			case Param_PitchBendDepth: return visit(preset.pitchBendDepth, kAsIs);
			case Param_LfoSpeed: return visit(preset.lfoSpeed, kAsIs);
			case Param_LfoShape: return visit(preset.lfoShape, kAsIs);
			case Param_KeyScaleCurve: return visit(preset.keyScaleCurve, kAsIs);
			case Param_VibWheelMode: return visit(preset.vibWheelMode, kAsIs);
			case Param_AutoBendDepth: return visit(preset.autoBendDepth, kCentre);
			case Param_AutoBendTime: return visit(preset.autoBendTime, kAsIs);
			case Param_VelToDepth: return visit(preset.velToDepth, kCentre);
			case Param_AutoBendKeyScaleToTime: return visit(preset.autoBendKeyScaleToTime, kCentre);
			default: break;
			}
			if (id < Param_SourceS1Mute || id > Param_SourceS4FreqKeyScaleToFreq)
				return false;
			const int kind = (id - Param_SourceS1Mute) / static_cast<int>(kSourceCount);
			const unsigned source = (id - Param_SourceS1Mute) & kMaxSource;
			if (kind == 0)
				return visit(preset.sourceMute[source], kAsIs);
			return visitSourceField(preset.sources[source], kind, visit);
		}

		// Calls visit(field, offset) with the multi field of a parameter 109..207; false for others.
		template <typename Preset, typename Visit>
		bool visitMultiField(Preset& preset, int id, Visit&& visit)
		{
			if (id >= Param_MultiName01 && id <= Param_MultiName10)
				return visit(preset.name[id - Param_MultiName01], kAsIs);
			if (id == Param_MultiVolume)
				return visit(preset.volume, kVolume);
			if (id < Param_MultiS1Single || id > Param_MultiS8Level)
				return false;
			const int kind = (id - Param_MultiS1Single) / static_cast<int>(kSectionCount);
			auto& section = preset.sections[(id - Param_MultiS1Single) & (kSectionCount - 1)];
			switch (kind)
			{
			case 0: return visit(section.single, kAsIs);
			case 1: return visit(section.zoneLow, kAsIs);
			case 2: return visit(section.zoneHigh, kAsIs);
			case 3: return visit(section.poly, kAsIs);
			case 4: return visit(section.output, kAsIs);
			case 5: return visit(section.mode, kAsIs);
			case 6: return visit(section.channel, kAsIs);
			case 7: return visit(section.velocity, kAsIs);
			case 8: return visit(section.transpose, kAsIs);
			case 9: return visit(section.tune, kAsIs);
			default: return visit(section.level, kAsIs); // kind 10
			}
		}

		// Visitors: plain values go through the field's offset, raw values are the stored bytes.
		// A boolean field is true for any value other than 0.
		template <typename T>
		void store(T& field, int value)
		{
			if constexpr (std::is_same_v<T, bool>)
				field = value != 0;
			else
				field = static_cast<T>(value);
		}

		auto plainReader(int& value)
		{
			return [&value](const auto& field, int offset) {
				value = static_cast<int>(field) + offset;
				return true;
			};
		}

		auto plainWriter(int value)
		{
			return [value](auto& field, int offset) {
				store(field, value - offset);
				return true;
			};
		}

		auto rawReader(uint8_t& value)
		{
			return [&value](const auto& field, int) {
				value = static_cast<uint8_t>(field);
				return true;
			};
		}

		auto rawWriter(uint8_t value)
		{
			return [value](auto& field, int) {
				store(field, value);
				return true;
			};
		}

		bool isNameCharacter(EParam param, EParam first)
		{
			return param >= first && param < first + static_cast<int>(kNameLength);
		}

		// As a parameter, a name position past the end of a short name (a terminator) or
		// with a character outside the parameter's range holds a space.
		int nameCharacterValue(int character) { return character >= ' ' && character <= 127 ? character : ' '; }
	}

	bool ParameterConverter::getValue(int& value, EParam param, const SinglePreset& preset)
	{
		if (!visitSingleField(preset, param, plainReader(value)))
		{
			LOG("ERROR: Unknown parameter ", static_cast<int32_t>(param));
			return false;
		}
		if (isNameCharacter(param, Param_Name01))
			value = nameCharacterValue(value);
		return true;
	}

	bool ParameterConverter::toSingle(SinglePreset& preset, EParam param, int value)
	{
		// Names change through the bank's rename operation.
		if (isNameCharacter(param, Param_Name01))
			return true;
		if (visitSingleField(preset, param, plainWriter(value)))
			return true;
		LOG("ERROR: Unknown parameter ", static_cast<int32_t>(param), " with value ", value);
		return false;
	}

	bool ParameterConverter::getValue(int& value, EParam param, const MultiPreset& preset)
	{
		if (!visitMultiField(preset, param, plainReader(value)))
			return false;
		if (isNameCharacter(param, Param_MultiName01))
			value = nameCharacterValue(value);
		return true;
	}

	bool ParameterConverter::toMulti(MultiPreset& preset, EParam param, int value)
	{
		if (isNameCharacter(param, Param_MultiName01))
			return true;
		return visitMultiField(preset, param, plainWriter(value));
	}

	ParameterCursor ParameterConverter::toCursor(uint8_t& source, EParam param)
	{
		if (param < Param_Name01 || param > Param_SourceS4FreqKeyScaleToFreq)
			return 0;
		if (param < Param_SourceS1Mute)
			return kCommonCursors[param];
		source = (param - Param_SourceS1Mute) & kMaxSource;
		return kSourceCursors[(param - Param_SourceS1Mute) / kSourceCount];
	}

	bool ParameterConverter::toSingle(SinglePreset& preset, const ParameterChange& change)
	{
		if (const int id = commonParamOf(change.param); id >= 0)
		{
			if (change.value > receiveLimit(change.param))
				return false;
			const uint8_t value = change.param == kSource2or4 ? change.value != 0 : change.value;
			return visitSingleField(preset, id, rawWriter(value));
		}
		if (change.source > kMaxSource)
			return false;
		return toSingleSource(preset.sources[change.source], change);
	}

	bool ParameterConverter::fromSingle(uint8_t& value, const SinglePreset& preset, ParameterCursor cursor,
	                                    uint8_t source)
	{
		if (const int id = commonParamOf(cursor); id >= 0)
			return visitSingleField(preset, id, rawReader(value)) && cursor != kAmpModS1S2 && cursor != kAmpModS3S4;
		if (source > kMaxSource)
			return false;
		return fromSingleSource(value, preset.sources[source], cursor);
	}

	bool toSingleSource(SingleSource& source, const Sysex::ParameterChange& change)
	{
		if (change.value > receiveLimit(change.param))
			return false;
		return visitSourceField(source, sourceKindOf(change.param), rawWriter(change.value));
	}

	bool fromSingleSource(uint8_t& value, const SingleSource& source, ParameterCursor cursor)
	{
		return visitSourceField(source, sourceKindOf(cursor), rawReader(value));
	}
}
