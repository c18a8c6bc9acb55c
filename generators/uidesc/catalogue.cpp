/*
 * Lists every bitmap the description needs as a BitmapSpec: a name, a pixel size, whether it is
 * opaque, and a function that draws it onto a Canvas of that size. Drawings that depend on the
 * layout get the root view through the page adapter. The backlight gets a window measured from two
 * views of that layout. The LCD glyphs are appended after the fixed entries, one for each
 * character the display uses, so they come last in the list.
 */
#include "catalogue.h"

#include "bitmapNames.h"
#include "controls.h"
#include "display.h"
#include "dotFont.h"
#include "pages.h"

namespace uidesc
{
	// Nothing is drawn here; each draw function runs only when a caller invokes it with a canvas.
	std::vector<BitmapSpec> catalogue(const View& root)
	{
		using namespace bitmap;
		// Turns a drawing that needs the root view into a Canvas-only function. It captures root
		// by reference, so every returned spec that uses it must not outlive the view passed in.
		const auto page = [&root](void (*draw)(Canvas&, const View&)) {
			return [&root, draw](Canvas& canvas) { draw(canvas, root); };
		};
		// The button, knob and arrow adapters capture their argument by value, so their functions
		// stand alone.
		const auto button = [](ButtonColour colour) {
			return [colour](Canvas& canvas) { drawButton(canvas, colour); };
		};
		const auto knob = [](Light light) { return [light](Canvas& canvas) { drawKnobStrip(canvas, light); }; };
		// Direction -1 is used for the left arrow and +1 for the right.
		const auto arrow = [](int direction) {
			return [direction](Canvas& canvas) { drawSectionArrow(canvas, direction); };
		};
		// The backlight's glass lies where the shadow view sits, relative to the light view.
		const Rect light = placeOf(root, "LCDLight"), glass = placeOf(root, "shadow");
		// Converts the glass into the light view's coordinates. With the light at (100, 50) and
		// the glass at (188, 132), the window starts at (88, 82) and keeps the glass's size.
		const Rect window{glass.x - light.x, glass.y - light.y, glass.width, glass.height};

		// clang-format off
		std::vector<BitmapSpec> list = {
		    {kBackground,         2560, 1440, true,  page(drawBackground)},
		    {kDisplayLight,       847,  336,  false, [window](Canvas& canvas) { drawBacklight(canvas, window); }},
		    {kDisplayShadow,      670,  172,  false, drawGlassShadow},
		    {kDonate,             239,  73,   false, drawDonateButton},
		    {kMixHandle,          74,   74,   false, drawMixHandle},
		    {kButtonGrey,         215,  174,  false, button(ButtonColour::Grey)},
		    {kButtonGreen,        215,  174,  false, button(ButtonColour::Green)},
		    {kButtonRed,          215,  174,  false, button(ButtonColour::Red)},
		    {kWideButtonGrey,     297,  174,  false, button(ButtonColour::Grey)},
		    {kWideButtonGreen,    297,  174,  false, button(ButtonColour::Green)},
		    {kWaveStepButton,     190,  174,  false, button(ButtonColour::Grey)},
		    {kBrowseButton,       105,  174,  false, button(ButtonColour::Grey)},
		    {kCoarseStepButton,   74,   148,  false, button(ButtonColour::Grey)},
		    {kKnobTop,            150,  9450, false, knob(Light::FromAbove)},
		    {kKnobBottom,         150,  9450, false, knob(Light::FromBelow)},
		    {kMenuCoarse,         168,  73,   false, drawOptionBox},
		    {kMenuWave,           390,  55,   false, drawOptionBox},
		    {kMenuVelCurve,       193,  55,   false, drawOptionBox},
		    {kMenuCommon,         238,  55,   false, drawOptionBox},
		    {kMenuLfoShape,       225,  55,   false, drawOptionBox},
		    {kMenuBank,           739,  62,   false, drawOptionBox},
		    {kMenuSectionSingle,  347,  55,   false, drawOptionBox},
		    {kMenuSection,        187,  52,   false, drawOptionBox},
		    {kMenuMidiLeft,       237,  55,   false, drawOptionBox},
		    {kMenuMidiMiddle,     219,  55,   false, drawOptionBox},
		    {kMenuMidiRight,      185,  55,   false, drawOptionBox},
		    {kMenuAudio,          312,  55,   false, drawOptionBox},
		    {kPanelEdit,          2210, 525,  true,  page(drawEditPanel)},
		    {kPanelMutes,         224,  517,  true,  page(drawMutesPanel)},
		    {kPanelSource,        1665, 517,  true,  page(drawSourcePanel)},
		    {kPanelCommon,        1537, 517,  true,  page(drawCommonPanel)},
		    {kPanelPlay,          2063, 517,  true,  page(drawPlayPanel)},
		    {kPanelMulti,         2216, 525,  true,  page(drawMultiPanel)},
		    {kPanelSection,       347,  525,  true,  page(drawSectionPanel)},
		    {kArrowLeft,          128,  256,  false, arrow(-1)},
		    {kArrowRight,         128,  256,  false, arrow(+1)},
		    {kPanelSystem,        2101, 475,  true,  page(drawSystemPanel)},
		    {kPanelAudio,         546,  103,  true,  page(drawAudioPanel)},
		    {kResize,             122,  100,  false, drawResizeGrip},
		};
		// clang-format on
		for (char32_t character : lcdCharacters())
			list.push_back({glyphBitmapName(character), int(kCellWidth), int(kCellHeight), false,
			                [character](Canvas& canvas) { drawGlyph(canvas, character); }});
		// Each glyph is sized to one font cell and is not opaque; the contact sheet recognises
		// glyphs by exactly that size.
		return list;
	}
}
