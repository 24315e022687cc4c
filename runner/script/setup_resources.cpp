// The "resource" object: every asset name mapped to its index.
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
    for (const JSResourceTable& table : g_ResourceTables) {
        if (table.count == nullptr || table.name == nullptr) continue;
        for (int i = 0, n = table.count(); i < n; ++i) {
            const char* name = table.name(i);
            if (name != nullptr) res->Add(name, i, ERV_Enumerable);
        }
    }
    g_pGlobal->Add("resource", res, ERV_Enumerable);
}
