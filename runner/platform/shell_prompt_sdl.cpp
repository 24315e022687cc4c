/*
 * Draws and runs a small text entry window on SDL's software renderer, and also offers a yes/no
 * message box. SdlTextPrompt is the blocking way in: it opens a panel, then alternates Draw with
 * Handle until the state is no longer Open. A host can instead keep a panel itself, using Owns to
 * pick out the events to pass to Handle and calling Draw regularly. The typed text is UTF-8
 * throughout, so counting and deleting work on whole characters rather than bytes.
 */
#include "runner/platform/shell_prompt_sdl.h"

#include <algorithm>

#include "runner/platform/sdl_library.h"

namespace {

constexpr int kPromptW = 520, kPromptH = 96;
constexpr int kBlock = 10, kGap = 2, kMargin = 16;

int CountCharacters(const std::string& text)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts characters:
    // C3 A9 is two bytes but counts once.
    return int(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

void DrawPrompt(SDL_Renderer* r, const std::string& text, bool caretOn)
{
    Sdl().SetRenderDrawColor(r, 224, 224, 224, 255);
    Sdl().RenderClear(r);
    SDL_Rect field{kMargin, kPromptH / 2 - kBlock, kPromptW - 2 * kMargin, 2 * kBlock};
    Sdl().SetRenderDrawColor(r, 255, 255, 255, 255);
    Sdl().RenderFillRect(r, &field);
    Sdl().SetRenderDrawColor(r, 64, 64, 64, 255);
    Sdl().RenderDrawRect(r, &field);
    // Long text stops adding blocks before the field's edge, with one place kept for the caret:
    // the field is 520 - 32 = 488 wide, so (488 - 4) / 12 - 1 gives at most 39 blocks.
    int shown = std::min(CountCharacters(text), (field.w - 2 * kGap) / (kBlock + kGap) - 1);
    int x = field.x + kGap + 2;
    for (int i = 0; i < shown; ++i, x += kBlock + kGap) {
        SDL_Rect b{x, field.y + kBlock / 2, kBlock, kBlock};
        Sdl().RenderFillRect(r, &b);
    }
    // After the loop x stands just past the last block, which is where the caret belongs.
    if (caretOn) {
        SDL_Rect caret{x, field.y + 3, 2, field.h - 6};
        Sdl().RenderFillRect(r, &caret);
    }
    Sdl().RenderPresent(r);
}

}  // namespace

std::string SdlPromptTitle(const std::string& prompt, const std::string& text, bool hidden)
{
    // One star per character, not per byte, so the title agrees with the number of blocks drawn.
    std::string shown = hidden ? std::string(size_t(CountCharacters(text)), '*') : text;
    return prompt + (prompt.empty() ? "" : " ") + shown + "_";
}

std::string SdlPromptBackspace(const std::string& text)
{
    // Steps back over continuation bytes to the last character's first byte, which substr then
    // drops too: for 61 C3 A9, n goes from 3 to 2 and one byte is kept. Empty text stays empty.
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
    if (Sdl().ShowMessageBox(&data, &hit) != 0) return false;
    // Only the Yes button has the id 1; Escape selects No, whose id is 0.
    return hit == 1;
}

SdlTextPanel::~SdlTextPanel()
{
    // Open sets the window back to null when it fails, so a window here means that the renderer
    // exists and text input was started.
    if (!m_window) return;
    if (!m_textWasOn) Sdl().StopTextInput();
    Sdl().DestroyRenderer(m_renderer);
    Sdl().DestroyWindow(m_window);
}

bool SdlTextPanel::Open(const std::string& caption)
{
    m_window = Sdl().CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPromptW, kPromptH,
                                  SDL_WINDOW_ALWAYS_ON_TOP);
    if (!m_window) return false;
    m_renderer = Sdl().CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        Sdl().DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    m_id = Sdl().GetWindowID(m_window);
    Sdl().RaiseWindow(m_window);
    // Text input is one setting of the whole application: the game's window gets it back.
    m_textWasOn = Sdl().IsTextInputActive();
    // The earlier setting must be read before this call, or the destructor could not tell whether
    // to switch text input off again.
    Sdl().StartTextInput();
    Draw();
    return true;
}

bool SdlTextPanel::Owns(const SDL_Event& e) const
{
    // The type decides which member of the event union is valid, so the window id is read from
    // that member alone.
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID == m_id;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID == m_id;
    case SDL_TEXTINPUT:
        return e.text.windowID == m_id;
    case SDL_TEXTEDITING:
        return e.edit.windowID == m_id;
    case SDL_MOUSEMOTION:
        return e.motion.windowID == m_id;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID == m_id;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID == m_id;
    default:
        return false;
    }
}

SdlTextPanel::State SdlTextPanel::Handle(const SDL_Event& e)
{
    // The window id is not checked here, so the caller decides which events reach the panel.
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return State::Cancel;
        break;
    case SDL_TEXTINPUT:
        // Characters arrive only through text input events; the key events below serve just the
        // editing and closing keys.
        m_text += e.text.text;
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return State::Ok;
        case SDLK_ESCAPE:
            return State::Cancel;
        case SDLK_BACKSPACE:
            m_text = SdlPromptBackspace(m_text);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return State::Open;
}

void SdlTextPanel::Draw()
{
    if (!m_renderer) return;
    std::string title = SdlPromptTitle(m_prompt, m_text, m_hidden);
    // The window system is asked to change the title only when it differs from the one last set,
    // although Draw runs many times a second.
    if (title != m_shownTitle) {
        Sdl().SetWindowTitle(m_window, title.c_str());
        m_shownTitle = title;
    }
    // The caret is on for 500 ms and off for 500 ms, so it blinks only if Draw keeps being called.
    DrawPrompt(m_renderer, m_text, (Sdl().GetTicks() / 500) % 2 == 0);
}

bool SdlTextPrompt(const std::string& caption, const std::string& prompt, std::string* text, bool hidden)
{
    SdlTextPanel panel(prompt, *text, hidden);
    if (!panel.Open(caption)) return false;
    SdlTextPanel::State end = SdlTextPanel::State::Open;
    while (end == SdlTextPanel::State::Open) {
        panel.Draw();
        SDL_Event e;
        // The timeout brings the loop back to Draw even without input, which keeps the caret
        // blinking.
        if (!Sdl().WaitEventTimeout(&e, 250)) continue;
        do {
            // The panel waits for its answer: every key typed meanwhile is its own, whichever
            // window has the focus. A request to end the program, or to close another window,
            // closes the panel and goes back on the queue for the shell.
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                                       e.window.windowID != panel.WindowId())) {
                Sdl().PushEvent(&e);
                end = SdlTextPanel::State::Cancel;
                // Leaves before Handle, which would answer a quit event with Open and undo the
                // cancel.
                break;
            }
            end = panel.Handle(e);
        } while (end == SdlTextPanel::State::Open && Sdl().PollEvent(&e));
    }
    // The caller's string is written only after Ok; a cancelled prompt leaves it as it was.
    if (end != SdlTextPanel::State::Ok) return false;
    *text = panel.Text();
    return true;
}
