// The memory stream's file loading. It reads through the file layer, which sits above core, so
// this member of core's stream is defined here; nothing in core calls it.
#include <cstdlib>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/data/whole_file.h"

void CStream::LoadFromFile(const char* name, int skip)
{
    Clear();
    // A borrowed view is let go of, never freed.
    m_ReadOnly = false;
    m_pData = nullptr;
    m_Size = 0;
    int length = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave::SaveFileExists(name)) bytes = LoadSave::ReadSaveFile(name, &length);
    else if (LoadSave::BundleFileExists(name)) bytes = LoadSave::ReadBundleFile(name, &length);
    if (!bytes) return;
    int64_t from = skip < 0 ? 0 : skip;
    int64_t n = length > from ? length - from : 0;
    if (n > 0) {
        m_ReadOnly = false;
        m_pData = (uint8_t*)VXAlloc((size_t)n);
        memcpy(m_pData, bytes + from, (size_t)n);
        m_Size = n;
    }
    std::free(bytes);
}
