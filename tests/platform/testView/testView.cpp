/*
 * Builds the editor from a UI description made in code and wires its controls to a host. Cairo
 * draws each bitmap into a PNG, and `document()` bundles the bitmaps, a font and a flat template
 * into text once. `open()` parses that text, creates the "Test" view tree and puts it in a new
 * frame. It then looks up controls by custom view name, fills the menu, registers itself as
 * listener of the knob, button, menu and text field, and shows the host's volume. `valueChanged`
 * sends knob edits to the host, writes menu and text choices to the log and the choice line, and
 * toggles the window size when the button is released. `setSize` scales the frame by width over
 * the design width.
 */
#include "testView.h"

#include "support/uiFixture.h"

#include "platform/vstgui/ctextedit.h"
#include "platform/vstgui/cviewcontainer.h"

#include "velklib/logging.h"

#include <cmath>
#include <numbers>
#include <string>

namespace testview
{
	using namespace VSTGUI;

	namespace
	{
		// Must equal the knob view's size and its height-of-one-image in the template, or frames
		// would be cut out of the strip at the wrong offsets.
		constexpr int kKnobSize = 80;
		constexpr int kKnobFrames = 63;

		// Covers the whole design size, so at scale 1 it fills the template exactly: a dark
		// vertical gradient with an 8-pixel accent strip along the top.
		std::vector<uint8_t> background()
		{
			return uifixture::makePng(kDesignWidth, kDesignHeight, [](cairo_t* cr) {
				cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kDesignHeight);
				cairo_pattern_add_color_stop_rgb(gradient, 0, 0.16, 0.2, 0.26);
				cairo_pattern_add_color_stop_rgb(gradient, 1, 0.05, 0.06, 0.08);
				cairo_set_source(cr, gradient);
				cairo_paint(cr);
				cairo_pattern_destroy(gradient);
				cairo_set_source_rgb(cr, 0.9, 0.6, 0.2);
				cairo_rectangle(cr, 0, 0, kDesignWidth, 8);
				cairo_fill(cr);
			});
		}

		// A disc with a pointer from 225 degrees (the minimum) through 270 degrees clockwise.
		std::vector<uint8_t> knob()
		{
			// One strip kKnobSize wide and kKnobSize * kKnobFrames tall, with frame k occupying
			// rows k*80 to k*80+79.
			return uifixture::makePng(kKnobSize, kKnobSize * kKnobFrames, [](cairo_t* cr) {
				const double r = kKnobSize / 2.0;
				for (int frame = 0; frame < kKnobFrames; ++frame)
				{
					const double cy = frame * kKnobSize + r;
					cairo_set_source_rgb(cr, 0.55, 0.57, 0.6);
					cairo_arc(cr, r, cy, r - 4, 0, 2 * std::numbers::pi);
					cairo_fill(cr);
					// Frame 0 gives 225 degrees and frame 62 gives 225 - 270 = -45 degrees; frame
					// 31 gives 225 - 135 = 90 degrees, pointing straight up.
					const double angle = (225.0 - 270.0 * frame / (kKnobFrames - 1)) * std::numbers::pi / 180;
					cairo_set_source_rgb(cr, 1, 0.55, 0.1);
					cairo_set_line_width(cr, 6);
					cairo_move_to(cr, r, cy);
					// Cairo's y axis grows downwards, so the sine is subtracted to turn
					// counter-clockwise math angles into screen positions; the tip stops 8 pixels
					// inside the radius.
					cairo_line_to(cr, r + (r - 8) * std::cos(angle), cy - (r - 8) * std::sin(angle));
					cairo_stroke(cr);
				}
			});
		}

		// Two 40-pixel images stacked in one 120 x 80 bitmap, matching height-of-one-image="40" on
		// the kick button.
		std::vector<uint8_t> button()
		{
			return uifixture::makePng(120, 80, [](cairo_t* cr) {
				cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
				cairo_rectangle(cr, 0, 0, 120, 40);
				cairo_fill(cr);
				cairo_set_source_rgb(cr, 0.2, 0.65, 0.3);
				cairo_rectangle(cr, 0, 40, 120, 40);
				cairo_fill(cr);
			});
		}

		// Shared by the option menu and the text field, which are both 200 x 30 in the template.
		std::vector<uint8_t> box()
		{
			return uifixture::makePng(200, 30, [](cairo_t* cr) {
				cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
				cairo_paint(cr);
				cairo_set_source_rgb(cr, 0.5, 0.5, 0.55);
				cairo_rectangle(cr, 0.5, 0.5, 199, 29);
				cairo_stroke(cr);
			});
		}

		const std::string& document()
		{
			// The lambda runs on the first call only, so later opens parse the same cached text
			// without drawing the bitmaps again.
			static const std::string text = [] {
				uifixture::DocumentWriter writer;
				writer.addBitmap("background", background());
				writer.addBitmap("knob", knob());
				writer.addBitmap("button", button());
				writer.addBitmap("box", box());
				writer.addFont("label", "Arial", 18, true);
				// The "Bigger" label sits on the button's exact rectangle and comes after it, so
				// it is drawn on top. Every custom-view-name here is a name that `open()` looks
				// up.
				writer.addTemplate(R"(<template name="Test" class="CViewContainer" size="640, 360" bitmap="background">
  <view class="CAnimKnob" origin="40, 100" size="80, 80" bitmap="knob" height-of-one-image="80"
    custom-view-name="volume" tooltip="Volume" wheel-inc-value="0.05"/>
  <view class="CTextLabel" origin="20, 185" size="120, 25" font="label" font-color="#FFFFFFFF"
    custom-view-name="volumeText"/>
  <view class="CKickButton" origin="200, 100" size="120, 40" bitmap="button" height-of-one-image="40"
    custom-view-name="bigger"/>
  <view class="CTextLabel" origin="200, 100" size="120, 40" title="Bigger" font="label" font-color="#FFFFFFFF"/>
  <view class="COptionMenu" origin="200, 180" size="200, 30" bitmap="box" font="label" font-color="#FFFFFFFF"
    custom-view-name="menu"/>
  <view class="CTextEdit" origin="420, 100" size="200, 30" bitmap="box" title="Test" font="label"
    font-color="#FFFFFFFF" text-alignment="left" custom-view-name="name"/>
  <view class="CTextLabel" origin="200, 240" size="420, 25" font="label" font-color="#FFB040FF"
    text-alignment="left" custom-view-name="choice"/>
</template>
)");
				return writer.text();
			}();
			return text;
		}

		// Searches only the container's direct children and returns the first match, or null. That
		// is enough because the template has no nested containers.
		CView* findByName(CViewContainer& container, const std::string& name)
		{
			for (uint32 i = 0; i < container.getNbViews(); ++i)
				if (getCustomViewName(*container.getView(i)) == name)
					return container.getView(i);
			return nullptr;
		}

		void fillMenu(COptionMenu& menu)
		{
			menu.addEntry("Quiet");
			menu.addEntry("Loud");
			menu.addSeparator();
			// A title entry; it is listed but is not something the user can choose.
			menu.addEntry("Sets", -1, CMenuItem::kTitle);
			// A submenu. A choice made inside it is reported through `getLastItemMenu` as this
			// submenu, which `valueChanged` handles.
			auto more = makeOwned<COptionMenu>();
			more->addEntry("Strings");
			more->addEntry("Brass");
			menu.addEntry(more, "More");
		}
	}

	// Returns null without creating a frame when the description does not parse. Each control
	// found by name is cast without a check, so the template must keep every name used here.
	CFrame* TestView::open(void* parent, VSTGUIEditorInterface* editor, int width, int height,
	                       IPlatformFrameConfig* config)
	{
		MemoryContentProvider provider(document());
		auto description = makeOwned<UIDescription>(&provider);
		if (!description->parse())
			return nullptr;
		// The root is handed to the frame, which then holds it with the rest of the view tree.
		auto* root = static_cast<CViewContainer*>(description->createView("Test"));
		m_frame = new CFrame(CRect(0, 0, width, height), editor);
		m_frame->addView(root);
		m_frame->enableTooltips(true, 500);
		// Called after `m_frame` is set, because `setSize` does nothing without a frame; this
		// applies the scale before the frame opens.
		setSize(width, height);

		m_knob = static_cast<CControl*>(findByName(*root, "volume"));
		m_volumeText = static_cast<CTextLabel*>(findByName(*root, "volumeText"));
		m_choiceText = static_cast<CTextLabel*>(findByName(*root, "choice"));
		auto* menu = static_cast<COptionMenu*>(findByName(*root, "menu"));
		fillMenu(*menu);
		auto* name = static_cast<CTextEdit*>(findByName(*root, "name"));
		for (CControl* control : {m_knob, static_cast<CControl*>(findByName(*root, "bigger")),
		                          static_cast<CControl*>(menu), static_cast<CControl*>(name)})
			control->setListener(this);
		// Shows the host's current volume, so the knob and its text are right before the first
		// edit.
		showVolume(m_host.volume());

		// On failure `close()` clears `m_frame`, so the return below is null.
		if (!m_frame->open(parent, PlatformType::kX11EmbedWindowID, config))
			close();
		return m_frame;
	}

	// After this, `setSize` and `showVolume` do nothing until the next open, and a second call
	// only sets the pointer to null again.
	void TestView::close()
	{
		if (m_frame)
			m_frame->forget();
		m_frame = nullptr;
	}

	void TestView::setSize(int width, int height)
	{
		if (!m_frame)
			return;
		m_frame->setSize(width, height);
		// The scale comes from the width alone. For example, 960 / 640 gives 1.5 for both axes, so
		// the height should keep the design ratio.
		const double scale = static_cast<double>(width) / kDesignWidth;
		m_frame->setTransform(CGraphicsTransform().scale(scale, scale));
	}

	void TestView::showVolume(float normalized)
	{
		if (!m_frame)
			return;
		m_knob->setValueNormalized(normalized);
		// For example, 0.254 becomes lround(25.4) = 25 and then "25 %".
		m_volumeText->setText(std::to_string(std::lround(normalized * 100)) + " %");
	}

	void TestView::valueChanged(CControl* control)
	{
		// The knob is matched by pointer first. The remaining cases are told apart by type, and
		// the button is whatever is left.
		if (control == m_knob)
		{
			m_host.volumeEdited(m_knob->getValueNormalized());
			showVolume(m_knob->getValueNormalized());
		}
		else if (auto* menu = dynamic_cast<COptionMenu*>(control))
		{
			int32 index = -1;
			// Sets `index` and returns the menu or submenu the choice came from. Without a choice
			// the item is null and nothing changes.
			const COptionMenu* chosenIn = menu->getLastItemMenu(index);
			const CMenuItem* item = chosenIn ? chosenIn->getEntry(index) : nullptr;
			if (!item)
				return;
			LOG("Menu choice ", item->getTitle());
			m_choiceText->setText("Chosen: " + item->getTitle());
		}
		else if (auto* name = dynamic_cast<CTextEdit*>(control))
		{
			LOG("Name ", name->getText());
			m_choiceText->setText("Name: " + name->getText());
		}
		else if (control->getValue() < 0.5f) // the button, released
		{
			// It grows when narrower than 960. For example, 640 wide becomes 960 x 540, and 960
			// wide goes back to 640 x 360.
			const bool big = m_frame->getWidth() < kDesignWidth * 1.5;
			const int width = big ? kDesignWidth * 3 / 2 : kDesignWidth;
			const int height = big ? kDesignHeight * 3 / 2 : kDesignHeight;
			LOG("Window size ", width, " x ", height);
			// The frame is resized only when the host agrees to the new window size.
			if (m_host.resizeWindow(width, height))
				setSize(width, height);
		}
	}
}
