// Web addresses, Base64, MD5 and SHA-1 of texts and files, and analytics events with values.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "runner/builtins/platform_builtins_internal.h"
#include "runner/core/base64.h"
#include "runner/core/checksum.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/utf8.h"
#include "runner/data/file_stream.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"
#include "runner/platform/service_hooks.h"

namespace {

// Implements the script functions that open web addresses, convert Base64, digest texts and files,
// and send analytics events. Text arguments come in through PlatformText, which turns a null
// string into "", and answers go out through Platform_SetReal or Platform_SetText, which free the
// old result first. The six digest functions differ only in the flags they hand to DigestOfText or
// DigestOfFile, and both of those feed a Digest and return its hex text. The two longer URL
// functions forward to F_Vexo_OpenURL, so its checks hold for them too.
const char* PlatformText(RValue* args, int i)
{
    const char* t = VXGetString(args, i);
    return t ? t : "";
}

// Only web addresses reach the desktop's opener: anything else a script makes could open a local
// file, a mail composer or another program registered for its scheme.
bool IsWebAddress(const char* url)
{
    for (const char* scheme : {"http:", "https:"})
        if (strncasecmp(url, scheme, std::strlen(scheme)) == 0) return true;
    return false;
}

// One running digest, MD5 or SHA-1, chosen at construction. Only the chosen context is
// initialised, so sha1 must not change afterwards. Call Add any number of times, then Hex once,
// because Hex finalises the context.
struct Digest {
    bool sha1;
    MD5_CTX md5;
    SHA1Context sha;
    explicit Digest(bool useSha1) : sha1(useSha1)
    {
        if (sha1) SHA1Reset(&sha);
        else MD5Init(&md5);
    }
    void Add(const void* bytes, size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        // The digest contexts count in 32-bit steps.
        while (n > 0) {
            // At most 268,435,456 bytes go in per step: 300,000,000 bytes are fed as 268,435,456
            // and then 31,564,544. The cast to unsigned cannot lose bits, as n is below the limit
            // there.
            unsigned int k = n > 0x10000000u ? 0x10000000u : unsigned(n);
            if (sha1) SHA1Input(&sha, p, k);
            else MD5Update(&md5, p, k);
            p += k;
            n -= k;
        }
    }
    std::string Hex()
    {
        // Room for the 40 digits of SHA-1 and a terminator. MD5 fills 32, and the zeros behind
        // them end the text.
        char text[41] = {};
        if (sha1) {
            SHA1Result(&sha);
            // Size 9 is eight digits plus a terminator, which the next word overwrites; the last
            // word starts at 32 and ends the text at 40. The %08x keeps leading zeros, so 0x1a
            // becomes 0000001a.
            for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", sha.Message_Digest[i]);
        } else {
            MD5Final(&md5);
            for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", md5.digest[i]);
        }
        return text;
    }
};

// The same text digests differently in the two forms: "A" is the byte 41 as UTF-8 and the bytes 41
// 00 as 16-bit units. No terminator is included, and an empty text still gives a full-length
// digest, that of zero bytes.
std::string DigestOfText(const char* text, bool sha1, bool units16)
{
    Digest d(sha1);
    if (units16) {
        std::string units = TextAs16BitUnits(text);
        d.Add(units.data(), units.size());
    } else {
        d.Add(text, std::strlen(text));
    }
    return d.Hex();
}

// A saved file wins over a game file of the same name; a missing or unreadable one gives "".
std::string DigestOfFile(const char* name, bool sha1)
{
    if (LoadSave::SaveFileExists(name)) {
        char path[2048];
        LoadSave::_GetSaveFileName(path, sizeof path, name);
        FILE* f = std::fopen(path, "rb");
        if (!f) return "";
        Digest d(sha1);
        // A saved file is read in blocks, so its size does not matter to memory; a game file below
        // is digested from the buffer its handle already holds.
        unsigned char block[2048];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) d.Add(block, n);
        std::fclose(f);
        return d.Hex();
    }
    if (!LoadSave::BundleFileExists(name)) return "";
    char path[2048];
    LoadSave::_GetBundleFileName(path, sizeof path, name);
    _VXFILE* f = LoadSave::fopen(path, "rb");
    if (!f) return "";
    Digest d(sha1);
    d.Add(f->buffer.data(), f->buffer.size());
    // Closed only after Add has read the buffer, which belongs to the handle.
    LoadSave::fclose(f);
    return d.Hex();
}

}  // namespace

// U+00E9 gives the bytes E9 00. U+1F600 gives 00 F6 01 00, the units F600 and 0001, which are not
// UTF-16 surrogates. Null counts as empty, and a code point of 0 ends the loop.
std::string TextAs16BitUnits(const char* text)
{
    std::string units;
    const char* p = text ? text : "";
    for (uint32_t c; (c = utf8_extract_char(&p)) != 0;) {
        units += char(c & 0xFF);
        units += char((c >> 8) & 0xFF);
        if (c > 0xFFFF) {
            units += char((c >> 16) & 0xFF);
            units += char((c >> 24) & 0xFF);
        }
    }
    return units;
}

// Each unit is two bytes, so half the size is the count; a code point above FFFF counts as two.
int CountNum16BitChars(const char* text) { return int(TextAs16BitUnits(text).size() / 2); }

PLATFORM_BUILTIN(F_Vexo_OpenURL)
{
    // Set first, so every way out below answers 0, whether or not an address was opened.
    Platform_SetReal(result, 0);
    if (argc != 1) {
        VXError("Illegal argument count");
        return;
    }
    if (KIND_RValue(&args[0]) != VALUE_STRING) {
        VXError("Illegal argument type");
        return;
    }
    const char* url = PlatformText(args, 0);
    const char* colon = std::strchr(url, ':');
    // A colon at index 1, as in "C:/a.txt", is taken for a drive letter and not for a scheme.
    if (!colon || colon == url + 1) {
        // A file name, or a drive letter: only what the save area or the game's files hold, and
        // those never leave for the desktop's opener here.
        if (!LoadSave::SaveFileExists(url) && !LoadSave::BundleFileExists(url))
            VXError(
                "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or "
                "included file.");
        return;
    }
    // Tested before the web check so that a file address raises a script error. Other schemes,
    // such as ftp:, only get the console line below.
    if (strncasecmp(url, "file:/", 6) == 0) {
        VXError("file URI protocol not support.");
        return;
    }
    if (IsWebAddress(url)) OpenURL(url);
    else dbg_csol->Output("url_open: only http and https addresses are opened, not %s\n", url);
}

// Passes on a count of 1 however many arguments came, since F_Vexo_OpenURL accepts exactly one;
// the extra ones are ignored. With none it passes 0 and the count error is raised there.
PLATFORM_BUILTIN(F_Vexo_OpenURL_ext) { F_Vexo_OpenURL(result, self, other, argc > 0 ? 1 : 0, args); }
PLATFORM_BUILTIN(F_Vexo_OpenURL_full) { F_Vexo_OpenURL(result, self, other, argc > 0 ? 1 : 0, args); }

PLATFORM_BUILTIN(F_Vexo_Base64Encode)
{
    const char* text = PlatformText(args, 0);
    size_t n = std::strlen(text);
    // Four characters for each started group of three bytes, plus a terminator: 5 bytes need 4 * 2
    // + 1 = 9. Empty text leaves the single zero, which reads as "".
    std::vector<char> out(4 * ((n + 2) / 3) + 1, '\0');
    base64_encode(text, n, out.data());
    Platform_SetText(result, out.data());
}

PLATFORM_BUILTIN(F_Vexo_Base64Decode)
{
    // Characters outside the alphabet are skipped and the first "=" ends the data.
    std::string clean;
    for (const char* p = PlatformText(args, 0); *p && *p != '='; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '/') clean += *p;
    // Zero-filled with spare room, so a terminator follows the data: 8 characters decode to 6
    // bytes and get 10.
    std::vector<unsigned char> out(3 * clean.size() / 4 + 4, 0);
    base64_decode(clean.c_str(), out.size(), out.data(), true);
    // Taken as a C string, so the answer ends at the first zero byte in the decoded data.
    Platform_SetText(result, reinterpret_cast<const char*>(out.data()));
}

PLATFORM_BUILTIN(F_Vexo_MD5Utf8) { Platform_SetText(result, DigestOfText(PlatformText(args, 0), false, false)); }
PLATFORM_BUILTIN(F_Vexo_MD5Unicode) { Platform_SetText(result, DigestOfText(PlatformText(args, 0), false, true)); }
PLATFORM_BUILTIN(F_Vexo_MD5File) { Platform_SetText(result, DigestOfFile(PlatformText(args, 0), false)); }
PLATFORM_BUILTIN(F_Vexo_SHA1Utf8) { Platform_SetText(result, DigestOfText(PlatformText(args, 0), true, false)); }
PLATFORM_BUILTIN(F_Vexo_SHA1Unicode) { Platform_SetText(result, DigestOfText(PlatformText(args, 0), true, true)); }
PLATFORM_BUILTIN(F_Vexo_SHA1File) { Platform_SetText(result, DigestOfFile(PlatformText(args, 0), true)); }

PLATFORM_BUILTIN(F_Vexo_AnalyticsEventExt)
{
    std::string event = argc > 0 ? PlatformText(args, 0) : "";
    std::vector<SKeyValueNumber> pairs;
    // One bad pair drops the whole event. The loop still runs to its end, so the error is raised
    // once however many pairs are bad.
    bool malformed = false;
    // Pairs start after the event name: with argc 5 they are arguments 1 and 2, then 3 and 4. The
    // bound keeps args[i + 1] inside the array, so a last name without a value is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (KIND_RValue(&args[i]) == VALUE_STRING && KIND_RValue(&args[i + 1]) == VALUE_REAL)
            pairs.push_back({PlatformText(args, i), args[i + 1].val});
        else malformed = true;
    }
    if (malformed) {
        VXError("malformed analytics parameter must be string, number pair");
        return;
    }
    // An event name with no pairs goes out through the plain call, so the extended one gets at
    // least one pair.
    if (pairs.empty()) VXAnalyticsEvent(event.c_str());
    else VXAnalyticsEventExt(event.c_str(), int(pairs.size()), pairs.data());
}
