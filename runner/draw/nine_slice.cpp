// The nine-slice object as scripts see it: six properties on a shared prototype, each setter of
// the geometry marking the cache to be rebuilt; and the proxy that keeps a sprite's object alive
// while the collector runs.
#include "runner/draw/nine_slice.h"

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_container.h"
#include "runner/core/shared_proto.h"
#include "runner/core/value.h"
#include "runner/draw/sprite.h"

// Connects a sprite's nine-slice settings to scripts and to the garbage collector. Property
// accessors read and write the fields of the object passed as `self`, and a change to a border or
// tile mode sets m_dirty so that the kept triangles are not reused. The constructor registers each
// object with the collector and ties it to the shared prototype through the property table. A
// Sprite_GCProxy is a global object that passes marking on to the nine-slice its sprite holds,
// until Detach cuts the link.
VXObjectBase* g_pNineSlicePrototype = nullptr;

namespace {

// Has to match the length of m_tileMode and the index constants from NINESLICE_LEFT to
// NINESLICE_CENTRE.
constexpr int kModeCount = 5;

#define NINESLICE_PROP(name) void name(RValue& result, CInstance* self, CInstance*, int, RValue* args)

CNineSliceData* Self(CInstance* self) { return reinterpret_cast<CNineSliceData*>(self); }

void SetReal(RValue& result, double d)
{
    // Releases what the result held before it is overwritten, since a plain assignment would drop
    // a reference without giving it up.
    FREE_RValue(&result);
    result = MakeReal(d);
}

// The index an accessor was given; ARRAY_INDEX_NO_INDEX without one.
int IndexOf(RValue* arg) { return VXGetInt32(arg, 0); }

// True means the access was refused and an error raised; callers then return with the result or
// field untouched.
bool RefuseIndex(RValue* arg)
{
    if (IndexOf(arg) == ARRAY_INDEX_NO_INDEX) return false;
    VXErrorC("trying to index a property which is not an array");
    return true;
}

void GetBorder(RValue& result, RValue* args, int32_t value)
{
    if (!RefuseIndex(args)) SetReal(result, value);
}

// args[0] is the value and args[1] the index, while the getters find the index in args[0]. The
// value is stored without a range check.
void SetBorder(CNineSliceData* n, RValue* args, int32_t* field)
{
    if (RefuseIndex(&args[1])) return;
    *field = VXGetInt32(args, 0);
    // Set even when the value is the same as before; the border positions are baked into the
    // cached triangles.
    n->m_dirty = true;
}

}  // namespace

NINESLICE_PROP(NineSlice_prop_GetLeft) { GetBorder(result, args, Self(self)->m_left); }
NINESLICE_PROP(NineSlice_prop_SetLeft) { SetBorder(Self(self), args, &Self(self)->m_left); }
NINESLICE_PROP(NineSlice_prop_GetTop) { GetBorder(result, args, Self(self)->m_top); }
NINESLICE_PROP(NineSlice_prop_SetTop) { SetBorder(Self(self), args, &Self(self)->m_top); }
NINESLICE_PROP(NineSlice_prop_GetRight) { GetBorder(result, args, Self(self)->m_right); }
NINESLICE_PROP(NineSlice_prop_SetRight) { SetBorder(Self(self), args, &Self(self)->m_right); }
NINESLICE_PROP(NineSlice_prop_GetBottom) { GetBorder(result, args, Self(self)->m_bottom); }
NINESLICE_PROP(NineSlice_prop_SetBottom) { SetBorder(Self(self), args, &Self(self)->m_bottom); }

// Goes through the border getter, so scripts receive the number 1 or 0.
NINESLICE_PROP(NineSlice_prop_GetEnabled) { GetBorder(result, args, Self(self)->m_enabled ? 1 : 0); }
NINESLICE_PROP(NineSlice_prop_SetEnabled)
{
    // Turning drawing on or off keeps the cache.
    if (RefuseIndex(&args[1])) return;
    Self(self)->m_enabled = VXGetBool(args, 0);
}

namespace {

bool ModeIndexInRange(int index)
{
    if (index >= 0 && index < kModeCount) return true;
    VXError("trying to access index %d from an array with %d elements", index, kModeCount);
    return false;
}

}  // namespace

// Without an index the script gets a new array of the five modes. It is a copy: changing its
// elements does not reach the sprite until the array is assigned back to the property. With an
// index, 2 for example, only the mode of the right edge is returned.
NINESLICE_PROP(NineSlice_prop_GetTilemode)
{
    CNineSliceData* n = Self(self);
    const int index = IndexOf(args);
    if (index == ARRAY_INDEX_NO_INDEX) {
        FREE_RValue(&result);
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->Resize(kModeCount);
        for (int i = 0; i < kModeCount; ++i) a->m_pArray[i] = MakeReal(n->m_tileMode[i]);
        result = MakeUndefined();
        result.pRefArray = a;
        result.kind = VALUE_ARRAY;
        return;
    }
    if (ModeIndexInRange(index)) SetReal(result, n->m_tileMode[index]);
}

// Assigning without an index needs an array of at least five elements; further ones are ignored,
// and a value that is no array is dropped without an error.
NINESLICE_PROP(NineSlice_prop_SetTilemode)
{
    CNineSliceData* n = Self(self);
    const int index = IndexOf(&args[1]);
    if (index != ARRAY_INDEX_NO_INDEX) {
        // One element is stored as given, checked only for its place.
        if (!ModeIndexInRange(index)) return;
        n->m_tileMode[index] = VXGetInt32(args, 0);
        n->m_dirty = true;
        return;
    }
    if (KIND_RValue(&args[0]) != VALUE_ARRAY) return;
    RefDynamicArrayOfRValue* a = args[0].pRefArray;
    if (!a || !a->m_pArray) {
        VXErrorC("Invalid array passed to tilemode property");
        return;
    }
    // Checked before the loop, so an array that is too short changes none of the modes.
    if (a->m_length < kModeCount) {
        VXError("Array passed to tilemode property is too small - should have %d elements", kModeCount);
        return;
    }
    for (int i = 0; i < kModeCount; ++i) {
        int mode = VXGetInt32(a->m_pArray, i);
        // A bad mode costs only its own element: {1, 7, 0, 0, 4} is stored as 1, 0, 0, 0, 4.
        if (mode < NINESLICE_STRETCH || mode > NINESLICE_HIDE) {
            dbg_csol->Output("Invalid mode (%d) passed to tilemode property in nineslice, defaulting to stretch mode\n",
                             mode);
            mode = NINESLICE_STRETCH;
        }
        n->m_tileMode[i] = mode;
    }
    n->m_dirty = true;
}

namespace {

// Each entry is name, getter, setter. The constructor takes the count from the table's size, so a
// new property needs only its entry here and its accessors.
PropListEntry s_properties[] = {
    {"left", NineSlice_prop_GetLeft, NineSlice_prop_SetLeft},
    {"top", NineSlice_prop_GetTop, NineSlice_prop_SetTop},
    {"right", NineSlice_prop_GetRight, NineSlice_prop_SetRight},
    {"bottom", NineSlice_prop_GetBottom, NineSlice_prop_SetBottom},
    {"enabled", NineSlice_prop_GetEnabled, NineSlice_prop_SetEnabled},
    {"tilemode", NineSlice_prop_GetTilemode, NineSlice_prop_SetTilemode},
};

}  // namespace

CNineSliceData::CNineSliceData() : VXObjectBase(0, VALUE_UNSET)
{
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_NINESLICE;
    JS_SharedPrototypeObjectConstructor(this, &g_pNineSlicePrototype, "NineSlice", "NineSlicePrototype", s_properties,
                                        int(sizeof s_properties / sizeof s_properties[0]));
}

CNineSliceData::~CNineSliceData() = default;

// Ends in `delete this`: the object must come from `new`, and nothing may touch it after the call.
void CNineSliceData::Free(bool keepMap)
{
    PreFree();
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

// Differs from Free in skipping PreFree and in handing the collector's context to FreeVars.
void CNineSliceData::ThreadFree(bool keepMap, GCContext* ctx)
{
    VXObjectBase::FreeVars(this, keepMap, ctx);
    delete this;
}

// The other object's triangles are not copied; the dirty flag has this one build its own.
void CNineSliceData::CopySettings(const CNineSliceData& other)
{
    m_left = other.m_left, m_top = other.m_top, m_right = other.m_right, m_bottom = other.m_bottom;
    m_enabled = other.m_enabled;
    for (int i = 0; i < kModeCount; ++i) m_tileMode[i] = other.m_tileMode[i];
    m_dirty = true;
}

// The sprite pointer is borrowed: the proxy neither owns nor frees the sprite. AddGlobalObject is
// what makes it a root, so nothing else needs to refer to it.
Sprite_GCProxy::Sprite_GCProxy(CSprite* sprite) : VXObjectBase(0, VALUE_UNSET), m_sprite(sprite)
{
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_CONTAINER;
    AddGlobalObject(this);
}

Sprite_GCProxy::~Sprite_GCProxy() = default;

// When the base class returns false the marking stops here and the nine-slice is not visited. The
// sprite is null after Detach, and a sprite may have no nine-slice object.
bool Sprite_GCProxy::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    if (m_sprite && m_sprite->m_nineSlice) m_sprite->m_nineSlice->Mark4GC(bitmap, bitCount);
    return true;
}

void Sprite_GCProxy::Free(bool keepMap)
{
    PreFree();
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

void Sprite_GCProxy::ThreadFree(bool keepMap, GCContext* ctx)
{
    VXObjectBase::FreeVars(this, keepMap, ctx);
    delete this;
}

// Has to run before the sprite is destroyed, because Mark4GC reads through m_sprite. The proxy
// itself is not deleted here.
void Sprite_GCProxy::Detach()
{
    m_sprite = nullptr;
    RemoveGlobalObject(this);
}
