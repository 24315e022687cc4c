/*
 * Runs a block of script once for each selected object by swapping the caller's self and other.
 * Starting an iterator saves both pointers, puts the first object in self and returns the number
 * of passes; VXKVL_WithIteratorNext then walks a buffer backwards for the rest.
 * VXKVL_DeleteWithIterator frees the buffer and puts self and other back, and the destructor does
 * so if the loop was left early.
 */
#include "runner/core/with_iterator.h"

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"

SWithHooks g_WithHooks;

namespace {

void Begin(SWithIterator* it, VXObjectBase** self, VXObjectBase** other)
{
    it->pOriginalSelf = *self;
    it->pOriginalOther = *other;
    // Cleared first, so that a start which selects nothing leaves the destructor with nothing to
    // undo.
    it->pBuffer = nullptr;
    it->pCursor = nullptr;
    it->ppSelf = self;
    it->ppOther = other;
}

// One pass with the given self: a buffer holding only the end marker.
int OnePass(SWithIterator* it, VXObjectBase** self, VXObjectBase** other, VXObjectBase* passSelf,
            VXObjectBase* passOther)
{
    it->pBuffer = static_cast<VXObjectBase**>(VXAlloc(sizeof(VXObjectBase*)));
    it->pBuffer[0] = nullptr;
    // One past the marker: the first call of VXKVL_WithIteratorNext steps back onto the null and
    // ends the loop.
    it->pCursor = it->pBuffer + 1;
    *self = passSelf;
    *other = passOther;
    return 1;
}

int Gathered(SWithIterator* it, VXObjectBase** self, VXObjectBase** other, int count, VXObjectBase** buffer,
             VXObjectBase* last)
{
    // Nothing was selected: the buffer is given up at once, and self and other keep their values.
    if (count <= 0) {
        VXFree(buffer);
        return 0;
    }
    it->pBuffer = buffer;
    // The first pass uses last, which is not read from the buffer. With a count of 3, the next
    // calls read buffer[2] and buffer[1], and a null in buffer[0] ends the loop after three
    // passes.
    it->pCursor = buffer + count;
    *self = last;
    *other = it->pOriginalSelf;
    return count;
}

int GatherObject(SWithIterator* it, VXObjectBase** self, VXObjectBase** other, int object)
{
    VXObjectBase** buffer = nullptr;
    VXObjectBase* last = nullptr;
    int n = g_WithHooks.gatherObject ? g_WithHooks.gatherObject(object, &buffer, &last) : 0;
    return Gathered(it, self, other, n, buffer, last);
}

bool IsNumberKind(uint32_t kind)
{
    return kind == VALUE_REAL || kind == VALUE_STRING || kind == VALUE_INT32 || kind == VALUE_INT64 ||
           kind == VALUE_BOOL;
}

}  // namespace

SWithIterator::~SWithIterator()
{
    // Deleting clears pBuffer, so an iterator already ended is not undone twice.
    if (pBuffer && ppSelf && ppOther) VXKVL_DeleteWithIterator(this, ppSelf, ppOther);
}

int VXKVL_NewWithIterator(SWithIterator* it, VXObjectBase** self, VXObjectBase** other, const RValue& target)
{
    Begin(it, self, other);
    uint32_t kind = KIND_RValue(&target);
    if (kind > VALUE_BOOL) {
        VXError("invalid with reference");
        return 0;
    }
    if (IsNumberKind(kind)) {
        int t = INT32_RValue(&target);
        switch (t) {
        case -1:
        case -6:
            return OnePass(it, self, other, it->pOriginalSelf, it->pOriginalSelf);
        case -2:
            // The two swap roles: the old other becomes self, and the old self becomes other.
            return OnePass(it, self, other, it->pOriginalOther, it->pOriginalSelf);
        case -3: {
            VXObjectBase** buffer = nullptr;
            VXObjectBase* last = nullptr;
            int n = g_WithHooks.gatherAll ? g_WithHooks.gatherAll(&buffer, &last) : 0;
            return Gathered(it, self, other, n, buffer, last);
        }
        case -4:
        case -5:
        case -7:
            // No buffer is made and self and other are untouched; the -1 sets this apart from the
            // 0 of an empty selection.
            return -1;
        default:
            break;
        }
        if (t < 0) return 0;  // -8, -9 and the rest select nothing
        // Numbers below 100000 go to the object hook, larger ones to the search for a single
        // instance: 5 may give many passes, 100005 at most one.
        if (t < 100000) return GatherObject(it, self, other, t);
        VXObjectBase* inst = g_WithHooks.findActive ? g_WithHooks.findActive(t) : nullptr;
        if (!inst) return 0;
        return OnePass(it, self, other, inst, it->pOriginalSelf);
    }
    if (kind == VALUE_OBJECT && target.pObj) return OnePass(it, self, other, target.pObj, it->pOriginalSelf);
    VXError("invalid with reference");
    return 0;
}

int VXKVL_NewWithIteratorEx(SWithIterator* it, VXObjectBase** self, VXObjectBase** other, int object)
{
    Begin(it, self, other);
    return GatherObject(it, self, other, object);
}

bool VXKVL_WithIteratorNext(SWithIterator* it, VXObjectBase** self)
{
    if (!it->pBuffer || it->pCursor <= it->pBuffer) return false;
    --it->pCursor;
    VXObjectBase* next = *it->pCursor;
    // The cursor now stands on the marker, and self keeps the object of the last pass until the
    // iterator is deleted.
    if (!next) return false;
    *self = next;
    return true;
}

void VXKVL_DeleteWithIterator(SWithIterator* it, VXObjectBase** self, VXObjectBase** other)
{
    VXFree(it->pBuffer);
    it->pBuffer = nullptr;
    it->pCursor = nullptr;
    *self = it->pOriginalSelf;
    *other = it->pOriginalOther;
}
