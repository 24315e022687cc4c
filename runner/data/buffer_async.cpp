/*
 * Collects the files of save and load requests in static lists and later does their file work. A
 * save or load outside a group goes through Kick at once; inside one it waits for the group's end.
 * Kick turns a list into a job for the installed queue hook; BufferAsync_Run then moves the bytes,
 * and BufferAsync_Finish builds the event's map. A load raises its buffer's inUseCount when asked
 * for, and that hold must be given back exactly once, at the finish or wherever the request is
 * dropped earlier.
 */
#include "runner/data/buffer_async.h"

#include <cstdlib>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/whole_file.h"

SBufferAsyncHooks g_BufferAsyncHooks;

namespace {

SAsyncBuffer* s_saves = nullptr;
SAsyncBuffer* s_loads = nullptr;
SAsyncBuffer* s_deletes = nullptr;  // nothing adds to it; a group of it would run as a load
std::string s_group;
bool s_groupOpen = false;

// Frees the entries only. Loads must go through ReleaseLoads first, because the handles needed to
// lower the use counts are lost with them.
void FreeEntries(SAsyncBuffer* e)
{
    while (e) {
        SAsyncBuffer* next = e->next;
        delete e;
        e = next;
    }
}

void ReleaseBuffer(int handle)
{
    if (handle < 0 || handle >= g_BufferSlots) {
        rel_csol->Output("Attempting to dec buffer ref count on buffer with invalid index %d\n", handle);
        return;
    }
    // The buffer is looked up by handle again, as no pointer is kept in the request; one that is
    // gone is logged rather than raised as a script error.
    IBuffer* b = GetIBuffer(handle);
    if (!b) {
        rel_csol->Output("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", handle);
        return;
    }
    if (b->inUseCount <= 0) rel_csol->Output("Decrementing buffer ref count to less than zero\n");
    --b->inUseCount;
}

void ReleaseLoads(SAsyncBuffer* e)
{
    for (; e; e = e->next) ReleaseBuffer(e->bufferIndex);
}

void SetReal(RValue& result, double d)
{
    // Whatever the result held is released first, so a built-in can preset -1 and overwrite it
    // later with the request id.
    FREE_RValue(&result);
    result = MakeReal(d);
}

// A handle argument; anything that is not a number names no buffer.
int HandleOf(RValue* args, int n)
{
    const int kind = KIND_RValue(&args[n]);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return -1;
    return VXTruncToInt32(REAL_RValue_Ex(&args[n]));
}

// The buffer a save or a load adds to the open group, or null (the error raised) when the group
// already holds the other kind of request or the handle names no buffer.
IBuffer* BufferJoiningGroup(int handle, bool groupHoldsOthers)
{
    // A job carries a single isSave flag for all its entries, so a group can hold only one kind.
    if (groupHoldsOthers) {
        VXError("mixing async save and loads in the same group");
        return nullptr;
    }
    IBuffer* b = GetIBuffer(handle);
    if (!b) VXError("Illegal Buffer Index %d", handle);
    return b;
}

// A value that is not a number counts as 0 here, while HandleOf answers -1, because 0 can be the
// handle of a real buffer.
int IntOf(RValue* args, int n)
{
    const int kind = KIND_RValue(&args[n]);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return 0;
    return VXTruncToInt32(REAL_RValue_Ex(&args[n]));
}

int Kick(bool isSave, SAsyncBuffer*& list, const std::string& name, bool isGroup)
{
    SAsyncBuffer* entries = list;
    // The list is one of the statics freed just below. Emptying it first keeps the entries now in
    // hand from being deleted with the leftovers.
    list = nullptr;
    FreeEntries(isSave ? s_loads : s_saves);
    FreeEntries(s_deletes);
    s_loads = s_saves = s_deletes = nullptr;
    if (!isSave) {
        // A single load may come from either place. With two or more, the first name found in the
        // bundle refuses the whole group; the search stops there, so the logged bundle count is 0
        // or 1.
        int files = 0;
        bool inBundle = false;
        for (SAsyncBuffer* e = entries; e; e = e->next) ++files;
        if (files > 1)
            for (SAsyncBuffer* e = entries; e && !inBundle; e = e->next) {
                dbg_csol->Output("LOAD: checking file %s\n", e->fileName.c_str());
                inBundle = LoadSave::BundleFileExists(e->fileName.c_str());
            }
        dbg_csol->Output("LOAD: numFiles %d, numBundleFiles %d\n", files, inBundle ? 1 : 0);
        if (files > 1 && inBundle) {
            VXError("Do not mix buffer loads from bundle and savedata in one group.");
            // The order matters: the entries hold the handles whose counts are lowered.
            ReleaseLoads(entries);
            FreeEntries(entries);
            return -1;
        }
    }
    auto* job = new SAsyncBufferJob();
    job->entries = entries;
    job->groupName = name;
    job->isSave = isSave;
    job->isGroup = isGroup;
    // Without a hook the job ends here. Its destructor frees the entries but not the buffer holds,
    // so those are given back first.
    if (!g_BufferAsyncHooks.queue) {
        if (!isSave) ReleaseLoads(entries);
        delete job;
        return -1;
    }
    // From here the job belongs to the queue and must not be touched or deleted.
    return g_BufferAsyncHooks.queue(job);
}

BUFFER_BUILTIN(F_BufferSaveAsync)
{
    SetReal(result, -1);
    const int handle = HandleOf(args, 0);
    IBuffer* b = BufferJoiningGroup(handle, s_loads || s_deletes);
    if (!b) return;
    const char* name = VXGetString(args, 1);
    auto* e = new SAsyncBuffer();
    e->fileName = name;
    // The range is clipped to the block, and copied now: later writes to the buffer do not
    // reach the file.
    int64_t offset = IntOf(args, 2), size = IntOf(args, 3);
    // In a buffer of 100 bytes, offset 90 with size 50 saves 10 bytes, offset 120 saves none, and
    // a negative size saves everything from the offset on.
    if (offset < 0) offset = 0;
    if (offset > b->size) offset = b->size;
    if (size < 0 || offset + size > b->size) size = b->size - offset;
    e->offset = int(offset);
    e->size = int(size);
    e->data.assign(b->data + offset, b->data + offset + size);
    e->next = s_saves;
    s_saves = e;
    // Inside a group the answer stays -1; the id comes from the call that ends the group.
    if (!s_groupOpen) SetReal(result, Kick(true, s_saves, "default", false));
}

BUFFER_BUILTIN(F_BufferLoadAsync)
{
    SetReal(result, -1);
    const int handle = HandleOf(args, 0);
    IBuffer* b = BufferJoiningGroup(handle, s_saves || s_deletes);
    if (!b) return;
    const char* name = VXGetString(args, 1);
    // Marks the buffer as in use until ReleaseBuffer lowers the count, since the bytes arrive only
    // in a later step.
    ++b->inUseCount;
    auto* e = new SAsyncBuffer();
    e->bufferIndex = handle;
    e->fileName = name;
    // Unlike a save, the range is stored unclipped: the file's length is not known until the job
    // runs.
    e->offset = IntOf(args, 2);
    e->size = IntOf(args, 3);
    e->next = s_loads;
    s_loads = e;
    if (!s_groupOpen) SetReal(result, Kick(false, s_loads, "default", false));
}

BUFFER_BUILTIN(F_BufferAsyncGroupBegin)
{
    if (s_groupOpen) {
        VXError("only one buffer group at a time");
        return;
    }
    const char* name = VXGetString(args, 0);
    // The name becomes the directory part of the files' paths, so it must be a single path
    // component. An empty name passes and adds no directory.
    if (std::strpbrk(name, " \t\r\n\\/")) {
        VXError("Group name should not contain whitespace or slash characters.");
        return;
    }
    s_group = name;
    s_groupOpen = true;
}

BUFFER_BUILTIN(F_BufferAsyncGroupEnd)
{
    SetReal(result, -1);
    if (!s_groupOpen) {
        VXError("no matching buffer_group_begin");
        return;
    }
    int id;
    if (s_loads) id = Kick(false, s_loads, s_group, true);
    else if (s_saves) id = Kick(true, s_saves, s_group, true);
    else if (s_deletes) id = Kick(false, s_deletes, s_group, true);
    else {
        VXError("no content in group to save");
        return;
    }
    // The group's name is cleared only now, because Kick received it by reference and copied it
    // into the job.
    SetReal(result, id);
    s_groupOpen = false;
    s_group.clear();
}

// The console options of other platforms' save dialogs mean nothing here. "temprloc" would
// open a path of the script's choosing for writing; the save area's sandbox stays shut.
BUFFER_BUILTIN(F_BufferAsyncGroupOption)
{
    // Only the option's name is read, never its value. Three names answer 1; the others answer 0,
    // and the names in the table below do so without a log line.
    SetReal(result, 0);
    const char* option = VXGetString(args, 0);
    if (!std::strcmp(option, "subtitle") || !std::strcmp(option, "slottitle") || !std::strcmp(option, "showdialog")) {
        SetReal(result, 1);
        return;
    }
    if (!std::strcmp(option, "temprloc")) {
        rel_csol->Output("buffer_async_group_option: temprloc is not followed; files stay in the save area\n");
        return;
    }
    static const char* const kIgnored[] = {"savepadindex", "saveslotsize", "vita_outofspace_msg", "accountindex",
                                           "ps_create_backup"};
    for (const char* known : kIgnored)
        if (!std::strcmp(option, known)) return;
    rel_csol->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
}

// "default" and "a.bin" give "default/a.bin"; an empty base must not produce a leading slash.
std::string Joined(const std::string& base, const std::string& file) { return base.empty() ? file : base + "/" + file; }

// Prefers the save area over the bundle. The flag is set once a save file exists, even if reading
// it fails, so the caller can tell an unreadable file from an absent one. The caller releases the
// bytes with std::free.
uint8_t* ReadEither(const std::string& name, int* length, bool* tried)
{
    if (LoadSave::SaveFileExists(name.c_str())) {
        *tried = true;
        return LoadSave::ReadSaveFile(name.c_str(), length);
    }
    return LoadSave::ReadBundleFile(name.c_str(), length);
}

}  // namespace

SAsyncBufferJob::~SAsyncBufferJob() { FreeEntries(entries); }

void BufferAsync_Run(SAsyncBufferJob* job)
{
    // Running a finished job again does nothing, so files are not written or copied twice.
    if (job->done) return;
    for (SAsyncBuffer* e = job->entries; e; e = e->next) {
        const std::string path = Joined(job->groupName, e->fileName);
        if (job->isSave) {
            if (!LoadSave::WriteFile(path.c_str(), e->data.data(), int(e->data.size()))) job->status = 0;
            continue;
        }
        int length = 0;
        bool inSave = false;
        uint8_t* bytes = ReadEither(path, &length, &inSave);
        // The file is tried under the group's directory first, then by its bare name. An existing
        // save file that could not be read ends the search, so older or bundled contents do not
        // stand in for it.
        if (!bytes && !inSave) bytes = ReadEither(e->fileName, &length, &inSave);
        if (!bytes) {
            job->status = 0;
            continue;
        }
        if (IBuffer* b = GetIBuffer(e->bufferIndex))
            IBuffer::CopyMemoryToBuffer(b, bytes, length, 0, e->size, e->offset, true, false, false);
        std::free(bytes);
    }
    job->done = true;
}

int BufferAsync_Finish(SAsyncBufferJob* job, int requestId)
{
    // The holds are given back whether or not the files loaded. Call this once for a job, since
    // another call would lower the counts again; the job itself is not deleted here.
    if (!job->isSave) ReleaseLoads(job->entries);
    return CreateDsMap(3, "id", double(requestId), nullptr, "status", double(job->status), nullptr, "error",
                       double(job->error), nullptr);
}

void BufferAsync_Reset()
{
    // Covers only requests still being collected. Jobs already queued keep their entries and their
    // holds on buffers.
    ReleaseLoads(s_loads);
    for (SAsyncBuffer** list : {&s_saves, &s_loads, &s_deletes}) {
        FreeEntries(*list);
        *list = nullptr;
    }
    s_groupOpen = false;
    s_group.clear();
}

void Buffer_AddAsyncFunctions()
{
    Function_Add("buffer_save_async", F_BufferSaveAsync, 4, false);
    Function_Add("buffer_load_async", F_BufferLoadAsync, 4, false);
    Function_Add("buffer_async_group_begin", F_BufferAsyncGroupBegin, 1, false);
    Function_Add("buffer_async_group_end", F_BufferAsyncGroupEnd, 0, false);
    Function_Add("buffer_async_group_option", F_BufferAsyncGroupOption, 2, false);
}
