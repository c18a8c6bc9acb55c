#pragma once

#include "ctextlabel.h"
#include "textEditing.h"

#include <optional>

namespace VSTGUI
{
	// A text label the user edits: a click gives it the focus and selects all, keys edit
	// (TextEditing), Control+V pastes from the clipboard, Return or a click elsewhere
	// commits, Escape cancels. Committing tells the listener; with immediate text change
	// every keystroke does.
	class CTextEdit : public CTextLabel
	{
	public:
		CTextEdit(const CRect& size, IControlListener* listener, int32 tag, std::string text = {},
		          CBitmap* background = nullptr);

		void setImmediateTextChange(bool state) { m_immediateTextChange = state; }
		bool isEditing() const { return m_editing.has_value(); }
		const TextEditing* getEditing() const { return m_editing ? &*m_editing : nullptr; }
		// Inserts clipboard text while editing.
		void paste(const std::string& text);

		void draw(CDrawContext* context) override;
		CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
		int32 onKeyDown(VstKeyCode& keyCode) override;
		bool wantsFocus() const override { return true; }
		void takeFocus() override;
		void looseFocus() override;
		CCursorType getHoverCursor() const override { return kCursorIBeam; }

	private:
		// Where the text starts, for its width and the alignment.
		CCoord textLeft(CCoord width) const;
		CCoord widthOf(const std::string& text) const;
		size_t positionAt(CCoord x) const;
		void edited();

		std::optional<TextEditing> m_editing;
		std::string m_original; // the text when editing began, for Escape
		bool m_immediateTextChange = false;
		bool m_cancelled = false;
	};
}
