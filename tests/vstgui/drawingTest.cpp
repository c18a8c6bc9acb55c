/*
 * Renders frames without a window into their cairo back buffer, then checks pixels or draw counts.
 * Each test builds a frame whose transform scales design coordinates to back-buffer pixels. It
 * adds views holding bitmaps made from fixture PNGs, calls render, and reads single pixels through
 * pixel. CountingView shows which views a render draws again, and LogCapture collects log lines so
 * decode failures can be checked. Results compare with 0xRRGGBB values, and 0 (black) is expected
 * wherever nothing was drawn.
 */
#include "support/logCapture.h"
#include "support/uiFixture.h"

#include "platform/vstgui/canimknob.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/ckickbutton.h"
#include "platform/vstgui/ctextlabel.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace VSTGUI;

// What a frame draws into its back buffer (RGB24).

namespace
{
	uint32_t pixel(CFrame& frame, int x, int y)
	{
		cairo_surface_t* image = frame.getBackBuffer();
		// Rows are stride bytes apart, and a stride may exceed four bytes per pixel of width, so
		// the row start must come from the stride, not the width.
		const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
		// Each RGB24 pixel is a 32-bit word whose top byte is unused, so it is masked off and
		// results compare with plain 0xRRGGBB constants.
		return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
	}

	SharedPointer<CBitmap> solid(int width, int height, uint32_t rgb)
	{
		const auto png = uifixture::solidPng(width, height, rgb);
		return CBitmap::fromPng(png.data(), png.size());
	}

	// A filmstrip of frames of 20 x 20 in the colours given, top to bottom.
	SharedPointer<CBitmap> strip(const std::vector<uint32_t>& colours)
	{
		// The image has one frame 20 pixels high per colour, so three colours give a strip of 20 x
		// 60.
		const auto png = uifixture::makePng(20, 20 * static_cast<int>(colours.size()), [&](cairo_t* cr) {
			for (size_t i = 0; i < colours.size(); ++i)
			{
				const uint32_t c = colours[i];
				// Splits a packed 0xRRGGBB into channels from 0 to 1; for 0x00FF00 that is (0, 1,
				// 0).
				cairo_set_source_rgb(cr, (c >> 16) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0);
				// Frame i covers rows 20i up to 20i + 20.
				cairo_rectangle(cr, 0, 20.0 * i, 20, 20);
				cairo_fill(cr);
			}
		});
		return CBitmap::fromPng(png.data(), png.size());
	}

	SharedPointer<CFrame> makeFrame(double width, double height, double scale)
	{
		// adopt takes over the reference that new hands out, so the frame is released along with
		// its last SharedPointer.
		auto frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, width, height), nullptr));
		// The frame's rectangle is in back-buffer pixels and the transform maps design coordinates
		// onto it; at 0.5 a view at design (20, 20) lands on pixel (10, 10).
		frame->setTransform(CGraphicsTransform().scale(scale, scale));
		return frame;
	}

	class CountingView : public CView
	{
	public:
		using CView::CView;
		void draw(CDrawContext* context) override
		{
			// Counted before the base draw, so every call is seen whatever the base does.
			++draws;
			CView::draw(context);
		}
		int draws = 0;
	};
}

TEST(Drawing, ABitmapIsDecodedWhenFirstDrawnAndOneThatFailsDrawsNothing)
{
	// Image data that is no deflate stream, under a checksum that holds.
	std::vector<uint8_t> png = uifixture::solidPng(8, 8, 0xFFFFFF);
	// A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the chunk starts
	// four bytes before the type name.
	const size_t data = std::string(png.begin(), png.end()).find("IDAT") - 4;
	// The chunk length is stored big-endian.
	const uint32_t length = png[data] << 24 | png[data + 1] << 16 | png[data + 2] << 8 | png[data + 3];
	// Overwriting every data byte with 0xFF leaves no valid deflate stream.
	std::fill_n(png.begin() + data + 8, length, 0xFF);
	// The chunk CRC covers type and data, so it starts at the type, four bytes in, and spans
	// length + 4 bytes.
	const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + data + 4, length + 4));
	// Writing the CRC back big-endian after the data keeps the file structurally valid, so the
	// failure can only show once the pixels are inflated.
	for (int i = 0; i < 4; ++i)
		png[data + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));

	LogCapture log;
	SharedPointer<CBitmap> bitmap = CBitmap::fromPng(png.data(), png.size());
	// Loading reads only the header: the width comes out as 8 and nothing is logged, because the
	// pixels stay undecoded until the bitmap is drawn.
	ASSERT_TRUE(bitmap);
	EXPECT_EQ(bitmap->getWidth(), 8);
	EXPECT_TRUE(log.texts().empty());
	auto frame = makeFrame(8, 8, 1);
	auto* view = new CView(CRect(0, 0, 8, 8));
	view->setBackground(bitmap);
	frame->addView(view);
	// The first draw decodes the image, logs the failure and draws nothing, so the pixel stays
	// black.
	frame->render();
	EXPECT_TRUE(log.contains("Cannot decode a PNG image"));
	EXPECT_EQ(pixel(*frame, 4, 4), 0u);
}

TEST(Drawing, OnlyWhatIsInvalidIsDrawnAndNothingWhenNothingChanged)
{
	auto frame = makeFrame(100, 100, 1);
	auto* left = new CountingView(CRect(0, 0, 50, 100));
	auto* right = new CountingView(CRect(50, 0, 100, 100));
	frame->addView(left);
	frame->addView(right);
	frame->render();
	EXPECT_EQ(left->draws, 1);
	EXPECT_EQ(right->draws, 1);
	// After a render the invalid region is empty, and a second render draws neither view.
	EXPECT_FALSE(frame->hasInvalidRegion());
	frame->render();
	EXPECT_EQ(left->draws, 1);

	// Only the right view's area becomes invalid, so only that view is drawn again.
	right->invalid();
	frame->render();
	EXPECT_EQ(left->draws, 1);
	EXPECT_EQ(right->draws, 2);

	// Setting what a view already shows changes nothing.
	auto* label = new CTextLabel(CRect(0, 0, 10, 10), "A");
	frame->addView(label);
	frame->render();
	// Text and colour equal to what is already shown must not invalidate the label.
	label->setText("A");
	label->setFontColor(label->getFontColor());
	EXPECT_FALSE(frame->hasInvalidRegion());
}

TEST(Drawing, BackgroundsAreScaledWithTheFrame)
{
	auto frame = makeFrame(100, 50, 0.5);
	auto* view = new CView(CRect(20, 20, 60, 60));
	view->setBackground(solid(40, 40, 0xFF0000));
	frame->addView(view);
	frame->render();
	// At 0.5 the design rectangle (20, 20)-(60, 60) covers pixels 10 to 29; pixels 30 and 9 lie
	// just outside it.
	EXPECT_EQ(pixel(*frame, 10, 10), 0xFF0000u);
	EXPECT_EQ(pixel(*frame, 29, 29), 0xFF0000u);
	EXPECT_EQ(pixel(*frame, 30, 30), 0x000000u);
	EXPECT_EQ(pixel(*frame, 9, 10), 0x000000u);
}

TEST(Drawing, AFilmstripKnobShowsTheFrameOfItsValueWithoutBleeding)
{
	// At 0.4 the 20-pixel knob covers 8 pixels, so each frame is scaled down and its neighbours in
	// the strip could show at its edges.
	for (double scale : {1.0, 0.4})
	{
		auto frame = makeFrame(100, 100, scale);
		auto* knob = new CAnimKnob(CRect(0, 0, 20, 20), nullptr, 0, 20, strip({0xFF0000, 0x00FF00, 0x0000FF}));
		frame->addView(knob);
		// In the default range 0 to 1, 0.5 selects the middle of the three frames (green) and 1
		// selects the last (blue).
		knob->setValue(0.5f);
		frame->render();
		// The knob's last pixel is 19 at scale 1 and 7 at scale 0.4; checking both corners catches
		// rows sampled from the frame above or below.
		const int last = static_cast<int>(20 * scale) - 1;
		EXPECT_EQ(pixel(*frame, 0, 0), 0x00FF00u) << scale;
		EXPECT_EQ(pixel(*frame, last, last), 0x00FF00u) << scale;
		knob->setValue(1);
		frame->render();
		EXPECT_EQ(pixel(*frame, last, 0), 0x0000FFu) << scale;
	}
}

TEST(Drawing, AKickButtonShowsItsPressedFrameWhileHeld)
{
	auto frame = makeFrame(40, 40, 1);
	auto* button = new CKickButton(CRect(0, 0, 20, 20), nullptr, 0, 20, strip({0x101010, 0xF0F0F0}));
	frame->addView(button);
	frame->render();
	EXPECT_EQ(pixel(*frame, 5, 5), 0x101010u);
	// At scale 1 frame pixels equal design coordinates; while the button is held, its second frame
	// (the light one) shows.
	frame->platformOnMouseDown(CPoint(5, 5), kLButton);
	frame->render();
	EXPECT_EQ(pixel(*frame, 5, 5), 0xF0F0F0u);
	frame->platformOnMouseUp(CPoint(5, 5), kLButton);
	frame->render();
	EXPECT_EQ(pixel(*frame, 5, 5), 0x101010u);
}

TEST(Drawing, ALabelDrawsItsTextInItsColourAndAlignment)
{
	auto frame = makeFrame(200, 40, 1);
	auto* label = new CTextLabel(CRect(0, 0, 200, 40), "MMM");
	label->setFontColor(CColor{0, 255, 0, 255});
	label->setHoriAlign(kRightText);
	frame->addView(label);
	frame->render();
	// Counts pixels in columns from up to to - 1 whose green channel is above 0x80, which is where
	// the green text lies.
	auto greenIn = [&](int from, int to) {
		int count = 0;
		for (int x = from; x < to; ++x)
			for (int y = 0; y < 40; ++y)
				count += (pixel(*frame, x, y) & 0x00FF00) > 0x008000;
		return count;
	};
	// Right-aligned in a label 200 wide, the text lies wholly in the right half.
	EXPECT_EQ(greenIn(0, 100), 0);
	EXPECT_GT(greenIn(100, 200), 20);
	label->setHoriAlign(kLeftText);
	frame->render();
	EXPECT_GT(greenIn(0, 100), 20);
	EXPECT_EQ(greenIn(100, 200), 0);

	// Bytes that are no UTF-8 still draw, as Latin-1.
	label->setText("\xE4\xF6");
	frame->render();
	EXPECT_GT(greenIn(0, 100), 0);
	// toUtf8 widens a Latin-1 byte above 0x7F into two bytes, 0xE4 into C3 A4, and leaves input
	// that already is UTF-8 as it is.
	EXPECT_EQ(toUtf8("a\xE4"), "a\xC3\xA4");
	EXPECT_EQ(toUtf8("\xC3\xA4"), "\xC3\xA4");
}

TEST(Drawing, AlphaAndVisibilityHideWhatTheyShould)
{
	auto frame = makeFrame(20, 20, 1);
	auto* container = new CViewContainer(CRect(0, 0, 20, 20));
	auto* view = new CView(CRect(0, 0, 20, 20));
	view->setBackground(solid(20, 20, 0xFFFFFF));
	container->addView(view);
	frame->addView(container);
	container->setAlphaValue(0.5f);
	frame->render();
	// White at alpha 0.5 over the black buffer gives about 255 x 0.5 = 127.5 per channel, hence
	// 128 within 2.
	EXPECT_NEAR(static_cast<int>(pixel(*frame, 5, 5) & 0xFF), 128, 2);
	container->setVisible(false);
	frame->render();
	// A hidden container draws none of its children.
	EXPECT_EQ(pixel(*frame, 5, 5), 0u);
}

namespace
{
	// A triangle filled with a gradient from red at the bottom to blue at the top.
	class GradientView : public CView
	{
	public:
		using CView::CView;
		void draw(CDrawContext* context) override
		{
			// The triangle runs bottom-left, top-left, bottom-right, so its right angle is at the
			// bottom-left.
			const CRect& r = getViewSize();
			CGraphicsPath* path = context->createGraphicsPath();
			path->beginSubpath(CPoint(r.left, r.bottom));
			path->addLine(CPoint(r.left, r.top));
			path->addLine(CPoint(r.right, r.bottom));
			path->closeSubpath();
			SharedPointer<CGradient> gradient = SharedPointer<CGradient>::adopt(
			    CGradient::create(0, 1, CColor{255, 0, 0, 255}, CColor{0, 0, 255, 255}));
			context->setDrawMode(kAntiAliasing);
			// From bottom-left to top-left the gradient runs vertically, so the colour depends
			// only on y.
			context->fillLinearGradient(path, *gradient, CPoint(r.left, r.bottom), CPoint(r.left, r.top));
			// forget releases the path that createGraphicsPath handed out.
			path->forget();
		}
	};
}

TEST(Drawing, APathFillsWithALinearGradient)
{
	auto frame = makeFrame(100, 100, 1);
	frame->addView(new GradientView(CRect(0, 0, 100, 100)));
	frame->render();
	EXPECT_GT(pixel(*frame, 2, 97) >> 16, 0xF0u);  // red at the bottom
	EXPECT_GT(pixel(*frame, 1, 10) & 0xFF, 0xD0u); // blue at the top
	// (97, 2) lies above the hypotenuse from top-left to bottom-right, so nothing is drawn there.
	EXPECT_EQ(pixel(*frame, 97, 2), 0u);           // outside the triangle
}
