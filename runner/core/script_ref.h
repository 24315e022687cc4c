// Method (function) objects: the value of a script function, method, bound
// method or built-in as scripts see it. Never pooled: freeing one deletes it.
#pragma once

#include "runner/core/object_base.h"
#include "runner/core/value.h"

class CScript;

// The built-in signature and the compiled script function's signature.
using CScriptRefBuiltin = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
using CScriptRefCompiled = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);
using CScriptRefHasInstance = bool (*)(VXObjectBase* constructor, RValue* value);

class CScriptRef : public VXObjectBase {
public:
    CScript* m_script;
    CScriptRefBuiltin m_builtin;
    CScriptRefCompiled m_compiledFn;
    RValue m_scope;  // object value of a captured local-variable frame, else unset
    RValue m_boundSelf;  // object value of the bound struct or instance, else unset
    VXObjectBase* m_staticObject;
    CScriptRefHasInstance m_hasInstanceHook;
    CScriptRefBuiltin m_constructFn;
    const char* m_scriptName;

    CScriptRef(int numVars, int newValueKind);
    // m_scope and m_boundSelf hold object values or unset: nothing to release.
    ~CScriptRef() override;
};
