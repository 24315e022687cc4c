/*
 * Fills a table of untyped addresses through which its user reaches the runner: console, memory,
 * script values, HTTP, buffers, maps, files and structs. Some runner functions go in directly,
 * while others get a small wrapper here that fixes an overload, supplies an argument, checks for
 * null or takes a lock. RunnerInterface_Fill writes the slots by their RI_ index. Since the table
 * carries no types, a function's signature here is a contract with whoever calls through the slot.
 */
#include "runner/run/wiring/runner_interface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/builtins/graphics_arrays.h"
#include "runner/core/array.h"
#include "runner/core/base64.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/mutex.h"
#include "runner/core/object_base.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"
#include "runner/draw/sprite_list.h"
#include "runner/net/async_events.h"
#include "runner/net/http_client.h"
#include "runner/net/net_events.h"
#include "runner/platform/dialog_panels.h"
#include "runner/run/wiring/draw_wiring.h"
#include "runner/run/game_file/scripts.h"
#include "runner/script/js_hooks.h"
#include "runner/vm/runner_interface.h"

// Its address, not its value, goes into the table, so users of the table see later changes.
bool g_LiveConnection = false;

namespace {

void ReleaseConsoleOutput(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    // The measuring pass uses up ap, so a second copy is taken first for the pass that writes the
    // text.
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    // A negative length means the format could not be processed; nothing is printed then, but the
    // copied list is still ended below.
    if (n >= 0) {
        char* text = static_cast<char*>(VXAlloc(size_t(n) + 1));
        std::vsnprintf(text, size_t(n) + 1, fmt, again);
        // The finished text is passed as an argument and not as the format, so percent signs in it
        // are not interpreted a second time.
        rel_csol->Output("%s", text);
        VXFree(text);
    }
    va_end(again);
}

void ShowText(const char* text) { ShowMessage("", text ? text : ""); }
void* Alloc(size_t n) { return VXAlloc(n); }
void* Realloc(void* p, size_t n) { return VXRealloc(p, n); }
void Free(void* p) { VXFree(p); }
// Null in gives null out. The copy is on the runner's heap, so it is released through the table's
// free entry.
char* StrDup(const char* s) { return s ? VXStrDup(s) : nullptr; }

double RealOf(const RValue* v) { return REAL_RValue_Ex(v); }
uint32_t KindOf(const RValue* v) { return KIND_RValue(v); }
const char* KindNameOf(const RValue* v) { return KindName(v); }

void CopyValue(RValue* target, const RValue* source)
{
    // The target's old content is released first, so the target must already be a valid value and
    // not raw memory.
    FREE_RValue(target);
    COPY_RValue(target, source);
}
void ReleaseValue(RValue* v) { FREE_RValue(v); }

void Sleep(int64_t us) { Timing_Sleep(us, false); }

// The mutex gets its own copy of the name, so the caller's string need not outlive the call.
// MutexDestroy frees that copy, which means it may only be given mutexes made here.
Mutex* MutexCreate(const char* name) { return new Mutex(name ? VXStrDup(name) : nullptr); }
void MutexDestroy(Mutex* m)
{
    if (!m) return;
    // The name is read and freed before the delete, since afterwards the mutex can no longer be
    // asked for it.
    if (m->GetName()) VXFree(const_cast<char*>(m->GetName()));
    delete m;
}
void MutexLock(Mutex* m)
{
    if (m) m->Lock();
}
void MutexUnlock(Mutex* m)
{
    if (m) m->Unlock();
}

// These three give one overloaded function a separate address for each value type; the parameter
// type picks the overload.
bool AddReal(int map, const char* key, double value) { return F_DsMapAdd_Internal(map, key, value); }
bool AddText(int map, const char* key, const char* value) { return F_DsMapAdd_Internal(map, key, value); }
bool AddInt64(int map, const char* key, int64_t value) { return F_DsMapAdd_Internal(map, key, value, false); }

// Reserves an empty sprite first, so the caller has its index before any bytes arrive. The
// returned record is meant as the user data of a request that ends in ASYNCFunc_SpriteAdd, with
// ASYNCFunc_SpriteCleanup deleting it. The record lists frames before the origin, unlike the
// parameters.
void* CreateSpriteAsync(int* outIndex, int xorigin, int yorigin, int frames, int flags)
{
    const int index = Sprite_AddEmpty();
    if (outIndex) *outIndex = index;
    return new SSpriteWebLoad{index, frames, xorigin, yorigin, flags};
}

// Holds the buffer mutex for a scope, so early returns release it too. If the mutex does not
// exist, nothing is locked.
struct BufferLock {
    BufferLock()
    {
        if (g_pBufferMutex) g_pBufferMutex->Lock();
    }
    ~BufferLock()
    {
        if (g_pBufferMutex) g_pBufferMutex->Unlock();
    }
};

// Copies the used bytes while the lock is held, so the block stays valid after the buffer changes
// or goes. The caller owns the copy and frees it through the table. An empty buffer succeeds with
// a null block and size 0; an unknown handle returns false and writes nothing.
bool BufferGetContent(int buffer, void** block, int* size)
{
    BufferLock lock;
    IBuffer* b = GetIBuffer(buffer);
    if (!b) return false;
    void* copy = nullptr;
    if (b->usedSize > 0) {
        copy = VXAlloc(size_t(b->usedSize));
        std::memcpy(copy, b->data, size_t(b->usedSize));
    }
    if (block) *block = copy;
    if (size) *size = b->usedSize;
    return true;
}

int BufferSetContent(int buffer, int offset, const uint8_t* bytes, int size, bool grow, bool wrap)
{
    BufferLock lock;
    IBuffer* b = GetIBuffer(buffer);
    // An unknown handle gives -1; otherwise the result is whatever the copy returns.
    if (!b) return -1;
    return IBuffer::CopyMemoryToBuffer(b, bytes, size, 0, size, offset, grow, wrap, false);
}

bool BundleExists(const char* name) { return LoadSave::BundleFileExists(name); }
bool SaveExists(const char* name) { return LoadSave::SaveFileExists(name); }
bool BundlePath(char* out, int capacity, const char* name)
{
    // The path functions report success as 0, which is turned into true here; SavePath does the
    // same.
    return LoadSave::_GetBundleFileName(out, capacity, name) == 0;
}
bool SavePath(char* out, int capacity, const char* name)
{
    return LoadSave::_GetSaveFileName(out, capacity, name) == 0;
}

// Adds the path just when the list does not cover it yet, so repeated calls do not pile up
// entries. The last argument marks a directory entry, and the file versions pass false. Null paths
// are ignored in all four functions.
void LoadDirectory(const char* path)
{
    if (path && !IsDirectoryInWhitelist(g_pLoadWhitelist, path)) AddToWhiteList(&g_pLoadWhitelist, path, true);
}
void LoadFile(const char* path)
{
    if (path && !IsFilenameInWhiteList(g_pLoadWhitelist, path)) AddToWhiteList(&g_pLoadWhitelist, path, false);
}
void SaveDirectory(const char* path)
{
    if (path && !IsDirectoryInWhitelist(g_pSaveWhitelist, path)) AddToWhiteList(&g_pSaveWhitelist, path, true);
}
void SaveFile(const char* path)
{
    if (path && !IsFilenameInWhiteList(g_pSaveWhitelist, path)) AddToWhiteList(&g_pSaveWhitelist, path, false);
}

void MapAddBool(int map, const char* key, bool value)
{
    DS_AutoMutex lock;
    AddBoolToDsMap(map, key, value);
}
void MapAddValue(int map, const char* key, const RValue* value)
{
    if (!key || !value) return;
    // The lock spans both the lookup and the add, so the map cannot be destroyed by MapDestroy in
    // between. An unknown map is ignored.
    DS_AutoMutex lock;
    if (GetDsMap(map)) F_DsMapAdd_Internal(map, key, value);
}
void MapDestroy(int map)
{
    DS_AutoMutex lock;
    DestroyDsMap(map);
}

// Releases what the value held, then makes it an object and runs the generic constructor on it
// with no self, no other and no arguments. The value must be initialised before the call.
void StructCreate(RValue* value)
{
    FREE_RValue(value);
    VXSetInstance(value);
    JS_GenericObjectConstructor(*value, nullptr, nullptr, 0, nullptr);
}
// Gives null for a null pointer or a value that is not a struct, which turns the add functions
// below into no-ops in those cases.
VXObjectBase* StructOf(RValue* value) { return value && KIND_RValue(value) == VALUE_OBJECT ? value->pObj : nullptr; }
void StructAddBool(RValue* s, const char* name, bool b)
{
    if (VXObjectBase* o = StructOf(s)) o->Add(name, b, 0);
}
void StructAddDouble(RValue* s, const char* name, double d)
{
    if (VXObjectBase* o = StructOf(s)) o->Add(name, d, 0);
}
void StructAddInt(RValue* s, const char* name, int32_t i)
{
    if (VXObjectBase* o = StructOf(s)) o->Add(name, int(i), 0);
}
void StructAddValue(RValue* s, const char* name, RValue* v)
{
    // The value pointer is tested as well, because it is dereferenced for the add.
    if (VXObjectBase* o = StructOf(s); o && v) o->Add(name, *v, 0);
}
void StructAddString(RValue* s, const char* name, const char* text)
{
    if (VXObjectBase* o = StructOf(s)) o->Add(name, text, 0);
}

template <typename F>
void* Entry(F* f)
{
    // The cast drops the signature, so the compiler cannot notice when a function changes and the
    // caller's idea of it does not.
    return reinterpret_cast<void*>(f);
}

}  // namespace

bool Base64Encode(const void* bytes, size_t count, char* out, size_t capacity)
{
    // Counts whole groups of four output characters and demands one more than the text needs,
    // which leaves room after it. For 3 bytes there is 1 group: capacity 7 gives q = 1 and is
    // refused, capacity 8 gives q = 2 and passes. Nothing is written on refusal.
    const size_t q = capacity / 4;
    const size_t groups = (count + 2) / 3;
    // Zero is tested first because q is unsigned and q - 1 would wrap round to a huge number.
    if (q == 0 || q - 1 < groups) return false;
    base64_encode(bytes, count, out);
    return true;
}

void RunnerInterface_Fill(VXRunnerInterface* t)
{
    // Slots are chosen by index, so the order of these lines is free, but renumbering an RI_
    // constant changes the layout that users of the table rely on.
    void** e = t->entry;
    e[RI_PRINTF] = Entry(VXprintf);
    e[RI_RELEASE_OUTPUT] = Entry(ReleaseConsoleOutput);
    e[RI_SHOW_MESSAGE] = Entry(ShowText);
    e[RI_ERROR] = Entry(VXError);
    e[RI_ALLOC] = Entry(Alloc);
    e[RI_REALLOC] = Entry(Realloc);
    e[RI_FREE] = Entry(Free);
    e[RI_STRDUP] = Entry(StrDup);
    e[RI_GET_BOOL] = Entry(VXGetBool);
    e[RI_GET_FLOAT] = Entry(VXGetFloat);
    e[RI_GET_REAL] = Entry(VXGetReal);
    e[RI_GET_INT32] = Entry(VXGetInt32);
    e[RI_GET_UINT32] = Entry(VXGetUint32);
    e[RI_GET_INT64] = Entry(VXGetInt64);
    e[RI_GET_PTR] = Entry(VXGetPtr);
    e[RI_GET_PTR_OR_INT] = Entry(VXGetPtrOrInt);
    e[RI_GET_STRING] = Entry(VXGetString);
    e[RI_BOOL_RVALUE] = Entry(BOOL_RValue);
    e[RI_REAL_RVALUE] = Entry(RealOf);
    e[RI_PTR_RVALUE] = Entry(PTR_RValue);
    e[RI_INT64_RVALUE] = Entry(INT64_RValue);
    e[RI_INT32_RVALUE] = Entry(INT32_RValue);
    e[RI_HASH_RVALUE] = Entry(HASH_RValue);
    e[RI_SET_RVALUE] = Entry(SET_RValue);
    e[RI_GET_RVALUE] = Entry(GET_RValue);
    e[RI_COPY_RVALUE] = Entry(CopyValue);
    e[RI_KIND_RVALUE] = Entry(KindOf);
    e[RI_RELEASE_RVALUE] = Entry(ReleaseValue);
    // The cast picks one overload by its signature; without it the template could not tell which
    // function is meant.
    e[RI_CREATE_STRING] = Entry(static_cast<void (*)(RValue*, const char*)>(VXCreateString));
    e[RI_CREATE_ARRAY_OF_REALS] = Entry(CreateArrayFrom);
    e[RI_SCRIPT_FIND_ID] = Entry(Script_Find_Id);
    // This slot is set to null explicitly, so it must not be called.
    e[RI_NONE] = nullptr;
    e[RI_FUNCTION_FIND] = Entry(Code_Function_Find);
    e[RI_HTTP_GET] = Entry(LoadSave_HTTP_Get);
    e[RI_HTTP_POST] = Entry(LoadSave_HTTP_Post);
    e[RI_HTTP_REQUEST] = Entry(LoadSave_HTTP_Request);
    e[RI_SPRITE_ADD] = Entry(ASYNCFunc_SpriteAdd);
    e[RI_SPRITE_CLEANUP] = Entry(ASYNCFunc_SpriteCleanup);
    e[RI_CREATE_SPRITE_ASYNC] = Entry(CreateSpriteAsync);
    e[RI_TIME] = Entry(Timing_Time);
    e[RI_SLEEP] = Entry(Sleep);
    e[RI_MUTEX_CREATE] = Entry(MutexCreate);
    e[RI_MUTEX_DESTROY] = Entry(MutexDestroy);
    e[RI_MUTEX_LOCK] = Entry(MutexLock);
    e[RI_MUTEX_UNLOCK] = Entry(MutexUnlock);
    e[RI_ASYNC_EVENT_MAP] = Entry(CreateAsynEventWithDSMap);
    e[RI_ASYNC_EVENT_MAP_BUFFER] = Entry(CreateAsynEventWithDSMapAndBuffer);
    e[RI_CREATE_DS_MAP] = Entry(CreateDsMap);
    e[RI_DS_MAP_ADD_REAL] = Entry(AddReal);
    e[RI_DS_MAP_ADD_STRING] = Entry(AddText);
    e[RI_DS_MAP_ADD_INT64] = Entry(AddInt64);
    e[RI_BUFFER_GET_CONTENT] = Entry(BufferGetContent);
    e[RI_BUFFER_SET_CONTENT] = Entry(BufferSetContent);
    e[RI_CREATE_BUFFER] = Entry(CreateBuffer);
    // This slot and the next hold addresses of variables, not functions; their users read through
    // the pointer to get the current value.
    e[RI_LIVE_CONNECTION] = &g_LiveConnection;
    e[RI_HTTP_ID] = &g_HTTP_ID;
    e[RI_DS_LIST_CREATE] = Entry(dsListCreate);
    e[RI_DS_MAP_ADD_LIST] = Entry(dsMapAddList);
    e[RI_DS_LIST_ADD_MAP] = Entry(dsListAddMap);
    e[RI_DS_MAP_CLEAR] = Entry(dsMapClear);
    e[RI_DS_LIST_CLEAR] = Entry(dsListClear);
    e[RI_BUNDLE_FILE_EXISTS] = Entry(BundleExists);
    e[RI_BUNDLE_FILE_PATH] = Entry(BundlePath);
    e[RI_SAVE_FILE_EXISTS] = Entry(SaveExists);
    e[RI_SAVE_FILE_PATH] = Entry(SavePath);
    e[RI_BASE64_ENCODE] = Entry(Base64Encode);
    e[RI_DS_LIST_ADD_INT64] = Entry(dsListAddInt64);
    e[RI_LOAD_WHITELIST_DIRECTORY] = Entry(LoadDirectory);
    e[RI_LOAD_WHITELIST_FILE] = Entry(LoadFile);
    e[RI_SAVE_WHITELIST_DIRECTORY] = Entry(SaveDirectory);
    e[RI_SAVE_WHITELIST_FILE] = Entry(SaveFile);
    e[RI_KIND_NAME] = Entry(KindNameOf);
    e[RI_DS_MAP_ADD_BOOL] = Entry(MapAddBool);
    e[RI_DS_MAP_ADD_RVALUE] = Entry(MapAddValue);
    e[RI_DS_MAP_DESTROY] = Entry(MapDestroy);
    e[RI_STRUCT_CREATE] = Entry(StructCreate);
    e[RI_STRUCT_ADD_BOOL] = Entry(StructAddBool);
    e[RI_STRUCT_ADD_DOUBLE] = Entry(StructAddDouble);
    e[RI_STRUCT_ADD_INT] = Entry(StructAddInt);
    e[RI_STRUCT_ADD_RVALUE] = Entry(StructAddValue);
    e[RI_STRUCT_ADD_STRING] = Entry(StructAddString);
}
