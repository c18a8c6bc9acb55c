#include "measures.h"

#include "notes.h"
#include "spectrum.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace library
{
	namespace
	{
		constexpr int kOversampling = 8;
		constexpr size_t kAliasWindow = 16384; // 41 ms at eight times the engine's rate
		// The engine's rate and half of it fall on whole bins of the window.
		constexpr size_t kEngineRateBin = 2048;
		constexpr size_t kNyquistBin = kEngineRateBin / 2;
		constexpr size_t kAudibleBin = 656; // 16 kHz
		constexpr size_t kAliasWindowStarts[] = {0, kAliasWindow, 4 * kAliasWindow};

		double rms(const float* samples, size_t count)
		{
			double sum = 0.0;
			for (size_t i = 0; i < count; ++i)
				sum += static_cast<double>(samples[i]) * samples[i];
			return std::sqrt(sum / static_cast<double>(count));
		}

		// Start of the loudest `window` samples, in steps of a tenth of the window.
		size_t loudestStart(const std::vector<float>& samples, size_t window)
		{
			size_t best = 0;
			double loudest = -1.0;
			for (size_t start = 0; start + window <= samples.size(); start += window / 10)
				if (const double level = rms(samples.data() + start, window); level > loudest)
				{
					loudest = level;
					best = start;
				}
			return best;
		}

		// White noise has no partials to fold: folded, it is the same noise. The alias check
		// silences it so that the partials of the other sources are heard, and lets sources that
		// enter late sound from the start, so that the windows hear them all.
		velklib::SinglePreset forAliasing(velklib::SinglePreset single)
		{
			constexpr uint8_t kWhiteNoise = 233, kWhiteNoiseLoop = 238;
			for (velklib::SingleSource& source : single.sources)
			{
				if (source.wave == kWhiteNoise || source.wave == kWhiteNoiseLoop)
					source.envLevel = 0;
				source.envDelay = 0;
			}
			return single;
		}

		// The worst alias in one window relative to the window's loudest partial (power ratio),
		// and that loudest partial.
		struct WindowAlias
		{
			double ratio = 0.0;
			double loudest = 0.0;
		};

		// The power around every bin, over the bin and its four neighbours on either side (±100 Hz):
		// noise evens out there, a partial still stands out, and the images that interpolating a
		// sampled sound near its own pitch leaves 80 Hz below its partials stay under them.
		std::vector<double> smoothed(const std::vector<double>& power, size_t last)
		{
			constexpr size_t kSide = 4;
			std::vector<double> result(last + 1, 0.0);
			for (size_t k = 0; k <= last; ++k)
				for (size_t j = k > kSide ? k - kSide : 0; j <= k + kSide && j < power.size(); ++j)
					result[k] += power[j];
			return result;
		}

		WindowAlias aliasIn(const std::vector<double>& power)
		{
			std::vector<double> folded(kNyquistBin + 1, 0.0);
			for (size_t k = kNyquistBin + 1; k < power.size(); ++k)
			{
				const size_t r = k % kEngineRateBin;
				folded[r <= kNyquistBin ? r : kEngineRateBin - r] += power[k];
			}
			// Folded power counts where it stands above the note's own spectrum around it.
			const std::vector<double> foldedAround = smoothed(folded, kAudibleBin);
			const std::vector<double> ownAround = smoothed(power, kAudibleBin);
			WindowAlias result;
			double worst = 0.0;
			for (size_t k = 1; k < power.size(); ++k)
				result.loudest = std::max(result.loudest, power[k]);
			for (size_t k = 1; k <= kAudibleBin; ++k)
				if (foldedAround[k] > ownAround[k])
					worst = std::max(worst, folded[k]);
			result.ratio = result.loudest > 0.0 ? worst / result.loudest : 0.0;
			return result;
		}
	}

	double aliasLevel(const velklib::SinglePreset& single, uint8_t key, uint8_t velocity)
	{
		Note note;
		note.key = key;
		note.velocity = velocity;
		note.rate = kEngineRate * kOversampling;
		note.seconds = static_cast<double>(kAliasWindowStarts[2] + kAliasWindow) / note.rate;
		const std::vector<float> samples = play(forAliasing(single), note);

		std::vector<WindowAlias> windows;
		double loudest = 0.0;
		for (const size_t start : kAliasWindowStarts)
		{
			windows.push_back(aliasIn(powerSpectrum(samples.data() + start, kAliasWindow)));
			loudest = std::max(loudest, windows.back().loudest);
		}
		// A window where the note has died away has nothing to say about it.
		constexpr double kSilence = 1e-8;
		double worst = 0.0;
		for (const WindowAlias& window : windows)
			if (window.loudest > loudest * kSilence)
				worst = std::max(worst, window.ratio);
		return toDecibels(worst);
	}

	double loudness(const std::vector<float>& samples, float rate)
	{
		const auto window = static_cast<size_t>(0.1 * rate);
		if (samples.size() < window)
			return -HUGE_VAL;
		return 20.0 * std::log10(rms(samples.data() + loudestStart(samples, window), window));
	}

	double brightness(const std::vector<float>& samples, float rate)
	{
		constexpr size_t kWindow = 4096;
		if (samples.size() < kWindow)
			return 0.0;
		const std::vector<double> power = powerSpectrum(samples.data() + loudestStart(samples, kWindow), kWindow);
		double weighted = 0.0, total = 0.0;
		for (size_t k = 1; k < power.size(); ++k)
		{
			weighted += power[k] * static_cast<double>(k);
			total += power[k];
		}
		return total > 0.0 ? weighted / total * rate / kWindow : 0.0;
	}

	double riseTime(const std::vector<float>& samples, float rate)
	{
		const auto frame = static_cast<size_t>(0.01 * rate);
		std::vector<double> levels;
		for (size_t start = 0; start + frame <= samples.size(); start += frame)
			levels.push_back(rms(samples.data() + start, frame));
		if (levels.empty())
			return 0.0;
		const double threshold = *std::max_element(levels.begin(), levels.end()) * 0.891; // -1 dB
		const auto reached =
		    std::find_if(levels.begin(), levels.end(), [&](double level) { return level >= threshold; });
		return static_cast<double>(reached - levels.begin() + 1) * 0.01;
	}

	double dcLevel(const std::vector<float>& samples, float rate, double from, double seconds)
	{
		const auto start = static_cast<size_t>(from * rate);
		const auto count = std::min(samples.size() - start, static_cast<size_t>(seconds * rate));
		double sum = 0.0;
		for (size_t i = 0; i < count; ++i)
			sum += samples[start + i];
		const double mean = std::fabs(sum / static_cast<double>(count));
		return mean > 0.0 ? 20.0 * std::log10(mean) : -HUGE_VAL;
	}

	Click worstClick(const std::vector<float>& samples, float rate, double from)
	{
		const auto frame = static_cast<size_t>(0.001 * rate);
		constexpr size_t kAround = 20;       // frames on either side of a cut-off
		constexpr size_t kSpikeAround = 70;  // of a step: two cycles of the lowest notes
		constexpr size_t kGap = 2;           // frames between a cut-off and the quiet after it
		constexpr double kAudible = 0.00316; // -50 dBFS
		// The second difference of every 1 ms: its largest value (steps and kinks stand out)
		// and its power (the edges of the wave together, steady within a cycle of most notes).
		std::vector<double> edges, powers;
		for (size_t start = 2; start + frame <= samples.size(); start += frame)
		{
			double edge = 0.0, power = 0.0;
			for (size_t n = start; n < start + frame; ++n)
			{
				const double difference = double(samples[n]) - 2.0 * samples[n - 1] + samples[n - 2];
				edge = std::max(edge, std::fabs(difference));
				power += difference * difference;
			}
			edges.push_back(edge);
			powers.push_back(power / static_cast<double>(frame));
		}
		const auto powerOf = [&](size_t first, size_t count) {
			double sum = 0.0;
			for (size_t f = first; f < first + count; ++f)
				sum += powers[f];
			return sum / static_cast<double>(count);
		};
		const auto loudestOf = [&](size_t first, size_t count) {
			return *std::max_element(powers.begin() + static_cast<ptrdiff_t>(first),
			                         powers.begin() + static_cast<ptrdiff_t>(first + count));
		};
		const auto decibels = [](double a, double b) { return b > 0.0 ? 10.0 * std::log10(a / b) : HUGE_VAL; };

		Click worst;
		const auto report = [&](double dB, size_t f) {
			if (dB > worst.decibels)
				worst = {dB, static_cast<double>(f * frame) / rate};
		};
		const auto first = static_cast<size_t>(from * rate) / frame;
		for (size_t f = std::max(first, kAround); f + kAround + kGap < edges.size(); ++f)
		{
			// A step or a kink: a frame far above the second largest around it, as the wave's own
			// edges recur around a click-free frame.
			const size_t left = std::min(f, kSpikeAround), right = std::min(edges.size() - 1 - f, kSpikeAround);
			std::vector<double> around(edges.begin() + static_cast<ptrdiff_t>(f - left),
			                           edges.begin() + static_cast<ptrdiff_t>(f - 1));
			around.insert(around.end(), edges.begin() + static_cast<ptrdiff_t>(f + 2),
			              edges.begin() + static_cast<ptrdiff_t>(f + right + 1));
			std::nth_element(around.begin(), around.begin() + 1, around.end(), std::greater<>());
			if (edges[f] >= kAudible)
				report(2.0 * decibels(edges[f], around[1]), f);
			// A cut-off: steady sound, then far quieter within 2 ms and for 20 ms (the troughs of
			// beating layers come and go within that).
			const double before = powerOf(f - kAround, kAround);
			const double earlier = powerOf(f - kAround, kAround / 2), later = powerOf(f - kAround / 2, kAround / 2);
			if (before >= kAudible * kAudible && std::fabs(decibels(earlier, later)) <= 3.0)
				report(decibels(before, loudestOf(f + kGap, kAround)), f);
		}
		return worst;
	}

	bool isHarmonic(const std::vector<float>& samples, float rate)
	{
		constexpr size_t kWindow = 4096;
		const std::vector<double> power = powerSpectrum(samples.data() + loudestStart(samples, kWindow), kWindow);
		const double binHz = rate / kWindow;
		const double strongest = *std::max_element(power.begin() + 1, power.end());
		std::vector<double> partials; // Hz
		for (size_t k = 2; k + 1 < power.size() && k * binHz < 16000.0; ++k)
			if (power[k] > strongest * 1e-3 && power[k] > power[k - 1] && power[k] >= power[k + 1])
			{
				// The peak between bins, from the parabola through the three log levels.
				const double a = std::log(power[k - 1]), b = std::log(power[k]), c = std::log(power[k + 1]);
				partials.push_back((static_cast<double>(k) + 0.5 * (a - c) / (a - 2.0 * b + c)) * binHz);
			}
		if (partials.size() < 2)
			return true;
		const auto fits = [&](double fundamental) {
			return std::all_of(partials.begin(), partials.end(), [&](double f) {
				return std::fabs(f - std::round(f / fundamental) * fundamental) <= std::max(0.01 * f, binHz * 0.5);
			});
		};
		const double lowest = partials.front();
		for (double partial : partials)
			for (int n = 1; partial / n >= lowest / 2.0; ++n)
				if (fits(partial / n))
					return true;
		return false;
	}

	double spectralDifference(const std::vector<float>& a, const std::vector<float>& b, float rate)
	{
		constexpr size_t kFrame = 4096;
		constexpr double kSounding = 1e-6; // a frame 60 dB below the loudest has died away
		const auto top = static_cast<size_t>(16000.0 * kFrame / rate);
		std::vector<double> differences, totals;
		for (size_t start = 0; start + kFrame <= std::min(a.size(), b.size()); start += kFrame)
		{
			const std::vector<double> pa = powerSpectrum(a.data() + start, kFrame);
			const std::vector<double> pb = powerSpectrum(b.data() + start, kFrame);
			double differing = 0.0, total = 0.0;
			for (size_t k = 1; k <= top; ++k)
			{
				differing += std::fabs(pa[k] - pb[k]);
				total += pa[k] + pb[k];
			}
			differences.push_back(total > 0.0 ? differing / total : 0.0);
			totals.push_back(total);
		}
		const double loudest = totals.empty() ? 0.0 : *std::max_element(totals.begin(), totals.end());
		double sum = 0.0;
		int frames = 0;
		for (size_t f = 0; f < totals.size(); ++f)
			if (totals[f] > loudest * kSounding)
			{
				sum += differences[f];
				++frames;
			}
		return frames ? sum / frames : 0.0;
	}
}
