// check_remap_group_overlap, check_remapping_conflicts and get_key_conflict_status: two verbs of
// one group (menu navigation, or play) may not share a code; a navigation verb and a play verb
// may. The conflict list names every clashing entry of the remap page last checked as
// [button, entry], by button, then entry.
#include "game/controls/controls.h"
#include "game/menu_kind_ids.h"

using namespace controls;

namespace {

// Numbers are indexes into kVerbNames. 9 (pause) and 12 (screenshot) stand in both groups, so they
// may share a code with no verb of either; 13 (esc) stands in neither and overlaps nothing, which
// lets pause and esc both default to key 27.
constexpr int kMenuNavGroup[] = {0, 1, 2, 3, 11, 10, 9, 12};
constexpr int kGameplayGroup[] = {4, 5, 6, 8, 7, 9, 12};
constexpr int kKeyboardPage = 19, kGamepadPage = 20;

// Each verb is counted at every element it equals, so a verb against itself overlaps whenever it
// belongs to the group.
template <size_t N>
bool InGroup(const int (&group)[N], double a, double b)
{
    // Relies on each verb standing once in a group: for 0 and 4 the menu group counts only the 0
    // and stays at 1, while 9 against 9 jumps to 2 at a single element.
    int count = 0;
    for (int g : group) {
        count += (g == a) + (g == b);
        if (count > 1) return true;
    }
    return false;
}

// Left (2) and move_left (4) both default to key 37, and that passes because no single group holds
// the two.
bool Overlap(double a, double b) { return InGroup(kMenuNavGroup, a, b) || InGroup(kGameplayGroup, a, b); }

Value Conflicts() { return kvl::Get(kvl::Object(obj::menu_obj), var::remap_conflicts); }

// index is the button's place in the page's full list, not among the remap buttons collected,
// because get_key_conflict_status matches on that number.
struct RemapButton {
    int index;
    double verb;
    Value entries;
};

}  // namespace

KVL_SCRIPT(check_remap_group_overlap)
{
    KVL_FRAME();
    Out(result) = kvl::Bool(Overlap(kvl::Real(kvl::Arg(argc, args, 0)), kvl::Real(kvl::Arg(argc, args, 1))));
    return result;
}

KVL_SCRIPT(check_remapping_conflicts)
{
    KVL_FRAME();
    const Value list = Conflicts();
    // The list is rebuilt from nothing on each check; an entry left from an earlier one would keep
    // apply_remapping refusing.
    kvl::Call(self, other, fn::ds_list_clear, {list});
    const int page = GamepadFlag(argc, args, 0) ? kGamepadPage : kKeyboardPage;
    const Value buttons = kvl::Slot(kvl::Get(kvl::Object(obj::menu_obj), var::pages, page), 2);
    std::vector<RemapButton> remap;
    for (int i = 0, n = kvl::Length(buttons); i < n; ++i) {
        const Value b = kvl::Slot(buttons, i);
        if (kvl::Real(kvl::Slot(b, 1)) == double(menu_kind::remap))
            remap.push_back({i, kvl::Real(kvl::Slot(b, 2)), kvl::Slot(b, 3)});
    }
    for (const RemapButton& bi : remap)
        for (int j = 0, nj = kvl::Length(bi.entries); j < nj; ++j) {
            const Value code = kvl::Slot(bi.entries, j);
            // Entries also hold the add and delete marks, which are text and can't clash.
            if (!IsNumber(code)) continue;
            bool clash = false;
            for (const RemapButton& bk : remap) {
                if (!Overlap(bi.verb, bk.verb)) continue;
                for (int l = 0, nl = kvl::Length(bk.entries); l < nl && !clash; ++l) {
                    // Skips only the entry itself. The verb's other entries still count, so codes
                    // 90, 74, 90 on one grouped verb list entries 0 and 2.
                    if (bk.index == bi.index && l == j) continue;
                    const Value against = kvl::Slot(bk.entries, l);
                    clash = IsNumber(against) && kvl::Equal(code, against);
                }
                if (clash) break;
            }
            // An entry is listed once however many others it matches; its partner is added when
            // the outer loops reach it.
            if (!clash) continue;
            Value pair = NewArray(self, other);
            Push(self, other, pair, Value(bi.index));
            Push(self, other, pair, Value(j));
            kvl::Call(self, other, fn::ds_list_add, {list, pair});
        }
    return result;
}

KVL_SCRIPT(get_key_conflict_status)
{
    KVL_FRAME();
    const Value& button = kvl::Arg(argc, args, 0);
    const Value& entry = kvl::Arg(argc, args, 1);
    const Value list = Conflicts();
    // Stays false when the list is empty or holds no such pair.
    Out(result) = kvl::Bool(false);
    for (int i = 0, n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list})); i < n; ++i) {
        const Value pair = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)});
        if (kvl::Equal(kvl::Slot(pair, 0), button) && kvl::Equal(kvl::Slot(pair, 1), entry))
            return Out(result) = kvl::Bool(true), result;
    }
    return result;
}

KVL_GLOBAL_SCRIPT(check_remapping_conflicts)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::check_remap_group_overlap, kvl::Method(&kvl_Script_check_remap_group_overlap, self));
    kvl::Set(g, var::check_remapping_conflicts, kvl::Method(&kvl_Script_check_remapping_conflicts, self));
    kvl::Set(g, var::get_key_conflict_status, kvl::Method(&kvl_Script_get_key_conflict_status, self));
    return result;
}
