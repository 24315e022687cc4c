#pragma once
// The extension packages a game brings: groups of files (native libraries or script files) that
// declare functions scripts call under their own names, constants, and each file's
// initialisation and finalisation function. Every class owns the texts it holds (memory-manager
// copies) and every element of its arrays; setters replace and free the old copy.
#include <cstdint>
#include <vector>

class CStream;
class CExtensionPackage;

constexpr int EXTENSION_MAX_ARG_TYPES = 16;
constexpr int EXTENSION_TYPE_STRING = 1;
constexpr int EXTENSION_TYPE_REAL = 2;
// A function of this kind is called as a plain C function; any other kind through the platform's
// second native convention, which is the same here.
constexpr int EXTENSION_KIND_C = 12;
// The version word every record of the stream form starts with.
constexpr int EXTENSION_STREAM_VERSION = 700;

// Replaces *slot by a copy of text (null stays null), freeing the old copy.
void Extension_SetText(char** slot, const char* text);

class CExtensionConstant {
public:
    CExtensionConstant() = default;
    virtual ~CExtensionConstant();
    CExtensionConstant(const CExtensionConstant&) = delete;
    CExtensionConstant& operator=(const CExtensionConstant&) = delete;
    static void Free(CExtensionConstant* c) { delete c; }

    const char* GetName() const { return m_name; }
    void SetName(const char* t) { Extension_SetText(&m_name, t); }
    const char* GetValue() const { return m_value; }
    void SetValue(const char* t) { Extension_SetText(&m_value, t); }

    void Assign(const CExtensionConstant* from);
    bool LoadFromExeStream(CStream* s);

private:
    char* m_name = nullptr;
    char* m_value = nullptr;  // the value as source text
};

class CExtensionFunction {
public:
    CExtensionFunction() = default;
    virtual ~CExtensionFunction();
    CExtensionFunction(const CExtensionFunction&) = delete;
    CExtensionFunction& operator=(const CExtensionFunction&) = delete;
    static void Free(CExtensionFunction* f) { delete f; }

    const char* GetName() const { return m_name; }
    void SetName(const char* t) { Extension_SetText(&m_name, t); }
    const char* GetExternalName() const { return m_externalName; }
    void SetExternalName(const char* t) { Extension_SetText(&m_externalName, t); }
    const char* GetScript() const { return m_script; }
    void SetScript(const char* t) { Extension_SetText(&m_script, t); }
    int GetKind() const { return m_kind; }
    void SetKind(int k) { m_kind = k; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetArgCount() const { return m_argCount; }
    void SetArgCount(int n) { m_argCount = n; }
    int GetReturnType() const { return m_returnType; }
    void SetReturnType(int t) { m_returnType = t; }
    // 2 (a real) for any i outside the sixteen stored types.
    int GetArgType(int i) const { return i >= 0 && i < EXTENSION_MAX_ARG_TYPES ? m_argTypes[i] : EXTENSION_TYPE_REAL; }
    void SetArgType(int i, int t)
    {
        if (i >= 0 && i < EXTENSION_MAX_ARG_TYPES) m_argTypes[i] = t;
    }
    CExtensionPackage* GetPackage() const { return m_package; }
    void SetPackage(CExtensionPackage* p) { m_package = p; }

    void Assign(const CExtensionFunction* from);
    bool LoadFromExeStream(CStream* s);

private:
    char* m_name = nullptr;
    char* m_externalName = nullptr;
    char* m_script = nullptr;
    int m_kind = 0;
    int m_id = 0;
    int m_argCount = -1;
    int m_argTypes[EXTENSION_MAX_ARG_TYPES] = {};
    int m_returnType = EXTENSION_TYPE_REAL;
    CExtensionPackage* m_package = nullptr;  // not owned
};

class CExtensionFile {
public:
    CExtensionFile() = default;
    virtual ~CExtensionFile();
    CExtensionFile(const CExtensionFile&) = delete;
    CExtensionFile& operator=(const CExtensionFile&) = delete;
    static void Free(CExtensionFile* f) { delete f; }

    const char* GetFileName() const { return m_fileName; }
    void SetFileName(const char* t) { Extension_SetText(&m_fileName, t); }
    const char* GetInit() const { return m_init; }
    void SetInit(const char* t) { Extension_SetText(&m_init, t); }
    const char* GetFinal() const { return m_final; }
    void SetFinal(const char* t) { Extension_SetText(&m_final, t); }
    int GetKind() const { return m_kind; }
    void SetKind(int k) { m_kind = k; }

    int GetFunctionsCount() const { return int(m_functions.size()); }
    void SetCFunctions(int n);
    void SetFunctionsCount(int n) { SetCFunctions(n); }
    CExtensionFunction* GetFunction(int i) const;
    CExtensionFunction* GetFunctionsData(int i) const { return GetFunction(i); }
    void SetFunction(int i, const CExtensionFunction* from);
    void SetFunctionsData(int i, const CExtensionFunction* from) { SetFunction(i, from); }

    int GetConstantsCount() const { return int(m_constants.size()); }
    void SetCConstants(int n);
    void SetConstantsCount(int n) { SetCConstants(n); }
    CExtensionConstant* GetConstant(int i) const;
    CExtensionConstant* GetConstantsData(int i) const { return GetConstant(i); }
    void SetConstant(int i, const CExtensionConstant* from);
    void SetConstantsData(int i, const CExtensionConstant* from) { SetConstant(i, from); }

    CExtensionFunction* FunctionFindName(const char* name) const;
    CExtensionFunction* FunctionFindId(int id) const;
    CExtensionConstant* ConstantFindName(const char* name) const;

    void Clear();
    void Assign(const CExtensionFile* from);
    bool LoadFromExeStream(CStream* s);

private:
    char* m_fileName = nullptr;
    char* m_init = nullptr;
    char* m_final = nullptr;
    int m_kind = 0;
    std::vector<CExtensionFunction*> m_functions;
    std::vector<CExtensionConstant*> m_constants;
};

class CExtensionPackage {
public:
    CExtensionPackage();
    virtual ~CExtensionPackage();
    CExtensionPackage(const CExtensionPackage&) = delete;
    CExtensionPackage& operator=(const CExtensionPackage&) = delete;
    static void Free(CExtensionPackage* p) { delete p; }

    const char* GetName() const { return m_name; }
    void SetName(const char* t) { Extension_SetText(&m_name, t); }
    const char* GetFolder() const { return m_folder; }
    void SetFolder(const char* t) { Extension_SetText(&m_folder, t); }
    const char* GetClassName() const { return m_className; }
    void SetClassName(const char* t) { Extension_SetText(&m_className, t); }

    int GetIncludesCount() const { return int(m_files.size()); }
    void SetCIncludes(int n);
    void SetIncludesCount(int n) { SetCIncludes(n); }
    CExtensionFile* GetIncludes(int i) const;
    CExtensionFile* GetIncludesFile(int i) const { return GetIncludes(i); }
    void SetIncludes(int i, const CExtensionFile* from);
    void SetIncludesFile(int i, const CExtensionFile* from) { SetIncludes(i, from); }

    CExtensionFunction* FunctionFindName(const char* name) const;
    CExtensionFunction* FunctionFindId(int id) const;
    CExtensionConstant* ConstantFindName(const char* name) const;

    void Clear();
    void Assign(const CExtensionPackage* from);

private:
    void NewFolder();

    char* m_name = nullptr;
    char* m_folder = nullptr;
    char* m_className = nullptr;
    std::vector<CExtensionFile*> m_files;
};

// The package table the game data filled: one slot per package record, null for a record that
// was absent or a package preparation set aside.
extern int Extension_Main_number;
extern CExtensionPackage** Extension_Main_packages;

// Empties the package table (no slots) and the call tables.
void Extension_Init();

// The id of the first package function of that name with an id of 0 or more (slot order); else
// the last negative id met; -1 when no package has the name.
int Extension_Function_GetId(const char* name);
// The argument count of the function of that id, by the same rule; -100 when none has the id.
int Extension_Function_GetArguments(int id);
// The first non-empty name of a function of that id; else the last name met, or null.
const char* Extension_Function_GetName(int id);
