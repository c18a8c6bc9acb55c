/*
 * Renders notes of the factory singles for the library tests. factorySingles builds its list once,
 * pairing each single of the design's banks with the embedded preset at the same running index and
 * checking that their names agree. singlesOf filters that list by family. play runs one Voice of a
 * preset on its own, sharing only the engine's waveforms, and returns its summed output, releasing
 * the key at the requested time.
 */
#include "notes.h"

#include "factory/banks.h"
#include "velklib/silentEngineListener.h"
#include "velklib/velkconversion.h"
#include "velklib/velkengine.h"
#include "velklib/velklfo.h"
#include "velklib/velkrandom.h"
#include "velklib/velkvibrato.h"
#include "velklib/velkvoice.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace library
{
	namespace
	{
		velklib::Engine& engine()
		{
			static velklib::SilentEngineListener listener;
			// One engine, built on first use, serves the whole test run; play only borrows its
			// waveforms.
			static const auto instance = std::make_unique<velklib::Engine>(&listener, velklib::PluginType::Vst3);
			return *instance;
		}

		std::vector<FactorySingle> collect()
		{
			using velklib::PresetBanks;
			std::vector<FactorySingle> singles;
			// index runs across all banks, so the first single of the second bank follows the last
			// single of the first.
			unsigned index = 0;
			for (const factory::NamedBank& named : factory::library())
			{
				const auto& families = named.bank.families();
				for (size_t i = 0; i < families.size(); ++i, ++index)
				{
					const velklib::SinglePreset& preset = PresetBanks::getFactorySingle(index);
					// The design and the embedded dumps must be the same library.
					if (named.bank.singles()[i].name != std::string(preset.name))
						throw std::runtime_error("the embedded single " + std::to_string(index) +
						                         " is not the design's " + named.bank.singles()[i].name);
					const std::string display =
					    std::string(named.name) + " " + PresetBanks::getSingleNumberAsName(index) + " " + preset.name;
					singles.push_back({index, named.name, display, preset.name, families[i], &preset});
				}
			}
			return singles;
		}
	}

	const std::vector<FactorySingle>& factorySingles()
	{
		static const std::vector<FactorySingle> singles = collect();
		return singles;
	}

	std::vector<const FactorySingle*> singlesOf(const std::vector<factory::Family>& families)
	{
		std::vector<const FactorySingle*> chosen;
		for (const FactorySingle& single : factorySingles())
			if (std::find(families.begin(), families.end(), single.family) != families.end())
				chosen.push_back(&single);
		return chosen;
	}

	std::vector<float> play(const velklib::SinglePreset& single, const Note& note)
	{
		// A fixed seed makes repeated renderings of one note match.
		constexpr uint32_t kSeed = 1;
		constexpr int kFullLevel = 100;
		static const velklib::SlotGains kFullMix = [] {
			velklib::SlotGains gains;
			// Every gain of every slot is 1, so each layer sounds at full level.
			for (auto& slot : gains)
				slot.fill(1.0f);
			return gains;
		}();
		static const velklib::MidiState kRestingControls;
		velklib::Random random(kSeed);
		const velklib::VoiceResources resources{engine().getWaveforms(), random, kFullMix};
		velklib::Voice voice(resources, kRestingControls, single, note.key, note.velocity, note.rate, 0, 0, kFullLevel,
		                     0);
		velklib::SectionState state{velklib::Lfo(random)};

		const auto length = static_cast<size_t>(note.seconds * note.rate);
		// A negative releaseAfter puts the release at the end, so the key is held for the whole
		// note.
		const size_t release = note.releaseAfter < 0.0 ? length : static_cast<size_t>(note.releaseAfter * note.rate);
		const float gain = velklib::volume(single.volume);
		// Without wheel and pressure most singles have no vibrato: their LFO need not run.
		const bool vibrato = velklib::Vibrato::process(single, 1.0f, 0.0f, 0.0f) != 0.0f;
		std::vector<float> out(length, 0.0f);
		bool finished = false;
		// The loop stops as soon as the voice reports it has finished, and the rest of out stays
		// silent.
		for (size_t start = 0; start < length && !finished;)
		{
			// A stretch ends at the note-off, so that the release starts on its sample.
			const size_t untilRelease = start < release ? release - start : length;
			// For example, with release at 1000 and a stretch ending at 960, untilRelease is 40,
			// so the next stretch ends exactly on 1000. Once start has passed release, the limit
			// is length, which no longer shortens anything.
			const int count =
			    static_cast<int>(std::min({length - start, static_cast<size_t>(velklib::kMaxRun), untilRelease}));
			// Vibrato is filled sample by sample from the LFO, only for singles that have it.
			for (int j = 0; vibrato && j < count; ++j)
				state.vibrato[j] =
				    velklib::Vibrato::process(single, state.lfo.process(single, note.rate, 0.0f), 0.0f, 0.0f);
			// sums is cleared for each stretch, and its four slots are added and scaled by the
			// preset's volume.
			velklib::SlotSums sums{};
			finished = voice.process(sums, state, count);
			for (int j = 0; j < count; ++j)
				out[start + j] = gain * (sums[0][j] + sums[1][j] + sums[2][j] + sums[3][j]);
			start += static_cast<size_t>(count);
			// start lands exactly on release because the stretch before it was cut there.
			if (start == release)
				voice.onNoteOff(64);
		}
		return out;
	}
}
