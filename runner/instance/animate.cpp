#include "runner/instance/animate.h"

#include "runner/core/timing.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"

bool (*g_pfnAnimateSequenceSprite)(CInstance* inst, CSprite* sprite) = nullptr;

bool Instance_AnimateAdvance(CInstance* inst)
{
    if (inst->i_spriteindex < 0) return false;  // no sprite, no frames: the common case costs no lookup
    const int frames = inst->GetImageNumber();
    // Without frames there is nothing to wrap around: the index would grow every step and the
    // animation-end event would run every step.
    if (frames <= 0) return false;

    CSprite* spr = Sprite_Data(inst->i_spriteindex);
    // A sprite whose frames come from a sequence moves the instance's place in it instead; the
    // sequence wraps that place itself.
    if (g_isPelk && spr && spr->m_frameSequence && g_pfnAnimateSequenceSprite)
        return g_pfnAnimateSequenceSprite(inst, spr);
    if (g_isPelk && spr) {
        if (spr->m_playbackSpeedType == SPRITE_SPEED_PER_FRAME) {
            inst->i_imageindex += inst->i_imagespeed * spr->m_playbackSpeed;
        } else {
            double rate = g_GameTimer.GetFPS();
            if (rate != 0.0) inst->i_imageindex += static_cast<float>(spr->m_playbackSpeed / rate) * inst->i_imagespeed;
        }
    } else {
        inst->i_imageindex += inst->i_imagespeed;
    }

    const float n = static_cast<float>(frames);
    bool wrapped = false;
    if (inst->i_imageindex >= n) {
        inst->i_imageindex -= n;
        wrapped = true;
    } else if (inst->i_imageindex < 0.0f) {
        inst->i_imageindex += n;
        wrapped = true;
    }
    return wrapped;
}

void Instance_Animate(CInstance* inst)
{
    if (Instance_AnimateAdvance(inst)) Perform_Event(inst, inst, ev_other, ev_animation_end);
}
