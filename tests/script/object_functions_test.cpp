// labels: script script_objects
// The Object constructor's functions and the Object prototype's methods on small structs.
#include "script_fixture.h"

#include <algorithm>

#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_object_natives.h"

namespace {

// Calls the natives behind Object and its prototype straight from their tables, by index, and
// checks what they do to small structs. Struct hangs each object off the global object, Fn and
// Proto run a native and hand its result to m_owned, and ErrorOf turns a raised error into text
// that can be compared. The base SetUp must have run first, because it creates the global object
// and the standard prototypes that the natives and the tests use.
RValue MakeNull()
{
    RValue v = MakeUndefined();
    v.kind = VALUE_NULL;
    return v;
}

// These are positions in g_JSObjectConstructorNatives, from 0 for kGetPrototypeOf to 12 for kKeys.
// Their order must match that table: an entry added in the middle of only one of them would make
// Fn call the wrong native.
enum {
    kGetPrototypeOf,
    kGetOwnPropertyDescriptor,
    kGetOwnPropertyNames,
    kCreate,
    kDefineProperty,
    kDefineProperties,
    kSeal,
    kFreeze,
    kPreventExtensions,
    kIsSealed,
    kIsFrozen,
    kIsExtensible,
    kKeys,
};

class ObjectFunctions : public ScriptWorld {
public:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        g_fIsJSProject = true;
    }
    void TearDown() override
    {
        // The flag is a global that outlives the fixture, so it is lowered again to keep it from
        // reaching later tests in the same process.
        g_fIsJSProject = false;
        ScriptWorld::TearDown();
    }

    // A struct reachable from the global object, so a collection keeps it.
    VXObjectBase* Struct(const char* rootName)
    {
        VXObjectBase* o = JS_NewPlainObject();
        g_pGlobal->Add(rootName, o, 0);
        return o;
    }

    RValue Fn(int which, std::vector<RValue> args)
    {
        RValue r = MakeUndefined();
        g_JSObjectConstructorNatives[which](r, nullptr, nullptr, int(args.size()), args.data());
        // The fixture releases the result in TearDown, so a test may keep using the returned value
        // until it ends and must not free it.
        m_owned.push_back(r);
        return r;
    }
    RValue Proto(int which, VXObjectBase* self, std::vector<RValue> args)
    {
        RValue r = MakeUndefined();
        // The receiver travels in the CInstance* parameter, hence the cast; Fn passes null there
        // because the constructor's functions work on their arguments.
        g_JSObjectPrototypeNatives[which](r, reinterpret_cast<CInstance*>(self), nullptr, int(args.size()),
                                          args.data());
        m_owned.push_back(r);
        return r;
    }

    // The strings of an Array, in order.
    std::vector<std::string> Strings(const RValue& array)
    {
        std::vector<std::string> out;
        // A marker text makes the comparison fail readably instead of following pObj of a value
        // that holds no object.
        if (K(array) != VALUE_OBJECT) return {"<not an object>"};
        double n = Get(array.pObj, "length").val;
        for (int i = 0; i < int(n); ++i) out.push_back(Text(Get(array.pObj, std::to_string(i).c_str())));
        return out;
    }

    // The message of the TypeError (or other error) a call raises, "" when none.
    template <typename F>
    std::string ErrorOf(F&& f)
    {
        try {
            f();
        } catch (const VXKVLException& e) {
            const RValue& v = e.Value();
            // A thrown script object gives its name and message, such as "TypeError: NoMessage".
            // Runtime errors and thrown values that are not objects fall back to the exception's
            // own message.
            if (K(v) == VALUE_OBJECT && !e.IsRuntimeError())
                return Text(Get(v.pObj, "name")) + ": " + Text(Get(v.pObj, "message"));
            return e.m_message;
        }
        return "";
    }
};

TEST_F(ObjectFunctions, KeysAndOwnNamesLeaveInternalNamesOut)
{
    VXObjectBase* s = Struct("s");
    s->Add("a", 1.0, ERV_Default);
    s->Add("b", 2.0, ERV_Default);
    // Without the enumerable bit this name drops out of keys but stays among the own names.
    // "[[Internal]]" has the same flags as "a", so it is the name that keeps it out of both lists.
    s->Add("hidden", 3.0, ERV_Configurable | ERV_Writable);
    s->Add("[[Internal]]", 4.0, ERV_Default);

    std::vector<std::string> keys = Strings(Fn(kKeys, {Obj(s)}));
    // Sorting makes this check about content alone; order is compared separately below.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> names = Strings(Fn(kGetOwnPropertyNames, {Obj(s)}));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "hidden"}));
    // Names come in the one listing order both share.
    std::vector<std::string> inOrder = Strings(Fn(kKeys, {Obj(s)}));
    std::vector<std::string> all = Strings(Fn(kGetOwnPropertyNames, {Obj(s)}));
    // With "hidden" removed, the full list must equal the keys in sequence: own names b, hidden, a
    // would require keys b, a.
    all.erase(std::remove(all.begin(), all.end(), "hidden"), all.end());
    EXPECT_EQ(inOrder, all);

    EXPECT_EQ(ErrorOf([&] { Fn(kKeys, {MakeReal(1)}); }), "TypeError: NoMessage");
    EXPECT_EQ(ErrorOf([&] { Fn(kKeys, {}); }), "TypeError: NoMessage");
}

TEST_F(ObjectFunctions, FreezeSealAndTheirTests)
{
    VXObjectBase* f = Struct("f");
    f->Add("x", 1.0, ERV_Default);
    Fn(kFreeze, {Obj(f)});
    EXPECT_EQ(Own(f, "x").flags & (ERV_Configurable | ERV_Writable), 0u);
    EXPECT_TRUE(Fn(kIsFrozen, {Obj(f)}).val);
    EXPECT_TRUE(Fn(kIsSealed, {Obj(f)}).val);
    EXPECT_FALSE(Fn(kIsExtensible, {Obj(f)}).val);
    RValue two = MakeReal(2);
    // The last argument is false, so the refused put raises nothing and x simply stays 1.
    JS_Object_Put(f, &two, "x", false);
    EXPECT_EQ(Get(f, "x").val, 1);

    VXObjectBase* s = Struct("s");
    s->Add("x", 1.0, ERV_Default);
    Fn(kSeal, {Obj(s)});
    EXPECT_TRUE(Fn(kIsSealed, {Obj(s)}).val);
    // Sealing leaves the writable bit alone, so the struct is not frozen and the put below still
    // changes x to 2.
    EXPECT_FALSE(Fn(kIsFrozen, {Obj(s)}).val);
    JS_Object_Put(s, &two, "x", false);
    EXPECT_EQ(Get(s, "x").val, 2);

    // Only enumerable properties are looked at: hidden configurable ones do not count.
    VXObjectBase* h = Struct("h");
    h->Add("quiet", 1.0, ERV_Configurable | ERV_Writable);
    // Being extensible is enough to make the struct unsealed. Once extension is off, it counts as
    // both sealed and frozen although "quiet" is still configurable and writable.
    EXPECT_FALSE(Fn(kIsSealed, {Obj(h)}).val);
    Fn(kPreventExtensions, {Obj(h)});
    EXPECT_TRUE(Fn(kIsSealed, {Obj(h)}).val);
    EXPECT_TRUE(Fn(kIsFrozen, {Obj(h)}).val);

    // A non-extensible struct takes no new property.
    RValue desc = Obj(Struct("desc"));
    desc.pObj->Add("value", 5.0, ERV_Default);
    EXPECT_EQ(ErrorOf([&] { Fn(kDefineProperty, {Obj(f), Str("y"), desc}); }), "TypeError: NoMessage");
    // x already exists on the sealed struct and is writable, so a define may change it from 2 to
    // 5; only new names such as y above are refused.
    EXPECT_EQ(ErrorOf([&] { Fn(kDefineProperty, {Obj(s), Str("x"), desc}); }), "");
    EXPECT_EQ(Get(s, "x").val, 5);
}

TEST_F(ObjectFunctions, CreateAndDefineProperties)
{
    RValue bare = Fn(kCreate, {MakeNull()});
    ASSERT_EQ(K(bare), VALUE_OBJECT);
    // The object came from create and not from Struct, so it has to be rooted by hand to survive a
    // collection.
    g_pGlobal->Add("bare", bare.pObj, 0);
    EXPECT_EQ(bare.pObj->m_protoObject, nullptr);
    // With no prototype the lookup finds nothing and yields VALUE_UNSET, which is distinct from a
    // property holding undefined.
    EXPECT_EQ(K(Get(bare.pObj, "toString")), VALUE_UNSET);

    VXObjectBase* proto = Struct("proto");
    VXObjectBase* map = Struct("map");
    VXObjectBase* d = Struct("d");
    d->Add("value", 5.0, ERV_Default);
    d->Add("enumerable", true, ERV_Default);
    // The map's values are descriptor objects: x leads to { value: 5, enumerable: true }, which
    // create applies to the new object and not to its prototype.
    map->Add("x", d, ERV_Default);
    RValue made = Fn(kCreate, {Obj(proto), Obj(map)});
    g_pGlobal->Add("made", made.pObj, 0);
    EXPECT_EQ(made.pObj->m_protoObject, proto);
    EXPECT_EQ(Get(made.pObj, "x").val, 5);
    EXPECT_EQ(K(Own(proto, "x")), VALUE_UNSET);
    EXPECT_EQ(ErrorOf([&] { Fn(kCreate, {MakeReal(3)}); }), "TypeError: NoMessage");

    // A bad descriptor anywhere in the map defines nothing at all.
    VXObjectBase* target = Struct("target");
    VXObjectBase* bad = Struct("bad");
    bad->Add("first", d, ERV_Default);
    // A bare 7 is no descriptor object. "first" is valid, so it would be left on the target if
    // properties were defined while the map was still being read.
    bad->Add("second", 7.0, ERV_Default);
    EXPECT_EQ(ErrorOf([&] { Fn(kDefineProperties, {Obj(target), Obj(bad)}); }), "TypeError: NoMessage");
    EXPECT_EQ(K(Own(target, "first")), VALUE_UNSET);
    EXPECT_EQ(K(Own(target, "second")), VALUE_UNSET);

    RValue got = Fn(kGetOwnPropertyDescriptor, {Obj(made.pObj), Str("x")});
    ASSERT_EQ(K(got), VALUE_OBJECT);
    EXPECT_EQ(Get(got.pObj, "value").val, 5);
    EXPECT_EQ(K(Fn(kGetOwnPropertyDescriptor, {Obj(made.pObj), Str("nothing")})), VALUE_UNDEFINED);
}

TEST_F(ObjectFunctions, PrototypeMethodsAnswerTheirOwnKinds)
{
    VXObjectBase* s = Struct("s");
    s->Add("a", 1.0, ERV_Default);
    s->Add("quiet", 1.0, ERV_Writable);

    RValue proto = Fn(kGetPrototypeOf, {Obj(s)});
    EXPECT_EQ(proto.pObj, g_VXJSStandardBuiltInObjectPrototype);
    RValue none = Fn(kGetPrototypeOf, {Obj(g_VXJSStandardBuiltInObjectPrototype)});
    EXPECT_EQ(K(none), VALUE_OBJECT);
    // The end of the chain is reported as object kind with a null pointer, not as VALUE_NULL, so a
    // caller has to test pObj as well as the kind.
    EXPECT_EQ(none.pObj, nullptr);

    // The kind is checked next to the value because the two methods differ: hasOwnProperty answers
    // a VALUE_BOOL, propertyIsEnumerable a VALUE_REAL of 1 or 0.
    struct Case {
        int fn;
        const char* name;
        uint32_t kind;
        double value;
    } cases[] = {
        {JS_OBJECT_PROTO_HASOWNPROPERTY, "a", VALUE_BOOL, 1},
        {JS_OBJECT_PROTO_HASOWNPROPERTY, "absent", VALUE_BOOL, 0},
        {JS_OBJECT_PROTO_PROPERTYISENUMERABLE, "a", VALUE_REAL, 1},
        {JS_OBJECT_PROTO_PROPERTYISENUMERABLE, "quiet", VALUE_REAL, 0},
        {JS_OBJECT_PROTO_PROPERTYISENUMERABLE, "absent", VALUE_REAL, 0},
    };
    for (const Case& c : cases) {
        RValue r = Proto(c.fn, s, {Str(c.name)});
        EXPECT_EQ(K(r), c.kind) << c.name;
        EXPECT_EQ(r.val, c.value) << c.name;
    }
    EXPECT_EQ(Text(Proto(JS_OBJECT_PROTO_TOSTRING, s, {})), "[object Object]");
    EXPECT_EQ(Text(Proto(JS_OBJECT_PROTO_TOSTRING, g_VXJSStandardBuiltInObjectPrototype, {})), "[object [[Object]]]");
    EXPECT_EQ(Text(Proto(JS_OBJECT_PROTO_TOLOCALESTRING, s, {})), "[object Object]");
    EXPECT_EQ(K(Proto(JS_OBJECT_PROTO_ISPROTOTYPEOF, g_VXJSStandardBuiltInObjectPrototype, {Obj(s)})), VALUE_BOOL);
    EXPECT_EQ(Proto(JS_OBJECT_PROTO_ISPROTOTYPEOF, g_VXJSStandardBuiltInObjectPrototype, {Obj(s)}).val, 1);
    // For an argument that is not an object the answer changes kind, from VALUE_BOOL to
    // VALUE_REAL.
    EXPECT_EQ(K(Proto(JS_OBJECT_PROTO_ISPROTOTYPEOF, s, {MakeReal(1)})), VALUE_REAL);
}

TEST_F(ObjectFunctions, ObjectCalledAndConstructed)
{
    RValue r = MakeUndefined();
    RValue three = MakeReal(3);
    F_JSObjectCall(r, nullptr, nullptr, 1, &three);
    ASSERT_EQ(K(r), VALUE_OBJECT);
    // A primitive argument is wrapped: 3 becomes an object tagged "Number". Below, an object
    // argument comes back as the same pointer, and undefined gives a new plain object.
    EXPECT_STREQ(r.pObj->m_classTag, "Number");
    VXObjectBase* s = Struct("s");
    RValue so = Obj(s);
    F_JSObjectConstructor_Internal(r, nullptr, nullptr, 1, &so);
    EXPECT_EQ(r.pObj, s);
    RValue undef = MakeUndefined();
    F_JSObjectConstructor_Internal(r, nullptr, nullptr, 1, &undef);
    ASSERT_EQ(K(r), VALUE_OBJECT);
    EXPECT_NE(r.pObj, s);
    EXPECT_STREQ(r.pObj->m_classTag, "Object");
}

}  // namespace
