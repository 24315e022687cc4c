// Sequential buffer_write and buffer_read of u32 and f64, through the function table as scripts
// call them and straight on the buffer, against a plain memcpy of the same bytes. The counter
// ns_per_element is the time per element (per element's bytes for the copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/buffer_handles.h"

namespace {

// Moves the same 4096 elements three ways: through the registered built-in, through a
// Buffer_Standard directly, and by memcpy. The benchmark argument is the buffer type, which sets
// the element size and so the bytes moved. Every buffer pass starts by rewinding position to 0,
// and PerElement converts the total time into a cost per element.
constexpr int kElements = 4096;

void PerElement(benchmark::State& state)
{
    // An inverted rate is time divided by value, and the 1e-9 turns seconds into nanoseconds. 1000
    // iterations give 4096000 elements and a value of 0.004096; if they took 0.008192 s, the
    // counter shows 2.
    state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * kElements * 1e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Registers the buffer functions on the first call only, then returns the routine for name, which
// must be a registered one because its id indexes the_functions. g_pFunction is set to the same
// entry, since callers invoke the routine directly. It holds one entry, so each benchmark fetches
// a single built-in.
TRoutine Builtin(const char* name)
{
    static bool registered = false;
    if (!registered) InitBufferFunctions();
    registered = true;
    int id = -1;
    Code_Function_Find(name, &id);
    g_pFunction = &the_functions[id];
    return the_functions[id].f_routine;
}

int SizeOf(int type) { return IBuffer::SizeOf(type); }

void BM_BuiltinWrite(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    TRoutine write = Builtin("buffer_write");
    // Sized for exactly one pass at alignment 1: 16384 bytes for u32, 32768 for f64.
    int handle = CreateBuffer(kElements * SizeOf(type), eBuffer_Format_Fixed, 1);
    IBuffer* b = GetIBuffer(handle);
    RValue args[3] = {MakeReal(handle), MakeReal(type), MakeReal(0)};
    for (auto _ : state) {
        b->position = 0;
        for (int i = 0; i < kElements; ++i) {
            // Only the number changes; the argument keeps the real kind MakeReal gave it.
            args[2].val = i;
            RValue result = MakeUndefined();
            write(result, nullptr, nullptr, 3, args);
            benchmark::DoNotOptimize(result.val);
        }
    }
    PerElement(state);
    FreeIBuffer(handle);
}

void BM_BuiltinRead(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    TRoutine read = Builtin("buffer_read");
    int handle = CreateBuffer(kElements * SizeOf(type), eBuffer_Format_Fixed, 1);
    IBuffer* b = GetIBuffer(handle);
    RValue args[2] = {MakeReal(handle), MakeReal(type)};
    double sum = 0;
    for (auto _ : state) {
        b->position = 0;
        for (int i = 0; i < kElements; ++i) {
            RValue result = MakeUndefined();
            read(result, nullptr, nullptr, 2, args);
            // Summing uses every value read, so the reads can't be discarded.
            sum += result.val;
        }
    }
    benchmark::DoNotOptimize(sum);
    PerElement(state);
    FreeIBuffer(handle);
}

void BM_DirectWrite(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    // A local object needs no handle and no table lookup, so the gap to BM_BuiltinWrite is the
    // cost of the built-in's path.
    Buffer_Standard b(kElements * SizeOf(type), eBuffer_Format_Fixed, 1);
    RValue v = MakeReal(0);
    for (auto _ : state) {
        b.position = 0;
        for (int i = 0; i < kElements; ++i) {
            v.val = i;
            benchmark::DoNotOptimize(b.Write(type, &v));
        }
    }
    PerElement(state);
}

void BM_DirectRead(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    Buffer_Standard b(kElements * SizeOf(type), eBuffer_Format_Fixed, 1);
    RValue v = MakeReal(0);
    for (auto _ : state) {
        b.position = 0;
        for (int i = 0; i < kElements; ++i) {
            b.Read(type, &v);
            benchmark::DoNotOptimize(v.v64);
        }
    }
    PerElement(state);
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(kElements) * SizeOf(static_cast<int>(state.range(0)));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        // Makes the compiler assume the copied bytes are read, so the memcpy stays in the loop.
        benchmark::ClobberMemory();
    }
    PerElement(state);
}

}  // namespace

BENCHMARK(BM_BuiltinWrite)->Arg(eBuffer_U32)->Arg(eBuffer_F64);
BENCHMARK(BM_BuiltinRead)->Arg(eBuffer_U32)->Arg(eBuffer_F64);
BENCHMARK(BM_DirectWrite)->Arg(eBuffer_U32)->Arg(eBuffer_F64);
BENCHMARK(BM_DirectRead)->Arg(eBuffer_U32)->Arg(eBuffer_F64);
BENCHMARK(BM_Memcpy)->Arg(eBuffer_U32)->Arg(eBuffer_F64);
