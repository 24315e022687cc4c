// labels: cameras
// The camera built-ins as scripts call them: defaults of a camera made for a view, matrices
// read after a change of position, script matrices and what discards them, argument checks.
#include <gtest/gtest.h>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/gfx/gl/context.h"
#include "runner/layer/camera_manager.h"
#include "tests/builtins/builtin_call.h"
#include "tests/gfx/gl_fake.h"

namespace {

class CameraBuiltins : public BuiltinCall {
protected:
    // Runs once for the suite, before the first SetUp, whereas the cameras are reset for every
    // test.
    static void SetUpTestSuite() { CCameraManager::SetupKVLFunctions(); }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        InstallFakeGL();
        // The built-ins work on the global registry, so it is emptied before and after each test.
        // The default camera is the first one made in the empty table and gets id 0, which the
        // checks of the default rely on.
        g_CM.Clean();
        g_CM.CreateDefaultCamera();
    }
    void TearDown() override
    {
        g_CM.Clean();
        // The surface test leaves this at -1; later tests expect the window's value.
        g_RenderTargetActive = 1;
        BuiltinCall::TearDown();
    }

    // Anything but an array of 16 entries gives -12345, a value no check expects, so a wrong
    // result fails the comparison instead of being indexed.
    static float Element(const Val& array, int k)
    {
        if (KIND_RValue(&array.v) != VALUE_ARRAY || array.v.pRefArray->m_length != 16) return -12345;
        return float(array.v.pRefArray->m_pArray[k].val);
    }
    // In a 4 by 4 matrix stored flat, the indices divisible by 5 (0, 5, 10, 15) are the diagonal.
    // Other lengths are allowed so that a test can pass a matrix of the wrong size.
    static Val Matrix(int length, float diagonal)
    {
        Val v;
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->Resize(length);
        for (int k = 0; k < length; ++k) a->m_pArray[k] = MakeReal(k % 5 == 0 ? diagonal : 0);
        v.v.pRefArray = a;
        v.v.kind = VALUE_ARRAY;
        return v;
    }
};

TEST_F(CameraBuiltins, AViewCameraHasItsDefaultsAndA2DView)
{
    double id = Num("camera_create_view", {0, 0, 320, 240});
    ASSERT_GE(id, 0);
    EXPECT_EQ(Num("camera_get_view_speed_x", {id}), -1);
    EXPECT_EQ(Num("camera_get_view_speed_y", {id}), -1);
    EXPECT_EQ(Num("camera_get_view_border_x", {id}), 0);
    EXPECT_EQ(Num("camera_get_view_target", {id}), -1);
    Val view = Call("camera_get_view_mat", {id});
    // The view matrix moves the view's centre to the origin: a 320 by 240 view at 0, 0 has its
    // centre at 160, 120, so the translation is -160, -120.
    EXPECT_NEAR(Element(view, 12), -160, 1e-3);
    EXPECT_NEAR(Element(view, 13), -120, 1e-3);
    EXPECT_NEAR(Element(view, 14), 16000, 1e-3);
    // After position and size come the angle, the target, the two speeds and the two borders, each
    // with its own value so that a swapped pair would show.
    double full = Num("camera_create_view", {1, 2, 30, 40, 10, 100004, 5, 6, 7, 8});
    EXPECT_EQ(Num("camera_get_view_angle", {full}), 10);
    EXPECT_EQ(Num("camera_get_view_target", {full}), 100004);
    EXPECT_EQ(Num("camera_get_view_speed_y", {full}), 6);
    EXPECT_EQ(Num("camera_get_view_border_y", {full}), 8);
}

TEST_F(CameraBuiltins, QueriesRebuildAViewThatMoved)
{
    double id = Num("camera_create_view", {0, 0, 320, 240});
    Call("camera_set_view_pos", {id, 100, 50});
    EXPECT_EQ(Num("camera_get_view_x", {id}), 100);
    Val view = Call("camera_get_view_mat", {id});
    // No apply comes between the move and the query, so the getter has to rebuild: -(100 + 160) is
    // -260 and -(50 + 120) is -170.
    EXPECT_NEAR(Element(view, 12), -260, 1e-3);
    EXPECT_NEAR(Element(view, 13), -170, 1e-3);
}

TEST_F(CameraBuiltins, AScriptMatrixLastsUntilTheNextChangeOfShape)
{
    double id = Num("camera_create_view", {0, 0, 320, 240});
    // Leaves a rebuild pending. If it were still pending after the script matrix is set, the next
    // query would build over that matrix.
    Call("camera_set_view_pos", {id, 10, 10});
    Call("camera_set_view_mat", {id, Matrix(16, 2)});
    EXPECT_FALSE(g_CM.GetCamera(int(id))->IsViewDirty()) << "the pending rebuild came first";
    EXPECT_EQ(Element(Call("camera_get_view_mat", {id}), 0), 2);
    // A change of shape gives up the script's matrix: element 0 goes from 2 back to 1, the cosine
    // of angle 0.
    Call("camera_set_view_angle", {id, 0});
    Call("camera_apply", {id});
    EXPECT_NEAR(Element(Call("camera_get_view_mat", {id}), 0), 1, 1e-6) << "the built matrix again";
    EXPECT_EQ(ErrorOf("camera_set_view_mat", {id, Matrix(15, 1)}),
              "camera_set_view_mat() - must be 16 entries in array");
    EXPECT_EQ(ErrorOf("camera_set_proj_mat", {id, Val(3)}),
              "camera_set_proj_mat() - array invalid (has it been created properly?)");
    EXPECT_NEAR(Element(Call("camera_get_view_mat", {id}), 0), 1, 1e-6) << "a refused matrix changes nothing";
}

TEST_F(CameraBuiltins, TheProjectionReadInsideASurfaceIsFlipped)
{
    double id = Num("camera_create_view", {0, 0, 320, 240});
    const float window = Element(Call("camera_get_proj_mat", {id}), 5);
    // The same camera is read twice with only the render target's sign changed, so the y scale in
    // element 5 must go from 2 / 240 to -2 / 240 in the answer.
    g_RenderTargetActive = -1;
    const float surface = Element(Call("camera_get_proj_mat", {id}), 5);
    EXPECT_NEAR(window, 2.0f / 240, 1e-7);
    EXPECT_NEAR(surface, -window, 1e-7);
}

TEST_F(CameraBuiltins, ArgumentChecksAndMissingCameras)
{
    EXPECT_EQ(ErrorOf("camera_create", {1}), "camera_create() - doesn't take any arguments");
    EXPECT_EQ(ErrorOf("camera_create_view", {1, 2, 3}), "camera_create_view() - must have at least 4 arguments");
    EXPECT_EQ(ErrorOf("camera_apply", {}), "camera_apply() - wrong number of arguments");
    // An id without a camera answers -1 from a query and raises no error.
    EXPECT_EQ(Num("camera_get_view_x", {77}), -1);
    EXPECT_EQ(Num("camera_get_default", {}), 0);
    Call("camera_set_default", {55});
    EXPECT_EQ(Num("camera_get_default", {}), 0) << "an id naming no camera leaves the default";
    double id = Num("camera_create", {});
    Call("camera_apply", {id});
    g_CM.SetActiveCamera(int(id));
    EXPECT_EQ(Num("camera_get_active", {}), id);
    // Freed ids are handed out again, so an active id left in place could later name an unrelated
    // camera.
    Call("camera_destroy", {id});
    EXPECT_EQ(Num("camera_get_active", {}), -1);
}

}  // namespace
