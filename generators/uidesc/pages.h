#pragma once

#include "canvas.h"
#include "layout.h"

// The panel images: the template's background and the pages' panels, with the captions and
// frames that name the controls laid over them. Each takes its places from the layout.
namespace uidesc
{
	void drawBackground(Canvas& canvas, const View& root);
	void drawEditPanel(Canvas& canvas, const View& root);
	void drawMutesPanel(Canvas& canvas, const View& root);
	void drawSourcePanel(Canvas& canvas, const View& root);
	void drawCommonPanel(Canvas& canvas, const View& root);
	void drawPlayPanel(Canvas& canvas, const View& root);
	void drawMultiPanel(Canvas& canvas, const View& root);
	void drawSectionPanel(Canvas& canvas, const View& root);
	void drawSystemPanel(Canvas& canvas, const View& root);
	void drawAudioPanel(Canvas& canvas, const View& root);
}
