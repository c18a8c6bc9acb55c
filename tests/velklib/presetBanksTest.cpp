/*
 * Tests the preset banks both through their static tables (counts, bank layout, display numbers,
 * factory names, dumps to the log) and through an engine that stores, restores, renames and sends
 * presets. A listener records the engine's notices. When it is told that the active preset
 * changed, it first records the letter the engine's parameters show as the name's first character,
 * so a test sees whether a stored active preset was applied before anyone was told. The fixture's
 * helpers change the active preset or the config and then clear the recorded calls, so each test
 * checks only the notices its own steps produce.
 */
#include "support/engineSupport.h"
#include "support/logCapture.h"
#include "velklib/velkbanks.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace velklib;

namespace
{
	// Records the engine's notices; when told that the active preset was modified, it
	// first records the letter the engine's parameters show as the preset's first name
	// character at that moment, so a test sees whether the preset was applied before.
	class BanksListener : public RecordingListener
	{
	public:
		// Set by the fixture before any notice arrives; nameLetter dereferences it.
		const Engine* engine = nullptr;

		// Records the letter first and the base class's entry second, so their order in calls
		// shows that the parameters were updated before the notice.
		void onActiveSingleModified(uint32_t index) override
		{
			calls.push_back(std::string("parameters show ") + nameLetter(Param_Name01));
			RecordingListener::onActiveSingleModified(index);
		}

		void onActiveMultiModified(uint32_t index) override
		{
			calls.push_back(std::string("parameters show ") + nameLetter(Param_MultiName01));
			RecordingListener::onActiveMultiModified(index);
		}

	private:
		char nameLetter(EParam param) const
		{
			const CParam& descriptor = g_params[param];
			// Maps the normalized value back to a character code as min plus value times range,
			// rounded: with min 32 and range 95, a value of 1 gives 127.
			return static_cast<char>(std::lround(descriptor.m_min + engine->getParameter(param) * descriptor.m_range));
		}
	};

	SinglePreset renamed(SinglePreset single, const char* name)
	{
		// Zeroing the whole array first leaves zeros after a shorter name, since strlen stops
		// before the terminator and so none is copied.
		std::fill(std::begin(single.name), std::end(single.name), 0);
		std::copy(name, name + std::strlen(name), single.name);
		return single;
	}

	// The banks of an engine, changed through it.
	struct BanksTest : ::testing::Test
	{
		BanksTest() { listener.engine = &engine; }

		// Makes preset `index` the active one and forgets the notices that brings.
		void activateSingle(uint32_t index)
		{
			engine.setSingle(index);
			listener.calls.clear();
		}

		void activateMulti(uint32_t index)
		{
			engine.setMulti(index);
			listener.calls.clear();
		}

		// Reads the config, lets change edit it, writes it back, then clears the notices this
		// produced.
		void setConfig(void (*change)(Engine::Config&))
		{
			Engine::Config config = engine.getConfig();
			change(config);
			engine.setConfig(config);
			listener.calls.clear();
		}

		LogCapture log; // switching presets logs them
		BanksListener listener;
		// Declared after the listener it reports to; banks below refers into this engine, so it
		// must come after it.
		Engine engine{&listener, PluginType::Vst3};
		const PresetBanks& banks = engine.getBanks();
	};
}

TEST(PresetBanksStatic, CountsAndBankLayout)
{
	// Singles form 12 banks of 64 plus one bank of 200 at offset 768: 12*64 + 200 = 968. Multis
	// form 12 banks of 32: 12*32 = 384.
	EXPECT_EQ(PresetBanks::singleCount(), 968u);
	EXPECT_EQ(PresetBanks::multiCount(), 384u);
	const auto& singleBanks = PresetBanks::getStorageInfos(PlayMode::Single);
	const auto& multiBanks = PresetBanks::getStorageInfos(PlayMode::Multi);
	ASSERT_EQ(singleBanks.size(), 13u);
	ASSERT_EQ(multiBanks.size(), 12u);
	for (int b = 0; b < 12; ++b)
	{
		EXPECT_EQ(singleBanks[b].index, b);
		EXPECT_EQ(singleBanks[b].offset, 64u * b);
		EXPECT_EQ(singleBanks[b].count, 64u);
		EXPECT_EQ(multiBanks[b].offset, 32u * b);
		EXPECT_EQ(multiBanks[b].count, 32u);
	}
	EXPECT_EQ(singleBanks[0].longName, "Morvane Velk Factory");
	EXPECT_EQ(singleBanks[0].type, 0);
	EXPECT_EQ(singleBanks[6].shortName, "ROM A2-00");
	EXPECT_EQ(singleBanks[6].type, 1);
	const auto& tesmo = singleBanks[12];
	EXPECT_EQ(tesmo.longName, "Morvane Tesmo Module");
	EXPECT_EQ(tesmo.shortName, "Tesmo Int");
	EXPECT_EQ(tesmo.type, 2);
	EXPECT_EQ(tesmo.offset, 768u);
	EXPECT_EQ(tesmo.count, 200u);

	// The last single falls in the 200-preset bank; one past the end in either mode yields
	// nullptr.
	EXPECT_EQ(PresetBanks::getStorageInfoFromPresetIndex(967, PlayMode::Single), &tesmo);
	EXPECT_EQ(PresetBanks::getStorageInfoFromPresetIndex(968, PlayMode::Single), nullptr);
	EXPECT_EQ(PresetBanks::getStorageInfoFromPresetIndex(384, PlayMode::Multi), nullptr);
	EXPECT_EQ(PresetBanks::getFactoryPresetName(0, PlayMode::Single),
	          std::string(PresetBanks::getFactorySingle(0).name));
}

TEST(PresetBanksStatic, DisplayNumbers)
{
	struct Case
	{
		unsigned index;
		PlayMode mode;
		const char* text;
	};
	// Within each run of 32 the letter is index/8 and the digit is index%8+1, so 31 gives D-8 and
	// multi 40 (8 into bank 1) gives B-1. The first half of each 64-single bank is upper-case and
	// the second half lower-case; singles from 768 up are numbered P001 to P200.
	const Case cases[] = {
	    {0, PlayMode::Single, "IA-1"},   {31, PlayMode::Single, "ID-8"},  {32, PlayMode::Single, "iA-1"},
	    {63, PlayMode::Single, "iD-8"},  {64, PlayMode::Single, "EA-1"},  {767, PlayMode::Single, "eD-8"},
	    {768, PlayMode::Single, "P001"}, {967, PlayMode::Single, "P200"}, {968, PlayMode::Single, "?B-1"},
	    {0, PlayMode::Multi, "IA-1"},    {40, PlayMode::Multi, "EB-1"},   {31, PlayMode::Multi, "ID-8"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(PresetBanks::getPresetNumberAsName(c.index, c.mode), c.text) << c.index;
	EXPECT_EQ(PresetBanks::getSingleNumberAsName(64), "EA-1");
	EXPECT_EQ(PresetBanks::getMultiNumberAsName(40), "EB-1");
}

TEST(PresetBanksStatic, SinglesOffsetForMulti)
{
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(0), 0u);
	// Multi 40 lies in multi bank 1 and maps to single offset 64; 383 lies in bank 11 and maps to
	// 11*64 = 704. Any index out of range, including size_t max, gives 0.
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(40), 64u);
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(383), 704u);
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(384), 0u);
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(std::numeric_limits<size_t>::max()), 0u);
}

TEST(PresetBanksStatic, FactoryListsAreBuiltOnceAcrossThreads)
{
	std::vector<std::thread> threads;
	std::vector<size_t> sizes(4);
	for (size_t t = 0; t < 4; ++t)
		threads.emplace_back([&, t] {
			PresetBanks banks;
			sizes[t] = banks.getSingles().size() + banks.getMultis().size();
		});
	for (auto& thread : threads)
		thread.join();
	for (const size_t size : sizes)
		EXPECT_EQ(size, 968u + 384u);
	EXPECT_EQ(PresetBanks::singleCount(), 968u);
}

TEST(PresetBanksStatic, DumpSingleWritesEverySourceToTheLog)
{
	SinglePreset single = renamed(PresetBanks::getFactorySingle(0), "Dumped");
	single.sources[1].wave = 199;
	single.sources[1].coarse = 72;
	single.ampModS3S4 = 2;
	LogCapture log;
	PresetBanks::dumpSingle(single);
	const auto& texts = log.texts();
	// One header line, four lines for each of the four sources, and a closing amp-mod line: 1 + 16
	// + 1 = 18.
	ASSERT_EQ(texts.size(), 1u + 4 * 4 + 1);
	EXPECT_EQ(texts[0], "Single Dumped:");
	EXPECT_EQ(texts[5], " S2:");
	EXPECT_EQ(texts[6], "  coarse=72, fine=" + std::to_string(single.sources[1].fine));
	EXPECT_EQ(texts[7], "  wave=199 200: Harp");
	EXPECT_EQ(texts.back(), "ampMod S1S2=" + std::to_string(single.ampModS1S2) + ", S3S4=2");
}

TEST_F(BanksTest, StoringTheActiveSingleReappliesItBeforeNotifying)
{
	activateSingle(3);
	// Slot 3 is active, so the letter C of "Changed" already shows before activeSingleModified,
	// which comes before the plain singleModified.
	EXPECT_TRUE(engine.storeSingle(3, renamed(banks.getSingles()[3], "Changed")));
	EXPECT_EQ(listener.calls,
	          (std::vector<std::string>{"parameters show C", "activeSingleModified 3", "singleModified 3"}));
	EXPECT_STREQ(banks.getSingles()[3].name, "Changed");
	EXPECT_TRUE(banks.isSingleModified(3));

	listener.calls.clear();
	// A slot that is not active gets only singleModified.
	EXPECT_TRUE(engine.storeSingle(5, renamed(banks.getSingles()[5], "Other")));
	EXPECT_EQ(listener.calls, (std::vector<std::string>{"singleModified 5"}));
}

TEST_F(BanksTest, StoringAnIdenticalPresetChangesNothing)
{
	// Storing presets equal to the bank entries sends no notice; single stores still return true,
	// while run stores return false.
	EXPECT_TRUE(engine.storeSingle(7, banks.getSingles()[7]));
	EXPECT_TRUE(engine.storeMulti(7, banks.getMultis()[7]));
	EXPECT_FALSE(engine.storeSingles(0, {banks.getSingles()[0], banks.getSingles()[1]}));
	EXPECT_FALSE(engine.storeMultis(0, {banks.getMultis()[0]}));
	EXPECT_TRUE(listener.calls.empty());
	// Restoring a preset that was never modified returns false.
	EXPECT_FALSE(engine.restoreFactorySingle(7));
	EXPECT_FALSE(engine.restoreFactoryMulti(7));
}

TEST_F(BanksTest, IndicesBeyondTheBankAreRefused)
{
	EXPECT_FALSE(engine.storeSingle(968, banks.getSingles()[0]));
	EXPECT_FALSE(engine.storeMulti(384, banks.getMultis()[0]));
	EXPECT_FALSE(banks.isSingleModified(968));
	EXPECT_FALSE(banks.isMultiModified(384));
	// An empty run is refused, just like indices 968 and 384, which are one past the end.
	EXPECT_FALSE(engine.storeSingles(0, {}));
	EXPECT_TRUE(listener.calls.empty());
}

TEST_F(BanksTest, ARunMayEndAtTheLastSingleButNotBeyond)
{
	const std::vector<SinglePreset> run{renamed(banks.getSingles()[966], "Run A"),
	                                    renamed(banks.getSingles()[967], "Run B")};
	// Two presets from 967 would reach 968, past the last single, so the whole run is refused and
	// slot 967 keeps its name.
	EXPECT_FALSE(engine.storeSingles(967, run));
	EXPECT_TRUE(listener.calls.empty());
	EXPECT_STRNE(banks.getSingles()[967].name, "Run A");

	activateSingle(967);
	// From 966 the run ends exactly at 967. Slot 967 is active, so R from "Run B" shows first, and
	// one singlesModified 966 2 covers the whole run.
	EXPECT_TRUE(engine.storeSingles(966, run));
	EXPECT_EQ(listener.calls,
	          (std::vector<std::string>{"parameters show R", "activeSingleModified 967", "singlesModified 966 2"}));
	EXPECT_STREQ(banks.getSingles()[967].name, "Run B");
}

TEST_F(BanksTest, MultiRunsAndStoresNotifyLikeSingles)
{
	activateMulti(1);
	MultiPreset changed = banks.getMultis()[1];
	// Toggling the volume and changing the first letter makes entry 1 differ, while entry 0 is
	// stored unchanged.
	changed.volume = changed.volume == 0 ? 1 : 0;
	changed.name[0] = '#';
	EXPECT_TRUE(engine.storeMultis(0, {banks.getMultis()[0], changed}));
	EXPECT_EQ(listener.calls,
	          (std::vector<std::string>{"parameters show #", "activeMultiModified 1", "multisModified 0 2"}));
	listener.calls.clear();
	// Restoring the active multi reapplies the factory version, so its letter shows before
	// activeMultiModified.
	EXPECT_TRUE(engine.restoreFactoryMulti(1));
	const std::string factoryLetter(1, PresetBanks::getFactoryMulti(1).name[0]);
	EXPECT_EQ(listener.calls, (std::vector<std::string>{"parameters show " + factoryLetter, "activeMultiModified 1",
	                                                    "multiModified 1"}));
	EXPECT_FALSE(banks.isMultiModified(1));
}

TEST_F(BanksTest, RestoringAModifiedSingleBringsTheFactoryVersionBack)
{
	ASSERT_TRUE(engine.storeSingle(10, renamed(banks.getSingles()[10], "Mine")));
	listener.calls.clear();
	EXPECT_TRUE(engine.restoreFactorySingle(10));
	EXPECT_EQ(banks.getSingles()[10], PresetBanks::getFactorySingle(10));
	// Slot 10 is not active, so restoring it sends only singleModified.
	EXPECT_EQ(listener.calls, (std::vector<std::string>{"singleModified 10"}));
}

TEST_F(BanksTest, RenamingPadsWithSpacesAndKeepsTenCharacters)
{
	activateSingle(2);
	engine.setCurrentSingleName("ABC");
	// Three letters are padded with seven spaces to ten, with the terminator at index 10.
	EXPECT_EQ(std::string(banks.getSingles()[2].name), "ABC       ");
	EXPECT_EQ(banks.getSingles()[2].name[10], 0);
	// Renaming only tells the listener: the parameters show what they showed.
	const std::string unchanged = std::string("parameters show ") + PresetBanks::getFactorySingle(2).name[0];
	EXPECT_EQ(listener.calls, (std::vector<std::string>{unchanged, "activeSingleModified 2"}));

	listener.calls.clear();
	// Setting the same name again sends no notice.
	engine.setCurrentSingleName("ABC");
	EXPECT_TRUE(listener.calls.empty());
	engine.setCurrentSingleName("Twelve chars");
	// Twelve characters are cut to the first ten.
	EXPECT_EQ(std::string(banks.getSingles()[2].name), "Twelve cha");

	activateMulti(4);
	engine.setCurrentMultiName("Split");
	EXPECT_EQ(std::string(banks.getMultis()[4].name), "Split     ");
	// Renaming the active multi sends two calls, the letter line and activeMultiModified, as for
	// singles.
	EXPECT_EQ(listener.calls.size(), 2u);
	EXPECT_EQ(listener.calls.back(), "activeMultiModified 4");
}

TEST_F(BanksTest, SendingASingleAddressesTheTargetLocation)
{
	// With omni off, the dump carries receive channel 5 in byte 2.
	setConfig([](Engine::Config& config) {
		config.midiReceiveOmni = 0;
		config.midiReceiveChannel = 5;
	});
	// Target 0x80 and single index 968 are both refused, and nothing is sent.
	EXPECT_FALSE(engine.sendSingle(0, 0x80));
	EXPECT_FALSE(engine.sendSingle(968, 0));
	EXPECT_TRUE(listener.sent.empty());

	ASSERT_TRUE(engine.sendSingle(3, 0x45));
	ASSERT_EQ(listener.sent.size(), 1u);
	const auto& bytes = listener.sent[0].sysex;
	ASSERT_EQ(bytes.size(), 97u);
	EXPECT_EQ(bytes[2], 5);    // reply channel
	EXPECT_EQ(bytes[3], 0x20); // one-block dump
	EXPECT_EQ(bytes[6], 1);    // external memory: location 2
	EXPECT_EQ(bytes[7], 5);
	Sysex::SysexResult result;
	ASSERT_TRUE(Sysex::readBuffer(result, bytes, Sysex::kAnyChannel));
	// Reading the 97-byte dump with any channel gives back the stored single 3.
	EXPECT_EQ(result.singles.at(0), banks.getSingles()[3]);
	EXPECT_EQ(listener.sent[0].offset, 0);
}

TEST_F(BanksTest, SendingAMultiUsesInternalOrCardLocation)
{
	// Target 64 and multi index 384 are refused.
	EXPECT_FALSE(engine.sendMulti(0, 64));
	EXPECT_FALSE(engine.sendMulti(384, 0));
	ASSERT_TRUE(engine.sendMulti(2, 40));
	const auto& bytes = listener.sent.at(0).sysex;
	ASSERT_EQ(bytes.size(), 85u);
	EXPECT_EQ(bytes[2], 0); // omni replies on channel 0
	EXPECT_EQ(bytes[6], 0x01);
	// Target 40 is encoded in bytes 6 and 7 of the 85-byte multi dump.
	EXPECT_EQ(bytes[7], 0x48);
}

TEST_F(BanksTest, ParameterChangesGoOutOnlyWhenAllowedAndMapped)
{
	setConfig([](Engine::Config& config) { config.midiSendSysex = 0; });
	// With midiSendSysex off, even a parameter that has a mapping is not sent.
	EXPECT_FALSE(engine.sendParameterAsSysex(Param_SourceS3EnvAttack, 0.5f));
	setConfig([](Engine::Config& config) { config.midiSendSysex = 1; });
	EXPECT_FALSE(engine.sendParameterAsSysex(Param_MultiS1Level, 0.5f));
	// A multi level parameter and a source mute are refused even with sysex allowed, and nothing
	// goes out.
	EXPECT_FALSE(engine.sendParameterAsSysex(Param_SourceS4Mute, 1.0f));
	EXPECT_TRUE(listener.sent.empty());

	const SinglePreset before = banks.getSingles()[0];
	ASSERT_TRUE(engine.sendParameterAsSysex(Param_SourceS3EnvAttack, 0.25f));
	ASSERT_EQ(listener.sent.size(), 1u);
	Sysex::SysexResult result;
	ASSERT_TRUE(Sysex::readBuffer(result, listener.sent[0].sysex, Sysex::kAnyChannel));
	ASSERT_EQ(result.parameterChanges.size(), 1u);
	// The 0.25 for S3 attack is decoded as one change with fields 43, 2 and 25.
	EXPECT_EQ(result.parameterChanges[0], (Sysex::ParameterChange{43, 2, 25}));
	// Sending a parameter leaves the stored single 0 unchanged.
	EXPECT_EQ(banks.getSingles()[0], before);
}
