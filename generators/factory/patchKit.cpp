#include "patchKit.h"

#include "aliasGuard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace factory
{
	namespace
	{
		constexpr int kCentre = 50;
		constexpr int kConcertCoarse = 84;   // coarse value at which a source plays the struck key
		constexpr int kFixedCoarseBase = 24; // without key tracking the pitch is coarse - 24
		constexpr int kHeldVelocityDepth = 0;
		constexpr int kStruckVelocityDepth = 28;
		constexpr int kDefaultLfoSpeed = 24; // about 5.4 Hz
		constexpr int kDefaultBendRange = 2;
		constexpr int kMultiSectionOff = 1;
		constexpr int kSolo = 2;
		constexpr int kAllVelocities = 0;
		constexpr int kSoftVelocities = 1;
		constexpr int kLoudVelocities = 2;

		int centred(int depth) { return std::clamp(kCentre + depth, 0, 100); }

		// A sustained source swells in slowly; a struck one loses its strike, as under a soft mallet.
		int softAttack(const velklib::SingleSource& source)
		{
			constexpr int kSwell = 34;
			constexpr int kSoftMallet = 24; // 50 ms
			return source.envSustain > 0 ? std::max(source.envAttack, kSwell) + 20
			                             : std::max(source.envAttack, kSoftMallet);
		}

		// A struck source strikes at once, and hard notes sooner still; a sustained one still swells,
		// a little sooner on hard notes.
		int hardAttack(const velklib::SingleSource& source)
		{
			constexpr int kSwell = 44; // 0.46 s
			return source.envSustain > 0 ? std::max(source.envAttack, kSwell) : source.envAttack / 2;
		}

		int hardTime(const velklib::SingleSource& source) { return source.envSustain > 0 ? -8 : -20; }

		// A long ring dies sooner when struck hard; a short one (a clavinet's) keeps its length, or
		// hard notes would sound softer than firm ones. Every ringing source of a timbre with a long
		// ring shortens alike, so that their balance (and what the top keys fade) holds.
		bool ringsLong(const velklib::SingleSource& source)
		{
			constexpr int kLongRing = 44; // a steel drum's ring
			return source.envSustain == 0 && source.envDecay >= kLongRing;
		}

		int hardDecay(const velklib::SingleSource& source, bool longRing)
		{
			constexpr int kSooner = 10;
			return longRing && source.envSustain == 0 ? source.envDecay - kSooner : source.envDecay;
		}

		// Slow at first and fast towards the top of the keyboard (shown 2): the key scaling curve of
		// a single whose sources fade out before they would alias, unless its designer chose one.
		constexpr int kTopFadeCurve = 1;
		constexpr int kTopFadeDepths[] = {10, 20, 30, 40, 50};

		// A source that would alias towards the top keys fades out towards them: it gets the least
		// key scaling of level that keeps it clean, a fade it already has grows as far as needed.
		// Fading one source raises the others against the loudest, so the sources are gone through
		// until none aliases. A source softened towards the low keys keeps its key scaling; what
		// still aliases stops the generator.
		void fadeTowardsTheTop(velklib::SinglePreset& single, const std::string& name)
		{
			const unsigned count = single.source2or4 ? 4 : 2;
			std::array<bool, velklib::kSourceCount> designed{};
			for (unsigned s = 0; s < count; ++s)
				designed[s] = single.sources[s].levelModKeyScale > kCentre;
			for (int round = 0; round < 4 && firstAlias(single); ++round)
				for (unsigned s = 0; s < count; ++s)
				{
					if (designed[s] || !firstAlias(single, s))
						continue;
					if (single.keyScaleCurve == 0)
						single.keyScaleCurve = kTopFadeCurve;
					int& setting = single.sources[s].levelModKeyScale;
					for (const int depth : kTopFadeDepths)
						if (depth > kCentre - setting)
						{
							setting = centred(-depth);
							if (!firstAlias(single, s))
								break;
						}
				}
			if (const auto alias = firstAlias(single))
				designError(name + ": " + alias->text());
		}

		void checkName(const std::string& name)
		{
			if (name.empty() || name.size() > velklib::kNameLength)
				designError("name '" + name + "' must have 1..10 characters");
			for (const char c : name)
				if (c < 0x20 || c > 0x7E)
					designError("name '" + name + "' must be printable ASCII");
		}

		void copyName(char* dest, const std::string& name)
		{
			checkName(name);
			std::copy(name.begin(), name.end(), dest);
		}
	}

	void designError(const std::string& text)
	{
		std::fprintf(stderr, "velkora-factory: %s\n", text.c_str());
		std::exit(1);
	}

	Contour held(int attack, int release) { return {0, attack, 50, 100, release}; }

	Contour struck(int decay, int release) { return {0, 0, decay, 0, release}; }

	Contour adsr(int attack, int decay, int sustain, int release) { return {0, attack, decay, sustain, release}; }

	Src::Src(w::Wave wave, int level, Contour env)
	{
		if (wave < 1 || wave > 256)
			designError("wave number " + std::to_string(wave) + " is not 1..256");
		m_source.wave = static_cast<uint8_t>(wave - 1);
		m_source.coarse = kConcertCoarse;
		m_source.vibABend = true;
		m_source.velCurve = Steep;
		m_source.envLevel = level;
		m_source.envDelay = env.delay;
		m_source.envAttack = env.attack;
		m_source.envDecay = env.decay;
		m_source.envSustain = env.sustain;
		m_source.envRelease = env.release;
	}

	Src& Src::octave(int octaves) { return semitones(12 * octaves); }

	Src& Src::semitones(int semitones)
	{
		m_source.coarse = std::clamp(m_source.coarse + semitones, 0, 127);
		return *this;
	}

	Src& Src::cents(int cents)
	{
		m_source.fine = centred(static_cast<int>(std::lround(cents / 2.0)));
		return *this;
	}

	Src& Src::above(Interval interval) { return semitones(interval.semitones).cents(interval.cents); }

	Src& Src::fixed(int note)
	{
		m_source.keyTrack = false;
		m_source.vibABend = false;
		m_source.coarse = std::clamp(note + kFixedCoarseBase, 0, 127);
		return *this;
	}

	Src& Src::asRecorded()
	{
		// Note 68 two cents down: the base pitch times 49920 / 50000.
		constexpr int kRecordedNote = 68;
		return fixed(kRecordedNote).cents(-2);
	}

	Src& Src::noVibrato()
	{
		m_source.vibABend = false;
		return *this;
	}

	Src& Src::bends()
	{
		m_source.vibABend = m_source.keyTrack;
		return *this;
	}

	Src& Src::velocity(int depth, VelocityCurve curve)
	{
		m_source.levelModVel = centred(depth);
		m_source.velCurve = curve;
		m_velocitySet = true;
		return *this;
	}

	velklib::SingleSource Src::source(Loudness loudness) const
	{
		velklib::SingleSource source = m_source;
		if (!m_velocitySet)
		{
			const bool struck = loudness == Loudness::Pluck || loudness == Loudness::Hit;
			source.levelModVel = centred(struck ? kStruckVelocityDepth : kHeldVelocityDepth);
		}
		return source;
	}

	Src& Src::velocityTime(int depth)
	{
		m_source.timeModVel = centred(depth);
		return *this;
	}

	Src& Src::keyLevel(int depth)
	{
		m_source.levelModKeyScale = centred(depth);
		return *this;
	}

	Src& Src::keyTime(int depth)
	{
		m_source.timeModKeyScale = centred(depth);
		return *this;
	}

	Src& Src::pressureLevel(int depth)
	{
		m_source.levelModPressure = centred(depth);
		return *this;
	}

	Src& Src::pressurePitch()
	{
		m_source.pressureToFreq = true;
		return *this;
	}

	Src& Src::delay(int delay)
	{
		m_source.envDelay = delay;
		return *this;
	}

	Src& Src::level(int level)
	{
		m_source.envLevel = std::clamp(level, 0, 100);
		return *this;
	}

	Src& Src::attack(int attack)
	{
		m_source.envAttack = std::clamp(attack, 0, 100);
		return *this;
	}

	Src& Src::decay(int decay)
	{
		m_source.envDecay = std::clamp(decay, 0, 100);
		return *this;
	}

	Src& Src::release(int release)
	{
		m_source.envRelease = std::clamp(release, 0, 100);
		return *this;
	}

	Src lowSine(int note) { return Src(w::Sin1st, 100, held(0, 60)).fixed(note); }

	Patch::Patch(std::string name, Loudness loudness, std::vector<Src> sources)
	    : m_name(std::move(name)), m_loudness(loudness), m_sources(std::move(sources))
	{
		checkName(m_name);
		if (m_sources.size() != 2 && m_sources.size() != 4)
			designError(m_name + ": a single has 2 or 4 sources");
		m_common.lfoSpeed = kDefaultLfoSpeed;
		m_common.pitchBendDepth = kDefaultBendRange;
	}

	Patch& Patch::lfo(int speed, LfoShape shape)
	{
		m_common.lfoSpeed = static_cast<uint8_t>(speed);
		m_common.lfoShape = shape;
		return *this;
	}

	Patch& Patch::vibrato(int depth)
	{
		m_common.vibratoDepth = static_cast<uint8_t>(centred(depth));
		return *this;
	}

	Patch& Patch::wheelSpeed()
	{
		m_common.vibWheelMode = 1;
		return *this;
	}

	Patch& Patch::pressureVibrato(int depth)
	{
		m_common.pressureToVibrato = static_cast<uint8_t>(centred(depth));
		return *this;
	}

	Patch& Patch::pressurePitch(int depth)
	{
		m_common.pressureToFreq = static_cast<uint8_t>(centred(depth));
		return *this;
	}

	Patch& Patch::bendRange(int semitones)
	{
		m_common.pitchBendDepth = semitones;
		return *this;
	}

	Patch& Patch::autoBend(int depth, int time, int velocityToDepth)
	{
		m_common.autoBendDepth = static_cast<uint8_t>(centred(depth));
		m_common.autoBendTime = static_cast<uint8_t>(time);
		m_common.velToDepth = static_cast<uint8_t>(centred(velocityToDepth));
		return *this;
	}

	Patch& Patch::vibratoDelay(int time)
	{
		m_common.autoBendTime = static_cast<uint8_t>(time);
		return *this;
	}

	Patch& Patch::ringMod12(bool modulatorOnly)
	{
		m_common.ampModS1S2 = 2;
		m_common.sourceMute[0] = modulatorOnly;
		return *this;
	}

	Patch& Patch::ringMod34(bool modulatorOnly)
	{
		m_common.ampModS3S4 = 2;
		m_common.sourceMute[2] = modulatorOnly;
		return *this;
	}

	Patch& Patch::solo()
	{
		m_common.polyMode = kSolo;
		return *this;
	}

	Patch& Patch::poly2()
	{
		m_common.polyMode = 1;
		return *this;
	}

	Patch& Patch::keyCurve(int curve)
	{
		m_common.keyScaleCurve = curve;
		return *this;
	}

	Patch& Patch::mute(unsigned source)
	{
		m_common.sourceMute[source] = true;
		return *this;
	}

	Patch& Patch::louder(int dB)
	{
		m_louder = dB;
		return *this;
	}

	velklib::SinglePreset Patch::build() const
	{
		velklib::SinglePreset single = m_common;
		copyName(single.name, m_name);
		single.source2or4 = m_sources.size() == 4 ? 1 : 0;
		// The two unused sources of a two-source single repeat the first two at level 0: switching
		// to four sources in the editor then starts from silent, sensibly tuned sources.
		for (unsigned s = 0; s < velklib::kSourceCount; ++s)
		{
			single.sources[s] = m_sources[s % m_sources.size()].source(m_loudness);
			if (s >= m_sources.size())
				single.sources[s].envLevel = 0;
		}

		const int volume = balancedVolume(levelSum(single) * decibels(-m_louder), m_loudness);
		if (volume < 0)
			designError(m_name + ": source levels too low for its kind of sound");
		single.volume = static_cast<uint8_t>(volume);
		fadeTowardsTheTop(single, m_name);
		return single;
	}

	namespace
	{
		// What the ear adds to the balance of a treatment: copies that beat or sound at other
		// pitches, a partner an octave down, never peak together.
		int treatmentLouder(Treatment treatment)
		{
			switch (treatment)
			{
			case Treatment::Wide:
			case Treatment::Echo:
			case Treatment::Mono: return 1;
			case Treatment::Octave: return 2;
			// Hard notes peak where the plain timbre does; firm ones are far softer.
			case Treatment::Hard: return 2;
			// The darker partner, far softer, still counts in full.
			case Treatment::Soft: return -1;
			default: return 0;
			}
		}

		// The treatment's sources and shared settings, before the timbre's level correction.
		Patch treatSources(const Timbre& timbre, Treatment treatment)
		{
			Src a = timbre.a;
			Src b = timbre.b;
			const auto& sa = a.source();
			const auto& sb = b.source();
			switch (treatment)
			{
			case Treatment::Plain: break;
			case Treatment::Soft:
				a.attack(softAttack(sa)).release(sa.envRelease + 10).velocity(4);
				b.attack(softAttack(sb) + 2).release(sb.envRelease + 10).velocity(4).level(sb.envLevel - 14);
				return Patch(timbre.name + " Soft", timbre.loudness, {a, b});
			case Treatment::Wide:
			{
				Src c = a, d = b;
				a.cents(-8);
				b.cents(-5);
				c.cents(8);
				d.cents(5);
				return Patch(timbre.name + " Wide", timbre.loudness, {a, b, c, d});
			}
			case Treatment::Octave:
			{
				Src up = a, down = b;
				up.octave(1).level(sa.envLevel - 8);
				down.octave(-1).level(sb.envLevel - 6);
				return Patch(timbre.name + " Oct", timbre.loudness, {a, b, up, down});
			}
			case Treatment::Echo:
			{
				// The repeats come a quarter second late and a little blurred: they start over 5 ms.
				constexpr int kQuarterSecond = 42;
				constexpr int kBlurred = 12;
				Src c = a, d = b;
				c.delay(sa.envDelay + kQuarterSecond).attack(std::max<int>(sa.envAttack, kBlurred));
				d.delay(sb.envDelay + kQuarterSecond).attack(std::max<int>(sb.envAttack, kBlurred));
				c.level(sa.envLevel - 14).cents(4);
				d.level(sb.envLevel - 14).cents(-4);
				return Patch(timbre.name + " Echo", timbre.loudness, {a, b, c, d});
			}
			case Treatment::Bend:
				a.bends();
				b.bends();
				return Patch(timbre.name + " Bend", timbre.loudness, {a, b}).autoBend(-30, 55, 10);
			case Treatment::Hard:
			{
				const bool longRing = ringsLong(sa) || ringsLong(sb);
				a.velocity(38).velocityTime(hardTime(sa)).attack(hardAttack(sa)).decay(hardDecay(sa, longRing));
				b.velocity(42).velocityTime(hardTime(sb)).attack(hardAttack(sb)).decay(hardDecay(sb, longRing));
				if (sb.keyTrack)
					b.octave(1);
				return Patch(timbre.name + " Hard", timbre.loudness, {a, b});
			}
			case Treatment::Mono:
				// A partner at or above the lead drops an octave, and sounds heavier.
				a.bends();
				b.bends().octave(sb.coarse >= sa.coarse ? -1 : 0).level(sb.envLevel + 8);
				return Patch(timbre.name + " Mono", timbre.loudness, {a, b}).solo().autoBend(-25, 50);
			}
			return Patch(timbre.name, timbre.loudness, {a, b});
		}
	}

	Patch treat(const Timbre& timbre, Treatment treatment)
	{
		return treatSources(timbre, treatment).louder(timbre.louder + treatmentLouder(treatment));
	}

	Part::Part(std::string single) : m_single(std::move(single)) { m_section.level = 100; }

	Part& Part::keys(int low, int high)
	{
		m_section.zoneLow = low;
		m_section.zoneHigh = high;
		return *this;
	}

	Part& Part::channel(int channel)
	{
		m_section.channel = channel - 1;
		return *this;
	}

	Part& Part::level(int level)
	{
		m_section.level = level;
		return *this;
	}

	Part& Part::transpose(int semitones)
	{
		m_section.transpose = semitones;
		return *this;
	}

	Part& Part::tune(int tune)
	{
		m_section.tune = tune;
		return *this;
	}

	Part& Part::soft()
	{
		m_section.velocity = kSoftVelocities;
		return *this;
	}

	Part& Part::loud()
	{
		m_section.velocity = kLoudVelocities;
		return *this;
	}

	Part& Part::voices(int voices)
	{
		m_section.poly = voices + 1;
		return *this;
	}

	Part& Part::left()
	{
		m_section.output = 2;
		return *this;
	}

	Part& Part::right()
	{
		m_section.output = 0;
		return *this;
	}

	velklib::MultiSection Part::section(int singleIndex) const
	{
		velklib::MultiSection section = m_section;
		section.single = singleIndex;
		return section;
	}

	Bank::Bank(unsigned singleCount, unsigned multiCount) : m_singleCount(singleCount), m_multiCount(multiCount) {}

	void Bank::add(Family family, const Patch& patch)
	{
		if (hasSingle(patch.name()))
			designError("single '" + patch.name() + "' is defined twice");
		m_singles.push_back(patch.build());
		m_families.push_back(family);
	}

	void Bank::add(Family family, const std::vector<Patch>& patches)
	{
		for (const Patch& patch : patches)
			add(family, patch);
	}

	void Bank::addTreatments(const Timbre& timbre)
	{
		for (const Treatment treatment : {Treatment::Plain, Treatment::Soft, Treatment::Wide, Treatment::Octave,
		                                  Treatment::Echo, Treatment::Bend, Treatment::Hard, Treatment::Mono})
			if (treatment != Treatment::Plain || !hasSingle(timbre.name))
				add(timbre.family, treat(timbre, treatment));
	}

	namespace
	{
		velklib::SinglePreset revoiced(velklib::SinglePreset single, Family family, Voicing voicing)
		{
			constexpr int kSpread = 3; // fine steps: 6 cents each way
			const float peak = levelSum(single) * volumeGain(single.volume);
			if (voicing == Voicing::Palette)
			{
				constexpr int kLighter = 8;
				for (unsigned s = 1; s < velklib::kSourceCount; s += 2)
					single.sources[s].envLevel = std::max(single.sources[s].envLevel - kLighter, 0);
				single.volume = static_cast<uint8_t>(highestVolume(levelSum(single), peak));
				return single;
			}
			if (!single.source2or4)
			{
				single.source2or4 = 1;
				single.ampModS3S4 = single.ampModS1S2;
				for (unsigned s = 2; s < velklib::kSourceCount; ++s)
				{
					single.sources[s] = single.sources[s - 2];
					single.sourceMute[s] = single.sourceMute[s - 2];
				}
			}
			for (unsigned s = 0; s < velklib::kSourceCount; ++s)
			{
				velklib::SingleSource& source = single.sources[s];
				const bool upper = s >= 2;
				if (family != Family::Drum)
					source.fine = std::clamp(source.fine + (upper ? kSpread : -kSpread), 0, 100);
				else if (upper)
				{
					source.coarse = std::max(source.coarse - 12, 0);
					source.envLevel = std::max(source.envLevel - 10, 0);
				}
			}
			// Copies 12 cents or an octave apart reach the sum of their peaks only now and then:
			// the doubled single may peak 2 dB above the original and sounds as loud.
			constexpr int kBeatingCopies = 2;
			single.volume = static_cast<uint8_t>(highestVolume(levelSum(single), peak * decibels(kBeatingCopies)));
			return single;
		}
	}

	void Bank::take(const Bank& other, const std::vector<std::string>& names, Voicing voicing)
	{
		for (const auto& name : names)
		{
			if (hasSingle(name))
				designError("single '" + name + "' is defined twice");
			const auto index = static_cast<size_t>(other.singleIndex(name));
			velklib::SinglePreset single = revoiced(other.m_singles[index], other.m_families[index], voicing);
			fadeTowardsTheTop(single, name);
			m_singles.push_back(single);
			m_families.push_back(other.m_families[index]);
		}
	}

	void Bank::multi(const std::string& name, const std::vector<Part>& parts)
	{
		if (parts.empty() || parts.size() > velklib::kSectionCount)
			designError(name + ": a multi has 1..8 parts");
		velklib::MultiPreset multi;
		copyName(multi.name, name);
		for (const auto& other : m_multis)
			if (name == other.name)
				designError("multi '" + name + "' is defined twice");
		for (unsigned k = 0; k < velklib::kSectionCount; ++k)
		{
			if (k < parts.size())
			{
				multi.sections[k] = parts[k].section(singleIndex(parts[k].single()));
				continue;
			}
			velklib::MultiSection& unused = multi.sections[k];
			unused.poly = kMultiSectionOff;
			unused.level = 0;
			unused.channel = static_cast<int>(k);
		}
		checkSoloParts(name, multi, parts.size());
		float loudestPart = 0.0f;
		for (size_t k = 0; k < parts.size(); ++k)
			loudestPart = std::max(loudestPart, partPeak(multi.sections[k]));
		multi.volume = balancedMultiVolume(peakSoundingTogether(multi, parts.size()), loudestPart);
		m_multis.push_back(multi);
	}

	void Bank::checkSoloParts(const std::string& name, const velklib::MultiPreset& multi, size_t partCount) const
	{
		// The engine ends a solo single's voice at every note of its channel, before it looks at
		// the zone: another zone on the same channel would cut the solo part off.
		for (size_t k = 0; k < partCount; ++k)
		{
			const velklib::MultiSection& solo = multi.sections[k];
			if (m_singles[static_cast<size_t>(solo.single)].polyMode != kSolo)
				continue;
			for (size_t other = 0; other < partCount; ++other)
			{
				const velklib::MultiSection& section = multi.sections[other];
				if (section.channel == solo.channel &&
				    (section.zoneLow != solo.zoneLow || section.zoneHigh != solo.zoneHigh))
					designError(name + ": solo single '" + m_singles[static_cast<size_t>(solo.single)].name +
					            "' shares its channel with another key zone");
			}
		}
	}

	float Bank::partPeak(const velklib::MultiSection& section) const
	{
		const velklib::SinglePreset& single = m_singles[static_cast<size_t>(section.single)];
		// A single made louder by ear still peaks no higher than the loudest kind may.
		return std::min(levelSum(single, section.level) * volumeGain(single.volume), peakTarget(Loudness::Hit));
	}

	float Bank::peakSoundingTogether(const velklib::MultiPreset& multi, size_t partCount) const
	{
		constexpr int kChannels = 16;
		constexpr int kRight = 0, kBoth = 1, kLeft = 2; // a section's output
		float loudestSide = 0.0f;
		for (const int side : {kLeft, kRight})
		{
			std::array<float, kChannels> channelSquares{};
			for (int key = 0; key <= 127; ++key)
			{
				// The squared peaks of the parts each key sounds on this side, by channel and
				// velocity range.
				std::array<std::array<float, 3>, kChannels> squares{};
				for (size_t k = 0; k < partCount; ++k)
				{
					const velklib::MultiSection& section = multi.sections[k];
					const bool wraps = section.zoneLow > section.zoneHigh;
					const bool inZone = wraps ? key >= section.zoneLow || key <= section.zoneHigh
					                          : key >= section.zoneLow && key <= section.zoneHigh;
					if (inZone && (section.output == kBoth || section.output == side))
						squares[static_cast<size_t>(section.channel & 15)][static_cast<size_t>(section.velocity)] +=
						    partPeak(section) * partPeak(section);
				}
				for (size_t c = 0; c < kChannels; ++c)
				{
					const auto& bySpeed = squares[c];
					channelSquares[c] =
					    std::max(channelSquares[c], bySpeed[kAllVelocities] +
					                                    std::max(bySpeed[kSoftVelocities], bySpeed[kLoudVelocities]));
				}
			}
			float sum = 0.0f;
			for (const float squared : channelSquares)
				sum += squared;
			loudestSide = std::max(loudestSide, std::sqrt(sum));
		}
		return loudestSide;
	}

	void Bank::split(const std::string& name, Part lower, Part upper, int splitKey)
	{
		multi(name, {lower.keys(0, splitKey - 1), upper.keys(splitKey, 127)});
	}

	void Bank::layer(const std::string& name, const std::string& a, const std::string& b, int tuneB, int transposeB)
	{
		// Two sections at 88 sound about 3 dB softer each, so the layer is as loud as one single.
		multi(name, {Part(a).level(88), Part(b).level(88).tune(tuneB).transpose(transposeB)});
	}

	void Bank::velocitySwitch(const std::string& name, const std::string& softer, const std::string& harder)
	{
		multi(name, {Part(softer).soft(), Part(harder).loud()});
	}

	bool Bank::hasSingle(const std::string& name) const
	{
		return std::any_of(m_singles.begin(), m_singles.end(),
		                   [&](const velklib::SinglePreset& single) { return name == single.name; });
	}

	int Bank::singleIndex(const std::string& name) const
	{
		for (size_t i = 0; i < m_singles.size(); ++i)
			if (name == m_singles[i].name)
				return static_cast<int>(i);
		designError("multi section plays unknown single '" + name + "'");
	}

	void Bank::checkComplete(const char* bankName) const
	{
		if (m_singles.size() != m_singleCount || m_multis.size() != m_multiCount)
			designError(std::string(bankName) + " has " + std::to_string(m_singles.size()) + " singles and " +
			            std::to_string(m_multis.size()) + " multis, needs " + std::to_string(m_singleCount) + " and " +
			            std::to_string(m_multiCount));
	}
}
