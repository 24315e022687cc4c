// The property-name iterator behind for-in loops and the Object functions that list names.
#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_iterator.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

#include <cstdio>
#include <string>

namespace {

int UsedCount(const VXObjectBase* obj) { return obj->m_valueMap != nullptr ? obj->m_valueMap->GetUsedCount() : 0; }

// The name "[[" alone is too short to count as internal.
bool IsInternalName(const char* name) { return std::strlen(name) > 2 && name[0] == '[' && name[1] == '['; }

// The element storage of an Array or Arguments object: an object in slot 1 with variables.
VXObjectBase* ElementStorage(VXObjectBase* obj)
{
    // Elements live in slot 1, so an object with fewer than two variables cannot have a store.
    if (UsedCount(obj) <= 1) return nullptr;
    RValue* cell = obj->InternalReadVXVar(1);
    if (cell == nullptr || !js::IsObject(*cell) || cell->pObj == nullptr) return nullptr;
    return cell->pObj->m_slotCount > 0 ? cell->pObj : nullptr;
}

// Two views of the same cell carry the same payload bits, so the raw comparison recognises them
// without looking at text or numbers.
bool SameKindAndPayload(const RValue& a, const RValue& b)
{
    return KIND_RValue(&a) == KIND_RValue(&b) && a.v64 == b.v64;
}

const char* kImbalance = "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

}  // namespace

// m_state 0 lists named variables, 1 lists elements and 2 means this object is finished. A null or
// empty object starts at 2, so m_object is not dereferenced by NextInternal and Next turns
// directly to the prototype.
VXObject_PropertyNameIterator::VXObject_PropertyNameIterator(VXObjectBase* object, uint32_t filter)
    : m_object(object), m_filter(filter)
{
    m_indexText[0] = 0;
    if (object == nullptr || UsedCount(object) == 0) m_state = 2;
}

VXObject_PropertyNameIterator::~VXObject_PropertyNameIterator() { delete m_protoIterator; }

// Makes one step over this object alone. True does not promise a usable name: callers must skip
// entries whose value is unset. The value is a view of the cell, and an element's name lasts only
// until the next step.
bool VXObject_PropertyNameIterator::NextInternal(const char** name, RValue* value)
{
    *value = MakeUnset();
    *name = "";
    if (m_state == 0) {
        VXVarMap* map = m_object->m_valueMap;
        int used = UsedCount(m_object);
        if (map == nullptr || m_index >= used) {
            // Cells deleted during the loop: nothing sensible follows.
            m_state = 2;
            return false;
        }
        // m_index counts used entries, not table positions, so each call scans from the start.
        // With positions 2, 5 and 9 used and m_index 1, position 2 is passed over and 5 is taken.
        int seen = 0;
        for (int pos = 0; pos < map->GetTableSize(); ++pos) {
            if (!map->IsUsed(pos)) continue;
            if (seen++ < m_index) continue;
            const auto& cell = map->At(pos);
            const char* n = Code_Variable_Find_Name(nullptr, 0, cell.k);
            *name = n != nullptr ? n : "";
            if (cell.v != nullptr) *value = *cell.v;
            break;
        }
        // The last variable is still returned while the state already moves on. m_index restarts
        // at 0 because the element phase counts with it too.
        if (++m_index >= used) {
            m_state = used > 1 ? 1 : 2;
            m_index = 0;
        }
        return true;
    }
    if (m_state == 1) {
        VXObjectBase* store = ElementStorage(m_object);
        if (store == nullptr || m_index >= int(store->m_slotCount)) {
            m_state = 2;
            return true;  // an empty name with no value: skipped
        }
        // The text sits in a member because name must stay valid after this call returns.
        std::snprintf(m_indexText, sizeof m_indexText, "%d", m_index);
        *name = m_indexText;
        RValue* cell = store->InternalReadVXVar(m_index);
        if (cell != nullptr) *value = *cell;
        if (++m_index >= int(store->m_slotCount)) m_state = 2;
        return true;
    }
    return false;
}

// Repeats NextInternal until an entry passes the filters, then hands out its name as a new string.
// Once this object is finished, a nested iterator continues with the prototype, which nests
// another for its own prototype, and so on.
bool VXObject_PropertyNameIterator::Next(RValue* result)
{
    FREE_RValue(result);
    for (;;) {
        if (m_state == 2) {
            if (!m_walkPrototypes) return false;
            if (!m_protoTried) {
                // Set before the lookup, so the prototype is tried once and calls after the end
                // keep returning false.
                m_protoTried = true;
                VXObjectBase* proto = m_object != nullptr ? m_object->m_protoObject : nullptr;
                if (proto != nullptr) {
                    m_protoIterator = new VXObject_PropertyNameIterator(proto, m_filter);
                    m_protoIterator->m_walkPrototypes = true;
                    // The root stays the object the loop began with: for a chain a, b, c, the
                    // iterators on b and c both have a as root.
                    m_protoIterator->m_root = m_root != nullptr ? m_root : m_object;
                }
            }
            if (m_protoIterator == nullptr) return false;
            if (m_protoIterator->Next(result)) return true;
            delete m_protoIterator;
            m_protoIterator = nullptr;
            return false;
        }
        const char* name = nullptr;
        RValue value;
        // False comes with state 2, so the next turn goes on to the prototype.
        if (!NextInternal(&name, &value)) continue;
        if (IsInternalName(name) && !m_includeInternalNames) continue;
        if (js::IsUnset(value)) continue;
        // A filter of 0 lets everything pass; otherwise one matching flag is enough.
        if (m_filter != 0 && (value.flags & m_filter) == 0) continue;
        if (m_root != nullptr) {
            // A nearer object on the chain with a different value shadows this one. The name is
            // copied: a getter could not run here, but the lookups read the tables it lives in.
            std::string n = name;
            // If the root has x = 1 and this prototype x = 2, nearest is 1 and own is 2, so x is
            // skipped here.
            RValue nearest, own;
            JS_GetProperty(m_root, &nearest, n.c_str());
            JS_GetProperty(m_object, &own, n.c_str());
            if (!SameKindAndPayload(nearest, own)) continue;
            VXCreateString(result, n.c_str());
            return true;
        }
        VXCreateString(result, name);
        return true;
    }
}

// The loop protocol is create, get next until undefined, then delete. Undefined, null and unset
// arguments return before an iterator is made.
void F_JSForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    FREE_RValue(&result);
    if (argc < 1) return;
    uint32_t kind = KIND_RValue(&args[0]);
    if (kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_UNSET) return;
    RValue obj = MakeUndefined();
    if (F_JS_ToObject(&obj, &args[0]) != JS_OK || !js::IsObject(obj) || obj.pObj == nullptr)
        JSThrowTypeError("Cannot convert argument of for-in loop to an object");
    auto* it = new VXObject_PropertyNameIterator(obj.pObj, ERV_Enumerable);
    it->m_walkPrototypes = true;
    // The cell holds a plain owning pointer, which F_JSForInIteratorDelete has to release.
    result.ptr = it;
    result.flags = 0;
    result.kind = VALUE_ITERATOR;
}

void F_JSForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || KIND_RValue(&args[0]) != VALUE_ITERATOR || args[0].ptr == nullptr) VXError("%s", kImbalance);
    auto* it = static_cast<VXObject_PropertyNameIterator*>(args[0].ptr);
    // Names are returned as strings, so undefined can only mean the end.
    if (!it->Next(&result)) result = MakeUndefined();
}

void F_JSForInIteratorDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || KIND_RValue(&args[0]) == VALUE_UNDEFINED) return;
    if (KIND_RValue(&args[0]) != VALUE_ITERATOR) VXError("%s", kImbalance);
    delete static_cast<VXObject_PropertyNameIterator*>(args[0].ptr);
    // The interpreter's cell must not be freed twice.
    args[0] = MakeUndefined();
}

// Lists the object's own variables and elements as "name = value" lines. It calls NextInternal
// directly, so prototypes and the flag filter play no part, and a null or empty object gives an
// empty text.
char* ObjectBaseToString(VXObjectBase* object)
{
    std::string out;
    VXObject_PropertyNameIterator it(object, 0);
    it.m_includeInternalNames = true;
    const char* name = nullptr;
    RValue value;
    while (it.m_state != 2) {
        if (!it.NextInternal(&name, &value) || js::IsUnset(value)) continue;
        out += name;
        out += " = ";
        VXTextBuffer text;
        text.append(&value);
        out += text.c_str();
        out += "\n";
    }
    return VXStrDup(out.c_str());
}
