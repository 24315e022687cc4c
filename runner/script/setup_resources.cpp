// The "resource" object: every asset name mapped to its index; and the same names on the global
// object, where a script of a script-object project reads an asset by its bare name.
#include <string>
#include <unordered_set>

#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_setup.h"

namespace {

JSResourceTable g_ResourceTables[JS_RES_COUNT];

}  // namespace

void JS_RegisterResourceTable(JSResourceKind kind, const JSResourceTable& table)
{
    if (kind >= 0 && kind < JS_RES_COUNT) g_ResourceTables[kind] = table;
}

void JS_ResourceSetup()
{
    VXObjectBase* res = JS_NewPlainObject();
    // A later asset of a name takes it from an earlier one, but what the global object held
    // before (the standard objects, the object container) is no asset's to take.
    std::unordered_set<std::string> published;
    for (const JSResourceTable& table : g_ResourceTables) {
        if (table.count == nullptr || table.name == nullptr) continue;
        for (int i = 0, n = table.count(); i < n; ++i) {
            const char* name = table.name(i);
            if (name == nullptr) continue;
            res->Add(name, i, ERV_Enumerable);
            if (published.count(name) == 0 && g_pGlobal->HasValue(name)) continue;
            published.insert(name);
            g_pGlobal->Add(name, i, ERV_Enumerable);
        }
    }
    g_pGlobal->Add("resource", res, ERV_Enumerable);
}
