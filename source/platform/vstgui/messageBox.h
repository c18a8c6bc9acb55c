#pragma once

#include "vstguibase.h"

#include <string>
#include <vector>

namespace VSTGUI
{
	struct MessageBoxButton
	{
		int32 id;
		std::string text;
		bool returnKeyDefault = false;
		bool escapeKeyDefault = false;
	};

	// A modal message box (SDL2) with the information icon and no parent window. The id of
	// the button chosen, or -1 when the box could not be shown.
	int32 showMessageBox(const std::string& title, const std::string& text,
	                     const std::vector<MessageBoxButton>& buttons);
}
