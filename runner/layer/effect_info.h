#pragma once
// Effect definitions: what a layer effect is (a filter drawn through a shader, or a script
// effect built by a constructor script) and the parameters it takes, read from JSON text that
// the game data or a global variable supplies, kept by name in the one registry.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VXObjectBase;
class EffectInstance;

enum : int32_t { EFFECT_KIND_NONE = 0, EFFECT_KIND_FILTER = 1, EFFECT_KIND_SCRIPT = 2 };
enum : int32_t {
    EFFECT_PARAM_NONE = 0,
    EFFECT_PARAM_FLOAT = 1,
    EFFECT_PARAM_INT = 2,
    EFFECT_PARAM_BOOL = 3,
    EFFECT_PARAM_SAMPLER = 4,
};

// One block of parameter values (defaults, minimum or maximum), elements x max(array size, 1)
// long. Numbers are kept as the type stores them (float rounded to f32, int to s32, bool 0 or
// 1); a sampler's value is the name of a sprite.
struct EffectValues {
    bool present = false;
    std::vector<double> numbers;
    std::vector<std::string> names;
};

struct EffectParameterInfo {
    std::string name;  // also the host variable that holds the value
    std::string displayName;
    int32_t type = EFFECT_PARAM_NONE;
    int32_t elements = 0;
    int32_t arraySize = 0;
    EffectValues defaults, minimum, maximum;
    bool repeat = false;  // sampler: wrap (else clamp)
    bool filter = false;  // sampler: linear (else point)

    int32_t Count() const { return elements * (arraySize > 1 ? arraySize : 1); }
};

struct EffectInfo {
    std::string name;
    std::string displayName;
    std::string shaderOrScript;  // the filter's shader, or the effect's constructor script
    int32_t kind = EFFECT_KIND_NONE;
    std::vector<EffectParameterInfo> params;

    // Fills the definition from JSON text. False with a message in *error when the text is not
    // JSON; a root that is not an object leaves an empty definition of kind none.
    bool SetupFromJson(const char* text, std::string* error);
    const EffectParameterInfo* FindParam(const char* paramName) const;
};

// What the effects need of higher modules, installed by the run module; unset hooks answer
// "nothing there".
struct SEffectHooks {
    // The text of the global variable of that name when it holds a string.
    bool (*globalText)(const char* name, std::string* text) = nullptr;
    // The index of the sprite of that name, or -1.
    int (*spriteFind)(const char* name) = nullptr;
    // A new struct made by running the named script as a constructor with self as `self`, or
    // null when there is no such script.
    VXObjectBase* (*constructScript)(const char* script, VXObjectBase* self) = nullptr;
    // The texture of frame 0 of a bitmap sprite (none for vector and skeleton sprites) and the
    // sprite's size.
    bool (*spriteTexture)(int sprite, void** texture, int* width, int* height) = nullptr;
};
extern SEffectHooks g_EffectHooks;

class EffectsManager {
public:
    // Inserting a name already present replaces its definition.
    void AddEffectInfo(const char* name, std::unique_ptr<EffectInfo> info);
    // Builds from JSON and inserts; raises the runner error "JSON parse error" on bad text.
    EffectInfo* AddEffectInfo(const char* name, const char* json);
    EffectInfo* FindEffectInfo(const char* name) const;
    // The definition of that name, made from a global "<name>_info" or derived when missing.
    EffectInfo* GetEffectInfo(const char* name);
    // A new effect instance, or null when the definition cannot make one.
    EffectInstance* CreateNewEffectInstance(const char* name, bool flag);
    void ClearDefinitions() { m_defs.clear(); }

    // The object effect constructors run with as `self`; made on first need.
    VXObjectBase* Dummy();
    void Init();
    void Clean();

    int32_t m_stepCounter = 0;
    bool m_initialised = false;

private:
    std::unordered_map<std::string, std::unique_ptr<EffectInfo>> m_defs;
    VXObjectBase* m_dummy = nullptr;
};
extern EffectsManager g_EffectsManager;

// The next effect id; after the largest 32-bit integer the ids start again at 0.
int32_t GetNextEffectID();
extern int32_t g_CurrEffectID;
