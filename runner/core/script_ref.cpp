// Method objects. Their scope, bound self and static object are queued by the
// base marking of kind-3 objects.
#include "runner/core/script_ref.h"

#include "runner/core/gc.h"

CScriptRef::CScriptRef(int numVars, int newValueKind)
    : VXObjectBase(numVars, newValueKind),
      m_script(nullptr),
      m_builtin(nullptr),
      m_compiledFn(nullptr),
      m_scope(MakeUnset()),
      m_boundSelf(MakeUnset()),
      m_staticObject(nullptr),
      m_hasInstanceHook(nullptr),
      m_constructFn(nullptr),
      m_scriptName(nullptr)
{
    m_objectKind = OBJKIND_SCRIPTREF;
    GCRegisterNewObject(this);
}

CScriptRef::~CScriptRef() = default;

void GC_MarkScriptRefChildren(VXObjectBase* obj)
{
    CScriptRef* ref = static_cast<CScriptRef*>(obj);
    AddGCRefRValue(&ref->m_scope);
    AddGCRefRValue(&ref->m_boundSelf);
    if (ref->m_staticObject) AddGCRefObj(ref->m_staticObject, false);
}
