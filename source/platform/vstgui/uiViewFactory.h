#pragma once

#include "cview.h"
#include "uiDocument.h"

namespace VSTGUI
{
	// Makes the view of a template or view element by its class (CView, CViewContainer,
	// CKickButton, CAnimKnob, CTextLabel, CTextEdit, COptionMenu), with its attributes and
	// children; the caller holds the view's one reference. A class the toolkit lacks
	// makes no view (logged); an attribute value it cannot read is logged and left out.
	// A filmstrip knob has no use for angle-start and angle-range.
	CView* createViewFromNode(const UINode& node, const UIDocument& document);
}
