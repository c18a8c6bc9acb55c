/*
 * Draws the editor's fixed artwork: the full-size background and one bitmap per page of the bay,
 * each placed where the view tree puts it. The background is built in layers, each painting over
 * the ones before it: panel, lid with vents, raised plate, sunken bay, bezel, source-mix well,
 * wordmark, and the MODE and PAGE headings. Every page starts from `pagePanel`, which fills it
 * with the bay's surface at the page's height in the template. The page is then engraved with
 * captions, fields and dividers positioned from its views, looked up by name. Because `findView`
 * fails on a missing name, renaming a view in the layout stops generation instead of misplacing
 * art.
 */
#include "pages.h"

#include "display.h"
#include "panel.h"

#include <cmath>

namespace uidesc
{
	namespace
	{
		// The bay that holds the pages: sunk into the panel, reaching past every page.
		constexpr Rect kBay{160, 845, 2306, 575};
		// The plate that carries the display and the controls above the bay.
		constexpr Rect kPlate{160, 176, 2306, 652};

		// The near-black fill shared by the sunken fields: name fields, the search field, the
		// preset list and the mix well.
		const Colour kFieldFill = rgb(0x121315);
		// Greenish black behind the envelope display's grid.
		const Colour kScreenFill = rgb(0x0b120c);

		// The rectangle is relative to the view's own parent. It matches the page bitmap's
		// coordinates only when that parent is the page, which is why drawMultiPanel adds the
		// strip's offset.
		Rect local(const View& page, const std::string& name) { return findView(page, name).rect; }

		// Asks for class CAnimKnob so that only a knob of that name can carry the caption.
		void knobCaption(cairo_t* cr, const View& page, const std::string& knob, const std::string& caption,
		                 double capHeight = kCaptionHeight)
		{
			captionOverKnob(cr, findView(page, knob, "CAnimKnob").rect, caption, capHeight);
		}

		// Paints the bay's gradient and grain inside its rounded outline. An inner shadow then
		// fades from half black to clear over the top 18 units, and a 2-unit rim runs dark at the
		// top and faintly lit at the bottom.
		void drawBay(Canvas& canvas)
		{
			cairo_t* cr = canvas.cr();
			// Each clip is wrapped in save/restore so it does not limit the drawing that follows.
			cairo_save(cr);
			roundedRectangle(cr, kBay, 18);
			cairo_clip(cr);
			setVerticalGradient(cr, kBay, bayShade(kBay.y), bayShade(kBay.bottom()));
			cairo_paint(cr);
			cairo_restore(cr);
			addGrain(canvas, kBay);

			// Its rim: shaded along the top, lit along the bottom.
			cairo_save(cr);
			roundedRectangle(cr, kBay, 18);
			cairo_clip(cr);
			setVerticalGradient(cr, {kBay.x, kBay.y, kBay.width, 18}, {0, 0, 0, 0.5}, {0, 0, 0, 0});
			cairo_paint(cr);
			cairo_restore(cr);
			// The outline is one unit outside the bay with radius 19, so the 2-unit stroke lies
			// just outside the bay's fill and does not cover it.
			roundedRectangle(cr, {kBay.x - 1, kBay.y - 1, kBay.width + 2, kBay.height + 2}, 19);
			cairo_set_line_width(cr, 2);
			setVerticalGradient(cr, kBay, {0, 0, 0, 0.6}, {1, 1, 1, 0.12});
			cairo_stroke(cr);
		}

		// The unit's lid above the front panel's top edge, with two staggered rows of vents.
		void drawLid(Canvas& canvas)
		{
			cairo_t* cr = canvas.cr();
			// The lid ends 44 units above the plate: 176 − 44 = 132 units high.
			const Rect lid{0, 0, kDesignWidth, kPlate.y - 44};
			setVerticalGradient(cr, lid, rgb(0x161719), rgb(0x25272a));
			cairo_rectangle(cr, lid.x, lid.y, lid.width, lid.height);
			cairo_fill(cr);
			addGrain(canvas, lid);
			constexpr double kSlotWidth = 128, kSlotHeight = 18, kPitch = 176;
			constexpr int kSlots = 12;
			// Centres the first row. With 12 slots this gives (2560 − 11·176 − 128) / 2 = 248. The
			// second row has one slot fewer and is shifted half a pitch (88), so its slots fall
			// between those of the first row.
			const double left = (lid.width - (kSlots - 1) * kPitch - kSlotWidth) / 2;
			for (int row = 0; row < 2; ++row)
				for (int i = 0; i < kSlots - row; ++i)
				{
					const Rect slot{left + i * kPitch + row * kPitch / 2, 32.0 + row * 40, kSlotWidth, kSlotHeight};
					// A faint light copy sits 2 units lower, and the dark slot is filled over it,
					// leaving a lit lip along each slot's bottom edge.
					roundedRectangle(cr, {slot.x, slot.y + 2, slot.width, slot.height}, kSlotHeight / 2);
					setColour(cr, {1, 1, 1, 0.08});
					cairo_fill(cr);
					roundedRectangle(cr, slot, kSlotHeight / 2);
					setVerticalGradient(cr, slot, rgb(0x020202), rgb(0x0e0f10));
					cairo_fill(cr);
				}
			// The front panel's top edge catches the light.
			cairo_rectangle(cr, 0, lid.bottom(), lid.width, 3);
			setColour(cr, {1, 1, 1, 0.16});
			cairo_fill(cr);
			cairo_rectangle(cr, 0, lid.bottom() - 3, lid.width, 3);
			setColour(cr, {0, 0, 0, 0.5});
			cairo_fill(cr);
		}

		void drawPlate(Canvas& canvas)
		{
			cairo_t* cr = canvas.cr();
			softShadow(cr, {kPlate.x, kPlate.y + 4, kPlate.width, kPlate.height}, 18, 10, 0.55);
			cairo_save(cr);
			roundedRectangle(cr, kPlate, 18);
			cairo_clip(cr);
			// The plate is a little lighter than the panel at the same heights: 0.06 at its top
			// and 0.03 at its bottom.
			setVerticalGradient(cr, kPlate, lighter(panelShade(kPlate.y), 0.06),
			                    lighter(panelShade(kPlate.bottom()), 0.03));
			cairo_paint(cr);
			cairo_restore(cr);
			addGrain(canvas, kPlate);
			// The inset bevel is lit at the top and dark at the bottom, the reverse of the bay's
			// rim, so the plate reads as raised.
			roundedRectangle(cr, {kPlate.x + 1, kPlate.y + 1, kPlate.width - 2, kPlate.height - 2}, 17);
			cairo_set_line_width(cr, 2);
			setVerticalGradient(cr, kPlate, {1, 1, 1, 0.16}, {0, 0, 0, 0.5});
			cairo_stroke(cr);
		}

		// The source-mix pad's well: the handle's centre travels within the dashed circle.
		void drawMixWell(cairo_t* cr, Rect pad)
		{
			// The well is 4 units larger in radius than the pad view.
			const double cx = pad.centreX(), cy = pad.centreY(), radius = pad.width / 2 + 4;
			cairo_new_sub_path(cr);
			// A faint disc 2 units lower, which the dark well then covers, leaves a lit lip along
			// the well's lower edge.
			cairo_arc(cr, cx, cy + 2, radius, 0, 2 * M_PI);
			setColour(cr, {1, 1, 1, 0.09});
			cairo_fill(cr);
			cairo_new_sub_path(cr);
			cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
			setColour(cr, kFieldFill);
			// Filling with preserve keeps the circle as the path, and the clip below takes it from
			// there.
			cairo_fill_preserve(cr);
			cairo_save(cr);
			cairo_clip(cr);
			// The gradient's centre is 14 units below the well's centre, so the top rim gets the
			// full 0.6 of black. At the bottom rim the distance is radius − 14, which gives 6/30
			// of the way, an alpha of 0.12.
			cairo_pattern_t* shade = cairo_pattern_create_radial(cx, cy + 14, radius - 20, cx, cy + 14, radius + 10);
			cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
			cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.6);
			cairo_set_source(cr, shade);
			cairo_paint(cr);
			cairo_pattern_destroy(shade);

			// The dashed circle is inset 37 units from the pad's edge; for example, a pad 300 wide
			// gives a travel radius of 113.
			const double travel = pad.width / 2 - 37;
			const Colour line = rgb(0x34373c);
			cairo_set_line_width(cr, 2.5);
			setColour(cr, line);
			cairo_move_to(cr, cx - radius, cy);
			cairo_line_to(cr, cx + radius, cy);
			cairo_move_to(cr, cx, cy - radius);
			cairo_line_to(cr, cx, cy + radius);
			// The crosshair reaches across the whole well but stays inside it, because the clip is
			// still active.
			cairo_stroke(cr);
			const double dashes[] = {8, 10};
			// The dash is set only after the solid crosshair has been stroked. The restore below
			// removes both the dash and the clip.
			cairo_set_dash(cr, dashes, 2, 0);
			cairo_new_sub_path(cr);
			cairo_arc(cr, cx, cy, travel, 0, 2 * M_PI);
			cairo_stroke(cr);
			cairo_restore(cr);

			// Which source each side favours: 1 up, 2 down, 3 left, 4 right.
			const double reach = radius + 14;
			engraveCaption(cr, "1", cx, cy - reach, Align::Centre);
			// Captions are placed by baseline, so "2" is pushed down by a cap height to keep its
			// top a full reach below the well. "3" and "4" sit half a cap height down so they
			// centre on the well's horizontal line.
			engraveCaption(cr, "2", cx, cy + reach + kCaptionHeight, Align::Centre);
			engraveCaption(cr, "3", cx - reach, cy + kCaptionHeight / 2, Align::Right);
			engraveCaption(cr, "4", cx + reach, cy + kCaptionHeight / 2, Align::Left);
			// The heading goes below the "2" caption and spans 40 units beyond each side of the
			// pad.
			centredHeading(cr, pad.x - 40, pad.right() + 40, cy + reach + 2.4 * kCaptionHeight + 22, "SOURCE MIX");
		}

		void drawWordmark(cairo_t* cr, Rect area)
		{
			const double height = 104;
			// The baseline is 0.42 of the height below the area's centre, so the 104-unit letters
			// run from about 60 above the centre to about 44 below it.
			const double baseline = area.centreY() + 0.42 * height;
			addWordmark(cr, area.centreX(), baseline, height);
			// The path is copied so the same letters can be stroked twice: first as a black shadow
			// 4 units lower, then in place with a bright-to-grey gradient over the letters'
			// height.
			cairo_path_t* path = cairo_copy_path(cr);
			cairo_new_path(cr);
			cairo_set_line_width(cr, wordmarkPen(height));
			cairo_save(cr);
			// The translation applies to the appended path, and restoring afterwards leaves the
			// path in place. The line width was set before the save, so it survives the restore.
			cairo_translate(cr, 0, 4);
			cairo_append_path(cr, path);
			cairo_restore(cr);
			setColour(cr, {0, 0, 0, 0.6});
			cairo_stroke(cr);
			cairo_append_path(cr, path);
			setVerticalGradient(cr, {area.x, baseline - height, area.width, height}, rgb(0xf1f3f6), rgb(0x9ca1a9));
			cairo_stroke(cr);
			cairo_path_destroy(path);
		}

		// Fills a page's panel with the bay's surface at the page's height; returns its view.
		const View& pagePanel(Canvas& canvas, const View& root, const std::string& name)
		{
			// The page's y in template coordinates lets its surface continue the bay's shading
			// exactly where the page is shown.
			fillPanel(canvas, placeOf(root, name).y, true);
			return findView(root, name);
		}

		// The field a name is typed into, captioned above.
		void nameField(cairo_t* cr, const Rect& field)
		{
			sunkenField(cr, field, 8, kFieldFill);
			captionAbove(cr, field, "NAME", 8);
		}

		// Engraved lines that part the groups of a page, from top to bottom.
		void divider(cairo_t* cr, double x, double height) { engravedLine(cr, x, 24, x, height - 24); }
	}

	void drawBackground(Canvas& canvas, const View& root)
	{
		cairo_t* cr = canvas.cr();
		fillPanel(canvas, 0, false);
		drawLid(canvas);
		drawPlate(canvas);
		drawBay(canvas);
		drawBezel(cr, placeOf(root, "shadow"));
		drawMixWell(cr, placeOf(root, "throttleArea"));
		drawWordmark(cr, placeOf(root, "clickableLogo"));

		const Rect single = placeOf(root, "btModeSingle"), multi = placeOf(root, "btModeMulti");
		const Rect edit = placeOf(root, "btEdit"), system = placeOf(root, "btSystem");
		// The two headings share one baseline, 6 units above the mode buttons, and each spans its
		// pair of buttons inset by 12.
		const double baseline = single.y - 6;
		centredHeading(cr, single.x + 12, multi.right() - 12, baseline, "MODE");
		centredHeading(cr, edit.x + 12, system.right() - 12, baseline, "PAGE");
	}

	void drawEditPanel(Canvas& canvas, const View& root)
	{
		const View& page = pagePanel(canvas, root, "mode_edit");
		cairo_t* cr = canvas.cr();
		captionAbove(cr, local(page, "btEditSourceA"), "SOURCE");
		captionAbove(cr, local(page, "btEditCommon"), "COMMON");
		// The dividers sit at fixed x positions in the page's coordinates and run the full height
		// of the page bitmap.
		divider(cr, 248, canvas.height());
		divider(cr, 1955, canvas.height());
	}

	void drawMutesPanel(Canvas& canvas, const View& root)
	{
		const View& page = pagePanel(canvas, root, "sourcesMute");
		captionAbove(canvas.cr(), local(page, "Param_SourceS1Mute"), "MUTE");
	}

	void drawSourcePanel(Canvas& canvas, const View& root)
	{
		const View& page = pagePanel(canvas, root, "edit_source");
		cairo_t* cr = canvas.cr();
		const auto knob = [&](const char* name, const char* caption) {
			knobCaption(cr, page, std::string("Param_SourceS1") + name, caption);
		};
		knob("Coarse", "COARSE");
		knob("Fine", "FINE");
		captionAbove(cr, local(page, "Param_SourceS1Wave"), "WAVE");
		divider(cr, 416, canvas.height());

		knob("EnvLevel", "LEVEL");
		knob("EnvDelay", "DELAY");
		captionAbove(cr, local(page, "Param_SourceS1VelCurve"), "VEL CURVE");
		const Rect screen = local(page, "envdummy");
		sunkenField(cr, screen, 6, kScreenFill);
		cairo_set_line_width(cr, 1.5);
		setColour(cr, {0.2, 0.8, 0.3, 0.12});
		// Four lines at fifths of the screen's width: for a width of 500 they fall at 100, 200,
		// 300 and 400, inset 4 units top and bottom. All four are stroked at once below.
		for (int fifth = 1; fifth < 5; ++fifth)
		{
			cairo_move_to(cr, screen.x + screen.width * fifth / 5, screen.y + 4);
			cairo_line_to(cr, screen.x + screen.width * fifth / 5, screen.bottom() - 4);
		}
		cairo_stroke(cr);
		knob("EnvAttack", "ATTACK");
		knob("EnvDecay", "DECAY");
		knob("EnvSustain", "SUSTAIN");
		knob("EnvRelease", "RELEASE");
		divider(cr, 1047, canvas.height());

		knob("LevelModVel", "VEL>LEVEL");
		knob("LevelModPressure", "PRES>LEVEL");
		knob("LevelModKeyScale", "KEY>LEVEL");
		knob("TimeModVel", "VEL>TIME");
		knob("TimeModKeyScale", "KEY>TIME");
		knob("FreqKeyScaleToFreq", "KEY>FREQ");
	}

	void drawCommonPanel(Canvas& canvas, const View& root)
	{
		const View& page = pagePanel(canvas, root, "edit_common");
		cairo_t* cr = canvas.cr();
		nameField(cr, local(page, "editSingleName"));
		captionLeftOf(cr, local(page, "Param_PolyMode"), "POLY MODE");
		captionLeftOf(cr, local(page, "Param_Source2or4"), "SOURCES");
		captionLeftOf(cr, local(page, "Param_AmpModS1S2"), "AM S1/S2");
		captionLeftOf(cr, local(page, "Param_AmpModS3S4"), "AM S3/S4");
		captionLeftOf(cr, local(page, "Param_KeyScaleCurve"), "KS CURVE");
		captionLeftOf(cr, local(page, "Param_VibWheelMode"), "WHEEL MODE");
		divider(cr, 510, canvas.height());

		captionAbove(cr, local(page, "Param_LfoShape"), "LFO SHAPE");
		knobCaption(cr, page, "Param_LfoSpeed", "LFO SPEED");
		headingRule(cr, 530, 960, 200, "AUTO BEND");
		knobCaption(cr, page, "Param_AutoBendDepth", "DEPTH");
		knobCaption(cr, page, "Param_AutoBendTime", "TIME");
		knobCaption(cr, page, "Param_VelToDepth", "VEL>DEPTH");
		knobCaption(cr, page, "Param_AutoBendKeyScaleToTime", "KEY>TIME");
		divider(cr, 985, canvas.height());

		knobCaption(cr, page, "Param_Volume", "VOLUME");
		headingRule(cr, 1010, 1520, 200, "PITCH");
		knobCaption(cr, page, "Param_VibratoDepth", "VIB DEPTH");
		knobCaption(cr, page, "Param_PressureToVibrato", "PRES>VIB");
		knobCaption(cr, page, "Param_PressureToFreq", "PRES>FREQ");
		knobCaption(cr, page, "Param_PitchBendDepth", "BEND RANGE");
	}

	void drawPlayPanel(Canvas& canvas, const View& root)
	{
		const View& page = pagePanel(canvas, root, "mode_play");
		cairo_t* cr = canvas.cr();
		// Each group's heading runs from the page's left edge to 8 units short of the right edge
		// of btSingleInc, 6 units above that group's reset button.
		const double groupsRight = local(page, "btSingleInc").right() - 8;
		headingRule(cr, 2, groupsRight, local(page, "btSingleReset").y - 6, "PRESET");
		headingRule(cr, 2, groupsRight, local(page, "btPageReset").y - 6, "PAGE");
		headingRule(cr, 2, groupsRight, local(page, "btBankReset").y - 6, "BANK");
		captionAbove(cr, local(page, "bankSelect"), "BANK", 8);
		const Rect search = local(page, "searchSingle");
		sunkenField(cr, search, 8, kFieldFill);
		captionAbove(cr, search, "SEARCH", 8);

		// The preset list: four columns of eight names.
		const Rect first = local(page, "singleA0"), last = local(page, "singleD7");
		// The list starts 12 units left of and 10 above singleA0. Its right edge ends 8 units
		// inside singleD7's right edge and its bottom sits 6 below singleD7.
		const Rect list{first.x - 12, first.y - 10, last.right() - first.x + 4, last.bottom() - first.y + 16};
		sunkenField(cr, list, 8, kFieldFill);
		cairo_set_line_width(cr, 3);
		setColour(cr, rgb(0x282a2e));
		for (const char* column : {"singleB0", "singleC0", "singleD0"})
		{
			// Column separators sit 10 units left of each column's first entry and stop 10 short
			// of the list's top and bottom.
			const double x = local(page, column).x - 10;
			cairo_move_to(cr, x, list.y + 10);
			cairo_line_to(cr, x, list.bottom() - 10);
		}
		cairo_stroke(cr);
	}

	void drawMultiPanel(Canvas& canvas, const View& root)
	{
		const View& page = pagePanel(canvas, root, "mode_edit_multi");
		cairo_t* cr = canvas.cr();
		nameField(cr, local(page, "editMultiName"));
		knobCaption(cr, page, "Param_MultiVolume", "VOLUME");

		// The rows of the section strips, named once at their left.
		const View& strip = findView(page, "multiSectionA");
		const struct
		{
			const char* view;
			const char* caption;
		} rows[] = {
		    {"multiSectionOutput", "OUTPUT"},      {"multiSectionPoly", "POLY"}, {"multiSectionChannel", "CHANNEL"},
		    {"multiSectionVelocity", "VELOCITY"},  {"multiSectionMode", "MODE"}, {"multiSectionZoneLow", "ZONE LOW"},
		    {"multiSectionZoneHigh", "ZONE HIGH"},
		};
		for (const auto& row : rows)
		{
			// The rows are children of the strip, so their x is shifted by the strip's x to place
			// each caption in page coordinates.
			Rect menu = local(strip, row.view);
			menu.x += strip.rect.x;
			captionLeftOf(cr, menu, row.caption, 16);
		}
	}

	void drawSectionPanel(Canvas& canvas, const View& root)
	{
		// The section strip gets its own bitmap, filled at the strip's own height in the template.
		const View& strip = pagePanel(canvas, root, "multiSectionA");
		cairo_t* cr = canvas.cr();
		// A rule either side of the section's name, which the editor writes.
		const Rect title = local(strip, "multiSectionName");
		const double y = title.centreY();
		// The rules stop 4 units short of the name on either side and 6 units from the bitmap's
		// edges.
		engravedLine(cr, 6, y, title.x - 4, y);
		engravedLine(cr, title.right() + 4, y, canvas.width() - 6, y);
		knobCaption(cr, strip, "multiSectionLevel", "LEVEL");
		// TRANSPOSE is set with a cap height of 20 instead of the default caption height.
		knobCaption(cr, strip, "multiSectionTranspose", "TRANSPOSE", 20);
		knobCaption(cr, strip, "multiSectionTune", "TUNE");
	}

	void drawSystemPanel(Canvas& canvas, const View& root)
	{
		const View& page = pagePanel(canvas, root, "mode_edit_system");
		cairo_t* cr = canvas.cr();
		// The MIDI heading spans to the right edge of the send-sysex menu. RECEIVE starts 310
		// units left of the program-change menu and runs to 4 short of the bitmap's right edge.
		headingRule(cr, 4, local(page, "midiSendSysex").right(), 24, "MIDI");
		headingRule(cr, local(page, "midiReceiveProgramChange").x - 310, canvas.width() - 4, 24, "RECEIVE");
		const struct
		{
			const char* view;
			const char* caption;
		} menus[] = {
		    {"midiReceiveChannel", "MIDI CHANNEL"},
		    {"midiSendSysex", "SEND SYSEX"},
		    {"midiReceiveProgramChange", "PROGRAM CHANGE"},
		    {"midiReceiveModWheel", "MOD WHEEL"},
		    {"midiReceiveVelocity", "VELOCITY"},
		    {"midiReceivePressure", "PRESSURE"},
		    {"midiReceiveVolume", "VOLUME"},
		    {"midiReceiveSysEx", "SYSEX"},
		    {"midiReceivePitchBend", "PITCH BEND"},
		    {"midiReceiveHoldPedal", "HOLD PEDAL"},
		    {"midiReceivePan", "PAN"},
		};
		// Each menu is captioned to its left, placed from its own rectangle.
		for (const auto& menu : menus)
			captionLeftOf(cr, local(page, menu.view), menu.caption);
	}

	void drawAudioPanel(Canvas& canvas, const View& root)
	{
		const View& group = pagePanel(canvas, root, "audio");
		cairo_t* cr = canvas.cr();
		headingRule(cr, 4, canvas.width() - 4, 24, "AUDIO");
		captionLeftOf(cr, local(group, "audioOutputMode"), "OUTPUTS");
	}
}
