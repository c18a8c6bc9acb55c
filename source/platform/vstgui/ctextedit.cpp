/*
 * Lets a label be edited in place. Taking the focus copies the text into a TextEditing held in
 * m_editing, clicks and keys act on that copy, and losing the focus writes the result back into
 * the label, or the original after Escape. While m_editing is set, draw paints the edited text
 * itself with selection and caret, and positionAt maps a click to a character boundary. edited and
 * looseFocus decide when the listener hears valueChanged, and takeFocus and looseFocus pair
 * beginEdit with endEdit.
 */
#include "ctextedit.h"

#include "cframe.h"

#include <cmath>

namespace VSTGUI
{
	namespace
	{
		constexpr CColor kSelectionColor{255, 255, 255, 80};
		constexpr CCoord kCaretWidth = 2;
	}

	CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, int32 tag, std::string text,
	                     CBitmap* background)
	    : CTextLabel(size, std::move(text), background)
	{
		setListener(listener);
		setTag(tag);
	}

	CCoord CTextEdit::widthOf(const std::string& text) const { return measureStringWidth(text, *getFont()); }

	CCoord CTextEdit::textLeft(CCoord width) const
	{
		const CRect& rect = getViewSize();
		switch (getHoriAlign())
		{
		case kLeftText: return rect.left;
		case kRightText: return rect.right - width;
		// Any other alignment centres the text: a 40-wide text in a 100-wide rectangle starting at
		// 10 begins at 10 + 30 = 40.
		default: return rect.left + (rect.getWidth() - width) / 2;
		}
	}

	// The character boundary nearest to `x`.
	size_t CTextEdit::positionAt(CCoord x) const
	{
		const std::string& text = m_editing->getText();
		const CCoord left = textLeft(widthOf(text));
		size_t best = 0;
		CCoord bestDistance = std::abs(x - left);
		// The loop includes text.size(), so the caret can also land after the last character.
		for (size_t i = 1; i <= text.size(); ++i)
		{
			// Skips UTF-8 continuation bytes (10xxxxxx), so a boundary never falls inside a
			// multi-byte character.
			if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
				continue;
			const CCoord distance = std::abs(x - left - widthOf(text.substr(0, i)));
			if (distance < bestDistance)
			{
				best = i;
				bestDistance = distance;
			}
		}
		return best;
	}

	void CTextEdit::draw(CDrawContext* context)
	{
		if (!m_editing)
		{
			CTextLabel::draw(context);
			return;
		}
		// Draws only the background through CView, because CTextLabel::draw would paint the stored
		// text rather than the edited one.
		CView::draw(context);
		prepareText(context);
		const std::string& text = m_editing->getText();
		const CRect& rect = getViewSize();
		// The text is drawn left-aligned from this computed left, so the selection and caret
		// offsets measured from the same point line up with it.
		const CCoord left = textLeft(context->getStringWidth(text));
		const CCoord start = left + context->getStringWidth(text.substr(0, m_editing->getSelectionStart()));
		const CCoord end = left + context->getStringWidth(text.substr(0, m_editing->getSelectionEnd()));
		const CCoord margin = rect.getHeight() / 6;
		if (m_editing->hasSelection())
		{
			context->setFillColor(kSelectionColor);
			context->drawRect(CRect(start, rect.top + margin, end, rect.bottom - margin), kDrawFilled);
		}
		context->drawString(text, CRect(left, rect.top, rect.right, rect.bottom), kLeftText, getAntialias());
		// The caret is drawn at whichever end of the selection it equals. With no selection, start
		// and end coincide.
		const CCoord caret = m_editing->getCaret() == m_editing->getSelectionStart() ? start : end;
		context->setFillColor(getFontColor());
		context->drawRect(CRect(caret, rect.top + margin, caret + kCaretWidth, rect.bottom - margin), kDrawFilled);
	}

	CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const CButtonState& buttons)
	{
		if (!buttons.isLeftButton())
			return kMouseEventNotHandled;
		if (!m_editing)
		{
			// With a frame, focus is set through it; without one, takeFocus is called directly.
			if (CFrame* frame = getFrame())
				frame->setFocusView(this);
			else
				takeFocus();
			return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
		}
		if (buttons.isDoubleClick())
			m_editing->selectAll();
		else
			m_editing->moveTo(positionAt(where.x), (buttons & kShift) != 0);
		invalid();
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	}

	int32 CTextEdit::onKeyDown(VstKeyCode& keyCode)
	{
		if (!m_editing)
			return -1;
		// Control+V only requests clipboard text from the frame, and the text is inserted when
		// paste is called with it.
		if ((keyCode.modifier & MODIFIER_CONTROL) && (keyCode.character == 'v' || keyCode.character == 'V'))
		{
			if (CFrame* frame = getFrame())
				frame->requestClipboardText();
			return 1;
		}
		switch (m_editing->handleKey(keyCode))
		{
		case TextEditing::KeyResult::kUnhandled: return -1;
		case TextEditing::KeyResult::kEdited: edited(); break;
		case TextEditing::KeyResult::kMoved: invalid(); break;
		// Escape sets m_cancelled and then drops the focus like Return, and looseFocus reads the
		// flag to restore m_original.
		case TextEditing::KeyResult::kCancel: m_cancelled = true; [[fallthrough]];
		case TextEditing::KeyResult::kCommit:
			if (CFrame* frame = getFrame())
				frame->setFocusView(nullptr);
			else
				looseFocus();
			break;
		}
		return 1;
	}

	void CTextEdit::paste(const std::string& text)
	{
		if (!m_editing)
			return;
		// One line: the first of the clipboard's.
		m_editing->insert(text.substr(0, text.find_first_of("\r\n")));
		edited();
	}

	void CTextEdit::edited()
	{
		invalid();
		if (!m_immediateTextChange)
			return;
		// With immediate change, the label's text follows each edit, so the listener can read it
		// in valueChanged.
		CTextLabel::setText(m_editing->getText());
		valueChanged();
	}

	void CTextEdit::takeFocus()
	{
		if (m_editing)
			return;
		m_original = getText();
		// Editing starts from the label's text with everything selected, and m_cancelled is reset
		// so an earlier Escape does not carry over.
		m_editing.emplace(getText());
		m_editing->selectAll();
		m_cancelled = false;
		beginEdit();
		invalid();
	}

	void CTextEdit::looseFocus()
	{
		if (!m_editing)
			return;
		const std::string text = m_cancelled ? m_original : m_editing->getText();
		// m_editing is reset before setText, so draw falls back to the label's own text.
		m_editing.reset();
		// With immediate change the listener already knows every text but a cancel's.
		const bool changed = text != getText() || (!m_immediateTextChange && text != m_original);
		// Without immediate change, editing "ab" to "abc" makes text differ from the label's "ab",
		// so valueChanged fires. With immediate change the label already holds "abc", so only a
		// cancel back to "ab" differs.
		CTextLabel::setText(text);
		invalid();
		if (changed)
			valueChanged();
		endEdit();
	}
}
