/*
 * Holds the bitmap names as string constants, so the layout and the catalogue in catalogue.cpp use
 * the same spelling. A name is a key, not a size: the catalogue decides each bitmap's pixel size
 * on its own, and some sizes there differ from the numbers written in the name.
 */
#pragma once

// The names of the description's bitmaps that the layout refers to (the LCD glyphs are
// named by the dot-matrix font).
namespace uidesc::bitmap
{
	// The catalogue draws this one as the only opaque non-panel bitmap, at 2560 x 1440.
	constexpr const char* kBackground = "background";
	constexpr const char* kDisplayLight = "display_light";
	constexpr const char* kDisplayShadow = "display_panelshadow";
	constexpr const char* kDonate = "btn_donate_SM";
	constexpr const char* kMixHandle = "sourcemixthrottle";

	// The catalogue draws each button at the width in its name but at height 174, twice the 87 in
	// the name.
	constexpr const char* kButtonGrey = "button_button_button_pressed_215x87";
	constexpr const char* kButtonGreen = "button_button_green_button_green_pressed_215x87";
	constexpr const char* kButtonRed = "button_button_red_button_red_pressed_215x87";
	constexpr const char* kWideButtonGrey = "button_button_button_pressed_297x87";
	constexpr const char* kWideButtonGreen = "button_button_green_button_green_pressed_297x87";
	constexpr const char* kWaveStepButton = "button_button_button_pressed_190x87";
	constexpr const char* kBrowseButton = "button_button_button_pressed_105x87";
	// This one is also drawn at twice the height in its name: 74 x 148.
	constexpr const char* kCoarseStepButton = "button_button_button_pressed_74x74";

	// The two knob names share one strip size in the catalogue, 150 x 9450, and differ only in
	// which side the light comes from.
	constexpr const char* kKnobTop = "knobvalue_knobvalue_knobshadow_Top";
	constexpr const char* kKnobBottom = "knobvalue_knobvalue_knobshadow_Bottom";

	// These sizes use a comma as the decimal mark. The catalogue draws each box at whole pixels
	// near them, so 168,5x73,4 becomes 168 x 73 and 738,8x61,8 becomes 739 x 62.
	constexpr const char* kMenuCoarse = "optionmenu_box_168,5x73,4";
	constexpr const char* kMenuWave = "optionmenu_box_390x55";
	constexpr const char* kMenuVelCurve = "optionmenu_box_193,01x55";
	constexpr const char* kMenuCommon = "optionmenu_box_237,5x55";
	constexpr const char* kMenuLfoShape = "optionmenu_box_224,8x55";
	constexpr const char* kMenuBank = "optionmenu_box_738,8x61,8";
	constexpr const char* kMenuSectionSingle = "optionmenu_box_347,1x55";
	constexpr const char* kMenuSection = "optionmenu_box_187,1x51,92429";
	constexpr const char* kMenuMidiLeft = "optionmenu_box_236,5227x55";
	constexpr const char* kMenuMidiMiddle = "optionmenu_box_218,8421x55";
	constexpr const char* kMenuMidiRight = "optionmenu_box_184,8x55";
	constexpr const char* kMenuAudio = "optionmenu_box_312,21x55";

	// The panel bitmaps, all opaque in the catalogue, are drawn from the root view's layout.
	constexpr const char* kPanelEdit = "bake_mode_edit";
	constexpr const char* kPanelMutes = "bake_sourcesMute";
	constexpr const char* kPanelSource = "bake_edit_source";
	constexpr const char* kPanelCommon = "bake_edit_common";
	constexpr const char* kPanelPlay = "bake_mode_play";
	constexpr const char* kPanelMulti = "bake_mode_edit_multi";
	constexpr const char* kPanelSection = "bake_multiSection";
	constexpr const char* kArrowLeft = "bake_arrowLeft";
	constexpr const char* kArrowRight = "bake_arrowRight";
	constexpr const char* kPanelSystem = "bake_mode_edit_system";
	constexpr const char* kPanelAudio = "bake_audio";
	constexpr const char* kResize = "resize";
}
