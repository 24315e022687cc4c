#pragma once
// The object behind a filter effect: at the end of its layer it re-renders the current render
// target through the filter's shader, with the effect's parameters as uniforms.
#include <cstdint>
#include <vector>

#include "runner/core/object_base.h"
#include "runner/layer/effect_info.h"

struct Shader;

class FilterHost : public VXObjectBase {
public:
    Shader* m_shader;
    EffectInfo* m_info;
    int32_t m_surface = -1;
    int64_t m_startTime = -1;
    int64_t m_elapsed = 0;
    int32_t m_timeHandle = -1, m_pTimeHandle = -1, m_dimsHandle = -1, m_texelHandle = -1, m_camHandle = -1;
    std::vector<int32_t> m_paramHandles, m_dimHandles, m_texelHandles;

    FilterHost(Shader* shader, EffectInfo* info);
    ~FilterHost() override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;

    void GetCommonShaderConstants();
    void GetCustomShaderConstants();
    void Step();
    void LayerBegin(int layer) { (void)layer; }
    void LayerEnd(int layer);
    void RoomStart() {}
    void RoomEnd() { Cleanup(); }
    void Cleanup();
};

// The prototype every filter host shares, kept by the object container; forgotten by
// EffectsManager::Clean.
extern VXObjectBase* g_pFilterHostPrototype;

// A new filter host for the shader of that index.
VXObjectBase* NewFilterHost(int shaderIndex, EffectInfo* info);

// Where the layer drawing reaches an effect: the effect value's host gets "layer_begin" or
// "layer_end" with the layer id. Nothing happens for a value that is not an effect.
struct RValue;
void Effect_LayerBegin(const RValue* effect, int layerID);
void Effect_LayerEnd(const RValue* effect, int layerID);
