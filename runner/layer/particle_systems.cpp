/*
 * Keeps the table of particle systems and ties each one to a layer element of the running room. A
 * system's id is its index in the table, and the element carries that id back, so drawing order
 * follows the layer. Depth changes are only queued, and ParticleSystem_ChangeDepths applies them
 * later in one go. At a room change ParticleSystem_RemoveAllFromLayers must run while the old
 * layers still exist, and ParticleSystem_AddAllToLayers once the new room is running; the names
 * saved between the two let persistent systems find their layers again. Without layers, the
 * systems work the same but hold no element.
 */
#include "runner/layer/particle_systems.h"

#include <algorithm>

#include "runner/core/console.h"
#include "runner/layer/particle_hooks.h"

// Indexed by system id. A null entry is a free slot that the next creation may take, so walks over
// the table must skip nulls.
std::vector<RParticleSystem*> g_ParticleSystems;
// Ids of systems whose depth was set but whose element has not moved yet; each id is in it at most
// once.
std::vector<int> g_ParticleDepthChange;
SParticleHooks g_ParticleHooks;
SParticleLayerHooks g_ParticleLayerHooks;

namespace {

// The layer names persistent systems sat on when their room ended, by system slot.
std::vector<std::string> s_persistentLayerNames;

// This and the wrappers below stand in for unset hooks, so the rest of the code can call them
// without checking.
int SystemAddAtDepth(int depth, int system)
{
    return g_ParticleLayerHooks.addAtDepth ? g_ParticleLayerHooks.addAtDepth(depth, system) : -1;
}
int SystemAddToLayer(int layer, int system)
{
    return g_ParticleLayerHooks.addToLayer ? g_ParticleLayerHooks.addToLayer(layer, system) : -1;
}
void SystemRemoveElement(int element)
{
    if (element != -1 && g_ParticleLayerHooks.removeElement) g_ParticleLayerHooks.removeElement(element);
}
int SystemElementLayer(int element)
{
    return element != -1 && g_ParticleLayerHooks.elementLayer ? g_ParticleLayerHooks.elementLayer(element) : -1;
}
// The outputs get defaults first, so they hold defined values even when the answer is false.
bool SystemLayerInfo(int layer, int* depth, bool* dynamic, const char** name)
{
    *depth = 0;
    *dynamic = false;
    *name = nullptr;
    return layer != -1 && g_ParticleLayerHooks.layerInfo && g_ParticleLayerHooks.layerInfo(layer, depth, dynamic, name);
}
int SystemTargetLayer(int layer)
{
    return g_ParticleLayerHooks.targetLayer ? g_ParticleLayerHooks.targetLayer(layer) : 0;
}

// Leaves the element and destroyAtRoomEnd alone, since callers deal with the layer themselves. The
// emitters are counted before they are cleared, or the global count would stay too high.
void Reset(RParticleSystem* s)
{
    s->particles.clear();
    s->particles.shrink_to_fit();
    s->capacity = s->count = 0;
    g_ActiveParticleEmitters -=
        int(std::count_if(s->emitters.begin(), s->emitters.end(), [](const RParticleEmitter& e) { return e.exists; }));
    s->emitters.clear();
    s->emitters.shrink_to_fit();
    s->oldToNew = true;
    s->depth = 0;
    s->x = s->y = 0;
    s->autoUpdate = s->autoDraw = true;
}

}  // namespace

bool Particle_Layered() { return g_ParticleHooks.layered && g_ParticleHooks.layered(); }

RParticleSystem* ParticleSystem_Get(int id)
{
    if (id < 0 || size_t(id) >= g_ParticleSystems.size()) return nullptr;
    return g_ParticleSystems[size_t(id)];
}

bool ParticleSystem_Exists(int id) { return ParticleSystem_Get(id) != nullptr; }

int CountParticleSystems()
{
    return int(std::count_if(g_ParticleSystems.begin(), g_ParticleSystems.end(), [](RParticleSystem* s) { return s; }));
}

int ParticleSystem_Create(int layer, bool persistent)
{
    bool layered = Particle_Layered();
    // Uses the codes of the targetLayer hook: 0 no such layer, 1 in the running room, 2 in another
    // room. A layer of -1 asks for no particular layer and counts as 1.
    int where = layer == -1 ? 1 : 0;
    if (layered && layer != -1) {
        where = SystemTargetLayer(layer);
        if (where == 0) return -1;
    }
    size_t slot = 0;
    while (slot < g_ParticleSystems.size() && g_ParticleSystems[slot]) ++slot;
    if (slot == g_ParticleSystems.size()) g_ParticleSystems.push_back(nullptr);
    auto* s = new RParticleSystem();
    int id = int(slot);
    if (layered) {
        // A layer of another room cannot hold the system now: it waits at depth 0 in this one.
        int element = layer == -1 || where == 2 ? SystemAddAtDepth(0, id) : SystemAddToLayer(layer, id);
        // Only a layer asked for by id in the running room makes creation fail. The slot is still
        // null here, and one just appended is taken off again.
        if (layer != -1 && where == 1 && element == -1) {
            delete s;
            if (slot + 1 == g_ParticleSystems.size()) g_ParticleSystems.pop_back();
            return -1;
        }
        s->element = element;
        s->destroyAtRoomEnd = !persistent;
        int depth;
        bool dynamic;
        const char* name;
        if (layer != -1 && SystemLayerInfo(layer, &depth, &dynamic, &name)) s->depth = float(depth);
    }
    g_ParticleSystems[slot] = s;
    return id;
}

void ParticleSystem_Clear(int id, bool relayer)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    Reset(s);
    if (!relayer || !Particle_Layered()) return;
    int depth;
    bool dynamic;
    const char* name;
    // A system already on a layer of depth 0 keeps its element, and with it its place there; any
    // other is moved to depth 0.
    if (SystemLayerInfo(SystemElementLayer(s->element), &depth, &dynamic, &name) && depth == 0) return;
    SystemRemoveElement(s->element);
    s->element = SystemAddAtDepth(0, id);
}

void ParticleSystem_Destroy(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    Reset(s);
    if (Particle_Layered()) SystemRemoveElement(s->element);
    delete s;
    g_ParticleSystems[size_t(id)] = nullptr;
    // The id may soon be given to a new system, which must not inherit a depth change queued for
    // this one.
    g_ParticleDepthChange.erase(std::remove(g_ParticleDepthChange.begin(), g_ParticleDepthChange.end(), id),
                                g_ParticleDepthChange.end());
}

void ParticleSystem_DestroyAll()
{
    // Destroying a system empties its slot but does not shrink the table, so the indices stay
    // valid during the walk.
    for (size_t i = 0; i < g_ParticleSystems.size(); ++i) ParticleSystem_Destroy(int(i));
    g_ParticleSystems.clear();
    g_ParticleSystems.shrink_to_fit();
    s_persistentLayerNames.clear();
}

int ParticleSystem_GetLayer(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    return s ? SystemElementLayer(s->element) : -1;
}

void ParticleSystem_Layer(int id, int layer)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s || !Particle_Layered()) return;
    // The removed element's id stays until a new element replaces it: a system sent to another
    // room's layer is drawn nowhere until its room ends.
    SystemRemoveElement(s->element);
    if (SystemTargetLayer(layer) == 1) {
        s->element = SystemAddToLayer(layer, id);
        int depth;
        bool dynamic;
        const char* name;
        if (SystemLayerInfo(layer, &depth, &dynamic, &name)) s->depth = float(depth);
    }
    // Adding to the layer can fail and give -1; the system then goes to a layer at its own depth.
    if (s->element == -1) s->element = SystemAddAtDepth(int(s->depth), id);
}

void ParticleSystem_DrawOrder(int id, bool oldToNew)
{
    if (RParticleSystem* s = ParticleSystem_Get(id)) s->oldToNew = oldToNew;
}

void ParticleSystem_Position(int id, float x, float y)
{
    if (RParticleSystem* s = ParticleSystem_Get(id)) {
        s->x = x;
        s->y = y;
    }
}

void ParticleSystem_AutomaticUpdate(int id, bool on)
{
    if (RParticleSystem* s = ParticleSystem_Get(id)) s->autoUpdate = on;
}

void ParticleSystem_AutomaticDraw(int id, bool on)
{
    if (RParticleSystem* s = ParticleSystem_Get(id)) s->autoDraw = on;
}

void ParticleSystem_Depth(int id, float depth)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    // The depth is stored at once but the element moves later. Setting 10 and then 20 before the
    // queue is handled gives a single move, to 20.
    s->depth = depth;
    if (std::find(g_ParticleDepthChange.begin(), g_ParticleDepthChange.end(), id) == g_ParticleDepthChange.end())
        g_ParticleDepthChange.push_back(id);
}

void ParticleSystem_ChangeDepth(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s || !Particle_Layered()) return;
    SystemRemoveElement(s->element);
    // Layer depths are whole numbers, so the fraction is cut off: 10.7 goes to depth 10.
    s->element = SystemAddAtDepth(int(s->depth), id);
}

void ParticleSystem_ChangeDepths()
{
    for (size_t i = 0; i < g_ParticleDepthChange.size(); ++i) ParticleSystem_ChangeDepth(g_ParticleDepthChange[i]);
    g_ParticleDepthChange.clear();
}

namespace {

// Adds `number` particles; the first new index, or -1 when nothing was added.
int AddParticles(int id, float x, float y, int type, int number)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s) {
        dbg_csol->Output("part_particles_create :: particle system does not exist!");
        return -1;
    }
    if (!ParticleType_Exists(type)) {
        dbg_csol->Output("part_particles_create :: particle type does not exist!");
        return -1;
    }
    int first = s->count;
    for (int i = 0; i < number; ++i) {
        if (s->count >= s->capacity) {
            // The capacity matches the vector's size, while count marks how much of it is in use.
            // With 100 of 100 used, it grows to 200. Growing can move the particles, so a pointer
            // taken before a creation must be fetched again, as the life pass does.
            s->capacity = s->count + 100;
            s->particles.resize(size_t(s->capacity));
        }
        RParticle& p = s->particles[size_t(s->count++)];
        // The slot may still hold a dead particle's values, so it is reset before being filled.
        p = RParticle();
        CreateParticle(x, y, type, &p);
    }
    return first;
}

}  // namespace

void ParticleSystem_Particles_Create(int id, float x, float y, int type, int number)
{
    AddParticles(id, x, y, type, number);
}

void ParticleSystem_Particles_Create_Color(int id, float x, float y, int type, uint32_t colour, int number)
{
    int first = AddParticles(id, x, y, type, number);
    if (first < 0) return;
    RParticleSystem* s = ParticleSystem_Get(id);
    // New particles are always appended, so they run from the first index to the end. The given
    // colour replaces the one set at creation.
    for (int i = first; i < s->count; ++i) s->particles[size_t(i)].colour = colour;
}

// The emitters stay, so running streams fill the system again at its next update;
// ParticleSystem_Clear drops them as well.
void ParticleSystem_Particles_Clear(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    s->particles.clear();
    s->particles.shrink_to_fit();
    s->capacity = s->count = 0;
}

int ParticleSystem_Particles_Count(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    return s ? s->count : 0;
}

void ParticleSystem_RemoveAllFromLayers()
{
    if (!Particle_Layered()) return;
    s_persistentLayerNames.resize(g_ParticleSystems.size());
    for (size_t i = 0; i < g_ParticleSystems.size(); ++i) {
        RParticleSystem* s = g_ParticleSystems[i];
        if (!s) continue;
        int layer = -1;
        if (s->element != -1) {
            // The layer must be read before the element is removed, because it is found through
            // the element. The -1 set afterwards marks the system for
            // ParticleSystem_AddAllToLayers.
            layer = SystemElementLayer(s->element);
            SystemRemoveElement(s->element);
            s->element = -1;
        }
        if (s->destroyAtRoomEnd) {
            // The element is already -1, so destroying the system does not remove it a second
            // time.
            ParticleSystem_Destroy(int(i));
            continue;
        }
        // A layer made for a depth has no counterpart in the next room: the depth is kept instead.
        int depth;
        bool dynamic;
        const char* name;
        if (SystemLayerInfo(layer, &depth, &dynamic, &name) && !dynamic && name) s_persistentLayerNames[i] = name;
    }
}

void ParticleSystem_AddAllToLayers()
{
    if (!Particle_Layered()) return;
    s_persistentLayerNames.resize(g_ParticleSystems.size());
    for (size_t i = 0; i < g_ParticleSystems.size(); ++i) {
        RParticleSystem* s = g_ParticleSystems[i];
        // A system that already has an element in this room is left where it is.
        if (!s || s->element != -1) continue;
        int layer = -1;
        const std::string& name = s_persistentLayerNames[i];
        if (!name.empty()) {
            // The saved name is tried first; if the new room has no such layer, one is made at the
            // system's depth. If no named layer can take the system, it is placed by depth alone.
            layer = g_ParticleLayerHooks.findLayer ? g_ParticleLayerHooks.findLayer(name.c_str()) : -1;
            if (layer == -1 && g_ParticleLayerHooks.createLayer)
                layer = g_ParticleLayerHooks.createLayer(name.c_str(), int(s->depth));
        }
        int element = layer != -1 ? SystemAddToLayer(layer, int(i)) : -1;
        if (element == -1) element = SystemAddAtDepth(int(s->depth), int(i));
        s->element = element;
    }
    // The names serve one room change only; kept longer, they could reach another system that
    // reuses the slot.
    s_persistentLayerNames.clear();
}
