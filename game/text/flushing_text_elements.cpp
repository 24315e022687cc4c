// glint_flush: a cached text element gives up its vertex buffers and its typewriter states and
// leaves the cache; passed to glint_cache again it is rebuilt in place. Also the two entry points
// that only say what replaced them.
#include <cstring>

#include "game/text/glint_layout.h"

using namespace glint;

namespace {

constexpr double kAll = -3;

bool NamesAll(const Value& target)
{
    if (IsReal(target)) return kvl::Real(target) == kAll;
    const char* t = kvl::Text(target);
    return t && std::strcmp(t, "all") == 0;
}

void FlushOne(const Value& element)
{
    // The handles an element held are reused lowest first once freed, so a second flush would
    // release another element's buffers or typewriter map.
    if (kvl::Truthy(At(element, element_freed))) return;
    Value pages = At(element, element_pages);
    for (int p = 0, n = kvl::Length(pages); p < n; ++p) {
        Value batches = At(At(pages, p), page_batches);
        for (int t = 0, m = kvl::Length(batches); t < m; ++t)
            Fn(fn::vertex_delete_buffer, {At(At(batches, t), batch_vertex_buffer)});
    }
    Fn(fn::ds_map_destroy, {At(element, element_typewriters)});
    // A rebuilt element may have been cached again under the key while the same string was built
    // anew; the key then names the other element, whose entry stays.
    Value map = G(var::__glint_global_cache_map), key = At(element, element_cache_key);
    Value held = MapGet(map, key);
    if (IsArray(held) && held.pRefArray == element.pRefArray) Fn(fn::ds_map_delete, {map, key});
    Value list = G(var::__glint_global_cache_list);
    Value at = Fn(fn::ds_list_find_index, {list, element});
    if (kvl::Real(at) >= 0) Fn(fn::ds_list_delete, {list, at});
    Put(element, element_freed, kvl::Bool(true));
}

}  // namespace

KVL_SCRIPT(glint_flush)
{
    KVL_FRAME();
    const Value target = argc > 0 ? kvl::Arg(argc, args, 0) : Value(kAll);
    if (NamesAll(target)) {
        Value list = G(var::__glint_global_cache_list);
        const int n = kvl::Int(Fn(fn::ds_list_size, {list}));
        for (int i = 0; i < n; ++i) FlushOne(Fn(fn::ds_list_find_value, {list, Value(0)}));
        return Return(result, kvl::Undefined());
    }
    FlushOne(target);
    return Return(result, kvl::Undefined());
}

KVL_SCRIPT(glint_get_quad)
{
    KVL_FRAME();
    Error("Glint:\nglint_get_quad() has been deprecated\nPlease use glint_get_bbox() instead\n ", true);
    return Return(result, kvl::Undefined());
}

KVL_SCRIPT(glint_cache_group_flush)
{
    KVL_FRAME();
    Error("Glint:\nglint_cache_group_flush() has been deprecated\nPlease convert your code to use glint_flush()\n ",
          true);
    return Return(result, kvl::Undefined());
}

GLINT_BIND(glint_flush)
GLINT_BIND(glint_get_quad)
GLINT_BIND(glint_cache_group_flush)
