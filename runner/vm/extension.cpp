/*
 * Holds extension packages as a tree of owned objects: a package owns files, and a file owns
 * functions and constants, in pointer vectors sized by Resize. Assign copies deeply down that
 * tree, and LoadFromExeStream fills a file and its elements from a stream in a fixed field order.
 * Lookups scan in list order and return the first match or null. The pointers they return still
 * belong to the tree and die when an element is cut off or its container cleared.
 */
#include "runner/vm/extension.h"

#include <cstdio>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/random.h"
#include "runner/core/stream.h"

void Extension_SetText(char** slot, const char* text)
{
    // The copy is made before the old text is freed, so text may be the string already in the
    // slot.
    char* copy = text ? VXStrDup(text) : nullptr;
    if (*slot) VXFree(*slot);
    *slot = copy;
}

namespace {

// Null equals nothing, not even another null, so an unnamed element is never found by a null
// search.
bool SameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Resizes an owned array: elements beyond n are destroyed, new positions get fresh elements.
template <typename T>
void Resize(std::vector<T*>& items, int n)
{
    // Elements below both sizes keep their address and content. Going from 5 to 3 deletes items 3
    // and 4 before the vector forgets them; going from 3 to 5 creates items 3 and 4, so no
    // position is left null. A negative n empties the array.
    if (n < 0) n = 0;
    for (size_t i = size_t(n); i < items.size(); ++i) delete items[i];
    size_t old = items.size();
    items.resize(size_t(n));
    for (size_t i = old; i < items.size(); ++i) items[i] = new T();
}

// Gives null for an index out of range; negatives are ruled out before the cast, which would turn
// them into huge values.
template <typename T>
T* At(const std::vector<T*>& items, int i)
{
    return i >= 0 && size_t(i) < items.size() ? items[size_t(i)] : nullptr;
}

// An index out of range is ignored, and a null source leaves the element as it was because Assign
// returns early.
template <typename T>
void CopyInto(std::vector<T*>& items, int i, const T* from)
{
    if (T* to = At(items, i)) to->Assign(from);
}

template <typename T>
void CopyAll(std::vector<T*>& to, const std::vector<T*>& from)
{
    // Elements already present are reused and overwritten, so pointers to them stay valid if the
    // source is at least as long.
    Resize(to, int(from.size()));
    for (size_t i = 0; i < from.size(); ++i) to[i]->Assign(from[i]);
}

void ReadText(CStream* s, char** slot)
{
    // The string read is the caller's to free; the slot gets its own copy.
    char* t = s->ReadString();
    Extension_SetText(slot, t);
    if (t) VXFree(t);
}

}  // namespace

// ---- constants

CExtensionConstant::~CExtensionConstant()
{
    SetName(nullptr);
    SetValue(nullptr);
}

void CExtensionConstant::Assign(const CExtensionConstant* from)
{
    if (!from || from == this) return;
    SetName(from->m_name);
    SetValue(from->m_value);
}

bool CExtensionConstant::LoadFromExeStream(CStream* s)
{
    // Cleared before the version check, so a mismatch leaves an empty constant and not the
    // previous one.
    SetName(nullptr);
    SetValue(nullptr);
    if (s->ReadInteger() != EXTENSION_STREAM_VERSION) return false;
    ReadText(s, &m_name);
    ReadText(s, &m_value);
    return true;
}

// ---- functions

CExtensionFunction::~CExtensionFunction()
{
    SetName(nullptr);
    SetExternalName(nullptr);
    SetScript(nullptr);
}

void CExtensionFunction::Assign(const CExtensionFunction* from)
{
    if (!from || from == this) return;
    SetName(from->m_name);
    SetExternalName(from->m_externalName);
    SetScript(from->m_script);
    m_kind = from->m_kind;
    m_id = from->m_id;
    m_argCount = from->m_argCount;
    // The whole array is copied, not just the first m_argCount types.
    std::memcpy(m_argTypes, from->m_argTypes, sizeof m_argTypes);
    m_returnType = from->m_returnType;
}

bool CExtensionFunction::LoadFromExeStream(CStream* s)
{
    // On a mismatch nothing but the version word has been read and the function keeps its former
    // values.
    if (s->ReadInteger() != EXTENSION_STREAM_VERSION) return false;
    ReadText(s, &m_name);
    ReadText(s, &m_externalName);
    m_kind = s->ReadInteger();
    m_id = s->ReadInteger();
    m_argCount = s->ReadInteger();
    // The stream holds a word for every slot of the array whatever m_argCount says; reading fewer
    // would shift the return type and all that follows.
    for (int& t : m_argTypes) t = s->ReadInteger();
    int r = s->ReadInteger();
    // Any return type other than string is taken as real.
    m_returnType = r == EXTENSION_TYPE_STRING ? EXTENSION_TYPE_STRING : EXTENSION_TYPE_REAL;
    return true;
}

// ---- files

CExtensionFile::~CExtensionFile() { Clear(); }

void CExtensionFile::SetCFunctions(int n) { Resize(m_functions, n); }
CExtensionFunction* CExtensionFile::GetFunction(int i) const { return At(m_functions, i); }
void CExtensionFile::SetFunction(int i, const CExtensionFunction* from) { CopyInto(m_functions, i, from); }
void CExtensionFile::SetCConstants(int n) { Resize(m_constants, n); }
CExtensionConstant* CExtensionFile::GetConstant(int i) const { return At(m_constants, i); }
void CExtensionFile::SetConstant(int i, const CExtensionConstant* from) { CopyInto(m_constants, i, from); }

CExtensionFunction* CExtensionFile::FunctionFindName(const char* name) const
{
    for (CExtensionFunction* f : m_functions)
        if (SameText(f->GetName(), name)) return f;
    return nullptr;
}

CExtensionFunction* CExtensionFile::FunctionFindId(int id) const
{
    for (CExtensionFunction* f : m_functions)
        if (f->GetId() == id) return f;
    return nullptr;
}

CExtensionConstant* CExtensionFile::ConstantFindName(const char* name) const
{
    for (CExtensionConstant* c : m_constants)
        if (SameText(c->GetName(), name)) return c;
    return nullptr;
}

// Also does the destructor's work: the two zero counts delete the owned functions and constants.
void CExtensionFile::Clear()
{
    SetFileName(nullptr);
    SetInit(nullptr);
    SetFinal(nullptr);
    m_kind = 0;
    SetCFunctions(0);
    SetCConstants(0);
}

void CExtensionFile::Assign(const CExtensionFile* from)
{
    if (!from || from == this) return;
    SetFileName(from->m_fileName);
    SetInit(from->m_init);
    SetFinal(from->m_final);
    m_kind = from->m_kind;
    CopyAll(m_functions, from->m_functions);
    CopyAll(m_constants, from->m_constants);
}

bool CExtensionFile::LoadFromExeStream(CStream* s)
{
    // After a version mismatch the file is therefore empty.
    Clear();
    if (s->ReadInteger() != EXTENSION_STREAM_VERSION) return false;
    ReadText(s, &m_fileName);
    m_kind = s->ReadInteger();
    ReadText(s, &m_init);
    ReadText(s, &m_final);
    // Each element needs at least its version word: a count the stream cannot hold is cut.
    int64_t n = s->ReadInteger();
    // With 40 bytes left, a count of 1000 becomes 10, which also keeps a bad count from causing a
    // huge allocation.
    if (n > s->Remaining() / 4) n = s->Remaining() / 4;
    SetCFunctions(int(n));
    for (CExtensionFunction* f : m_functions) f->LoadFromExeStream(s);
    // The limit is worked out afresh, because the functions have used up part of the stream.
    n = s->ReadInteger();
    if (n > s->Remaining() / 4) n = s->Remaining() / 4;
    SetCConstants(int(n));
    for (CExtensionConstant* c : m_constants) c->LoadFromExeStream(s);
    return true;
}

// ---- packages

CExtensionPackage::CExtensionPackage() { NewFolder(); }

CExtensionPackage::~CExtensionPackage()
{
    SetName(nullptr);
    SetFolder(nullptr);
    SetClassName(nullptr);
    // Deletes the files, and each file's destructor frees its functions and constants.
    SetCIncludes(0);
}

// Makes a name such as temp42. It is random and not checked against other packages, so two can get
// the same one.
void CExtensionPackage::NewFolder()
{
    char folder[32];
    std::snprintf(folder, sizeof folder, "temp%d", int(VXRandom(999)));
    SetFolder(folder);
}

void CExtensionPackage::SetCIncludes(int n) { Resize(m_files, n); }
CExtensionFile* CExtensionPackage::GetIncludes(int i) const { return At(m_files, i); }
void CExtensionPackage::SetIncludes(int i, const CExtensionFile* from) { CopyInto(m_files, i, from); }

CExtensionFunction* CExtensionPackage::FunctionFindName(const char* name) const
{
    // Files are searched in order, so when two hold the same name the earlier file wins.
    for (CExtensionFile* f : m_files)
        if (CExtensionFunction* r = f->FunctionFindName(name)) return r;
    return nullptr;
}

CExtensionFunction* CExtensionPackage::FunctionFindId(int id) const
{
    for (CExtensionFile* f : m_files)
        if (CExtensionFunction* r = f->FunctionFindId(id)) return r;
    return nullptr;
}

CExtensionConstant* CExtensionPackage::ConstantFindName(const char* name) const
{
    for (CExtensionFile* f : m_files)
        if (CExtensionConstant* r = f->ConstantFindName(name)) return r;
    return nullptr;
}

void CExtensionPackage::Clear()
{
    SetName(nullptr);
    SetClassName(nullptr);
    // A cleared package gets a new folder name, as a freshly built one does, and is not left
    // without one.
    NewFolder();
    SetCIncludes(0);
}

void CExtensionPackage::Assign(const CExtensionPackage* from)
{
    if (!from || from == this) return;
    SetName(from->m_name);
    // The copy takes over the source's folder name, so both packages then name the same folder.
    SetFolder(from->m_folder);
    SetClassName(from->m_className);
    CopyAll(m_files, from->m_files);
}
