/*
 * Checks the editor's embedded UI description from two sides. The toolkit's UIDescription reader
 * builds the view tree, bitmaps and fonts of the template Velkora, and an expat walk of the raw
 * XML supplies what the reader drops. Both are built once, on first use, into function-local
 * constants that every test shares, so test order does not matter. findView and forEachView walk
 * the view tree depth-first, parents before children, and match by custom view name and exact
 * class. The tests pin names, classes, geometry, bitmaps, fonts and attribute values. The last
 * test reruns the generator tool and demands the same bytes as the embedded document.
 */
#include "uiXml.h"

#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/ckickbutton.h"
#include "platform/vstgui/coptionmenu.h"
#include "platform/vstgui/ctextedit.h"
#include "platform/vstgui/cviewcontainer.h"
#include "platform/vstgui/uidescription.h"
#include "support/logCapture.h"
#include "support/testFiles.h"
#include "velklib/parameter.h"

#include <cairo-ft.h>
#include <expat.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

using namespace VSTGUI;

// The embedded UI description as the editor gets it: the views, bitmaps and fonts that the
// toolkit's reader makes of it. What the reader does not keep (the document's sections, the
// order of its fonts, its bitmap elements, the attributes as written) comes from an XML walk
// of the raw document.
namespace
{
	// The document read by the toolkit once, with what the reader logged meanwhile.
	struct ReadDocument
	{
		// The provider only views the embedded bytes. It is declared before description, so it is
		// constructed first and destroyed last, outliving the reader that keeps its address.
		MemoryContentProvider provider{std::string_view(reinterpret_cast<const char*>(velkeditor::getData_uiXml()),
		                                                velkeditor::getDataSize_uiXml())};
		SharedPointer<UIDescription> description = makeOwned<UIDescription>(&provider);
		bool parsed = false;
		SharedPointer<CView> root;
		std::vector<std::string> log;

		// The capture spans both parse and createView, so messages from either end up in log.
		ReadDocument()
		{
			LogCapture capture;
			parsed = description->parse();
			// adopt takes over the reference createView returns without adding one, so the view is
			// released with root.
			root = SharedPointer<CView>::adopt(description->createView("Velkora"));
			log = capture.texts();
		}
	};

	const ReadDocument& readDocument()
	{
		// Built on the first call and shared by every test in the process, so the document is read
		// once.
		static const ReadDocument document;
		return document;
	}

	const UIDescription& description() { return *readDocument().description; }

	// When the template is no container, the failure is recorded and callers get a static empty
	// container, so they find no views instead of dereferencing null.
	const CViewContainer& root()
	{
		const auto* container = dynamic_cast<const CViewContainer*>(readDocument().root.get());
		EXPECT_TRUE(container) << "the template is no container";
		static const CViewContainer empty(CRect{});
		return container ? *container : empty;
	}

	// The view's exact class, as the description names it.
	std::string className(const CView& view)
	{
		// typeid of a polymorphic view gives its dynamic type, and the map matches exact types
		// only. A subclass of CTextLabel, for example, comes back under its
		// implementation-specific typeid name, not as CTextLabel.
		static const std::map<std::type_index, std::string> kNames = {
		    {typeid(CView), "CView"},
		    {typeid(CViewContainer), "CViewContainer"},
		    {typeid(CKickButton), "CKickButton"},
		    {typeid(CAnimKnob), "CAnimKnob"},
		    {typeid(CTextLabel), "CTextLabel"},
		    {typeid(CTextEdit), "CTextEdit"},
		    {typeid(COptionMenu), "COptionMenu"},
		};
		const auto found = kNames.find(typeid(view));
		return found == kNames.end() ? typeid(view).name() : found->second;
	}

	// Every view under `container` in tree order, parents before children (the order in which
	// the editor collects its views by name).
	void forEachView(const CViewContainer& container, const std::function<void(const CView&)>& visit)
	{
		// Depth-first: a view comes before everything inside it, and a container's children come
		// before its next sibling.
		for (uint32 i = 0; i < container.getNbViews(); ++i)
		{
			const CView& view = *container.getView(i);
			visit(view);
			if (const auto* inner = dynamic_cast<const CViewContainer*>(&view))
				forEachView(*inner, visit);
		}
	}

	// The first view of that name and class, as the editor's lookup finds it.
	template <typename View = CView>
	const View* findView(const CViewContainer& container, const std::string& name, const std::string& viewClass)
	{
		const View* found = nullptr;
		forEachView(container, [&](const CView& view) {
			// Keeps the first match, though the walk still covers the whole tree. If a matching
			// view does not convert to View, found stays null and a later match can still be
			// taken.
			if (!found && getCustomViewName(view) == name && className(view) == viewClass)
				found = dynamic_cast<const View*>(&view);
		});
		return found;
	}

	// The second point is the size, not the far corner: rectAt(10, 20, 39, 50) spans x 10 to 49
	// and y 20 to 70.
	CRect rectAt(double x, double y, double width, double height) { return CRect(CPoint(x, y), CPoint(width, height)); }

	// The raw document: elements with their attributes and text.
	struct Element
	{
		std::string tag;
		std::map<std::string, std::string> attributes;
		std::string text;
		std::vector<std::unique_ptr<Element>> children;

		// A missing attribute reads as an empty string, so comparing it with an expected value
		// fails the check instead of throwing.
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
		// expat calls the handlers while it reads. A start tag makes a new Element, which becomes
		// the root if nothing is open or else a child of the innermost open element, and is then
		// pushed; an end tag pops it.
		XML_Parser parser = XML_ParserCreate("UTF-8");
		XML_SetUserData(parser, &walk);
		XML_SetElementHandler(
		    parser,
		    [](void* user, const char* tag, const char** attributes) {
			    auto& w = *static_cast<Walk*>(user);
			    auto element = std::make_unique<Element>();
			    element->tag = tag;
			    // expat passes attributes as a null-terminated array that alternates name and
			    // value.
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
		// Text can arrive in several pieces, so it is appended to the innermost open element. Text
		// between child elements also collects in their parent.
		XML_SetCharacterDataHandler(parser, [](void* user, const char* text, int length) {
			auto& w = *static_cast<Walk*>(user);
			if (!w.open.empty())
				w.open.back()->text.append(text, size_t(length));
		});
		// The whole document is passed as one final chunk. On any XML error the partly built tree
		// is dropped and null is returned.
		const bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(data), int(size), 1) == XML_STATUS_OK;
		XML_ParserFree(parser);
		return parsed ? std::move(walk.root) : nullptr;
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

	void forEachView(const Element& root, const std::function<void(const Element&)>& visit)
	{
		for (const auto& child : root.children)
			if (child->tag == "view")
			{
				visit(*child);
				forEachView(*child, visit);
			}
	}

	// The chunk types of a PNG, in order.
	std::vector<std::string> pngChunks(const std::vector<uint8_t>& png)
	{
		std::vector<std::string> chunks;
		// After the 8-byte signature, each chunk is a 4-byte big-endian length, a 4-byte type, the
		// data and a 4-byte CRC, hence the step of 12 + length. The loop stops when fewer than 8
		// bytes remain for the next header.
		for (size_t at = 8; at + 8 <= png.size();)
		{
			const size_t length =
			    size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
			chunks.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
			at += 12 + length;
		}
		return chunks;
	}

	// The family and style of the face that draws `font`.
	std::string drawnFace(const CFontDesc& font)
	{
		// A cairo scaled font at the description's size lets FreeType report the face that
		// actually draws the text. The face is locked only while its names are read; without a
		// FreeType face the result is empty.
		cairo_matrix_t size;
		cairo_matrix_init_scale(&size, font.getSize(), font.getSize());
		cairo_matrix_t identity;
		cairo_matrix_init_identity(&identity);
		cairo_font_options_t* options = cairo_font_options_create();
		cairo_scaled_font_t* scaled = cairo_scaled_font_create(font.getFontFace(), &size, &identity, options);
		std::string face;
		if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled))
		{
			face = std::string(ft->family_name) + " " + ft->style_name;
			cairo_ft_scaled_font_unlock_face(scaled);
		}
		cairo_scaled_font_destroy(scaled);
		cairo_font_options_destroy(options);
		return face;
	}

	// The LCD characters' glyph bitmaps, in the order in which the display pairs them with
	// the cells of fontExport.
	std::vector<std::string> glyphNamesInDisplayOrder()
	{
		// 94 names in all: 26 capitals, 26 small letters, 10 digits, 13 marks, the colon, 17 more
		// marks and the block.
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

TEST(UiDescription, ReadsIntoOneTemplateVelkoraOf2560By1440WithoutAComplaint)
{
	const ReadDocument& read = readDocument();
	ASSERT_TRUE(read.parsed);
	// Unknown classes, unreadable values, missing bitmaps or fonts: the reader logs each.
	EXPECT_EQ(read.log, std::vector<std::string>{});
	EXPECT_EQ(description().getTemplateNames(), std::vector<std::string>{"Velkora"});
	ASSERT_TRUE(read.root);
	EXPECT_EQ(className(*read.root), "CViewContainer");
	EXPECT_EQ(read.root->getViewSize(), CRect(0, 0, 2560, 1440));
	EXPECT_FALSE(read.root->getTransparency());
	EXPECT_EQ(read.root->getBackground(), description().getBitmap("background"));
	EXPECT_TRUE(read.root->getBackground());
	EXPECT_EQ(getCustomViewName(*read.root), "bg");

	const Element& raw = document();
	ASSERT_EQ(raw.tag, "vstgui-ui-description");
	EXPECT_EQ(raw["version"], "1");
	std::vector<std::string> sections;
	for (const auto& child : raw.children)
		sections.push_back(child->tag);
	// Exactly these three sections, in this order, at the top of the raw document.
	EXPECT_EQ(sections, (std::vector<std::string>{"bitmaps", "fonts", "template"}));
	EXPECT_EQ(templateElement()["minSize"], "640, 360");
	EXPECT_EQ(templateElement()["maxSize"], "2560, 1440");
}

TEST(UiDescription, HasTheSixBoldFontsDrawnWithTheirStandIns)
{
	const struct
	{
		const char* name;
		const char* family;
		double size;
		const char* drawnWith;
	} fonts[] = {
	    {"gadugi_33_b", "Gadugi", 33, "Open Sans Bold"},     {"arial_36_b", "Arial", 36, "Liberation Sans Bold"},
	    {"gadugi_26_b", "Gadugi", 26, "Open Sans Bold"},     {"arial_28_b", "Arial", 28, "Liberation Sans Bold"},
	    {"arial_24_b", "Arial", 24, "Liberation Sans Bold"}, {"arial_30_b", "Arial", 30, "Liberation Sans Bold"},
	};
	std::vector<std::string> order;
	for (const auto& font : childTagged(document(), "fonts")->children)
		order.push_back((*font)["name"]);
	ASSERT_EQ(order.size(), std::size(fonts));
	for (size_t i = 0; i < std::size(fonts); ++i)
	{
		SCOPED_TRACE(fonts[i].name);
		EXPECT_EQ(order[i], fonts[i].name);
		const CFontRef font = description().getFont(fonts[i].name);
		ASSERT_TRUE(font);
		EXPECT_EQ(font->getName(), fonts[i].family);
		EXPECT_EQ(font->getSize(), fonts[i].size);
		EXPECT_EQ(font->getStyle(), kBoldFace);
		// The document names one family and the text is drawn with another; this pins which
		// installed face does the drawing.
		EXPECT_EQ(drawnFace(*font), fonts[i].drawnWith);
	}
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
	// The 39 listed bitmaps and the 94 LCD glyphs of 39 × 50 make 133.
	for (const std::string& glyph : glyphNamesInDisplayOrder())
		all[glyph] = {39, 50};
	ASSERT_EQ(all.size(), 133u);

	const Element& bitmaps = *childTagged(document(), "bitmaps");
	// Each bitmap element must appear in the map, be named only once, point at name.png and carry
	// one base64 data child.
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
		// Nothing that varies from build to build, such as a time stamp or text.
		std::vector<uint8_t> png;
		ASSERT_TRUE(decodeBase64(data.text, png));
		for (const std::string& chunk : pngChunks(png))
			EXPECT_TRUE(chunk == "IHDR" || chunk == "IDAT" || chunk == "IEND" || chunk == "bKGD") << chunk;

		// The toolkit checks the image when it reads it and decodes it when first drawn.
		CBitmap* read = description().getBitmap(name);
		ASSERT_TRUE(read);
		EXPECT_EQ(read->getWidth(), all.at(name).first);
		EXPECT_EQ(read->getHeight(), all.at(name).second);
		// Capturing around getSurface catches whatever the deferred decoding logs.
		LogCapture log;
		cairo_surface_t* image = read->getSurface();
		EXPECT_EQ(log.texts(), std::vector<std::string>{}) << "does not decode";
		EXPECT_EQ(cairo_image_surface_get_width(image), all.at(name).first);
		EXPECT_EQ(cairo_image_surface_get_height(image), all.at(name).second);
	}
}

TEST(UiDescription, EveryNameTheEditorLooksUpIsAViewOfItsClass)
{
	// The names and classes the editor asks for. findView must find each with exactly that class,
	// so a view with the right name but another class counts as not found.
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
		// Sources A to D map to mute parameters 1 to 4: 'A' - 'A' + '1' is '1'.
		lookups.push_back({std::string("Param_SourceS") + char(source - 'A' + '1') + "Mute", "CKickButton"});
	}
	// LCD cells char000 to char115: the row, then the column padded to two digits, so row 0 column
	// 9 is char009.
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
	// singleA0 to singleD7: four columns of eight preset entries.
	for (char column = 'A'; column <= 'D'; ++column)
		for (char row = '0'; row <= '7'; ++row)
			lookups.push_back({std::string("single") + column + row, "CTextLabel"});
	for (const char* menu : {"midiReceiveChannel", "midiSendSysex", "midiReceiveProgramChange", "midiReceivePressure",
	                         "midiReceivePitchBend", "midiReceiveModWheel", "midiReceiveVolume", "midiReceiveHoldPedal",
	                         "midiReceiveVelocity", "midiReceiveSysEx", "midiReceivePan"})
		lookups.push_back({menu, "COptionMenu"});

	for (const auto& [name, viewClass] : lookups)
		EXPECT_TRUE(findView(root(), name, viewClass)) << name << " as " << viewClass;

	// Each strip of the multi page holds its own views under the same names.
	for (char strip = 'A'; strip <= 'D'; ++strip)
	{
		// Each strip has its own name, but the views inside repeat the same names, so they are
		// searched for inside the strip only.
		const auto* container = findView<CViewContainer>(root(), std::string("multiSection") + strip, "CViewContainer");
		ASSERT_TRUE(container) << strip;
		std::vector<std::pair<std::string, std::string>> views = {{"multiSectionName", "CTextLabel"}};
		for (const char* menu : {"Single", "Output", "Poly", "Channel", "Velocity", "Mode", "ZoneLow", "ZoneHigh"})
			views.push_back({std::string("multiSection") + menu, "COptionMenu"});
		for (const char* knob : {"Level", "Transpose", "Tune"})
		{
			views.push_back({std::string("multiSection") + knob, "CAnimKnob"});
			views.push_back({std::string("multiSection") + knob, "CTextLabel"});
		}
		for (const auto& [name, viewClass] : views)
			EXPECT_TRUE(findView(*container, name, viewClass)) << strip << ": " << name << " as " << viewClass;
	}
}

TEST(UiDescription, ParameterViewsCarryParameterNamesAndKnobsTheirValueLabels)
{
	std::set<std::string> parameterNames;
	for (int p = 0; p < int(velklib::kParamCount); ++p)
		parameterNames.insert(velklib::CParam::getEnumString(velklib::EParam(p)));
	int knobs = 0;
	// A std::function, so the lambda can call itself for nested containers.
	std::function<void(const CViewContainer&)> walk = [&](const CViewContainer& container) {
		for (uint32 i = 0; i < container.getNbViews(); ++i)
		{
			const CView& view = *container.getView(i);
			const std::string name = getCustomViewName(view);
			// Every view whose name starts with Param_ must name an existing parameter
			// enumeration.
			if (name.rfind("Param_", 0) == 0)
			{
				EXPECT_TRUE(parameterNames.count(name)) << name << " is no parameter";
			}
			// Each knob must be followed directly, in its container, by a text label with the same
			// name and rectangle, which shows its value.
			if (className(view) == "CAnimKnob")
			{
				++knobs;
				// A knob that is its container's last view has no label to check.
				ASSERT_LT(i + 1, container.getNbViews()) << name;
				const CView& label = *container.getView(i + 1);
				EXPECT_EQ(className(label), "CTextLabel") << name;
				EXPECT_EQ(getCustomViewName(label), name);
				EXPECT_EQ(label.getViewSize(), view.getViewSize()) << name;
			}
			if (const auto* inner = dynamic_cast<const CViewContainer*>(&view))
				walk(*inner);
		}
	};
	walk(root());
	EXPECT_EQ(knobs, 37); // 14 on the source page, 10 on the common page, 1 + 4 x 3 on the multi page
	// The source page shows the source-1 variants only; the mute buttons exist for every source.
	EXPECT_TRUE(findView(root(), "Param_SourceS1Wave", "COptionMenu"));
	EXPECT_FALSE(findView(root(), "Param_SourceS2Wave", "COptionMenu"));
}

TEST(UiDescription, FilmstripsHoldTheirFrames)
{
	int buttons = 0, knobs = 0;
	forEachView(root(), [&](const CView& view) {
		SCOPED_TRACE(getCustomViewName(view));
		if (const auto* button = dynamic_cast<const CKickButton*>(&view))
		{
			++buttons;
			ASSERT_TRUE(button->getBackground());
			// A button's bitmap stacks two frames, so it is twice the height of one image, and the
			// view is one frame high.
			EXPECT_EQ(button->getBackground()->getHeight(), 2 * button->getHeightOfOneImage())
			    << "released and pressed";
			EXPECT_DOUBLE_EQ(button->getHeight(), button->getHeightOfOneImage());
		}
		if (const auto* knob = dynamic_cast<const CAnimKnob*>(&view))
		{
			++knobs;
			ASSERT_TRUE(knob->getBackground());
			EXPECT_EQ(knob->getHeightOfOneImage(), 150);
			// Knob filmstrips hold 63 frames of 150 pixels: 63 × 150 = 9450, the knob bitmap
			// height listed above.
			EXPECT_EQ(knob->getBackground()->getHeight(), 63 * 150);
			EXPECT_EQ(knob->getNumSubPixmaps(), 63);
		}
	});
	EXPECT_EQ(buttons, 34);
	EXPECT_EQ(knobs, 37);
	// The toolkit's knobs draw frames and need no angles; the document still states them.
	forEachView(templateElement(), [&](const Element& view) {
		if (view["class"] != "CAnimKnob")
			return;
		EXPECT_EQ(view["angle-start"], "135") << view["custom-view-name"];
		EXPECT_EQ(view["angle-range"], "270") << view["custom-view-name"];
	});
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
		const CView* button = findView(root(), state.view, "CKickButton");
		ASSERT_TRUE(button) << state.view;
		EXPECT_TRUE(button->getBackground()) << state.view;
		// getBitmap returns the description's own bitmap object, so pointer equality shows the
		// button draws that very bitmap.
		EXPECT_EQ(button->getBackground(), description().getBitmap(state.bitmap)) << state.view;
	}
}

TEST(UiDescription, FontExportHoldsTheGlyphsInTheDisplaysOrder)
{
	const auto* container = findView<CViewContainer>(root(), "fontExport", "CViewContainer");
	ASSERT_TRUE(container);
	const std::vector<std::string> glyphs = glyphNamesInDisplayOrder();
	ASSERT_EQ(container->getNbViews(), glyphs.size());
	for (uint32 i = 0; i < glyphs.size(); ++i)
	{
		const CView& cell = *container->getView(i);
		SCOPED_TRACE(glyphs[i]);
		EXPECT_EQ(className(cell), "CView");
		EXPECT_TRUE(cell.getBackground());
		EXPECT_EQ(cell.getBackground(), description().getBitmap(glyphs[i]));
		EXPECT_FALSE(cell.getTransparency());
		// 18 cells to a row: cell 20, for example, sits at x = 39 × 2 = 78 and y = 50 × 1 = 50.
		EXPECT_EQ(cell.getViewSize(), rectAt(39 * (i % 18), 50 * (i / 18), 39, 50));
	}
}

TEST(UiDescription, TheLcdHasTwoRowsOfSixteenTransparentCells)
{
	const auto* lines = findView<CViewContainer>(root(), "LCDLines", "CViewContainer");
	ASSERT_TRUE(lines);
	ASSERT_EQ(lines->getNbViews(), 32u);
	for (uint32 i = 0; i < 32; ++i)
	{
		const CView& cell = *lines->getView(i);
		const uint32 row = i / 16, column = i % 16;
		EXPECT_EQ(getCustomViewName(cell),
		          "char" + std::to_string(row) + (column < 10 ? "0" : "") + std::to_string(column));
		// Both rows start at x 0 with cells 39 wide; only their top offsets differ.
		EXPECT_EQ(cell.getViewSize(), rectAt(39 * column, row == 0 ? 12.095 : 66.905, 39, 50));
		EXPECT_TRUE(cell.getTransparency());
		EXPECT_FALSE(cell.getBackground());
	}
}

TEST(UiDescription, PresetListRunsDownFourColumnsInItsColours)
{
	const auto* play = findView<CViewContainer>(root(), "mode_play", "CViewContainer");
	ASSERT_TRUE(play);
	for (int k = 0; k < 32; ++k)
	{
		// k runs down a column first: k = 9 is singleB1, at x = 550 + 378.25 = 928.25 and y =
		// 152.5 + 44.6875 = 197.1875.
		const std::string name = std::string("single") + char('A' + k / 8) + std::to_string(k % 8);
		SCOPED_TRACE(name);
		const auto* entry = findView<CTextLabel>(*play, name, "CTextLabel");
		ASSERT_TRUE(entry);
		EXPECT_EQ(entry->getHoriAlign(), kLeftText);
		EXPECT_EQ(entry->getFont(), description().getFont("arial_36_b"));
		EXPECT_EQ(entry->getViewSize(), rectAt(550 + 378.25 * (k / 8), 152.5 + 44.6875 * (k % 8), 378.25, 44.6875));
		// The first two entries each have their own colour; all others share one grey.
		const CColor colour = k == 0   ? CColor{0x00, 0xFF, 0x56, 0xFF}
		                      : k == 1 ? CColor{0xBC, 0x00, 0x00, 0xFF}
		                               : CColor{0xC0, 0xC0, 0xC0, 0xFF};
		EXPECT_EQ(entry->getFontColor(), colour);
	}
}

TEST(UiDescription, MultiStripsAreAlike)
{
	const auto describe = [](const CViewContainer& strip) {
		std::vector<std::string> views;
		forEachView(strip, [&](const CView& view) {
			const CRect& rect = view.getViewSize();
			// Class, name and rectangle go into one string per view, so two strips compare equal
			// only when every view matches, in order.
			views.push_back(className(view) + " " + getCustomViewName(view) + " " + std::to_string(rect.left) + ", " +
			                std::to_string(rect.top) + " " + std::to_string(rect.getWidth()) + " x " +
			                std::to_string(rect.getHeight()));
		});
		return views;
	};
	const auto* first = findView<CViewContainer>(root(), "multiSectionA", "CViewContainer");
	ASSERT_TRUE(first);
	// Strip A holds 15 views, nested ones included and the strip itself not counted.
	EXPECT_EQ(describe(*first).size(), 15u);
	for (const char* name : {"multiSectionA", "multiSectionB", "multiSectionC", "multiSectionD"})
	{
		const auto* strip = findView<CViewContainer>(root(), name, "CViewContainer");
		ASSERT_TRUE(strip) << name;
		EXPECT_EQ(describe(*strip), describe(*first)) << name;
		EXPECT_TRUE(strip->getBackground()) << name;
		EXPECT_EQ(strip->getBackground(), description().getBitmap("bake_multiSection")) << name;
	}
}

TEST(UiDescription, ViewsUseOnlyTheDescriptionsAttributesAndValues)
{
	// The only attributes a view may carry in the raw document; any other name fails.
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
	const std::set<std::string> controls = {"CKickButton", "CAnimKnob", "CTextLabel", "CTextEdit", "COptionMenu"};
	// As written: the toolkit's own defaults would hide a value left out.
	forEachView(templateElement(), [&](const Element& view) {
		const std::string name = view["custom-view-name"];
		for (const auto& attribute : view.attributes)
			EXPECT_TRUE(allowed.count(attribute.first)) << name << ": " << attribute.first;
		if (controls.count(view["class"]))
		{
			// Only the source-1 coarse knob runs from 60 to 108; every other control runs from 0
			// to 1.
			const bool coarseKnob = name == "Param_SourceS1Coarse" && view["class"] == "CAnimKnob";
			EXPECT_EQ(view["default-value"], "0.5") << name;
			EXPECT_EQ(view["min-value"], coarseKnob ? "60" : "0") << name;
			EXPECT_EQ(view["max-value"], coarseKnob ? "108" : "1") << name;
			EXPECT_EQ(view["wheel-inc-value"], "0.1") << name;
		}
		if (!view["font"].empty())
		{
			EXPECT_EQ(view["font-antialias"], "true") << name;
			// A colour is written as '#' followed by eight more characters.
			EXPECT_EQ(view["font-color"].size(), 9u) << name;
			EXPECT_EQ(view["font-color"][0], '#') << name;
		}
	});
	// Every text in one of the document's fonts (a font it lacks would be logged).
	forEachView(root(), [&](const CView& view) {
		// CParamDisplay is the toolkit base of text labels, text edits and option menus, so every
		// view that shows text is checked.
		if (const auto* text = dynamic_cast<const CParamDisplay*>(&view))
		{
			EXPECT_NE(text->getFont(), kNormalFont) << getCustomViewName(view);
			EXPECT_TRUE(text->getAntialias()) << getCustomViewName(view);
		}
	});
	// The editor's texts as they stand, the tool tips' ampersands included.
	const CView* vibrato = findView(root(), "Param_SourceS1VibABend", "CKickButton");
	ASSERT_TRUE(vibrato);
	EXPECT_EQ(vibrato->getTooltipText(), "Enable Frequency Modulation by Vibrato && Autobend");
	const auto* caption = findView<CTextLabel>(root(), "btSingleDecText", "CTextLabel");
	ASSERT_TRUE(caption);
	EXPECT_EQ(caption->getText(), "<");
}

TEST(UiDescription, TheSourceMixPadLetsTheHandleTravelToItsOrigin)
{
	// The pad's geometry sets the handle's travel (its origin) and the circle it moves in.
	const auto* pad = findView<CViewContainer>(root(), "throttleArea", "CViewContainer");
	ASSERT_TRUE(pad);
	EXPECT_EQ(pad->getWidth(), 320);
	EXPECT_EQ(pad->getHeight(), 320);
	// The handle is 74 square at 246, 246, so its far edge meets the corner of the 320 × 320 pad:
	// 246 + 74 = 320.
	const CView* handle = findView(*pad, "throttle", "CView");
	ASSERT_TRUE(handle);
	EXPECT_EQ(handle->getViewSize(), rectAt(246, 246, 74, 74));
}

TEST(UiDescriptionGenerator, MakesTheSameDocumentOnEveryRun)
{
	// The build embedded one run's document; a second run must give the same bytes.
	TempFile document({}, ".xml");
	TempFile sheet({}, ".png");
	// Runs the generator to write a fresh document and a sheet image; the paths are single-quoted
	// so a space stays inside one argument.
	const CommandResult run =
	    runCommand(std::string("'") + VELKORA_UIDESC_TOOL + "' '" + document.path() + "' '" + sheet.path() + "'");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	const std::vector<uint8_t> again = readWholeFile(document.path());
	const std::vector<uint8_t> built(velkeditor::getData_uiXml(),
	                                 velkeditor::getData_uiXml() + velkeditor::getDataSize_uiXml());
	// On a mismatch only the two sizes are printed, not the documents.
	EXPECT_TRUE(again == built) << "sizes " << again.size() << " and " << built.size();
	EXPECT_GT(readWholeFile(sheet.path()).size(), 0u);
}
