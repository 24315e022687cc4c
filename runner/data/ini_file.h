#pragma once
// The runner's INI document: sections and keys parsed leniently from text, with lookups that
// fall back to defaults, and a writer whose output the parser reads back.
#include <cstdint>

struct IniKey {
    IniKey* next;
    char* name;
    char* value;
};

struct IniSection {
    IniSection* next;
    IniKey* keys;
    char* name;
};

extern int32_t g_LastFileSize;

class IniFile {
public:
    IniFile();
    IniFile(const char* name, bool read);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    void SetText(const char* text);
    bool ReadIniFile();
    IniSection* GetSection(const char* name) const;
    IniKey* GetKey(const char* section, const char* key) const;
    const char* ReadString(const char* section, const char* key, const char* def) const;
    int ReadInt(const char* section, const char* key, int def) const;
    float ReadFloat(const char* section, const char* key, float def) const;
    bool SetKey(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* name);
    // The document's text, ending with a zero byte (free with std::free); written to the save
    // area first when the document changed and has a file name.
    char* WriteIniFile();
    int CalcFileSize() const;

    static char* _sysReadIniFile(const char* name, int* length);
    static bool _sysWriteIniFile(const char* name, const char* text, int length);

    const char* FileName() const { return m_name; }
    bool Changed() const { return m_changed; }

private:
    void Parse();
    void SkipBlanks();
    void ReadSectionHeader();
    void ReadEntry();
    IniSection* AddSection(const char* name, int length);

    char* m_name = nullptr;
    int32_t m_length = 0;
    IniSection* m_sections = nullptr;
    int32_t m_pos = 0;
    char* m_text = nullptr;
    int32_t m_line = 0;
    bool m_changed = false;
};

// The game's options.ini, read at start-up and kept while the game runs; null without one.
extern IniFile* g_pGameINI;
