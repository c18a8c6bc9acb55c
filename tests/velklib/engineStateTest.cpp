/*
 * Checks saving and restoring engine state as a binary blob. The cases are a full round trip
 * between two harnesses, the byte layout of a version-4 blob, rejection of unknown versions and
 * cut blobs, recovery when a section is short or its size word is too large, config records of
 * other sizes, stored fixture blobs of each version, and whether a restored receive channel takes
 * effect. Tests edit saved blobs in place with readU32 and writeU32 at the offsets below, so those
 * offsets must follow the layout saveState writes. The layout is a version word, a config-size
 * word, the config record, a custom section, one float per parameter, then preset words and the
 * singles section.
 */
#include "support/engineSupport.h"
#include "support/testFiles.h"
#include "velklib/velksysex.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velklib;

namespace
{
	uint32_t readU32(const std::vector<uint8_t>& blob, size_t offset)
	{
		uint32_t value = 0;
		// memcpy reads a word at any offset whatever its alignment, in host byte order, which is
		// the order the layout test expects.
		std::memcpy(&value, blob.data() + offset, 4);
		return value;
	}

	void writeU32(std::vector<uint8_t>& blob, size_t offset, uint32_t value)
	{
		std::memcpy(blob.data() + offset, &value, 4);
	}

	std::vector<uint8_t> saved(Engine& engine)
	{
		std::vector<uint8_t> blob;
		// EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a
		// value; a failed save still returns whatever ended up in blob.
		EXPECT_TRUE(engine.saveState(blob));
		return blob;
	}

	// Offsets of the version-4 layout with an empty custom section.
	constexpr size_t kConfigOffset = 8;
	// 8 bytes of version and config-size words, plus the 52-byte config record, plus the 8 bytes
	// of the empty custom section.
	constexpr size_t kParametersOffset = 68;
	// The 68-byte header, then 209 four-byte parameters, then 16 more bytes (one word plus 12).
	// The last three words before the section are used below: the current single index at -12, the
	// single count at -8 and the singles section size at -4, which puts the section at 920.
	constexpr size_t kSinglesSectionOffset = 68 + 209 * 4 + 4 + 12;

	struct EngineStateTest : ::testing::Test
	{
		EngineHarness h;
		Engine& engine = *h.engine;
	};
}

TEST_F(EngineStateTest, RoundTripRestoresEverything)
{
	Engine::Config config;
	config.midiReceiveChannel = 5;
	config.midiReceiveOmni = 0;
	config.audioOutputMode = 1;
	engine.setConfig(config);
	SinglePreset single = testSingle(77);
	engine.storeSingle(900, single);
	MultiPreset multi = engine.getBanks().getMultis()[3];
	std::fill(std::begin(multi.name), std::end(multi.name), 0);
	std::strcpy(multi.name, "Edited");
	engine.storeMulti(300, multi);
	engine.setSingle(900);
	engine.setMulti(300);
	engine.setPlayMode(PlayMode::Multi);
	engine.setParameter(Param_SourceMix12, 0.25f, false);
	// The listener supplies the custom section, and the loading harness's listener must receive
	// the same bytes back.
	h.listener.custom = {1, 2, 3};
	const auto blob = saved(engine);

	EngineHarness other;
	ASSERT_TRUE(other.engine->loadState(blob));
	EXPECT_EQ(other.listener.custom, (std::vector<uint8_t>{1, 2, 3}));
	EXPECT_EQ(other.engine->getConfig(), config);
	EXPECT_EQ(other.engine->getPlayMode(), PlayMode::Multi);
	EXPECT_EQ(other.engine->getBanks().getCurrentSingleIndex(), 900u);
	EXPECT_EQ(other.engine->getBanks().getCurrentMultiIndex(), 300u);
	EXPECT_EQ(other.engine->getBanks().getSingles(), engine.getBanks().getSingles());
	EXPECT_EQ(other.engine->getBanks().getMultis(), engine.getBanks().getMultis());
	for (uint32_t p = 0; p < kParamCount; ++p)
		EXPECT_EQ(other.engine->getParameter(EParam(p)), engine.getParameter(EParam(p))) << p;
	// Saving the restored engine gives byte-identical output, so nothing saved is lost or
	// reordered by a load.
	EXPECT_EQ(saved(*other.engine), blob);
}

TEST_F(EngineStateTest, LayoutOfAVersionFourBlob)
{
	const auto blob = saved(engine);
	EXPECT_EQ(readU32(blob, 0), 4u);
	EXPECT_EQ(readU32(blob, 4), 52u);
	Engine::Config config;
	std::memcpy(&config, blob.data() + kConfigOffset, sizeof(config));
	EXPECT_EQ(config, engine.getConfig());
	float volume = 0;
	std::memcpy(&volume, blob.data() + kParametersOffset + 4 * Param_Volume, 4);
	EXPECT_EQ(volume, engine.getParameter(Param_Volume));

	// Singles in dumps of 32, alternating the two halves of the internal memory.
	const uint32_t singlesSize = readU32(blob, kSinglesSectionOffset - 4);
	// Each dump of up to 32 singles costs 9 framing bytes plus 88 per single, and (n + 31) / 32
	// rounds the dump count up: 968 singles make 31 dumps, 279 + 85184 = 85463 bytes.
	EXPECT_EQ(singlesSize, (PresetBanks::singleCount() + 31) / 32 * 9 + PresetBanks::singleCount() * 88u);
	// Every dump starts with 0xF0, and the second starts 9 + 32 * 88 = 2825 bytes in.
	EXPECT_EQ(blob[kSinglesSectionOffset], 0xF0);
	EXPECT_EQ(blob[kSinglesSectionOffset + 7], 0x00);
	EXPECT_EQ(blob[kSinglesSectionOffset + 2825 + 7], 0x20);
	// The last dump holds what is left: 968 = 30 x 32 + 8.
	EXPECT_EQ(blob[kSinglesSectionOffset + singlesSize - 9 - 8 * 88 + 3], 0x21);
}

TEST_F(EngineStateTest, UnknownVersionsAreRejectedWithoutChange)
{
	// 0 and 5 lie outside the versions 1 to 4 that the fixtures load.
	for (uint32_t version : {0u, 5u})
	{
		auto blob = saved(engine);
		writeU32(blob, 0, version);
		h.log.clear();
		// Selecting single 7 first shows that a refused load leaves the selection untouched.
		engine.setSingle(7);
		EXPECT_FALSE(engine.loadState(blob));
		EXPECT_EQ(engine.getBanks().getCurrentSingleIndex(), 7u);
		EXPECT_TRUE(h.log.contains("Unable to restore state, unknown version number " + std::to_string(version)));
	}
	// An empty blob is refused as well.
	EXPECT_FALSE(engine.loadState({}));
}

TEST_F(EngineStateTest, ShortSingleSectionIsToppedUpFromTheFactory)
{
	// The factory blob with a single section of ten singles in place of the whole bank.
	const auto factory = saved(engine);
	std::vector<uint8_t> section;
	ASSERT_TRUE(Sysex::writeSingles(section, std::vector<SinglePreset>(10, testSingle(3)), 0, InternalUpper, 0));
	std::vector<uint8_t> blob = factory;
	const auto sectionStart = blob.begin() + kSinglesSectionOffset;
	// Swaps the section using its size word. Nothing before the section moves, so
	// kSinglesSectionOffset still points at the new section, and the count and size words are
	// patched to fit it.
	blob.erase(sectionStart, sectionStart + readU32(factory, kSinglesSectionOffset - 4));
	blob.insert(blob.begin() + kSinglesSectionOffset, section.begin(), section.end());
	writeU32(blob, kSinglesSectionOffset - 8, 10);
	writeU32(blob, kSinglesSectionOffset - 4, static_cast<uint32_t>(section.size()));

	// Single 500 is edited before the load so that the test shows the load replacing it with the
	// factory single rather than keeping the edit.
	engine.storeSingle(500, testSingle(9));
	ASSERT_TRUE(engine.loadState(blob));
	ASSERT_EQ(engine.getBanks().getSingles().size(), PresetBanks::singleCount());
	// The ten stored singles fill indices 0..9; from 10 on, the bank is filled from the factory.
	EXPECT_EQ(engine.getBanks().getSingles()[9], testSingle(3));
	EXPECT_EQ(engine.getBanks().getSingles()[10], PresetBanks::getFactorySingle(10));
	EXPECT_EQ(engine.getBanks().getSingles()[500], PresetBanks::getFactorySingle(500));
}

TEST_F(EngineStateTest, CurrentSingleBeyondTheBankFailsButTheRestIsApplied)
{
	auto blob = saved(engine);
	// 5000 lies past the bank. The config change is written too, since it sits earlier in the blob
	// and must still be applied although the load reports failure.
	const size_t currentSingleOffset = kSinglesSectionOffset - 12;
	writeU32(blob, currentSingleOffset, 5000);
	Engine::Config config = engine.getConfig();
	config.midiReceivePan = 0;
	std::memcpy(blob.data() + kConfigOffset, &config, sizeof(config));
	EXPECT_FALSE(engine.loadState(blob));
	EXPECT_EQ(engine.getConfig(), config);
	// After the failure the current single index still points inside the bank.
	EXPECT_LT(engine.getBanks().getCurrentSingleIndex(), engine.getBanks().getSingles().size());
}

TEST_F(EngineStateTest, CutBlobsAreRejectedWithoutReadingPastTheirEnd)
{
	const auto blob = saved(engine);
	// The cuts fall inside the version word, inside the config-size word, inside the config
	// record, inside the parameters, and two bytes before the singles section.
	for (size_t size : {size_t{3}, size_t{6}, size_t{40}, size_t{400}, kSinglesSectionOffset - 2})
	{
		// The size is cast to long so it can be added to the iterator.
		const std::vector<uint8_t> cut(blob.begin(), blob.begin() + static_cast<long>(size));
		EXPECT_FALSE(engine.loadState(cut)) << size;
	}
	// A size field larger than the rest: that bank comes from the factory, the rest reads on.
	auto oversized = blob;
	// A size word of 0x7FFFFFFF claims far more bytes than remain after it.
	writeU32(oversized, kSinglesSectionOffset - 4, 0x7FFFFFFF);
	EXPECT_FALSE(engine.loadState(oversized));
}

TEST_F(EngineStateTest, ConfigRecordsOfOtherSizesRestoreTheFieldsBothHave)
{
	Engine::Config stored = engine.getConfig();
	stored.midiReceiveChannel = 5;
	engine.setConfig(stored);
	const auto blob = saved(engine);
	const Engine::Config initial;
	const std::vector<uint8_t> config(blob.begin() + kConfigOffset,
	                                  blob.begin() + kConfigOffset + sizeof(Engine::Config));

	// Without a record the configuration stays; a longer one's extra bytes are skipped.
	for (size_t size : {size_t{0}, config.size() + 8})
	{
		std::vector<uint8_t> record(size, 0);
		// A zero-length record copies nothing; the longer one keeps the stored config and adds 8
		// zero bytes.
		std::copy_n(config.begin(), std::min(size, config.size()), record.begin());
		std::vector<uint8_t> changed = blob;
		changed.erase(changed.begin() + kConfigOffset,
		              changed.begin() + kConfigOffset + static_cast<long>(config.size()));
		changed.insert(changed.begin() + kConfigOffset, record.begin(), record.end());
		// The config-size word at offset 4 must match the new record, or the reader would misplace
		// every later section.
		writeU32(changed, 4, static_cast<uint32_t>(size));
		// Resetting to the default config first makes any field left unrestored show as a
		// difference.
		engine.setConfig(initial);
		ASSERT_TRUE(engine.loadState(changed)) << size;
		EXPECT_EQ(engine.getConfig(), size ? stored : initial) << size;
	}
}

TEST_F(EngineStateTest, StoredBlobsOfEveryVersionLoad)
{
	struct Fixture
	{
		const char* file;
		uint32_t single;
		uint32_t multi;
		PlayMode mode;
	};
	// One stored blob per version; each names its expected single index, multi index and mode, and
	// all of them hold a first single named Blob Lead.
	const Fixture fixtures[] = {
	    {"v1.blob", 3, 0, PlayMode::Single},
	    {"v2.blob", 2, 0, PlayMode::Single},
	    {"v3.blob", 1, 5, PlayMode::Multi},
	    {"v4.blob", 40, 2, PlayMode::Single},
	};
	for (const auto& f : fixtures)
	{
		EngineHarness loaded;
		// VELKORA_STATE_FIXTURES supplies the fixture directory; an empty result stops this
		// fixture before loadState is called.
		const auto blob = readWholeFile(std::string(VELKORA_STATE_FIXTURES) + "/" + f.file);
		ASSERT_FALSE(blob.empty()) << f.file;
		EXPECT_TRUE(loaded.engine->loadState(blob)) << f.file;
		EXPECT_EQ(loaded.engine->getBanks().getCurrentSingleIndex(), f.single) << f.file;
		EXPECT_EQ(loaded.engine->getBanks().getCurrentMultiIndex(), f.multi) << f.file;
		EXPECT_EQ(loaded.engine->getPlayMode(), f.mode) << f.file;
		EXPECT_STREQ(loaded.engine->getBanks().getSingles()[0].name, "Blob Lead") << f.file;
		// Whatever the blob held, the restored bank has the full single count.
		EXPECT_EQ(loaded.engine->getBanks().getSingles().size(), PresetBanks::singleCount()) << f.file;
	}
}

TEST_F(EngineStateTest, TheRestoredReceiveChannelPlaysInSingleMode)
{
	EngineHarness saving;
	Engine::Config config;
	config.midiReceiveOmni = 0;
	config.midiReceiveChannel = 4;
	saving.engine->setConfig(config);
	const auto blob = saved(*saving.engine);
	// With omni off and channel 4, a note on channel 4 must sound and one on channel 0 must not.
	for (const auto& [status, sounds] :
	     {std::pair{uint8_t{MidiStatus::NoteOn | 4}, true}, std::pair{uint8_t{MidiStatus::NoteOn}, false}})
	{
		// Each note gets a freshly loaded harness, so the first note cannot affect the second.
		EngineHarness loaded;
		ASSERT_TRUE(loaded.engine->loadState(blob));
		EXPECT_EQ(peakOf(loaded.render(2000, {midi(status, 60, 127)})[0]) > 0.1f, sounds) << int{status};
	}
}
