// labels: script wiring
// The struct text that statics and constructed structs carry as "toString", as the value text of
// the core prints it.
#include "script_fixture.h"

#include "runner/core/conversions.h"
#include "runner/core/statics.h"
#include "runner/core/variable_names.h"
#include "runner/script/js_hooks.h"

namespace {

using StructText = ScriptWorld;

void Put(VXObjectBase* obj, const char* name, RValue value)
{
    int id = Code_Variable_FindAlloc_Slot_From_Name(obj, name);
    GCContextGuard ctx(obj);
    COPY_RValue(obj->InternalGetVXVar(id), &value);
}

std::string TextOf(VXObjectBase* obj)
{
    RValue v = ScriptWorld::Obj(obj);
    VXTextBuffer text;
    text.append(&v);
    return text.c_str();
}

}  // namespace

TEST_F(StructText, ListsTheCellsWithQuotedStringsAndNestedStructs)
{
    // A struct without fields prints the opening text and the closing one.
    VXObjectBase* empty = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pGlobal->Add("empty", empty, 0);
    RValue text = MakeUndefined();
    F_KVL_Object_prototype_toString(text, reinterpret_cast<CInstance*>(empty), nullptr, 0, nullptr);
    EXPECT_EQ(Text(text), "{  }");
    FREE_RValue(&text);

    // A nested struct prints through its own "toString", here the struct text again.
    VXObjectBase* inner = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    Put(inner, "s", Str("hi"));
    RValue fn = MakeUndefined();
    VXSetScriptRef(&fn, F_KVL_Object_prototype_toString);
    Put(inner, "toString", fn);
    FREE_RValue(&fn);
    VXObjectBase* outer = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    Put(outer, "inner", Obj(inner));
    g_pGlobal->Add("outer", outer, 0);
    std::string innerText = TextOf(inner);
    EXPECT_NE(innerText.find("s : \"hi\""), std::string::npos) << innerText;
    EXPECT_EQ(innerText.rfind("{ ", 0), 0u) << innerText;
    EXPECT_EQ(innerText.substr(innerText.size() - 2), " }") << innerText;

    RValue whole = MakeUndefined();
    F_KVL_Object_prototype_toString(whole, reinterpret_cast<CInstance*>(outer), nullptr, 0, nullptr);
    EXPECT_EQ(Text(whole), "{ inner : " + innerText + " }");
    FREE_RValue(&whole);
}

// A struct that holds itself prints the inner reference as the recursion warning.
TEST_F(StructText, SelfReferenceIsTheRecursionWarning)
{
    VXObjectBase* loop = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    RValue fn = MakeUndefined();
    VXSetScriptRef(&fn, F_KVL_Object_prototype_toString);
    Put(loop, "toString", fn);
    FREE_RValue(&fn);
    Put(loop, "me", Obj(loop));
    g_pGlobal->Add("loop", loop, 0);
    std::string t = TextOf(loop);
    EXPECT_NE(t.find("me : \"Warning: recursive struct found\""), std::string::npos) << t;
    // Called as the struct's own "toString", the text is the same.
    RValue direct = MakeUndefined();
    F_KVL_Object_prototype_toString(direct, reinterpret_cast<CInstance*>(loop), nullptr, 0, nullptr);
    EXPECT_EQ(Text(direct), t);
    FREE_RValue(&direct);
}

// Strings inside a struct are quoted also when a script calls its "toString" itself.
TEST_F(StructText, StringsAreQuotedWhenCalledDirectly)
{
    VXObjectBase* s = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    Put(s, "s", Str("hi"));
    g_pGlobal->Add("s", s, 0);
    RValue text = MakeUndefined();
    F_KVL_Object_prototype_toString(text, reinterpret_cast<CInstance*>(s), nullptr, 0, nullptr);
    EXPECT_EQ(Text(text), "{ s : \"hi\" }");
    FREE_RValue(&text);
    // The quoting ends with the struct: a string printed afterwards is bare.
    RValue bare = Str("plain");
    VXTextBuffer after;
    after.append(&bare);
    EXPECT_STREQ(after.c_str(), "plain");
}
