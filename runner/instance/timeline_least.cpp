// LEAST FORM of the timeline table: timelines added by hand, as tests do. The
// timeline module brings the real TimeLine_Data, and then this file goes.
#include "runner/instance/passes_timeline.h"

#include <cstddef>
#include <vector>

namespace {
std::vector<CTimeLine*>& Table()
{
    static auto* t = new std::vector<CTimeLine*>();
    return *t;
}
}  // namespace

CTimeLine* TimeLine_Data(int index)
{
    auto& t = Table();
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : nullptr;
}

int TimeLine_AddLeast(CTimeLine* timeline)
{
    Table().push_back(timeline);
    return static_cast<int>(Table().size()) - 1;
}

void TimeLine_ClearLeast() { Table().clear(); }
