/*
 * Assembles every factory bank in order: the ten card banks are built once into Cards, the
 * internal bank and card J1-03 are derived from them, the module bank stands alone, and each bank
 * is checked by name.
 */
#include "banks.h"

namespace factory
{
	std::vector<NamedBank> library()
	{
		const Cards cards{cardA101(), cardA102(), cardA103(), cardA104(), cardA105(),
		                  cardA200(), cardE101(), cardE102(), cardJ101(), cardJ102()};
		std::vector<NamedBank> banks = {
		    {"VELKINT", velkInternal(cards)},
		    {"A101", cards.a101},
		    {"A102", cards.a102},
		    {"A103", cards.a103},
		    {"A104", cards.a104},
		    {"A105", cards.a105},
		    {"A200", cards.a200},
		    {"E101", cards.e101},
		    {"E102", cards.e102},
		    {"J101", cards.j101},
		    {"J102", cards.j102},
		    {"J103", cardJ103(cards)},
		    {"Tesmo", tesmoModule()},
		};
		for (const NamedBank& named : banks)
			named.bank.checkComplete(named.name);
		return banks;
	}
}
