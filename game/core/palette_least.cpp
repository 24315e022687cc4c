// Until the palettes are built: swap_palette previews the colours in use (the one palette the
// start-up knows), so the slot's palette index is left as the profile saved it; apply_palette
// does nothing, the colours in use being already those.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(swap_palette)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    kvl::Value preview = kvl::Call(self, other, fn::NewKVLArray);
    const kvl::Value color = kvl::Get(game, var::color);
    for (int i = 0, n = kvl::Length(color); i < n; ++i) kvl::SetSlot(preview, i, kvl::Slot(color, i), self);
    kvl::Set(game, var::palette_preview, preview);
    kvl::Set(game, var::palette_previewing, kvl::Bool(true));
    return result;
}

KVL_SCRIPT(apply_palette)
{
    KVL_FRAME();
    kvl::Set(kvl::Object(obj::game_obj), var::palette_previewing, kvl::Bool(false));
    return result;
}
