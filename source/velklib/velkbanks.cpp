/*
 * Builds the factory presets once per process by parsing each embedded bank dump into file-scope
 * lists of singles and multis. For each bank that holds presets of a kind, it also records a
 * StorageInfo giving that bank's slice of the list. Each PresetBanks instance copies those lists
 * into its own editable banks. The static queries map a flat preset index back to its bank and
 * format display numbers such as IB-2 or P001. initFactoryData must have run before the lists are
 * read: most static accessors call it themselves, while getStorageInfos returns whatever the lists
 * hold at the time.
 */
#include "velkbanks.h"

#include "logging.h"
#include "velksysex.h"
#include "velkwaveforms.h"

#include "velkdata/velkdata.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

namespace velklib
{
	namespace
	{
		// The factory presets of every bank, built once by PresetBanks::initFactoryData
		// and only read after.
		std::vector<SinglePreset> factorySingles;
		std::vector<MultiPreset> factoryMultis;
		// An offset indexes into the factory list of its own kind, and a bank with no presets of a
		// kind gets no entry in that kind's list, so a position in these lists need not equal the
		// bank number.
		std::vector<PresetBanks::StorageInfo> factorySinglesStorageInfo;
		std::vector<PresetBanks::StorageInfo> factoryMultisStorageInfo;

		// The tables below are indexed by bank number and must each hold kBankCount entries in the
		// same bank order.
		constexpr unsigned kBankCount = kFactoryBankCount;
		constexpr int kTypeInternal = 0;
		constexpr int kTypeSisterModule = 2;
		constexpr unsigned kSinglesPerLocation = 32;

		// Each dump's length in bytes is at the same index of sysexDataSizes.
		const uint8_t* const sysexDatas[kBankCount] = {
		    velkdata::getData_sysex_VELKINT(), velkdata::getData_sysex_A101(), velkdata::getData_sysex_A102(),
		    velkdata::getData_sysex_A103(),    velkdata::getData_sysex_A104(), velkdata::getData_sysex_A105(),
		    velkdata::getData_sysex_A200(),    velkdata::getData_sysex_E101(), velkdata::getData_sysex_E102(),
		    velkdata::getData_sysex_J101(),    velkdata::getData_sysex_J102(), velkdata::getData_sysex_J103(),
		    velkdata::getData_sysex_Tesmo(),
		};
		const uint32_t sysexDataSizes[kBankCount] = {
		    velkdata::getDataSize_sysex_VELKINT(), velkdata::getDataSize_sysex_A101(),
		    velkdata::getDataSize_sysex_A102(),    velkdata::getDataSize_sysex_A103(),
		    velkdata::getDataSize_sysex_A104(),    velkdata::getDataSize_sysex_A105(),
		    velkdata::getDataSize_sysex_A200(),    velkdata::getDataSize_sysex_E101(),
		    velkdata::getDataSize_sysex_E102(),    velkdata::getDataSize_sysex_J101(),
		    velkdata::getDataSize_sysex_J102(),    velkdata::getDataSize_sysex_J103(),
		    velkdata::getDataSize_sysex_Tesmo(),
		};
		const char* const storageNamesLong[kBankCount] = {
		    "Morvane Velk Factory", "Velk ROM Card A1-01", "Velk ROM Card A1-02", "Velk ROM Card A1-03",
		    "Velk ROM Card A1-04",  "Velk ROM Card A1-05", "Velk ROM Card A2-00", "Velk ROM Card E1-01",
		    "Velk ROM Card E1-02",  "Velk ROM Card J1-01", "Velk ROM Card J1-02", "Velk ROM Card J1-03",
		    "Morvane Tesmo Module",
		};
		const char* const storageNamesShort[kBankCount] = {
		    "Velk Int",  "ROM A1-01", "ROM A1-02", "ROM A1-03", "ROM A1-04", "ROM A1-05", "ROM A2-00",
		    "ROM E1-01", "ROM E1-02", "ROM J1-01", "ROM J1-02", "ROM J1-03", "Tesmo Int",
		};
		// The type written into each bank's StorageInfo; getPresetNumberAsName chooses its
		// numbering by comparing it with kTypeInternal and kTypeSisterModule.
		const int storageTypes[kBankCount] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};

		// Makes concurrent first calls of initFactoryData run buildFactoryData once while the
		// other callers wait for it to finish.
		std::once_flag g_factoryDataOnce;

		PresetBanks::StorageInfo makeStorageInfo(unsigned bank, size_t offset, size_t count)
		{
			return {static_cast<int>(bank),        storageTypes[bank],
			        storageNamesShort[bank],       storageNamesLong[bank],
			        static_cast<unsigned>(offset), static_cast<unsigned>(count)};
		}

		void buildFactoryData()
		{
			// If an earlier attempt threw partway, std::call_once lets the next call run this
			// again, and clearing keeps that run from appending to half-built lists.
			factorySingles.clear();
			factoryMultis.clear();
			factorySinglesStorageInfo.clear();
			factoryMultisStorageInfo.clear();
			for (unsigned bank = 0; bank < kBankCount; ++bank)
			{
				Sysex::SysexResult result;
				Sysex::readBuffer(result, getFactoryDump(bank), Sysex::kAnyChannel);
				// The offset is taken before the append below, so it is the bank's first index:
				// after 64 earlier singles, a bank of 128 gets offset 64 and covers indices
				// 64..191.
				if (!result.singles.empty())
					factorySinglesStorageInfo.push_back(
					    makeStorageInfo(bank, factorySingles.size(), result.singles.size()));
				if (!result.multis.empty())
					factoryMultisStorageInfo.push_back(
					    makeStorageInfo(bank, factoryMultis.size(), result.multis.size()));
				factorySingles.insert(factorySingles.end(), result.singles.begin(), result.singles.end());
				factoryMultis.insert(factoryMultis.end(), result.multis.begin(), result.multis.end());
			}
		}

		// The name as a string, up to its terminator.
		std::string nameOf(const char* name) { return std::string(name, strnlen(name, kNameLength)); }

		// Sets the ten name characters to the start of `name`, space-padded; true when the name changed.
		bool rename(char* presetName, const std::string& name)
		{
			const std::string before = nameOf(presetName);
			// Characters of `name` past kNameLength are dropped and missing ones become spaces;
			// the terminator written at kNameLength needs a buffer of kNameLength + 1. Renaming a
			// preset already named "Bass" plus padding to "Bass" gives the same padded string, so
			// the result is false.
			for (unsigned i = 0; i < kNameLength; ++i)
				presetName[i] = i < name.size() ? name[i] : ' ';
			presetName[kNameLength] = 0;
			return nameOf(presetName) != before;
		}

		// Presets missing at the end of a bank come from the factory list.
		template <typename Preset>
		void topUp(std::vector<Preset>& bank, const std::vector<Preset>& factory)
		{
			// A stored bank of 3 against a factory list of 5 gets factory entries 3 and 4
			// appended; a bank at least as long is left as it is.
			if (bank.size() < factory.size())
				bank.insert(bank.end(), factory.begin() + static_cast<std::ptrdiff_t>(bank.size()), factory.end());
		}
	}

	std::vector<uint8_t> getFactoryDump(unsigned bank)
	{
		// Copies the embedded bytes into a new vector; `bank` must be below kBankCount.
		return {sysexDatas[bank], sysexDatas[bank] + sysexDataSizes[bank]};
	}

	PresetBanks::PresetBanks()
	{
		// The banks start as copies of the factory lists, so those must be built first.
		initFactoryData();
		singles = factorySingles;
		multis = factoryMultis;
	}

	void PresetBanks::initFactoryData() { std::call_once(g_factoryDataOnce, buildFactoryData); }

	unsigned PresetBanks::singleCount()
	{
		initFactoryData();
		return static_cast<unsigned>(factorySingles.size());
	}

	unsigned PresetBanks::multiCount()
	{
		initFactoryData();
		return static_cast<unsigned>(factoryMultis.size());
	}

	const std::vector<PresetBanks::StorageInfo>& PresetBanks::getStorageInfos(PlayMode mode)
	{
		return mode == PlayMode::Single ? factorySinglesStorageInfo : factoryMultisStorageInfo;
	}

	const PresetBanks::StorageInfo* PresetBanks::getStorageInfoFromPresetIndex(unsigned index, PlayMode mode)
	{
		// The count query also builds the lists before getStorageInfos reads them; an index inside
		// no bank's range falls through to nullptr.
		const unsigned count = mode == PlayMode::Single ? singleCount() : multiCount();
		if (index >= count)
			return nullptr;
		for (const StorageInfo& info : getStorageInfos(mode))
			if (index >= info.offset && index < info.offset + info.count)
				return &info;
		return nullptr;
	}

	const SinglePreset& PresetBanks::getFactorySingle(unsigned index)
	{
		initFactoryData();
		return factorySingles[index];
	}

	const MultiPreset& PresetBanks::getFactoryMulti(unsigned index)
	{
		initFactoryData();
		return factoryMultis[index];
	}

	std::string PresetBanks::getFactoryPresetName(unsigned index, PlayMode mode)
	{
		return nameOf(mode == PlayMode::Single ? getFactorySingle(index).name : getFactoryMulti(index).name);
	}

	std::string PresetBanks::getPresetNumberAsName(unsigned index, PlayMode mode)
	{
		char text[16];
		const StorageInfo* info = getStorageInfoFromPresetIndex(index, mode);
		if (!info)
		{
			// An index with no bank takes its letter and digit from its own bits: 12 gives (12 >>
			// 3) & 3 = 1, so 'B', and (12 & 7) + 1 = 5, so "?B-5".
			std::snprintf(text, sizeof(text), "%c%c-%d", '?', 'A' + ((index >> 3) & 3), (index & 7) + 1);
			return text;
		}
		// The position within the bank, counted from its first preset.
		const unsigned d = index - info->offset;
		// Numbered from 1 in three digits: d = 0 gives "P001".
		if (info->type == kTypeSisterModule)
		{
			std::snprintf(text, sizeof(text), "P%03u", d + 1);
			return text;
		}
		// In each run of 64 presets, the first kSinglesPerLocation get an upper-case letter and
		// the rest lower case. Letters A..D change every 8 presets and digits run 1..8 within
		// them. In an internal bank, d = 9 gives "IB-2", while d = 42 is 32 or more, so it gives
		// "iB-3". Types other than internal use E or e.
		const bool upper = (d & 63) < kSinglesPerLocation;
		const char storage = info->type == kTypeInternal ? (upper ? 'I' : 'i') : (upper ? 'E' : 'e');
		std::snprintf(text, sizeof(text), "%c%c-%u", storage, 'A' + ((d >> 3) & 3), (d & 7) + 1);
		return text;
	}

	std::string PresetBanks::getSingleNumberAsName(unsigned index)
	{
		return getPresetNumberAsName(index, PlayMode::Single);
	}

	std::string PresetBanks::getMultiNumberAsName(unsigned index)
	{
		return getPresetNumberAsName(index, PlayMode::Multi);
	}

	unsigned PresetBanks::getSinglesOffsetForMulti(size_t multiIndex)
	{
		// Indices too large for unsigned give 0 before the narrowing cast below could wrap them.
		if (multiIndex > UINT32_MAX)
			return 0;
		const StorageInfo* info = getStorageInfoFromPresetIndex(static_cast<unsigned>(multiIndex), PlayMode::Multi);
		if (!info)
			return 0;
		// Takes the offset of the singles list entry whose position equals the multi bank's
		// number.
		return factorySinglesStorageInfo[static_cast<size_t>(info->index)].offset;
	}

	void PresetBanks::dumpSingle(const SinglePreset& single)
	{
		// Line by line from the patch, without building text first: a program change on the
		// audio thread dumps the single it switches to.
		LOG("Single ", std::string_view(single.name, strnlen(single.name, kNameLength)), ":");
		for (unsigned s = 0; s < kSourceCount; ++s)
		{
			const SingleSource& source = single.sources[s];
			LOG(" S", s + 1, ":");
			LOG("  coarse=", source.coarse, ", fine=", source.fine);
			LOG("  wave=", unsigned(source.wave), " ", Waveforms::getName(source.wave));
			LOG("  env: level=", source.envLevel, ", dadsr=", source.envDelay, " ", source.envAttack, " ",
			    source.envDecay, " ", source.envSustain, " ", source.envRelease);
		}
		LOG("ampMod S1S2=", single.ampModS1S2, ", S3S4=", single.ampModS3S4);
	}

	bool PresetBanks::isSingleModified(unsigned index) const
	{
		// Indices beyond either list report false; otherwise the presets' operator== decides.
		return index < singles.size() && index < factorySingles.size() && !(singles[index] == factorySingles[index]);
	}

	bool PresetBanks::isMultiModified(unsigned index) const
	{
		return index < multis.size() && index < factoryMultis.size() && !(multis[index] == factoryMultis[index]);
	}

	bool PresetBanks::storeSingle(unsigned index, const SinglePreset& preset)
	{
		// Storing an equal preset returns false, so the caller can skip announcing it; `index`
		// must lie within the bank.
		if (preset == singles[index])
			return false;
		singles[index] = preset;
		return true;
	}

	bool PresetBanks::storeMulti(unsigned index, const MultiPreset& preset)
	{
		if (preset == multis[index])
			return false;
		multis[index] = preset;
		return true;
	}

	// Edits the name in place, so the voices playing the current single see it at once.
	bool PresetBanks::renameCurrentSingle(const std::string& name) { return rename(singles[currentSingle].name, name); }

	bool PresetBanks::renameCurrentMulti(const std::string& name) { return rename(multis[currentMulti].name, name); }

	void PresetBanks::replaceSingles(std::vector<SinglePreset> presets)
	{
		// The vector is taken by value and moved in, then topped up to the factory length.
		singles = std::move(presets);
		topUp(singles, factorySingles);
	}

	void PresetBanks::replaceMultis(std::vector<MultiPreset> presets)
	{
		multis = std::move(presets);
		topUp(multis, factoryMultis);
	}
}
