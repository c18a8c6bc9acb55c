/*
 * Checks the glue between VSTGUI and the plug-in interfaces. It covers VSTGUI's run loop
 * forwarding descriptors and timers to the run loop the VST3 host lends, and a VST3 plug view
 * whose frame cannot open. It also covers the VST2 editor's idle and rectangle handling.
 * FakeHostRunLoop keeps the last handler and timer handed to it so the test can fire them by hand,
 * while Counter counts what arrives on VSTGUI's side.
 */
#include "support/logCapture.h"

#include "platform/vst3/vst3RunLoop.h"
#include "platform/vstgui/bindings/aeffGuiEditor.h"
#include "platform/vstgui/bindings/vst3GuiEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace VSTGUI;

// The glue of the plug-in interfaces: the VST3 host's run loop, plug views, idle calls.

namespace
{
	// Keeps only the latest registration of each kind. The fixed reference counts suit an object
	// that lives on the stack.
	class FakeHostRunLoop : public vst3::Linux::IRunLoop
	{
	public:
		vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override
		{
			if (vst3::answerInterface<vst3::FUnknown>(iid, obj, this) ||
			    vst3::answerInterface<vst3::Linux::IRunLoop>(iid, obj, this))
				return vst3::kResultOk;
			return vst3::noInterface(obj);
		}
		vst3::uint32 addRef() override { return 1; }
		vst3::uint32 release() override { return 1; }
		vst3::tresult registerEventHandler(vst3::Linux::IEventHandler* handler, vst3::Linux::FileDescriptor fd) override
		{
			eventHandler = handler;
			this->fd = fd;
			return vst3::kResultOk;
		}
		vst3::tresult unregisterEventHandler(vst3::Linux::IEventHandler* handler) override
		{
			eventHandler = nullptr;
			return vst3::kResultOk;
		}
		vst3::tresult registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval) override
		{
			timer = handler;
			return vst3::kResultOk;
		}
		vst3::tresult unregisterTimer(vst3::Linux::ITimerHandler*) override
		{
			timer = nullptr;
			return vst3::kResultOk;
		}

		vst3::Linux::IEventHandler* eventHandler = nullptr;
		vst3::Linux::ITimerHandler* timer = nullptr;
		int fd = -1;
	};

	// Implements VSTGUI's own handler interfaces, counting the calls that come through the host's
	// loop.
	struct Counter : IEventHandler, ITimerHandler
	{
		void onEvent() override { ++events; }
		void onTimer() override { ++timers; }
		int events = 0;
		int timers = 0;
	};
}

TEST(Vst3GuiRunLoop, TimersAndDescriptorsGoThroughTheHostsRunLoop)
{
	IRunLoop& loop = vst3::guiRunLoop();
	Counter counter;
	EXPECT_FALSE(loop.registerEventHandler(7, &counter)); // no run loop lent yet

	FakeHostRunLoop host;
	vst3::RunLoop::instance().attach(&host);
	ASSERT_TRUE(loop.registerEventHandler(7, &counter));
	ASSERT_TRUE(host.eventHandler);
	EXPECT_EQ(host.fd, 7);
	// Firing the host's handler must reach the counter through the forwarding layer.
	host.eventHandler->onFDIsSet(7);
	EXPECT_EQ(counter.events, 1);

	ASSERT_TRUE(loop.registerTimer(1, &counter));
	host.timer->onTimer();
	EXPECT_EQ(counter.timers, 1);
	// The host's timer stays registered, and its next tick no longer reaches the counter.
	EXPECT_TRUE(loop.unregisterTimer(&counter));
	host.timer->onTimer();
	EXPECT_EQ(counter.timers, 1);

	// The host takes its run loop back: the descriptor is no longer watched there.
	vst3::RunLoop::instance().detach(&host);
	EXPECT_FALSE(host.eventHandler);
	// Unregistering still succeeds after the host has taken its loop back.
	EXPECT_TRUE(loop.unregisterEventHandler(&counter));
}

namespace
{
	class TestView : public vst3::VSTGUIEditor
	{
	public:
		using VSTGUIEditor::VSTGUIEditor;

		// Opens a 100 by 50 frame in the given parent; a null parent takes the failing path.
		bool open(void* parent, const PlatformType& type) override
		{
			frame = new CFrame(CRect(0, 0, 100, 50), this);
			frame->open(parent, type);
			return true;
		}
		void close() override
		{
			frame->forget();
			frame = nullptr;
			++closes;
		}
		int closes = 0;
	};
}

TEST(Vst3GuiEditor, AFrameThatCannotOpenItsWindowRefusesTheAttachment)
{
	LogCapture log;
	// The view ends its life through release at the end, not through delete.
	auto* view = new TestView(nullptr);
	// Attaching to a null parent fails. The logs name both causes, the view is closed once and no
	// frame remains, so removed has nothing left to close.
	EXPECT_EQ(view->attached(nullptr, vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultFalse);
	EXPECT_TRUE(log.contains("No parent window"));
	EXPECT_TRUE(log.contains("could not open its window"));
	EXPECT_EQ(view->closes, 1);
	EXPECT_EQ(view->getFrame(), nullptr);
	EXPECT_EQ(view->removed(), vst3::kResultOk); // nothing to close
	EXPECT_EQ(view->closes, 1);
	view->release();
	// A plug view makes the host's run loop the module's: this test program has none.
	setRunLoop(nullptr);
}

namespace
{
	class TestEditor : public LinuxAEffGUIEditor
	{
	public:
		// The rectangle is set here so getRect can be shown to report it unchanged.
		TestEditor() : LinuxAEffGUIEditor(nullptr) { rect = {0, 0, 360, 640}; }

		// Records each idle step's result so a nested call can be inspected.
		void idle() override { ran.push_back(idleStep()); }
		std::vector<bool> ran;
	};
}

TEST(LinuxAEffGUIEditor, IdleRefusesToNestAndTheRectangleStaysTheHosts)
{
	TestEditor editor;
	editor.idle(); // before any open: nothing to serve, nothing fails
	vst2::ERect* rect = nullptr;
	ASSERT_TRUE(editor.getRect(&rect));
	EXPECT_EQ(rect->right, 640);
	EXPECT_FALSE(editor.getRect(nullptr));

	// A host that idles again from inside an idle call (here: a timer served by it).
	bool inner = true;
	// The timer fires once, after one millisecond, and stops itself at once. inner starts true, so
	// a callback that never runs fails the test.
	auto timer = makeOwned<CVSTGUITimer>(
	    [&](CVSTGUITimer* t) {
		    t->stop();
		    editor.ran.clear();
		    editor.idle();
		    inner = editor.ran.front();
	    },
	    1);
	// Waiting 5 milliseconds makes the timer due when the outer idle serves it.
	std::this_thread::sleep_for(std::chrono::milliseconds(5));
	editor.idle();
	EXPECT_FALSE(inner);
	// Closing twice in a row is expected to be tolerated.
	editor.close();
	editor.close();
}
