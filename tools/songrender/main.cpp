// songrender SOURCES -o DATA_DIR --soundfont FILE [--cache DIR] [--jobs N (1-16)] [--stamp FILE]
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
#include <functional>
#include <memory>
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
    // 0 leaves the number of workers to main.
    int jobs = 0;
};

bool ParseArgs(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last, without its value, matches none of the branches that need one and
        // is refused, as its dash keeps it from being taken for SOURCES.
        bool has = i + 1 < argc;
        if (a == "-o" && has) o->data_dir = argv[++i];
        else if (a == "--soundfont" && has) o->soundfont = argv[++i];
        else if (a == "--cache" && has) o->cache = argv[++i];
        else if (a == "--stamp" && has) o->stamp = argv[++i];
        else if (a == "--jobs" && has) {
            // Each worker holds a synthesiser with the font's decoded samples: a few are plenty.
            o->jobs = std::atoi(argv[++i]);
            // atoi gives 0 for text that is no number, so the range check refuses that too.
            if (o->jobs < 1 || o->jobs > 16) return false;
        } else if (o->sources.empty() && a[0] != '-') o->sources = a;
        else return false;
    }
    return !o->sources.empty() && !o->data_dir.empty() && !o->soundfont.empty();
}

// Fills the two lists in file order. A name may appear once across both, because its pack owns one
// folder under music/. The root object is owned here and released on each way out, while the
// arrays and entries read from it are only borrowed.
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
            // An entry that is no string becomes an empty name and goes through the same check as
            // the others.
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
    // A folder that could not be created is not reported above; it shows here, when the file
    // cannot be opened and the flush fails.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// One job's PCM, finished as its kind asks, not yet levelled.
Stereo RenderJobPcm(Synth* synth, const RenderJob& job)
{
    Stereo s = synth->Render(job.perf, job.frames);
    switch (job.kind) {
    case RenderJob::kChainedLoop:
        return LoopFromTwoPasses(s, job.loop_frames, false);
    case RenderJob::kSeamlessLoop:
        return LoopFromTwoPasses(s, job.loop_frames, true);
    case RenderJob::kEndingLoop:
        // The last two fifths of the loop fade: of 100000 frames, the final 40000.
        FadeOut(&s, s.size() * 2 / 5);
        break;
    case RenderJob::kEffect:
        // For an effect, loop_frames is the end of its last note, so trimming cannot cut into a
        // note that is still held.
        TrimEffect(&s, job.loop_frames);
        break;
    }
    return s;
}

// Runs fn(task, worker) for tasks 0 to n - 1 on `workers` threads; the first error stops the rest.
bool ParallelFor(size_t n, int workers, const std::function<bool(size_t, int, std::string*)>& fn, std::string* error)
{
    // The shared counter hands each task number to one worker, whichever is free first, so long
    // and short tasks spread themselves out.
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::string first;
    auto work = [&](int worker) {
        for (size_t k; (k = next.fetch_add(1)) < n;) {
            std::string err;
            if (!fn(k, worker, &err)) {
                std::lock_guard<std::mutex> hold(lock);
                // Only the first message is kept. Success is judged by this string being empty, so
                // a failing fn must fill in its error.
                if (first.empty()) first = err;
                // Workers that ask for another task now get a number of at least n and leave;
                // tasks already running are finished.
                next = n;
                return;
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than tasks, but at least one: with n = 0 that thread finds nothing to do and
    // ends.
    for (int i = 0; i < std::max(1, std::min<int>(workers, int(n))); ++i) threads.emplace_back(work, i);
    for (std::thread& t : threads) t.join();
    if (!first.empty()) *error = first;
    return first.empty();
}

}  // namespace

// Returns 2 for bad arguments and 1 for any later failure. The whole plan is built before the
// first output is written, so a faulty song source stops the run with the data folder untouched.
int main(int argc, char** argv)
{
    Options opt;
    if (!ParseArgs(argc, argv, &opt)) {
        std::fprintf(
            stderr,
            "usage: songrender SOURCES -o DATA_DIR --soundfont FILE [--cache DIR] [--jobs N (1-16)] [--stamp FILE]\n");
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
            // The track list and the song each state the mode, and they have to agree, since the
            // list decides where the pack is offered and the song's own mode goes into its
            // data.json.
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
    // Covers bypass the cache and are drawn anew on each run.
    for (const CoverFile& c : plan.covers) {
        fs::path p = fs::path(opt.data_dir) / c.file;
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        if (!WriteCover(p.string(), c.style, c.seed, &error)) {
            std::fprintf(stderr, "songrender: %s\n", error.c_str());
            return 1;
        }
    }

    // Groups found in the cache are copied; the others' sounds are rendered side by side, the
    // longest first, each worker with a synthesiser of its own; then each group is levelled as one
    // and its files are encoded, side by side again.
    const std::string identity = ToolIdentity() + " " + FileIdentity(opt.soundfont);
    std::vector<std::string> digests(plan.groups.size());
    std::vector<size_t> to_render;
    int cached = 0;
    for (size_t g = 0; g < plan.groups.size(); ++g) {
        // The identity of the tool and of the SoundFont goes into the digest along with the group,
        // as the sound depends on all three.
        digests[g] = GroupDigest(plan.groups[g], identity);
        if (!opt.cache.empty() && FetchCached(opt.cache, digests[g], plan.groups[g], opt.data_dir)) ++cached;
        else to_render.push_back(g);
    }
    struct Task {
        size_t group, job;
    };
    std::vector<Task> tasks;
    for (size_t g : to_render)
        for (size_t j = 0; j < plan.groups[g].jobs.size(); ++j) tasks.push_back({g, j});
    // Taking the longest first keeps a long job from starting last and running alone. With lengths
    // 9, 3, 3, 3 and two workers this takes 9 units, where shortest first would take 12. Results
    // are stored by group and job number, so the order does not affect them.
    std::sort(tasks.begin(), tasks.end(), [&](const Task& a, const Task& b) {
        return plan.groups[a.group].jobs[a.job].frames > plan.groups[b.group].jobs[b.job].frames;
    });
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1. The
    // limit of 4 holds only for this default; --jobs may ask for up to 16.
    const int workers = opt.jobs > 0 ? opt.jobs : int(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
    std::vector<std::vector<Stereo>> pcm(plan.groups.size());
    // Every slot exists before the threads start. Each task then writes only its own slot and no
    // vector grows, so the workers need no lock here.
    for (size_t g : to_render) pcm[g].resize(plan.groups[g].jobs.size());
    QuietSynthLog();
    // One slot per worker number, used by that worker alone.
    std::vector<std::unique_ptr<Synth>> synths(size_t(std::max(1, workers)));
    bool ok = ParallelFor(
        tasks.size(), workers,
        [&](size_t k, int worker, std::string* err) {
            std::unique_ptr<Synth>& synth = synths[size_t(worker)];
            // Opened on a worker's first task, so a run served wholly from the cache does not load
            // the SoundFont at all.
            if (!synth) {
                synth = std::make_unique<Synth>();
                if (!synth->Open(opt.soundfont, err)) return false;
            }
            pcm[tasks[k].group][tasks[k].job] =
                RenderJobPcm(synth.get(), plan.groups[tasks[k].group].jobs[tasks[k].job]);
            return true;
        },
        &error);
    // Encoding needs no synthesiser, so their memory is given back first.
    synths.clear();
    std::vector<float> scale(plan.groups.size(), 1.0f);
    for (size_t g : to_render) {
        float peak = 0;
        for (const Stereo& s : pcm[g]) peak = std::max(peak, Peak(s));
        // Checked only while ok holds: after a failed render some slots are still empty, and their
        // zero peak would replace the real error with a false report of silence.
        if (ok && peak <= 1e-6f) {
            error = plan.groups[g].name + " renders to silence (is an instrument missing from the SoundFont?)";
            ok = false;
        }
        // One factor for the whole group keeps the balance between its sounds. With a target of
        // 0.84 and a loudest sound at 0.42 the factor is 2, and a quieter sound at 0.21 ends at
        // 0.42. The lower bound avoids a division by zero.
        scale[g] = plan.groups[g].peak / std::max(peak, 1e-6f);
    }
    // When rendering or levelling has failed, the encoding is skipped and the earlier error
    // stands.
    ok = ok && ParallelFor(
                   tasks.size(), workers,
                   [&](size_t k, int, std::string* err) {
                       const RenderJob& job = plan.groups[tasks[k].group].jobs[tasks[k].job];
                       Stereo& s = pcm[tasks[k].group][tasks[k].job];
                       Scale(&s, scale[tasks[k].group]);
                       fs::path out = fs::path(opt.data_dir) / job.file;
                       std::error_code ec;
                       fs::create_directories(out.parent_path(), ec);
                       bool written = WriteOggVorbis(out.string(), s, job.quality, err);
                       // Frees the samples as soon as their file is done, so memory shrinks while
                       // the other files are encoded.
                       s = Stereo();
                       return written;
                   },
                   &error);
    // Runs after every file has been encoded, so a failed encoding leaves nothing half finished in
    // the cache.
    for (size_t g : to_render) {
        if (!ok) break;
        if (!opt.cache.empty()) ok = StoreCached(opt.cache, digests[g], plan.groups[g], opt.data_dir, &error);
    }
    if (!ok) {
        std::fprintf(stderr, "songrender: %s\n", error.c_str());
        return 1;
    }
    // The digests cover the groups just copied as well as those just rendered, so the pruning is
    // told of everything this run used.
    if (!opt.cache.empty()) PruneCache(opt.cache, digests);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("songrender: %zu groups rendered, %d from the cache, %zu packs, in %.1f s\n", to_render.size(), cached,
                standard.size() + rush.size(), seconds);
    // Comes last, as any earlier failure has already returned without touching the stamp.
    if (!opt.stamp.empty() && !WriteText(opt.stamp, "done\n", &error)) {
        std::fprintf(stderr, "songrender: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
