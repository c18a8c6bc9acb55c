/*
 * Shows a modal SDL message box with the given title, text and buttons, and returns the chosen
 * button's id. Each button's flags come from its Return and Escape defaults. The SDL records point
 * into the caller's strings, which live until the call returns. A failure is logged and gives -1.
 */
#include "messageBox.h"

#include "velklib/logging.h"

#include <SDL2/SDL.h>

namespace VSTGUI
{
	int32 showMessageBox(const std::string& title, const std::string& text,
	                     const std::vector<MessageBoxButton>& buttons)
	{
		std::vector<SDL_MessageBoxButtonData> buttonData;
		for (const MessageBoxButton& button : buttons)
		{
			Uint32 flags = 0;
			if (button.returnKeyDefault)
				flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
			if (button.escapeKeyDefault)
				flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
			buttonData.push_back({flags, button.id, button.text.c_str()});
		}
		const SDL_MessageBoxData data{
		    SDL_MESSAGEBOX_INFORMATION,          nullptr,           title.c_str(), text.c_str(),
		    static_cast<int>(buttonData.size()), buttonData.data(), nullptr};
		int chosen = -1;
		if (SDL_ShowMessageBox(&data, &chosen) != 0)
		{
			LOG("Cannot show a message box: ", SDL_GetError());
			return -1;
		}
		return chosen;
	}
}
