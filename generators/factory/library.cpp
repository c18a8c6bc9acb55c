#include "banks.h"

namespace factory
{
	std::vector<NamedBank> library()
	{
		std::vector<NamedBank> banks = {
		    {"VELKINT", velkInternal()}, {"A101", cardA101()}, {"A102", cardA102()}, {"A103", cardA103()},
		    {"A104", cardA104()},        {"A105", cardA105()}, {"A200", cardA200()}, {"E101", cardE101()},
		    {"E102", cardE102()},        {"J101", cardJ101()}, {"J102", cardJ102()}, {"J103", cardJ103()},
		    {"Tesmo", tesmoModule()},
		};
		for (const NamedBank& named : banks)
			named.bank.checkComplete(named.name);
		return banks;
	}
}
