#pragma once
// Iteration of a `with (target)` statement. The set of objects is captured when the iterator is
// made, so instances created or destroyed by the body do not change which passes run. Passes
// run from the last captured object to the first.
#include "runner/core/value.h"

class VXObjectBase;

struct SWithIterator {
    VXObjectBase* pOriginalSelf = nullptr;
    VXObjectBase* pOriginalOther = nullptr;
    VXObjectBase** pBuffer = nullptr;  // first pointer always null
    VXObjectBase** pCursor = nullptr;  // one past the next pointer to take
    // Where self and other live, so that a script error unwinding out of the body still
    // restores them and frees the buffer.
    VXObjectBase** ppSelf = nullptr;
    VXObjectBase** ppOther = nullptr;

    SWithIterator() = default;
    SWithIterator(const SWithIterator&) = delete;
    SWithIterator& operator=(const SWithIterator&) = delete;
    ~SWithIterator();
};

// The instance tables live in the instance module, above core, which installs these.
struct SWithHooks {
    // The instance of that id when it exists and is active, else null.
    VXObjectBase* (*findActive)(int id) = nullptr;
    // Gather the active instances of the room (all) or of an object index (with its
    // descendants and pending changes) into a new memory-manager block laid out as the
    // iterator wants it: null, then every gathered instance but the last. *last receives the
    // last one; the answer is the count (0 leaves *buffer null). An object index that names
    // no object answers 0.
    int (*gatherAll)(VXObjectBase*** buffer, VXObjectBase** last) = nullptr;
    int (*gatherObject)(int object, VXObjectBase*** buffer, VXObjectBase** last) = nullptr;
};
extern SWithHooks g_WithHooks;

int VXKVL_NewWithIterator(SWithIterator* it, VXObjectBase** self, VXObjectBase** other, const RValue& target);
int VXKVL_NewWithIteratorEx(SWithIterator* it, VXObjectBase** self, VXObjectBase** other, int object);
bool VXKVL_WithIteratorNext(SWithIterator* it, VXObjectBase** self);
void VXKVL_DeleteWithIterator(SWithIterator* it, VXObjectBase** self, VXObjectBase** other);
