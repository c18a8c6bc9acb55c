// The engine state blob: configuration, play mode, parameters, the front end's own
// data, both banks as system-exclusive bank dumps, and the current presets.

#include "velkengine.h"

#include "logging.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace velklib
{
	namespace
	{
		constexpr uint32_t kStateVersion = 4;
		constexpr uint32_t kPresetsPerDump = 32;

		template <typename T>
		std::vector<uint8_t>& operator<<(std::vector<uint8_t>& out, const T& value)
		{
			static_assert(std::is_trivially_copyable_v<T>);
			const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
			out.insert(out.end(), bytes, bytes + sizeof(T));
			return out;
		}

		// Reads a blob front to back and never past its end: a read that does not fit
		// fails and leaves the value alone.
		class BlobReader
		{
		public:
			explicit BlobReader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

			template <typename T>
			bool read(T& value)
			{
				static_assert(std::is_trivially_copyable_v<T>);
				if (remaining() < sizeof(T))
					return false;
				std::memcpy(&value, bytes.data() + pos, sizeof(T));
				pos += sizeof(T);
				return true;
			}

			// Takes `count` bytes, or nothing (and false) when fewer remain.
			bool take(std::vector<uint8_t>& out, size_t count)
			{
				if (remaining() < count)
					return false;
				out.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + count));
				pos += count;
				return true;
			}

			bool skip(size_t count)
			{
				if (remaining() < count)
					return false;
				pos += count;
				return true;
			}

			void takeRest(std::vector<uint8_t>& out) { take(out, remaining()); }
			size_t remaining() const { return bytes.size() - pos; }

		private:
			const std::vector<uint8_t>& bytes;
			size_t pos = 0;
		};

		// A bank as consecutive dumps of at most 32 presets, alternating the two storage halves.
		template <typename Preset, typename Write>
		std::vector<uint8_t> writeBank(const std::vector<Preset>& bank, uint32_t locationStep, Write write)
		{
			std::vector<uint8_t> section;
			std::vector<uint8_t> dump;
			for (size_t first = 0; first < bank.size(); first += kPresetsPerDump)
			{
				const size_t end = std::min(first + kPresetsPerDump, bank.size());
				const auto location = static_cast<StorageLocation>((first / kPresetsPerDump) % 2 * locationStep);
				write(
				    dump,
				    std::vector<Preset>(bank.begin() + static_cast<long>(first), bank.begin() + static_cast<long>(end)),
				    0, location, 0);
				section.insert(section.end(), dump.begin(), dump.end());
			}
			return section;
		}

		// Everything a blob holds, read before anything is applied.
		struct StoredState
		{
			uint32_t version = 0;
			std::vector<uint8_t> config;
			uint32_t playMode = 0;
			std::vector<float> parameters;
			std::vector<uint8_t> custom;
			uint32_t currentSingle = 0;
			std::vector<SinglePreset> singles;
			uint32_t currentMulti = 0;
			bool hasMultis = false;
			std::vector<MultiPreset> multis;
		};

		std::vector<SinglePreset> parseSingles(const std::vector<uint8_t>& bytes)
		{
			Sysex::SysexResult result;
			Sysex::readBuffer(result, bytes, Sysex::kAnyChannel);
			return std::move(result.singles);
		}

		// Reads the sections of a blob; false when a field is cut off.
		bool readStoredState(StoredState& state, const std::vector<uint8_t>& in)
		{
			BlobReader reader(in);
			uint32_t configSize = 0;
			if (!reader.read(configSize))
				return false;
			const size_t covered = std::min<size_t>(configSize, sizeof(EngineConfig));
			if (!reader.take(state.config, covered) || !reader.skip(configSize - covered))
				return false;
			if (state.version >= 3 && !reader.read(state.playMode))
				return false;

			uint32_t parameterCount = 0;
			if (!reader.read(parameterCount) || reader.remaining() / sizeof(float) < parameterCount)
				return false;
			state.parameters.resize(parameterCount);
			for (float& value : state.parameters)
				reader.read(value);

			uint32_t customSize = 0;
			if (state.version >= 2 && (!reader.read(customSize) || !reader.take(state.custom, customSize)))
				return false;

			uint32_t singleCount = 0;
			if (!reader.read(state.currentSingle) || !reader.read(singleCount))
				return false;
			std::vector<uint8_t> section;
			if (state.version <= 2)
			{
				reader.takeRest(section);
				state.singles = parseSingles(section);
				return true;
			}
			uint32_t singlesSize = 0;
			if (!reader.read(singlesSize))
				return false;
			// A section shorter than its size field is left out; reading goes on after the field.
			if (reader.take(section, singlesSize))
				state.singles = parseSingles(section);

			uint32_t multiCount = 0;
			uint32_t multisSize = 0;
			if (!reader.read(state.currentMulti) || !reader.read(multiCount) || !reader.read(multisSize))
				return false;
			if (reader.take(section, multisSize))
			{
				Sysex::SysexResult result;
				Sysex::readBuffer(result, section, Sysex::kAnyChannel);
				state.multis = std::move(result.multis);
				state.hasMultis = true;
			}
			return true;
		}
	}

	bool Engine::saveState(std::vector<uint8_t>& out)
	{
		out << kStateVersion << static_cast<uint32_t>(sizeof(Config)) << config << static_cast<uint32_t>(playMode);
		out << kParamCount;
		for (uint32_t p = 0; p < kParamCount; ++p)
			out << getParameter(static_cast<EParam>(p));

		std::vector<uint8_t> custom;
		listener->serializeCustomData(custom);
		out << static_cast<uint32_t>(custom.size());
		out.insert(out.end(), custom.begin(), custom.end());

		const auto appendSection = [&out](const std::vector<uint8_t>& section) {
			out << static_cast<uint32_t>(section.size());
			out.insert(out.end(), section.begin(), section.end());
		};
		const std::vector<SinglePreset>& singles = banks.getSingles();
		const std::vector<MultiPreset>& multis = banks.getMultis();
		out << banks.getCurrentSingleIndex() << static_cast<uint32_t>(singles.size());
		appendSection(writeBank(singles, 1, Sysex::writeSingles));
		out << banks.getCurrentMultiIndex() << static_cast<uint32_t>(multis.size());
		appendSection(writeBank(multis, 2, Sysex::writeMultis));
		return true;
	}

	bool Engine::loadState(const std::vector<uint8_t>& in)
	{
		if (in.empty())
			return false;
		StoredState state;
		BlobReader versionReader(in);
		versionReader.read(state.version);
		if (state.version < 1 || state.version > kStateVersion)
		{
			LOG("Unable to restore state, unknown version number ", state.version);
			return false;
		}
		const std::vector<uint8_t> afterVersion(in.begin() + static_cast<long>(std::min<size_t>(in.size(), 4)),
		                                        in.end());
		if (!readStoredState(state, afterVersion))
		{
			LOG("Unable to restore state, the data ends inside a field");
			return false;
		}

		// An older or newer configuration record restores the fields both layouts share.
		if (!state.config.empty())
			std::memcpy(&config, state.config.data(), state.config.size());
		if (!state.custom.empty())
			listener->deserializeCustomData(state.custom);

		// Voices play presets of the banks that are about to be replaced.
		multi.killAllVoices();
		banks.replaceSingles(std::move(state.singles));
		// Older blobs hold no multis: the bank stays as it is.
		if (state.hasMultis)
			banks.replaceMultis(std::move(state.multis));

		// Stored indices beyond the banks fall back to the first preset: the engine
		// always has a current single and multi.
		const size_t singleCount = banks.getSingles().size();
		const size_t multiCount = banks.getMultis().size();
		const uint32_t storedSingle = state.currentSingle;
		const uint32_t storedMulti = state.version >= 3 ? state.currentMulti : 0;
		const uint32_t single = storedSingle < singleCount ? storedSingle : 0;
		const uint32_t multiIndex = storedMulti < multiCount ? storedMulti : 0;
		const auto mode = state.playMode == 1 ? PlayMode::Multi : PlayMode::Single;
		// The preset of the stored play mode is switched to even when its index is current.
		if (state.playMode == 0)
		{
			activateSingle(single);
			banks.setCurrentMultiIndex(multiIndex);
		}
		else if (state.playMode == 1)
		{
			banks.setCurrentSingleIndex(single);
			activateMulti(multiIndex);
		}
		else
		{
			banks.setCurrentSingleIndex(single);
			banks.setCurrentMultiIndex(multiIndex);
		}
		setPlayMode(mode);
		// The configuration was restored without a change notice: single mode's one section
		// follows the restored receive channel and omni setting, as after a change of them.
		if (playMode == PlayMode::Single)
			multi.setMulti(multi.getSingleModeMulti());

		const size_t count = std::min<size_t>(state.parameters.size(), kParamCount);
		for (uint32_t p = 0; p < count; ++p)
			parameterManager.setVSTParam(p, clampNormalized(state.parameters[p]), false);
		return storedSingle < singleCount && storedMulti < multiCount;
	}
}
