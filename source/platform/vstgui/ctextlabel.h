#pragma once

#include "ccontrol.h"

#include <string>

namespace VSTGUI
{
	// A control that shows one line of text over its background, in its font, colour and
	// alignment. What the text is, each kind says.
	class CParamDisplay : public CControl
	{
	public:
		CParamDisplay(const CRect& size, CBitmap* background = nullptr, IControlListener* listener = nullptr,
		              int32 tag = -1);

		void setFont(CFontRef font);
		CFontRef getFont() const { return m_font.get(); }
		void setFontColor(const CColor& color);
		const CColor& getFontColor() const { return m_fontColor; }
		void setHoriAlign(CHoriTxtAlign align);
		CHoriTxtAlign getHoriAlign() const { return m_horiAlign; }
		void setAntialias(bool state) { m_antialias = state; }
		bool getAntialias() const { return m_antialias; }

		void draw(CDrawContext* context) override;

	protected:
		virtual std::string getDisplayText() const = 0;
		// The context set up for this display's text.
		void prepareText(CDrawContext* context) const;

	private:
		SharedPointer<CFontDesc> m_font = kNormalFont;
		CColor m_fontColor = kWhiteCColor;
		CHoriTxtAlign m_horiAlign = kCenterText;
		bool m_antialias = true;
	};

	class CTextLabel : public CParamDisplay
	{
	public:
		CTextLabel(const CRect& size, std::string text = {}, CBitmap* background = nullptr);

		virtual void setText(const std::string& text);
		const std::string& getText() const { return m_text; }

	protected:
		std::string getDisplayText() const override { return m_text; }

	private:
		std::string m_text;
	};
}
