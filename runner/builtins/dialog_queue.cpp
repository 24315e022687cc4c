#include "runner/builtins/dialog_queue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "runner/core/value.h"
#include "runner/data/ds_handles.h"
#include "runner/data/map.h"
#include "runner/net/http_requests.h"
#include "runner/platform/dialog_panels.h"

int g_idDialog = -1;

namespace {

enum DialogKind { kInput = 0, kQuestion = 1, kMessage = 2, kLogin = 3 };

struct SDialog {
    SDialog* next = nullptr;  // towards the older dialogs
    std::string text1, text2, text3;
    int kind = kInput;
    int id = -1;
    // The answer, once the panel has given it.
    int status = 0;
    std::string answer;
    int length = 0;
};

// The newest dialog; the oldest, shown first, is at the tail.
SDialog* s_first = nullptr;

SDialog* Tail()
{
    SDialog* d = s_first;
    while (d && d->next) d = d->next;
    return d;
}

void Kick()
{
    SDialog* d = Tail();
    if (!d) return;
    g_idDialog = d->id;
    switch (d->kind) {
    case kInput:
        DisplayMessageView(d->text1.c_str(), d->text2.c_str(), d->text3.c_str());
        break;
    case kQuestion:
        DisplayQuestionView(d->text1.c_str(), d->text2.c_str());
        break;
    case kMessage:
        ShowMessageWindow(d->text1.c_str(), d->text2.c_str());
        break;
    default:
        LoginDialog("", d->text1.c_str(), d->text2.c_str());
        break;
    }
}

void RemoveDialogAndKick(SDialog* dialog)
{
    for (SDialog** p = &s_first; *p; p = &(*p)->next) {
        if (*p == dialog) {
            *p = dialog->next;
            dialog->next = nullptr;
            break;
        }
    }
    Kick();
}

SDialog* Dialog(HTTP_REQ_CONTEXT* req) { return static_cast<SDialog*>(req->m_pUserData); }

void PutMapText(CDS_Map* map, const char* key, const std::string& text) { map->Add(key, 0, text.c_str()); }
void PutMapReal(CDS_Map* map, const char* key, double v) { map->Add(key, v, nullptr); }

int Finish(SDialog* d, CDS_Map* map, int* mapIndex)
{
    *mapIndex = DS_TableAdd(themaps, map);
    RemoveDialogAndKick(d);
    return kDialogEvent;
}

int InputResult(HTTP_REQ_CONTEXT* req, void*, int* mapIndex)
{
    SDialog* d = Dialog(req);
    auto* map = new CDS_Map();
    PutMapReal(map, "id", d->id);
    PutMapText(map, "result", d->answer);
    PutMapReal(map, "value", DialogLeadingNumber(d->answer.c_str()));
    PutMapReal(map, "status", d->status);
    return Finish(d, map, mapIndex);
}

int MessageResult(HTTP_REQ_CONTEXT* req, void*, int* mapIndex)
{
    SDialog* d = Dialog(req);
    auto* map = new CDS_Map();
    PutMapReal(map, "id", d->id);
    PutMapReal(map, "status", 1);
    return Finish(d, map, mapIndex);
}

int LoginResult(HTTP_REQ_CONTEXT* req, void*, int* mapIndex)
{
    SDialog* d = Dialog(req);
    auto* map = new CDS_Map();
    // The name ends where the answer put its terminator; a cancelled login has no name and no
    // password, and nothing past the answer is read.
    size_t n = size_t(d->length);
    std::string name = d->answer.substr(0, std::min(n, d->answer.size()));
    std::string password = n < d->answer.size() ? d->answer.substr(n + 1) : std::string();
    PutMapReal(map, "id", d->id);
    PutMapText(map, "username", name);
    PutMapText(map, "password", password);
    PutMapReal(map, "status", d->status);
    return Finish(d, map, mapIndex);
}

void Forget(HTTP_REQ_CONTEXT* req)
{
    SDialog* d = Dialog(req);
    // A request deleted before its event (process end) takes its dialog out of the queue.
    for (SDialog** p = &s_first; *p; p = &(*p)->next) {
        if (*p == d) {
            *p = d->next;
            break;
        }
    }
    if (g_idDialog == d->id) g_idDialog = -1;
    delete d;
}

int AddDialog(int kind, const char* t1, const char* t2, const char* t3)
{
    auto* d = new SDialog();
    d->kind = kind;
    d->text1 = t1 ? t1 : "";
    d->text2 = t2 ? t2 : "";
    d->text3 = t3 ? t3 : "";
    auto* req = new HTTP_REQ_CONTEXT();
    req->m_pProcess = kind == kLogin ? LoginResult : kind == kMessage ? MessageResult : InputResult;
    req->m_pCleanup = Forget;
    req->m_pUserData = d;
    d->id = HTTP_Add(req);
    bool wasEmpty = s_first == nullptr;
    d->next = s_first;
    s_first = d;
    if (wasEmpty) Kick();
    return d->id;
}

// The dialog of a request in the list, under the list's lock.
template <typename F>
void WithRequest(int id, F f)
{
    MutexGuard lock(g_HttpMutex);
    for (HTTP_REQ_CONTEXT* req = g_pHttpHead; req; req = req->m_pNext) {
        if (req->m_id != id || req->m_pCleanup != Forget) continue;
        // An answer that came already stays as it was.
        if (req->m_state == HTTP_STATE_COMPLETED) return;
        req->m_state = HTTP_STATE_COMPLETED;
        f(Dialog(req));
        return;
    }
}

void AnswerLogin(int n, const char* joined)
{
    if (g_idDialog < 0) return;
    int id = g_idDialog;
    g_idDialog = -1;
    InputQuery::SetUserNamePassword(id, n, joined);
}

void AnswerMessage()
{
    if (g_idDialog < 0) return;
    int id = g_idDialog;
    g_idDialog = -1;
    InputQuery::SetResult(id, 1, "OK");
}

}  // namespace

namespace InputQuery {

int InputAsync(const char* caption, const char* prompt, const char* defaultText)
{
    return AddDialog(kInput, caption, prompt, defaultText);
}
int QuestionAsync(const char* caption, const char* text) { return AddDialog(kQuestion, caption, text, nullptr); }
int ShowMessageASync(const char* caption, const char* text) { return AddDialog(kMessage, caption, text, nullptr); }
int LoginASync(const char* name, const char* password) { return AddDialog(kLogin, name, password, nullptr); }

void SetResult(int id, int status, const char* text)
{
    WithRequest(id, [&](SDialog* d) {
        d->status = status;
        d->answer = text ? text : "";
        d->length = int(d->answer.size()) + 1;
    });
}

void SetUserNamePassword(int id, int n, const char* text)
{
    WithRequest(id, [&](SDialog* d) {
        d->answer = text ? text : "";
        if (n < 0 || size_t(n) > d->answer.size()) n = 0;
        d->length = n;
        d->status = n != 0 ? n + 1 : 0;
    });
}

}  // namespace InputQuery

void InputQueryHandleReturn(const char* text)
{
    if (g_idDialog < 0) return;
    int id = g_idDialog;
    g_idDialog = -1;
    InputQuery::SetResult(id, text && *text ? 1 : 0, text ? text : "");
}

void InputQueryQuestionHandleReturn(bool yes)
{
    if (g_idDialog < 0) return;
    int id = g_idDialog;
    g_idDialog = -1;
    InputQuery::SetResult(id, yes ? 1 : 0, yes ? "1" : "0");
}

double DialogLeadingNumber(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* start = p;
    auto digits = [&]() {
        const char* s = p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        return p != s;
    };
    bool any = digits();
    if (*p == '.') {
        ++p;
        any |= digits();
    }
    if (!any) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* mark = p++;
        if (*p == '+' || *p == '-') ++p;
        if (!digits()) p = mark;
    }
    double v = 0;
    std::from_chars(start, p, v);
    return negative ? -v : v;
}

void Dialogs_Install()
{
    g_DialogAnswerHooks.text = InputQueryHandleReturn;
    g_DialogAnswerHooks.question = InputQueryQuestionHandleReturn;
    g_DialogAnswerHooks.login = AnswerLogin;
    g_DialogAnswerHooks.messageOk = AnswerMessage;
}

void Dialogs_Reset()
{
    while (SDialog* d = s_first) {
        s_first = d->next;
        d->next = nullptr;
    }
    g_idDialog = -1;
}
