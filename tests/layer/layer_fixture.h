// A room made only of its layer state, live instances in an instance room beside it, and hooks
// that hand the layer manager that room and record which instances it destroys.
#pragma once

#include <string>
#include <vector>

#include "runner/instance/run_state.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "tests/instance/instance_fixture.h"

class LayerTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        s_room = &layers;
        s_destroyed.clear();
        savedHooks = g_LayerHooks;
        savedPelk = g_isPelk;
        g_isPelk = true;
        g_LayerHooks = SLayerHooks();
        g_LayerHooks.room = [](int index) { return index == -1 ? s_room : nullptr; };
        g_LayerHooks.destroyInstance = [](CInstance* inst) {
            s_destroyed.push_back(inst->i_id);
            inst->i_flags |= INSTF_DESTROYED;
        };
        CLayerManager::Init();
        MakeObject(0);
    }
    void TearDown() override
    {
        CLayerManager::CleanRoomLayers(&layers);
        g_LayerHooks = savedHooks;
        g_isPelk = savedPelk;
        CLayerManager::m_nTargetRoom = -1;
        s_room = nullptr;
        InstanceTest::TearDown();
    }

public:
    CInstance* Live(float depth = 0, bool deactivated = false)
    {
        CInstance* i = Spawn(0);
        i->i_depth = depth;
        if (deactivated) i->i_flags |= INSTF_DEACTIVATED | INSTF_IN_DEACTIVE_LIST;
        return i;
    }

    CLayer* Layer(int depth, const char* name = nullptr) { return CLayerManager::AddLayer(&layers, depth, name); }

    CLayerSpriteElement* Sprite(CLayer* layer, const char* name = nullptr)
    {
        CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
        s->m_pName = name;
        CLayerManager::AddNewElement(&layers, layer, s, true);
        return s;
    }

    // The layer's elements in list order: "i<id>" for instances (with "-" when deactivated),
    // "s<id>" for any other element.
    static std::vector<std::string> Order(const CLayer* layer)
    {
        std::vector<std::string> out;
        for (const CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) {
            if (e->m_type == LAYER_ELEMENT_INSTANCE) {
                const auto* ie = static_cast<const CLayerInstanceElement*>(e);
                const bool off = ie->m_pInstance && (ie->m_pInstance->i_flags & INSTF_DEACTIVATED);
                out.push_back("i" + std::to_string(ie->m_instanceID) + (off ? "-" : ""));
            } else {
                out.push_back("s" + std::to_string(e->m_id));
            }
        }
        return out;
    }

    // The room's layers in list order, as "depth" or "depth*" for a dynamic layer.
    std::vector<std::string> Depths() const
    {
        std::vector<std::string> out;
        for (const CLayer* l = layers.m_pFirstLayer; l; l = l->m_pNext)
            out.push_back(std::to_string(l->m_depth) + (l->m_dynamic ? "*" : ""));
        return out;
    }

    // Counts and back links agree with the forward walk, for the room and every layer.
    void ExpectConsistent() const
    {
        int layerCount = 0;
        const CLayer* prev = nullptr;
        for (const CLayer* l = layers.m_pFirstLayer; l; prev = l, l = l->m_pNext) {
            ++layerCount;
            EXPECT_EQ(l->m_pPrev, prev);
            int n = 0, instances = 0;
            const CLayerElementBase* pe = nullptr;
            for (const CLayerElementBase* e = l->m_pFirstElement; e; pe = e, e = e->m_flink) {
                ++n;
                instances += e->m_type == LAYER_ELEMENT_INSTANCE;
                EXPECT_EQ(e->m_blink, pe);
                EXPECT_EQ(e->m_layer, l);
            }
            EXPECT_EQ(l->m_pLastElement, pe);
            EXPECT_EQ(l->m_elementCount, n);
            EXPECT_EQ(l->m_instanceElementCount, instances);
        }
        EXPECT_EQ(layers.m_pLastLayer, prev);
        EXPECT_EQ(layers.m_layerCount, layerCount);
        EXPECT_TRUE(CLayerManager::IsLayerListInOrder(&layers));
    }

    SRoomLayers layers;
    static inline SRoomLayers* s_room = nullptr;
    static inline std::vector<int> s_destroyed;
    SLayerHooks savedHooks;
    bool savedPelk = false;
};
