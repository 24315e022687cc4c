#pragma once
// The dialog panels of the SDL host. SDL brings message boxes but no text entry, so the text
// panel is a small window of our own: the prompt and the text typed so far stand in its title,
// and its content shows one block for each character.
#include <SDL2/SDL.h>

#include <string>

bool SdlQuestionBox(SDL_Window* parent, const std::string& caption, const std::string& text);
bool SdlTextPrompt(const std::string& caption, const std::string& prompt, std::string* text, bool hidden);
// What the prompt window's title says: the prompt, then the text (or one star a character when
// hidden) and a caret.
std::string SdlPromptTitle(const std::string& prompt, const std::string& text, bool hidden);
// The text less its last character (all of a multi-byte one).
std::string SdlPromptBackspace(const std::string& text);
