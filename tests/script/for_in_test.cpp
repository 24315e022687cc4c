// labels: script script_objects
// for-in listings: own enumerable names, then the prototype's names that nothing nearer
// shadows; internal and hidden names stay out; changes during the loop end it safely.
#include "script_fixture.h"

#include <algorithm>

#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/script/js_iterator.h"

namespace {

class ForIn : public ScriptWorld {
public:
    VXObjectBase* Struct(const char* rootName)
    {
        VXObjectBase* o = JS_NewPlainObject();
        g_pGlobal->Add(rootName, o, 0);
        return o;
    }

    // Every name a for-in loop over v lists, through the interpreter's three built-ins.
    std::vector<std::string> Loop(RValue v)
    {
        RValue it = MakeUndefined();
        F_JSForInIterator(it, nullptr, nullptr, 1, &v);
        std::vector<std::string> names;
        if (K(it) != VALUE_ITERATOR) return names;
        for (;;) {
            RValue name = MakeUndefined();
            F_JSForInIteratorGetNext(name, nullptr, nullptr, 1, &it);
            if (K(name) == VALUE_UNDEFINED) break;
            names.push_back(Text(name));
            FREE_RValue(&name);
        }
        RValue r = MakeUndefined();
        F_JSForInIteratorDelete(r, nullptr, nullptr, 1, &it);
        EXPECT_EQ(K(it), VALUE_UNDEFINED);
        return names;
    }
};

TEST_F(ForIn, OwnNamesThenUnshadowedPrototypeNames)
{
    VXObjectBase* proto = Struct("proto");
    proto->Add("p", 1.0, ERV_Default);
    proto->Add("a", 9.0, ERV_Default);  // shadowed by the struct's own a
    proto->Add("same", 5.0, ERV_Default);  // same value on both: listed twice
    proto->Add("protoHidden", 1.0, ERV_Writable);
    VXObjectBase* s = Struct("s");
    s->m_protoObject = proto;
    s->Add("a", 1.0, ERV_Default);
    s->Add("b", 2.0, ERV_Default);
    s->Add("same", 5.0, ERV_Default);
    s->Add("hidden", 3.0, ERV_Configurable | ERV_Writable);
    s->Add("[[Inner]]", 4.0, ERV_Default);

    std::vector<std::string> names = Loop(Obj(s));
    ASSERT_EQ(names.size(), 5u);
    std::vector<std::string> own(names.begin(), names.begin() + 3), fromProto(names.begin() + 3, names.end());
    std::sort(own.begin(), own.end());
    std::sort(fromProto.begin(), fromProto.end());
    EXPECT_EQ(own, (std::vector<std::string>{"a", "b", "same"}));
    EXPECT_EQ(fromProto, (std::vector<std::string>{"p", "same"}));
}

TEST_F(ForIn, ValuesThatListNothing)
{
    RValue nul = MakeUndefined();
    nul.kind = VALUE_NULL;
    struct Case {
        const char* what;
        RValue v;
    } cases[] = {{"undefined", MakeUndefined()}, {"null", nul}, {"unset", MakeUnset()}, {"a number", MakeReal(4)}};
    for (const Case& c : cases) EXPECT_TRUE(Loop(c.v).empty()) << c.what;
}

TEST_F(ForIn, AnythingButTheIteratorIsAStackImbalance)
{
    RValue n = MakeReal(1);
    RValue r = MakeUndefined();
    const char* expected =
        "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";
    try {
        F_JSForInIteratorGetNext(r, nullptr, nullptr, 1, &n);
        FAIL();
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.m_message, expected);
    }
    try {
        F_JSForInIteratorDelete(r, nullptr, nullptr, 1, &n);
        FAIL();
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.m_message, expected);
    }
    RValue undef = MakeUndefined();
    F_JSForInIteratorDelete(r, nullptr, nullptr, 1, &undef);
}

TEST_F(ForIn, DeletingFieldsDuringTheLoopEndsItSafely)
{
    VXObjectBase* s = Struct("s");
    const char* fields[] = {"f0", "f1", "f2", "f3", "f4", "f5"};
    for (const char* f : fields) s->Add(f, 1.0, ERV_Default);
    VXObject_PropertyNameIterator it(s, ERV_Enumerable);
    RValue name = MakeUndefined();
    ASSERT_TRUE(it.Next(&name));
    std::string first = Text(name);
    // Every field but the first listed and one other goes.
    std::string kept = first == "f0" ? "f1" : "f0";
    for (const char* f : fields) {
        if (f == first || f == kept) continue;
        RValue r = MakeUndefined();
        JS_DeleteProperty(s, &r, f, false);
    }
    std::vector<std::string> rest;
    while (it.Next(&name)) rest.push_back(Text(name));
    EXPECT_LE(rest.size(), 1u);
    for (const std::string& n : rest) EXPECT_EQ(n, kept);
    FREE_RValue(&name);
}

TEST_F(ForIn, DebugTextListsInternalNamesToo)
{
    VXObjectBase* s = Struct("s");
    s->Add("[[Class]]", "Thing", 0);
    s->Add("n", 2.0, ERV_Default);
    char* text = ObjectBaseToString(s);
    std::string t = text;
    VXFree(text);
    EXPECT_NE(t.find("[[Class]] = Thing\n"), std::string::npos) << t;
    EXPECT_NE(t.find("n = 2\n"), std::string::npos) << t;
}

}  // namespace
