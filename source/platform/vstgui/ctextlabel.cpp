/*
 * Draws a control's text. CParamDisplay holds the font, colour, alignment and antialiasing, sets
 * them on the context in prepareText and draws whatever getDisplayText returns, and CTextLabel
 * supplies a stored string. Each setter redraws the view, and setFontColor and setText skip equal
 * values.
 */
#include "ctextlabel.h"

namespace VSTGUI
{
	CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, IControlListener* listener, int32 tag)
	    : CControl(size, listener, tag, background)
	{}

	void CParamDisplay::setFont(CFontRef font)
	{
		// A null font falls back to the normal font, so prepareText always has one to set.
		m_font = font ? font : kNormalFont;
		invalid();
	}

	void CParamDisplay::setFontColor(const CColor& color)
	{
		if (color == m_fontColor)
			return;
		m_fontColor = color;
		invalid();
	}

	void CParamDisplay::setHoriAlign(CHoriTxtAlign align)
	{
		m_horiAlign = align;
		invalid();
	}

	void CParamDisplay::prepareText(CDrawContext* context) const
	{
		context->setFont(m_font.get());
		context->setFontColor(m_fontColor);
	}

	void CParamDisplay::draw(CDrawContext* context)
	{
		CView::draw(context);
		prepareText(context);
		context->drawString(getDisplayText(), getViewSize(), m_horiAlign, m_antialias);
	}

	CTextLabel::CTextLabel(const CRect& size, std::string text, CBitmap* background)
	    : CParamDisplay(size, background), m_text(std::move(text))
	{}

	void CTextLabel::setText(const std::string& text)
	{
		if (text == m_text)
			return;
		m_text = text;
		invalid();
	}
}
