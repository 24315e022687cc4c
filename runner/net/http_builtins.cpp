/*
 * The request functions check a script's arguments, start a transfer on the HTTP client and give
 * back the request's id, or -1 when nothing was started. Once a transfer has ended, one of three
 * process callbacks builds the event's map from the request and returns the event number. What a
 * callback needs beyond the request travels as its user data; no cleanup is passed, so the
 * callback frees that data itself and then clears the pointer.
 */
#include "runner/net/http_builtins.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "runner/core/conversions.h"
#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"
#include "runner/net/http_client.h"

namespace {

#define HTTP_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

constexpr int kWebEvent = 62;

// Null covers a missing argument, a value that is not a string and an address with another scheme,
// so callers need only one test.
const char* UrlOf(int argc, RValue* args)
{
    if (argc < 1 || KIND_RValue(&args[0]) != VALUE_STRING) return nullptr;
    const char* url = VXStringText(&args[0]);
    return Http_IsFetchableUrl(url) ? url : nullptr;
}

// A handle argument: anything that is not a number names nothing.
int IndexOf(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        return VXTruncToInt32(REAL_RValue_Ex(v));
    default:
        return -1;
    }
}

SHttpTransfer* Transfer(HTTP_REQ_CONTEXT* req) { return static_cast<SHttpTransfer*>(req); }

// The response headers as a map that lives as long as the request.
int HeaderMap(SHttpTransfer* t)
{
    // The handle is stored on the first call, so asking again neither parses the text again nor
    // makes a second map to free.
    if (t->headerMap >= 0) return t->headerMap;
    t->headerMap = CreateDsMap(0);
    const std::string& text = t->headerText;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        // Only the first ": " splits the line, so "X-Note: a: b" gives the key "X-Note" and the
        // value "a: b".
        const size_t sep = line.find(": ");
        if (sep == std::string::npos) continue;
        AddToDsMap(t->headerMap, line.substr(0, sep).c_str(), line.substr(sep + 2).c_str());
    }
    return t->headerMap;
}

// The transfer's own status: a transfer that got no answer is a failure even though its error
// text fills the body.
double Outcome(SHttpTransfer* t, bool done) { return t->failed || !done ? -1.0 : 0.0; }

// The count that opens the CreateDsMap arguments must match the entries after it, each a key, a
// number and a text or null. An answer with an empty body also gets status -1, while http_status
// still carries the server's code.
int HttpRequestCallback(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex)
{
    SHttpTransfer* t = Transfer(req);
    // The body as text ends at its first zero byte.
    const std::string text(t->body.c_str());
    *mapIndex = CreateDsMap(6, "id", double(req->m_id), nullptr, "url", 0.0, t->url.c_str(), "result", 0.0,
                            text.c_str(), "http_status", double(req->m_status), nullptr, "response_headers",
                            double(HeaderMap(t)), nullptr, "status", Outcome(t, req->m_length > 0), nullptr);
    // The requests started in this file with this callback pass null here, which free accepts.
    std::free(userData);
    req->m_pUserData = nullptr;
    return kWebEvent;
}

// Gives back the use that F_HttpRequest counted on the destination buffer. A handle that no longer
// resolves is ignored.
void ReleaseBuffer(int handle)
{
    IBuffer* b = GetIBuffer(handle);
    if (!b) return;
    if (b->inUseCount <= 0) rel_csol->Output("Decrementing buffer ref count to less than zero\n");
    --b->inUseCount;
}

// Keeps the handle rather than a pointer, so the buffer is looked up afresh when the transfer has
// ended.
struct SBufferTarget {
    int buffer;
};

int HttpBufferRequestCallback(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex)
{
    SHttpTransfer* t = Transfer(req);
    auto* target = static_cast<SBufferTarget*>(userData);
    // Stays 0 as the event's result when the buffer is gone or the transfer failed.
    double position = 0;
    if (IBuffer* b = GetIBuffer(target->buffer); b && !t->failed) {
        const int at = IBuffer::CopyMemoryToBuffer(b, req->m_pData, req->m_length, 0, req->m_length, b->position, true,
                                                   false, false);
        // A negative answer from the copy leaves the position where it was; otherwise the script
        // finds it at the place the copy returned.
        if (at >= 0) b->Seek(eBuffer_Seek_Start, at);
        position = b->position;
    }
    *mapIndex =
        CreateDsMap(8, "id", double(req->m_id), nullptr, "url", 0.0, t->url.c_str(), "result", position, nullptr,
                    "http_status", double(req->m_status), nullptr, "response_headers", double(HeaderMap(t)), nullptr,
                    "status", Outcome(t, req->m_length > 0), nullptr, "contentLength", double(req->m_length), nullptr,
                    "sizeDownloaded", double(req->m_length), nullptr);
    // Done after a failed transfer too, or the buffer would stay counted as in use.
    ReleaseBuffer(target->buffer);
    delete target;
    req->m_pUserData = nullptr;
    return kWebEvent;
}

// The destination is the script's file name: it is put through the save rule again when the
// body is written, so nothing lands outside the save folder whatever the name says.
int HttpGetFileCallback(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex)
{
    SHttpTransfer* t = Transfer(req);
    auto* name = static_cast<std::string*>(userData);
    const std::string path = LoadSave::SaveFileName(name->c_str());
    // The status follows the write here, not the number of bytes received: an answered request
    // whose file could not be written reports -1.
    const bool written = !t->failed && !path.empty() && LoadSave::WriteFile(name->c_str(), req->m_pData, req->m_length);
    *mapIndex = CreateDsMap(6, "id", double(req->m_id), nullptr, "url", 0.0, t->url.c_str(), "result", 0.0,
                            path.c_str(), "http_status", double(req->m_status), nullptr, "response_headers",
                            double(HeaderMap(t)), nullptr, "status", written ? 0.0 : -1.0, nullptr);
    delete name;
    req->m_pUserData = nullptr;
    return kWebEvent;
}

HTTP_BUILTIN(F_HttpGet)
{
    // Set first, so a refused address leaves -1 as the answer.
    result = MakeReal(-1);
    if (const char* url = UrlOf(argc, args))
        result = MakeReal(LoadSave_HTTP_Get(url, 0, HttpRequestCallback, nullptr, nullptr));
}

HTTP_BUILTIN(F_HttpPostString)
{
    result = MakeReal(-1);
    const char* url = UrlOf(argc, args);
    if (!url) return;
    VXTextBuffer body;
    // A value of another type is sent as its text, and a missing one as an empty body.
    if (argc > 1) body.append(&args[1]);
    result = MakeReal(LoadSave_HTTP_Post(url, body.c_str(), HttpRequestCallback, nullptr, nullptr));
}

HTTP_BUILTIN(F_HttpGetFile)
{
    result = MakeReal(-1);
    const char* url = UrlOf(argc, args);
    if (!url || argc < 2) return;
    const char* name = VXGetString(args, 1);
    // Checked before the transfer starts, so a name the save rule refuses costs no request.
    if (!name || LoadSave::SaveFileName(name).empty()) {
        rel_csol->Output("http_get_file: %s is not a file in the save area\n", name ? name : "");
        return;
    }
    // The transfer outlives this call, so the name is copied; HttpGetFileCallback deletes the
    // copy.
    auto* kept = new std::string(name);
    result = MakeReal(LoadSave_HTTP_Get(url, 0, HttpGetFileCallback, nullptr, kept));
}

// The header lines of a map, "Content-Length" written with the length the body resolves to.
std::string HeaderText(RValue* arg, int* bodyLength)
{
    // Held until the text is built, because the nodes are walked twice and must not change in
    // between.
    DS_AutoMutex lock;
    auto* map = static_cast<CDS_Map*>(DS_TableGet(themaps, IndexOf(arg)));
    if (!map) return "";
    // The first pass settles the length before any line is written. With 100 bytes in the buffer,
    // a "Content-Length" of 40 gives 40 and one of 500 gives 100. With no length known yet, the
    // header's own number is taken.
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        if (KIND_RValue(&n->key) != VALUE_STRING || std::strcmp(VXStringText(&n->key), "Content-Length") != 0) continue;
        const int given = IndexOf(&n->value);
        // IndexOf gives -1 for a value that is not a number, so such a length is ignored.
        if (given < 0) continue;
        *bodyLength = *bodyLength == -1 ? given : std::min(*bodyLength, given);
    }
    std::string text;
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        VXTextBuffer key, value;
        key.append(&n->key);
        if (std::strcmp(key.c_str(), "Content-Length") == 0) {
            text += std::string(key.c_str()) + ": " + std::to_string(*bodyLength) + "\r\n";
            continue;
        }
        value.append(&n->value);
        text += std::string(key.c_str()) + ": " + value.c_str() + "\r\n";
    }
    return text;
}

HTTP_BUILTIN(F_HttpRequest)
{
    result = MakeReal(-1);
    if (argc < 4) return;
    // An empty string does not count as a text body; it goes on to the buffer lookup, where
    // IndexOf turns it into -1.
    const bool textBody = KIND_RValue(&args[3]) == VALUE_STRING && VXStringText(&args[3]) && *VXStringText(&args[3]);
    IBuffer* buffer = nullptr;
    int bufferIndex = -1;
    // -1 means that no length is known. It has to be set from the buffer before HeaderText runs,
    // which may lower it and writes it into the header line.
    int bodyLength = -1;
    if (!textBody) {
        bufferIndex = IndexOf(&args[3]);
        buffer = GetIBuffer(bufferIndex);
        if (buffer && buffer->usedSize > 0) bodyLength = buffer->usedSize;
    }
    const std::string headers = HeaderText(&args[2], &bodyLength);
    const char* url = UrlOf(argc, args);
    if (!url) return;
    const char* method = VXGetString(args, 1);
    if (textBody) {
        const char* text = VXStringText(&args[3]);
        const int n = int(std::min<size_t>(std::strlen(text), INT32_MAX));
        // A header can shorten the body but not lengthen it: for "hello", 3 sends "hel" and 10
        // sends all 5 bytes.
        const int length = bodyLength < 0 ? n : std::min(bodyLength, n);
        result = MakeReal(
            LoadSave_HTTP_Request(url, method, headers.c_str(), text, length, HttpRequestCallback, nullptr, nullptr));
    } else if (buffer && buffer->usedSize > 0) {
        // The length never reads past the bytes the buffer holds.
        const int length = bodyLength < 0 ? buffer->usedSize : std::min(bodyLength, buffer->usedSize);
        result = MakeReal(LoadSave_HTTP_Request(url, method, headers.c_str(), buffer->data, length, HttpRequestCallback,
                                                nullptr, nullptr));
    } else if (buffer) {
        // A buffer with no used bytes is the destination of the response, not a body. It is
        // counted as in use until HttpBufferRequestCallback releases it.
        ++buffer->inUseCount;
        result = MakeReal(LoadSave_HTTP_Request(url, method, headers.c_str(), nullptr, -1, HttpBufferRequestCallback,
                                                nullptr, new SBufferTarget{bufferIndex}));
    } else {
        // With neither text nor buffer the body is null, so the client sends none and does not
        // look at bodyLength.
        result = MakeReal(LoadSave_HTTP_Request(url, method, headers.c_str(), nullptr, bodyLength, HttpRequestCallback,
                                                nullptr, nullptr));
    }
}

HTTP_BUILTIN(F_HttpGetRequestCrossorigin) { VXCreateString(&result, ""); }

// Cross-origin settings mean nothing outside a browser.
HTTP_BUILTIN(F_HttpSetRequestCrossorigin) {}

}  // namespace

bool Http_IsFetchableUrl(const char* url)
{
    return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

void InitHttpFunctions()
{
    Function_Add("http_post_string", F_HttpPostString, 2, false);
    Function_Add("http_get", F_HttpGet, 1, false);
    Function_Add("http_get_file", F_HttpGetFile, 2, false);
    Function_Add("http_request", F_HttpRequest, 4, false);
    Function_Add("http_get_request_crossorigin", F_HttpGetRequestCrossorigin, 0, false);
    Function_Add("http_set_request_crossorigin", F_HttpSetRequestCrossorigin, 1, false);
}
