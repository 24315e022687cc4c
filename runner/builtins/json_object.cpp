/*
 * Puts a JSON object with parse and stringify on the global object and implements both. Writing
 * hands the first argument to the shared value-to-text mapping; reading turns the argument into a
 * string, runs the json-c tokener over it, and maps the resulting tree to script objects and
 * arrays.
 */
#include "runner/builtins/json_object.h"

#include <json-c/json.h>

#include <cstdio>
#include <string>

#include "runner/builtins/json_mapping.h"
#include "runner/core/array.h"
#include "runner/core/object_base.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_object.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Arguments after the first are ignored. A value with no JSON form, such as undefined, gives the
// text "null", as a call without arguments does.
void JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    std::string text = argc > 0 ? JSON_ValueText(&args[0]) : "null";
    FREE_RValue(&result);
    VXCreateString(&result, text.c_str());
}

void JS_JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue arg = argc > 0 ? args[0] : MakeUndefined();
    RValue str = MakeUndefined();
    int status = F_JS_ToString(&str, &arg);
    if (status == JS_PENDING_EXCEPTION) return;
    if (status != JS_OK || KIND_RValue(&str) != VALUE_STRING) {
        FREE_RValue(&str);
        JSThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    }
    std::string text = VXStringText(&str) ? VXStringText(&str) : "";
    FREE_RValue(&str);

    json_tokener* tok = json_tokener_new();
    // Length -1 makes json-c read up to and including the terminating NUL, which is what completes
    // a bare number such as 12.
    json_object* tree = json_tokener_parse_ex(tok, text.c_str(), -1);
    // The error code decides success, not the tree: the text null parses to a null tree, which
    // json_parse maps to a null pointer value.
    enum json_tokener_error error = json_tokener_get_error(tok);
    size_t end = json_tokener_get_parse_end(tok);
    json_tokener_free(tok);
    // Blanks may follow the value; anything else is where the parser had to stop.
    size_t rest = end;
    while (rest < text.size() && IsBlank(text[rest])) ++rest;
    if (error == json_tokener_success && rest < text.size()) {
        json_object_put(tree);
        char message[128];
        std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      int(end));
        JSThrowSyntaxError(message);
    }
    if (error != json_tokener_success) {
        json_object_put(tree);
        // Input that merely ends too early, like "[1,", stops at the text's length, so it has no
        // offending character to report and gets the general message.
        if (end < text.size()) {
            char message[128];
            std::snprintf(message, sizeof message,
                          "JSON.parse - unexpected non-whitespace character at pos %d of input", int(end));
            JSThrowSyntaxError(message);
        }
        JSThrowSyntaxError("JSON.parse - error parsing input data");
    }
    RValue value = MakeUndefined();
    json_parse(tree, &value);
    json_object_put(tree);
    FREE_RValue(&result);
    result = value;
}

void JS_JSONObjectSetup()
{
    VXObjectBase* json = JS_NewPlainObject();
    json->m_classTag = "JSON";
    // Both methods and the global entry can be replaced or reconfigured by scripts, but are not
    // marked enumerable.
    constexpr int kMethod = ERV_Configurable | ERV_Writable;
    json->Add("parse", static_cast<VXObjectBase*>(JS_SetupFunction(JS_JSON_parse, 0, false)), kMethod);
    json->Add("stringify", static_cast<VXObjectBase*>(JS_SetupFunction(JS_JSON_stringify, 0, false)), kMethod);
    g_pGlobal->Add("JSON", json, kMethod);
}
