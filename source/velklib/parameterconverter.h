#pragma once

#include "parameter.h"
#include "velkpreset.h"
#include "velksysex.h"

#include <cstdint>

namespace velklib
{
	// The instrument's own parameter numbers, as carried by a parameter-send message.
	using ParameterCursor = uint8_t;

	// Moves values between parameters (plain values) and patch fields (raw values),
	// and between patch fields and the instrument's parameter-send messages.
	class ParameterConverter
	{
	public:
		using ParameterChange = Sysex::ParameterChange;

		static bool getValue(int& value, EParam param, const SinglePreset& preset);
		static bool toSingle(SinglePreset& preset, EParam param, int value);
		static bool getValue(int& value, EParam param, const MultiPreset& preset);
		static bool toMulti(MultiPreset& preset, EParam param, int value);

		// The parameter number of `param`, 0 when it has none; sets `source` for source parameters.
		static ParameterCursor toCursor(uint8_t& source, EParam param);
		// Applies a received parameter change; false when it is rejected.
		static bool toSingle(SinglePreset& preset, const ParameterChange& change);
		// The raw byte a parameter number addresses.
		static bool fromSingle(uint8_t& value, const SinglePreset& preset, ParameterCursor cursor, uint8_t source);
	};

	bool toSingleSource(SingleSource& source, const Sysex::ParameterChange& change);
	bool fromSingleSource(uint8_t& value, const SingleSource& source, ParameterCursor cursor);
}
