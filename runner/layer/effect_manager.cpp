// The effect registry: finding, deriving and instantiating effect definitions.
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_container.h"
#include "runner/core/statics.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/layer/effect_filter_host.h"
#include "runner/layer/effect_instance.h"

// Keeps effect definitions by name and builds instances from them. A request first resolves the
// name to a definition, made on demand and then kept, and next builds a host according to its
// kind: a filter host around a shader, or a struct from a script constructor. The instance made
// last joins the two and fills in the defaults. Init and Clean manage the shared placeholder
// object and the filter prototype as global objects, while the definitions outlive Clean.
EffectsManager g_EffectsManager;
SEffectHooks g_EffectHooks;
int32_t g_CurrEffectID = 0;

int32_t GetNextEffectID()
{
    int32_t id = g_CurrEffectID;
    // Wraps from INT32_MAX to 0, so counting up never produces a negative id.
    g_CurrEffectID = g_CurrEffectID == INT32_MAX ? 0 : g_CurrEffectID + 1;
    return id;
}

namespace {

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// "@@Dispose@@" of a script effect's struct: its own "cleanup", when it has one.
void F_EffectDispose(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    result = MakeUndefined();
    CallObjectFunc(reinterpret_cast<VXObjectBase*>(self), "cleanup", 0, nullptr);
}

}  // namespace

void EffectsManager::AddEffectInfo(const char* name, std::unique_ptr<EffectInfo> info)
{
    // Storing under a name already in use destroys the earlier definition. Instances hold plain
    // pointers to definitions, so none may still be using the old one.
    m_defs[name ? name : ""] = std::move(info);
}

EffectInfo* EffectsManager::AddEffectInfo(const char* name, const char* json)
{
    auto info = std::make_unique<EffectInfo>();
    std::string error;
    if (!info->SetupFromJson(json, &error)) VXError("%s", error.c_str());
    // Taken before the move, which leaves info empty.
    EffectInfo* p = info.get();
    AddEffectInfo(name, std::move(info));
    return p;
}

EffectInfo* EffectsManager::FindEffectInfo(const char* name) const
{
    auto it = m_defs.find(name ? name : "");
    return it == m_defs.end() ? nullptr : it->second.get();
}

// Tries the registered definitions, then a global text named after the effect plus "_info", and
// last derives a definition from the name alone. The last two are registered, so later calls
// return the same pointer, and the result is never null.
EffectInfo* EffectsManager::GetEffectInfo(const char* name)
{
    if (!name) name = "";
    if (EffectInfo* found = FindEffectInfo(name)) return found;
    std::string text;
    if (g_EffectHooks.globalText && g_EffectHooks.globalText((std::string(name) + "_info").c_str(), &text)) {
        dbg_csol->Output("Info string found for filter/effect \"%s\":\n%s\n", name, text.c_str());
        return AddEffectInfo(name, text.c_str());
    }
    auto info = std::make_unique<EffectInfo>();
    info->name = info->displayName = name;
    // "_effect_rain" becomes a script effect that runs "_effect_rain"; "_filter_blur" becomes a
    // filter using the shader "_filter_blur_shader".
    if (StartsWith(name, "effect_") || StartsWith(name, "_effect_")) {
        info->kind = EFFECT_KIND_SCRIPT;
        info->shaderOrScript = name;
    } else {
        info->kind = EFFECT_KIND_FILTER;
        info->shaderOrScript = std::string(name) + "_shader";
    }
    EffectInfo* p = info.get();
    AddEffectInfo(name, std::move(info));
    return p;
}

EffectInstance* EffectsManager::CreateNewEffectInstance(const char* name, bool)
{
    if (!name) return nullptr;
    EffectInfo* info = GetEffectInfo(name);
    VXObjectBase* host = nullptr;
    if (info->kind == EFFECT_KIND_FILTER) {
        int shader = Shader_Find(info->shaderOrScript.c_str());
        if (shader < 0) return nullptr;
        host = NewFilterHost(shader, info);
    } else if (info->kind == EFFECT_KIND_SCRIPT) {
        if (!g_EffectHooks.constructScript) return nullptr;
        host = g_EffectHooks.constructScript(info->shaderOrScript.c_str(), Dummy());
        if (!host) return nullptr;
        RValue dispose = MakeUndefined();
        VXSetScriptRef(&dispose, F_EffectDispose);
        // Added without the enumerable flag, so the hook stays out of enumeration of the struct's
        // members.
        host->Add("@@Dispose@@", dispose.pObj, ERV_Configurable | ERV_Writable);
    } else {
        return nullptr;
    }
    EffectInstance* e = new EffectInstance(host, info);
    // Runs after the host is built, since the defaults are written onto it.
    e->SetDefaultValues();
    return e;
}

VXObjectBase* EffectsManager::Dummy()
{
    if (!m_dummy) {
        m_dummy = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        m_dummy->m_objFlags |= OBJF_EXTENSIBLE;
        // Registered as a global object because only this manager's plain pointer refers to it;
        // Init and Clean undo that before dropping the pointer.
        AddGlobalObject(m_dummy);
    }
    return m_dummy;
}

void EffectsManager::Init()
{
    if (m_initialised) return;
    // Dummy() may have run before Init, so an earlier object is unregistered and replaced by a new
    // one.
    if (m_dummy) RemoveGlobalObject(m_dummy);
    m_dummy = nullptr;
    Dummy();
    m_initialised = true;
}

void EffectsManager::Clean()
{
    if (g_pFilterHostPrototype) RemoveGlobalObject(g_pFilterHostPrototype);
    g_pFilterHostPrototype = nullptr;
    if (m_dummy) RemoveGlobalObject(m_dummy);
    m_dummy = nullptr;
    m_initialised = false;
}
