#pragma once

#include "velkpreset.h"
#include "velktypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velklib
{
	// The preset banks: the factory lists, built once per process from the embedded dumps
	// and read-only from then on, and one editable copy of them with its current single
	// and multi. The copy knows nothing of voices, parameters or listeners: the engine
	// that owns it makes every change and announces it.
	class PresetBanks
	{
	public:
		// One bank of presets.
		struct StorageInfo
		{
			int index = 0; // bank number 0..12
			int type = 0;  // 0 internal, 1 ROM card, 2 sister module
			std::string shortName;
			std::string longName;
			unsigned offset = 0; // index of the bank's first preset in the factory list of its kind
			unsigned count = 0;  // number of presets of that kind in the bank
		};

		// Builds the factory lists once per process, also when engines start on several threads.
		static void initFactoryData();

		static unsigned singleCount();
		static unsigned multiCount();
		// The bank list of the kind; empty until the lists are built.
		static const std::vector<StorageInfo>& getStorageInfos(PlayMode mode);
		// The bank holding preset `index` of the kind, or nullptr.
		static const StorageInfo* getStorageInfoFromPresetIndex(unsigned index, PlayMode mode);
		// `index` must be valid.
		static const SinglePreset& getFactorySingle(unsigned index);
		static const MultiPreset& getFactoryMulti(unsigned index);
		static std::string getFactoryPresetName(unsigned index, PlayMode mode);
		// Display numbers: IA-1 ... eD-8 in the instrument's banks, P001 ... P200 in the sister module's.
		static std::string getPresetNumberAsName(unsigned index, PlayMode mode);
		static std::string getSingleNumberAsName(unsigned index);
		static std::string getMultiNumberAsName(unsigned index);
		// Index of the first single of the bank that the multi belongs to; 0 for an unknown multi.
		static unsigned getSinglesOffsetForMulti(size_t multiIndex);
		static void dumpSingle(const SinglePreset& single);

		// A copy of the factory lists, with the first single and multi current.
		PresetBanks();

		const std::vector<SinglePreset>& getSingles() const { return singles; }
		const std::vector<MultiPreset>& getMultis() const { return multis; }
		uint32_t getCurrentSingleIndex() const { return currentSingle; }
		uint32_t getCurrentMultiIndex() const { return currentMulti; }
		const SinglePreset& getCurrentSingle() const { return singles[currentSingle]; }
		const MultiPreset& getCurrentMulti() const { return multis[currentMulti]; }
		// Whether the preset differs from the factory preset at its index; false beyond the bank.
		bool isSingleModified(unsigned index) const;
		bool isMultiModified(unsigned index) const;

		// The changes, made by the engine; indices must lie within the banks.
		// Stores `preset` into the bank; false when the bank held it already.
		bool storeSingle(unsigned index, const SinglePreset& preset);
		bool storeMulti(unsigned index, const MultiPreset& preset);
		// Only records which preset is current: switching to it is the engine's.
		void setCurrentSingleIndex(uint32_t index) { currentSingle = index; }
		void setCurrentMultiIndex(uint32_t index) { currentMulti = index; }
		// The current preset, for the parameter path to edit in place: the voices playing it
		// hear the edit.
		SinglePreset& editCurrentSingle() { return singles[currentSingle]; }
		MultiPreset& editCurrentMulti() { return multis[currentMulti]; }
		// Renames the current preset: the first ten characters of `name`, space-padded.
		// True when the name changed.
		bool renameCurrentSingle(const std::string& name);
		bool renameCurrentMulti(const std::string& name);
		// Replaces a whole bank by stored presets; presets missing at its end come from
		// the factory lists.
		void replaceSingles(std::vector<SinglePreset> presets);
		void replaceMultis(std::vector<MultiPreset> presets);

	private:
		std::vector<SinglePreset> singles;
		std::vector<MultiPreset> multis;
		uint32_t currentSingle = 0;
		uint32_t currentMulti = 0;
	};

	constexpr unsigned kFactoryBankCount = 13;
	// The embedded dump of factory bank 0..12, as the instrument would send it.
	std::vector<uint8_t> getFactoryDump(unsigned bank);
}
