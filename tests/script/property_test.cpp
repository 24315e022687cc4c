// labels: script
#include "script_fixture.h"

#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/script/array_store.h"
#include "runner/script/js_call.h"
#include "runner/script/js_setup.h"

namespace {

// Pins the rules for defining, reading, putting and deleting properties, and for turning
// descriptors into objects and back. E, C and W are bits in a value's flags, so a descriptor here
// is simply a value with attributes, built with Attr. Tests set up objects with
// JS_DefineOwnProperty, sometimes clear OBJF_EXTENSIBLE or link m_protoObject by hand, act, and
// then look through Own, which sees the object's own properties, or Get, which also follows
// prototypes. Many calls end in a bool that chooses between a quiet refusal and a reported one.
constexpr uint32_t E = ERV_Enumerable, C = ERV_Configurable, W = ERV_Writable;

using PropertyModel = ScriptWorld;

// One row of the define rules: an existing property (or none), then a descriptor, then the
// answer with and without throw, and what the property holds afterwards.
struct DefineCase {
    const char* what;
    bool exists;
    double current;
    // The current value and flags are used only when exists is true.
    uint32_t currentFlags;
    bool extensible;
    double desc;
    uint32_t descFlags;
    // 1 means accepted and 0 refused; every refused row must answer 2 once throw is set.
    int answer;  // without throw
    double after;  // value afterwards
    uint32_t afterFlags;
};

TEST_F(PropertyModel, DefineRuleTable)
{
    // Flags 0 means neither configurable nor writable: writing 3 over 3 changes nothing and is
    // accepted, while 4 over 3 is refused. A property that is not configurable may lose its
    // enumerable bit (E | W to W) but may not gain it (0 to E).
    const DefineCase cases[] = {
        {"new property", false, 0, 0, true, 5, E | W, 1, 5, E | W},
        {"new on non-extensible", false, 0, 0, false, 5, 7, 0, 0, 0},
        {"same value and flags on frozen", true, 3, 0, true, 3, 0, 1, 3, 0},
        {"other value on frozen", true, 3, 0, true, 4, 0, 0, 3, 0},
        {"make frozen configurable", true, 3, 0, true, 3, C, 0, 3, 0},
        {"make non-enumerable enumerable", true, 3, 0, true, 3, E, 0, 3, 0},
        {"non-configurable enumerable to non-enumerable", true, 3, E | W, true, 3, W, 1, 3, W},
        {"writable but not configurable takes a new value", true, 3, W, true, 9, W, 1, 9, W},
        {"non-writable may not become writable", true, 3, E, true, 3, E | W, 0, 3, E},
        {"configurable changes anything", true, 3, C, true, 8, E | W, 1, 8, E | W},
    };
    for (const DefineCase& c : cases) {
        VXObjectBase* o = JS_NewPlainObject();
        if (c.exists) {
            RValue cur = Attr(MakeReal(c.current), c.currentFlags);
            ASSERT_EQ(JS_DefineOwnProperty(o, "p", &cur, false), 1) << c.what;
        }
        // Extension is turned off only after the existing property is in place, since a new name
        // is refused on a non-extensible object.
        if (!c.extensible) o->m_objFlags &= ~OBJF_EXTENSIBLE;
        RValue d = Attr(MakeReal(c.desc), c.descFlags);
        EXPECT_EQ(JS_DefineOwnProperty(o, "p", &d, false), c.answer) << c.what;
        if (c.answer == 0) {
            // The refused define above left the object as it was, so the same call can be
            // repeated. Here a refusal under throw is a return value, not a C++ exception.
            EXPECT_EQ(JS_DefineOwnProperty(o, "p", &d, true), 2) << c.what << " under throw";
        }
        RValue now = Own(o, "p");
        if (!c.exists && c.answer == 0) {
            EXPECT_EQ(KIND_RValue(&now), VALUE_UNSET) << c.what;
            // No property was created, so there is no value or flags to compare.
            continue;
        }
        EXPECT_EQ(now.val, c.after) << c.what;
        EXPECT_EQ(now.flags, c.afterFlags) << c.what;
    }
}

TEST_F(PropertyModel, UndefinedCountsAsAbsentForDefine)
{
    VXObjectBase* o = JS_NewPlainObject();
    RValue u = Attr(MakeUndefined(), 0);
    ASSERT_EQ(JS_DefineOwnProperty(o, "p", &u, false), 1);
    o->m_objFlags &= ~OBJF_EXTENSIBLE;
    RValue v = Attr(MakeReal(1), 0);
    EXPECT_EQ(JS_DefineOwnProperty(o, "p", &v, false), 0);
    // A descriptor object with no field holds undefined: defining it makes an absent property.
    VXObjectBase* empty = JS_NewPlainObject();
    RValue desc;
    RValue emptyValue = Obj(empty);
    // The conversion returns 0 when it succeeds and 1 when it refuses its input.
    ASSERT_EQ(F_JS_ToPropertyDescriptor(&desc, &emptyValue), 0);
    EXPECT_EQ(KIND_RValue(&desc), VALUE_UNDEFINED);
    VXObjectBase* target = JS_NewPlainObject();
    JS_DefineOwnProperty(target, "q", &desc, false);
    // Although q was defined with an undefined value, it still accepts a put, and the delete below
    // succeeds even with throw set.
    EXPECT_TRUE(JS_CanPut(target, "q"));
    RValue asked;
    JS_DeleteProperty(target, &asked, "q", false);
    EXPECT_TRUE(JS_Object_Delete(target, "q", true));
}

TEST_F(PropertyModel, BothAccessorsIsARuntimeError)
{
    VXObjectBase* o = JS_NewPlainObject();
    // JS_SetupProperty packs getter and setter into one object, and that object is stored as the
    // property's value.
    RValue acc = Attr(Obj(JS_SetupProperty(JS_Function_prototype_Call, JS_Function_prototype_Call)), C);
    ASSERT_EQ(JS_DefineOwnProperty(o, "p", &acc, false), 1);
    RValue other = Attr(Obj(JS_SetupProperty(JS_Function_prototype_Call, JS_Function_prototype_Call)), E | C);
    // This error is raised even though throw is false, so callers cannot rely on that argument to
    // keep a define from throwing.
    try {
        JS_DefineOwnProperty(o, "p", &other, false);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "these are both accessors i guess??");
    }
}

// A getter that answers the name of the object it was called on, through "tag".
void TagGetter(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    RValue tag;
    // Only the own "tag" of self is read, so the answer shows which object the getter was called
    // on.
    JS_GetOwnProperty(reinterpret_cast<VXObjectBase*>(self), &tag, "tag");
    // The result slot may already hold a value, which is released before the copy overwrites it.
    FREE_RValue(&result);
    COPY_RValue(&result, &tag);
}

// Starts at 0 and becomes -1 if the setter gets no argument, so a 17 can only come from a put that
// passed its value along.
double g_lastSet = 0;
void RecordSetter(RValue&, CInstance*, CInstance*, int argc, RValue* args) { g_lastSet = argc > 0 ? args[0].val : -1; }

TEST_F(PropertyModel, InheritedAccessorRunsWithTheObjectReadAsSelf)
{
    VXObjectBase* proto = JS_NewPlainObject();
    RValue acc = Attr(Obj(JS_SetupProperty(TagGetter, RecordSetter)), C);
    JS_DefineOwnProperty(proto, "who", &acc, false);
    VXObjectBase* child = JS_NewPlainObject();
    child->m_protoObject = proto;
    // The tag exists on the child alone: reading "who" gives 42 only if self is the child and not
    // the prototype that holds the accessor.
    RValue tag = Attr(MakeReal(42), 7);
    JS_DefineOwnProperty(child, "tag", &tag, false);

    EXPECT_EQ(Get(child, "who").val, 42);
    // Putting through the inherited accessor runs its setter and adds nothing to the child.
    RValue v = MakeReal(17);
    JS_Object_Put(child, &v, "who", true);
    EXPECT_EQ(g_lastSet, 17);
    // VALUE_UNSET shows that the put did not shadow the accessor with an own property.
    EXPECT_EQ(K(Own(child, "who")), VALUE_UNSET);
}

TEST_F(PropertyModel, PutRules)
{
    VXObjectBase* proto = JS_NewPlainObject();
    RValue ro = Attr(MakeReal(1), E);
    JS_DefineOwnProperty(proto, "fixed", &ro, false);
    VXObjectBase* o = JS_NewPlainObject();
    o->m_protoObject = proto;

    RValue v = MakeReal(5);
    JS_Object_Put(o, &v, "fixed", false);  // an inherited read-only property blocks the put
    EXPECT_EQ(K(Own(o, "fixed")), VALUE_UNSET);
    EXPECT_THROW(JS_Object_Put(o, &v, "fixed", true), VXKVLException);

    JS_Object_Put(o, &v, "fresh", true);  // plain assignment gives attributes 7
    EXPECT_EQ(Own(o, "fresh").flags, 7u);
    RValue w = MakeReal(6);
    // The second put finds an existing writable property and replaces its value, 5 by 6.
    JS_Object_Put(o, &w, "fresh", true);
    EXPECT_EQ(Own(o, "fresh").val, 6);

    // With extension off, a put of an unknown name is refused, and throw turns that refusal into
    // an exception.
    o->m_objFlags &= ~OBJF_EXTENSIBLE;
    try {
        JS_Object_Put(o, &v, "another", true);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "NoMessage");
    }
}

TEST_F(PropertyModel, DeleteRules)
{
    VXObjectBase* o = JS_NewPlainObject();
    RValue loose = Attr(MakeReal(1), C), fixed = Attr(MakeReal(2), E);
    JS_DefineOwnProperty(o, "loose", &loose, false);
    JS_DefineOwnProperty(o, "fixed", &fixed, false);
    RValue r;
    JS_DeleteProperty(o, &r, "loose", false);
    // The outcome is written to the result as a number: 1 for deleted, 0 for refused.
    EXPECT_EQ(r.val, 1.0);
    EXPECT_FALSE(JS_HasProperty(o, "loose"));
    JS_DeleteProperty(o, &r, "fixed", false);
    EXPECT_EQ(r.val, 0.0);
    EXPECT_TRUE(JS_HasProperty(o, "fixed"));
    JS_DeleteProperty(o, &r, "never-seen-name-xyz", false);
    // Deleting a name the object does not have counts as success.
    EXPECT_EQ(r.val, 1.0);
    try {
        JS_DeleteProperty(o, &r, "fixed", true);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Trying to delete a non-configurable variable in a strict mode script.");
    }
    // JS_Object_Delete follows the same rule but returns the outcome as a bool.
    EXPECT_FALSE(JS_Object_Delete(o, "fixed", false));
    EXPECT_THROW(JS_Object_Delete(o, "fixed", true), VXKVLException);
}

TEST_F(PropertyModel, ArrayDeleteByIndexIgnoresAttributes)
{
    RValue elems[2] = {MakeReal(10), MakeReal(11)};
    RValue arr = MakeUndefined();
    F_JSArrayCall(arr, nullptr, nullptr, 2, elems);
    VXObjectBase* a = arr.pObj;
    RValue r;
    JS_DeleteProperty(a, &r, "3", false);
    // Index 3 lies past the two elements and answers 0, unlike a missing name on a plain object,
    // which answers 1.
    EXPECT_EQ(r.val, 0.0);
    JS_DeleteProperty(a, &r, "1", false);
    EXPECT_EQ(r.val, 1.0);
    // The elements live in a separate store object, reached through the array's internal variable
    // 1.
    VXObjectBase* store = a->InternalReadVXVar(1)->pObj;
    // Deleting an element leaves undefined in its slot. Nothing moves: element 0 is still 10 and
    // the length is still 2.
    EXPECT_EQ(KIND_RValue(ArrayStore_Element(store, 1)), VALUE_UNDEFINED);
    EXPECT_EQ(ArrayStore_Element(store, 0)->val, 10);
    EXPECT_EQ(Get(a, "length").val, 2);
}

TEST_F(PropertyModel, DescriptorObjects)
{
    // { value: 3, writable: true } -> a data descriptor with the writable bit only.
    VXObjectBase* d = JS_NewPlainObject();
    RValue three = Attr(MakeReal(3), 7), yes = Attr(MakeBool(true), 7);
    JS_DefineOwnProperty(d, "value", &three, false);
    JS_DefineOwnProperty(d, "writable", &yes, false);
    RValue desc;
    RValue dv = Obj(d);
    ASSERT_EQ(F_JS_ToPropertyDescriptor(&desc, &dv), 0);
    EXPECT_TRUE(JS_IsDataDescriptor(&desc));
    EXPECT_EQ(desc.val, 3);
    // Fields missing from the object count as false, so enumerable and configurable stay clear.
    EXPECT_EQ(desc.flags, W);

    // Adding "get" to a descriptor that has "value" is refused.
    RValue getter = Attr(Obj(JS_SetupFunction(TagGetter, 0, false)), 7);
    // dv still points to d, so the next conversion sees "value" and "get" together.
    JS_DefineOwnProperty(d, "get", &getter, false);
    EXPECT_EQ(F_JS_ToPropertyDescriptor(&desc, &dv), 1);
    RValue notObject = MakeReal(1);
    EXPECT_EQ(F_JS_ToPropertyDescriptor(&desc, &notObject), 1);

    // An accessor descriptor goes back to an object with get, set, enumerable, configurable.
    VXObjectBase* a = JS_NewPlainObject();
    JS_DefineOwnProperty(a, "get", &getter, false);
    JS_DefineOwnProperty(a, "enumerable", &yes, false);
    RValue av = Obj(a);
    ASSERT_EQ(F_JS_ToPropertyDescriptor(&desc, &av), 0);
    EXPECT_TRUE(JS_IsAccessorDescriptor(&desc));
    EXPECT_EQ(desc.flags, E);
    RValue back;
    F_JS_FromPropertyDescriptor(&back, &desc);
    ASSERT_EQ(KIND_RValue(&back), VALUE_OBJECT);
    // The getter must survive the round trip as the same object, not as a copy.
    EXPECT_EQ(Get(back.pObj, "get").pObj, getter.pObj);
    // A missing setter comes back as a "set" field holding undefined, whereas "value" is not
    // created at all for an accessor.
    EXPECT_EQ(K(Get(back.pObj, "set")), VALUE_UNDEFINED);
    EXPECT_EQ(Get(back.pObj, "enumerable").val, 1.0);
    EXPECT_EQ(Get(back.pObj, "configurable").val, 0.0);
    EXPECT_EQ(K(Own(back.pObj, "value")), VALUE_UNSET);

    RValue unsetDesc = MakeUnset();
    F_JS_FromPropertyDescriptor(&back, &unsetDesc);
    EXPECT_EQ(KIND_RValue(&back), VALUE_UNDEFINED);
}

TEST_F(PropertyModel, SameValue)
{
    RValue a = MakeReal(1), b = MakeReal(1), i = MakeInt32(1), s1 = Str("ab"), s2 = Str("ab");
    RValue n1 = MakeReal(std::nan("")), u = MakeUndefined(), nul = MakeUndefined();
    EXPECT_TRUE(JS_SameValue(&a, &b));
    // The kind is part of the comparison: a real 1 and an int32 1 differ. Strings compare by text,
    // so two separately created "ab" values are the same.
    EXPECT_FALSE(JS_SameValue(&a, &i));
    EXPECT_TRUE(JS_SameValue(&s1, &s2));
    // NaN is not the same value as itself here, even when both pointers lead to one RValue.
    EXPECT_FALSE(JS_SameValue(&n1, &n1));
    EXPECT_TRUE(JS_SameValue(&u, &nul));
}

TEST_F(PropertyModel, ArgumentsObjectElementsAndNames)
{
    // The declared length of 3 exceeds the two arguments passed below; "length" reports the 2
    // passed, while storage covers all 3.
    CScriptRef* fn = JS_SetupFunction(TagGetter, 3, false);
    RValue args[2] = {MakeReal(1), Str("two")};
    RValue argsObj = MakeUndefined();
    CreateArgumentsObject(&argsObj, fn, 2, args, false);
    VXObjectBase* a = argsObj.pObj;
    EXPECT_EQ(Get(a, "length").val, 2);
    EXPECT_EQ(Text(Get(a, "1")), "two");
    EXPECT_EQ(K(Get(a, "2")), VALUE_UNDEFINED);  // room up to the declared length
    EXPECT_EQ(Get(a, "callee").pObj, fn);
    RValue v = MakeReal(9);
    JS_Object_Put(a, &v, "1", true);
    EXPECT_EQ(Get(a, "1").val, 9);
    // An element put past the storage is found again by a read.
    RValue far = MakeReal(11);
    // Index 5 is beyond the three reserved slots, so this exercises the path for elements outside
    // the storage.
    JS_Argument_Put(a, &far, "5");
    EXPECT_EQ(Get(a, "5").val, 11);
    JS_Object_Put(a, &v, "named", true);
    EXPECT_EQ(Get(a, "named").val, 9);

    RValue strictObj = MakeUndefined();
    // The last argument selects strict mode, which leaves "callee" out. With a count of 0 the
    // argument pointer may be null.
    CreateArgumentsObject(&strictObj, fn, 0, nullptr, true);
    EXPECT_FALSE(JS_HasProperty(strictObj.pObj, "callee"));
}

}  // namespace
