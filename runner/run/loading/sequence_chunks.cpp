/*
 * Gives the sequence module a view of the loaded file for the sequence and animation-curve chunks,
 * and turns its outcome into the loader's result. Both readers build a source, pass it to the
 * module and then hand the same source to Report, because the module leaves its error text there.
 */
#include "runner/run/loading/sequence_chunks.h"

#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/run_console.h"
#include "runner/sequence/sequence_chunks.h"

namespace {

bool SpendOnSequences(uint64_t work, uint64_t memory) { return GameData_Spend(work, memory, "sequences"); }

SeqDataSource Source(uint8_t* file)
{
    SeqDataSource src;
    src.file = file;
    // The length is known only for the buffer registered as the game file; another pointer gets
    // length 0.
    src.length = file == g_pWADBaseAddress ? g_WADLength : 0;
    src.spend = SpendOnSequences;
    return src;
}

bool Report(bool ok, const SeqDataSource& src)
{
    if (ok) return true;
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    return GameData_Fail("%s",
                         src.error.empty() ? "bad game data: a sequence chunk cannot be read" : src.error.c_str());
}

}  // namespace

bool SEQN_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    Run_ReleaseOutput("Sequence_Load()\n");
    SeqDataSource src = Source(file);
    return Report(Sequence_Load(body, size, src), src);
}

bool ACRV_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    Run_ReleaseOutput("AnimCurve_Load()\n");
    SeqDataSource src = Source(file);
    return Report(AnimCurve_Load(body, size, src), src);
}
