/*
 * Tests the plugin layer by routing a recording front end and a recording editor into one shared
 * journal, so each test can read which notices arrive and in what order. The fixture builds the
 * plugin on the front end, attaches the editor, and detaches it again in its destructor. The tests
 * cover setting parameters, switching presets and the order of its notices, preset indexing that
 * depends on the play mode, name search, byte dumps, state round trips, and audio from queued
 * MIDI.
 */
#include "base/midi.h"
#include "support/logCapture.h"
#include "velklib/velkplugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace velklib;

namespace
{
	using EventType = PluginToEditorEvent::Type;

	// Front end and editor write into one journal, so their relative order shows.
	struct Journal
	{
		std::vector<std::string> lines;

		// Returns the position of the first exact match, or lines.size() when there is none, so
		// callers test presence by comparing against the size.
		size_t indexOf(const std::string& line) const
		{
			return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
		}
	};

	// Writes each listener notice into the shared journal as a line starting with "L", with its
	// index arguments appended.
	class RecordingFrontEnd : public IPluginListener
	{
	public:
		explicit RecordingFrontEnd(Journal& journal) : m_journal(journal) {}

		void onActiveSingleChanged(uint32_t i) override { add("L activeSingleChanged " + std::to_string(i)); }
		void onSingleModified(uint32_t i) override { add("L singleModified " + std::to_string(i)); }
		void onActiveSingleModified(uint32_t i) override { add("L activeSingleModified " + std::to_string(i)); }
		void onSinglesModified(uint32_t f, uint32_t n) override
		{
			add("L singlesModified " + std::to_string(f) + " " + std::to_string(n));
		}
		void onActiveMultiChanged(uint32_t i) override { add("L activeMultiChanged " + std::to_string(i)); }
		void onMultiModified(uint32_t i) override { add("L multiModified " + std::to_string(i)); }
		void onActiveMultiModified(uint32_t i) override { add("L activeMultiModified " + std::to_string(i)); }
		void onMultisModified(uint32_t f, uint32_t n) override
		{
			add("L multisModified " + std::to_string(f) + " " + std::to_string(n));
		}
		void sendMidi(const SMidiEvent&) override { add("L sendMidi"); }
		void onParameterChanged(EParam p, float) override { add("L parameterChanged " + std::to_string(p)); }
		// Returns two bytes and writes no journal line; the state test expects another instance's
		// deserializeCustomData to log size 2.
		void serializeCustomData(std::vector<uint8_t>& out) override { out = {7, 7}; }
		void deserializeCustomData(const std::vector<uint8_t>& in) override
		{
			add("L custom " + std::to_string(in.size()));
		}
		void onPlayModeChanged() override { add("L playModeChanged"); }
		void onConfigChanged() override { add("L configChanged"); }

	private:
		void add(std::string line) { m_journal.lines.push_back(std::move(line)); }
		Journal& m_journal;
	};

	class RecordingEditor : public IEditor
	{
	public:
		explicit RecordingEditor(Journal& journal) : m_journal(journal) {}

		// Parameter events are written as "E <type> param <p>"; every other type carries index,
		// count and param, which is the shape event() builds.
		void onEvent(const PluginToEditorEvent& e) override
		{
			std::string line = "E " + std::to_string(static_cast<int>(e.type));
			if (e.type == EventType::ParamChanged)
				line += " param " + std::to_string(e.param);
			else
				line += " " + std::to_string(e.index) + " " + std::to_string(e.count) + " " + std::to_string(e.param);
			m_journal.lines.push_back(line);
		}

	private:
		Journal& m_journal;
	};

	// Builds the line a non-parameter editor event produces and expects its param field to be 209;
	// event(ActiveSingleChanged, 12) gives "E <type> 12 0 209".
	std::string event(EventType type, uint32_t index = 0, uint32_t count = 0)
	{
		return "E " + std::to_string(static_cast<int>(type)) + " " + std::to_string(index) + " " +
		       std::to_string(count) + " 209";
	}

	struct PluginTest : ::testing::Test
	{
		LogCapture log;
		Journal journal;
		RecordingFrontEnd frontEnd{journal};
		RecordingEditor editor{journal};
		// Declared last, so it is built after and destroyed before the front end, editor and
		// journal it points to.
		Plugin plugin{&frontEnd, PluginType::Vst3};

		PluginTest() { plugin.setEditor(&editor); }
		// The destructor body runs before any member is destroyed, so the editor is detached while
		// the plugin still exists.
		~PluginTest() override { plugin.setEditor(nullptr); }
	};
}

TEST_F(PluginTest, UnchangedParameterValueNeverReachesTheEngine)
{
	const float current = plugin.getParameter(Param_LfoSpeed);
	// A set to the current value returns false and leaves the journal empty.
	EXPECT_FALSE(plugin.setParameter(Param_LfoSpeed, current));
	EXPECT_TRUE(journal.lines.empty());
	EXPECT_TRUE(plugin.setParameter(Param_LfoSpeed, 0.75f));
	// Only the editor line appears, so a host-side set does not call the front end's
	// onParameterChanged.
	EXPECT_EQ(journal.lines, std::vector<std::string>{"E 0 param 19"});
	EXPECT_EQ(plugin.getParameter(Param_LfoSpeed), 0.75f);
}

TEST_F(PluginTest, PresetChangeMovesParametersThenTellsTheFrontEndThenTheEditor)
{
	ASSERT_TRUE(plugin.setCurrentPresetIndex(12));
	const size_t listener = journal.indexOf("L activeSingleChanged 12");
	const size_t editorEvent = journal.indexOf(event(EventType::ActiveSingleChanged, 12));
	ASSERT_LT(listener, journal.lines.size());
	// The editor's preset notice must come directly after the front end's.
	EXPECT_EQ(editorEvent, listener + 1);
	// Every parameter that changed was posted (and told) before, none after.
	ASSERT_GT(listener, 0u);
	for (size_t i = 0; i < listener; ++i)
		EXPECT_TRUE(journal.lines[i].starts_with("E 0 param") || journal.lines[i].starts_with("L parameterChanged"))
		    << journal.lines[i];
	SinglePreset single;
	ASSERT_TRUE(plugin.getSingle(single, 12));
	// The first name-character parameter now displays the new preset's first letter, which shows
	// the parameters were moved to preset 12.
	EXPECT_EQ(plugin.getParameterDisplay(Param_Name01), std::string(1, single.name[0]));
}

TEST_F(PluginTest, NotificationsFollowTheirOrder)
{
	struct Case
	{
		std::function<void()> action;
		std::vector<std::string> tail; // the last lines the action leaves
	};
	SinglePreset single;
	plugin.getSingle(single, 3);
	// The first case edits single 3, which is not active: the editor line comes before the front
	// end's. The second edits the active single 0, which sends the active-modified pair before the
	// plain modified pair. Config changes reach the front end before the editor.
	const Case cases[] = {
	    {[&] {
		     plugin.setSingle(3, [&] {
			     auto s = single;
			     s.volume = 7;
			     return s;
		     }());
	     },
	     {event(EventType::SingleModified, 3), "L singleModified 3"}},
	    {[&] {
		     plugin.setSingle(plugin.getCurrentSingleIndex(), [&] {
			     auto s = single;
			     s.lfoSpeed = 99;
			     return s;
		     }());
	     },
	     {event(EventType::ActiveSingleModified, 0), "L activeSingleModified 0", event(EventType::SingleModified, 0),
	      "L singleModified 0"}},
	    {[&] { plugin.setPlayMode(PlayMode::Multi); },
	     {"E 0 param 208", "L parameterChanged 208", event(EventType::PlayModeChanged), "L playModeChanged"}},
	    {[&] {
		     Engine::Config config = plugin.getConfig();
		     config.midiReceivePan = 0;
		     plugin.setConfig(config);
	     },
	     {"L configChanged", event(EventType::ConfigChanged)}},
	};
	for (const auto& c : cases)
	{
		// Each case starts from an empty journal, so lines left by earlier cases cannot match its
		// tail.
		journal.lines.clear();
		c.action();
		ASSERT_GE(journal.lines.size(), c.tail.size());
		// Only the last tail.size() lines are compared, because an action may first emit parameter
		// lines.
		EXPECT_EQ(std::vector<std::string>(journal.lines.end() - static_cast<long>(c.tail.size()), journal.lines.end()),
		          c.tail);
	}
}

TEST_F(PluginTest, WithoutAnEditorTheFrontEndStillHearsEverything)
{
	plugin.setEditor(nullptr);
	plugin.setCurrentPresetIndex(4);
	EXPECT_LT(journal.indexOf("L activeSingleChanged 4"), journal.lines.size());
	// Every editor line starts with "E", so a count of zero means the detached editor received
	// nothing.
	EXPECT_EQ(std::count_if(journal.lines.begin(), journal.lines.end(), [](auto& l) { return l.starts_with("E"); }), 0);
}

TEST_F(PluginTest, PresetIndexSpaceFollowsThePlayMode)
{
	EXPECT_EQ(plugin.getPresetCount(), PresetBanks::singleCount());
	// An index equal to the count is past the end and gives an empty name.
	EXPECT_EQ(plugin.getPresetName(plugin.getPresetCount()), "");
	plugin.setPlayMode(PlayMode::Multi);
	EXPECT_EQ(plugin.getPresetCount(), PresetBanks::multiCount());
	ASSERT_TRUE(plugin.setCurrentPresetIndex(40));
	EXPECT_EQ(plugin.getCurrentMultiIndex(), 40u);
	EXPECT_EQ(plugin.getPresetName(40), PresetBanks::getFactoryPresetName(40, PlayMode::Multi));
}

TEST_F(PluginTest, SearchFindsNamesInAnyLetterCase)
{
	std::vector<uint32_t> found;
	// An empty query matches every name, so a limit of 5 returns indices 0 to 4.
	EXPECT_TRUE(plugin.searchSingles(found, "", 5));
	EXPECT_EQ(found, (std::vector<uint32_t>{0, 1, 2, 3, 4}));

	SinglePreset single;
	plugin.getSingle(single, 100);
	std::string upper(single.name);
	std::transform(upper.begin(), upper.end(), upper.begin(),
	               [](char c) { return static_cast<char>(std::toupper(c)); });
	// The upper-cased name of single 100 must still find it when up to 1000 results are allowed.
	ASSERT_TRUE(plugin.searchSingles(found, upper, 1000));
	EXPECT_NE(std::find(found.begin(), found.end(), 100u), found.end());

	std::vector<uint32_t> first;
	ASSERT_TRUE(plugin.searchSingles(first, upper, 0));
	// A limit of 0 yields exactly one result, the first match of the search above.
	EXPECT_EQ(first, std::vector<uint32_t>{found.front()});
	EXPECT_FALSE(plugin.searchMultis(found, "no such preset name", 10));
	// A miss returns false and clears the vector, which still held the earlier results.
	EXPECT_TRUE(found.empty());
}

TEST_F(PluginTest, DumpsAsBytesStoreTheFirstPresetOfTheirKind)
{
	std::vector<uint8_t> first, second;
	ASSERT_TRUE(plugin.getSingle(first, 10));
	ASSERT_TRUE(plugin.getSingle(second, 11));
	std::vector<uint8_t> both = first;
	both.insert(both.end(), second.begin(), second.end());
	// Two single dumps joined end to end; only the first, preset 10's, is stored to slot 20.
	ASSERT_TRUE(plugin.setSingle(both, 20));
	SinglePreset stored, original;
	plugin.getSingle(stored, 20);
	plugin.getSingle(original, 10);
	EXPECT_EQ(stored, original);

	std::vector<uint8_t> multi;
	ASSERT_TRUE(plugin.getMulti(multi, 0));
	// A multi dump, an empty buffer and a read at index getSingleCount() are all refused.
	EXPECT_FALSE(plugin.setSingle(multi, 21));
	EXPECT_FALSE(plugin.setSingle(std::vector<uint8_t>{}, 21));
	EXPECT_FALSE(plugin.getSingle(first, plugin.getSingleCount()));
}

TEST_F(PluginTest, StateRoundTripCarriesTheFrontEndsData)
{
	// Empty state is refused and sends no notice.
	EXPECT_FALSE(plugin.setState({}));
	EXPECT_TRUE(journal.lines.empty());
	std::vector<uint8_t> state;
	ASSERT_TRUE(plugin.getState(state));
	Journal otherJournal;
	RecordingFrontEnd otherFrontEnd(otherJournal);
	Plugin other(&otherFrontEnd, PluginType::Vst2);
	ASSERT_TRUE(other.setState(state));
	// The fresh Vst2 instance hands its front end the two custom bytes that this plugin's front
	// end wrote.
	EXPECT_LT(otherJournal.indexOf("L custom 2"), otherJournal.lines.size());
}

TEST_F(PluginTest, QueuedEventsArePlayedByTheNextBlock)
{
	plugin.setSampleRate(48000.0f);
	std::vector<float> left(256), right(256);
	float* outputs[2] = {left.data(), right.data()};
	SMidiEvent note;
	note.status = MidiStatus::NoteOn;
	note.data1 = 60;
	note.data2 = 100;
	plugin.addMidiEvent(note);
	// The first block, which takes the queued note, is not measured; only the ten blocks after it
	// count towards the peak.
	plugin.process(outputs, 2, 256);
	float peak = 0.0f;
	for (int block = 0; block < 10; ++block)
	{
		plugin.process(outputs, 2, 256);
		for (float s : left)
			peak = std::max(peak, std::fabs(s));
	}
	EXPECT_GT(peak, 0.01f);
}
