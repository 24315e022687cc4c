#pragma once
// The scripts' asynchronous dialogs: each is a pending request of the asynchronous pipeline,
// shown one at a time, oldest first. The panel's answer finishes the request, and the next
// asynchronous pass turns it into the dialog event with a map of the answer.

constexpr int kDialogEvent = 63;

extern int g_idDialog;  // the request id of the dialog on screen; -1 while none is

namespace InputQuery {
// Each answers the new request's id.
int InputAsync(const char* caption, const char* prompt, const char* defaultText);
int QuestionAsync(const char* caption, const char* text);
int ShowMessageASync(const char* caption, const char* text);
int LoginASync(const char* name, const char* password);

// Finishes the request with that id; an id no request has changes nothing.
void SetResult(int id, int status, const char* text);
// The login answer: text is the name, "#" and the password, n the name's length (0: cancelled).
void SetUserNamePassword(int id, int n, const char* text);
}  // namespace InputQuery

// The panels' answers for the dialog on screen.
void InputQueryHandleReturn(const char* text);
void InputQueryQuestionHandleReturn(bool yes);

// The leading decimal number of a text (blanks, a sign, digits, a point, an exponent), 0 when
// there is none.
double DialogLeadingNumber(const char* text);

// Points the panels' answers at the queue (the module row's set-up).
void Dialogs_Install();
// Forgets every queued dialog; their requests stay with the request list.
void Dialogs_Reset();
