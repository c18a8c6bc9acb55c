// The engine's side of its preset banks: every change to them is applied to what plays
// and announced to the listener, and presets and parameters leave as system-exclusive.

#include "velkengine.h"

#include "parameterconverter.h"

#include <cmath>
#include <span>

namespace velklib
{
	namespace
	{
		constexpr unsigned kMultisPerLocation = 32;

		// Whether `count` presets from `first` on lie within a bank of `size`; no run is empty.
		bool fits(size_t size, uint32_t first, size_t count)
		{
			// Checking `first <= size` first keeps `size - first` from wrapping. With a bank of
			// 128, first 120 and count 10, the test is 10 <= 8, so the run is refused.
			return count > 0 && first <= size && count <= size - first;
		}

		// Stores presets from `first` on through `store`, which tells whether the bank
		// changed; `activeReplaced` runs when the preset at `active` changes. True when
		// any changed.
		template <typename Preset, typename Store, typename ActiveReplaced>
		bool storeEach(uint32_t first, std::span<const Preset> presets, uint32_t active, Store store,
		               ActiveReplaced activeReplaced)
		{
			// The result tells whether any store changed the bank, not whether every one did.
			bool changed = false;
			for (uint32_t i = 0; i < presets.size(); ++i)
			{
				if (!store(first + i, presets[i]))
					continue;
				changed = true;
				// The active index is read once before the loop. So a run that covers the active
				// preset replaces it at that point, and the later presets are stored afterwards.
				if (first + i == active)
					activeReplaced();
			}
			return changed;
		}
	}

	bool Engine::storeSingle(uint32_t index, const SinglePreset& preset)
	{
		// The result is only whether the index lies in the bank. Storing a preset identical to the
		// stored one returns true and sends no notice.
		const bool inBank = index < banks.getSingles().size();
		if (inBank && storeSinglesFrom(index, {&preset, 1}))
			listener->onSingleModified(index);
		return inBank;
	}

	bool Engine::storeMulti(uint32_t index, const MultiPreset& preset)
	{
		const bool inBank = index < banks.getMultis().size();
		if (inBank && storeMultisFrom(index, {&preset, 1}))
			listener->onMultiModified(index);
		return inBank;
	}

	bool Engine::storeSingles(uint32_t first, const std::vector<SinglePreset>& presets)
	{
		// One notice covers the whole run, including presets that were stored unchanged. False
		// means either the run does not fit or nothing changed.
		const bool changed = fits(banks.getSingles().size(), first, presets.size()) && storeSinglesFrom(first, presets);
		if (changed)
			listener->onSinglesModified(first, static_cast<uint32_t>(presets.size()));
		return changed;
	}

	bool Engine::storeMultis(uint32_t first, const std::vector<MultiPreset>& presets)
	{
		const bool changed = fits(banks.getMultis().size(), first, presets.size()) && storeMultisFrom(first, presets);
		if (changed)
			listener->onMultisModified(first, static_cast<uint32_t>(presets.size()));
		return changed;
	}

	bool Engine::storeSinglesFrom(uint32_t first, std::span<const SinglePreset> presets)
	{
		// banks.storeSingle reports whether the bank actually changed, which decides both the
		// return value and the replacement handling.
		const auto store = [this](uint32_t index, const SinglePreset& preset) {
			return banks.storeSingle(index, preset);
		};
		return storeEach(first, presets, banks.getCurrentSingleIndex(), store, [this] { onActiveSingleReplaced(); });
	}

	bool Engine::storeMultisFrom(uint32_t first, std::span<const MultiPreset> presets)
	{
		const auto store = [this](uint32_t index, const MultiPreset& preset) {
			return banks.storeMulti(index, preset);
		};
		return storeEach(first, presets, banks.getCurrentMultiIndex(), store, [this] { onActiveMultiReplaced(); });
	}

	// The voices play the replaced preset no longer; the parameters show the new one.
	void Engine::onActiveSingleReplaced()
	{
		// The voices are stopped first so nothing keeps sounding from the old preset. The listener
		// is told last, once the parameters already show the new one.
		clearAllVoices();
		applySingleToParameters(banks.getCurrentSingle());
		listener->onActiveSingleModified(banks.getCurrentSingleIndex());
	}

	void Engine::onActiveMultiReplaced()
	{
		clearAllVoices();
		applyMultiToParameters(banks.getCurrentMulti());
		listener->onActiveMultiModified(banks.getCurrentMultiIndex());
	}

	bool Engine::restoreFactorySingle(uint32_t index)
	{
		// The factory preset is stored only when the bank entry differs from it. A successful
		// store returns true because the index is in the bank.
		return banks.isSingleModified(index) && storeSingle(index, PresetBanks::getFactorySingle(index));
	}

	bool Engine::restoreFactoryMulti(uint32_t index)
	{
		return banks.isMultiModified(index) && storeMulti(index, PresetBanks::getFactoryMulti(index));
	}

	void Engine::setCurrentSingleName(const std::string& name)
	{
		if (banks.renameCurrentSingle(name))
			listener->onActiveSingleModified(banks.getCurrentSingleIndex());
	}

	void Engine::setCurrentMultiName(const std::string& name)
	{
		if (banks.renameCurrentMulti(name))
			listener->onActiveMultiModified(banks.getCurrentMultiIndex());
	}

	uint8_t Engine::replyChannel() const
	{
		return config.midiReceiveOmni ? 0 : static_cast<uint8_t>(config.midiReceiveChannel);
	}

	bool Engine::sendSingle(uint32_t index, uint8_t target) const
	{
		// A target with bit 7 set is not a 7-bit MIDI value and is refused. Target 69 gives
		// location 69 >> 5 = 2 and number 69 & 0x3F = 5.
		if (index >= banks.getSingles().size() || (target & 0x80))
			return false;
		std::vector<uint8_t> bytes;
		const auto location = static_cast<StorageLocation>(target >> 5);
		if (!Sysex::writeSingle(bytes, banks.getSingles()[index], replyChannel(), location, target & 0x3F))
			return false;
		sendSysex(std::move(bytes));
		return true;
	}

	bool Engine::sendMulti(uint32_t index, uint8_t target) const
	{
		// Targets from 64 up are refused. The location is 0 or 2, depending on which half of 32
		// the target falls in.
		if (index >= banks.getMultis().size() || target >= 2 * kMultisPerLocation)
			return false;
		std::vector<uint8_t> bytes;
		const auto location = static_cast<StorageLocation>(target / kMultisPerLocation * 2);
		if (!Sysex::writeMulti(bytes, banks.getMultis()[index], replyChannel(), location, target % kMultisPerLocation))
			return false;
		sendSysex(std::move(bytes));
		return true;
	}

	bool Engine::sendParameterAsSysex(EParam param, float value) const
	{
		if (!config.midiSendSysex)
			return false;
		uint8_t source = 0;
		// toCursor also fills `source`. A cursor of 0 means the parameter has no parameter-change
		// message, and nothing is sent.
		const ParameterCursor cursor = ParameterConverter::toCursor(source, param);
		if (cursor == 0)
			return false;

		// The new value is written into a copy of the active single, so the bank stays untouched.
		// The raw byte is then read back at the cursor from that copy.
		SinglePreset single = banks.getCurrentSingle();
		const CParam& descriptor = g_params[param];
		// The value is turned into the plain setting by rounding. With min 0 and range 99, a value
		// of 0.5 gives lround(49.5) = 50.
		const auto plain = static_cast<int>(std::lround(value * descriptor.m_range + descriptor.m_min));
		if (!ParameterConverter::toSingle(single, param, plain))
			return false;
		uint8_t raw = 0;
		if (!ParameterConverter::fromSingle(raw, single, cursor, source))
			return false;

		std::vector<uint8_t> bytes;
		Sysex::writeParameterChange(bytes, replyChannel(), {cursor, source, raw});
		sendSysex(std::move(bytes));
		return true;
	}
}
