#include "uiXml.h"

#include "support/testFiles.h"
#include "velklib/parameter.h"

#include <cairo.h>
#include <expat.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The embedded UI description, read as the editor's toolkit reads it: an XML walk that keeps
// elements, attributes and text, and PNG decoding with cairo.
namespace
{
	struct Element
	{
		std::string tag;
		std::map<std::string, std::string> attributes;
		std::string text;
		std::vector<std::unique_ptr<Element>> children;

		std::string operator[](const std::string& name) const
		{
			const auto it = attributes.find(name);
			return it == attributes.end() ? "" : it->second;
		}
	};

	std::unique_ptr<Element> parse(const uint8_t* data, size_t size)
	{
		struct Walk
		{
			std::unique_ptr<Element> root;
			std::vector<Element*> open;
		} walk;
		XML_Parser parser = XML_ParserCreate("UTF-8");
		XML_SetUserData(parser, &walk);
		XML_SetElementHandler(
		    parser,
		    [](void* user, const char* tag, const char** attributes) {
			    auto& w = *static_cast<Walk*>(user);
			    auto element = std::make_unique<Element>();
			    element->tag = tag;
			    for (int i = 0; attributes[i]; i += 2)
				    element->attributes[attributes[i]] = attributes[i + 1];
			    Element* raw = element.get();
			    if (w.open.empty())
				    w.root = std::move(element);
			    else
				    w.open.back()->children.push_back(std::move(element));
			    w.open.push_back(raw);
		    },
		    [](void* user, const char*) { static_cast<Walk*>(user)->open.pop_back(); });
		XML_SetCharacterDataHandler(parser, [](void* user, const char* text, int length) {
			auto& w = *static_cast<Walk*>(user);
			if (!w.open.empty())
				w.open.back()->text.append(text, size_t(length));
		});
		const bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(data), int(size), 1) == XML_STATUS_OK;
		XML_ParserFree(parser);
		return parsed ? std::move(walk.root) : nullptr;
	}

	std::vector<uint8_t> fromBase64(const std::string& text)
	{
		static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
		std::vector<uint8_t> bytes;
		unsigned bits = 0, count = 0;
		for (char c : text)
		{
			const size_t value = digits.find(c);
			if (value == std::string::npos)
				continue; // white space and padding
			bits = (bits << 6) | unsigned(value);
			count += 6;
			if (count >= 8)
			{
				count -= 8;
				bytes.push_back(uint8_t(bits >> count));
			}
		}
		return bytes;
	}

	struct PngSize
	{
		int width = 0;
		int height = 0;
	};

	// The size of a PNG as cairo decodes it; 0 x 0 when it does not decode.
	PngSize decodePng(const std::vector<uint8_t>& png)
	{
		struct Reader
		{
			const std::vector<uint8_t>& bytes;
			size_t position = 0;
		} reader{png};
		cairo_surface_t* image = cairo_image_surface_create_from_png_stream(
		    [](void* closure, unsigned char* out, unsigned int length) {
			    auto& r = *static_cast<Reader*>(closure);
			    if (r.position + length > r.bytes.size())
				    return CAIRO_STATUS_READ_ERROR;
			    std::memcpy(out, r.bytes.data() + r.position, length);
			    r.position += length;
			    return CAIRO_STATUS_SUCCESS;
		    },
		    &reader);
		PngSize size;
		if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
			size = {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
		cairo_surface_destroy(image);
		return size;
	}

	// The chunk types of a PNG, in order.
	std::vector<std::string> pngChunks(const std::vector<uint8_t>& png)
	{
		std::vector<std::string> chunks;
		for (size_t at = 8; at + 8 <= png.size();)
		{
			const size_t length =
			    size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
			chunks.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
			at += 12 + length;
		}
		return chunks;
	}

	const Element& document()
	{
		static const std::unique_ptr<Element> root =
		    parse(velkeditor::getData_uiXml(), velkeditor::getDataSize_uiXml());
		return *root;
	}

	const Element* childTagged(const Element& parent, const std::string& tag)
	{
		for (const auto& child : parent.children)
			if (child->tag == tag)
				return child.get();
		return nullptr;
	}

	const Element& templateElement() { return *childTagged(document(), "template"); }

	// Every view under `root` in tree order, parents before children (the order in which the
	// editor collects its views by name).
	void forEachView(const Element& root, const std::function<void(const Element&)>& visit)
	{
		for (const auto& child : root.children)
			if (child->tag == "view")
			{
				visit(*child);
				forEachView(*child, visit);
			}
	}

	// The first view of that name and class, as the editor's lookup finds it.
	const Element* findView(const Element& root, const std::string& name, const std::string& className)
	{
		const Element* found = nullptr;
		forEachView(root, [&](const Element& view) {
			if (!found && view["custom-view-name"] == name && view["class"] == className)
				found = &view;
		});
		return found;
	}

	std::map<std::string, PngSize> bitmapSizes()
	{
		std::map<std::string, PngSize> sizes;
		for (const auto& bitmap : childTagged(document(), "bitmaps")->children)
			sizes[(*bitmap)["name"]] = decodePng(fromBase64(bitmap->children.at(0)->text));
		return sizes;
	}

	// The LCD characters' glyph bitmaps, in the order in which the display pairs them with
	// the cells of fontExport.
	std::vector<std::string> glyphNamesInDisplayOrder()
	{
		std::vector<std::string> names;
		for (char c = 'A'; c <= 'Z'; ++c)
			names.push_back(std::string("tmptext_") + c);
		for (char c = 'a'; c <= 'z'; ++c)
			names.push_back(std::string("tmptext_") + c);
		for (char c = '0'; c <= '9'; ++c)
			names.push_back(std::string("tmptext__x003") + c + "_");
		for (const char* code : {"21", "22", "24", "25", "26", "2F", "28", "29", "3D", "3F", "2E", "2C", "3B"})
			names.push_back(std::string("tmptext__x00") + code + "_");
		names.push_back("tmptext__"); // the colon
		for (const char* code :
		     {"7B", "7D", "5C", "2D", "2B", "3C", "3E", "7C", "5B", "5D", "27", "60", "20", "7E", "2A", "23", "40"})
			names.push_back(std::string("tmptext__x00") + code + "_");
		names.push_back("tmptext__x005C_u25a0"); // the solid block
		return names;
	}

	const char* const kButtonGrey = "button_button_button_pressed_215x87";
	const char* const kButtonGreen = "button_button_green_button_green_pressed_215x87";
}

TEST(UiDescription, ParsesIntoOneTemplateVelkoraOf2560By1440)
{
	const Element& root = document();
	ASSERT_EQ(root.tag, "vstgui-ui-description");
	EXPECT_EQ(root["version"], "1");
	std::vector<std::string> sections;
	for (const auto& child : root.children)
		sections.push_back(child->tag);
	EXPECT_EQ(sections, (std::vector<std::string>{"bitmaps", "fonts", "template"}));

	const Element& view = templateElement();
	EXPECT_EQ(view["name"], "Velkora");
	EXPECT_EQ(view["class"], "CViewContainer");
	EXPECT_EQ(view["origin"], "0, 0");
	EXPECT_EQ(view["size"], "2560, 1440");
	EXPECT_EQ(view["minSize"], "640, 360");
	EXPECT_EQ(view["maxSize"], "2560, 1440");
	EXPECT_EQ(view["transparent"], "false");
	EXPECT_EQ(view["bitmap"], "background");
	EXPECT_EQ(view["custom-view-name"], "bg");
}

TEST(UiDescription, HasTheSixBoldFonts)
{
	std::vector<std::string> fonts;
	for (const auto& font : childTagged(document(), "fonts")->children)
		fonts.push_back((*font)["name"] + " " + (*font)["font-name"] + " " + (*font)["size"] + " " + (*font)["bold"]);
	EXPECT_EQ(fonts, (std::vector<std::string>{"gadugi_33_b Gadugi 33 true", "arial_36_b Arial 36 true",
	                                           "gadugi_26_b Gadugi 26 true", "arial_28_b Arial 28 true",
	                                           "arial_24_b Arial 24 true", "arial_30_b Arial 30 true"}));
}

TEST(UiDescription, EveryBitmapDecodesAtItsSize)
{
	// clang-format off
	const std::map<std::string, std::pair<int, int>> expected = {
	    {"background", {2560, 1440}},                     {"display_light", {847, 336}},
	    {"display_panelshadow", {670, 172}},              {"btn_donate_SM", {239, 73}},
	    {"sourcemixthrottle", {74, 74}},                  {kButtonGrey, {215, 174}},
	    {kButtonGreen, {215, 174}},                       {"button_button_red_button_red_pressed_215x87", {215, 174}},
	    {"button_button_button_pressed_297x87", {297, 174}},
	    {"button_button_green_button_green_pressed_297x87", {297, 174}},
	    {"button_button_button_pressed_190x87", {190, 174}},
	    {"button_button_button_pressed_105x87", {105, 174}},
	    {"button_button_button_pressed_74x74", {74, 148}},
	    {"knobvalue_knobvalue_knobshadow_Top", {150, 9450}},
	    {"knobvalue_knobvalue_knobshadow_Bottom", {150, 9450}},
	    {"optionmenu_box_168,5x73,4", {168, 73}},         {"optionmenu_box_390x55", {390, 55}},
	    {"optionmenu_box_193,01x55", {193, 55}},          {"optionmenu_box_237,5x55", {238, 55}},
	    {"optionmenu_box_224,8x55", {225, 55}},           {"optionmenu_box_738,8x61,8", {739, 62}},
	    {"optionmenu_box_347,1x55", {347, 55}},           {"optionmenu_box_187,1x51,92429", {187, 52}},
	    {"optionmenu_box_236,5227x55", {237, 55}},        {"optionmenu_box_218,8421x55", {219, 55}},
	    {"optionmenu_box_184,8x55", {185, 55}},           {"optionmenu_box_312,21x55", {312, 55}},
	    {"bake_mode_edit", {2210, 525}},                  {"bake_sourcesMute", {224, 517}},
	    {"bake_edit_source", {1665, 517}},                {"bake_edit_common", {1537, 517}},
	    {"bake_mode_play", {2063, 517}},                  {"bake_mode_edit_multi", {2216, 525}},
	    {"bake_multiSection", {347, 525}},                {"bake_arrowLeft", {128, 256}},
	    {"bake_arrowRight", {128, 256}},                  {"bake_mode_edit_system", {2101, 475}},
	    {"bake_audio", {546, 103}},                       {"resize", {122, 100}},
	};
	// clang-format on
	std::map<std::string, std::pair<int, int>> all = expected;
	for (const std::string& glyph : glyphNamesInDisplayOrder())
		all[glyph] = {39, 50};
	ASSERT_EQ(all.size(), 133u);

	const Element& bitmaps = *childTagged(document(), "bitmaps");
	ASSERT_EQ(bitmaps.children.size(), 133u);
	std::set<std::string> seen;
	for (const auto& bitmap : bitmaps.children)
	{
		const std::string name = (*bitmap)["name"];
		SCOPED_TRACE(name);
		EXPECT_TRUE(seen.insert(name).second) << "named twice";
		ASSERT_TRUE(all.count(name)) << "not a bitmap of the description";
		EXPECT_EQ((*bitmap)["path"], name + ".png");
		ASSERT_EQ(bitmap->children.size(), 1u);
		const Element& data = *bitmap->children[0];
		EXPECT_EQ(data.tag, "data");
		EXPECT_EQ(data["encoding"], "base64");
		const std::vector<uint8_t> png = fromBase64(data.text);
		const PngSize size = decodePng(png);
		EXPECT_EQ(size.width, all.at(name).first);
		EXPECT_EQ(size.height, all.at(name).second);
		// Nothing that varies from build to build, such as a time stamp or text.
		for (const std::string& chunk : pngChunks(png))
			EXPECT_TRUE(chunk == "IHDR" || chunk == "IDAT" || chunk == "IEND" || chunk == "bKGD") << chunk;
	}
}

TEST(UiDescription, EveryNameTheEditorLooksUpIsAViewOfItsClass)
{
	std::vector<std::pair<std::string, std::string>> lookups = {
	    // editor shell
	    {"mode_play", "CViewContainer"},
	    {"mode_edit", "CViewContainer"},
	    {"mode_edit_multi", "CViewContainer"},
	    {"mode_edit_system", "CViewContainer"},
	    {"edit_common", "CViewContainer"},
	    {"edit_source", "CViewContainer"},
	    {"btModeSingle", "CKickButton"},
	    {"btModeMulti", "CKickButton"},
	    {"btEdit", "CKickButton"},
	    {"btSystem", "CKickButton"},
	    {"btEditCommon", "CKickButton"},
	    {"btWaveDec", "CKickButton"},
	    {"btWaveInc", "CKickButton"},
	    {"btCoarseDec", "CKickButton"},
	    {"btCoarseInc", "CKickButton"},
	    {"btCoarseDecText", "CTextLabel"},
	    {"btCoarseIncText", "CTextLabel"},
	    {"envdummy", "CView"},
	    {"clickableLogo", "CView"},
	    {"btDonate", "CView"},
	    {"editSingleName", "CTextEdit"},
	    {"editMultiName", "CTextEdit"},
	    // display
	    {"LCDLines", "CViewContainer"},
	    {"fontExport", "CViewContainer"},
	    {"LCDLight", "CView"},
	    // preset browser
	    {"bankSelect", "COptionMenu"},
	    {"searchSingle", "CTextEdit"},
	    // multi editor
	    {"arrowLeft", "CView"},
	    {"arrowRight", "CView"},
	    // settings
	    {"audio", "CViewContainer"},
	    {"audioOutputMode", "COptionMenu"},
	    // source-mix pad and resize handle
	    {"throttleArea", "CViewContainer"},
	    {"throttle", "CView"},
	    {"resizeHandle", "CView"},
	};
	for (char source = 'A'; source <= 'D'; ++source)
	{
		lookups.push_back({std::string("btEditSource") + source, "CKickButton"});
		lookups.push_back({std::string("Param_SourceS") + char(source - 'A' + '1') + "Mute", "CKickButton"});
	}
	for (int row = 0; row < 2; ++row)
		for (int column = 0; column < 16; ++column)
			lookups.push_back(
			    {"char" + std::to_string(row) + (column < 10 ? "0" : "") + std::to_string(column), "CView"});
	for (const char* button :
	     {"btSingleDec", "btSingleInc", "btSingleReset", "btSingleImport", "btSingleExport", "btPageDec", "btPageInc",
	      "btPageReset", "btBankDec", "btBankInc", "btBankReset", "btBankImport", "btBankExport"})
	{
		lookups.push_back({button, "CKickButton"});
		lookups.push_back({std::string(button) + "Text", "CTextLabel"});
	}
	for (char column = 'A'; column <= 'D'; ++column)
		for (char row = '0'; row <= '7'; ++row)
			lookups.push_back({std::string("single") + column + row, "CTextLabel"});
	for (const char* menu : {"midiReceiveChannel", "midiSendSysex", "midiReceiveProgramChange", "midiReceivePressure",
	                         "midiReceivePitchBend", "midiReceiveModWheel", "midiReceiveVolume", "midiReceiveHoldPedal",
	                         "midiReceiveVelocity", "midiReceiveSysEx", "midiReceivePan"})
		lookups.push_back({menu, "COptionMenu"});

	for (const auto& [name, className] : lookups)
		EXPECT_TRUE(findView(templateElement(), name, className)) << name << " as " << className;

	// Each strip of the multi page holds its own views under the same names.
	for (char strip = 'A'; strip <= 'D'; ++strip)
	{
		const Element* container = findView(templateElement(), std::string("multiSection") + strip, "CViewContainer");
		ASSERT_TRUE(container) << strip;
		std::vector<std::pair<std::string, std::string>> views = {{"multiSectionName", "CTextLabel"}};
		for (const char* menu : {"Single", "Output", "Poly", "Channel", "Velocity", "Mode", "ZoneLow", "ZoneHigh"})
			views.push_back({std::string("multiSection") + menu, "COptionMenu"});
		for (const char* knob : {"Level", "Transpose", "Tune"})
		{
			views.push_back({std::string("multiSection") + knob, "CAnimKnob"});
			views.push_back({std::string("multiSection") + knob, "CTextLabel"});
		}
		for (const auto& [name, className] : views)
			EXPECT_TRUE(findView(*container, name, className)) << strip << ": " << name << " as " << className;
	}
}

TEST(UiDescription, ParameterViewsCarryParameterNamesAndKnobsTheirValueLabels)
{
	std::set<std::string> parameterNames;
	for (int p = 0; p < int(velklib::kParamCount); ++p)
		parameterNames.insert(velklib::CParam::getEnumString(velklib::EParam(p)));
	int knobs = 0;
	std::function<void(const Element&)> walk = [&](const Element& container) {
		for (size_t i = 0; i < container.children.size(); ++i)
		{
			const Element& view = *container.children[i];
			const std::string name = view["custom-view-name"];
			if (name.rfind("Param_", 0) == 0)
			{
				EXPECT_TRUE(parameterNames.count(name)) << name << " is no parameter";
			}
			if (view["class"] == "CAnimKnob")
			{
				++knobs;
				ASSERT_LT(i + 1, container.children.size()) << name;
				const Element& label = *container.children[i + 1];
				EXPECT_EQ(label["class"], "CTextLabel") << name;
				EXPECT_EQ(label["custom-view-name"], name);
				EXPECT_EQ(label["origin"], view["origin"]) << name;
				EXPECT_EQ(label["size"], view["size"]) << name;
			}
			walk(view);
		}
	};
	walk(templateElement());
	EXPECT_EQ(knobs, 37); // 14 on the source page, 10 on the common page, 1 + 4 x 3 on the multi page
	// The source page shows the source-1 variants only; the mute buttons exist for every source.
	EXPECT_TRUE(findView(templateElement(), "Param_SourceS1Wave", "COptionMenu"));
	EXPECT_FALSE(findView(templateElement(), "Param_SourceS2Wave", "COptionMenu"));
}

TEST(UiDescription, FilmstripsHoldTheirFrames)
{
	const auto sizes = bitmapSizes();
	int buttons = 0, knobs = 0;
	forEachView(templateElement(), [&](const Element& view) {
		const std::string bitmap = view["bitmap"];
		SCOPED_TRACE(view["custom-view-name"] + " " + bitmap);
		if (!bitmap.empty())
		{
			ASSERT_TRUE(sizes.count(bitmap)) << "no such bitmap";
		}
		const double frame = std::stod(view["height-of-one-image"].empty() ? "0" : view["height-of-one-image"]);
		if (view["class"] == "CKickButton")
		{
			++buttons;
			EXPECT_EQ(sizes.at(bitmap).height, 2 * frame) << "released and pressed";
			EXPECT_EQ(view["size"].substr(view["size"].find(", ") + 2), view["height-of-one-image"]);
		}
		if (view["class"] == "CAnimKnob")
		{
			++knobs;
			EXPECT_EQ(frame, 150);
			EXPECT_EQ(sizes.at(bitmap).height, 63 * frame);
			EXPECT_EQ(view["angle-start"], "135");
			EXPECT_EQ(view["angle-range"], "270");
		}
	});
	EXPECT_EQ(buttons, 34);
	EXPECT_EQ(knobs, 37);
}

TEST(UiDescription, StateButtonsCarryTheBitmapsTheEditorTakesForEachState)
{
	const struct
	{
		const char* view;
		const char* bitmap;
	} states[] = {
	    {"Param_SourceS1Mute", kButtonGrey},
	    {"Param_SourceS2Mute", kButtonGreen},
	    {"Param_SourceS3Mute", "button_button_red_button_red_pressed_215x87"},
	    {"Param_SourceS1VibABend", "button_button_button_pressed_297x87"},
	    {"Param_SourceS1PressureToFreq", "button_button_green_button_green_pressed_297x87"},
	};
	for (const auto& state : states)
	{
		const Element* button = findView(templateElement(), state.view, "CKickButton");
		ASSERT_TRUE(button) << state.view;
		EXPECT_EQ((*button)["bitmap"], state.bitmap) << state.view;
	}
}

TEST(UiDescription, FontExportHoldsTheGlyphsInTheDisplaysOrder)
{
	const Element* container = findView(templateElement(), "fontExport", "CViewContainer");
	ASSERT_TRUE(container);
	const std::vector<std::string> glyphs = glyphNamesInDisplayOrder();
	ASSERT_EQ(container->children.size(), glyphs.size());
	for (size_t i = 0; i < glyphs.size(); ++i)
	{
		const Element& cell = *container->children[i];
		SCOPED_TRACE(glyphs[i]);
		EXPECT_EQ(cell["class"], "CView");
		EXPECT_EQ(cell["bitmap"], glyphs[i]);
		EXPECT_EQ(cell["transparent"], "false");
		EXPECT_EQ(cell["origin"], std::to_string(39 * (i % 18)) + ", " + std::to_string(50 * (i / 18)));
		EXPECT_EQ(cell["size"], "39, 50");
	}
}

TEST(UiDescription, TheLcdHasTwoRowsOfSixteenTransparentCells)
{
	const Element* lines = findView(templateElement(), "LCDLines", "CViewContainer");
	ASSERT_TRUE(lines);
	ASSERT_EQ(lines->children.size(), 32u);
	for (size_t i = 0; i < 32; ++i)
	{
		const Element& cell = *lines->children[i];
		const size_t row = i / 16, column = i % 16;
		EXPECT_EQ(cell["custom-view-name"],
		          "char" + std::to_string(row) + (column < 10 ? "0" : "") + std::to_string(column));
		EXPECT_EQ(cell["origin"], std::to_string(39 * column) + (row == 0 ? ", 12.095" : ", 66.905"));
		EXPECT_EQ(cell["size"], "39, 50");
		EXPECT_EQ(cell["transparent"], "true");
		EXPECT_EQ(cell["bitmap"], "");
	}
}

TEST(UiDescription, PresetListRunsDownFourColumnsInItsColours)
{
	const Element* play = findView(templateElement(), "mode_play", "CViewContainer");
	ASSERT_TRUE(play);
	for (int k = 0; k < 32; ++k)
	{
		const std::string name = std::string("single") + char('A' + k / 8) + std::to_string(k % 8);
		const Element* entry = findView(*play, name, "CTextLabel");
		ASSERT_TRUE(entry) << name;
		EXPECT_EQ((*entry)["text-alignment"], "left") << name;
		EXPECT_EQ((*entry)["font"], "arial_36_b") << name;
		EXPECT_EQ((*entry)["size"], "378.25, 44.6875") << name;
		double x = 0, y = 0;
		ASSERT_EQ(std::sscanf((*entry)["origin"].c_str(), "%lf, %lf", &x, &y), 2) << name;
		EXPECT_DOUBLE_EQ(x, 550 + 378.25 * (k / 8)) << name;
		EXPECT_DOUBLE_EQ(y, 152.5 + 44.6875 * (k % 8)) << name;
		const char* colour = k == 0 ? "#00FF56FF" : k == 1 ? "#BC0000FF" : "#C0C0C0FF";
		EXPECT_EQ((*entry)["font-color"], colour) << name;
	}
}

TEST(UiDescription, MultiStripsAreAlike)
{
	const auto describe = [](const Element& strip) {
		std::vector<std::string> views;
		forEachView(strip, [&](const Element& view) {
			views.push_back(view["class"] + " " + view["custom-view-name"] + " " + view["origin"] + " " + view["size"]);
		});
		return views;
	};
	const Element* first = findView(templateElement(), "multiSectionA", "CViewContainer");
	ASSERT_TRUE(first);
	EXPECT_EQ(describe(*first).size(), 15u);
	for (const char* name : {"multiSectionB", "multiSectionC", "multiSectionD"})
	{
		const Element* strip = findView(templateElement(), name, "CViewContainer");
		ASSERT_TRUE(strip) << name;
		EXPECT_EQ(describe(*strip), describe(*first)) << name;
		EXPECT_EQ((*strip)["bitmap"], "bake_multiSection");
	}
}

TEST(UiDescription, ViewsUseOnlyTheDescriptionsAttributesAndValues)
{
	const std::set<std::string> allowed = {"class",
	                                       "origin",
	                                       "size",
	                                       "transparent",
	                                       "bitmap",
	                                       "custom-view-name",
	                                       "title",
	                                       "font",
	                                       "font-color",
	                                       "text-alignment",
	                                       "font-antialias",
	                                       "default-value",
	                                       "min-value",
	                                       "max-value",
	                                       "wheel-inc-value",
	                                       "height-of-one-image",
	                                       "angle-start",
	                                       "angle-range",
	                                       "tooltip"};
	std::set<std::string> fonts;
	for (const auto& font : childTagged(document(), "fonts")->children)
		fonts.insert((*font)["name"]);
	const std::set<std::string> controls = {"CKickButton", "CAnimKnob", "CTextLabel", "CTextEdit", "COptionMenu"};
	forEachView(templateElement(), [&](const Element& view) {
		const std::string name = view["custom-view-name"];
		for (const auto& attribute : view.attributes)
			EXPECT_TRUE(allowed.count(attribute.first)) << name << ": " << attribute.first;
		if (controls.count(view["class"]))
		{
			const bool coarseKnob = name == "Param_SourceS1Coarse" && view["class"] == "CAnimKnob";
			EXPECT_EQ(view["default-value"], "0.5") << name;
			EXPECT_EQ(view["min-value"], coarseKnob ? "60" : "0") << name;
			EXPECT_EQ(view["max-value"], coarseKnob ? "108" : "1") << name;
			EXPECT_EQ(view["wheel-inc-value"], "0.1") << name;
		}
		if (!view["font"].empty())
		{
			EXPECT_TRUE(fonts.count(view["font"])) << name;
			EXPECT_EQ(view["font-antialias"], "true") << name;
			EXPECT_EQ(view["font-color"].size(), 9u) << name;
			EXPECT_EQ(view["font-color"][0], '#') << name;
		}
	});
	// The editor's texts as they stand, the tool tips' ampersands included.
	const Element* vibrato = findView(templateElement(), "Param_SourceS1VibABend", "CKickButton");
	ASSERT_TRUE(vibrato);
	EXPECT_EQ((*vibrato)["tooltip"], "Enable Frequency Modulation by Vibrato && Autobend");
	EXPECT_TRUE(findView(templateElement(), "btSingleDecText", "CTextLabel"));
	EXPECT_EQ((*findView(templateElement(), "btSingleDecText", "CTextLabel"))["title"], "<");
}

TEST(UiDescription, TheSourceMixPadLetsTheHandleTravelToItsOrigin)
{
	// The pad's geometry sets the handle's travel (its origin) and the circle it moves in.
	const Element* pad = findView(templateElement(), "throttleArea", "CViewContainer");
	ASSERT_TRUE(pad);
	EXPECT_EQ((*pad)["size"], "320, 320");
	const Element* handle = findView(*pad, "throttle", "CView");
	ASSERT_TRUE(handle);
	EXPECT_EQ((*handle)["origin"], "246, 246");
	EXPECT_EQ((*handle)["size"], "74, 74");
}

TEST(UiDescriptionGenerator, MakesTheSameDocumentOnEveryRun)
{
	// The build embedded one run's document; a second run must give the same bytes.
	TempFile document({}, ".xml");
	TempFile sheet({}, ".png");
	const CommandResult run =
	    runCommand(std::string("'") + VELKORA_UIDESC_TOOL + "' '" + document.path() + "' '" + sheet.path() + "'");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	const std::vector<uint8_t> again = readWholeFile(document.path());
	const std::vector<uint8_t> built(velkeditor::getData_uiXml(),
	                                 velkeditor::getData_uiXml() + velkeditor::getDataSize_uiXml());
	EXPECT_TRUE(again == built) << "sizes " << again.size() << " and " << built.size();
	EXPECT_GT(readWholeFile(sheet.path()).size(), 0u);
}
