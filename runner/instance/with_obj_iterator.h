// Iteration over the instances a target denotes: self, other, all, global, an object index
// (its instances and its descendants', then the pending object-change and activation lists, then
// optionally the deactivated ones) or an instance id. Destroyed and deactivated instances are
// yielded too; users skip them.
#pragma once

class CInstance;
class CObjectKV;
class VXObjectBase;
struct SInstanceNode;

class WithObjIterator {
public:
    WithObjIterator(int target, CInstance* self, CInstance* other, bool includeDeactivated);

    // The current instance (the global object for -5), or null when the iteration is over.
    VXObjectBase* operator*();
    void Next();

private:
    SInstanceNode* m_node = nullptr;
    CInstance* m_roomCursor = nullptr;
    CInstance* m_deactivatedCursor = nullptr;
    CObjectKV* m_object = nullptr;
    VXObjectBase* m_single = nullptr;
    int m_target;
    int m_phase;
    int m_index = 0;
    bool m_includeDeactivated;
    bool m_deactivatedStarted = false;
};
