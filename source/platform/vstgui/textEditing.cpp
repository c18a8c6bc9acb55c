/*
 * Edits UTF-8 text through byte offsets, with the selection running between an anchor and the
 * caret. Edits go through eraseSelection and moveTo. Backspace and deleteForward first widen an
 * empty selection to one character, and insert replaces the selection. handleKey maps keys onto
 * these calls. Caret motion steps over continuation bytes, so positions stay on character
 * boundaries.
 */
#include "textEditing.h"

namespace VSTGUI
{
	namespace
	{
		// Continuation bytes have the bit pattern 10xxxxxx.
		bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
	}

	std::string utf8FromCodePoint(int32 codePoint)
	{
		const auto c = static_cast<uint32>(codePoint);
		std::string text;
		if (c < 0x80)
			text += static_cast<char>(c);
		else if (c < 0x800)
		{
			// Two bytes carry up to 11 bits: 0xE9 gives 0xC3 (0xC0 | 3) and then 0xA9 (0x80 |
			// 0x29).
			text += static_cast<char>(0xC0 | c >> 6);
			text += static_cast<char>(0x80 | (c & 0x3F));
		}
		else if (c < 0x10000)
		{
			text += static_cast<char>(0xE0 | c >> 12);
			text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
			text += static_cast<char>(0x80 | (c & 0x3F));
		}
		else if (c < 0x110000)
		{
			text += static_cast<char>(0xF0 | c >> 18);
			text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
			text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
			text += static_cast<char>(0x80 | (c & 0x3F));
		}
		// A code point of 0x110000 or more, or a negative one (which the cast makes large), gives
		// an empty string.
		return text;
	}

	// The caret starts at the end and the anchor at 0, so the whole text starts selected.
	TextEditing::TextEditing(std::string text) : m_text(std::move(text)), m_caret(m_text.size()) {}

	size_t TextEditing::previousCharacter(size_t position) const
	{
		while (position > 0 && isContinuation(m_text[--position]))
			;
		return position;
	}

	size_t TextEditing::nextCharacter(size_t position) const
	{
		// At the last step, m_text[size()] reads the terminating null, which is no continuation
		// byte, so the loop stops at the end.
		while (position < m_text.size() && isContinuation(m_text[++position]))
			;
		return std::min(position, m_text.size());
	}

	void TextEditing::moveTo(size_t position, bool select)
	{
		m_caret = position;
		if (!select)
			m_anchor = position;
	}

	void TextEditing::eraseSelection()
	{
		const size_t start = getSelectionStart();
		m_text.erase(start, getSelectionEnd() - start);
		moveTo(start, false);
	}

	void TextEditing::insert(std::string_view text)
	{
		eraseSelection();
		m_text.insert(m_caret, text);
		moveTo(m_caret + text.size(), false);
	}

	void TextEditing::backspace()
	{
		// With no selection, the anchor moves one character back so the erase removes exactly that
		// character; at position 0 the selection stays empty and nothing is erased.
		if (!hasSelection())
			m_anchor = previousCharacter(m_caret);
		eraseSelection();
	}

	void TextEditing::deleteForward()
	{
		if (!hasSelection())
			m_anchor = nextCharacter(m_caret);
		eraseSelection();
	}

	// Without select, an arrow first collapses a selection to its side.
	void TextEditing::moveLeft(bool select)
	{
		moveTo(hasSelection() && !select ? getSelectionStart() : previousCharacter(m_caret), select);
	}

	void TextEditing::moveRight(bool select)
	{
		moveTo(hasSelection() && !select ? getSelectionEnd() : nextCharacter(m_caret), select);
	}

	void TextEditing::moveHome(bool select) { moveTo(0, select); }

	void TextEditing::moveEnd(bool select) { moveTo(m_text.size(), select); }

	void TextEditing::selectAll()
	{
		m_anchor = 0;
		m_caret = m_text.size();
	}

	TextEditing::KeyResult TextEditing::handleKey(const VstKeyCode& key)
	{
		const bool select = (key.modifier & MODIFIER_SHIFT) != 0;
		const bool control = (key.modifier & MODIFIER_CONTROL) != 0;
		switch (key.virt)
		{
		case VKEY_RETURN:
		case VKEY_ENTER: return KeyResult::kCommit;
		case VKEY_ESCAPE: return KeyResult::kCancel;
		case VKEY_BACK: backspace(); return KeyResult::kEdited;
		case VKEY_DELETE: deleteForward(); return KeyResult::kEdited;
		case VKEY_LEFT: moveLeft(select); return KeyResult::kMoved;
		case VKEY_RIGHT: moveRight(select); return KeyResult::kMoved;
		case VKEY_HOME: moveHome(select); return KeyResult::kMoved;
		case VKEY_END: moveEnd(select); return KeyResult::kMoved;
		default: break;
		}
		if (control && (key.character == 'a' || key.character == 'A'))
		{
			selectAll();
			return KeyResult::kMoved;
		}
		// Control and Alt combinations and control characters go back unhandled so that shortcuts
		// can reach other handlers; any other key is typed as its UTF-8 bytes.
		if (control || (key.modifier & MODIFIER_ALTERNATE) || key.character < 0x20 || key.character == 0x7F)
			return KeyResult::kUnhandled;
		insert(utf8FromCodePoint(key.character));
		return KeyResult::kEdited;
	}
}
