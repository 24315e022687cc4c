/*
 * Gives scripts a set of ini_ functions that all work on the one document in g_IniFile. Opening a
 * document first closes the current one, and closing writes it out, takes its text and deletes it,
 * in that order. The reading, writing and changing functions report an error and stop when nothing
 * is open. InitIniFunctions binds the handlers to their script names.
 */
#include "runner/data/ini_builtins.h"

#include <cstdio>
#include <cstdlib>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"

IniFile* g_IniFile = nullptr;

namespace {

#define INI_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

// The kind is masked before the test so that flag bits beside it do not matter. Null for a
// non-string makes ini_open do nothing and ini_open_from_string start an empty document.
const char* IniStringOrNull(RValue* args, int n)
{
    return (args[n].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[n]) : nullptr;
}

char* CloseAndTakeText()
{
    if (!g_IniFile) return nullptr;
    // WriteIniFile returns a separate copy, so the text outlives the document deleted next; the
    // caller must free it.
    char* text = g_IniFile->WriteIniFile();
    delete g_IniFile;
    g_IniFile = nullptr;
    return text;
}

bool ReadyToRead()
{
    if (g_IniFile) return true;
    VXError("Trying to read from undefined INI file");
    return false;
}

bool ReadyToWrite()
{
    if (g_IniFile) return true;
    VXError("Trying to write to undefined INI file");
    return false;
}

bool ReadyToChange()
{
    if (g_IniFile) return true;
    VXError("Trying to change undefined INI file");
    return false;
}

void SetRealText(const char* section, const char* key, double value)
{
    char text[256];
    // Six decimals are kept, so 2.5 is stored as 2.500000.
    std::snprintf(text, sizeof text, "%f", value);
    g_IniFile->SetKey(section, key, text);
}

INI_BUILTIN(F_IniOpen)
{
    (void)result;
    VXKVL_ini_open(IniStringOrNull(args, 0));
}

INI_BUILTIN(F_IniOpenFromString)
{
    (void)result;
    VXKVL_ini_open_from_string(IniStringOrNull(args, 0));
}

INI_BUILTIN(F_IniClose)
{
    (void)args;
    char* text = VXKVL_ini_close();
    VXCreateString(&result, text ? text : "");
    std::free(text);
}

INI_BUILTIN(F_IniReadString)
{
    if (!ReadyToRead()) return;
    const char* section = VXGetString(args, 0);
    const char* key = VXGetString(args, 1);
    if (IniKey* k = g_IniFile->GetKey(section, key)) VXCreateString(&result, k->value);
    else VXCreateString(&result, VXGetString(args, 2));
}

INI_BUILTIN(F_IniReadReal)
{
    double def = VXGetReal(args, 2);
    // The default is set before the check, so that a read with no open document still yields it.
    result = MakeReal(def);
    if (!ReadyToRead()) return;
    result = MakeReal(VXKVL_ini_read_real(VXGetString(args, 0), VXGetString(args, 1), def));
}

INI_BUILTIN(F_IniWriteString)
{
    (void)result;
    if (!ReadyToWrite()) return;
    const char* section = VXGetString(args, 0);
    const char* key = VXGetString(args, 1);
    g_IniFile->SetKey(section, key, VXGetString(args, 2));
}

INI_BUILTIN(F_IniWriteReal)
{
    (void)result;
    if (!ReadyToWrite()) return;
    const char* section = VXGetString(args, 0);
    const char* key = VXGetString(args, 1);
    SetRealText(section, key, VXGetReal(args, 2));
}

INI_BUILTIN(F_IniKeyExists)
{
    result = MakeReal(0);
    if (!ReadyToRead()) return;
    const char* section = VXGetString(args, 0);
    const char* key = VXGetString(args, 1);
    result = MakeReal(g_IniFile->GetKey(section, key) ? 1 : 0);
}

INI_BUILTIN(F_IniSectionExists)
{
    result = MakeReal(0);
    if (!ReadyToRead()) return;
    result = MakeReal(g_IniFile->GetSection(VXGetString(args, 0)) ? 1 : 0);
}

INI_BUILTIN(F_IniKeyDelete)
{
    (void)result;
    if (!ReadyToChange()) return;
    const char* section = VXGetString(args, 0);
    const char* key = VXGetString(args, 1);
    g_IniFile->DeleteKey(section, key);
}

INI_BUILTIN(F_IniSectionDelete)
{
    (void)result;
    if (!ReadyToChange()) return;
    g_IniFile->DeleteSection(VXGetString(args, 0));
}

}  // namespace

void Ini_CloseCurrent() { std::free(CloseAndTakeText()); }

void VXKVL_ini_open(const char* name)
{
    // A missing name returns before the close, so the current document stays open.
    if (!name || !*name) return;
    // Closing first saves pending edits, so reopening the same file reads them back.
    Ini_CloseCurrent();
    g_IniFile = new IniFile(name, false);
}

void VXKVL_ini_open_from_string(const char* text)
{
    Ini_CloseCurrent();
    // Without a file name this document is never written to disk, so a script that wants its edits
    // must take the text from ini_close.
    g_IniFile = new IniFile();
    g_IniFile->SetText(text ? text : "");
}

char* VXKVL_ini_close() { return CloseAndTakeText(); }

double VXKVL_ini_read_real(const char* section, const char* key, double def)
{
    if (!ReadyToRead()) return def;
    IniKey* k = g_IniFile->GetKey(section, key);
    // std::atof reads the leading number: "12px" gives 12, while "abc" gives 0 and not the
    // default.
    return k ? std::atof(k->value) : def;
}

void VXKVL_ini_write_real(const char* section, const char* key, double value)
{
    if (!ReadyToWrite()) return;
    SetRealText(section, key, value);
}

void InitIniFunctions()
{
    // The number has to match the arguments the handler reads from args: ini_read_string reads
    // args 0 to 2, hence 3.
    Function_Add("ini_open_from_string", F_IniOpenFromString, 1, false);
    Function_Add("ini_open", F_IniOpen, 1, false);
    Function_Add("ini_close", F_IniClose, 0, false);
    Function_Add("ini_read_string", F_IniReadString, 3, false);
    Function_Add("ini_read_real", F_IniReadReal, 3, false);
    Function_Add("ini_write_string", F_IniWriteString, 3, false);
    Function_Add("ini_write_real", F_IniWriteReal, 3, false);
    Function_Add("ini_key_exists", F_IniKeyExists, 2, false);
    Function_Add("ini_section_exists", F_IniSectionExists, 1, false);
    Function_Add("ini_key_delete", F_IniKeyDelete, 2, false);
    Function_Add("ini_section_delete", F_IniSectionDelete, 1, false);
}
