#include "runner/platform/shell_prompt_sdl.h"

#include <algorithm>

namespace {

constexpr int kPromptW = 520, kPromptH = 96;
constexpr int kBlock = 10, kGap = 2, kMargin = 16;

enum class PromptEnd { Open, Ok, Cancel };

int CountCharacters(const std::string& text)
{
    return int(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

void DrawPrompt(SDL_Renderer* r, const std::string& text, bool caretOn)
{
    SDL_SetRenderDrawColor(r, 224, 224, 224, 255);
    SDL_RenderClear(r);
    SDL_Rect field{kMargin, kPromptH / 2 - kBlock, kPromptW - 2 * kMargin, 2 * kBlock};
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderFillRect(r, &field);
    SDL_SetRenderDrawColor(r, 64, 64, 64, 255);
    SDL_RenderDrawRect(r, &field);
    int shown = std::min(CountCharacters(text), (field.w - 2 * kGap) / (kBlock + kGap) - 1);
    int x = field.x + kGap + 2;
    for (int i = 0; i < shown; ++i, x += kBlock + kGap) {
        SDL_Rect b{x, field.y + kBlock / 2, kBlock, kBlock};
        SDL_RenderFillRect(r, &b);
    }
    if (caretOn) {
        SDL_Rect caret{x, field.y + 3, 2, field.h - 6};
        SDL_RenderFillRect(r, &caret);
    }
    SDL_RenderPresent(r);
}

// The panel is modal: every key typed meanwhile is its own, whichever window has the focus.
PromptEnd Handle(SDL_Event& e, Uint32 id, std::string* text)
{
    switch (e.type) {
    case SDL_QUIT:
        // The program is asked to end: the panel closes and the request goes back on the queue
        // for the shell.
        SDL_PushEvent(&e);
        return PromptEnd::Cancel;
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_CLOSE) break;
        if (e.window.windowID != id) SDL_PushEvent(&e);
        return PromptEnd::Cancel;
    case SDL_TEXTINPUT:
        *text += e.text.text;
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return PromptEnd::Ok;
        case SDLK_ESCAPE:
            return PromptEnd::Cancel;
        case SDLK_BACKSPACE:
            *text = SdlPromptBackspace(*text);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return PromptEnd::Open;
}

}  // namespace

std::string SdlPromptTitle(const std::string& prompt, const std::string& text, bool hidden)
{
    std::string shown = hidden ? std::string(size_t(CountCharacters(text)), '*') : text;
    return prompt + (prompt.empty() ? "" : " ") + shown + "_";
}

std::string SdlPromptBackspace(const std::string& text)
{
    size_t n = text.size();
    while (n > 0 && (uint8_t(text[n - 1]) & 0xC0) == 0x80) --n;
    return n > 0 ? text.substr(0, n - 1) : std::string();
}

bool SdlQuestionBox(SDL_Window* parent, const std::string& caption, const std::string& text)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = parent;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int hit = 0;
    // A box that cannot be shown counts as answered no.
    if (SDL_ShowMessageBox(&data, &hit) != 0) return false;
    return hit == 1;
}

bool SdlTextPrompt(const std::string& caption, const std::string& prompt, std::string* text, bool hidden)
{
    SDL_Window* w = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPromptW,
                                     kPromptH, SDL_WINDOW_ALWAYS_ON_TOP);
    if (!w) return false;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        SDL_DestroyWindow(w);
        return false;
    }
    Uint32 id = SDL_GetWindowID(w);
    SDL_RaiseWindow(w);
    // Text input is one setting of the whole application: the game's window gets it back.
    const bool textWasOn = SDL_IsTextInputActive();
    SDL_StartTextInput();
    std::string typed = *text;
    PromptEnd end = PromptEnd::Open;
    int frame = 0;
    while (end == PromptEnd::Open) {
        SDL_SetWindowTitle(w, SdlPromptTitle(prompt, typed, hidden).c_str());
        DrawPrompt(r, typed, (frame++ / 2) % 2 == 0);
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 250)) continue;
        do {
            end = Handle(e, id, &typed);
        } while (end == PromptEnd::Open && SDL_PollEvent(&e));
    }
    if (!textWasOn) SDL_StopTextInput();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    if (end != PromptEnd::Ok) return false;
    *text = typed;
    return true;
}
