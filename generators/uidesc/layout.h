#pragma once

#include <string>
#include <vector>

// The editor's view tree: every view with its class, place, bitmap and text, as the UI
// description lists it. Coordinates are in the 2560 x 1440 design space, relative to the
// parent view.
namespace uidesc
{
	struct Rect
	{
		double x = 0;
		double y = 0;
		double width = 0;
		double height = 0;

		double right() const { return x + width; }
		double bottom() const { return y + height; }
		double centreX() const { return x + width / 2; }
		double centreY() const { return y + height / 2; }
	};

	// What a text view shows: a label's or text field's title, an option menu's font.
	struct Text
	{
		std::string font;
		std::string colour; // "#RRGGBBAA"
		std::string title;
		std::string alignment = "center";
	};

	struct View
	{
		std::string className;
		std::string name; // the custom-view-name, empty for none
		Rect rect;
		std::string bitmap;
		bool transparent = true;
		Text text; // for CTextLabel, CTextEdit and COptionMenu only
		std::string tooltip;
		double heightOfOneImage = 0; // for CKickButton and CAnimKnob
		double minValue = 0;
		double maxValue = 1;
		std::vector<View> children;

		bool isControl() const;
		bool showsText() const;
	};

	// The template "Velkora": the root container and everything in it.
	View makeTemplate();

	// The first view of that name, and of that class when one is given, in tree order
	// (parents before children); fails when there is none. The rectangle stays relative to
	// the view's parent.
	const View& findView(const View& root, const std::string& name, const std::string& className = "");

	// The rectangle of the first view of that name in the coordinates of `root`.
	Rect placeOf(const View& root, const std::string& name);

	// The design's sizes: the template, the knob frames and the LCD character cells.
	constexpr double kDesignWidth = 2560;
	constexpr double kDesignHeight = 1440;
	constexpr int kKnobFrames = 63;
	constexpr double kKnobSize = 150;
	constexpr double kButtonHeight = 87;
	constexpr double kStepButtonSize = 74;
	constexpr double kCellWidth = 39;
	constexpr double kCellHeight = 50;
}
