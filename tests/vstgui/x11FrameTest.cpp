#include "support/display.h"
#include "support/logCapture.h"
#include "support/uiFixture.h"

#include "hostWindow.h"
#include "uiPopup.h"
#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/ctextedit.h"

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace VSTGUI;

// Frames in real X windows, with real input from the server (XTEST), in a host window of
// the test's own connection.

namespace
{
	class X11Frame : public DisplayTest
	{
	protected:
		void SetUp() override
		{
			DisplayTest::SetUp();
			if (IsSkipped())
				return;
			std::string error;
			host = HostWindow::open("toolkit test", 200, 100, error);
			ASSERT_TRUE(host) << error;
			frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, 200, 100), nullptr));
			config.runLoop = &OwnRunLoop::instance();
		}

		bool open() { return frame->open(parent(host->id()), PlatformType::kX11EmbedWindowID, &config); }
		static void* parent(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
		static void pump(int milliseconds = 60) { OwnRunLoop::instance().runFor(milliseconds); }

		uint32_t screenPixel(int x, int y)
		{
			const std::string path = testing::TempDir() + "x11frame.png";
			std::string error;
			EXPECT_TRUE(host->screenshot(path, error)) << error;
			cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
			const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
			const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
			cairo_surface_destroy(image);
			std::remove(path.c_str());
			return pixel;
		}

		std::unique_ptr<HostWindow> host;
		SharedPointer<CFrame> frame;
		X11::FrameConfig config;
	};

	SharedPointer<CBitmap> solid(int width, int height, uint32_t rgb)
	{
		const auto png = uifixture::solidPng(width, height, rgb);
		return CBitmap::fromPng(png.data(), png.size());
	}
}

TEST_F(X11Frame, ShowsWhatItDrawsInAChildOfTheHostsWindow)
{
	auto* view = new CView(CRect(0, 0, 100, 100));
	view->setBackground(solid(100, 100, 0xFF0000));
	frame->addView(view);
	ASSERT_TRUE(open());
	pump();
	EXPECT_EQ(screenPixel(50, 50), 0xFF0000u);
	EXPECT_EQ(screenPixel(150, 50), 0x000000u);
	// Drawn again only where it changed.
	view->setBackground(solid(100, 100, 0x0000FF));
	pump();
	EXPECT_EQ(screenPixel(50, 50), 0x0000FFu);
	EXPECT_FALSE(frame->hasInvalidRegion());
	EXPECT_TRUE(frame->setSize(150, 80));
	pump();
	EXPECT_EQ(screenPixel(120, 50), 0x000000u);
}

TEST_F(X11Frame, RealPointerAndKeysReachTheViews)
{
	auto* knob = new CAnimKnob(CRect(0, 0, 100, 100), nullptr, 0, 100, nullptr);
	auto* edit = new CTextEdit(CRect(100, 0, 200, 40), nullptr, 0, "old");
	frame->addView(knob);
	frame->addView(edit);
	ASSERT_TRUE(open());
	pump();

	host->movePointer(50, 80);
	host->pressButton(1);
	pump(20);
	host->movePointer(50, 30);
	pump(20);
	host->releaseButton(1);
	pump();
	EXPECT_FLOAT_EQ(knob->getValue(), 50 / 200.f);

	host->movePointer(50, 50);
	host->pressButton(4); // the wheel, up
	host->releaseButton(4);
	pump();
	EXPECT_FLOAT_EQ(knob->getValue(), 0.25f + knob->getWheelInc());

	host->movePointer(150, 20);
	host->pressButton(1);
	host->releaseButton(1);
	pump();
	ASSERT_TRUE(host->typeText("New name"));
	ASSERT_TRUE(host->pressKey("Return"));
	host->releaseKey("Return");
	pump();
	EXPECT_EQ(edit->getText(), "New name");
}

TEST_F(X11Frame, AParentThatIsNoWindowIsRefusedWithALogLine)
{
	LogCapture log;
	EXPECT_FALSE(frame->open(parent(0x3FFFFFFE), PlatformType::kX11EmbedWindowID, &config));
	EXPECT_TRUE(log.contains("Cannot make a window in the parent window"));
	EXPECT_FALSE(frame->isOpen());
}

TEST_F(X11Frame, ALostConnectionIsLoggedAndTheFrameGoesOn)
{
	ASSERT_TRUE(open());
	pump();
	// The server closes the frame's connection, as when the display goes away.
	xcb_query_tree_reply_t* tree =
	    xcb_query_tree_reply(host->connection(), xcb_query_tree(host->connection(), host->id()), nullptr);
	ASSERT_TRUE(tree);
	ASSERT_EQ(xcb_query_tree_children_length(tree), 1);
	xcb_kill_client(host->connection(), xcb_query_tree_children(tree)[0]);
	std::free(tree);
	xcb_flush(host->connection());
	LogCapture log;
	pump(200);
	EXPECT_TRUE(log.contains("The connection to the X display was lost"));
	frame->invalid();
	frame->render();
	frame->platformOnMouseDown(CPoint(10, 10), kLButton);
}

// Each frame has a connection of its own; one opened after another closed may get the same
// address, and must not draw with what cairo kept of the one before.
TEST_F(X11Frame, FramesOpenedOneAfterAnotherDrawWithoutXErrors)
{
	LogCapture log;
	for (int round = 0; round < 6; ++round)
	{
		auto next = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, 200, 100), nullptr));
		auto* view = new CView(CRect(0, 0, 200, 100));
		view->setBackground(solid(200, 100, 0x00FF00));
		next->addView(view);
		ASSERT_TRUE(next->open(parent(host->id()), PlatformType::kX11EmbedWindowID, &config));
		for (int size = 0; size < 4; ++size)
		{
			next->setSize(120 + 20 * size, 60 + 10 * size);
			pump(20);
		}
	}
	pump();
	EXPECT_FALSE(log.contains("X error")) << log.texts().front();
}

// The editor's context menu over a view, chosen from by the keyboard: the tag of the entry
// chosen, in the menu or its submenu, reaches the callback once; an entry without a tag
// and a menu closed without a choice call nothing; the menu leaves the view's parent
// however it closed.
TEST_F(X11Frame, AContextMenuGivesTheTagChosenAndGoesWhenItCloses)
{
	auto* anchor = new CView(CRect(0, 0, 100, 20));
	frame->addView(anchor);
	ASSERT_TRUE(open());
	host->movePointer(150, 80); // in the window, out of the menu's way
	host->pressButton(1);
	host->releaseButton(1);
	pump();
	struct Case
	{
		std::vector<std::string> keys;
		std::vector<int32> tags;
	};
	for (const Case& c : {Case{{"Down", "Return"}, {1}}, Case{{"Down", "Down", "Return", "Return"}, {7}},
	                      Case{{"Up", "Return"}, {}}, Case{{"Escape"}, {}}})
	{
		std::vector<int32> tags;
		uiPopup popup(anchor);
		popup.addEntry("Copy", 1);
		auto submenu = makeOwned<COptionMenu>();
		submenu->addEntry(new CMenuItem("To the unit", CMenuItem::kNoFlags, 7));
		popup.addEntry("Send", submenu);
		popup.addEntry("Nothing", -1);
		ASSERT_TRUE(popup.popup([&](int32 tag) { tags.push_back(tag); }));
		EXPECT_EQ(frame->getNbViews(), 2u);
		pump();
		for (const std::string& key : c.keys)
		{
			ASSERT_TRUE(host->pressKey(key));
			host->releaseKey(key);
			pump();
		}
		pump();
		EXPECT_EQ(tags, c.tags) << c.keys.size() << " keys, the last " << c.keys.back();
		EXPECT_EQ(frame->getNbViews(), 1u);
	}
}
