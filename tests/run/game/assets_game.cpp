// Every kind of asset found by its name, through the lookup scripts' constants go through, in
// the resource object of a script-object project and by its bare name on the global object; and the global rows that read the running frame
// and the room: fps_real, application_surface, background_width and background_height.
#include <cmath>

#include "runner/builtins/variable_access.h"
#include "runner/core/constants.h"
#include "runner/core/conversions.h"
#include "runner/core/object_base.h"
#include "runner/script/js_property.h"
#include "tests/run/game/game_trace.h"

using test_game::Num;
using test_game::Text;
using test_game::Trace;

extern SKVLVar* const g_Vars[];

namespace {

enum { kFpsReal, kApplicationSurface, kBackgroundWidth, kBackgroundHeight };
int g_steps = 0;

double Row(CInstance* self, int var, int index = ARRAY_INDEX_NO_INDEX)
{
    RValue r = MakeUnset();
    Variable_GetBuiltIn_Direct(reinterpret_cast<VXObjectBase*>(self), g_Vars[var]->id, index, &r);
    const double d = KIND_RValue(&r) == VALUE_REAL ? r.val : -12345;
    FREE_RValue(&r);
    return d;
}

// A bare name as a script of a script-object project reads it: a property of the global object.
RValue Bare(const char* name)
{
    RValue v = MakeUndefined();
    F_JS_Object_Get(g_pGlobal, &v, name);
    return v;
}

double Resource(const char* name)
{
    RValue resource = MakeUndefined();
    F_JS_Object_Get(g_pGlobal, &resource, "resource");
    double d = -12345;
    if (KIND_RValue(&resource) == VALUE_OBJECT) {
        RValue v = MakeUndefined();
        F_JS_Object_Get(resource.pObj, &v, name);
        if (KIND_RValue(&v) == VALUE_REAL) d = v.val;
        FREE_RValue(&v);
    }
    FREE_RValue(&resource);
    return d;
}

}  // namespace

RValue& kvl_Script_scr_probe(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps == 1) {
        for (const char* name : {"obj_probe", "spr_block", "snd_beep", "rm_probe", "bg_tile", "pth_line", "scr_probe",
                                 "fnt_label", "sh_plain", "no_such_asset"}) {
            int type = -1;
            const int index = g_pfnResourceGetTypeIndex ? g_pfnResourceGetTypeIndex(name, &type) : -2;
            RValue constant = MakeUndefined();
            Code_Constant_Find(name, &constant);
            RValue bare = Bare(name);
            Trace(self, "%s: index %d type %d, constant %g, resource %g, global %g", name, index, type, constant.val,
                  Resource(name), KIND_RValue(&bare) == VALUE_REAL ? bare.val : -12345);
            FREE_RValue(&bare);
            FREE_RValue(&constant);
        }
        // The sprite and the sound by their bare names, handed to the built-ins that take them.
        RValue sprite = Bare("spr_block"), sound = Bare("snd_beep");
        Trace(self, "by bare name: sprite %s %gx%g, sound %s", Text(self, fn::sprite_get_name, {sprite}).c_str(),
              Num(self, fn::sprite_get_width, {sprite}), Num(self, fn::sprite_get_height, {sprite}),
              Text(self, fn::audio_get_name, {sound}).c_str());
        FREE_RValue(&sprite);
        FREE_RValue(&sound);
        // What the global object held before the assets came is kept.
        RValue object = Bare("Object");
        Trace(self, "Object still the constructor: %d", KIND_RValue(&object) == VALUE_OBJECT ? 1 : 0);
        FREE_RValue(&object);
        return;
    }
    if (g_steps == 3) {
        // Frames have been drawn into the application surface by now.
        const double fps = Row(self, kFpsReal);
        Trace(self, "fps_real above 0 %d, finite %d", fps > 0 ? 1 : 0, std::isfinite(fps) ? 1 : 0);
        Trace(self, "application_surface %s", Row(self, kApplicationSurface) >= 0 ? "a surface" : "none");
        Trace(self, "background 0: %gx%g, background 1 (no such asset): %gx%g", Row(self, kBackgroundWidth, 0),
              Row(self, kBackgroundHeight, 0), Row(self, kBackgroundWidth, 1), Row(self, kBackgroundHeight, 1));
        test_game::GameEnd(self);
    }
}
