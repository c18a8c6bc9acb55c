#include "support/engineSupport.h"
#include "support/logCapture.h"
#include "velklib/velkbanks.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace velklib;

namespace
{
	// The engine's side of the banks: its hooks only leave a trace in the same call list.
	class TestBanks : public PresetBanks
	{
	public:
		explicit TestBanks(RecordingListener& listener) : PresetBanks(&listener), m_listener(listener) {}

		EngineConfig config;

	protected:
		void onActiveSingleReplaced() override { m_listener.calls.push_back("engine applies single"); }
		void onActiveMultiReplaced() override { m_listener.calls.push_back("engine applies multi"); }
		const EngineConfig& getEngineConfig() const override { return config; }

	private:
		RecordingListener& m_listener;
	};

	SinglePreset renamed(SinglePreset single, const char* name)
	{
		std::fill(std::begin(single.name), std::end(single.name), 0);
		std::copy(name, name + std::strlen(name), single.name);
		return single;
	}

	struct BanksTest : ::testing::Test
	{
		RecordingListener listener;
		TestBanks banks{listener};
	};
}

TEST(PresetBanksStatic, CountsAndBankLayout)
{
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

	EXPECT_EQ(PresetBanks::getStorageInfoFromPresetIndex(967, PlayMode::Single), &tesmo);
	EXPECT_EQ(PresetBanks::getStorageInfoFromPresetIndex(968, PlayMode::Single), nullptr);
	EXPECT_EQ(PresetBanks::getStorageInfoFromPresetIndex(384, PlayMode::Multi), nullptr);
	EXPECT_EQ(PresetBanks::getFactoryPresetName(0, PlayMode::Single), std::string(factorySingles[0].name));
}

TEST(PresetBanksStatic, DisplayNumbers)
{
	struct Case
	{
		unsigned index;
		PlayMode mode;
		const char* text;
	};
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
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(40), 64u);
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(383), 704u);
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(384), 0u);
	EXPECT_EQ(PresetBanks::getSinglesOffsetForMulti(size_t(1) << 40), 0u);
}

TEST(PresetBanksStatic, FactoryListsAreBuiltOnceAcrossThreads)
{
	RecordingListener listeners[4];
	std::vector<std::thread> threads;
	std::vector<size_t> sizes(4);
	for (size_t t = 0; t < 4; ++t)
		threads.emplace_back([&, t] {
			TestBanks banks(listeners[t]);
			sizes[t] = banks.singles.size() + banks.multis.size();
		});
	for (auto& thread : threads)
		thread.join();
	for (const size_t size : sizes)
		EXPECT_EQ(size, 968u + 384u);
	EXPECT_EQ(factorySingles.size(), 968u);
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
	ASSERT_EQ(texts.size(), 1u + 4 * 4 + 1);
	EXPECT_EQ(texts[0], "Single Dumped:");
	EXPECT_EQ(texts[5], " S2:");
	EXPECT_EQ(texts[6], "  coarse=72, fine=" + std::to_string(single.sources[1].fine));
	EXPECT_EQ(texts[7], "  wave=199 200: Harp");
	EXPECT_EQ(texts.back(), "ampMod S1S2=" + std::to_string(single.ampModS1S2) + ", S3S4=2");
}

TEST_F(BanksTest, StoringTheActiveSingleReappliesItBeforeNotifying)
{
	banks.currentSingle = 3;
	EXPECT_TRUE(banks.setSingle(3, renamed(banks.singles[3], "Changed")));
	EXPECT_EQ(listener.calls,
	          (std::vector<std::string>{"engine applies single", "activeSingleModified 3", "singleModified 3"}));
	EXPECT_STREQ(banks.singles[3].name, "Changed");
	EXPECT_TRUE(banks.isSingleModified(3));

	listener.calls.clear();
	EXPECT_TRUE(banks.setSingle(5, renamed(banks.singles[5], "Other")));
	EXPECT_EQ(listener.calls, (std::vector<std::string>{"singleModified 5"}));
}

TEST_F(BanksTest, StoringAnIdenticalPresetChangesNothing)
{
	EXPECT_TRUE(banks.setSingle(7, banks.singles[7]));
	EXPECT_TRUE(banks.setMulti(7, banks.multis[7]));
	EXPECT_FALSE(banks.setSingles(0, {banks.singles[0], banks.singles[1]}));
	EXPECT_FALSE(banks.setMultis(0, {banks.multis[0]}));
	EXPECT_TRUE(listener.calls.empty());
	EXPECT_FALSE(banks.restoreFactorySingle(7));
	EXPECT_FALSE(banks.restoreFactoryMulti(7));
}

TEST_F(BanksTest, IndicesBeyondTheBankAreRefused)
{
	EXPECT_FALSE(banks.setSingle(968, banks.singles[0]));
	EXPECT_FALSE(banks.setMulti(384, banks.multis[0]));
	EXPECT_FALSE(banks.isSingleModified(968));
	EXPECT_FALSE(banks.isMultiModified(384));
	EXPECT_FALSE(banks.setSingles(0, {}));
	EXPECT_TRUE(listener.calls.empty());
}

TEST_F(BanksTest, ARunMayEndAtTheLastSingleButNotBeyond)
{
	const std::vector<SinglePreset> run{renamed(banks.singles[966], "Run A"), renamed(banks.singles[967], "Run B")};
	EXPECT_FALSE(banks.setSingles(967, run));
	EXPECT_TRUE(listener.calls.empty());
	EXPECT_STRNE(banks.singles[967].name, "Run A");

	banks.currentSingle = 967;
	EXPECT_TRUE(banks.setSingles(966, run));
	EXPECT_EQ(listener.calls,
	          (std::vector<std::string>{"engine applies single", "activeSingleModified 967", "singlesModified 966 2"}));
	EXPECT_STREQ(banks.singles[967].name, "Run B");
}

TEST_F(BanksTest, MultiRunsAndStoresNotifyLikeSingles)
{
	banks.currentMulti = 1;
	MultiPreset changed = banks.multis[1];
	changed.volume = changed.volume == 0 ? 1 : 0;
	EXPECT_TRUE(banks.setMultis(0, {banks.multis[0], changed}));
	EXPECT_EQ(listener.calls,
	          (std::vector<std::string>{"engine applies multi", "activeMultiModified 1", "multisModified 0 2"}));
	listener.calls.clear();
	EXPECT_TRUE(banks.restoreFactoryMulti(1));
	EXPECT_EQ(listener.calls,
	          (std::vector<std::string>{"engine applies multi", "activeMultiModified 1", "multiModified 1"}));
	EXPECT_FALSE(banks.isMultiModified(1));
}

TEST_F(BanksTest, RestoringAModifiedSingleBringsTheFactoryVersionBack)
{
	ASSERT_TRUE(banks.setSingle(10, renamed(banks.singles[10], "Mine")));
	listener.calls.clear();
	EXPECT_TRUE(banks.restoreFactorySingle(10));
	EXPECT_EQ(banks.singles[10], factorySingles[10]);
	EXPECT_EQ(listener.calls, (std::vector<std::string>{"singleModified 10"}));
}

TEST_F(BanksTest, RenamingPadsWithSpacesAndKeepsTenCharacters)
{
	banks.currentSingle = 2;
	banks.setCurrentSingleName("ABC");
	EXPECT_EQ(std::string(banks.singles[2].name), "ABC       ");
	EXPECT_EQ(banks.singles[2].name[10], 0);
	EXPECT_EQ(listener.calls, (std::vector<std::string>{"activeSingleModified 2"}));

	listener.calls.clear();
	banks.setCurrentSingleName("ABC");
	EXPECT_TRUE(listener.calls.empty());
	banks.setCurrentSingleName("Twelve chars");
	EXPECT_EQ(std::string(banks.singles[2].name), "Twelve cha");

	banks.currentMulti = 4;
	listener.calls.clear();
	banks.setCurrentMultiName("Split");
	EXPECT_EQ(std::string(banks.multis[4].name), "Split     ");
	EXPECT_EQ(listener.calls, (std::vector<std::string>{"activeMultiModified 4"}));
}

TEST_F(BanksTest, SendingASingleAddressesTheTargetLocation)
{
	banks.config.midiReceiveOmni = 0;
	banks.config.midiReceiveChannel = 5;
	EXPECT_FALSE(banks.sendSingle(0, 0x80));
	EXPECT_FALSE(banks.sendSingle(968, 0));
	EXPECT_TRUE(listener.sent.empty());

	ASSERT_TRUE(banks.sendSingle(3, 0x45));
	ASSERT_EQ(listener.sent.size(), 1u);
	const auto& bytes = listener.sent[0].sysex;
	ASSERT_EQ(bytes.size(), 97u);
	EXPECT_EQ(bytes[2], 5);    // reply channel
	EXPECT_EQ(bytes[3], 0x20); // one-block dump
	EXPECT_EQ(bytes[6], 1);    // external memory: location 2
	EXPECT_EQ(bytes[7], 5);
	Sysex::SysexResult result;
	ASSERT_TRUE(Sysex::readBuffer(result, bytes, Sysex::kAnyChannel));
	EXPECT_EQ(result.singles.at(0), banks.singles[3]);
	EXPECT_EQ(listener.sent[0].offset, 0);
}

TEST_F(BanksTest, SendingAMultiUsesInternalOrCardLocation)
{
	EXPECT_FALSE(banks.sendMulti(0, 64));
	EXPECT_FALSE(banks.sendMulti(384, 0));
	ASSERT_TRUE(banks.sendMulti(2, 40));
	const auto& bytes = listener.sent.at(0).sysex;
	ASSERT_EQ(bytes.size(), 85u);
	EXPECT_EQ(bytes[2], 0); // omni replies on channel 0
	EXPECT_EQ(bytes[6], 0x01);
	EXPECT_EQ(bytes[7], 0x48);
}

TEST_F(BanksTest, ParameterChangesGoOutOnlyWhenAllowedAndMapped)
{
	banks.config.midiSendSysex = 0;
	EXPECT_FALSE(banks.sendParameterAsSysex(Param_SourceS3EnvAttack, 0.5f));
	banks.config.midiSendSysex = 1;
	EXPECT_FALSE(banks.sendParameterAsSysex(Param_MultiS1Level, 0.5f));
	EXPECT_FALSE(banks.sendParameterAsSysex(Param_SourceS4Mute, 1.0f));
	EXPECT_TRUE(listener.sent.empty());

	const SinglePreset before = banks.singles[0];
	ASSERT_TRUE(banks.sendParameterAsSysex(Param_SourceS3EnvAttack, 0.25f));
	ASSERT_EQ(listener.sent.size(), 1u);
	Sysex::SysexResult result;
	ASSERT_TRUE(Sysex::readBuffer(result, listener.sent[0].sysex, Sysex::kAnyChannel));
	ASSERT_EQ(result.parameterChanges.size(), 1u);
	EXPECT_EQ(result.parameterChanges[0], (Sysex::ParameterChange{43, 2, 25}));
	EXPECT_EQ(banks.singles[0], before);
}
