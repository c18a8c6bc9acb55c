#pragma once

#include "parameter.h"
#include "velkpreset.h"
#include "velktypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velklib
{
	// The preset banks: the process-wide factory lists built once from the embedded dumps,
	// and every engine's own editable copy of them. The engine derives from this class and
	// implements the hooks that need its voices, parameters and configuration.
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

		explicit PresetBanks(IEngineListener* listener);
		virtual ~PresetBanks() = default;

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

		// Bank stores: false for an index beyond the bank. Storing the active preset re-applies it.
		bool setSingle(unsigned index, const SinglePreset& preset);
		bool setMulti(unsigned index, const MultiPreset& preset);
		bool setSingles(unsigned first, const std::vector<SinglePreset>& presets);
		bool setMultis(unsigned first, const std::vector<MultiPreset>& presets);

		bool isSingleModified(unsigned index) const;
		bool isMultiModified(unsigned index) const;
		bool restoreFactorySingle(unsigned index);
		bool restoreFactoryMulti(unsigned index);

		// Renames the active preset: the first ten characters, space-padded.
		void setCurrentSingleName(const std::string& name);
		void setCurrentMultiName(const std::string& name);

		// Send as system-exclusive through the listener. `target` is the instrument's number:
		// singles 0..127 (location in bits 5-6), multis 0..63 (32..63 on the card).
		bool sendSingle(unsigned index, uint8_t target) const;
		bool sendMulti(unsigned index, uint8_t target) const;
		// Sends one parameter of the active single as a parameter change; `value` is normalised 0..1.
		bool sendParameterAsSysex(EParam param, float value) const;

		std::vector<SinglePreset> singles;
		std::vector<MultiPreset> multis;
		uint32_t currentSingle = 0;
		uint32_t currentMulti = 0;

	protected:
		// The active single (multi) was replaced in the bank: clear all voices and apply it to the parameters.
		virtual void onActiveSingleReplaced() = 0;
		virtual void onActiveMultiReplaced() = 0;
		virtual const EngineConfig& getEngineConfig() const = 0;

		IEngineListener* listener;

	private:
		void sendSysex(const std::vector<uint8_t>& bytes) const;
		uint8_t replyChannel() const;
	};

	constexpr unsigned kFactoryBankCount = 13;
	// The embedded dump of factory bank 0..12, as the instrument would send it.
	std::vector<uint8_t> getFactoryDump(unsigned bank);

	// The factory presets of every bank, built once by PresetBanks::initFactoryData.
	extern std::vector<SinglePreset> factorySingles;
	extern std::vector<MultiPreset> factoryMultis;
	extern std::vector<PresetBanks::StorageInfo> factorySinglesStorageInfo;
	extern std::vector<PresetBanks::StorageInfo> factoryMultisStorageInfo;
}
