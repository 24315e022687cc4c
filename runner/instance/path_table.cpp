/*
 * Holds the game's paths in two parallel arrays, objects and names, indexed by asset number.
 * Path_Load rebuilds the table from a chunk of game data, checking each record before a path is
 * made from it, while Path_Add and Path_Duplicate append at the end. Deleting empties a slot
 * without moving the others, so an index held elsewhere keeps its meaning. The table owns its
 * paths and names, and Path_Quit releases them all.
 */
#include "runner/instance/path_table.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "runner/core/error.h"
#include "runner/core/game_data_checks.h"
#include "runner/core/memory.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/path.h"

namespace Path_Main {
// A null item marks an empty slot. Slots below number have been handed out; those from number up
// to capacity are allocated but unused.
CPath** items = nullptr;
char** names = nullptr;
int number = 0;
int capacity = 0;
}  // namespace Path_Main

namespace {

using namespace Path_Main;

// Clears the slots it adds, since the reallocated memory holds no usable pointers and a null item
// is what marks a slot empty. It can also shrink the arrays, so newCapacity must not be below
// number.
void Resize(int newCapacity)
{
    items = static_cast<CPath**>(VXRealloc(items, sizeof(CPath*) * newCapacity));
    names = static_cast<char**>(VXRealloc(names, sizeof(char*) * newCapacity));
    for (int i = capacity; i < newCapacity; ++i) {
        items[i] = nullptr;
        names[i] = nullptr;
    }
    capacity = newCapacity;
}

char* NewPathName(int index)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, "__newpath%d", index);
    return VXStrDup(buf);
}

}  // namespace

void Path_Quit()
{
    for (int i = 0; i < number; ++i) {
        delete items[i];
        VXStrFree(names[i]);
    }
    VXFree(items);
    VXFree(names);
    items = nullptr;
    names = nullptr;
    number = capacity = 0;
}

void INITIALIZE_Path() { Path_Quit(); }
void Path_Init() { Path_Quit(); }

bool Path_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    const GameDataChecks* checks = g_pGameDataChecks;
    uint32_t n = 0;
    if (size >= 4) std::memcpy(&n, body, 4);
    // The product is taken in 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32.
    // A 12-byte chunk can list at most two paths. Passing this also keeps n small enough for the
    // casts to int below.
    if (size < 4 || uint64_t(n) * 4 > size - 4) {
        if (checks) checks->fail("bad game data: PATH chunk of %u bytes cannot hold its list of paths", size);
        return false;
    }
    Path_Quit();
    Resize(static_cast<int>(n));
    // Set before any record is read, so that if a later one is refused, the paths already made are
    // still counted and Path_Quit releases them.
    number = static_cast<int>(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t off;
        std::memcpy(&off, body + 4 + 4 * i, 4);
        // A zero offset leaves the slot empty but still uses up its index, so later paths keep
        // their numbers.
        if (off == 0) continue;
        // The record's fixed words, then as many points as it claims, then its name: all inside
        // the file before anything is built from them.
        int32_t count = 0;
        uint32_t nameOffset = 0;
        if (checks && !checks->record(off, offsetof(VXPath, points), "path record")) return false;
        std::memcpy(&count, file + off + offsetof(VXPath, count), 4);
        std::memcpy(&nameOffset, file + off + offsetof(VXPath, nameOffset), 4);
        // Refused before the count is converted to size_t below, where -1 would become an enormous
        // size.
        if (count < 0) {
            if (checks) checks->fail("bad game data: path record at offset %u has %d points", off, count);
            return false;
        }
        if (checks &&
            !checks->record(off, offsetof(VXPath, points) + sizeof(SPathPoint) * size_t(count), "path points"))
            return false;
        // Subdivision doubles per level of precision: outside 0 to 8 it has no bound.
        int32_t precision = 0;
        std::memcpy(&precision, file + off + offsetof(VXPath, precision), 4);
        if (precision < 0 || precision > 8) {
            if (checks)
                checks->fail("bad game data: path record at offset %u has precision %d; precision runs from 0 to 8",
                             off, precision);
            return false;
        }
        const char* name = nameOffset && checks ? checks->string(nameOffset, "path name") : nullptr;
        if (nameOffset && checks && !name) return false;
        if (name && !GameData_SpendFor(1, std::strlen(name) + 1, "path names")) return false;
        auto* rec = reinterpret_cast<const VXPath*>(file + off);
        items[i] = new CPath();
        items[i]->LoadFromChunk(rec, file);
        // With precision bounded one path computes at most 255 points per control point; the
        // points are copied and computed per slot, so slots sharing a record each count.
        const uint64_t computed = uint64_t(items[i]->GetComputedCount());
        if (!GameData_SpendFor(computed + uint64_t(count),
                               sizeof(CPath) + sizeof(SPathPoint) * uint64_t(count) + sizeof(SPathComputed) * computed,
                               "path points"))
            return false;
        // A record without a name still gets one, so that lookups by name stay sound.
        names[i] =
            nameOffset ? VXStrDup(reinterpret_cast<const char*>(file + nameOffset)) : NewPathName(static_cast<int>(i));
    }
    return true;
}

int Path_Number() { return number; }

int CountPaths()
{
    int c = 0;
    for (int i = 0; i < number; ++i) c += items[i] != nullptr;
    return c;
}

bool Path_Exists(int index) { return index >= 0 && index < number && items[index]; }

CPath* Path_Data(int index) { return index >= 0 && index < number ? items[index] : nullptr; }

// The name is tested as well as the path, because a load that stops at the points budget leaves a
// path in its slot without a name.
const char* Path_Name(int index) { return Path_Exists(index) && names[index] ? names[index] : "<undefined>"; }

int Path_Find(const char* name)
{
    for (int i = 0; i < number; ++i)
        if (items[i] && names[i] && std::strcmp(names[i], name) == 0) return i;
    return -1;
}

int Path_Add()
{
    // Grows by half, or to number + 11 when half adds nothing: an empty table goes to 11 slots, a
    // full one of 20 to 30.
    if (number >= capacity) Resize(capacity * 3 / 2 > number ? capacity * 3 / 2 : number + 11);
    int index = number++;
    items[index] = new CPath();
    names[index] = NewPathName(index);
    return index;
}

int Path_Duplicate(int index)
{
    if (!Path_Exists(index)) return -1;
    // This may move both arrays, so the source path is looked up through items again afterwards.
    Resize(number + 1);
    int dest = number++;
    items[dest] = new CPath();
    items[dest]->Assign(items[index]);
    names[dest] = NewPathName(dest);
    return dest;
}

// Leaves number alone: after deleting one of three paths, Path_Number still gives 3 while
// CountPaths gives 2.
bool Path_Delete(int index)
{
    if (!Path_Exists(index)) return false;
    delete items[index];
    VXStrFree(names[index]);
    items[index] = nullptr;
    names[index] = nullptr;
    return true;
}

bool Path_Assign(int dest, int src)
{
    if (!Path_Exists(src) || dest < 0 || dest >= number) return false;
    if (dest == src) {
        VXError("ERROR: Can not assign a path to itself!");
        return false;
    }
    // The target may be a slot that Path_Delete emptied. It then gets a new path and a generated
    // name, as its old name went with the old path.
    if (!items[dest]) {
        items[dest] = new CPath();
        if (!names[dest]) names[dest] = NewPathName(dest);
    }
    items[dest]->Assign(items[src]);
    return true;
}
