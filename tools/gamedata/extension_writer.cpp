/*
 * Writes packages, files and functions as nested records, each level reserving its slots before
 * the records they point at. The inner writers return where their record begins, and the caller
 * puts that in its own slot.
 */
#include "tools/gamedata/extension_writer.h"

namespace gamedata {

namespace {

// Both branches write one word and return its position, so a record that opens with an empty name
// still has a valid start.
uint32_t OptText(ChunkBody& b, const std::string& text) { return text.empty() ? b.U32(0) : b.StringRef(text); }

uint32_t WriteFunction(ChunkBody& b, const ExtensionFunctionRecord& f)
{
    const uint32_t at = OptText(b, f.name);
    b.I32(f.id);
    b.I32(f.kind);
    b.I32(f.returnType);
    OptText(b, f.externalName);
    b.I32(int32_t(f.argTypes.size()));
    for (int32_t t : f.argTypes) b.I32(t);
    return at;
}

uint32_t WriteFile(ChunkBody& b, const ExtensionFileRecord& f)
{
    const uint32_t at = OptText(b, f.fileName);
    // The finalisation name comes before the initialisation name, the reverse of the struct's
    // order.
    OptText(b, f.final);
    OptText(b, f.init);
    b.I32(f.kind);
    const uint32_t first = b.BeginList(uint32_t(f.functions.size()));
    for (size_t i = 0; i < f.functions.size(); ++i)
        b.SetListEntry(first, uint32_t(i), WriteFunction(b, f.functions[i]));
    return at;
}

}  // namespace

void WriteExtensions(GameDataWriter& w, const std::vector<ExtensionPackageRecord>& packages)
{
    ChunkBody& b = w.AddChunk(Tag("EXTN"));
    const uint32_t first = b.BeginList(uint32_t(packages.size()));
    for (size_t i = 0; i < packages.size(); ++i) {
        const ExtensionPackageRecord& p = packages[i];
        // Skipped packages, like skipped files below, keep their index.
        if (!p.present) continue;
        const uint32_t at = OptText(b, p.folder);
        OptText(b, p.name);
        OptText(b, p.className);
        const uint32_t files = b.BeginList(uint32_t(p.files.size()));
        for (size_t k = 0; k < p.files.size(); ++k)
            if (p.files[k].present) b.SetListEntry(files, uint32_t(k), WriteFile(b, p.files[k]));
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
