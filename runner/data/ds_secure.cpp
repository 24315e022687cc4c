#include "runner/data/ds_secure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/core/base64.h"
#include "runner/core/checksum.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/whole_file.h"

SSecureMapHooks g_SecureMapHooks;

namespace {

constexpr size_t kHeaderLength = 80;
// Where in the identifier the tag's place is read from, and what the tag's byte is mixed with.
constexpr size_t kPlaceIndex = 11;
constexpr int kMixEven = 0x5d;
constexpr int kMixOdd = 0x2b;

void Digest(const std::string& bytes, uint32_t out[5])
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    // The terminator is part of what is digested.
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(bytes.c_str()), unsigned(bytes.size() + 1));
    SHA1Result(&ctx);
    std::memcpy(out, ctx.Message_Digest, sizeof ctx.Message_Digest);
}

}  // namespace

std::string SecureMap_Header()
{
    std::string id = g_SecureMapHooks.deviceId ? g_SecureMapHooks.deviceId("") : "";
    if (id.empty()) id = "-";
    const size_t n = id.size();
    const size_t p = static_cast<unsigned char>(id[kPlaceIndex % n]) % n;
    const int mixed = int(static_cast<signed char>(id[p])) ^ (p % 2 ? kMixOdd : kMixEven);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%03d", mixed);
    uint32_t a[5], b[5];
    Digest(id.substr(0, p) + tag + id.substr(p), a);
    Digest(tag, b);
    std::string header;
    char word[16];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(word, sizeof word, "%08x", a[i]);
        header += word;
        std::snprintf(word, sizeof word, "%08x", b[i]);
        header += word;
    }
    return header;
}

std::string SecureMap_Encode(int map)
{
    std::string json;
    if (!g_SecureMapHooks.mapToJson || !g_SecureMapHooks.mapToJson(map, &json) || json.empty()) json = "{ }";
    std::vector<char> body(4 * ((json.size() + 1 + 2) / 3) + 1);
    base64_encode(json.c_str(), json.size() + 1, body.data());
    return SecureMap_Header() + body.data();
}

int SecureMap_Decode(const char* bytes, size_t length)
{
    if (!bytes || length < kHeaderLength || !g_SecureMapHooks.jsonToMap) return -1;
    if (std::string(bytes, kHeaderLength) != SecureMap_Header()) return -1;
    const std::string text(bytes + kHeaderLength, length - kHeaderLength);
    std::vector<unsigned char> json(text.size() * 3 / 4 + 4, 0);
    base64_decode(text.c_str(), json.size(), json.data(), true);
    return g_SecureMapHooks.jsonToMap(reinterpret_cast<const char*>(json.data()), -1);
}

namespace {

const char* NameOf(RValue* args, int n)
{
    return KIND_RValue(&args[n]) == VALUE_STRING ? VXStringText(&args[n]) : nullptr;
}

int IndexOf(const RValue* v)
{
    const int kind = KIND_RValue(v);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return -1;
    const double d = REAL_RValue_Ex(v);
    return d >= 0 && d < 2147483647.0 ? int(d) : -1;
}

DS_BUILTIN(F_DsMapSecureSave)
{
    DS_SetReal(result, 0);
    const char* name = NameOf(args, 1);
    if (!name) return;
    const std::string saved = SecureMap_Encode(IndexOf(&args[0]));
    LoadSave::WriteFile(name, saved.data(), int(saved.size()));
}

DS_BUILTIN(F_DsMapSecureSaveBuffer)
{
    DS_SetReal(result, -1);
    const std::string saved = SecureMap_Encode(IndexOf(&args[0]));
    RValue text = MakeUndefined();
    VXCreateString(&text, saved.c_str());
    DS_SetReal(result, VXKVL_BUFFER_Write(IndexOf(&args[1]), eBuffer_Text, &text));
    FREE_RValue(&text);
}

DS_BUILTIN(F_DsMapSecureLoad)
{
    DS_SetReal(result, -1);
    const char* name = NameOf(args, 0);
    if (!name) return;
    int length = 0;
    uint8_t* bytes = LoadSave::ReadSaveFile(name, &length);
    if (!bytes) return;
    DS_SetReal(result, SecureMap_Decode(reinterpret_cast<const char*>(bytes), size_t(length)));
    std::free(bytes);
}

DS_BUILTIN(F_DsMapSecureLoadBuffer)
{
    DS_SetReal(result, -1);
    IBuffer* b = GetIBuffer(IndexOf(&args[0]));
    if (!b || b->position < 0 || b->position > b->usedSize) return;
    const char* at = reinterpret_cast<const char*>(b->data) + b->position;
    DS_SetReal(result, SecureMap_Decode(at, size_t(b->usedSize - b->position)));
}

}  // namespace

void DS_InitSecureMapFunctions()
{
    Function_Add("ds_map_secure_save", F_DsMapSecureSave, 2, true);
    Function_Add("ds_map_secure_load", F_DsMapSecureLoad, 1, true);
    Function_Add("ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1, true);
    Function_Add("ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2, true);
}
