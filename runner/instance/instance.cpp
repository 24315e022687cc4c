#include "runner/instance/instance.h"

#include <unordered_map>

#include "runner/core/memory.h"
#include "runner/core/value.h"

CRoom* Run_Room = nullptr;
CInstance** g_InstanceChangeArray = nullptr;
int g_InstanceChangeCount = 0;
CInstance** g_InstanceActivateDeactive = nullptr;
int g_InstanceActivateDeactiveCount = 0;

namespace {

std::unordered_map<int, CInstance*>& IdMap()
{
    static std::unordered_map<int, CInstance*> s_map;
    return s_map;
}

std::unordered_map<int, CObjectKV*>& ObjectMap()
{
    static std::unordered_map<int, CObjectKV*> s_map;
    return s_map;
}

}  // namespace

CInstance::CInstance(int id, CObjectKV* object)
    : VXObjectBase(0, VALUE_UNDEFINED), i_id(id), i_objectIndex(object ? object->m_index : -1), m_pObject(object)
{
    m_objectKind = OBJKIND_INSTANCE;
    m_objFlags |= OBJF_EXTENSIBLE;
    IdMap()[id] = this;
    for (CObjectKV* o = object; o; o = o->m_pParent) o->AddInstance(this);
    if (Run_Room) {
        if (Run_Room->m_pLastActive)
            Run_Room->m_pLastActive->m_pNextInRoom = this;
        else
            Run_Room->m_pFirstActive = this;
        Run_Room->m_pLastActive = this;
    }
}

CInstance::~CInstance()
{
    auto it = IdMap().find(i_id);
    if (it != IdMap().end() && it->second == this) IdMap().erase(it);
    for (CObjectKV* o = m_pObject; o; o = o->m_pParent) o->RemoveInstance(this);
    if (Run_Room) {
        CInstance* prev = nullptr;
        for (CInstance* p = Run_Room->m_pFirstActive; p; prev = p, p = p->m_pNextInRoom) {
            if (p != this) continue;
            (prev ? prev->m_pNextInRoom : Run_Room->m_pFirstActive) = m_pNextInRoom;
            if (Run_Room->m_pLastActive == this) Run_Room->m_pLastActive = prev;
            break;
        }
    }
}

CInstance* CInstance::Find(int id)
{
    auto it = IdMap().find(id);
    return it == IdMap().end() ? nullptr : it->second;
}

CObjectKV::CObjectKV(const char* name, int index, CObjectKV* parent)
    : m_pName(name), m_index(index), m_pParent(parent), m_parentIndex(parent ? parent->m_index : -1)
{
    ObjectMap()[index] = this;
}

CObjectKV::~CObjectKV()
{
    auto it = ObjectMap().find(m_index);
    if (it != ObjectMap().end() && it->second == this) ObjectMap().erase(it);
    VXFree(m_ppInstances);
}

void CObjectKV::AddInstance(CInstance* inst)
{
    if (m_nInstances >= m_nInstancesCapacity) {
        int cap = m_nInstancesCapacity ? m_nInstancesCapacity * 2 : 8;
        m_ppInstances = static_cast<CInstance**>(VXRealloc(m_ppInstances, sizeof(CInstance*) * static_cast<size_t>(cap)));
        m_nInstancesCapacity = cap;
    }
    m_ppInstances[m_nInstances++] = inst;
}

void CObjectKV::RemoveInstance(CInstance* inst)
{
    for (int i = 0; i < m_nInstances; ++i) {
        if (m_ppInstances[i] != inst) continue;
        for (int j = i + 1; j < m_nInstances; ++j) m_ppInstances[j - 1] = m_ppInstances[j];
        --m_nInstances;
        return;
    }
}

CObjectKV* Object_Find(int index)
{
    auto it = ObjectMap().find(index);
    return it == ObjectMap().end() ? nullptr : it->second;
}

bool Object_Exists(int index) { return Object_Find(index) != nullptr; }

const char* Object_Name(int index)
{
    CObjectKV* o = Object_Find(index);
    return o ? o->m_pName : "<undefined>";
}
