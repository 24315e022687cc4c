// The cameras' section of a saved game state.
#include <memory>
#include <vector>

#include "runner/core/value_bytes.h"
#include "runner/layer/camera_manager.h"

namespace {

// Six matrices of 16 four-byte floats take 384 of a record's 448 bytes. A change to the fields
// must be made in WriteCamera, ReadCamera and the size below together.
constexpr int kMatrixCount = 6;
// id, six matrices, nine floats, target, three scripts, two flags.
constexpr int64_t kRecordBytes = 4 + kMatrixCount * 16 * 4 + 9 * 4 + 4 + 3 * 4 + 2 * 4;

void PutInt(IValueBytes* b, int v)
{
    RValue r = MakeReal(v);
    b->Write(eBuffer_S32, &r);
}
void PutFloat(IValueBytes* b, float v)
{
    RValue r = MakeReal(v);
    b->Write(eBuffer_F32, &r);
}

// Accepts whichever numeric kind the buffer hands back; any other kind counts as 0.
double Number(const RValue& r)
{
    switch (KIND_RValue(&r)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return r.val;
    case VALUE_INT32:
        return r.v32;
    case VALUE_INT64:
        return double(r.v64);
    default:
        return 0;
    }
}

// Read reports success as 0. On failure *out keeps its value and the caller gives up on the state.
bool GetInt(IValueBytes* b, int* out)
{
    RValue r = MakeUndefined();
    if (b->Read(eBuffer_S32, &r) != 0) return false;
    *out = int(Number(r));
    FREE_RValue(&r);
    return true;
}
bool GetFloat(IValueBytes* b, float* out)
{
    RValue r = MakeUndefined();
    if (b->Read(eBuffer_F32, &r) != 0) return false;
    *out = float(Number(r));
    FREE_RValue(&r);
    return true;
}

// Methods are not saved: they come back as no script.
int ScriptWord(const RValue& v) { return KIND_RValue(&v) == VALUE_OBJECT ? -1 : int(Number(v)); }

// Fixes the field order of a record, which ReadCamera must follow exactly, as nothing in the data
// names the fields.
void WriteCamera(IValueBytes* b, const CCamera& c)
{
    PutInt(b, c.GetID());
    const vxMatrix* six[kMatrixCount] = {&c.GetProjMat(),    &c.GetViewMat(),    &c.GetViewProjMat(),
                                         &c.GetInvProjMat(), &c.GetInvViewMat(), &c.GetInvViewProjMat()};
    for (const vxMatrix* m : six)
        for (float f : m->m) PutFloat(b, f);
    for (float f : {c.GetViewX(), c.GetViewY(), c.GetViewWidth(), c.GetViewHeight(), c.GetViewSpeedX(),
                    c.GetViewSpeedY(), c.GetViewBorderX(), c.GetViewBorderY(), c.GetViewAngle()})
        PutFloat(b, f);
    PutInt(b, c.GetTargetInstance());
    PutInt(b, ScriptWord(c.BeginScript()));
    PutInt(b, ScriptWord(c.EndScript()));
    PutInt(b, ScriptWord(c.UpdateScript()));
    PutInt(b, c.Is2D() ? 1 : 0);
    PutInt(b, c.IsViewDirty() ? 1 : 0);
}

// A false return can leave the camera partly filled, so it is read into a fresh one that the
// caller discards on failure.
bool ReadCamera(IValueBytes* b, CCamera* c, int* id)
{
    if (!GetInt(b, id)) return false;
    vxMatrix six[kMatrixCount];
    for (vxMatrix& m : six)
        for (float& f : m.m)
            if (!GetFloat(b, &f)) return false;
    // The array has the order WriteCamera used: projection, view, their product, then the three
    // inverses.
    c->SetAllMatrices(six);
    float v[9];
    for (float& f : v)
        if (!GetFloat(b, &f)) return false;
    c->SetViewX(v[0]);
    c->SetViewY(v[1]);
    c->SetViewWidth(v[2]);
    c->SetViewHeight(v[3]);
    c->SetViewSpeedX(v[4]);
    c->SetViewSpeedY(v[5]);
    c->SetViewBorderX(v[6]);
    c->SetViewBorderY(v[7]);
    c->SetViewAngle(v[8]);
    int target = -1, begin = -1, end = -1, update = -1, is2D = 1, dirty = 0;
    if (!GetInt(b, &target) || !GetInt(b, &begin) || !GetInt(b, &end) || !GetInt(b, &update) || !GetInt(b, &is2D) ||
        !GetInt(b, &dirty))
        return false;
    c->SetTargetInstance(target);
    RValue s = MakeReal(begin);
    c->SetBeginScript(&s);
    s = MakeReal(end);
    c->SetEndScript(&s);
    s = MakeReal(update);
    c->SetUpdateScript(&s);
    // Comes last, so the saved flags stand whatever the setters above did to them.
    c->SetFlags(is2D != 0, dirty != 0);
    return true;
}

}  // namespace

// Writes a presence word for every slot, empty ones too. Capacity 4 with cameras in slots 0 and 2
// gives the count, four presence words and two records: 20 + 896 = 916 bytes.
void CCameraManager::Serialize(IValueBytes* buffer) const
{
    PutInt(buffer, m_capacity);
    for (int i = 0; i < m_capacity; ++i) {
        PutInt(buffer, m_pCameras[i] ? 1 : 0);
        if (m_pCameras[i]) WriteCamera(buffer, *m_pCameras[i]);
    }
}

bool CCameraManager::DeSerialize(IValueBytes* buffer)
{
    // Everything is read before anything is replaced: a damaged state leaves the cameras as
    // they were, and no count or id from it sizes an allocation it cannot back with bytes.
    int count = 0;
    if (!GetInt(buffer, &count) || count < 0 || count > kCameraSavedSlotLimit) return false;
    // Each slot takes at least its four-byte presence word, so a count of 1000 needs 4000 bytes to
    // follow.
    if (int64_t(count) * 4 > buffer->BytesLeft()) return false;
    // Holds each camera until the whole state has been read; an early return frees those read so
    // far.
    struct Read {
        std::unique_ptr<CCamera> camera;
        int id;
    };
    std::vector<Read> cameras;
    std::vector<bool> taken(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        int present = 0;
        if (!GetInt(buffer, &present)) return false;
        if (!present) continue;
        if (buffer->BytesLeft() < kRecordBytes) return false;
        auto camera = std::make_unique<CCamera>();
        int id = -1;
        if (!ReadCamera(buffer, camera.get(), &id)) return false;
        // A repeated id would make AddCameraToList destroy the camera restored before it, and an
        // id of -1 would ask it for any free slot.
        if (id < 0 || id >= count || taken[size_t(id)]) return false;
        taken[size_t(id)] = true;
        cameras.push_back({std::move(camera), id});
    }
    DestroyAll();
    // Grow never shrinks the table, so a smaller saved count leaves the present capacity and the
    // extra slots empty.
    Grow(count);
    // Ownership passes to the table here, and the explicit id puts each camera back in its old
    // slot, so ids held by scripts still match.
    for (Read& r : cameras) AddCameraToList(r.camera.release(), r.id);
    // DestroyAll emptied the room list, so it is filled again from the restored cameras. The
    // active camera stays null until one is set.
    BuildRoomCameraList();
    return true;
}
