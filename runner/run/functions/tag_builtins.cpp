// The asset tag built-ins: tags given as one string or an array of strings, the asset as its name
// or as its index followed by its type, over the tag manager.
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/run/functions/resource_lookup.h"
#include "runner/run/functions/tags.h"

namespace {

// Argument n as tags; false after the console line for any other kind.
bool ParseTags(RValue* args, int n, const char* name, std::vector<const char*>* out)
{
    RValue* v = &args[n];
    // A single string becomes a list of one, so the built-ins pass the manager the same kind of
    // vector for "a" as for ["a"]. The vector holds bare pointers and owns none of the texts.
    if (KIND_RValue(v) == VALUE_STRING) {
        out->push_back(VXStringText(v));
        return true;
    }
    // The message counts parameters from 1, so args[1] is reported as parameter 2.
    if (KIND_RValue(v) != VALUE_ARRAY) {
        if (dbg_csol) dbg_csol->Output("%s: parameter %d should be string or array of strings\n", name, n + 1);
        return false;
    }
    RefDynamicArrayOfRValue* a = v->pRefArray;
    if (!a) {
        if (dbg_csol) dbg_csol->Output("%s: array parameter %d invalid\n", name, n + 1);
        return false;
    }
    // Elements that are not strings are passed over without a message: ["a", 5, "b"] gives two
    // tags. An empty array gives none and still returns true.
    for (int k = 0; k < a->m_length; ++k)
        if (KIND_RValue(&a->m_pArray[k]) == VALUE_STRING) out->push_back(VXStringText(&a->m_pArray[k]));
    return true;
}

// The asset of argument 0: a name, or an index whose type is argument typeAt; false after the
// error when the type is wanted and missing.
bool AssetArg(int argc, RValue* args, int typeAt, const char* name, int* index, int* type)
{
    // A name takes its type from the lookup, so a type argument passed beside it is not read.
    // Whatever the lookup answers goes out with true; a name that is not found raises no error
    // here.
    if (KIND_RValue(&args[0]) == VALUE_STRING) {
        *type = ASSET_UNKNOWN;
        *index = ResourceGetTypeIndex(VXStringText(&args[0]), type);
        return true;
    }
    // An index alone does not identify an asset, because the map key also contains the type. With
    // typeAt 2, a call with two arguments stops here, while three get through.
    if (argc <= typeAt) {
        VXError("%s() - asset type argument is required", name);
        return false;
    }
    *index = VXGetInt32(args, 0);
    *type = VXGetInt32(args, typeAt);
    return true;
}

bool Count(int argc, int low, int high, const char* name)
{
    if (argc >= low && argc <= high) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

void Strings(RValue& result, const std::vector<const char*>& texts)
{
    // The callers have already put an empty list in result as their early answer, so that value is
    // released before the new array replaces it.
    FREE_RValue(&result);
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->Resize(int(texts.size()));
    for (size_t k = 0; k < texts.size(); ++k) {
        // The slot gets a defined value first, so VXCreateString does not start from whatever
        // Resize left there.
        a->m_pArray[k] = MakeUndefined();
        VXCreateString(&a->m_pArray[k], texts[k]);
    }
    // The array goes into result only once it is filled. The kind is set last, after the pointer
    // it describes.
    result = MakeUndefined();
    result.pRefArray = a;
    result.kind = VALUE_ARRAY;
}

RESOURCE_BUILTIN(F_TagGetAssetIds)
{
    // Set before any check, so a wrong argument count or a bad tag argument still answers with an
    // empty list.
    Resource_Reals(result, nullptr, 0);
    if (!Count(argc, 2, 2, "tag_get_asset_ids")) return;
    std::vector<const char*> tags;
    if (!ParseTags(args, 0, "tag_get_asset_ids", &tags)) return;
    const std::vector<int> ids = CTagManager::FindAssetsIds(tags, VXGetInt32(args, 1));
    // Resource_Reals takes doubles. The ids are at most 24 bits wide, so the conversion is exact.
    std::vector<double> reals(ids.begin(), ids.end());
    Resource_Reals(result, reals.data(), int(reals.size()));
}

RESOURCE_BUILTIN(F_TagGetAssets)
{
    Resource_Reals(result, nullptr, 0);
    if (!Count(argc, 1, 1, "tag_get_assets")) return;
    std::vector<const char*> tags;
    if (ParseTags(args, 0, "tag_get_assets", &tags)) Strings(result, CTagManager::FindAssetNames(tags));
}

RESOURCE_BUILTIN(F_AssetGetTags)
{
    Resource_Reals(result, nullptr, 0);
    if (!Count(argc, 1, 2, "asset_get_tags")) return;
    int index = -1, type = -1;
    if (!AssetArg(argc, args, 1, "asset_get_tags", &index, &type)) return;
    // An asset with no entry keeps the empty list set above. Key shifts the type into the top
    // byte, so only its low 8 bits matter with or without this mask.
    if (const STagList* list = CTagManager::GetTags(index, type & 0xFF)) Strings(result, list->tags);
}

// The three that take (asset, tags[, type]) and answer 1 or 0.
void Change(RValue& result, int argc, RValue* args, const char* name, int op)
{
    Resource_Real(result, 0);
    // Two arguments are enough when the asset is a name; an index needs the third, which AssetArg
    // checks.
    if (!Count(argc, 2, 3, name)) return;
    int index = -1, type = -1;
    if (!AssetArg(argc, args, 2, name, &index, &type)) return;
    std::vector<const char*> tags;
    if (!ParseTags(args, 1, name, &tags)) return;
    bool answer = false;
    switch (op) {
    case 0:
        answer = CTagManager::AddTags(index, type, tags);
        break;
    case 1:
        answer = CTagManager::RemoveTags(index, type, tags);
        break;
    default:
        // Ops 2 and 3 share this call: 2 asks for all the tags, 3 for at least one.
        answer = CTagManager::AssetHasTags(index, type, tags, op == 2);
        break;
    }
    Resource_Real(result, answer ? 1 : 0);
}

RESOURCE_BUILTIN(F_AssetAddTags) { Change(result, argc, args, "asset_add_tags", 0); }
RESOURCE_BUILTIN(F_AssetRemoveTags) { Change(result, argc, args, "asset_remove_tags", 1); }
RESOURCE_BUILTIN(F_AssetHasTags) { Change(result, argc, args, "asset_has_tag", 2); }
RESOURCE_BUILTIN(F_AssetHasAnyTag) { Change(result, argc, args, "asset_has_any_tag", 3); }

RESOURCE_BUILTIN(F_AssetClearTags)
{
    Resource_Real(result, 0);
    if (!Count(argc, 1, 2, "asset_clear_tags")) return;
    int index = -1, type = -1;
    if (AssetArg(argc, args, 1, "asset_clear_tags", &index, &type))
        Resource_Real(result, CTagManager::RemoveAllTags(index, type & 0xFF) ? 1 : 0);
}

}  // namespace

void Resource_AddTagBuiltins()
{
    // The number in each row is the smallest count its handler accepts. The optional type argument
    // is covered by the upper limit each handler passes to Count.
    Function_Add("tag_get_asset_ids", F_TagGetAssetIds, 2, true);
    Function_Add("tag_get_assets", F_TagGetAssets, 1, true);
    Function_Add("asset_get_tags", F_AssetGetTags, 1, true);
    Function_Add("asset_add_tags", F_AssetAddTags, 2, true);
    Function_Add("asset_remove_tags", F_AssetRemoveTags, 2, true);
    Function_Add("asset_has_tags", F_AssetHasTags, 2, true);
    Function_Add("asset_has_any_tag", F_AssetHasAnyTag, 2, true);
    Function_Add("asset_clear_tags", F_AssetClearTags, 1, true);
}
