// The render cache: a group's finished files stored under the digest of everything they are made
// from (the tool itself, the SoundFont, the group's notes, lengths and levels), so that a build
// whose sources did not change copies them instead of rendering again.
#pragma once

#include <string>
#include <vector>

#include "tools/songrender/plan.h"

namespace songrender {

// 32 hexadecimal digits. `identity` stands for the tool and the SoundFont.
std::string GroupDigest(const RenderGroup& group, const std::string& identity);
// The digest of the running tool's own executable: a rebuilt renderer renders everything anew.
std::string ToolIdentity();
// "<path>:<size>:<modification time>" of the SoundFont.
std::string FileIdentity(const std::string& path);

// Copies the group's cached files to their places under `data_dir`; false when any is missing.
bool FetchCached(const std::string& cache_dir, const std::string& digest, const RenderGroup& group,
                 const std::string& data_dir);
// Stores the group's files, already written under `data_dir`, in the cache.
bool StoreCached(const std::string& cache_dir, const std::string& digest, const RenderGroup& group,
                 const std::string& data_dir, std::string* error);

// Removes the cached groups whose digest is not in `keep`, so the cache holds one build's worth.
void PruneCache(const std::string& cache_dir, const std::vector<std::string>& keep);

}  // namespace songrender
