// A program built from a vertex and a pixel source file, each behind the engine's header texts.
#include <cstdlib>
#include <string>

#include "runner/gfx/gl/shader_manager.h"

ShaderFileHooks g_ShaderFileHooks = {};

namespace {

// The file's bytes from the save area when it is there, else from the game's bundle; the block
// comes from malloc and the caller frees it.
uint8_t* LoadFile(const char* path, int* length)
{
    *length = 0;
    if (!path) return nullptr;
    const ShaderFileHooks& h = g_ShaderFileHooks;
    if (h.saveFileExists && h.readSaveFile && h.saveFileExists(path)) return h.readSaveFile(path, length);
    if (h.bundleFileExists && h.readBundleFile && h.bundleFileExists(path)) return h.readBundleFile(path, length);
    return nullptr;
}

std::string Compose(const char* preamble, const char* header, const uint8_t* bytes, int length)
{
    std::string s = preamble;
    s += header;
    s.append(reinterpret_cast<const char*>(bytes), size_t(length > 0 ? length : 0));
    return s;
}

}  // namespace

int Shader_Load(const char* vertexPath, const char* pixelPath)
{
    int vertexLength = 0, pixelLength = 0;
    uint8_t* vertex = LoadFile(vertexPath, &vertexLength);
    if (!vertex) return -1;
    uint8_t* pixel = LoadFile(pixelPath, &pixelLength);
    if (!pixel) {
        std::free(vertex);
        return -1;
    }
    const std::string vs = Compose(g_VertexPreamble, g_VertexCommonHeader, vertex, vertexLength);
    const std::string ps = Compose(g_PixelPreamble, g_PixelCommonHeader, pixel, pixelLength);
    std::free(vertex);
    std::free(pixel);
    return Shader_Add(vs.c_str(), ps.c_str(), nullptr, 0, nullptr);
}
