// songrender SOURCES -o DATA_DIR --soundfont FILE [--cache DIR] [--jobs N] [--stamp FILE]
//
// Composes the game's music from the song sources in SOURCES (tracklist.json, packs/<pack>.json,
// menu.json), renders it through the SoundFont, and writes the game's data folder share of it:
// tracklist.json, music/<pack>/ (data.json, the Ogg Vorbis loops and effects, cover.png) and
// audio/ (the menu loop, the menu sounds and the fail sound). Groups of sounds whose digest is
// in the cache are copied from it instead of rendered.
#include <json-c/json.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tools/songrender/cover.h"
#include "tools/songrender/master.h"
#include "tools/songrender/ogg_writer.h"
#include "tools/songrender/plan.h"
#include "tools/songrender/render_cache.h"
#include "tools/songrender/song_source.h"
#include "tools/songrender/synth.h"

namespace fs = std::filesystem;
using namespace songrender;

namespace {

struct Options {
    std::string sources, data_dir, soundfont, cache, stamp;
    int jobs = 0;
};

bool ParseArgs(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has = i + 1 < argc;
        if (a == "-o" && has) o->data_dir = argv[++i];
        else if (a == "--soundfont" && has) o->soundfont = argv[++i];
        else if (a == "--cache" && has) o->cache = argv[++i];
        else if (a == "--stamp" && has) o->stamp = argv[++i];
        else if (a == "--jobs" && has) o->jobs = std::atoi(argv[++i]);
        else if (o->sources.empty() && a[0] != '-') o->sources = a;
        else return false;
    }
    return !o->sources.empty() && !o->data_dir.empty() && !o->soundfont.empty();
}

bool ReadTrackList(const std::string& path, std::vector<std::string>* standard, std::vector<std::string>* rush,
                   std::string* error)
{
    json_object* root = json_object_from_file(path.c_str());
    if (!root || !json_object_is_type(root, json_type_object)) {
        if (root) json_object_put(root);
        *error = path + ": not a JSON object";
        return false;
    }
    bool ok = true;
    for (auto [key, list] : {std::pair{"standard", standard}, std::pair{"rush", rush}}) {
        json_object* a = nullptr;
        if (!json_object_object_get_ex(root, key, &a) || !json_object_is_type(a, json_type_array)) {
            *error = path + ": \"" + key + "\" must be an array of pack names";
            ok = false;
            break;
        }
        for (size_t i = 0; i < json_object_array_length(a) && ok; ++i) {
            json_object* n = json_object_array_get_idx(a, i);
            std::string name = json_object_is_type(n, json_type_string) ? json_object_get_string(n) : "";
            if (!PlainName(name)) {
                *error = path + ": \"" + name + "\" is not a pack name (letters, digits, '_' and '-')";
                ok = false;
            } else if (std::find(standard->begin(), standard->end(), name) != standard->end() ||
                       std::find(rush->begin(), rush->end(), name) != rush->end()) {
                *error = path + ": pack \"" + name + "\" is listed twice";
                ok = false;
            } else {
                list->push_back(name);
            }
        }
    }
    json_object_put(root);
    if (ok && standard->empty() && rush->empty()) {
        *error = path + ": names no pack";
        ok = false;
    }
    return ok;
}

bool WriteText(const fs::path& path, const std::string& text, std::string* error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Unchanged files keep their time, so that whatever depends on them is not rebuilt.
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool RenderGroupFiles(Synth* synth, const RenderGroup& group, const std::string& data_dir, std::string* error)
{
    std::vector<Stereo> pcm;
    float peak = 0;
    for (const RenderJob& job : group.jobs) {
        Stereo s = synth->Render(job.perf, job.frames);
        switch (job.kind) {
        case RenderJob::kChainedLoop:
            s = LoopFromTwoPasses(s, job.loop_frames, false);
            break;
        case RenderJob::kSeamlessLoop:
            s = LoopFromTwoPasses(s, job.loop_frames, true);
            break;
        case RenderJob::kEndingLoop:
            FadeOut(&s, s.size() * 2 / 5);
            break;
        case RenderJob::kEffect:
            TrimEffect(&s, job.loop_frames);
            break;
        }
        peak = std::max(peak, Peak(s));
        pcm.push_back(std::move(s));
    }
    if (peak <= 1e-6f) {
        *error = group.name + " renders to silence (is an instrument missing from the SoundFont?)";
        return false;
    }
    for (size_t i = 0; i < pcm.size(); ++i) {
        Scale(&pcm[i], group.peak / peak);
        fs::path out = fs::path(data_dir) / group.jobs[i].file;
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (!WriteOggVorbis(out.string(), pcm[i], group.jobs[i].quality, error)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!ParseArgs(argc, argv, &opt)) {
        std::fprintf(
            stderr, "usage: songrender SOURCES -o DATA_DIR --soundfont FILE [--cache DIR] [--jobs N] [--stamp FILE]\n");
        return 2;
    }
    auto began = std::chrono::steady_clock::now();
    std::string error;
    std::vector<std::string> standard, rush;
    if (!ReadTrackList(opt.sources + "/tracklist.json", &standard, &rush, &error)) {
        std::fprintf(stderr, "songrender: %s\n", error.c_str());
        return 1;
    }

    Plan plan;
    SongSource menu;
    if (!LoadSongSource(opt.sources + "/menu.json", "menu", true, &menu, &error)) {
        std::fprintf(stderr, "songrender: %s\n", error.c_str());
        return 1;
    }
    PlanMenu(menu, &plan);
    for (auto [list, mode] : {std::pair{&standard, "standard"}, std::pair{&rush, "rush"}}) {
        for (const std::string& name : *list) {
            SongSource song;
            if (!LoadSongSource(opt.sources + "/packs/" + name + ".json", name, false, &song, &error)) {
                std::fprintf(stderr, "songrender: %s\n", error.c_str());
                return 1;
            }
            if (song.mode != mode) {
                std::fprintf(stderr, "songrender: pack \"%s\" is a %s song but is listed as %s\n", name.c_str(),
                             song.mode.c_str(), mode);
                return 1;
            }
            PlanPack(song, &plan);
        }
    }
    PlanTrackList(standard, rush, &plan);

    for (const TextFile& t : plan.texts) {
        if (!WriteText(fs::path(opt.data_dir) / t.file, t.text, &error)) {
            std::fprintf(stderr, "songrender: %s\n", error.c_str());
            return 1;
        }
    }
    for (const CoverFile& c : plan.covers) {
        fs::path p = fs::path(opt.data_dir) / c.file;
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        if (!WriteCover(p.string(), c.style, c.seed, &error)) {
            std::fprintf(stderr, "songrender: %s\n", error.c_str());
            return 1;
        }
    }

    // Groups are rendered side by side, the largest first, each worker with a synthesiser of its own.
    std::vector<size_t> order(plan.groups.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto frames = [&](size_t g) {
        size_t n = 0;
        for (const RenderJob& j : plan.groups[g].jobs) n += j.frames;
        return n;
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames(a) > frames(b); });
    const std::string font_id = ToolIdentity() + " " + FileIdentity(opt.soundfont);
    int workers = opt.jobs > 0 ? opt.jobs : int(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
    workers = std::min<int>(workers, int(order.size()));
    std::vector<std::string> digests(plan.groups.size());
    for (size_t g = 0; g < plan.groups.size(); ++g) digests[g] = GroupDigest(plan.groups[g], font_id);
    std::atomic<size_t> next{0};
    std::atomic<int> rendered{0}, cached{0};
    std::mutex error_lock;
    std::string first_error;
    auto work = [&]() {
        Synth synth;
        bool open = false;
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            const RenderGroup& group = plan.groups[order[k]];
            const std::string& digest = digests[order[k]];
            if (!opt.cache.empty() && FetchCached(opt.cache, digest, group, opt.data_dir)) {
                ++cached;
                continue;
            }
            std::string err;
            bool ok = open || (open = synth.Open(opt.soundfont, &err));
            ok = ok && RenderGroupFiles(&synth, group, opt.data_dir, &err);
            ok = ok && (opt.cache.empty() || StoreCached(opt.cache, digest, group, opt.data_dir, &err));
            if (!ok) {
                std::lock_guard<std::mutex> hold(error_lock);
                if (first_error.empty()) first_error = err;
                next = order.size();
                return;
            }
            ++rendered;
        }
    };
    QuietSynthLog();
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    if (!first_error.empty()) {
        std::fprintf(stderr, "songrender: %s\n", first_error.c_str());
        return 1;
    }
    if (!opt.cache.empty()) PruneCache(opt.cache, digests);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("songrender: %d groups rendered, %d from the cache, %zu packs, in %.1f s\n", rendered.load(),
                cached.load(), standard.size() + rush.size(), seconds);
    if (!opt.stamp.empty() && !WriteText(opt.stamp, "done\n", &error)) {
        std::fprintf(stderr, "songrender: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
