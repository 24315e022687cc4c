/*
 * Stores and restores finished render groups on disk, so that a group is found again by a digest
 * of its inputs. GroupDigest yields the name of a folder inside the cache directory, StoreCached
 * fills that folder with files numbered by job position, and FetchCached copies them back to the
 * paths the jobs name. PruneCache recognises entries by the form of that digest, so the digest
 * format and the folder layout must change together.
 */
#include "tools/songrender/render_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace songrender {

namespace fs = std::filesystem;

namespace {

// Bumped whenever the cache's layout changes; the tool's own bytes stand for how it renders.
constexpr const char* kRenderVersion = "songrender cache 1";

// Two 64-bit hashes run over the same bytes, with an extra xor and shift in b so that the halves
// take different paths. Each byte works on the state left by the one before, so the order of Add
// calls is part of the result.
struct Digest {
    uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    void Add(const void* data, size_t n)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            a = (a ^ p[i]) * 0x100000001b3ull;
            b = (b ^ p[i] ^ 0x5a) * 0x100000001b3ull;
            b ^= b >> 29;
        }
    }
    // The length goes in first, so "ab" then "c" feeds different bytes from "a" then "bc".
    void Add(const std::string& s)
    {
        uint64_t n = s.size();
        Add(&n, sizeof n);
        Add(s.data(), s.size());
    }
    // A plain int would convert equally well to double or int64_t and fail to compile as
    // ambiguous, hence the casts in the callers.
    void Add(double d) { Add(&d, sizeof d); }
    void Add(int64_t v) { Add(&v, sizeof v); }
};

}  // namespace

// The chunk size has no effect on the result, since raw bytes are added without a length. If the
// executable cannot be opened, a fixed text takes the digest's place.
std::string ToolIdentity()
{
    std::FILE* f = std::fopen("/proc/self/exe", "rb");
    if (!f) return "unknown tool";
    Digest d;
    std::vector<unsigned char> buf(1 << 16);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) d.Add(buf.data(), n);
    std::fclose(f);
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(d.a),
                  static_cast<unsigned long long>(d.b));
    return hex;
}

// A missing file gives "<path>:0:0" instead of an exception.
std::string FileIdentity(const std::string& path)
{
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    auto time = fs::last_write_time(path, ec);
    return path + ":" + std::to_string(ec ? 0 : size) + ":" +
           std::to_string(ec ? 0 : int64_t(time.time_since_epoch().count()));
}

// Jobs count in their order, because the cached files are numbered by it. The group's name is left
// out, so renaming a group keeps its entry, while a changed output path makes a new one.
std::string GroupDigest(const RenderGroup& group, const std::string& identity)
{
    Digest d;
    d.Add(std::string(kRenderVersion));
    d.Add(identity);
    d.Add(double(group.peak));
    for (const RenderJob& job : group.jobs) {
        d.Add(job.file);
        d.Add(int64_t(job.kind));
        d.Add(int64_t(job.frames));
        d.Add(int64_t(job.loop_frames));
        d.Add(double(job.quality));
        for (const ChannelSetup& c : job.perf.channels)
            for (int v : {c.channel, c.program, c.bank, c.volume, c.pan, c.reverb, int(c.drums)}) d.Add(int64_t(v));
        for (const NoteEvent& n : job.perf.notes) {
            d.Add(n.start);
            d.Add(n.length);
            for (int v : {n.channel, n.key, n.velocity}) d.Add(int64_t(v));
        }
    }
    // 32 digits and the terminator; the zero padding keeps the length fixed, which PruneCache
    // tests.
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(d.a),
                  static_cast<unsigned long long>(d.b));
    return hex;
}

bool FetchCached(const std::string& cache_dir, const std::string& digest, const RenderGroup& group,
                 const std::string& data_dir)
{
    fs::path dir = fs::path(cache_dir) / digest;
    // Every file is looked for before the first copy, so an incomplete entry leaves the data
    // folder untouched. A group without jobs counts as found.
    for (size_t i = 0; i < group.jobs.size(); ++i)
        if (!fs::is_regular_file(dir / (std::to_string(i) + ".ogg"))) return false;
    std::error_code ec;
    for (size_t i = 0; i < group.jobs.size(); ++i) {
        fs::path to = fs::path(data_dir) / group.jobs[i].file;
        // An error here needs no test of its own: copy_file sets ec anew and fails if the folder
        // is not there.
        fs::create_directories(to.parent_path(), ec);
        fs::copy_file(dir / (std::to_string(i) + ".ogg"), to, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return true;
}

bool StoreCached(const std::string& cache_dir, const std::string& digest, const RenderGroup& group,
                 const std::string& data_dir, std::string* error)
{
    // Written under a temporary name and renamed, so that a stopped build never leaves half a group.
    fs::path dir = fs::path(cache_dir) / digest;
    fs::path tmp = fs::path(cache_dir) / (digest + ".partial");
    std::error_code ec;
    // Clears what a stopped run may have left under this name; an absent folder is no error.
    fs::remove_all(tmp, ec);
    fs::create_directories(tmp, ec);
    for (size_t i = 0; i < group.jobs.size() && !ec; ++i)
        fs::copy_file(fs::path(data_dir) / group.jobs[i].file, tmp / (std::to_string(i) + ".ogg"),
                      fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        // A rename cannot replace a folder that has files in it, so the old entry goes first.
        fs::remove_all(dir, ec);
        fs::rename(tmp, dir, ec);
    }
    if (ec) {
        *error = "cannot store " + dir.string() + " in the render cache: " + ec.message();
        // This call overwrites ec, so the message has to be built before it.
        fs::remove_all(tmp, ec);
        return false;
    }
    return true;
}

// Entries with other names stay, among them "<digest>.partial" with its 40 characters. Stale paths
// are gathered first so that the folder does not change while it is being iterated.
void PruneCache(const std::string& cache_dir, const std::vector<std::string>& keep)
{
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const auto& e : fs::directory_iterator(cache_dir, ec)) {
        std::string name = e.path().filename().string();
        bool ours = name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (ours && std::find(keep.begin(), keep.end(), name) == keep.end()) stale.push_back(e.path());
    }
    for (const fs::path& p : stale) fs::remove_all(p, ec);
}

}  // namespace songrender
