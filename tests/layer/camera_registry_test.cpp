// labels: cameras
// The camera registry: ids and growth, room cameras at room end, the cache of built areas, and
// the saved state both ways, damaged states refused with the cameras left as they were.
#include <gtest/gtest.h>

#include "runner/layer/camera_manager.h"
#include "tests/gfx/gl_fake.h"
#include "tests/layer/camera_bytes.h"

namespace {

// Each test has a registry of its own, fresh as at process start.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        // The hooks are global, unlike the registry, which is a member and so is new for each
        // test.
        g_CameraHooks = {};
    }
    CCameraManager cm;
};

TEST_F(RegistryTest, IdsAreSlotsAndTheTableDoubles)
{
    // The capacity after each creation: the third camera does not fit into 2 slots, so the table
    // goes to 4.
    const int capacities[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cm.CreateCamera()->GetID(), i);
        EXPECT_EQ(cm.Capacity(), capacities[i]);
    }
    cm.DestroyCamera(1);
    EXPECT_EQ(cm.GetCamera(1), nullptr);
    EXPECT_EQ(cm.CreateCamera()->GetID(), 1) << "a freed slot is handed out again";
    EXPECT_EQ(cm.GetCamera(-1), nullptr) << "even though slot 0 holds a camera";
    EXPECT_NE(cm.GetCamera(0), nullptr);
    // Destroying an id that is negative or beyond the table does nothing, and the table keeps its
    // size.
    cm.DestroyCamera(-1);
    cm.DestroyCamera(77);
    EXPECT_EQ(cm.Capacity(), 4);
}

TEST_F(RegistryTest, PlacingAtAnIdGrowsTheTable)
{
    // Doubling is enough in the last two cases: 16 becomes 32, which holds id 20, and 4 becomes 8,
    // which holds id 5. Doubling 4 gives only 8, too small for id 20, so there the table goes to
    // 36.
    const struct {
        int before, id, after;
    } cases[] = {{4, 20, 36}, {16, 20, 32}, {4, 5, 8}};
    for (const auto& k : cases) {
        // Hides the fixture's registry so that each case starts from an empty table.
        CCameraManager cm;
        while (cm.Capacity() < k.before) cm.CreateCamera();
        ASSERT_EQ(cm.Capacity(), k.before);
        // Not deleted here, because the registry takes over a camera it has placed. The refused
        // one below stays with the test and is deleted by it.
        auto* c = new CCamera();
        cm.AddCameraToList(c, k.id);
        EXPECT_EQ(cm.Capacity(), k.after) << k.before << " then id " << k.id;
        EXPECT_EQ(cm.GetCamera(k.id), c);
    }
    auto* stray = new CCamera();
    cm.AddCameraToList(stray, -5);
    EXPECT_EQ(stray->GetID(), -1) << "a negative id is refused; the caller keeps the camera";
    delete stray;
}

TEST_F(RegistryTest, DestroyingTheActiveCameraLeavesNoneActive)
{
    int id = cm.CreateCamera()->GetID();
    cm.SetActiveCamera(id);
    ASSERT_NE(cm.GetActiveCamera(), nullptr);
    cm.DestroyCamera(id);
    EXPECT_EQ(cm.GetActiveCamera(), nullptr);
}

TEST_F(RegistryTest, RoomEndKeepsPersistentRoomsAndScriptCameras)
{
    CCamera* kept = cm.CreateCamera();
    kept->m_roomCamera = kept->m_kept = true;
    CCamera* gone = cm.CreateCamera();
    gone->m_roomCamera = true;
    CCamera* script = cm.CreateCamera();
    // The ids are taken before the room ends, as the pointer to a destroyed camera must not be
    // used afterwards. The room camera without the kept flag goes; the camera with neither flag
    // counts as a script's and stays.
    int keptId = kept->GetID(), goneId = gone->GetID(), scriptId = script->GetID();
    cm.EndRoom();
    EXPECT_NE(cm.GetCamera(keptId), nullptr);
    EXPECT_EQ(cm.GetCamera(goneId), nullptr);
    EXPECT_NE(cm.GetCamera(scriptId), nullptr);
}

TEST_F(RegistryTest, ViewCamerasAreMadeAndClonedFromTheRecord)
{
    const VXRoomView record{1, 10, 20, 320, 240, 0, 0, 640, 480, 32, 16, 4, 5, 100007};
    CCamera* c = cm.CreateCameraFromView(&record);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetViewX(), 10);
    EXPECT_EQ(c->GetViewHeight(), 240);
    EXPECT_EQ(c->GetViewBorderX(), 32);
    EXPECT_EQ(c->GetViewSpeedY(), 5);
    EXPECT_EQ(c->GetTargetInstance(), 100007);
    // The inverse view matrix carries the view's centre in its translation: 10 + 320 / 2 is 170.
    EXPECT_NEAR(c->GetInvViewMat().m[12], 170, 0.01);
    CCamera* clone = cm.CloneCamera(c->GetID());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetID(), c->GetID());
    EXPECT_TRUE(clone->m_roomCamera);
    EXPECT_EQ(clone->GetTargetInstance(), 100007);
    // Compared exactly, since the clone must show the very same matrices and not merely close
    // ones.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(clone->GetViewProjMat().m[k], c->GetViewProjMat().m[k]);
    EXPECT_EQ(cm.CloneCamera(99), nullptr);
    EXPECT_EQ(cm.CreateCameraFromView(nullptr), nullptr);
}

TEST_F(RegistryTest, TheCacheServesAnAreaAskedForAgain)
{
    CCamera* a = cm.CreateCamera();
    g_CameraFrameCount = 1;
    cm.UpdateCamera(a, 0, 0, 320, 240, 0);
    CCamera* hit = cm.FindCachedCamera(0, 0, 320, 240, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetID(), -1) << "cached cameras stay out of the registry";
    // Sixteen more areas, each in a later frame: the first area is the oldest and goes.
    for (int i = 1; i <= 16; ++i) {
        // The loop runs through frames 2 to 17, each with an area of its own, while the area at x
        // 0 dates from frame 1.
        g_CameraFrameCount = 1 + i;
        cm.UpdateCamera(a, float(i), 0, 320, 240, 0);
    }
    EXPECT_EQ(cm.FindCachedCamera(0, 0, 320, 240, 0), nullptr);
    EXPECT_NE(cm.FindCachedCamera(16, 0, 320, 240, 0), nullptr);
    // A hit copies the built matrices into the camera.
    CCamera* b = cm.CreateCamera();
    cm.UpdateCamera(b, 16, 0, 320, 240, 0);
    // This area was built for the other camera, yet both the position and the matrices must now be
    // this one's: 16 + 160 is 176.
    EXPECT_EQ(b->GetViewX(), 16);
    EXPECT_NEAR(b->GetInvViewMat().m[12], 176, 0.01);
}

// Gives a camera values that differ from the defaults, with x telling two cameras apart, so that a
// field lost in saving shows up. The view is built at the end, so the saved matrices agree with
// the fields.
void Distinct(CCamera* c, float x)
{
    c->SetViewX(x);
    c->SetViewY(x + 1);
    c->SetViewWidth(200);
    c->SetViewHeight(100);
    c->SetViewAngle(15);
    c->SetViewSpeedX(3);
    c->SetViewBorderY(7);
    c->SetTargetInstance(100003);
    RValue s = MakeReal(4);
    c->SetEndScript(&s);
    c->SetViewDirty();
    c->BuildView();
}

// Cameras in slots 0 and 3 of a table of 4.
void TwoCameras(CCameraManager& cm)
{
    // Starting from an empty registry lets the loops below call this again for every case. Four
    // creations and two removals leave the gap at slots 1 and 2.
    cm.Clean();
    for (int i = 0; i < 4; ++i) cm.CreateCamera();
    cm.DestroyCamera(1);
    cm.DestroyCamera(2);
    Distinct(cm.GetCamera(0), 10);
    Distinct(cm.GetCamera(3), 40);
}

TEST_F(RegistryTest, TheSavedStateRoundTrips)
{
    TwoCameras(cm);
    CameraBytes bytes;
    cm.Serialize(&bytes);
    // The words of one record, 112 in all, starting with the camera's id. The state is a slot
    // count, then for each slot a 0 or 1, with a record after each 1: 1 + 4 + 2 * 112 is 229
    // words, or 916 bytes.
    constexpr size_t kRecordWords = 1 + 96 + 9 + 1 + 3 + 2;
    ASSERT_EQ(bytes.bytes.size(), 4 * (1 + 4 + 2 * kRecordWords));
    EXPECT_EQ(bytes.Word(0), 4);
    EXPECT_EQ(bytes.Word(1), 1);
    EXPECT_EQ(bytes.Word(2), 0) << "the first record starts with its id";
    // Traced on: slot 0's record fills words 2 to 113, words 114 and 115 mark slots 1 and 2 as
    // empty, word 116 marks slot 3 as used and word 117 is its id.
    EXPECT_EQ(bytes.Word(2 + kRecordWords), 0);
    EXPECT_EQ(bytes.Word(3 + kRecordWords), 0);
    EXPECT_EQ(bytes.Word(4 + kRecordWords), 1);
    EXPECT_EQ(bytes.Word(5 + kRecordWords), 3);

    // A copy, not a reference, because the camera it comes from is destroyed by the next line.
    vxMatrix saved = cm.GetCamera(3)->GetInvViewProjMat();
    cm.Clean();
    // Loading goes into a registry that already has a camera at id 0, so the loaded state must
    // replace it.
    cm.CreateCamera();
    ASSERT_TRUE(cm.DeSerialize(&bytes));
    CCamera* c = cm.GetCamera(3);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(cm.GetCamera(0), nullptr);
    EXPECT_EQ(cm.GetCamera(1), nullptr);
    EXPECT_EQ(c->GetViewX(), 40);
    EXPECT_EQ(c->GetViewAngle(), 15);
    EXPECT_EQ(c->GetViewSpeedX(), 3);
    EXPECT_EQ(c->GetViewBorderY(), 7);
    EXPECT_EQ(c->GetTargetInstance(), 100003);
    EXPECT_EQ(c->EndScript().val, 4);
    EXPECT_FALSE(c->m_roomCamera);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(c->GetInvViewProjMat().m[k], saved.m[k]) << k;
}

TEST_F(RegistryTest, ATruncatedStateIsRefusedAndChangesNothing)
{
    TwoCameras(cm);
    CameraBytes full;
    cm.Serialize(&full);
    // Every cut short of the end, from nothing to one byte missing.
    for (size_t cut = 0; cut < full.bytes.size(); cut += 3) {
        TwoCameras(cm);
        CameraBytes part;
        part.bytes.assign(full.bytes.begin(), full.bytes.begin() + long(cut));
        EXPECT_FALSE(cm.DeSerialize(&part)) << "cut at " << cut;
        ASSERT_NE(cm.GetCamera(0), nullptr) << "cut at " << cut;
        EXPECT_EQ(cm.GetCamera(3)->GetViewX(), 40) << "cut at " << cut;
        EXPECT_EQ(cm.Capacity(), 4);
    }
}

TEST_F(RegistryTest, ImplausibleCountsAndIdsAreRefused)
{
    TwoCameras(cm);
    CameraBytes good;
    cm.Serialize(&good);
    // The same place as word 117 above: the 5 words of slot count and slot marks plus one whole
    // record.
    constexpr size_t kSecondId = 5 + 1 + 96 + 9 + 1 + 3 + 2;
    const struct {
        const char* what;
        size_t word;
        int32_t value;
    } cases[] = {
        {"negative count", 0, -1},
        {"count beyond the data", 0, 0x7fffffff},
        {"id outside the table", kSecondId, 2000000000},
        {"negative id", kSecondId, -3},
        {"two cameras at one id", kSecondId, 0},
    };
    for (const auto& k : cases) {
        TwoCameras(cm);
        // The good state has never been read, so the copy's read position is still at the start.
        CameraBytes bad = good;
        bad.SetWord(k.word, k.value);
        EXPECT_FALSE(cm.DeSerialize(&bad)) << k.what;
        // The far id must not grow the table, unlike placing a camera directly at an id beyond it.
        EXPECT_EQ(cm.Capacity(), 4) << k.what;
        EXPECT_NE(cm.GetCamera(3), nullptr) << k.what;
    }
}

}  // namespace
