/*
 * Turns INI text into a linked list of sections, each with a linked list of keys, and back into
 * text. The text, from a file or from SetText, lives in m_text only while Parse walks it with
 * m_pos; names and values are copied out. New sections and keys go to the front of their lists, so
 * lookups meet the latest one first. Edits set m_changed, and WriteIniFile saves a named document
 * with that mark. The destructor saves nothing, so WriteIniFile must come before deletion.
 */
#include "runner/data/ini_file.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"

IniFile* g_pGameINI = nullptr;
int32_t g_LastFileSize = 0;

namespace {

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsComment(char c) { return c == '#' || c == ';'; }

// Names and values made here come from std::malloc and must go back through std::free, while the
// section and key nodes use new and delete.
char* CopyText(const char* text, size_t n)
{
    auto* out = static_cast<char*>(std::malloc(n + 1));
    std::memcpy(out, text, n);
    out[n] = '\0';
    return out;
}
char* CopyText(const char* text) { return CopyText(text ? text : "", text ? std::strlen(text) : 0); }

void FreeKeys(IniKey* k)
{
    while (k) {
        IniKey* next = k->next;
        std::free(k->name);
        std::free(k->value);
        delete k;
        k = next;
    }
}

}  // namespace

IniFile::IniFile() = default;

// The flag is ignored and the file is read either way. When there is none, the document starts
// empty but keeps its name, so a later write can create the file.
IniFile::IniFile(const char* name, bool)
{
    m_name = CopyText(name);
    ReadIniFile();
}

IniFile::~IniFile()
{
    while (IniSection* s = m_sections) {
        m_sections = s->next;
        FreeKeys(s->keys);
        std::free(s->name);
        delete s;
    }
    std::free(m_name);
    std::free(m_text);
}

char* IniFile::_sysReadIniFile(const char* name, int* length)
{
    // A file in the save area hides a bundle file of the same name, so that what the document
    // wrote earlier is read back.
    if (LoadSave::SaveFileExists(name)) return reinterpret_cast<char*>(LoadSave::ReadSaveFile(name, length));
    // A file in neither place is a new document, not a failed read worth a line.
    struct stat st;
    const std::string asWritten = Files_ReadableAsWritten(name);
    if (!LoadSave::BundleFileExists(name) && (asWritten.empty() || stat(asWritten.c_str(), &st) != 0)) {
        if (length) *length = 0;
        return nullptr;
    }
    return reinterpret_cast<char*>(LoadSave::ReadBundleFile(name, length));
}

bool IniFile::_sysWriteIniFile(const char* name, const char* text, int length)
{
    return LoadSave::WriteFile(name, text, length);
}

void IniFile::SetText(const char* text)
{
    std::free(m_text);
    m_text = CopyText(text);
    m_length = static_cast<int32_t>(std::strlen(m_text));
    g_LastFileSize = m_length;
    ReadIniFile();
}

bool IniFile::ReadIniFile()
{
    if (!m_text) {
        if (!m_name) return false;
        int length = 0;
        char* data = _sysReadIniFile(m_name, &length);
        if (!data) return false;
        m_text = data;
        m_length = length;
        g_LastFileSize = length;
    }
    Parse();
    std::free(m_text);
    m_text = nullptr;
    return true;
}

// Skips blanks, and a comment wherever a blank could stand runs to the end of its line.
void IniFile::SkipBlanks()
{
    while (m_pos < m_length) {
        char c = m_text[m_pos];
        if (IsBlank(c)) {
            // ReadEntry compares this count to see whether a value is on the same line as its '='.
            if (c == '\n') ++m_line;
            ++m_pos;
        } else if (IsComment(c)) {
            while (m_pos < m_length && m_text[m_pos] != '\n') ++m_pos;
        } else {
            break;
        }
    }
}

IniSection* IniFile::AddSection(const char* name, int length)
{
    auto* s = new IniSection{m_sections, nullptr, CopyText(name, static_cast<size_t>(length))};
    m_sections = s;
    return s;
}

void IniFile::ReadSectionHeader()
{
    // The name is taken exactly as it stands between the brackets, blanks included, so "[ a ]" is
    // named " a ".
    int start = ++m_pos;
    while (m_pos < m_length && m_text[m_pos] != ']') ++m_pos;
    if (m_pos >= m_length) {
        // A header that never closes ends the document.
        m_pos = m_length;
        return;
    }
    AddSection(m_text + start, m_pos - start);
    ++m_pos;
}

void IniFile::ReadEntry()
{
    int start = m_pos;
    while (m_pos < m_length && m_text[m_pos] != '=') ++m_pos;
    if (m_pos >= m_length) return;
    // Blanks before the '=' are trimmed but inner ones stay: "a b = 5" gives the name "a b".
    int end = m_pos;
    while (end > start && (IsBlank(m_text[end - 1]) || IsComment(m_text[end - 1]))) --end;
    for (int i = start; i < end; ++i)
        if (m_text[i] == '\n') ++m_line;
    ++m_pos;
    // Taken after the lines of the name are counted, so that only a line end between '=' and the
    // value marks the value as empty.
    int lineBefore = m_line;
    SkipBlanks();
    // An empty value (or only a comment) leaves no key behind.
    if (m_line != lineBefore || m_pos >= m_length) return;
    int vstart, vend;
    char c = m_text[m_pos];
    if (c == '"' || c == '\'') {
        // A quoted value ends at the same quote or at the line end, and the rest of the line is
        // dropped. Comment signs and outer blanks inside it survive: x="a;b" gives a;b.
        vstart = ++m_pos;
        while (m_pos < m_length && m_text[m_pos] != c && m_text[m_pos] != '\n') ++m_pos;
        vend = m_pos;
        while (m_pos < m_length && m_text[m_pos] != '\n') ++m_pos;
    } else {
        // Unquoted, "k = 10 ; ten" stops at the comment sign and loses the blank before it, giving
        // 10.
        vstart = m_pos;
        while (m_pos < m_length && m_text[m_pos] != '\n' && !IsComment(m_text[m_pos])) ++m_pos;
        vend = m_pos;
        // A line end of CR LF leaves the CR before the LF: it is a blank like the others.
        while (vend > vstart && (m_text[vend - 1] == ' ' || m_text[vend - 1] == '\t' || m_text[vend - 1] == '\r'))
            --vend;
    }
    if (m_sections == nullptr) return;
    auto* k = new IniKey{m_sections->keys, CopyText(m_text + start, static_cast<size_t>(end - start)),
                         CopyText(m_text + vstart, static_cast<size_t>(vend - vstart))};
    m_sections->keys = k;
}

void IniFile::Parse()
{
    m_pos = 0;
    m_line = 0;
    if (m_length >= 3 && static_cast<uint8_t>(m_text[0]) == 0xEF && static_cast<uint8_t>(m_text[1]) == 0xBB &&
        static_cast<uint8_t>(m_text[2]) == 0xBF)
        m_pos = 3;
    // Anything before the first '[' is passed over, as an entry there would have no section to
    // join. Blanks and comments go first, so that a '[' inside a leading comment is not taken for
    // a header.
    SkipBlanks();
    while (m_pos < m_length && m_text[m_pos] != '[') ++m_pos;
    if (m_pos >= m_length) return;
    ReadSectionHeader();
    while (m_pos < m_length) {
        SkipBlanks();
        if (m_pos >= m_length) break;
        if (m_text[m_pos] == '[') ReadSectionHeader();
        else {
            int before = m_pos;
            ReadEntry();
            if (m_pos == before || m_pos >= m_length) {
                if (m_pos == before) break;
            }
        }
    }
}

IniSection* IniFile::GetSection(const char* name) const
{
    if (!name) return nullptr;
    for (IniSection* s = m_sections; s; s = s->next)
        if (std::strcmp(s->name, name) == 0) return s;
    return nullptr;
}

IniKey* IniFile::GetKey(const char* section, const char* key) const
{
    IniSection* s = GetSection(section);
    if (!s || !key) return nullptr;
    for (IniKey* k = s->keys; k; k = k->next)
        if (std::strcmp(k->name, key) == 0) return k;
    return nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* def) const
{
    IniKey* k = GetKey(section, key);
    // The value still belongs to the document; setting or deleting the key frees it.
    return k ? k->value : def;
}

int IniFile::ReadInt(const char* section, const char* key, int def) const
{
    IniKey* k = GetKey(section, key);
    // The default is for a missing key only: "12px" gives 12 and "abc" gives 0.
    return k ? static_cast<int>(std::strtol(k->value, nullptr, 10)) : def;
}

float IniFile::ReadFloat(const char* section, const char* key, float def) const
{
    IniKey* k = GetKey(section, key);
    return k ? std::strtof(k->value, nullptr) : def;
}

bool IniFile::SetKey(const char* section, const char* key, const char* value)
{
    m_changed = true;
    if (!section || !key) return false;
    // This section is a command and is not stored here. The flush writes a named document even
    // when no key was edited, since the changed mark is already set.
    if (std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (std::strcmp(key, "INI_FILE_FLUSH") == 0 && value && std::strcmp(value, "NOW") == 0)
            std::free(WriteIniFile());
        return true;
    }
    if (IniKey* k = GetKey(section, key)) {
        std::free(k->value);
        k->value = CopyText(value);
        return true;
    }
    IniSection* s = GetSection(section);
    if (!s) s = AddSection(section, static_cast<int>(std::strlen(section)));
    s->keys = new IniKey{s->keys, CopyText(key), CopyText(value)};
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key)
{
    IniSection* s = GetSection(section);
    if (!s || !key) return false;
    // Walking the links and not the nodes lets the first key be unlinked in the same way as a
    // later one.
    for (IniKey** at = &s->keys; *at; at = &(*at)->next) {
        if (std::strcmp((*at)->name, key) == 0) {
            IniKey* k = *at;
            *at = k->next;
            k->next = nullptr;
            FreeKeys(k);
            m_changed = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* name)
{
    if (!name) return false;
    for (IniSection** at = &m_sections; *at; at = &(*at)->next) {
        if (std::strcmp((*at)->name, name) == 0) {
            IniSection* s = *at;
            *at = s->next;
            FreeKeys(s->keys);
            std::free(s->name);
            delete s;
            m_changed = true;
            return true;
        }
    }
    return false;
}

int IniFile::CalcFileSize() const
{
    size_t n = 0;
    for (IniSection* s = m_sections; s; s = s->next) {
        // The 4 covers the brackets and CR LF, the 5 below '=', two quotes and CR LF: section a
        // with b="1" takes 5 + 7 = 12 bytes.
        n += std::strlen(s->name) + 4;
        for (IniKey* k = s->keys; k; k = k->next) n += std::strlen(k->name) + std::strlen(k->value) + 5;
    }
    return static_cast<int>(n);
}

char* IniFile::WriteIniFile()
{
    std::string text;
    text.reserve(static_cast<size_t>(CalcFileSize()));
    for (IniSection* s = m_sections; s; s = s->next) {
        text += '[';
        text += s->name;
        text += "]\r\n";
        // Quoting every value keeps outer blanks and comment signs through the next parse.
        for (IniKey* k = s->keys; k; k = k->next) {
            text += k->name;
            text += "=\"";
            text += k->value;
            text += "\"\r\n";
        }
    }
    if (m_changed && m_name && *m_name) {
        // Keeping the changed mark on a failed write lets a later close try again.
        if (_sysWriteIniFile(m_name, text.data(), static_cast<int>(text.size()))) m_changed = false;
    }
    return CopyText(text.data(), text.size());
}
