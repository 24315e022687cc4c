#include "runner/platform/dialog_panels.h"

#include <cstring>

#include "runner/core/console.h"
#include "runner/platform/main_window.h"

DialogAnswerHooks g_DialogAnswerHooks;

namespace {

const char* Or(const char* text, const char* fallback) { return text ? text : fallback; }

// The host whose window can take the player's answer, or null when nobody can answer.
IShellHost* AnsweringHost()
{
    IShellHost* host = MainWindow_Host();
    return host && !host->Headless() ? host : nullptr;
}

void AnswerText(const char* text)
{
    if (g_DialogAnswerHooks.text) g_DialogAnswerHooks.text(text);
}

void AnswerQuestion(bool yes)
{
    if (g_DialogAnswerHooks.question) g_DialogAnswerHooks.question(yes);
}

void AnswerLogin(int n, const char* joined)
{
    if (g_DialogAnswerHooks.login) g_DialogAnswerHooks.login(n, joined);
}

std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

void AddPatterns(std::string list, std::vector<std::string>* out)
{
    for (size_t at; (at = list.find("*.")) != std::string::npos;) list.erase(at, 2);
    for (const std::string& ext : Split(list, ';')) {
        dbg_csol->Output("filter extension=%s\n", ext.c_str());
        out->push_back(ext);
    }
}

std::string FilePanel(bool save, const char* filter, const char* name, const char* folder, const char* title)
{
    std::vector<std::string> types = ParseFilterString(filter);
    std::string path;
    if (IShellHost* host = AnsweringHost()) {
        std::string prompt = save ? "Save as" : "Open";
        if (!types.empty()) {
            prompt += " (";
            for (size_t i = 0; i < types.size(); ++i) prompt += (i ? ", " : "") + types[i];
            prompt += ")";
        }
        prompt += ":";
        std::string start = folder && *folder ? folder : "";
        if (!start.empty() && start.back() != '/') start += '/';
        std::string text = start + Or(name, "");
        std::string caption = title && *title ? title : save ? "Save file" : "Open file";
        if (host->TextPrompt(caption, prompt, &text, false)) path = text;
    }
    dbg_csol->Output("%s return = %s\n", save ? "VXGetSaveFileName" : "VXGetOpenFileName", path.c_str());
    return path;
}

}  // namespace

void DisplayMessageView(const char* caption, const char* prompt, const char* defaultText)
{
    IShellHost* host = AnsweringHost();
    if (!host) return AnswerText("");
    host->OpenPanel(ShellPanelKind::Text, Or(caption, ""), Or(prompt, ""), Or(defaultText, ""),
                    [](bool ok, const std::string& text) { AnswerText(ok ? text.c_str() : ""); });
}

void DisplayQuestionView(const char* caption, const char* question)
{
    IShellHost* host = AnsweringHost();
    if (!host) return AnswerQuestion(false);
    host->OpenPanel(ShellPanelKind::Question, Or(caption, ""), Or(question, ""), "",
                    [](bool yes, const std::string&) { AnswerQuestion(yes); });
}

void LoginDialog(const char* caption, const char* name, const char* password)
{
    IShellHost* host = AnsweringHost();
    if (!host) return AnswerLogin(0, "");
    // The name first, then the password in a panel that shows none of it; the password lives
    // only in these strings and the answer.
    std::string title = Or(caption, ""), secret = Or(password, "");
    host->OpenPanel(ShellPanelKind::Text, title, "User name:", Or(name, ""),
                    [host, title, secret](bool ok, const std::string& user) {
                        if (!ok) return AnswerLogin(0, "");
                        host->OpenPanel(ShellPanelKind::Secret, title, "Password:", secret,
                                        [user](bool ok2, const std::string& typed) {
                                            if (!ok2) return AnswerLogin(0, "");
                                            AnswerLogin(int(user.size()), (user + "#" + typed).c_str());
                                        });
                    });
}

void ShowMessageWindow(const char* caption, const char* text)
{
    auto seen = [](bool, const std::string&) {
        if (g_DialogAnswerHooks.messageOk) g_DialogAnswerHooks.messageOk();
    };
    if (IShellHost* host = MainWindow_Host()) {
        host->OpenPanel(ShellPanelKind::Message, Or(caption, ""), Or(text, ""), "", seen);
        return;
    }
    dbg_csol->Output("%s\n", Or(text, ""));
    seen(true, "");
}

void ShowMessage(const char* caption, const char* text)
{
    if (IShellHost* host = MainWindow_Host()) host->MessageBox(Or(caption, ""), Or(text, ""));
    dbg_csol->Output("Korvane: %s\n", Or(text, ""));
}

std::vector<std::string> ParseFilterString(const char* filter)
{
    std::vector<std::string> types;
    std::string text = Or(filter, "");
    dbg_csol->Output("-------------------------------\n");
    dbg_csol->Output("filters - original %s\n", text.c_str());
    std::vector<std::string> fields = Split(text, '|');
    if (text.empty()) {
        dbg_csol->Output("WARNING: No file filters found '%s'\n", text.c_str());
        return types;
    }
    if (fields.size() == 1) {
        const std::string& f = fields[0];
        if (f != "*" && f != "*." && f != "*.*" && f != ".*") AddPatterns(f, &types);
    } else {
        for (size_t i = 1; i < fields.size(); i += 2) AddPatterns(fields[i], &types);
    }
    dbg_csol->Output("-------------------------------\n");
    return types;
}

std::string VXGetOpenFileName(const char* filter, const char* name, const char* folder, const char* title)
{
    return FilePanel(false, filter, name, folder, title);
}

std::string VXGetSaveFileName(const char* filter, const char* name, const char* folder, const char* title)
{
    return FilePanel(true, filter, name, folder, title);
}
