// The debugger's views of data structures, paged 50 entries at a time, and its edits of them.
#include "runner/core/console.h"
#include "runner/data/ds_handles.h"
#include "runner/data/grid.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/priority.h"
#include "runner/data/stack.h"
#include "runner/run/debugger/debug_vm.h"

namespace {

// The most entries one reply carries for a list, stack, queue, priority queue or map.
constexpr int kPage = 50;
// Grids are limited by cells instead: the largest width times height sent in one reply.
constexpr int kGridWhole = 400;

// The cast is unchecked, so T must be the type that the given table holds.
template <typename T>
T* Get(DS_Table& table, int index)
{
    return static_cast<T*>(DS_TableGet(table, index));
}

// The view's head: size and count; the first entry's position (0 for the whole structure).
int Head(DbgWriter& reply, int size, int start, int32_t* n)
{
    *n = VM::DSViewCount(size, start);
    reply.U32(uint32_t(size));
    reply.U32(uint32_t(*n));
    return start < 0 ? 0 : start;
}

// Walks from the first node, so the cost grows with the position. Gives null when the map ends
// before it.
CDS_MapNode* MapNodeAt(CDS_Map* map, int position)
{
    CDS_MapNode* node = map->FirstNode();
    for (int i = 0; node && i < position; ++i) node = map->NextNode(node);
    return node;
}

}  // namespace

// A negative start asks for the whole structure, which is sent only when it fits one page: 50
// entries give 50, 51 give 0, and the reply then tells just the size. From a start of 0 or more it
// is one page or what is left: size 120 with start 100 gives 20.
int32_t VM::DSViewCount(int size, int start)
{
    if (start < 0) return size <= kPage ? size : 0;
    const int64_t left = int64_t(size) - start;
    return int32_t(left < kPage ? left : kPage);
}

// Replies with size, count and then that many values. 0xFFFFFFFF in place of the size tells the
// debugger that no such list exists; the other views use the same mark.
void VM::GetDSList(DbgWriter& reply, int index, int start)
{
    CDS_List* list = Get<CDS_List>(thelists, index);
    if (!list) return reply.U32(0xFFFFFFFFu);
    int32_t n;
    const int first = Head(reply, list->Size(), start, &n);
    for (int i = 0; i < n; ++i) WriteRValueToBuffer(list->GetValue(first + i), reply);
}

// Positions count from the top of the stack, as they do in PokeDSStack, so a position seen here
// can be used for an edit.
void VM::GetDSStack(DbgWriter& reply, int index, int start)
{
    CDS_Stack* stack = Get<CDS_Stack>(Function_Data_Structures::thestacks, index);
    if (!stack) return reply.U32(0xFFFFFFFFu);
    int32_t n;
    const int first = Head(reply, stack->Size(), start, &n);
    for (int i = 0; i < n; ++i) WriteRValueToBuffer(stack->FromTop(first + i), reply);
}

// Positions count from the queue's head, while Slot takes a place in storage; adding Head() turns
// the one into the other.
void VM::GetDSQueue(DbgWriter& reply, int index, int start)
{
    CDS_Queue* queue = Get<CDS_Queue>(Function_Data_Structures::thequeues, index);
    if (!queue) return reply.U32(0xFFFFFFFFu);
    int32_t n;
    const int first = Head(reply, queue->Size(), start, &n);
    for (int i = 0; i < n; ++i) WriteRValueToBuffer(queue->Slot(queue->Head() + first + i), reply);
}

// Each entry is a pair, the value and then its priority as a 64-bit float, so n entries make 2n
// items.
void VM::GetDSPriority(DbgWriter& reply, int index, int start)
{
    CDS_Priority* prio = Get<CDS_Priority>(Function_Data_Structures::theprio, index);
    if (!prio) return reply.U32(0xFFFFFFFFu);
    int32_t n;
    const int first = Head(reply, prio->Size(), start, &n);
    for (int i = 0; i < n; ++i) {
        WriteRValueToBuffer(prio->ValueAt(first + i), reply);
        reply.F64(prio->PriorityAt(first + i)->val);
    }
}

// The lock is held for the whole walk, since the nodes are followed one by one and have to stay
// linked meanwhile.
void VM::GetDSMap(DbgWriter& reply, int index, int start)
{
    DS_AutoMutex lock;
    CDS_Map* map = Get<CDS_Map>(themaps, index);
    if (!map) return reply.U32(0xFFFFFFFFu);
    int32_t n;
    const int first = Head(reply, map->Size(), start, &n);
    CDS_MapNode* node = MapNodeAt(map, first);
    for (int i = 0; i < n; ++i) {
        // The map gave out before its stated size: the mismatch goes to the console, and nothing
        // is written for that entry.
        if (!node) {
            dbg_csol->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", map->Size(), start, n);
            continue;
        }
        WriteRValueToBuffer(&node->key, reply);
        WriteRValueToBuffer(&node->value, reply);
        node = map->NextNode(node);
    }
}

// The head differs from the other views: width, height and the number of columns that follow, each
// column sent from top to bottom. Start is a column here, not an entry.
void VM::GetDSGrid(DbgWriter& reply, int index, int start)
{
    CDS_Grid* grid = Get<CDS_Grid>(Function_Data_Structures::thegrids, index);
    if (!grid) return reply.U32(0xFFFFFFFFu);
    const int w = grid->Width(), h = grid->Height();
    reply.U32(uint32_t(w));
    reply.U32(uint32_t(h));
    int columns;
    // The whole grid goes out up to 400 cells: 20 by 20 sends 20 columns, 21 by 20 (420 cells)
    // sends none and the debugger learns only the dimensions. With a start, one column is sent.
    // The product is taken in 64 bits so that large dimensions cannot overflow it.
    if (start < 0) columns = int64_t(w) * h <= kGridWhole ? w : 0;
    else columns = start < w ? 1 : 0;
    reply.U32(uint32_t(columns));
    const int first = start < 0 ? 0 : start;
    for (int x = first; x < first + columns; ++x)
        for (int y = 0; y < h; ++y) WriteRValueToBuffer(grid->Cell(x, y), reply);
}

// Edits an existing entry only; a position at or past the size is refused, so a poke cannot make
// the list grow.
bool VM::PokeDSList(int index, int position, const RValue* value)
{
    CDS_List* list = Get<CDS_List>(thelists, index);
    if (!list || position < 0 || position >= list->Size()) return false;
    list->Set(position, value);
    return true;
}

bool VM::PokeDSStack(int index, int position, const RValue* value)
{
    CDS_Stack* stack = Get<CDS_Stack>(Function_Data_Structures::thestacks, index);
    return stack && stack->ReplaceFromTop(position, value);
}

bool VM::PokeDSQueue(int index, int position, const RValue* value)
{
    CDS_Queue* queue = Get<CDS_Queue>(Function_Data_Structures::thequeues, index);
    return queue && queue->ReplaceFromHead(position, value);
}

bool VM::PokeDSPriority(int index, int position, const RValue* value)
{
    CDS_Priority* prio = Get<CDS_Priority>(Function_Data_Structures::theprio, index);
    return prio && prio->ReplaceValueAt(position, value);
}

// The position is the one GetDSMap shows, counted in the map's own walking order.
bool VM::PokeDSMap(int index, int position, const RValue* value)
{
    DS_AutoMutex lock;
    CDS_Map* map = Get<CDS_Map>(themaps, index);
    if (!map || position < 0 || position >= map->Size()) return false;
    CDS_MapNode* node = MapNodeAt(map, position);
    if (!node) return false;
    // The replacement works by key, so the key is copied first and does not depend on the node
    // being changed. The copy is freed on the way out.
    RValue key = MakeUndefined();
    COPY_RValue(&key, &node->key);
    const bool done = map->Replace(&key, value);
    FREE_RValue(&key);
    return done;
}

bool VM::PokeDSGrid(int index, int column, int row, const RValue* value)
{
    CDS_Grid* grid = Get<CDS_Grid>(Function_Data_Structures::thegrids, index);
    if (!grid || column < 0 || column >= grid->Width() || row < 0 || row >= grid->Height()) return false;
    grid->Set(column, row, value);
    return true;
}
