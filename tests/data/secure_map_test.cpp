// labels: data files
// links: vx_builtins
// Device-bound map files: a map saved on this device comes back whole, from a file or a buffer;
// a file written on another device, or edited, or cut short, gives no map.
#include <gtest/gtest.h>

#include <string>

#include "runner/builtins/json_mapping.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/ds_secure.h"
#include "runner/data/map.h"
#include "tests/data/ds_call.h"
#include "tests/data/files_fixture.h"

namespace {

std::string s_device = "4f1c9e0d2b7a6358c1e0f9a8b7c6d5e4f3a2b1c0";
std::string Device(const std::string&) { return s_device; }

class SecureMaps : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        DsRegisterOnce();
        static bool buffers = false;
        if (!buffers) InitBufferFunctions();
        buffers = true;
        g_SecureMapHooks = {DSMapToJSON, JSONToDSMap, Device};
        map = CreateDsMap(3, "name", 0.0, "ann", "level", 3.0, nullptr, "score", 1250.5, nullptr);
    }
    void TearDown() override
    {
        DestroyDsMap(map);
        g_SecureMapHooks = {};
        s_device = "4f1c9e0d2b7a6358c1e0f9a8b7c6d5e4f3a2b1c0";
        FilesFixture::TearDown();
    }
    static std::string Json(int handle)
    {
        std::string text;
        EXPECT_TRUE(DSMapToJSON(handle, &text));
        return text;
    }
    int map = -1;
};

TEST_F(SecureMaps, AMapComesBackWholeOnTheDeviceThatSavedIt)
{
    EXPECT_EQ(DsNum("ds_map_secure_save", {Real(map), Str("player.dat")}), 0);
    const std::string saved = Slurp(save + "player.dat");
    ASSERT_GT(saved.size(), 80u);
    EXPECT_EQ(saved.substr(0, 80).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(saved.substr(0, 80), SecureMap_Header());
    // The same map saved again gives the same file.
    DsNum("ds_map_secure_save", {Real(map), Str("again.dat")});
    EXPECT_EQ(Slurp(save + "again.dat"), saved);

    const int loaded = int(DsNum("ds_map_secure_load", {Str("player.dat")}));
    ASSERT_GE(loaded, 0);
    EXPECT_NE(loaded, map);
    EXPECT_EQ(Json(loaded), Json(map));
    DestroyDsMap(loaded);

    const int buffer = CreateBuffer(16, 1, 1);
    EXPECT_EQ(DsNum("ds_map_secure_save_buffer", {Real(map), Real(buffer)}), 0);
    GetIBuffer(buffer)->Seek(eBuffer_Seek_Start, 0);
    const int fromBuffer = int(DsNum("ds_map_secure_load_buffer", {Real(buffer)}));
    ASSERT_GE(fromBuffer, 0);
    EXPECT_EQ(Json(fromBuffer), Json(map));
    DestroyDsMap(fromBuffer);
    FreeIBuffer(buffer);

    // A handle that names no map saves the empty map.
    DsNum("ds_map_secure_save", {Real(9999), Str("empty.dat")});
    const int empty = int(DsNum("ds_map_secure_load", {Str("empty.dat")}));
    ASSERT_GE(empty, 0);
    EXPECT_EQ(GetDsMap(empty)->Size(), 0);
    DestroyDsMap(empty);
}

TEST_F(SecureMaps, AnotherDevicesOrAnEditedFileGivesNoMap)
{
    DsNum("ds_map_secure_save", {Real(map), Str("player.dat")});
    const std::string saved = Slurp(save + "player.dat");
    std::string header = saved, body = saved;
    header[17] = header[17] == 'a' ? 'b' : 'a';
    body[85] = '*';  // outside the alphabet: the decoded text stops there and no longer parses
    struct Case {
        const char* what;
        std::string bytes;
        std::string device;
    } cases[] = {
        {"another device", saved, "0000000000000000000000000000000000000000"},
        {"a changed header", header, s_device},
        {"a changed body", body, s_device},
        {"cut inside the header", saved.substr(0, 79), s_device},
        {"only the header", saved.substr(0, 80), s_device},
        {"empty", "", s_device},
    };
    for (const Case& c : cases) {
        Put(save + "case.dat", c.bytes);
        s_device = c.device;
        EXPECT_EQ(DsNum("ds_map_secure_load", {Str("case.dat")}), -1) << c.what;
    }
    s_device = cases[1].device;
    EXPECT_EQ(DsNum("ds_map_secure_load", {Str("missing.dat")}), -1);
    EXPECT_EQ(DsNum("ds_map_secure_load_buffer", {Real(77)}), -1);
    // The original still loads: nothing above touched it.
    Put(save + "case.dat", saved);
    const int loaded = int(DsNum("ds_map_secure_load", {Str("case.dat")}));
    EXPECT_GE(loaded, 0);
    DestroyDsMap(loaded);
}

}  // namespace
