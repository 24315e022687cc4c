#include "runner/vm/extension_chunks.h"

#include "runner/vm/extension.h"

namespace {

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }
const char* Text(const uint8_t* file, uint32_t offset)
{
    return offset ? reinterpret_cast<const char*>(file + offset) : nullptr;
}

void ReadFunction(const uint8_t* file, const uint8_t* r, CExtensionFunction* f)
{
    f->SetName(Text(file, U32(r)));
    f->SetId(I32(r + 4));
    f->SetKind(I32(r + 8));
    f->SetReturnType(I32(r + 12));
    f->SetExternalName(Text(file, U32(r + 16)));
    int argc = I32(r + 20);
    f->SetArgCount(argc);
    // Types beyond the sixteenth are dropped; the count stays as written.
    for (int i = 0; i < argc && i < EXTENSION_MAX_ARG_TYPES; ++i) f->SetArgType(i, I32(r + 24 + 4 * i));
}

void ReadFile(const uint8_t* file, const uint8_t* r, CExtensionFile* f)
{
    f->SetFileName(Text(file, U32(r)));
    f->SetFinal(Text(file, U32(r + 4)));
    f->SetInit(Text(file, U32(r + 8)));
    f->SetKind(I32(r + 12));
    int count = I32(r + 16);
    f->SetCFunctions(count);
    for (int i = 0; i < count; ++i) ReadFunction(file, file + U32(r + 20 + 4 * i), f->GetFunction(i));
}

}  // namespace

bool Extension_Load(uint8_t* body, uint32_t, uint8_t* file)
{
    Extension_Init();
    uint32_t n = U32(body);
    Extension_Main_number = int(n);
    Extension_Main_packages = n ? new CExtensionPackage*[n]() : nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t at = U32(body + 4 + 4 * i);
        if (!at) continue;
        const uint8_t* r = file + at;
        auto* p = new CExtensionPackage();
        p->SetFolder(Text(file, U32(r)));
        p->SetName(Text(file, U32(r + 4)));
        p->SetClassName(Text(file, U32(r + 8)));
        int files = I32(r + 12);
        p->SetCIncludes(files);
        for (int k = 0; k < files; ++k)
            if (uint32_t fileAt = U32(r + 16 + 4 * k)) ReadFile(file, file + fileAt, p->GetIncludes(k));
        Extension_Main_packages[i] = p;
    }
    return true;
}
