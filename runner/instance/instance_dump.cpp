// The built-in fields and the variables of an instance, one per line, for debugging.
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/value.h"
#include "runner/core/value_dump.h"
#include "runner/core/variable_names.h"
#include "runner/instance/instance.h"

namespace {

// The default for the hook below, so Dump can call it with no null test; every index, -1 included,
// gives the same text.
const char* NoSpriteName(int) { return "<undefined>"; }

}  // namespace

const char* (*g_pfnSpriteName)(int sprite) = NoSpriteName;

void CInstance::Dump(tagIConsole* c)
{
    if (!c) return;
    // Every name is padded to the column of the first line.
    c->Output("%-23s= %d\n", "i_id", i_id);
    // The index is printed as stored, so -1 shows for an instance without a sprite.
    c->Output("%-23s= %d(%s)\n", "i_spriteindex", i_spriteindex, g_pfnSpriteName(i_spriteindex));
    const struct {
        const char* name;
        float value;
    } image[] = {{"i_imageindex", i_imageindex},   {"i_imagespeed", i_imagespeed}, {"i_imagescalex", i_imagescalex},
                 {"i_imagescaley", i_imagescaley}, {"i_imageangle", i_imageangle}, {"i_imagealpha", i_imagealpha}};
    for (const auto& f : image) c->Output("%-23s= %f\n", f.name, static_cast<double>(f.value));
    // The colour word comes out in decimal: the default 0xFFFFFF prints as 16777215.
    c->Output("%-23s= %d\n", "i_imageblend", static_cast<int>(i_imageblend));
    c->Output("%-23s= %d\n", "i_maskindex", i_maskindex);
    // The previous position goes through its accessors because the raw fields are out of date when
    // i_previouswalk is neither the current walk's number nor the kept mark; the current position
    // is then the answer.
    const struct {
        const char* name;
        float value;
    } motion[] = {{"i_depth", i_depth},
                  {"i_x", i_x},
                  {"i_y", i_y},
                  {"i_xstart", i_xstart},
                  {"i_ystart", i_ystart},
                  {"i_xprevious", PreviousX()},
                  {"i_yprevious", PreviousY()},
                  {"i_direction", i_direction},
                  {"i_speed", i_speed},
                  {"i_friction", i_friction},
                  {"i_gravitydir", i_gravitydir},
                  {"i_gravity", i_gravity},
                  {"i_hspeed", i_hspeed},
                  {"i_vspeed", i_vspeed}};
    for (const auto& f : motion) c->Output("%-23s= %f\n", f.name, static_cast<double>(f.value));
    // The box is printed as last stored, not computed here: while INSTF_BBOX_DIRTY is set, these
    // edges may still be those from before a move.
    c->Output("%-23s= %d\n", "i_bbox.left", i_bbox.left);
    c->Output("%-23s= %d\n", "i_bbox.right", i_bbox.right);
    c->Output("%-23s= %d\n", "i_bbox.top", i_bbox.top);
    c->Output("%-23s= %d\n", "i_bbox.bottom", i_bbox.bottom);
    c->Output("%-23s= %d\n", "i_objindex", i_objindex);
    for (int n = 0; n < INSTANCE_ALARMS; ++n) c->Output("i_timer[%d]           = %d\n", n, i_timer[n]);
    // An instance may have no variable map; its dump then ends with the alarms.
    if (!m_valueMap) return;
    // The walk goes over the table's slots, not its entries, so unused slots are skipped and the
    // variables come in table order.
    for (int i = 0; i < m_valueMap->GetTableSize(); ++i) {
        if (!m_valueMap->IsUsed(i)) continue;
        const char* name = Variable_GetName(m_valueMap->At(i).k);
        // An id without a name prints as ?, so its value is still shown.
        c->Output("%s = ", name ? name : "?");
        OutputValue(c, m_valueMap->At(i).v);
        c->Output("\n");
    }
}
