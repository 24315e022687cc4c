// labels: gc
// Shared prototypes of engine-object wrappers.
#include <string>

#include "runner/core/shared_proto.h"
#include "runner/core/strings.h"
#include "tests/core/gc_fixture.h"

namespace {

// Checks how JS_SharedPrototypeObjectConstructor prepares wrapper objects, with a prototype slot
// that two calls share and with no slot. The first test prints one wrapper through
// F_Shared_prototype_toString and then collects garbage to see that the prototype outlives the
// wrappers' last root. This getter gives a constant 5, which has to turn up in the printed text as
// the value of hp.
void HpGetter(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(5); }

class GCSharedProtoTest : public GCWorld {};

TEST_F(GCSharedProtoTest, WrappersShareOnePrototypeThatPrintsItsVariables)
{
    // Null at first, so the first constructor call has to fill the slot and the second has to
    // reuse what it finds there.
    VXObjectBase* proto = nullptr;
    PropListEntry props[] = {{"hp", HpGetter, nullptr}};
    VXObjectBase* a = NewStruct();
    VXObjectBase* b = NewStruct();
    // Roots a in slot 0 of the global object; clearing that slot below makes the wrapper garbage
    // before the collection.
    SetObj(g_pGlobal, 0, a);
    JS_SharedPrototypeObjectConstructor(a, &proto, "Wrapper", "WrapperPrototype", props, 1);
    JS_SharedPrototypeObjectConstructor(b, &proto, "Wrapper", "WrapperPrototype", props, 1);
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(a->m_protoObject, proto);
    EXPECT_EQ(b->m_protoObject, proto);
    EXPECT_STREQ(a->m_classTag, "Wrapper");
    EXPECT_STREQ(proto->m_classTag, "WrapperPrototype");

    RValue text = MakeUndefined();
    F_Shared_prototype_toString(text, reinterpret_cast<CInstance*>(a), nullptr, 0, nullptr);
    const std::string s = VXStringText(&text);
    FREE_RValue(&text);
    // No own variables: the separator before the prototype's is written all the same.
    EXPECT_EQ(s.rfind("{ , ", 0), 0u) << s;
    EXPECT_NE(s.find("toString : "), std::string::npos) << s;
    EXPECT_NE(s.find("hp : 5"), std::string::npos) << s;
    EXPECT_EQ(s.substr(s.size() - 2), " }") << s;

    // The prototype lives as a container member, whoever holds the wrappers.
    CWeakRef* w = Watch(proto);
    SetObj(g_pGlobal, 0, nullptr);
    DoFullGC();
    EXPECT_EQ(w->m_target, proto);
}

TEST_F(GCSharedProtoTest, WithoutASharedSlotOnlyTheWrapperIsPrepared)
{
    VXObjectBase* a = NewStruct();
    JS_SharedPrototypeObjectConstructor(a, nullptr, "Plain", "unused", nullptr, 0);
    EXPECT_STREQ(a->m_classTag, "Plain");
    EXPECT_EQ(a->m_protoObject, nullptr);
    EXPECT_NE(a->m_getOwnHook, nullptr);
}

}  // namespace
