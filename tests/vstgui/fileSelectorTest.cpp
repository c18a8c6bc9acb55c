#include "support/fakeZenity.h"
#include "support/logCapture.h"

#include "platform/vstgui/cfileselector.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace VSTGUI;

// The file selector runs zenity with an argument list; here a stand-in zenity on PATH
// answers as the real one does.

namespace
{
	SharedPointer<CNewFileSelector> sysexSelector(CNewFileSelector::Style style)
	{
		auto selector = SharedPointer<CNewFileSelector>::adopt(CNewFileSelector::create(nullptr, style));
		selector->setTitle("Choose a sysex file");
		selector->addFileExtension(CFileExtension("Sysex File (*.syx)", "syx"));
		selector->addFileExtension(CFileExtension("Midi File (*.mid)", "mid"));
		return selector;
	}
}

TEST(FileSelector, TheCommandNamesTitleModeAndFiltersDefaultFirst)
{
	auto selector = sysexSelector(CNewFileSelector::kSelectSaveFile);
	selector->setDefaultExtension(CFileExtension("Midi File (*.mid)", "mid"));
	EXPECT_EQ(selector->getCommand(),
	          (std::vector<std::string>{"zenity", "--file-selection", "--title=Choose a sysex file", "--save",
	                                    "--confirm-overwrite", "--file-filter=Midi File (*.mid) | *.mid",
	                                    "--file-filter=Sysex File (*.syx) | *.syx"}));
}

TEST(FileSelector, TheChosenPathComesBackAndACancelChoosesNothing)
{
	{
		// Quotes and blanks in the arguments reach the program as they are.
		FakeZenity zenity("[ \"$2\" = '--title=Choose a sysex file' ] || exit 3\necho '/tmp/a bank.syx'");
		auto selector = sysexSelector(CNewFileSelector::kSelectFile);
		ASSERT_TRUE(selector->runModal());
		ASSERT_EQ(selector->getNumSelectedFiles(), 1u);
		EXPECT_STREQ(selector->getSelectedFile(0), "/tmp/a bank.syx");
		EXPECT_EQ(selector->getSelectedFile(1), nullptr);
	}
	{
		FakeZenity zenity("exit 1");
		auto selector = sysexSelector(CNewFileSelector::kSelectFile);
		EXPECT_FALSE(selector->runModal());
		EXPECT_EQ(selector->getNumSelectedFiles(), 0u);
	}
}

// The missing program is reported by the spawn itself, or, as POSIX also allows, by a child
// that exits with 127 (a shell's "command not found" stands in for that here).
TEST(FileSelector, WithoutZenityTheUserIsToldWhatToInstall)
{
	// No message box system: the box cannot show, and the test does not wait for a person.
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	{
		FakeZenity zenity("exit 0");
		setenv("PATH", "/nonexistent", 1);
		LogCapture log;
		auto selector = sysexSelector(CNewFileSelector::kSelectFile);
		EXPECT_FALSE(selector->runModal());
		EXPECT_TRUE(log.contains("zenity is not installed"));
	}
	{
		FakeZenity zenity("exit 127");
		LogCapture log;
		auto selector = sysexSelector(CNewFileSelector::kSelectFile);
		EXPECT_FALSE(selector->runModal());
		EXPECT_TRUE(log.contains("zenity is not installed"));
	}
	unsetenv("SDL_VIDEODRIVER");
}
