// A layer's begin and end scripts and its effect, kept reachable for the collector: the first
// method value stored in a layer gives it a proxy that is a root of the collector while the layer
// lives.
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/layer/camera.h"
#include "runner/layer/layer.h"

class Layer_GCProxy final : public VXObjectBase {
public:
    explicit Layer_GCProxy(CLayer* layer) : VXObjectBase(0, VALUE_UNDEFINED), m_pLayer(layer)
    {
        m_objectKind = OBJKIND_CONTAINER;
        GCRegisterNewObject(this);
        AddGlobalObject(this);
    }
    bool Mark4GC(uint32_t* bitmap, int bitCount) override
    {
        if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
        if (m_pLayer) {
            AddGCRefRValue(&m_pLayer->m_beginScript);
            AddGCRefRValue(&m_pLayer->m_endScript);
            AddGCRefRValue(&m_pLayer->m_effect);
        }
        return true;
    }
    void Free(bool keepMap) override
    {
        VXObjectBase::FreeVars(this, keepMap, nullptr);
        delete this;
    }
    void ThreadFree(bool keepMap, GCContext* ctx) override
    {
        VXObjectBase::FreeVars(this, keepMap, ctx);
        delete this;
    }
    // The layer goes: the proxy is no root any more and the collector frees it.
    void Detach()
    {
        m_pLayer = nullptr;
        RemoveGlobalObject(this);
    }
    CLayer* m_pLayer;
};

void CLayer::StoreScript(RValue* slot, const RValue* v, const char* name)
{
    // Reported, but kept when errors are suppressed: the caller asked for it.
    ValidateValidScriptValue(v, name);
    StoreValue(slot, v);
}

// With the proxy as the context, the collector's write barrier sees the layer as the holder.
void CLayer::StoreValue(RValue* slot, const RValue* v)
{
    if (KIND_RValue(v) == VALUE_OBJECT && !m_pGCProxy) m_pGCProxy = new Layer_GCProxy(this);
    if (g_fGarbageCollection && m_pGCProxy) PushContextStack(m_pGCProxy);
    FREE_RValue(slot);
    COPY_RValue(slot, v);
    if (g_fGarbageCollection && m_pGCProxy) PopContextStack(1);
}

void CLayer::SetBeginScript(const RValue* v) { StoreScript(&m_beginScript, v, "layer_script_begin"); }
void CLayer::SetEndScript(const RValue* v) { StoreScript(&m_endScript, v, "layer_script_end"); }
void CLayer::SetEffect(const RValue* v) { StoreValue(&m_effect, v); }

void CLayer::DetachProxy()
{
    if (m_pGCProxy) m_pGCProxy->Detach();
    m_pGCProxy = nullptr;
}
