/*
 * Builds the editor's view tree as plain View values. Small factories make a view of each toolkit
 * class, and one builder per panel lists its children in document order and wraps them in a
 * container; makeTemplate gathers the panels under the background root. knob lists the control and
 * then its label, and button does the same when it has a caption. withTooltip and withRange reach
 * back two places to the control, so they must follow right after the call that listed it. find,
 * findView and placeOf search the finished tree by name and add up parent origins.
 */
#include "layout.h"

#include "bitmapNames.h"
#include "dotFont.h"

#include <stdexcept>

namespace uidesc
{
	namespace
	{
		constexpr const char* kCaptionFont = "gadugi_33_b";
		constexpr const char* kSmallCaptionFont = "gadugi_26_b";
		constexpr const char* kCaptionColour = "#FFFFFFDC";
		constexpr const char* kValueFont = "arial_36_b";
		constexpr const char* kWhite = "#FFFFFFFF";
		// The value shown by each knob's label unless another sample is given.
		constexpr const char* kSampleValue = "+20";

		// A caption is 50 high and sits on the button's face, whose middle lies 3.5 above the
		// image's: 15.6 below the top of an 87-high button. Word captions leave 7.5 on either
		// side; the one-character captions of step buttons are 50 wide, centred.
		Rect captionRect(const Rect& button, bool step)
		{
			// Word captions are 15 narrower than the button and centred, so a 215-wide button gets
			// a 200-wide caption starting 7.5 in.
			const double width = step ? 50 : button.width - 15;
			// At other heights the caption's 50 are centred on (height - 7) / 2, the middle of
			// drawKey's unpressed face, which lies 5 below the top and 12 above the bottom. A
			// 74-high step button thus gets a top of 8.5.
			const double top = button.height == kButtonHeight ? 15.6 : (button.height - 7) / 2 - 25;
			return {button.x + (button.width - width) / 2, button.y + top, width, 50};
		}

		// Only class, name, place and bitmap are set here; every other field keeps View's
		// defaults.
		View makeView(const char* className, const std::string& name, Rect rect, const std::string& bitmap = "")
		{
			View view;
			view.className = className;
			view.name = name;
			view.rect = rect;
			view.bitmap = bitmap;
			return view;
		}

		View plainView(const std::string& name, Rect rect, const std::string& bitmap = "")
		{
			return makeView("CView", name, rect, bitmap);
		}

		View container(const std::string& name, Rect rect, const std::string& bitmap, std::vector<View> children)
		{
			View view = makeView("CViewContainer", name, rect, bitmap);
			view.children = std::move(children);
			return view;
		}

		View label(const std::string& name, Rect rect, Text text)
		{
			View view = makeView("CTextLabel", name, rect);
			view.text = std::move(text);
			return view;
		}

		View textEdit(const std::string& name, Rect rect, const std::string& title)
		{
			View view = makeView("CTextEdit", name, rect);
			view.text = {kValueFont, kWhite, title};
			return view;
		}

		View menu(const std::string& name, Rect rect, const std::string& bitmap, const char* font = kValueFont)
		{
			View view = makeView("COptionMenu", name, rect, bitmap);
			view.text = {font, kWhite, ""};
			return view;
		}

		// Views are listed into a container's children by these helpers, in document order.
		using Views = std::vector<View>;

		// A knob and, on the same rectangle, the label that shows its value.
		void knob(Views& views, const std::string& name, double x, double y, const char* bitmap,
		          const char* sample = kSampleValue)
		{
			const Rect rect{x, y, kKnobSize, kKnobSize};
			View view = makeView("CAnimKnob", name, rect, bitmap);
			view.heightOfOneImage = kKnobSize;
			views.push_back(view);
			// The label shares the knob's name and rectangle. A search by name alone finds the
			// knob, since it is listed first, unless an earlier view has the same name.
			views.push_back(label(name, rect, {kValueFont, kWhite, sample}));
		}

		// A button and the caption that follows it.
		void button(Views& views, const std::string& name, Rect rect, const char* bitmap, const std::string& caption,
		            const std::string& captionName = "Text", const char* font = kCaptionFont, bool step = false)
		{
			View view = makeView("CKickButton", name, rect, bitmap);
			view.heightOfOneImage = rect.height;
			views.push_back(view);
			// An empty caption adds no label, which leaves the button as the last view listed.
			if (!caption.empty())
				views.push_back(label(captionName, captionRect(rect, step), {font, kCaptionColour, caption}));
		}

		// A step button of the preset browser or the source page, with its one-character caption.
		void stepButton(Views& views, const std::string& name, Rect rect, const char* bitmap,
		                const std::string& caption, const std::string& captionName)
		{
			button(views, name, rect, bitmap, caption, captionName, kCaptionFont, true);
		}

		// The tool tip of the button just listed, before its caption.
		void withTooltip(Views& views, const std::string& tooltip) { views[views.size() - 2].tooltip = tooltip; }

		// The range of the knob just listed, before its value label.
		void withRange(Views& views, double min, double max)
		{
			// The same reach-back as withTooltip: the value label is last and the knob is just
			// before it.
			views[views.size() - 2].minValue = min;
			views[views.size() - 2].maxValue = max;
		}

		// A preset browser button whose caption is named after it.
		void browserButton(Views& views, const std::string& name, double x, double y, const std::string& caption)
		{
			// One-character captions make 105-wide browse step buttons and longer ones 215-wide
			// grey buttons. Either way the caption is named after the button plus "Text".
			if (caption.size() == 1)
				stepButton(views, name, {x, y, 105, kButtonHeight}, bitmap::kBrowseButton, caption, name + "Text");
			else
				button(views, name, {x, y, 215, kButtonHeight}, bitmap::kButtonGrey, caption, name + "Text");
		}

		// clang-format off
		View lcdLines()
		{
			Views cells;
			for (int row = 0; row < 2; ++row)
				for (int column = 0; column < 16; ++column)
				{
					// Names pad the column to two digits, so row 0 gives char000 to char015 and
					// row 1 gives char100 to char115.
					const std::string name = "char" + std::to_string(row) + (column < 10 ? "0" : "") + std::to_string(column);
					// Both rows step by kCellWidth from x = 0 and sit at 12.095 and 66.905 inside
					// the 129-high container.
					cells.push_back(plainView(name, {kCellWidth * column, row == 0 ? 12.095 : 66.905, kCellWidth, kCellHeight}));
				}
			return container("LCDLines", {863.5, 447.8, 631, 129}, "", cells);
		}

		View sourcesMute()
		{
			Views views;
			// Four mute buttons stand 129.8 apart, each on a different button bitmap.
			button(views, "Param_SourceS1Mute", {0,  37.6, 215, 87}, bitmap::kButtonGrey,  "1");
			button(views, "Param_SourceS2Mute", {0, 167.4, 215, 87}, bitmap::kButtonGreen, "2");
			button(views, "Param_SourceS3Mute", {0, 297.2, 215, 87}, bitmap::kButtonRed,   "3");
			button(views, "Param_SourceS4Mute", {0, 427,   215, 87}, bitmap::kButtonGrey,  "4");
			return container("sourcesMute", {1975, -0.5, 223.6, 517.2}, bitmap::kPanelMutes, views);
		}

		View editSource()
		{
			using namespace bitmap;
			Views v;
			knob(v, "Param_SourceS1LevelModVel",      1075.1, 73,  kKnobTop);
			knob(v, "Param_SourceS1LevelModPressure", 1293.1, 73,  kKnobTop);
			knob(v, "Param_SourceS1LevelModKeyScale", 1511.1, 73,  kKnobTop);
			knob(v, "Param_SourceS1TimeModVel",       1075.1, 253, kKnobTop);
			knob(v, "Param_SourceS1TimeModKeyScale",  1293.1, 253, kKnobTop);
			knob(v, "Param_SourceS1FreqKeyScaleToFreq", 1511.1, 253, kKnobTop);
			button(v, "Param_SourceS1VibABend",       {1071.1, 430, 297, 87}, kWideButtonGrey,  "Vib & Autobend",  "label", kSmallCaptionFont);
			withTooltip(v, "Enable Frequency Modulation by Vibrato && Autobend");
			button(v, "Param_SourceS1PressureToFreq", {1368.1, 430, 297, 87}, kWideButtonGreen, "Pressure > Freq", "label", kSmallCaptionFont);
			withTooltip(v, "Enable Pressure to Frequency Modulation");
			// The Coarse menu and knob share a name. The menu comes first, so a search by that
			// name alone finds the menu; the knob's range of 60 to 108 comes from the withRange
			// that follows it.
			v.push_back(menu("Param_SourceS1Coarse", {17.8, 61.1, 168.5, 73.4}, kMenuCoarse));
			knob(v, "Param_SourceS1Coarse", 27, 44.8, kKnobTop);
			withRange(v, 60, 108);
			stepButton(v, "btCoarseDec", {17.8,  134.8, 74, 74}, kCoarseStepButton, "-", "btCoarseDecText");
			stepButton(v, "btCoarseInc", {112.3, 134.8, 74, 74}, kCoarseStepButton, "+", "btCoarseIncText");
			button(v, "Param_SourceS1KeyTrack", {46.5, 214.8, 297, 87}, kWideButtonGrey, "Keytrack");
			knob(v, "Param_SourceS1Fine", 213, 44.8, kKnobTop);
			v.push_back(menu("Param_SourceS1Wave", {0, 370, 390, 55}, kMenuWave, "arial_28_b"));
			// Both wave step buttons name their caption plain "Text".
			stepButton(v, "btWaveDec", {-9,  440, 190, 87}, kWaveStepButton, "-", "Text");
			stepButton(v, "btWaveInc", {210, 440, 190, 87}, kWaveStepButton, "+", "Text");
			v.push_back(menu("Param_SourceS1VelCurve", {633.3, 104.7, 193, 55}, kMenuVelCurve, "arial_28_b"));
			knob(v, "Param_SourceS1EnvLevel", 459.2, 43.1, kKnobBottom);
			knob(v, "Param_SourceS1EnvDelay", 850.4, 43.1, kKnobBottom);
			v.push_back(plainView("envdummy", {437.3, 183.3, 585, 184.2}));
			knob(v, "Param_SourceS1EnvAttack",  432.3, 397.7, kKnobBottom);
			knob(v, "Param_SourceS1EnvDecay",   582.3, 397.7, kKnobBottom);
			knob(v, "Param_SourceS1EnvSustain", 732.3, 397.7, kKnobBottom);
			knob(v, "Param_SourceS1EnvRelease", 882.3, 397.7, kKnobBottom);
			return container("edit_source", {269.4, -0.5, 1665.1, 517}, kPanelSource, v);
		}

		View editCommon()
		{
			using namespace bitmap;
			Views v;
			v.push_back(textEdit("editSingleName", {0, 40.2, 475, 61.8}, "Voice Ahh"));
			v.push_back(menu("Param_PolyMode",      {239.2, 162.1, 237.5, 55}, kMenuCommon));
			v.push_back(menu("Param_Source2or4",    {239.2, 221.9, 237.5, 55}, kMenuCommon));
			v.push_back(menu("Param_AmpModS1S2",    {239.2, 281.7, 237.5, 55}, kMenuCommon));
			v.push_back(menu("Param_AmpModS3S4",    {239.2, 341.4, 237.5, 55}, kMenuCommon));
			v.push_back(menu("Param_KeyScaleCurve", {239.2, 401.2, 237.5, 55}, kMenuCommon));
			v.push_back(menu("Param_VibWheelMode",  {239.2, 461,   237.5, 55}, kMenuCommon));
			knob(v, "Param_LfoSpeed", 796.7, 38.8, kKnobBottom);
			v.push_back(menu("Param_LfoShape", {543.7, 86.3, 224.8, 55}, kMenuLfoShape));
			knob(v, "Param_AutoBendDepth",          543.6, 231.8, kKnobTop);
			knob(v, "Param_AutoBendTime",           768.6, 231.8, kKnobBottom);
			knob(v, "Param_VelToDepth",             543.6, 381.8, kKnobTop);
			knob(v, "Param_AutoBendKeyScaleToTime", 768.6, 381.8, kKnobTop);
			knob(v, "Param_VibratoDepth",      1051.2, 232.2, kKnobTop);
			knob(v, "Param_PressureToVibrato", 1323.2, 232.2, kKnobTop);
			knob(v, "Param_PressureToFreq",    1051.2, 382.2, kKnobTop);
			knob(v, "Param_PitchBendDepth",    1323.2, 382.2, kKnobTop);
			// Volume's label shows "87" instead of kSampleValue.
			knob(v, "Param_Volume",            1187.2, 34,    kKnobBottom, "87");
			return container("edit_common", {333.3, 0, 1537.2, 517}, kPanelCommon, v);
		}

		View modeEdit()
		{
			using namespace bitmap;
			Views v;
			button(v, "btEditSourceA", {11, 32.4,  215, 87}, kButtonGrey, "1");
			button(v, "btEditSourceB", {11, 120.4, 215, 87}, kButtonGrey, "2");
			button(v, "btEditSourceC", {11, 208.4, 215, 87}, kButtonGrey, "3");
			button(v, "btEditSourceD", {11, 296.4, 215, 87}, kButtonGrey, "4");
			button(v, "btEditCommon",  {11, 441.7, 215, 87}, kButtonGrey, "EDIT");
			// With no caption, this button adds a single view.
			button(v, "button (2)",    {11, 539.7, 215, 87}, kButtonGrey, "");
			v.push_back(sourcesMute());
			v.push_back(editSource());
			v.push_back(editCommon());
			// The edit page nests the mute strip and the source and common panels after its
			// buttons; their coordinates are relative to the page, as find's origin sums show.
			return container("mode_edit", {188.6, 864.5, 2209.6, 525}, kPanelEdit, v);
		}

		View modePlay()
		{
			using namespace bitmap;
			Views v;
			v.push_back(menu("bankSelect", {519.4, 40.2, 738.8, 61.8}, kMenuBank));
			v.push_back(textEdit("searchSingle", {1288.3, 40.2, 774.7, 61.8}, ""));
			browserButton(v, "btSingleDec",    224, 32.5,  "<");
			browserButton(v, "btSingleInc",    331, 32.5,  ">");
			browserButton(v, "btSingleImport", -9,  114,   "IMPORT");
			browserButton(v, "btSingleExport", 224, 114,   "EXPORT");
			browserButton(v, "btSingleReset",  -9,  32,    "RESET");
			browserButton(v, "btPageDec",      224, 234.8, "<");
			browserButton(v, "btPageInc",      331, 234.8, ">");
			browserButton(v, "btPageReset",    -9,  234.3, "RESET");
			browserButton(v, "btBankDec",      224, 354.6, "<");
			browserButton(v, "btBankInc",      331, 354.6, ">");
			browserButton(v, "btBankImport",   -9,  436.1, "IMPORT");
			browserButton(v, "btBankExport",   221, 436.1, "EXPORT");
			browserButton(v, "btBankReset",    -9,  354.1, "RESET");
			// The preset list: four columns of eight entries, filled down the columns.
			constexpr double kEntryWidth = 378.25;
			constexpr double kEntryHeight = 44.6875;
			// Columns are the outer loop, so entries go singleA0 to singleA7, then singleB0. The
			// entry in column 1, row 2 sits at 928.25, 241.875, and only the first two entries of
			// column A get their own colours.
			for (int column = 0; column < 4; ++column)
				for (int row = 0; row < 8; ++row)
				{
					const char* colour = column == 0 && row == 0 ? "#00FF56FF" : column == 0 && row == 1 ? "#BC0000FF" : "#C0C0C0FF";
					const std::string name = std::string("single") + char('A' + column) + std::to_string(row);
					const Rect rect{550 + kEntryWidth * column, 152.5 + kEntryHeight * row, kEntryWidth, kEntryHeight};
					v.push_back(label(name, rect, {kValueFont, colour, "IA-1 1234567890", "left"}));
				}
			return container("mode_play", {230.5, 864.5, 2063, 517}, kPanelPlay, v);
		}

		View multiSection(const std::string& name, double x)
		{
			using namespace bitmap;
			Views v;
			// Each section lists the same child names; only its container's name tells the
			// sections apart, so a search by a child's name finds section A's.
			v.push_back(label("multiSectionName", {95.6, -7.3, 156, 40.2}, {"arial_24_b", "#FFFFFFB2", "SECTION 1"}));
			v.push_back(menu("multiSectionSingle", {0, 27.5, 347.1, 55}, kMenuSectionSingle, "arial_28_b"));
			v.push_back(menu("multiSectionOutput",   {0, 93.5,  187.1, 51.9}, kMenuSection, "arial_30_b"));
			v.push_back(menu("multiSectionPoly",     {0, 155.5, 187.1, 51.9}, kMenuSection, "arial_30_b"));
			v.push_back(menu("multiSectionChannel",  {0, 217.4, 187.1, 51.9}, kMenuSection, "arial_30_b"));
			v.push_back(menu("multiSectionVelocity", {0, 279.3, 187.1, 51.9}, kMenuSection, "arial_30_b"));
			v.push_back(menu("multiSectionMode",     {0, 341.2, 187.1, 51.9}, kMenuSection, "arial_30_b"));
			v.push_back(menu("multiSectionZoneLow",  {0, 403.2, 187.1, 51.9}, kMenuSection, "arial_30_b"));
			v.push_back(menu("multiSectionZoneHigh", {0, 465.1, 187.1, 51.9}, kMenuSection, "arial_30_b"));
			knob(v, "multiSectionLevel",     199.2, 99,    kKnobBottom);
			knob(v, "multiSectionTranspose", 199.2, 250.1, kKnobTop);
			knob(v, "multiSectionTune",      199.2, 401.1, kKnobTop);
			return container(name, {x, 0, 347.1, 525}, kPanelSection, v);
		}

		View modeEditMulti()
		{
			using namespace bitmap;
			Views v;
			v.push_back(textEdit("editMultiName", {0, 37.9, 354.5, 61.8}, "Multi Name"));
			knob(v, "Param_MultiVolume", 102.2, 118.9, kKnobBottom);
			// The sections start 397.1 apart and each is 347.1 wide.
			v.push_back(multiSection("multiSectionA", 524.6));
			v.push_back(multiSection("multiSectionB", 921.7));
			v.push_back(multiSection("multiSectionC", 1318.8));
			v.push_back(multiSection("multiSectionD", 1715.9));
			v.push_back(plainView("arrowRight", {2085.7, 188.7, 128, 256}, kArrowRight));
			v.push_back(plainView("arrowLeft",  {228,    188.7, 128, 256}, kArrowLeft));
			return container("mode_edit_multi", {230.4, 864.5, 2215.7, 525}, kPanelMulti, v);
		}

		View modeEditSystem()
		{
			using namespace bitmap;
			Views v;
			v.push_back(menu("midiReceiveChannel",       {306.3,  44,  236.5, 55}, kMenuMidiLeft));
			v.push_back(menu("midiSendSysex",            {306.3,  116, 236.5, 55}, kMenuMidiLeft));
			v.push_back(menu("midiReceiveProgramChange", {910.7,  44,  218.8, 55}, kMenuMidiMiddle));
			v.push_back(menu("midiReceivePressure",      {1429.7, 44,  184.8, 55}, kMenuMidiRight));
			v.push_back(menu("midiReceivePitchBend",     {1914.7, 44,  184.8, 55}, kMenuMidiRight));
			v.push_back(menu("midiReceiveModWheel",      {910.7,  116, 218.8, 55}, kMenuMidiMiddle));
			v.push_back(menu("midiReceiveVolume",        {1429.7, 116, 184.8, 55}, kMenuMidiRight));
			v.push_back(menu("midiReceiveHoldPedal",     {1914.7, 116, 184.8, 55}, kMenuMidiRight));
			v.push_back(menu("midiReceiveVelocity",      {910.7,  188, 218.8, 55}, kMenuMidiMiddle));
			v.push_back(menu("midiReceiveSysEx",         {1429.7, 188, 184.8, 55}, kMenuMidiRight));
			v.push_back(menu("midiReceivePan",           {1914.7, 188, 184.8, 55}, kMenuMidiRight));
			// The audio output menu sits in its own nested container, which carries the audio
			// panel bitmap.
			v.push_back(container("audio", {0, 227, 546, 103}, kPanelAudio,
			                      {menu("audioOutputMode", {231.1, 44.5, 312.2, 55}, kMenuAudio)}));
			return container("mode_edit_system", {230.5, 864.5, 2101, 475.4}, kPanelSystem, v);
		}
		// clang-format on

		// The glyph cells that carry the LCD's character bitmaps, 18 to a row. Their names
		// follow the characters: capitals, doubled lower-case letters up to f, digits, then
		// "lcdChar9 (n)" for the punctuation, "@" and "BLOCK".
		View fontExport()
		{
			const auto& characters = lcdCharacters();
			Views cells;
			// Punctuation cells are counted as they come, so their names run 1, 2 and on in
			// lcdCharacters' order. The block and '@' are checked first and take no number.
			int punctuation = 0;
			for (size_t i = 0; i < characters.size(); ++i)
			{
				const char32_t c = characters[i];
				std::string name;
				// Capitals, digits and g to z take "lcdChar" plus the character, while a to f take
				// it twice, as in lcdCharaa. Every other character, the blank included, counts as
				// punctuation.
				if (c == kSolidBlock)
					name = "BLOCK";
				else if (c == U'@')
					name = "@";
				else if ((c >= U'A' && c <= U'Z') || (c >= U'g' && c <= U'z') || (c >= U'0' && c <= U'9'))
					name = std::string("lcdChar") + char(c);
				else if (c >= U'a' && c <= U'f')
					name = std::string("lcdChar") + char(c) + char(c);
				else
					name = "lcdChar9 (" + std::to_string(++punctuation) + ")";
				// Cells run 18 to a row: character i sits in column i % 18 of row i / 18, so i =
				// 20 lands in column 2 of row 1.
				View cell = plainView(
				    name, {kCellWidth * double(i % 18), kCellHeight * double(i / 18), kCellWidth, kCellHeight},
				    glyphBitmapName(c));
				cell.transparent = false;
				cells.push_back(cell);
			}
			return container("fontExport", {0, 0, 722.9, 344.8}, "", cells);
		}

		// The first view of that name (and class, unless empty) in tree order; `origin` gets the
		// origin of its parent.
		const View* find(const View& view, const std::string& name, const std::string& className, double& originX,
		                 double& originY)
		{
			// The search is depth-first: a view is tested before its children, and the children
			// are tried in order. An empty className matches any class.
			if (view.name == name && (className.empty() || view.className == className))
				return &view;
			for (const View& child : view.children)
			{
				// x and y become the origin of the child's parent, that is this view's origin in
				// the caller's coordinates. Each child gets a fresh copy, so a failed branch
				// leaves them unchanged.
				double x = originX + view.rect.x, y = originY + view.rect.y;
				if (const View* found = find(child, name, className, x, y))
				{
					// Only a successful search writes the origin back; when nothing is found,
					// originX and originY are left as passed.
					originX = x;
					originY = y;
					return found;
				}
			}
			return nullptr;
		}
	}

	// Text labels, text edits and option menus count as controls too, so they also get control
	// attributes in the document.
	bool View::isControl() const { return className == "CKickButton" || className == "CAnimKnob" || showsText(); }

	bool View::showsText() const
	{
		return className == "CTextLabel" || className == "CTextEdit" || className == "COptionMenu";
	}

	// clang-format off
	View makeTemplate()
	{
		using namespace bitmap;
		Views v;
		// The root's children are written in the order listed here.
		v.push_back(plainView("LCDLight", {752.5, 345.8, 847, 336}, kDisplayLight));
		v.push_back(lcdLines());
		v.push_back(plainView("shadow", {838.5, 426.8, 670, 172}, kDisplayShadow));
		v.push_back(plainView("clickableLogo", {1690.5, 436.3, 641, 266}));
		v.push_back(plainView("btDonate", {324.7, 207.3, 238.6, 73.4}, kDonate));
		// The 74-square throttle handle sits at 246, 246 inside a 320-square area.
		v.push_back(container("throttleArea", {280, 357, 320, 320}, "", {plainView("throttle", {246, 246, 74, 74}, kMixHandle)}));
		button(v, "btEdit",       {1176.8, 735.2, 215, 87}, kButtonGreen, "EDIT");
		button(v, "btSystem",     {1391.2, 735,   215, 87}, kButtonGreen, "SYSTEM");
		button(v, "btModeSingle", {747,    734.7, 215, 87}, kButtonGrey,  "SINGLE");
		button(v, "btModeMulti",  {960.2,  734.7, 215, 87}, kButtonGreen, "MULTI");
		v.push_back(modeEdit());
		v.push_back(modePlay());
		v.push_back(modeEditMulti());
		v.push_back(modeEditSystem());
		v.push_back(plainView("resizeHandle", {2437.8, 1340, 122, 100}, kResize));
		v.push_back(fontExport());

		View root = container("bg", {0, 0, kDesignWidth, kDesignHeight}, kBackground, v);
		root.transparent = false;
		return root;
	}
	// clang-format on

	const View& findView(const View& root, const std::string& name, const std::string& className)
	{
		// Searching starts from the root's parent origin of 0, 0. When no view matches this throws
		// std::runtime_error, so a returned reference always points into `root`.
		double x = 0, y = 0;
		if (const View* view = find(root, name, className, x, y))
			return *view;
		throw std::runtime_error("no view named " + name);
	}

	Rect placeOf(const View& root, const std::string& name)
	{
		// Starting at minus the root's origin cancels it, so the result is relative to the root.
		// For "throttle", throttleArea's 280, 357 plus its own 246, 246 gives 526, 603, 74 by 74;
		// the root itself gives 0, 0 and its size.
		double x = -root.rect.x, y = -root.rect.y;
		const View* view = find(root, name, "", x, y);
		if (!view)
			throw std::runtime_error("no view named " + name);
		return {x + view->rect.x, y + view->rect.y, view->rect.width, view->rect.height};
	}
}
