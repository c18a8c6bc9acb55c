#pragma once

#include "patchKit.h"

#include <vector>

// The factory library, one function per bank, each defined in banks/<bank>.cpp.
namespace factory
{
	Bank cardA101();    // keys
	Bank cardA102();    // strings and pads
	Bank cardA103();    // brass and winds
	Bank cardA104();    // basses and leads
	Bank cardA105();    // organs and voices
	Bank cardA200();    // mallets and bells
	Bank cardE101();    // percussion and effects
	Bank cardE102();    // ethnic
	Bank cardJ101();    // synth textures
	Bank cardJ102();    // guitars and plucked strings
	Bank tesmoModule(); // the sister module's 200 singles

	// The cards that the internal bank and J1-03 take singles from, each built once.
	struct Cards
	{
		Bank a101, a102, a103, a104, a105, a200, e101, e102, j101, j102;
	};

	Bank velkInternal(const Cards& cards); // VELKINT: a showcase of everything
	Bank cardJ103(const Cards& cards);     // splits and layers

	// One bank under the name of its dump.
	struct NamedBank
	{
		const char* name;
		Bank bank;
	};

	// The thirteen banks in the instrument's order, each checked complete.
	std::vector<NamedBank> library();
}
