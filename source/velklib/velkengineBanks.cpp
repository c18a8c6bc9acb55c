// The engine's side of its preset banks: every change to them is applied to what plays
// and announced to the listener, and presets and parameters leave as system-exclusive.

#include "velkengine.h"

#include "parameterconverter.h"

#include <cmath>

namespace velklib
{
	namespace
	{
		constexpr unsigned kMultisPerLocation = 32;
	}

	bool Engine::storeSingle(uint32_t index, const SinglePreset& preset)
	{
		if (index >= banks.getSingles().size())
			return false;
		if (!banks.storeSingle(index, preset))
			return true;
		if (index == banks.getCurrentSingleIndex())
			onActiveSingleReplaced();
		listener->onSingleModified(index);
		return true;
	}

	bool Engine::storeMulti(uint32_t index, const MultiPreset& preset)
	{
		if (index >= banks.getMultis().size())
			return false;
		if (!banks.storeMulti(index, preset))
			return true;
		if (index == banks.getCurrentMultiIndex())
			onActiveMultiReplaced();
		listener->onMultiModified(index);
		return true;
	}

	bool Engine::storeSingles(uint32_t first, const std::vector<SinglePreset>& presets)
	{
		const size_t size = banks.getSingles().size();
		if (presets.empty() || first > size || presets.size() > size - first)
			return false;
		bool changed = false;
		for (uint32_t i = 0; i < presets.size(); ++i)
		{
			if (!banks.storeSingle(first + i, presets[i]))
				continue;
			changed = true;
			if (first + i == banks.getCurrentSingleIndex())
				onActiveSingleReplaced();
		}
		if (changed)
			listener->onSinglesModified(first, static_cast<uint32_t>(presets.size()));
		return changed;
	}

	bool Engine::storeMultis(uint32_t first, const std::vector<MultiPreset>& presets)
	{
		const size_t size = banks.getMultis().size();
		if (presets.empty() || first > size || presets.size() > size - first)
			return false;
		bool changed = false;
		for (uint32_t i = 0; i < presets.size(); ++i)
		{
			if (!banks.storeMulti(first + i, presets[i]))
				continue;
			changed = true;
			if (first + i == banks.getCurrentMultiIndex())
				onActiveMultiReplaced();
		}
		if (changed)
			listener->onMultisModified(first, static_cast<uint32_t>(presets.size()));
		return changed;
	}

	// The voices play the replaced preset no longer; the parameters show the new one.
	void Engine::onActiveSingleReplaced()
	{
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
		const ParameterCursor cursor = ParameterConverter::toCursor(source, param);
		if (cursor == 0)
			return false;

		SinglePreset single = banks.getCurrentSingle();
		const CParam& descriptor = g_params[param];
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
