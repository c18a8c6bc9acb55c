#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

// The validator judges each plug-in as what it is, and runs every check to its end: on an
// effect of ours with faults on purpose, and on other people's VST 2.4 plug-ins as Debian
// ships them (scripts/install-deps.sh installs them): effects, mono instruments and
// plug-ins with a single program. The render tool plays their instruments.
namespace
{
	const std::string kPlugIns = "/usr/lib/vst/";
	// In a sanitizer build the tools carry the sanitizers' allocator: the plug-ins' own leaks,
	// allocations and deallocations are theirs to answer for, not ours.
	const std::string kSanitizerOptions =
	    "ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:alloc_dealloc_mismatch=0:new_delete_type_mismatch=0 ";
	const std::string kValidate = kSanitizerOptions + VELKORA_VALIDATE_TOOL;

	bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

	const char* const kChecks[] = {
	    "instantiate and release",
	    "parameter descriptions",
	    "random parameter values while playing",
	    "programs",
	    "state restored in a fresh instance",
	    "program restored in a fresh instance",
	    "output bus combinations",
	    "block sizes",
	    "sample rates",
	    "silence after release",
	};

	// The verdict line of one check: "PASS name", "FAIL name: reason" or "SKIP name: reason".
	std::string verdict(const std::string& output, const std::string& check)
	{
		for (const char* label : {"PASS ", "FAIL ", "SKIP "})
		{
			const std::string start = label + check;
			const size_t at = output.find("\n" + start);
			if (at != std::string::npos)
				return output.substr(at + 1, output.find('\n', at + 1) - at - 1);
		}
		return {};
	}

	bool installed(const std::string& file) { return std::filesystem::exists(kPlugIns + file); }
}

// One check throws, one crashes the process: each fails with its reason, the rest pass.
TEST(VelkoraValidate, AFaultyPlugInFailsOnlyTheChecksItBreaks)
{
	const CommandResult run = runCommand(kValidate + " --instances 2 " + VELKORA_FAULTY_EFFECT + " 2>/dev/null");
	EXPECT_EQ(run.exitCode, 1) << run.output;
	EXPECT_TRUE(contains(run.output, ": effect, 1 inputs, 1 outputs, 1 parameters, 1 programs")) << run.output;
	const std::map<std::string, std::string> verdicts = {
	    {"random parameter values while playing",
	     "FAIL random parameter values while playing: the plug-in threw gain out of reach"},
	    {"programs", "SKIP programs: the plug-in has a single program"},
	    {"state restored in a fresh instance",
	     "SKIP state restored in a fresh instance: the plug-in keeps no chunk: hosts keep its parameters"},
	    {"program restored in a fresh instance",
	     "SKIP program restored in a fresh instance: the plug-in keeps no chunk: hosts keep its parameters"},
	    {"block sizes", "FAIL block sizes: the plug-in crashed (Aborted)"},
	};
	for (const char* check : kChecks)
	{
		const auto expected = verdicts.find(check);
		EXPECT_EQ(verdict(run.output, check),
		          expected != verdicts.end() ? expected->second : "PASS " + std::string(check));
	}
	EXPECT_TRUE(contains(run.output, "validate: 5 passed, 2 failed, 3 skipped")) << run.output;
}

// Debian's builds of these plug-ins are x86_64 libraries, which an i386 host cannot load.
class ThirdPartyPlugIns : public testing::Test
{
protected:
	void SetUp() override
	{
		if (sizeof(void*) != 8)
			GTEST_SKIP() << "Debian ships the third-party plug-ins for x86_64 only";
	}
};

TEST_F(ThirdPartyPlugIns, TheValidatorJudgesEachAsWhatItIs)
{
	const struct
	{
		const char* file;
		const char* package;
		const char* kind;                  // the validator's description
		std::vector<std::string> expected; // verdicts besides PASS
	} cases[] = {
	    {"MaFreeverb-vst.so",
	     "dpf-plugins-vst",
	     "MaFreeverb: effect, 1 inputs, 1 outputs",
	     {"SKIP programs: the plug-in has a single program",
	      "SKIP state restored in a fresh instance: the plug-in keeps no chunk: hosts keep its parameters",
	      "SKIP program restored in a fresh instance: the plug-in keeps no chunk"}},
	    {"Kars-vst.so",
	     "dpf-plugins-vst",
	     "Kars: instrument, 0 inputs, 1 outputs",
	     {"SKIP programs: the plug-in has a single program", "SKIP state restored in a fresh instance",
	      "SKIP program restored in a fresh instance"}},
	    {"ZynAddSubFX.so",
	     "zynaddsubfx-vst",
	     "ZynAddSubFX: instrument, 0 inputs, 2 outputs",
	     {"SKIP programs: the plug-in has a single program",
	      "SKIP program restored in a fresh instance: the plug-in has fewer than two programs"}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.file);
		if (!installed(c.file))
		{
			ADD_FAILURE() << kPlugIns << c.file << " is missing: scripts/install-deps.sh installs " << c.package;
			continue;
		}
		const CommandResult run = runCommand(kValidate + " --instances 3 " + kPlugIns + c.file + " 2>/dev/null");
		EXPECT_EQ(run.exitCode, 0) << run.output;
		EXPECT_TRUE(contains(run.output, c.kind)) << run.output;
		for (const char* check : kChecks)
		{
			const std::string line = verdict(run.output, check);
			const auto expected = std::find_if(c.expected.begin(), c.expected.end(),
			                                   [&](const std::string& e) { return line.rfind(e, 0) == 0; });
			EXPECT_TRUE(expected != c.expected.end() || line == std::string("PASS ") + check) << line;
		}
		EXPECT_FALSE(contains(run.output, "lo server running")) << "the plug-in's own output shows";
	}
}

// ZynReverb throws std::bad_alloc from its own code under some parameter values: the check
// it throws in fails with that reason, and every other check still runs.
TEST_F(ThirdPartyPlugIns, APlugInThatThrowsFailsOnlyTheCheckItThrewIn)
{
	if (!installed("ZynReverb.so"))
		FAIL() << "ZynReverb.so is missing: scripts/install-deps.sh installs zynaddsubfx-vst";
	for (int seed : {5, 7})
	{
		const CommandResult run =
		    runCommand(kValidate + " --instances 1 --seed " + std::to_string(seed) + " " + kPlugIns + "ZynReverb.so");
		EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.output;
		for (const char* check : kChecks)
			EXPECT_FALSE(verdict(run.output, check).empty()) << check << "\n" << run.output;
		const std::string random = verdict(run.output, "random parameter values while playing");
		EXPECT_TRUE(random == "PASS random parameter values while playing" ||
		            random == "FAIL random parameter values while playing: the plug-in threw std::bad_alloc")
		    << random;
		EXPECT_TRUE(contains(run.output, "validate: ")) << run.output;
	}
}

TEST_F(ThirdPartyPlugIns, RenderPlaysAMonoInstrumentOnBothChannelsAndRefusesAnEffect)
{
	if (!installed("Kars-vst.so") || !installed("MaFreeverb-vst.so"))
		FAIL() << "the plug-ins of dpf-plugins-vst are missing: scripts/install-deps.sh installs them";
	const TempFile midi(
	    midiFile({varLen(0) + std::vector<uint8_t>{0x90, 48, 110, 0x60, 0x80, 48, 0, 0, 0xFF, 0x2F, 0}}), ".mid");
	const TempFile wav({}, ".wav");
	const std::string render = kSanitizerOptions + VELKORA_RENDER_TOOL + " --tail 1 --plugin " + kPlugIns;

	const CommandResult mono = runCommand(render + "Kars-vst.so " + midi.path() + " " + wav.path());
	ASSERT_EQ(mono.exitCode, 0) << mono.output;
	const auto bytes = readWholeFile(wav.path());
	ASSERT_GT(bytes.size(), 44u + 4000u);
	EXPECT_EQ(bytes[22], 2); // channels
	bool sounds = false;
	for (size_t frame = 44; frame + 4 <= bytes.size(); frame += 4)
	{
		ASSERT_TRUE(bytes[frame] == bytes[frame + 2] && bytes[frame + 1] == bytes[frame + 3]) << frame;
		sounds = sounds || bytes[frame] || bytes[frame + 1];
	}
	EXPECT_TRUE(sounds);

	const CommandResult effect = runCommand(render + "MaFreeverb-vst.so " + midi.path() + " " + wav.path());
	EXPECT_EQ(effect.exitCode, 1);
	EXPECT_TRUE(contains(effect.output, "MaFreeverb-vst.so is an effect, not an instrument")) << effect.output;
}
