/*
 * Keeps object definitions: the lists of their live instances, and event tables that answer a
 * lookup with an own or an inherited event. An instance is entered in its object's lists and in
 * the recursive list of each ancestor, and list nodes come from one shared pool. Event tables
 * start with own events; inheritance and collision expansion then add pointers to events that
 * other definitions may own. m_owner decides who deletes an event, so a table may hold entries it
 * must not free. Expansion and inheritance copy from the parent's table, so parents have to be
 * finished before their children.
 */
#include "runner/instance/active_walk.h"
#include "runner/instance/object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/game_data_checks.h"

#include "runner/core/memory.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/node_pool.h"
#include "runner/instance/instance_move.h"

namespace {

// Every object's lists share one pool; never destroyed, as the lists of objects that outlive
// static destruction may still give their nodes back.
CNodePool<SInstanceNode>& InstanceNodes()
{
    static auto* pool = new CNodePool<SInstanceNode>;
    return *pool;
}

}  // namespace

void SInstanceLinkedList::Append(CInstance* inst)
{
    // The pool hands out raw storage, so all three fields are written before the node is linked.
    // In an empty list tail is null and head takes the node too.
    SInstanceNode* n = InstanceNodes().Take();
    n->inst = inst;
    n->next = nullptr;
    n->prev = tail;
    (tail ? tail->next : head) = n;
    tail = n;
    ++count;
    Object_NoteListChange();
}

// Searches from the head and unlinks one node only; an instance appended twice would still be
// listed once. When nothing matches, the list stays as it is and no change is noted.
bool SInstanceLinkedList::Remove(CInstance* inst)
{
    for (SInstanceNode* n = head; n; n = n->next) {
        if (n->inst != inst) continue;
        (n->prev ? n->prev->next : head) = n->next;
        (n->next ? n->next->prev : tail) = n->prev;
        // Giving the node back overwrites its first bytes with the pool's free link, so both
        // neighbours must be joined before this.
        InstanceNodes().Give(n);
        --count;
        Object_NoteListChange();
        return true;
    }
    return false;
}

void SInstanceLinkedList::Clear()
{
    for (SInstanceNode* n = head; n;) {
        // Read before Give, which reuses the node's memory for the free list.
        SInstanceNode* next = n->next;
        InstanceNodes().Give(n);
        n = next;
    }
    head = tail = nullptr;
    count = 0;
    Object_NoteListChange();
}

CObjectKV::CObjectKV(int index) : m_pChildren(new CObjectChildren()), m_pEvents(new CObjectEvents()), m_index(index) {}

CObjectKV::~CObjectKV()
{
    Clear();
    delete m_pChildren;
    delete m_pEvents;
}

void CObjectKV::Clear()
{
    VXFree(m_pName);
    m_pName = nullptr;
    ClearInstanceInfo();
    // Inherited entries belong to the object that defined them; an own collision event spread
    // to descendants sits under several keys and is deleted once.
    int n = 0;
    // The table's entry count bounds the number of owned events; the extra slot keeps the request
    // above zero bytes for an empty table.
    CEvent** owned =
        static_cast<CEvent**>(VXAlloc(sizeof(CEvent*) * static_cast<size_t>(m_pEvents->GetUsedCount() + 1)));
    m_pEvents->ForEach([&](int64_t, CEvent*& ev) {
        if (ev && ev->m_owner == m_index) owned[n++] = ev;
    });
    // Sorting brings equal pointers together: an event held under two keys beside another, E1 E2
    // E1, becomes E1 E1 E2 and gives two deletes.
    std::sort(owned, owned + n);
    for (int i = 0; i < n; ++i)
        if (i == 0 || owned[i] != owned[i - 1]) delete owned[i];
    VXFree(owned);
    m_pEvents->Clear();
    VXFree(m_pShapePoints);
    m_pShapePoints = nullptr;
    m_shapePointCount = 0;
    m_usesPhysics = m_sensor = m_awake = m_kinematic = false;
    m_collisionShape = m_collisionGroup = 0;
    m_density = m_restitution = m_linearDamping = m_angularDamping = m_friction = 0.0f;
    // This also drops the expanded mark, so a later ExpandCollisionEvents works on this definition
    // again.
    m_flags = OBJFLAG_IN_TREE | OBJFLAG_VISIBLE;
    m_spriteIndex = -1;
    m_depth = 0;
    m_parentIndex = -1;
    m_maskIndex = -1;
}

// Null and empty text both leave the name null. The old name is freed first, so text must not
// point into it.
void CObjectKV::SetName(const char* text)
{
    VXFree(m_pName);
    m_pName = (text && *text) ? VXStrDup(text) : nullptr;
}

void CObjectKV::SetNameRef(const char* text)
{
    VXFree(m_pName);
    m_pName = const_cast<char*>(text);
}

// The table mixes own and inherited events, so the owner tells them apart: an inherited event
// gives null here although HasEventRecursive reports true.
CEvent* CObjectKV::GetEventDirect(int type, int subtype)
{
    CEvent* ev = GetEventRecursive(type, subtype);
    return (ev && ev->m_owner == m_index) ? ev : nullptr;
}

CEvent* CObjectKV::GetEventRecursive(int type, int subtype)
{
    CEvent** ev = m_pEvents->Find(Event_Key(type, subtype));
    return ev ? *ev : nullptr;
}

// Tests for the key, not the pointer: a key that holds a null event counts as present, while
// GetEventRecursive returns null for it.
bool CObjectKV::HasEventRecursive(int type, int subtype)
{
    return m_pEvents->Find(Event_Key(type, subtype)) != nullptr;
}

void CObjectKV::AddEvent(int type, int subtype, CEvent* event)
{
    int64_t key = Event_Key(type, subtype);
    if (CEvent** old = m_pEvents->Find(key)) {
        // An inherited event is only replaced, since its owner deletes it. Passing the event the
        // key already holds must not free it, hence the comparison.
        if (*old && *old != event && (*old)->m_owner == m_index) delete *old;
        *old = event;
        return;
    }
    m_pEvents->Insert(key, event);
}

// With C a child of B and B a child of A, an instance of C joins C's own list and the recursive
// lists of C, B and A. RemoveInstance climbs the same m_pParent links, so these must not change
// while the instance is listed. The step count ends the climb if the links form a cycle.
void CObjectKV::AddInstance(CInstance* inst)
{
    m_Instances.Append(inst);
    m_InstancesRecursive.Append(inst);
    int steps = g_ObjectNumber;
    for (CObjectKV* p = m_pParent; p && steps-- > 0; p = p->m_pParent) p->m_InstancesRecursive.Append(inst);
}

void CObjectKV::RemoveInstance(CInstance* inst)
{
    m_Instances.Remove(inst);
    m_InstancesRecursive.Remove(inst);
    int steps = g_ObjectNumber;
    for (CObjectKV* p = m_pParent; p && steps-- > 0; p = p->m_pParent) p->m_InstancesRecursive.Remove(inst);
}

void CObjectKV::ClearInstanceInfo()
{
    m_Instances.Clear();
    m_InstancesRecursive.Clear();
}

// Climbs by parent index through the object table, not by m_pParent. The search starts at the
// parent, so an object outside a cycle is no descendant of itself.
bool CObjectKV::IsDecendentOf(int ancestor) const
{
    // The step bound keeps a cycle made at run time from looping.
    int steps = g_ObjectNumber + 1;
    for (int p = m_parentIndex; p >= 0 && steps-- > 0;) {
        if (p == ancestor) return true;
        CObjectKV* o = Object_Lookup(p);
        if (!o) return false;
        p = o->m_parentIndex;
    }
    return false;
}

// Goes from the nearest ancestor outwards and fills only absent keys, so the nearest definition of
// an event wins. Pointers are shared and ownership stays with the ancestor.
void CObjectKV::CopyParentEvents()
{
    int steps = g_ObjectNumber + 1;
    for (int p = m_parentIndex; p >= 0 && steps-- > 0;) {
        CObjectKV* anc = Object_Lookup(p);
        if (!anc || anc == this) break;
        anc->m_pEvents->ForEach([this](int64_t key, CEvent*& ev) {
            if (!m_pEvents->Find(key)) m_pEvents->Insert(key, ev);
        });
        p = anc->m_parentIndex;
    }
}

void CObjectKV::ClearParentEvents()
{
    // Deleting while walking would move entries under the walk: collect the keys first.
    int n = 0;
    int64_t* keys =
        static_cast<int64_t*>(VXAlloc(sizeof(int64_t) * static_cast<size_t>(m_pEvents->GetUsedCount() + 1)));
    m_pEvents->ForEach([&](int64_t key, CEvent*& ev) {
        // Null entries go as well. Own collision events spread to descendants of their target
        // stay, as this object owns them.
        if (!ev || ev->m_owner != m_index) keys[n++] = key;
    });
    for (int i = 0; i < n; ++i) m_pEvents->Delete(keys[i]);
    VXFree(keys);
}

namespace {

// Scratch pairs of (collision event, object it names), kept between calls.
CEvent** g_EventCache = nullptr;
CObjectKV** g_EventObjs = nullptr;
int g_EventCacheCapacity = 0;

// Both arrays share one capacity, which doubles from 256: a request for 600 gives 1024.
void CacheReserve(int n)
{
    if (n <= g_EventCacheCapacity) return;
    int cap = g_EventCacheCapacity ? g_EventCacheCapacity : 256;
    while (cap < n) cap *= 2;
    g_EventCache = static_cast<CEvent**>(VXRealloc(g_EventCache, sizeof(CEvent*) * static_cast<size_t>(cap)));
    g_EventObjs = static_cast<CObjectKV**>(VXRealloc(g_EventObjs, sizeof(CObjectKV*) * static_cast<size_t>(cap)));
    g_EventCacheCapacity = cap;
}

}  // namespace

// Enters the event under the key of each descendant of other, as the same pointer. If other has
// children B and C, and B already has its own key here, only C and C's descendants are added. A
// child's key is inserted before the child is pushed, so none is pushed twice, even in a cycle.
bool CObjectKV::AddEventForChildrenRecursively(CEvent* event, CObjectKV* other, int type)
{
    // Depth first without recursion: a line of descendants can be as long as the object table.
    std::vector<CObjectKV*> pending{other};
    while (!pending.empty()) {
        CObjectKV* o = pending.back();
        pending.pop_back();
        // Charged before the inserts, so a refusal stops the growth first. Three children pass a
        // count of 4 and 72 bytes; the added 1 makes a childless object count too.
        if (!GameData_SpendFor(uint64_t(o->m_pChildren->GetUsedCount()) + 1,
                               uint64_t(o->m_pChildren->GetUsedCount()) * kEventEntryBytes,
                               "spreading collision events"))
            return false;
        o->m_pChildren->ForEach([&](int, CObjectKV*& child) {
            int64_t key = Event_Key(type, child->m_index);
            if (m_pEvents->Find(key)) return;  // a nearer event holds for child and its subtree
            m_pEvents->Insert(key, event);
            pending.push_back(child);
        });
    }
    return true;
}

bool CObjectKV::ExpandCollisionEvents()
{
    // Ancestors first; marked before so that a cycle made at run time cannot loop.
    std::vector<CObjectKV*> line;
    // The climb stops at the first marked ancestor, because marking it also took in the ancestors
    // above it.
    for (CObjectKV* o = this; o && !(o->m_flags & OBJFLAG_COLLISIONS_EXPANDED); o = o->m_pParent) {
        o->m_flags |= OBJFLAG_COLLISIONS_EXPANDED;
        line.push_back(o);
    }
    // The line was gathered from this object upwards, so it is walked backwards: each object
    // copies from its parent's table, which must be expanded by then.
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        if (!(*it)->ExpandOwnCollisionEvents()) return false;
    return true;
}

// Spreads the collision events already in this table first and merges the parent's last. If an
// event against A has filled the key of A's child B, the parent's event against B is passed over.
bool CObjectKV::ExpandOwnCollisionEvents()
{
    int n = 0;
    CacheReserve(m_pEvents->GetUsedCount() + 1);
    m_pEvents->ForEach([&](int64_t key, CEvent*& ev) {
        if (Event_KeyType(key) != ev_collision) return;
        CObjectKV* other = Object_Lookup(Event_KeySubtype(key));
        if (!other || other->m_pChildren->GetUsedCount() == 0) return;
        g_EventCache[n] = ev;
        g_EventObjs[n] = other;
        ++n;
    });
    // The walk below inserts into this map, so it works from the copied pairs.
    for (int i = 0; i < n; ++i)
        if (!AddEventForChildrenRecursively(g_EventCache[i], g_EventObjs[i], ev_collision)) return false;

    if (m_pParent) {
        if (!GameData_SpendFor(uint64_t(m_pParent->m_pEvents->GetUsedCount()),
                               uint64_t(m_pParent->m_pEvents->GetUsedCount()) * kEventEntryBytes, "collision events"))
            return false;
        m_pParent->m_pEvents->ForEach([this](int64_t key, CEvent*& ev) {
            // A collision key whose subtype names no existing object is not handed down.
            if (Event_KeyType(key) != ev_collision || !Object_Exists(Event_KeySubtype(key))) return;
            if (!m_pEvents->Find(key)) m_pEvents->Insert(key, ev);
        });
    }
    return true;
}

bool CObjectKV::InheritFromParent()
{
    if (!m_pParent) return true;
    CObjectEvents* from = m_pParent->m_pEvents;
    // Charges for the parent's whole table, an upper bound: keys this map already holds are
    // counted but not inserted.
    if (!GameData_SpendFor(uint64_t(from->GetUsedCount()), uint64_t(from->GetUsedCount()) * kEventEntryBytes,
                           "inherited events"))
        return false;
    // One table of the final size, not one per doubling: a deep chain copies many entries down.
    m_pEvents->Reserve(m_pEvents->GetUsedCount() + from->GetUsedCount());
    from->ForEach([this](int64_t key, CEvent*& ev) {
        if (!m_pEvents->Find(key)) m_pEvents->Insert(key, ev);
    });
    return true;
}

void CObjectKV::SetInCollisionRecursive()
{
    // Either flag ends the descent, so the subtree below such an object is not visited. Setting
    // the flag before recursing also ends a cycle among children.
    if (m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) return;
    m_flags |= OBJFLAG_QUERY_COLLISION;
    Instance_RefreshCollidesOf(this);
    m_pChildren->ForEach([](int, CObjectKV*& child) { child->SetInCollisionRecursive(); });
}

void Object_FreeEventCache()
{
    VXFree(g_EventCache);
    VXFree(g_EventObjs);
    g_EventCache = nullptr;
    g_EventObjs = nullptr;
    // A capacity of zero makes the next CacheReserve allocate both arrays afresh.
    g_EventCacheCapacity = 0;
}
