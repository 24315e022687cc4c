#pragma once
// Values of kind array, object or accessor stored in a structure live in memory the collector
// does not scan; each structure that holds one keeps a proxy object among the collector's
// roots, whose marking reaches the structure's values.
#include "runner/core/value.h"

class DS_GCProxy;
class VXObjectBase;

inline bool DS_IsCollectable(const RValue* v)
{
    uint32_t k = KIND_RValue(v);
    return k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_ACCESSOR;
}

// Creates the structure's proxy when it has none.
void DS_ProxyEnsure(DS_GCProxy*& proxy, int type, void* structure);
// Detaches the proxy (the collector frees it later) and forgets it.
void DS_ProxyDetach(DS_GCProxy*& proxy);
// Copies src into dest, which must hold nothing that needs release. A collectable value first
// gets the structure a proxy and is recorded by the write barrier as held by that proxy.
void DS_StoreCopy(DS_GCProxy*& proxy, int type, void* structure, RValue* dest, const RValue* src);
// The same for n slots, each of which is first made undefined (what it held is not released).
void DS_StoreCopies(DS_GCProxy*& proxy, int type, void* structure, RValue* dest, const RValue* src, int n);
// The structure a proxy stands for, and its type (-1 once detached).
void* DS_ProxyStructure(const DS_GCProxy* proxy);
int DS_ProxyType(const DS_GCProxy* proxy);
VXObjectBase* DS_ProxyObject(DS_GCProxy* proxy);

// Makes the proxy of every structure in a handle table a root of every collection for as long as
// its structure is there: a live structure's proxy (and so what it holds) never depends on the
// object container and the remembered sets alone.
void DS_InstallCollectorRoots();

// Marks the values a structure holds; the kinds built elsewhere register theirs.
typedef void (*DS_ChildMarker)(void* structure, uint32_t* bitmap, int bitCount);
void DS_SetChildMarker(int type, DS_ChildMarker marker);
// The collector's incremental marking: every structure of every table, under the lock.
void DS_MarkAllStructures(uint32_t* bitmap, int bitCount);
