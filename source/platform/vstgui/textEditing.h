#pragma once

#include "cevents.h"

#include <string>
#include <string_view>

namespace VSTGUI
{
	// The text of a field being edited, with its caret and selection (byte positions on
	// UTF-8 character boundaries; the selection runs between the anchor and the caret).
	// Editing starts with the whole text selected.
	class TextEditing
	{
	public:
		enum class KeyResult
		{
			kUnhandled,
			kEdited, // the text changed
			kMoved,  // caret or selection moved
			kCommit, // Return or Enter
			kCancel, // Escape
		};

		explicit TextEditing(std::string text = {});

		const std::string& getText() const { return m_text; }
		size_t getCaret() const { return m_caret; }
		size_t getSelectionStart() const { return std::min(m_anchor, m_caret); }
		size_t getSelectionEnd() const { return std::max(m_anchor, m_caret); }
		bool hasSelection() const { return m_anchor != m_caret; }

		// Replaces the selection.
		void insert(std::string_view text);
		void backspace();
		void deleteForward();
		void moveLeft(bool select);
		void moveRight(bool select);
		void moveHome(bool select);
		void moveEnd(bool select);
		// `position` must be on a character boundary.
		void moveTo(size_t position, bool select);
		void selectAll();

		KeyResult handleKey(const VstKeyCode& key);

	private:
		size_t previousCharacter(size_t position) const;
		size_t nextCharacter(size_t position) const;
		void eraseSelection();

		std::string m_text;
		size_t m_caret;
		size_t m_anchor = 0;
	};

	// The code point as UTF-8.
	std::string utf8FromCodePoint(int32 codePoint);
}
