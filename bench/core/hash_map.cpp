// CHashMap against std::unordered_map on the same keys. Each benchmark times both maps in the
// same run and reports their costs per operation and the ratio std / CHashMap (above 1: CHashMap
// is faster).
// smoke: --benchmark_min_time=0 --benchmark_filter=/100$
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runner/core/hash_map.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times insert, find or erase on both maps over one repeatable set of keys. BM_Int and BM_String
// make the keys and a loop for each map, then pass them to Compare, which builds fresh maps in
// every iteration, fills them through Filler when the operation needs contents, and clocks just
// the loop. Report turns the summed seconds into counters. Fixed seeds give the same keys in every
// run, so results can be compared.
std::vector<int> IntKeys(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> keys(static_cast<size_t>(n));
    for (int& k : keys) k = static_cast<int>(rng() & 0x7FFFFFFF);
    return keys;
}

// ptrs and views point into characters owned by storage, so storage must stay unchanged once they
// are built. A copy of the struct would still point into the original's strings.
struct StringKeys {
    std::vector<std::string> storage;
    std::vector<const char*> ptrs;
    std::vector<std::string_view> views;
    explicit StringKeys(int n, unsigned seed)
    {
        std::mt19937 rng(seed);
        storage.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            std::string s("var_");
            s += std::to_string(rng() % 100000000u);
            s += '_';
            // The index keeps keys unique when the random part repeats: random 42 at i = 7 gives
            // var_42_7.
            s += std::to_string(i);
            storage.push_back(std::move(s));
        }
        // Pointers are taken after the last push_back, since a short string can hold its
        // characters inside the object, and moving it would leave them dangling.
        for (const std::string& s : storage) {
            ptrs.push_back(s.c_str());
            views.emplace_back(s);
        }
    }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Takes seconds summed over all iterations. With ours = 0.002, theirs = 0.003 and ops = 100000 the
// counters read 20 ns, 30 ns and a ratio of 1.5.
void Report(benchmark::State& state, double ours, double theirs, int64_t ops)
{
    state.counters["chashmap_ns"] = benchmark::Counter(ours * 1e9 / static_cast<double>(ops));
    state.counters["unordered_ns"] = benchmark::Counter(theirs * 1e9 / static_cast<double>(ops));
    state.counters["ratio_std_over_chashmap"] = benchmark::Counter(theirs / ours);
}

enum class Op { Insert, Find, Erase };

// The library's own time column covers both maps with their filling and destruction; the counters
// from Report hold the operation alone.
template <class OursFill, class TheirsFill, class OursOp, class TheirsOp>
void Compare(benchmark::State& state, Op op, OursFill oursFill, TheirsFill theirsFill, OursOp oursOp, TheirsOp theirsOp)
{
    double ours = 0, theirs = 0;
    int64_t ops = 0;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        {
            CHashMap<typename OursFill::Key, int, 3> m;
            // An insert run starts from an empty map, so any growth falls inside the timed part.
            // Find and erase need the keys present, and filling stays before t0.
            if (op != Op::Insert) oursFill(m);
            auto t0 = Clock::now();
            oursOp(m);
            auto t1 = Clock::now();
            ours += Seconds(t0, t1);
        }
        {
            std::unordered_map<typename TheirsFill::Key, int> m;
            if (op != Op::Insert) theirsFill(m);
            auto t0 = Clock::now();
            theirsOp(m);
            auto t1 = Clock::now();
            theirs += Seconds(t0, t1);
        }
        // Each map handled n keys, so n is added once: both totals are divided by the same count.
        ops += n;
    }
    Report(state, ours, theirs, ops);
}

template <class K>
struct Filler {
    using Key = K;
    const std::vector<K>* keys;
    template <class M>
    void operator()(M& m) const
    {
        int i = 0;
        for (const K& k : *keys) Fill(m, k, i++);
    }
    // Overload resolution prefers this more specialized form for CHashMap; other maps take the
    // operator[] version below.
    template <class KK, class V, int N>
    static void Fill(CHashMap<KK, V, N>& m, const K& k, int i)
    {
        m.Insert(k, i);
    }
    template <class M>
    static void Fill(M& m, const K& k, int i)
    {
        m[k] = i;
    }
};

void BM_Int(benchmark::State& state, Op op)
{
    const std::vector<int> keys = IntKeys(static_cast<int>(state.range(0)), 1);
    Filler<int> fill{&keys};
    auto oursOp = [&](CHashMap<int, int, 3>& m) {
        int64_t sum = 0;
        // Both loops test op per key, so that cost lands on both sides of the ratio. Find
        // dereferences its result unchecked and relies on Compare having filled the map.
        for (int k : keys) {
            if (op == Op::Insert) m.Insert(k, k);
            else if (op == Op::Find) sum += *m.Find(k);
            else m.Delete(k);
        }
        benchmark::DoNotOptimize(sum);
    };
    auto theirsOp = [&](std::unordered_map<int, int>& m) {
        int64_t sum = 0;
        for (int k : keys) {
            if (op == Op::Insert) m[k] = k;
            else if (op == Op::Find) sum += m.find(k)->second;
            else m.erase(k);
        }
        benchmark::DoNotOptimize(sum);
    };
    Compare(state, op, fill, fill, oursOp, theirsOp);
}

void BM_String(benchmark::State& state, Op op)
{
    const StringKeys keys(static_cast<int>(state.range(0)), 2);
    Filler<const char*> oursFill{&keys.ptrs};
    // std::unordered_map would hash and compare a const char* by address; string_view makes it
    // work on the characters.
    Filler<std::string_view> theirsFill{&keys.views};
    auto oursOp = [&](CHashMap<const char*, int, 3>& m) {
        int64_t sum = 0;
        int i = 0;
        for (const char* k : keys.ptrs) {
            if (op == Op::Insert) m.Insert(k, i++);
            else if (op == Op::Find) sum += *m.Find(k);
            else m.Delete(k);
        }
        benchmark::DoNotOptimize(sum);
    };
    auto theirsOp = [&](std::unordered_map<std::string_view, int>& m) {
        int64_t sum = 0;
        int i = 0;
        for (std::string_view k : keys.views) {
            if (op == Op::Insert) m[k] = i++;
            else if (op == Op::Find) sum += m.find(k)->second;
            else m.erase(k);
        }
        benchmark::DoNotOptimize(sum);
    };
    Compare(state, op, oursFill, theirsFill, oursOp, theirsOp);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Int, insert, Op::Insert)->Arg(100)->Arg(10000)->Arg(300000);
BENCHMARK_CAPTURE(BM_Int, find, Op::Find)->Arg(100)->Arg(10000)->Arg(300000);
BENCHMARK_CAPTURE(BM_Int, erase, Op::Erase)->Arg(100)->Arg(10000)->Arg(300000);
BENCHMARK_CAPTURE(BM_String, insert, Op::Insert)->Arg(100)->Arg(10000)->Arg(300000);
BENCHMARK_CAPTURE(BM_String, find, Op::Find)->Arg(100)->Arg(10000)->Arg(300000);
BENCHMARK_CAPTURE(BM_String, erase, Op::Erase)->Arg(100)->Arg(10000)->Arg(300000);
