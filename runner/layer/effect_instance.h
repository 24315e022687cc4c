#pragma once
// The script-visible effect: joins a definition to the object that implements it (a filter
// host, or the struct a script effect's constructor made) and keeps the parameter values as
// variables of that object.
#include <cstdint>

#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/layer/effect_info.h"

class EffectInstance : public VXObjectBase {
public:
    VXObjectBase* m_host;
    EffectInfo* m_info;
    int32_t m_effectID;
    int32_t m_lastStep = -1;

    EffectInstance(VXObjectBase* host, EffectInfo* info);
    ~EffectInstance() override;

    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;
    void PreFree() override;

    void SetDefaultValues();
    // Writes count values of the given type into the host variable of that name.
    void SetParam(const char* name, int32_t type, int32_t count, const EffectValues& values);
    RValue* GetParamVar(const char* name);
    // A new struct of every parameter's value into *result; false when there are none.
    bool GetParamVars(RValue* result);
    void GetParamNames(RValue* result);
    bool SetParamVar(const char* name, const RValue* value);
    bool SetParamVars(VXObjectBase* values);
};

bool IsRValueAnEffect(const RValue* v);
EffectInstance* EffectFromRValue(const RValue* v);
// The host of the effect a value holds, or null.
VXObjectBase* GetEffectFromRValue(const RValue* v);

// Calls the object's method of that name with the object as self when it holds a function.
void CallObjectFunc(VXObjectBase* obj, const char* name, int argc, RValue* args);
