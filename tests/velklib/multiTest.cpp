/*
 * Drives the engine in multi mode through the shared harness and checks voice counts and audio
 * peaks. The fixture stores the harness's test single in slot 0, stores a multi, switches the play
 * mode and renders one block. Tests then feed note events through voicesAfter and read the active
 * voice count after each render. oneSection builds multis in which only section 0 differs from a
 * common filler entry, so each test changes only the zone, poly or velocity setting it examines.
 * Several tests render 4992 further frames so that stolen or cut voices can finish fading before
 * the count is read.
 */
#include "support/engineSupport.h"

#include <gtest/gtest.h>

using namespace velklib;

namespace
{
	constexpr int kPolyVariable = 0;
	constexpr int kPolyOff = 1;

	// A multi whose first section plays the harness's test single on channel 0.
	MultiPreset oneSection(int poly = kPolyVariable, int low = 0, int high = 127, int velocity = 0)
	{
		MultiPreset multi;
		multi.volume = 99;
		for (auto& section : multi.sections)
			section = {0, 0, 127, kPolyOff, 1, 0, 0, 0, 0, 0, 0};
		// Only the arguments reach section 0. With the defaults (poly 0, zone 0..127, velocity 0)
		// the section takes every note.
		multi.sections[0] = {0, low, high, poly, 1, 0, 0, velocity, 0, 0, 100};
		return multi;
	}

	struct MultiTest : ::testing::Test
	{
		EngineHarness h;
		Engine& engine = *h.engine;

		// The single goes into slot 0 before the multi whose section 0 refers to it. play may be
		// called again mid-test to swap in another setup.
		void play(const MultiPreset& multi, const SinglePreset& single = testSingle())
		{
			engine.storeSingle(0, single);
			engine.storeMulti(0, multi);
			engine.setPlayMode(PlayMode::Multi);
			h.render(64);
		}

		// The count is read after the render, so voices still fading after a steal are included.
		uint32_t voicesAfter(std::vector<SMidiEvent> events, int frames = 16)
		{
			h.render(frames, std::move(events));
			return engine.getActiveVoiceCount();
		}
	};
}

TEST_F(MultiTest, SoloStealsThePreviousVoiceWhichFadesOut)
{
	SinglePreset solo = testSingle();
	// Solo mode (polyMode 2) steals the first voice for the second note. After 4992 frames the
	// stolen voice has faded and one voice remains.
	solo.polyMode = 2;
	play(oneSection(), solo);
	EXPECT_EQ(voicesAfter({midi(MidiStatus::NoteOn, 60, 100)}), 1u);
	EXPECT_EQ(voicesAfter({midi(MidiStatus::NoteOn, 64, 100)}), 2u); // the stolen voice still sounds
	EXPECT_EQ(voicesAfter({}, 4992), 1u);
}

TEST_F(MultiTest, PolyOneCutsARepeatedKeyAndPolyTwoLetsItRing)
{
	play(oneSection());
	// Two presses of key 60 with the default single leave one voice because the second press cuts
	// the first.
	EXPECT_EQ(voicesAfter({midi(MidiStatus::NoteOn, 60, 100), midi(MidiStatus::NoteOn, 60, 100, 1)}), 1u);

	SinglePreset poly2 = testSingle();
	poly2.polyMode = 1;
	play(oneSection(), poly2);
	EXPECT_EQ(voicesAfter({midi(MidiStatus::NoteOn, 60, 100), midi(MidiStatus::NoteOn, 60, 100, 1)}), 2u);
}

TEST_F(MultiTest, SectionVoiceLimits)
{
	play(oneSection(2)); // "1": one voice
	// Poly 2 limits the section to one voice. Three presses still show 3 voices because the two
	// stolen voices are fading, and after 4992 frames only 1 remains.
	EXPECT_EQ(voicesAfter({midi(MidiStatus::NoteOn, 60, 100), midi(MidiStatus::NoteOn, 62, 100, 1),
	                       midi(MidiStatus::NoteOn, 64, 100, 2)}),
	          3u);
	EXPECT_EQ(voicesAfter({}, 4992), 1u);

	play(oneSection(kPolyVariable));
	std::vector<SMidiEvent> chord;
	for (uint8_t k = 0; k < 40; ++k)
		chord.push_back(midi(MidiStatus::NoteOn, static_cast<uint8_t>(30 + k), 100, k));
	EXPECT_EQ(voicesAfter(chord, 64), 40u);
	// Forty presses start forty voices. Once the stolen voices fade, 33 remain, so seven were
	// stolen.
	EXPECT_EQ(voicesAfter({}, 4992), 33u);
}

TEST_F(MultiTest, ZonesAndVelocitySwitches)
{
	struct Case
	{
		MultiPreset multi;
		uint8_t note;
		uint8_t velocity;
		uint32_t voices;
	};
	// Zone 60..72 includes both ends. A reversed zone (low 72, high 60) sounds outside the gap: 59
	// and 72 play, 60 and 65 do not. Velocity switch 1 plays velocity 63 but not 64, and switch 2
	// plays 64 but not 63.
	const Case cases[] = {
	    {oneSection(0, 60, 72), 60, 100, 1},   {oneSection(0, 60, 72), 72, 100, 1},
	    {oneSection(0, 60, 72), 73, 100, 0},   {oneSection(0, 72, 60), 59, 100, 1},
	    {oneSection(0, 72, 60), 60, 100, 0},   {oneSection(0, 72, 60), 72, 100, 1},
	    {oneSection(0, 72, 60), 65, 100, 0},   {oneSection(0, 0, 127, 1), 63, 63, 1},
	    {oneSection(0, 0, 127, 1), 64, 64, 0}, {oneSection(0, 0, 127, 2), 64, 64, 1},
	    {oneSection(0, 0, 127, 2), 63, 63, 0},
	};
	for (const auto& c : cases)
	{
		play(c.multi);
		// Voices left over from the previous case are cleared so each case counts only its own
		// note.
		engine.clearAllVoices();
		EXPECT_EQ(voicesAfter({midi(MidiStatus::NoteOn, c.note, c.velocity)}), c.voices)
		    << "zone " << c.multi.sections[0].zoneLow << ".." << c.multi.sections[0].zoneHigh << " note " << int(c.note)
		    << " velocity " << int(c.velocity);
		// Releasing the key means the next case starts with no held note.
		h.render(16, {midi(MidiStatus::NoteOff, c.note, 0)});
	}
}

TEST_F(MultiTest, ClearingVoicesLetsStolenOnesFadeOut)
{
	play(oneSection(2));
	h.render(16, {midi(MidiStatus::NoteOn, 60, 100), midi(MidiStatus::NoteOn, 62, 100, 1)});
	// Clearing leaves one voice: the one stolen by the second press. It fades on its own and is
	// gone after 4992 frames.
	engine.clearAllVoices();
	EXPECT_EQ(engine.getActiveVoiceCount(), 1u);
	EXPECT_EQ(voicesAfter({}, 4992), 0u);
}

TEST_F(MultiTest, ChannelChangeClearsVoicesButLevelZeroOnlyUnmapsTheSection)
{
	play(oneSection());
	h.render(16, {midi(MidiStatus::NoteOn, 60, 100)});
	const CParam& level = g_params[Param_MultiS1Level];
	// Level 0 is passed in normalised form, (plain - min) * invRange. The section then ignores new
	// notes while its sounding voice carries on.
	engine.setParameter(Param_MultiS1Level, (0 - level.m_min) * level.m_invRange, false);
	EXPECT_EQ(voicesAfter({midi(MidiStatus::NoteOn, 64, 100)}), 1u); // the old voice plays on, no new one

	const CParam& channel = g_params[Param_MultiS1Channel];
	// Channel 3 goes through the same normalisation. Changing the channel removes the old voice at
	// once.
	engine.setParameter(Param_MultiS1Channel, (3 - channel.m_min) * channel.m_invRange, false);
	EXPECT_EQ(voicesAfter({}), 0u);
}

TEST_F(MultiTest, OutputsFollowTheOutputMode)
{
	MultiPreset multi = oneSection();
	// Section 3 copies section 0 but listens on channel 3, so the second note below (status NoteOn
	// | 3) reaches only section 3.
	multi.sections[3] = multi.sections[0];
	multi.sections[3].channel = 3;
	multi.sections[0].output = 2; // left only
	play(multi);

	const auto stereo = h.render(2000, {midi(MidiStatus::NoteOn, 60, 100), midi(MidiStatus::NoteOn | 3, 67, 100)});
	EXPECT_GT(peakOf(stereo[0]), 0.1f);
	EXPECT_GT(peakOf(stereo[1]), 0.1f);

	Engine::Config config = engine.getConfig();
	config.audioOutputMode = 1;
	// The notes from the previous render are still held, so the later renders need no new events.
	engine.setConfig(config);
	// Two outputs always carry the stereo mix; with eight, each section has its own.
	EXPECT_GT(peakOf(h.render(500)[1]), 0.1f);
	// The third render argument is the output count. With eight outputs, only outputs 0 and 3
	// carry signal, matching the indexes of the two sounding sections.
	const auto eight = h.render(500, {}, 8);
	for (int c = 0; c < 8; ++c)
		EXPECT_EQ(peakOf(eight[c]) > 0.1f, c == 0 || c == 3) << "output " << c;
	// With fewer outputs than sections the higher sections land on the last one.
	const auto four = h.render(500, {}, 4);
	EXPECT_GT(peakOf(four[3]), 0.1f);
}

TEST_F(MultiTest, SingleModeWithEightOutputsGivesEachSourceItsOwn)
{
	SinglePreset single = testSingle();
	// Unmuting source 1 adds a second sounding source. With eight outputs it appears on output 1
	// next to output 0, while outputs 2 and 4 stay silent.
	single.sourceMute[1] = false;
	single.sources[1].wave = 14;
	h.playSingle(single);
	Engine::Config config = engine.getConfig();
	config.audioOutputMode = 1;
	engine.setConfig(config);
	const auto out = h.render(2000, {midi(MidiStatus::NoteOn, 60, 100)}, 8);
	EXPECT_GT(peakOf(out[0]), 0.1f);
	EXPECT_GT(peakOf(out[1]), 0.1f);
	EXPECT_EQ(peakOf(out[2]), 0.0f);
	EXPECT_EQ(peakOf(out[4]), 0.0f);
}

TEST_F(MultiTest, SectionProgramChangeSelectsTheSingleOfItsChannel)
{
	play(oneSection());
	Engine::Config config = engine.getConfig();
	config.midiReceiveProgramChange = 2;
	engine.setConfig(config);
	// A program change on channel 0 rewrites the single number of section 0 in the stored multi,
	// and the engine stays in multi mode.
	h.render(16, {midi(MidiStatus::ProgramChange, 7)});
	h.render(16);
	EXPECT_EQ(engine.getBanks().getMultis()[0].sections[0].single, 7);
	EXPECT_EQ(engine.getPlayMode(), PlayMode::Multi);
}
