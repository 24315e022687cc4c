#pragma once
// The dialog panels of the SDL host. SDL brings message boxes but no text entry, so the text
// panel is a small window of our own: the prompt and the text typed so far stand in its title,
// and its content shows one block for each character.
#include <SDL2/SDL.h>

#include <string>

bool SdlQuestionBox(SDL_Window* parent, const std::string& caption, const std::string& text);

// The text panel as a window of its own that stays open while the game runs: the host hands it
// the events of its window and draws it while it waits.
class SdlTextPanel {
public:
    enum class State { Open, Ok, Cancel };
    SdlTextPanel(const std::string& prompt, const std::string& text, bool hidden)
        : m_prompt(prompt), m_text(text), m_hidden(hidden)
    {
    }
    ~SdlTextPanel();
    SdlTextPanel(const SdlTextPanel&) = delete;
    SdlTextPanel& operator=(const SdlTextPanel&) = delete;
    // Makes the window; false when it cannot be made.
    bool Open(const std::string& caption);
    // Whether the event is one of the panel's own window.
    bool Owns(const SDL_Event& e) const;
    // Takes one of its events; the state after it.
    State Handle(const SDL_Event& e);
    void Draw();
    const std::string& Text() const { return m_text; }
    Uint32 WindowId() const { return m_id; }

private:
    std::string m_prompt, m_text;
    bool m_hidden;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    Uint32 m_id = 0;
    bool m_textWasOn = false;
    std::string m_shownTitle;
};
bool SdlTextPrompt(const std::string& caption, const std::string& prompt, std::string* text, bool hidden);
// What the prompt window's title says: the prompt, then the text (or one star a character when
// hidden) and a caret.
std::string SdlPromptTitle(const std::string& prompt, const std::string& text, bool hidden);
// The text less its last character (all of a multi-byte one).
std::string SdlPromptBackspace(const std::string& text);
