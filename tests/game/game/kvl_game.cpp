// The helper layer as game code uses it, one trace line per row of its table: built-ins with an
// argument left out, variables of every kind of target, `with` over an object with descendants
// and a script error unwinding out of it, scripts by id, method values and array slots.
#include <cstdio>
#include <string>

#include "game/kvl/kvl.h"
#include "game_ids.h"

namespace {

void Trace(CInstance* self, const std::string& text)
{
    kvl::Call(self, self, fn::show_debug_message, {kvl::Value(("trace: " + text).c_str())});
}

std::string Num(const RValue& v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", kvl::Real(v));
    return buf;
}

}  // namespace

KVL_SCRIPT(scr_add)
{
    KVL_FRAME();
    kvl::Value sum = kvl::Arg(argc, args, 0) + kvl::Arg(argc, args, 1);
    kvl::Value& out = static_cast<kvl::Value&>(result);
    out = sum;
    return result;
}

// Whether its second argument is missing (undefined), and who self is.
KVL_SCRIPT(scr_second)
{
    KVL_FRAME();
    static_cast<kvl::Value&>(result) = kvl::Call(self, other, fn::is_undefined, {kvl::Arg(argc, args, 1)});
    return result;
}

KVL_GLOBAL_SCRIPT(scripts)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::scr_add, kvl::Method(&kvl_Script_scr_add, self));
    kvl::Set(kvl::Global(), var::scr_second, kvl::Method(&kvl_Script_scr_second, self));
    return result;
}

KVL_EVENT(obj_ctl, Create, 0)
{
    KVL_FRAME();
    // Built-ins: the one argument is_undefined reads is passed undefined when left out.
    Trace(self, "is_undefined() " + Num(kvl::Call(self, other, fn::is_undefined)));
    Trace(self, "max(3, 9, 4) " + Num(kvl::Call(self, other, fn::max, {kvl::Value(3), kvl::Value(9), kvl::Value(4)})));

    // Variables of self, global, an object, an instance id; other inside a with.
    kvl::Set(kvl::Self(self), var::score, kvl::Value(7));
    kvl::Set(kvl::Global(), var::score, kvl::Value(70));
    kvl::Set(kvl::Object(obj::obj_child), var::score, kvl::Value(5));  // every child
    kvl::Set(kvl::Instance(100001), var::score, kvl::Value(1));
    Trace(self, "self " + Num(kvl::Get(kvl::Self(self), var::score)) + " global " +
                    Num(kvl::Get(kvl::Global(), var::score)) + " child " +
                    Num(kvl::Get(kvl::Instance(100003), var::score)) + " parent " +
                    Num(kvl::Get(kvl::Object(obj::obj_parent), var::score)) + " x of 100002 " +
                    Num(kvl::Get(kvl::Instance(100002), var::x)));

    // Self's own numbers and float rows are read and written where the code calls, every other
    // value out of line: the answers are the runner's either way.
    const kvl::Target mine = kvl::Self(self);
    kvl::Set(mine, var::mark, kvl::Value(2.5));  // made out of line, then held by the cache
    std::string row = "own " + Num(kvl::Get(mine, var::mark));
    kvl::Set(mine, var::mark, kvl::Value(4));  // a number over a number, in place
    row += " " + Num(kvl::Get(mine, var::mark));
    kvl::Set(mine, var::mark, kvl::Value("four"));
    row += std::string(" ") + kvl::Text(kvl::Get(mine, var::mark));
    kvl::Set(mine, var::mark, kvl::Value(6));  // a number over the string, which is released
    row += " " + Num(kvl::Get(mine, var::mark));
    kvl::Set(mine, var::x, kvl::Value(9.5));
    kvl::Set(mine, var::hspeed, kvl::Value(-1.5));
    row += " x " + Num(kvl::Get(mine, var::x)) + " xprevious " + Num(kvl::Get(mine, var::xprevious)) + " speed " +
           Num(kvl::Get(mine, var::speed)) + " " +
           std::to_string(kvl::Less(kvl::Get(mine, var::hspeed), kvl::Value(0)));
    try {
        kvl::Get(mine, var::never_set);
        row += ", never set read";
    } catch (const VXKVLException& e) {
        // The message ends with the object's address, which differs from run to run.
        const std::string what = e.what();
        row += ", never set: " + what.substr(0, what.find(" from object"));
    }
    Trace(self, row);

    // The same on the global object, whose numbers and strings are read (and numbers written over
    // numbers) in its map, everything else by the general forms. A string read holds its own
    // reference: it outlives the variable's being written over.
    const kvl::Target global = kvl::Global();
    kvl::Set(global, var::mark, kvl::Value(2.5));
    row = "global " + Num(kvl::Get(global, var::mark));
    kvl::Set(global, var::mark, kvl::Value(4));
    row += " " + Num(kvl::Get(global, var::mark));
    kvl::Set(global, var::mark, kvl::Value("four"));
    const kvl::Value held = kvl::Get(global, var::mark);
    kvl::Set(global, var::mark, kvl::Value(6));
    row += std::string(" ") + kvl::Text(held) + " " + Num(kvl::Get(global, var::mark));
    kvl::Value list = kvl::Undefined();
    kvl::SetSlot(list, 1, kvl::Value(8), self);
    kvl::Set(global, var::mark, list);
    row += " array " + std::to_string(kvl::Length(kvl::Get(global, var::mark)));
    kvl::Set(global, var::mark, kvl::Value(true));
    row += " bool " + Num(kvl::Get(global, var::mark));
    try {
        kvl::Get(global, var::never_set);
        row += ", never set read";
    } catch (const VXKVLException& e) {
        const std::string what = e.what();
        row += ", never set: " + what.substr(0, what.find(" from object"));
    }
    Trace(self, row);

    // with over the parent object visits it and its children; other is the caller.
    CInstance* const me = self;
    int visits = 0;
    double others = 0;
    std::string ids;
    for (kvl::With w(self, other, obj::obj_parent); w.Next();) {
        ++visits;
        ids += " " + Num(kvl::Get(kvl::Self(self), var::id));
        others += kvl::Real(kvl::Get(kvl::Other(other), var::score));
    }
    Trace(self, "with visits " + std::to_string(visits) + ids + ", other's score " + Num(kvl::Value(others)) +
                    ", self back " + std::to_string(self == me));

    // A script error inside the with unwinds out of it: self and other come back.
    CInstance* const them = other;
    try {
        for (kvl::With w(self, other, obj::obj_child); w.Next();) {
            kvl::Value bad = kvl::Value("text") + kvl::Get(kvl::Self(self), var::score);
            Trace(self, "not reached");
        }
    } catch (const VXKVLException& e) {
        Trace(self, std::string("caught \"") + e.what() + "\", self back " + std::to_string(self == me) +
                        ", other back " + std::to_string(other == them));
    }

    // Scripts by id, with an argument left out; a method value bound to self.
    Trace(self, "scr_add(2, 3) " + Num(kvl::Script(self, other, scr::scr_add, {kvl::Value(2), kvl::Value(3)})) +
                    ", scr_second(1) " + Num(kvl::Script(self, other, scr::scr_second, {kvl::Value(1)})));
    kvl::Value method = kvl::Get(kvl::Global(), var::scr_add);
    Trace(self, "method " + Num(kvl::CallMethod(self, other, method, {kvl::Value(4), kvl::Value(5)})));

    // Array slots: written past the end the array grows; a second name of it in the same function
    // writes the same array (the runner copies on write only for another owner).
    kvl::Value a = kvl::Undefined();
    kvl::SetSlot(a, 2, kvl::Value(30), self);
    kvl::SetSlot(a, 0, kvl::Value(10), self);
    kvl::Value copy = a;
    kvl::SetSlot(copy, 0, kvl::Value(11), self);
    Trace(self, "array length " + std::to_string(kvl::Length(a)) + " [0] " + Num(kvl::Slot(a, 0)) + " [2] " +
                    Num(kvl::Slot(a, 2)) + " copy [0] " + Num(kvl::Slot(copy, 0)));
    try {
        kvl::Slot(a, 5);
    } catch (const VXKVLException& e) {
        Trace(self, std::string("out of range: ") + e.what());
    }

    // Comparisons within the maths epsilon; truth above 0.5.
    kvl::Value tenth = kvl::Value(0.1) + kvl::Value(0.2);
    Trace(self, "0.1 + 0.2 = 0.3 " + std::to_string(kvl::Equal(tenth, kvl::Value(0.3))) + ", truth of 0.5 " +
                    std::to_string(kvl::Truthy(kvl::Value(0.5))) + " of 0.51 " +
                    std::to_string(kvl::Truthy(kvl::Value(0.51))));
    // The helpers decide two reals where the code calls: each must answer what the runner's one
    // comparison answers, at and around the epsilon's edges, for zeros of either sign, infinities
    // and NaN, and under an epsilon of any size (math_set_epsilon, here and at zero).
    const double inf = __builtin_inf(), nan = __builtin_nan("");
    const double reals[] = {0.0, -0.0, 1e-5, -1e-5, 1.00001, 1.0, 0.99999, 2e-5, 800.0, 800.00001, 799.99999,
                            -3.5, 1e300, -1e300, inf, -inf, nan, 5e-324};
    const double epsilons[] = {0.00001, 0.0, 1e-11, 0.5};
    const int expectedAgreements = int(sizeof epsilons / sizeof epsilons[0] * sizeof reals / sizeof reals[0] *
                                       sizeof reals / sizeof reals[0]);
    int agree = 0;
    std::string differ;
    for (double e : epsilons) {
        kvl::Call(self, other, fn::math_set_epsilon, {kvl::Value(e)});
        for (double a : reals)
            for (double b : reals) {
                const kvl::Value va(a), vb(b);
                const int runner = VXCompareVal_Any(&va, &vb, g_KVLMathEpsilon, true);
                if (kvl::Less(va, vb) == (runner == -1) && kvl::Equal(va, vb) == (runner == 0) &&
                    kvl::Greater(va, vb) == (runner == 1))
                    ++agree;
                else if (differ.size() < 200)
                    differ += " " + std::to_string(a) + "~" + std::to_string(b) + "@" + std::to_string(e);
            }
    }
    kvl::Call(self, other, fn::math_set_epsilon, {kvl::Value(0.00001)});
    Trace(self, "comparisons agree " + std::to_string(agree == expectedAgreements) + differ);
    kvl::Call(self, other, fn::game_end);
}
