/*
 * Tests for UIDescription. Documents are built with the fixture's DocumentWriter, which adds
 * base64 PNG bitmaps, fonts and templates, and are read through a MemoryContentProvider. A test
 * calls parse, then createView with a template name, and checks the class, rectangle and
 * attributes of each view made. Malformed documents must make parse fail with a matching log line.
 * Unknown classes and unreadable values are dropped with a log line, and decodeBase64 is checked
 * on its own.
 */
#include "support/logCapture.h"
#include "support/uiFixture.h"

#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/ckickbutton.h"
#include "platform/vstgui/coptionmenu.h"
#include "platform/vstgui/ctextedit.h"
#include "platform/vstgui/cviewcontainer.h"
#include "platform/vstgui/uidescription.h"

#include <gtest/gtest.h>

#include <string>

using namespace VSTGUI;

// The reader of UI descriptions: documents written here in the format of the editor's.

namespace
{
	// One view of each class the editor uses.
	std::string everyClassDocument()
	{
		uifixture::DocumentWriter writer;
		writer.addBitmap("background", uifixture::solidPng(64, 36, 0x202020));
		writer.addBitmap("button", uifixture::solidPng(20, 40, 0x808080));
		// The knob strip is 150 x 63 = 9450 pixels high, so at 150 per image it holds 63 frames.
		writer.addBitmap("knob", uifixture::solidPng(15, 150 * 63, 0x404040));
		writer.addFont("arial_36_b", "Arial", 36, true);
		writer.addTemplate(R"(<template name="Velkora" class="CViewContainer" origin="0, 0" size="2560, 1440"
  transparent="false" bitmap="background" custom-view-name="bg" minSize="640, 360" maxSize="2560, 1440">
  <view class="CViewContainer" origin="188.6, 864.5" size="2209.6, 525" custom-view-name="mode_edit">
    <view class="CKickButton" origin="11, 32.4" size="215, 87" bitmap="button" height-of-one-image="87"
      custom-view-name="btEditSourceA" default-value="0.5" min-value="0" max-value="1" wheel-inc-value="0.1"
      tooltip="Source 1"/>
    <view class="CTextLabel" origin="18.5, 48" size="200, 50" title="1" font="arial_36_b" font-color="#FFFFFFDC"
      text-alignment="center" font-antialias="true" custom-view-name="Text"/>
  </view>
  <view class="CAnimKnob" origin="27, 44.8" size="150, 150" bitmap="knob" height-of-one-image="150"
    angle-start="135" angle-range="270" default-value="0.5" min-value="60" max-value="108" wheel-inc-value="0.1"
    custom-view-name="Param_SourceS1Coarse"/>
  <view class="CTextEdit" origin="0, 40.2" size="475, 61.8" title="Voice Ahh" font="arial_36_b"
    font-color="#FFFFFFFF" text-alignment="left" custom-view-name="editSingleName"/>
  <view class="COptionMenu" origin="0, 370" size="390, 55" font="arial_36_b" font-color="#FFFFFFFF"
    custom-view-name="Param_SourceS1Wave"/>
  <view class="CView" origin="752.5, 345.8" size="847, 336" transparent="true" custom-view-name="LCDLight"/>
</template>
)");
		return writer.text();
	}

	// Members are initialised in declaration order: the text, then the provider over it, then the
	// description over the provider. Reordering them would hand the provider or the description an
	// object not yet built. Keeping the text in the struct makes it live as long as the provider
	// built over it.
	struct Parsed
	{
		explicit Parsed(std::string document)
		    : text(std::move(document)), provider(text), description(makeOwned<UIDescription>(&provider))
		{}

		std::string text;
		MemoryContentProvider provider;
		SharedPointer<UIDescription> description;
	};
}

TEST(UIDescription, MakesEveryViewClassWithItsAttributes)
{
	const std::string text = everyClassDocument();
	Parsed parsed(text);
	// parse must succeed before createView can build a template.
	ASSERT_TRUE(parsed.description->parse());
	EXPECT_EQ(parsed.description->getTemplateNames(), std::vector<std::string>{"Velkora"});
	// The view from createView is adopted, so it is released when the test ends.
	auto root = SharedPointer<CView>::adopt(parsed.description->createView("Velkora"));
	auto* container = dynamic_cast<CViewContainer*>(root.get());
	ASSERT_TRUE(container);
	EXPECT_EQ(container->getViewSize(), CRect(0, 0, 2560, 1440));
	EXPECT_EQ(getCustomViewName(*container), "bg");
	// The background is the very bitmap object the description holds.
	EXPECT_EQ(container->getBackground(), parsed.description->getBitmap("background"));
	ASSERT_EQ(container->getNbViews(), 5u);

	auto* page = dynamic_cast<CViewContainer*>(container->getView(0));
	ASSERT_TRUE(page);
	// A rectangle spans origin to origin + size, so its right edge is 188.6 + 2209.6 = 2398.2.
	EXPECT_EQ(page->getViewSize(), CRect(188.6, 864.5, 188.6 + 2209.6, 864.5 + 525));
	auto* button = dynamic_cast<CKickButton*>(page->getView(0));
	ASSERT_TRUE(button);
	EXPECT_EQ(getCustomViewName(*button), "btEditSourceA");
	EXPECT_EQ(button->getHeightOfOneImage(), 87);
	EXPECT_EQ(button->getTooltipText(), "Source 1");
	auto* caption = dynamic_cast<CTextLabel*>(page->getView(1));
	ASSERT_TRUE(caption);
	EXPECT_EQ(caption->getText(), "1");
	// #FFFFFFDC is read as red, green, blue and alpha, so alpha is 0xDC.
	EXPECT_EQ(caption->getFontColor(), (CColor{255, 255, 255, 0xDC}));
	EXPECT_EQ(caption->getFont()->getName(), "Arial");
	EXPECT_EQ(caption->getFont()->getSize(), 36);
	EXPECT_EQ(caption->getFont()->getStyle(), kBoldFace);

	auto* knob = dynamic_cast<CAnimKnob*>(container->getView(1));
	ASSERT_TRUE(knob);
	EXPECT_EQ(knob->getMin(), 60);
	EXPECT_EQ(knob->getMax(), 108);
	// default-value 0.5 lies below min-value 60, so the value starts at 60.
	EXPECT_EQ(knob->getValue(), 60); // inside its range from the start
	EXPECT_EQ(knob->getNumSubPixmaps(), 63);

	auto* edit = dynamic_cast<CTextEdit*>(container->getView(2));
	ASSERT_TRUE(edit);
	EXPECT_EQ(edit->getText(), "Voice Ahh");
	EXPECT_EQ(edit->getHoriAlign(), kLeftText);
	EXPECT_TRUE(dynamic_cast<COptionMenu*>(container->getView(3)));
	EXPECT_TRUE(container->getView(4)->getTransparency());
}

TEST(UIDescription, ADocumentIsDecodedOncePerProcess)
{
	const std::string text = everyClassDocument();
	Parsed first(text);
	Parsed second(text);
	ASSERT_TRUE(first.description->parse());
	ASSERT_TRUE(second.description->parse());
	// Parsing the same text twice yields the same bitmap object.
	EXPECT_EQ(first.description->getBitmap("knob"), second.description->getBitmap("knob"));
	// Views of both hold the same bitmap.
	auto a = SharedPointer<CView>::adopt(first.description->createView("Velkora"));
	auto b = SharedPointer<CView>::adopt(second.description->createView("Velkora"));
	EXPECT_EQ(a->getBackground(), b->getBackground());
	// An unknown template name yields nullptr.
	EXPECT_EQ(second.description->createView("Missing"), nullptr);
}

TEST(UIDescription, RefusesMalformedDocumentsWithALogLine)
{
	const std::string good = everyClassDocument();
	const std::string png = uifixture::base64(uifixture::solidPng(4, 4, 0));
	std::vector<uint8_t> broken = uifixture::solidPng(4, 4, 0);
	// After the 8-byte signature come the header's 4-byte length and 4-byte type, so byte 20 lies
	// within the image height, and the stored CRC no longer matches.
	broken[20] ^= 1; // in the image header, under its checksum
	const std::string brokenChecksum = uifixture::base64(broken);
	// A hundred nested containers are left unclosed, yet the log line expected for this case is
	// the one about depth, not the one for malformed XML.
	std::string deep = "<vstgui-ui-description version=\"1\"><template name=\"T\">";
	for (int i = 0; i < 100; ++i)
		deep += "<view class=\"CViewContainer\">";
	// Entities that expand a hundred million times over.
	std::string laughs = "<!DOCTYPE v [<!ENTITY e0 \"aaaaaaaaaa\">";
	// e0 is 10 characters and each entity repeats the one below it 10 times, so e8 would expand to
	// 10^9 characters; the document must be refused as malformed instead.
	for (int i = 1; i < 9; ++i)
	{
		laughs += "<!ENTITY e" + std::to_string(i) + " \"";
		for (int k = 0; k < 10; ++k)
			laughs += "&e" + std::to_string(i - 1) + ";";
		laughs += "\">";
	}
	laughs += "]><vstgui-ui-description>&e8;</vstgui-ui-description>";
	// The cases are an empty document, two truncations, a wrong root, base64 with invalid
	// characters, and valid base64 that is no PNG (QUJD decodes to ABC). Then come a PNG with a
	// broken checksum, a bitmap without a name, a non-numeric font size, nesting that is too deep,
	// and entity expansion.
	const struct
	{
		std::string document;
		std::string logged;
	} cases[] = {
	    {"", "no well-formed XML"},
	    {good.substr(0, good.size() / 2), "no well-formed XML"},
	    {good.substr(0, good.size() - 3), "no well-formed XML"},
	    {"<other/>", "its root is other"},
	    {"<vstgui-ui-description><bitmaps><bitmap name=\"b\"><data encoding=\"base64\">@@@@</data></bitmap>"
	     "</bitmaps></vstgui-ui-description>",
	     "no name or no base64 data"},
	    {"<vstgui-ui-description><bitmaps><bitmap name=\"b\"><data encoding=\"base64\">QUJD</data></bitmap>"
	     "</bitmaps></vstgui-ui-description>",
	     "is no PNG image"},
	    {"<vstgui-ui-description><bitmaps><bitmap name=\"b\"><data encoding=\"base64\">" + brokenChecksum +
	         "</data></bitmap></bitmaps></vstgui-ui-description>",
	     "is no PNG image"},
	    {"<vstgui-ui-description><bitmaps><bitmap><data encoding=\"base64\">" + png +
	         "</data></bitmap></bitmaps></vstgui-ui-description>",
	     "no name or no base64 data"},
	    {"<vstgui-ui-description><fonts><font name=\"f\" font-name=\"Arial\" size=\"big\"/></fonts>"
	     "</vstgui-ui-description>",
	     "no name, family or size"},
	    {deep, "nests deeper than"},
	    {laughs, "no well-formed XML"},
	};
	for (const auto& c : cases)
	{
		LogCapture log;
		Parsed parsed(c.document);
		// After a failed parse no template can be built, so createView returns nullptr.
		EXPECT_FALSE(parsed.description->parse()) << c.logged;
		EXPECT_TRUE(log.contains(c.logged)) << c.logged;
		EXPECT_EQ(parsed.description->createView("Velkora"), nullptr);
	}
}

TEST(UIDescription, UnknownClassesAndUnreadableValuesAreLeftOut)
{
	uifixture::DocumentWriter writer;
	// The unknown class is dropped together with its child. The second view has an unreadable
	// origin, a missing bitmap and an unreadable transparent. The label has an unreadable colour
	// and an unknown font.
	writer.addTemplate(R"(<template name="T" size="100, 100">
  <view class="CMysteryView" origin="0, 0" size="10, 10"><view class="CView" size="5, 5"/></view>
  <view class="CView" origin="1, two" size="10, 10" bitmap="nothing" transparent="maybe"/>
  <view class="CTextLabel" size="10, 10" font-color="red" font="nofont"/>
</template>)");
	LogCapture log;
	Parsed parsed(writer.text());
	ASSERT_TRUE(parsed.description->parse());
	auto root = SharedPointer<CView>::adopt(parsed.description->createView("T"));
	auto* container = dynamic_cast<CViewContainer*>(root.get());
	// Two of the three children remain; only the unknown class, with its nested view, is left out.
	ASSERT_EQ(container->getNbViews(), 2u);
	// The unreadable origin falls back to 0, 0 while the size still applies.
	EXPECT_EQ(container->getView(0)->getViewSize(), CRect(0, 0, 10, 10));
	EXPECT_TRUE(log.contains("unknown view class CMysteryView"));
	EXPECT_TRUE(log.contains("origin of a view has the unreadable value \"1, two\""));
	EXPECT_TRUE(log.contains("no bitmap nothing"));
	EXPECT_TRUE(log.contains("transparent of a view has the unreadable value"));
	EXPECT_TRUE(log.contains("font-color of a view has the unreadable value \"red\""));
	EXPECT_TRUE(log.contains("no font nofont"));
}

TEST(UIDescription, Base64DecodesWithAndWithoutPadding)
{
	// Padding is optional and line breaks are skipped. A single leftover character cannot form a
	// byte, nothing may follow padding, three padding characters are too many, and '*' is outside
	// the alphabet.
	const struct
	{
		const char* text;
		bool valid;
		std::string bytes;
	} cases[] = {
	    {"", true, ""},        {"QQ==", true, "A"},          {"QUI=", true, "AB"},
	    {"QUJD", true, "ABC"}, {"QUJD\nRA==", true, "ABCD"}, {"QQ", true, "A"},
	    {"Q", false, ""},      {"QQ=A", false, ""},          {"Q===", false, ""},
	    {"QU*D", false, ""},
	};
	for (const auto& c : cases)
	{
		std::vector<uint8_t> bytes;
		EXPECT_EQ(decodeBase64(c.text, bytes), c.valid) << c.text;
		// For invalid input the bytes are compared with themselves, so only the return value is
		// checked.
		EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.valid ? c.bytes : std::string(bytes.begin(), bytes.end()))
		    << c.text;
	}
}
