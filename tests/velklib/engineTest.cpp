/*
 * Exercises Engine end to end, mostly through EngineHarness. It covers silence when idle or before
 * a sample rate is set, when each event is dispatched within processAudio, note and velocity
 * handling, registered parameters, program and bank selection, the receive channel, sysex dumps,
 * requests and parameter changes, and listener notifications. The fixture builds a fresh harness
 * per test, and dispatch calls processAudio directly to count the events handled in one call. The
 * last two tests render the same timeline with different block sizes and require identical
 * samples. That pins down that events and smoothed parameters land on the same sample however the
 * host slices its blocks.
 */
#include "support/engineSupport.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velklib;

namespace
{
	struct EngineTest : ::testing::Test
	{
		EngineHarness h;
		Engine& engine = *h.engine;

		// Renders `frames` at the engine rate straight through processAudio and
		// returns how many events were dispatched.
		size_t dispatch(const std::vector<SMidiEvent>& events, int frames)
		{
			std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
			float* outputs[2] = {left.data(), right.data()};
			// processAudio returns how many events it dispatched; an event due at or after the
			// last frame waits, so the count tells how far the list was walked.
			return engine.processAudio(outputs, 2, frames, events);
		}
	};
}

TEST_F(EngineTest, IdleBlockIsExactSilence)
{
	h.render(64); // the first block applies every parameter
	const auto out = h.render(512);
	// Idle output must be exactly zero, not merely quiet.
	for (const auto& channel : out)
		EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(EngineTest, NothingSoundsBeforeTheHostRateIsKnown)
{
	RecordingListener listener;
	// No setSamplerate call is made. The buffers start at 1.0, so the test passes only if the
	// engine writes zeros rather than leaving the buffers untouched.
	Engine unset(&listener, PluginType::Vst2);
	std::vector<float> left(256, 1.0f), right(256, 1.0f);
	float* outputs[2] = {left.data(), right.data()};
	std::vector<SMidiEvent> events{midi(MidiStatus::NoteOn, 60, 100)};
	unset.process(outputs, 2, 256, events);
	EXPECT_EQ(peakOf(left), 0.0f);
	EXPECT_EQ(peakOf(right), 0.0f);
}

TEST_F(EngineTest, EventsAreDispatchedAtTheirSampleAndLateOnesAtOnce)
{
	// Due at once, then two at sample 5.
	EXPECT_EQ(dispatch({midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, -1),
	                    midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 5),
	                    midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 5)},
	                   1),
	          1u);
	// With one frame only the event due at once is dispatched; six frames reach sample 5, so all
	// three are dispatched. The last argument of midi is the sample offset.
	EXPECT_EQ(dispatch({midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, -1),
	                    midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 5),
	                    midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 5)},
	                   6),
	          3u);
	// An unsorted list: the event behind the current sample follows the one before it, once.
	EXPECT_EQ(dispatch({midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 8),
	                    midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 2)},
	                   8),
	          0u);
	// Eight frames cover samples 0..7, so the event at sample 8 heads the list and holds back the
	// one at 2. With nine frames both are dispatched, and 2 right after 8.
	EXPECT_EQ(dispatch({midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 8),
	                    midi(MidiStatus::ControlChange, MidiController::ModWheel, 0, 2)},
	                   9),
	          2u);
}

TEST_F(EngineTest, NoteOnWithVelocityZeroReleasesTheNote)
{
	h.playSingle(testSingle());
	h.render(256, {midi(MidiStatus::NoteOn, 60, 100)});
	EXPECT_EQ(engine.getActiveVoiceCount(), 1u);
	// 49920 samples leave room for the release to finish, so the voice count falls back to 0.
	h.render(49920, {midi(MidiStatus::NoteOn, 60, 0)});
	EXPECT_EQ(engine.getActiveVoiceCount(), 0u);
}

TEST_F(EngineTest, VelocityIsIgnoredWhenSwitchedOff)
{
	SinglePreset single = testSingle();
	single.sources[0].levelModVel = 100; // level follows velocity fully
	h.playSingle(single);
	// Each note is released and left to fade for 49920 samples, so the next note starts from no
	// active voice.
	const float soft = peakOf(h.render(4992, {midi(MidiStatus::NoteOn, 60, 20)})[0]);
	h.render(49920, {midi(MidiStatus::NoteOff, 60, 0)});
	Engine::Config config = engine.getConfig();
	config.midiReceiveVelocity = 0;
	engine.setConfig(config);
	const float fixed = peakOf(h.render(4992, {midi(MidiStatus::NoteOn, 60, 20)})[0]);
	h.render(49920, {midi(MidiStatus::NoteOff, 60, 0)});
	const float loud = peakOf(h.render(4992, {midi(MidiStatus::NoteOn, 60, 127)})[0]);
	// With velocity switched off, velocity 20 plays as loud as 127 and both reach the fixed level.
	EXPECT_LT(soft, fixed * 0.5f);
	EXPECT_FLOAT_EQ(fixed, loud);
}

TEST_F(EngineTest, RegisteredParametersSetBendRangeAndFineTune)
{
	// Selects registered parameter MSB 0 with the given LSB and then sends data entry. LSB 0 sets
	// the bend range and LSB 1 the fine tune.
	const auto rpn = [&](uint8_t lsb, uint8_t value) {
		h.render(16, {midi(MidiStatus::ControlChange, MidiController::RegisteredParameterMsb, 0),
		              midi(MidiStatus::ControlChange, MidiController::RegisteredParameterLsb, lsb),
		              midi(MidiStatus::ControlChange, MidiController::DataEntry, value)});
	};
	rpn(0, 7);
	EXPECT_EQ(engine.getPitchBendRange(), 7);
	rpn(0, 20);
	// A data value of 20 is not kept as the bend range, which reads 0.
	EXPECT_EQ(engine.getPitchBendRange(), 0);
	rpn(1, 0);
	// Fine-tune data 0 maps to -1 and 127 to +1.
	EXPECT_FLOAT_EQ(engine.getFineTune(), -1.0f);
	rpn(1, 127);
	EXPECT_FLOAT_EQ(engine.getFineTune(), 1.0f);
	// Without a registered parameter selected, data entry does nothing.
	h.render(16, {midi(MidiStatus::ControlChange, MidiController::RegisteredParameterMsb, 127),
	              midi(MidiStatus::ControlChange, MidiController::DataEntry, 3)});
	// MSB 127 selects no registered parameter, so the fine tune set above stays.
	EXPECT_FLOAT_EQ(engine.getFineTune(), 1.0f);
}

TEST_F(EngineTest, ProgramChangesSelectPresetsAcrossBanks)
{
	h.render(16,
	         {midi(MidiStatus::ControlChange, MidiController::BankSelectLsb, 1), midi(MidiStatus::ProgramChange, 3)});
	// Bank LSB 1 with program 3 selects single 64 + 3, so each bank spans 64 singles.
	EXPECT_EQ(engine.getBanks().getCurrentSingleIndex(), 64u + 3u);
	h.render(16, {midi(MidiStatus::ProgramChange, 5)});
	EXPECT_EQ(engine.getBanks().getCurrentSingleIndex(), 5u); // the bank selection was forgotten
	h.render(16, {midi(MidiStatus::ProgramChange, 100)});
	// Program 100 with no bank selected switches to Multi mode and picks multi 4.
	EXPECT_EQ(engine.getPlayMode(), PlayMode::Multi);
	EXPECT_EQ(engine.getBanks().getCurrentMultiIndex(), 4u);
	// A bank counts the presets of the kind selected, whatever mode plays before.
	h.render(16, {midi(MidiStatus::ProgramChange, 0), midi(MidiStatus::ControlChange, MidiController::BankSelectLsb, 2),
	              midi(MidiStatus::ProgramChange, 65)});
	// Bank 2 with program 65 lands on multi 64 + 1 here, while bank 2 with program 5 below gives
	// single 128 + 5 and switches back to Single.
	EXPECT_EQ(engine.getBanks().getCurrentMultiIndex(), 64u + 1u);
	h.render(16,
	         {midi(MidiStatus::ControlChange, MidiController::BankSelectLsb, 2), midi(MidiStatus::ProgramChange, 5)});
	EXPECT_EQ(engine.getPlayMode(), PlayMode::Single);
	EXPECT_EQ(engine.getBanks().getCurrentSingleIndex(), 128u + 5u);
}

TEST_F(EngineTest, WithOmniOffOtherChannelsCannotChangePrograms)
{
	Engine::Config config = engine.getConfig();
	config.midiReceiveOmni = 0;
	config.midiReceiveChannel = 2;
	engine.setConfig(config);
	// The low nibble of the status is the channel; channel 5 does not match receive channel 2, so
	// the program stays at 0.
	h.render(16, {midi(MidiStatus::ProgramChange | 5, 9)});
	EXPECT_EQ(engine.getBanks().getCurrentSingleIndex(), 0u);
	h.render(16, {midi(MidiStatus::ProgramChange | 2, 9)});
	EXPECT_EQ(engine.getBanks().getCurrentSingleIndex(), 9u);
}

TEST_F(EngineTest, ReceivedDumpsAreStoredAndAnswered)
{
	SinglePreset single = testSingle();
	SMidiEvent event;
	// Builds a single dump addressed to slot 40 of the bank.
	ASSERT_TRUE(Sysex::writeSingle(event.sysex, single, 0, InternalLower, 40));
	h.render(16, {event});
	EXPECT_EQ(engine.getBanks().getSingles()[40], single);
	ASSERT_EQ(h.listener.sent.size(), 1u);
	EXPECT_EQ(h.listener.sent[0].sysex[3], 0x40); // write complete
}

TEST_F(EngineTest, DumpBeyondTheBankIsAnsweredWithAWriteError)
{
	// An oversized all-block dump from card single 33 on: its last record has no place.
	const size_t count = PresetBanks::singleCount() - 96 + 1;
	SMidiEvent event;
	event.sysex.assign(9 + 88 * count, 0);
	writeHeader(event.sysex, 0, Sysex::AllBlockDataDump);
	event.sysex[6] = 0x01;
	event.sysex[7] = 0x20;
	for (size_t i = 0; i < count; ++i)
		writeSingle(&event.sysex[8 + 88 * i], testSingle());
	event.sysex.back() = 0xF7;
	h.render(16, {event});
	// Every record gets its own reply: all but the last are stored, and the record with no slot
	// left is answered with 0x41.
	ASSERT_EQ(h.listener.sent.size(), count);
	EXPECT_EQ(h.listener.sent[count - 2].sysex[3], 0x40);
	EXPECT_EQ(h.listener.sent[count - 1].sysex[3], 0x41);
}

TEST_F(EngineTest, DumpRequestsAndMachineIdAreAnswered)
{
	SMidiEvent request;
	// Three requests arrive packed in one sysex event and are answered in order, one reply each.
	request.sysex = {0xF0, 0x40, 0x03, 0x00, 0x00, 0x03, 0x00, 0x05, 0xF7,  // single 5
	                 0xF0, 0x40, 0x03, 0x60, 0xF7,                          // machine ID
	                 0xF0, 0x40, 0x03, 0x01, 0x00, 0x03, 0x00, 0x40, 0xF7}; // all multis
	h.render(16, {request});
	ASSERT_EQ(h.listener.sent.size(), 3u);
	Sysex::SysexResult single;
	ASSERT_TRUE(Sysex::readBuffer(single, h.listener.sent[0].sysex, 255));
	ASSERT_EQ(single.singles.size(), 1u);
	EXPECT_EQ(single.singles[0], engine.getBanks().getSingles()[5]);
	EXPECT_EQ(h.listener.sent[1].sysex, (std::vector<uint8_t>{0xF0, 0x40, 0x03, 0x61, 0x00, 0x03, 0xF7}));
	Sysex::SysexResult multis;
	ASSERT_TRUE(Sysex::readBuffer(multis, h.listener.sent[2].sysex, 255));
	// The all-multis request is answered with a dump of 32 multis.
	EXPECT_EQ(multis.multis.size(), 32u);
}

TEST_F(EngineTest, ReceivedParameterChangeEditsTheCurrentSingle)
{
	SMidiEvent change;
	change.sysex = {0xF0, 0x40, 0x00, 0x10, 0x00, 0x03, 43, 0x02, 77, 0xF7}; // S2 attack 77
	h.render(16, {change});
	EXPECT_EQ(engine.getBanks().getSingles()[0].sources[1].envAttack, 77);
	// The edit notifies twice, in this order: first the active single, then the stored single 0.
	EXPECT_EQ(h.listener.calls, (std::vector<std::string>{"activeSingleModified 0", "singleModified 0"}));
	// The stored 77 reads back as 0.77, since this parameter's range is 0..100.
	EXPECT_NEAR(engine.getParameter(Param_SourceS2EnvAttack), 0.77f, 1e-6f);
}

TEST_F(EngineTest, AmplitudeModulationDirectionSwapsTheSources)
{
	SinglePreset single = testSingle();
	single.sources[0].wave = 10;
	single.sources[1].wave = 20;
	h.playSingle(single);
	SMidiEvent change;
	// Setting the S1>S2 direction trades the two sources' contents, while mute flags keep their
	// places.
	change.sysex = {0xF0, 0x40, 0x00, 0x10, 0x00, 0x03, 36, 0x00, 2, 0xF7}; // S1>S2
	h.render(16, {change});
	EXPECT_EQ(engine.getBanks().getSingles()[0].ampModS1S2, 2);
	EXPECT_EQ(engine.getBanks().getSingles()[0].sources[0].wave, 20);
	EXPECT_EQ(engine.getBanks().getSingles()[0].sources[1].wave, 10);
	EXPECT_TRUE(engine.getBanks().getSingles()[0].sourceMute[1]); // mute flags stay where they are
}

TEST_F(EngineTest, AtTheEngineRateTheResamplerPassesBlocksStraightThrough)
{
	h.playSingle(testSingle(13));
	// The note is placed at sample 3 so that its offset is exercised through both paths.
	const auto viaProcess = h.render(700, {midi(MidiStatus::NoteOn, 60, 100, 3)});

	EngineHarness direct;
	direct.playSingle(testSingle(13));
	std::vector<float> left(700), right(700);
	float* outputs[2] = {left.data(), right.data()};
	// A zero-length render puts the direct engine through the same harness step as the other
	// before its single processAudio call.
	direct.render(0);
	const std::vector<SMidiEvent> note{midi(MidiStatus::NoteOn, 60, 100, 3)};
	direct.engine->processAudio(outputs, 2, 700, note);
	// The samples must be bit-identical, so passing through process at the engine rate adds no
	// resampling.
	EXPECT_EQ(viaProcess[0], left);
	EXPECT_EQ(viaProcess[1], right);
}

TEST_F(EngineTest, ConfigChangesNotifyOnce)
{
	Engine::Config config = engine.getConfig();
	// Setting an unchanged config sends no notification; a real change sends exactly one.
	engine.setConfig(config);
	EXPECT_TRUE(h.listener.calls.empty());
	config.midiReceivePan = 0;
	engine.setConfig(config);
	EXPECT_EQ(h.listener.calls, std::vector<std::string>{"configChanged"});
}

TEST(EngineRendering, OutputDoesNotDependOnTheBlockSize)
{
	// Notes, bends, pressure, the hold pedal, program changes into both modes and a
	// smoothed parameter change, at the start of 256-sample chunks.
	std::vector<std::vector<SMidiEvent>> timeline(60);
	timeline[0] = {midi(MidiStatus::ProgramChange, 5), midi(MidiStatus::NoteOn, 60, 100),
	               midi(MidiStatus::NoteOn, 64, 80)};
	timeline[4] = {midi(MidiStatus::PitchBend, 0, 90), midi(MidiStatus::ControlChange, MidiController::ModWheel, 100)};
	timeline[8] = {midi(MidiStatus::ChannelPressure, 90), midi(MidiStatus::NoteOff, 60, 0)};
	timeline[12] = {midi(MidiStatus::ProgramChange, 70), midi(MidiStatus::NoteOn, 48, 127),
	                midi(MidiStatus::NoteOn, 55, 30)};
	timeline[20] = {midi(MidiStatus::ControlChange, MidiController::SourceMix12, 20), midi(MidiStatus::NoteOff, 48, 0)};
	timeline[24] = {midi(MidiStatus::ProgramChange, 100), midi(MidiStatus::NoteOn, 40, 100),
	                midi(MidiStatus::NoteOn, 72, 100), midi(MidiStatus::NoteOn | 1, 60, 90)};
	timeline[32] = {midi(MidiStatus::ControlChange, MidiController::HoldPedal, 127), midi(MidiStatus::NoteOff, 40, 0)};
	timeline[36] = {midi(MidiStatus::ControlChange, MidiController::HoldPedal, 0), midi(MidiStatus::PitchBend, 0, 20)};
	timeline[44] = {midi(MidiStatus::ProgramChange, 3), midi(MidiStatus::NoteOn, 62, 110)};

	// Splits each 256-sample chunk into blocks of the given size and passes the chunk's events
	// only with its first block, so every event lands at the start of its chunk whatever the block
	// size.
	const auto renderInBlocks = [&](int block) {
		EngineHarness h;
		std::vector<float> out;
		std::vector<float> left(256), right(256);
		for (size_t chunk = 0; chunk < timeline.size(); ++chunk)
		{
			// The smoothed change is made before any block of chunk 16, so every block size starts
			// the same ramp at the same sample.
			if (chunk == 16)
				h.engine->setParameter(Param_SourceS1EnvLevel, 0.3f, true);
			for (int done = 0; done < 256; done += block)
			{
				// When the block size does not divide 256, the last block of a chunk is shorter:
				// with 37, six blocks make 222 and a seventh of 34 ends the chunk.
				const int frames = std::min(block, 256 - done);
				float* outputs[2] = {left.data() + done, right.data() + done};
				std::vector<SMidiEvent> events = done == 0 ? timeline[chunk] : std::vector<SMidiEvent>{};
				h.engine->process(outputs, 2, frames, events);
			}
			out.insert(out.end(), left.begin(), left.end());
			out.insert(out.end(), right.begin(), right.end());
		}
		return out;
	};
	const auto whole = renderInBlocks(256);
	EXPECT_GT(peakOf(whole), 0.1f);
	// Rendering one sample at a time or in 37-sample blocks must give the same samples as whole
	// chunks, bit for bit.
	EXPECT_EQ(renderInBlocks(1), whole);
	EXPECT_EQ(renderInBlocks(37), whole);
}

// While a parameter is being smoothed the engine renders long stretches, the source-mix
// gains moving sample by sample within them: the output is the one of rendering each
// sample on its own, exactly.
TEST(EngineRendering, SmoothedParametersSoundAsRenderedSampleBySample)
{
	const auto render = [](int block) {
		EngineHarness h;
		SinglePreset single = testSingle(20);
		// All sources are unmuted with source2or4 set, so the source-mix gains act on sounding
		// sources.
		single.source2or4 = 1;
		for (bool& mute : single.sourceMute)
			mute = false;
		h.playSingle(single);
		std::vector<SMidiEvent> chord;
		// An eight-note chord, keys 48 to 55, starts with the first block of the first chunk.
		for (uint8_t key = 48; key < 56; ++key)
			chord.push_back(midi(MidiStatus::NoteOn, key, 100));
		std::vector<float> out;
		std::vector<float> left(512), right(512);
		for (int chunk = 0; chunk < 24; ++chunk)
		{
			// Automation of a gain and of a patch value, changing before each chunk.
			h.engine->setParameter(Param_SourceMix12, chunk % 2 ? 0.1f : 0.9f, true);
			h.engine->setParameter(Param_SourceS1EnvLevel, chunk % 3 ? 0.2f : 0.8f, true);
			for (int done = 0; done < 512; done += block)
			{
				float* outputs[2] = {left.data() + done, right.data() + done};
				std::vector<SMidiEvent> events = chunk == 0 && done == 0 ? chord : std::vector<SMidiEvent>{};
				h.engine->process(outputs, 2, block, events);
			}
			// Only the left channel is collected.
			out.insert(out.end(), left.begin(), left.end());
		}
		return out;
	};
	const auto stretches = render(512);
	EXPECT_GT(peakOf(stretches), 0.1f);
	// Single-sample blocks must reproduce the 512-sample stretches exactly while both parameters
	// are being smoothed.
	EXPECT_EQ(render(1), stretches);
}
