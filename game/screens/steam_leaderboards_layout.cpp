// The online leaderboards page: a page of ten entries of one board under one filter, with a bar
// of three controls (filter, board, page list). Up and down change the focused control's choice
// (a page move only where one is possible), left and right move the focus; any change asks for
// the page again, and the next input pass sends the request while Steam is there. Player names
// come from the network and are drawn with draw_text, which reads no formatting.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

// A choice change or refresh_leaderboard sets reload, and the input pass turns it into loading, or
// into failed when Steam is not there. Page moves are possible only in loaded.
enum Status { status_loading = 0, status_loaded = 1, status_failed = 2, status_reload = 3 };
// The values are what the object's selected variable holds, in the order the controls stand from
// left to right.
enum Focus { focus_filter = 0, focus_board = 1, focus_pages = 2 };
// Ten rows from y 56 at a pitch of 10 put the last one at 146.
constexpr int kRows = 10, kBoardRowPitch = 10, kFirstRow = 56, kMargin = 16, kHeadingY = 43, kMessageY = 96;
constexpr int kNavY = 20, kNavSpacing = 48, kNavHeight = 40, kNavEdge = 2;
// The choice is added to the first frame of its group. Filters start at 2 and boards at 5, so
// there is room for filters 0 to 2 before the board icons begin.
constexpr int kMarkerFrame = 0, kPagesFrame = 1, kFirstFilterFrame = 2, kFirstBoardFrame = 5;

// Looked up afresh on each use, so the object has to exist; the layout script makes sure of that
// before it calls anything that reads it.
kvl::Target Board() { return kvl::Object(obj::steam_leaderboards_obj); }
Value BoardVar(int v) { return kvl::Get(Board(), v); }
int BoardInt(int v) { return kvl::Int(BoardVar(v)); }
void SetBoard(int v, const Value& value) { kvl::Set(Board(), v, value); }

// Which way the page list can move. The default, neither way, is also the answer while no list is
// loaded.
struct Paging {
    bool up = false, down = false;
};

// Works out the possible page moves from the loaded list alone, as no total is asked for. A full
// page starting at rank 11 can move both ways, one starting at rank 1 only down, and four entries
// starting at rank 1 neither way.
Paging Pagination(CInstance* self, CInstance* other)
{
    Paging p;
    // Until the status is loaded the list is not read and no page move is offered, so the page
    // cannot be stepped again while a request is pending.
    if (BoardInt(var::status) != status_loaded) return p;
    p.up = p.down = true;
    const Value list = BoardVar(var::leaderboard_list);
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
    const int scroll = BoardInt(var::scroll);
    if (n <= 0 && scroll <= 0) return Paging{};
    // An empty page past the first one is reached when the page before it held exactly ten
    // entries, since a full page leaves down open. Only the way back is offered.
    if (n <= 0) {
        p.down = false;
        return p;
    }
    // Slot 0 of an entry is its rank; rank 1 at the top means nothing lies above.
    const Value first = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(0)});
    if (kvl::Real(kvl::Slot(first, 0)) == 1) p.up = false;
    if (n < kRows) p.down = false;
    return p;
}

// A choice of n stepped by one either way, wrapping at the ends.
int Wrapped(int i, int by, int n) { return n <= 0 ? 0 : ((i + by) % n + n) % n; }

// Applies one up or down press to the focused control; by is -1 for up and 1 for down. Filter and
// board wrap round, while the page list stops where paging says so.
void Step(CInstance* self, CInstance* other, int by, const Paging& paging)
{
    const int focus = BoardInt(var::selected);
    if (focus == focus_filter || focus == focus_board) {
        const int choice = focus == focus_filter ? var::selected_filter : var::selected_board;
        const int count = focus == focus_filter ? var::filter_names_len : var::board_names_len;
        SetBoard(choice, Value(Wrapped(BoardInt(choice), by, BoardInt(count))));
        // The page number belonged to the old list, so a new filter or board starts from page 0.
        SetBoard(var::scroll, Value(0));
    } else {
        // Returning here skips both the sound and the reload, so a refused page move does nothing
        // at all. The scroll value has no bound of its own and relies on this test.
        if (!(by < 0 ? paging.up : paging.down)) return;
        SetBoard(var::scroll, Value(BoardInt(var::scroll) + by));
    }
    Sound(self, other, "move");
    SetBoard(var::status, Value(status_reload));
}

void SteamLeaderboardsInput(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record,
                            const Paging& paging)
{
    // One action per pass: up wins over down, and both win over left and right.
    if (Pressed(verb_up)) Step(self, other, -1, paging);
    else if (Pressed(verb_down)) Step(self, other, 1, paging);
    else if (Pressed(verb_left) || Pressed(verb_right)) {
        Sound(self, other, "move");
        // Left wins if both are pressed. With a menu_len of 3, left from 0 gives ((0 - 1) % 3 + 3)
        // % 3 = 2, the page list.
        SetBoard(var::selected,
                 Value(Wrapped(BoardInt(var::selected), Pressed(verb_left) ? -1 : 1, BoardInt(var::menu_len))));
    }
    // Stands after the key handling, so a change made above is requested in this same pass.
    if (BoardInt(var::status) == status_reload) {
        if (kvl::Truthy(kvl::Call(self, other, fn::steam_initialised))) {
            // Set before the script runs, so that a status the script writes itself is not
            // overwritten.
            SetBoard(var::status, Value(status_loading));
            kvl::Script(self, other, scr::steam_get_scores);
        } else {
            // Leaving reload also stops the test above from passing again, so a failed request is
            // not repeated on every pass.
            SetBoard(var::status, Value(status_failed));
        }
    }
    if (!Pressed(verb_cancel) && !Pressed(verb_esc)) return;
    // Has to follow the status work above, which reads and writes this object.
    kvl::Call(self, other, fn::instance_destroy, {Value(int(obj::steam_leaderboards_obj))});
    const Value previous = kvl::Slot(record, page_previous);
    if (kvl::Real(previous) == kNoPage) return;
    Sound(self, other, "back");
    TurnTo(me, previous);
}

// w and h go in as the scale factors of draw_sprite_ext, so they are multiples of the sprite's
// size.
void Bar(CInstance* self, CInstance* other, double x, double y, double w, double h, const Value& colour, double alpha)
{
    kvl::Call(
        self, other, fn::draw_sprite_ext,
        {Value(int(spr::bar_spr)), Value(0), Value(x), Value(y), Value(w), Value(h), Value(0), colour, Value(alpha)});
}

// Mirroring is a vertical scale of -1, which flips the icon about its origin. One marker frame
// thus serves both above and below a control at the same y.
void Icon(CInstance* self, CInstance* other, int frame, double x, bool mirrored, const Value& colour)
{
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::leaderboard_icons_spr)), Value(frame), Value(x), Value(kNavY), Value(1),
               Value(mirrored ? -1 : 1), Value(0), colour, Value(1)});
}

// Draws up to ten entries as rank and name on the left and slot 2 on the right.
void Rows(CInstance* self, CInstance* other, double width)
{
    const Value list = BoardVar(var::leaderboard_list);
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
    SetFont(self, other, 2);
    SetColour(self, other, Colour(2));
    double y = kFirstRow;
    bool striped = false;
    // y and striped advance in the loop header, so a skipped entry leaves its gap and the rows
    // after it keep their place and shading. Rows 1, 3, 5, 7 and 9 are the striped ones.
    for (int i = 0; i < kRows; ++i, y += kBoardRowPitch, striped = !striped) {
        if (i >= n) continue;
        const Value entry = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)});
        if (IsUndefined(entry)) continue;
        // The stripe reaches 2 past the text margin on each side: at a width of 320 it starts at
        // 14 and ends at 306, with the text between 16 and 304.
        if (striped) Bar(self, other, kMargin - 2, y + 3, width - 2 * (kMargin - 2), kBoardRowPitch, Colour(1), 0.5);
        // Rank and name are turned into strings first, so that += joins text, as in "3. Name", and
        // does not add numbers.
        Value left = kvl::Call(self, other, fn::string, {kvl::Slot(entry, 0)});
        left += Value(". ");
        left += kvl::Call(self, other, fn::string, {kvl::Slot(entry, 1)});
        SetHalign(self, other, kAlignLeft);
        DrawText(self, other, kMargin, y, left);
        SetHalign(self, other, kAlignRight);
        DrawText(self, other, width - kMargin, y, kvl::Slot(entry, 2));
    }
}

void SteamLeaderboardsDraw(CInstance* self, CInstance* other, double width)
{
    const double cx = double((long long)width / 2);
    SetHalign(self, other, kAlignCentre);
    SetFont(self, other, 1);
    SetColour(self, other, Colour(3));
    Value heading = kvl::Slot(BoardVar(var::filter_names), BoardInt(var::selected_filter));
    heading += Value(" - ");
    heading += kvl::Slot(BoardVar(var::board_display_names), BoardInt(var::selected_board));
    DrawText(self, other, cx, kHeadingY, heading);
    // The reload status matches neither branch, so only the heading and the bar show until the
    // request goes out.
    const int status = BoardInt(var::status);
    if (status == status_loading || status == status_failed) {
        SetColour(self, other, Colour(2));
        SetFont(self, other, 2);
        DrawText(self, other, cx, kMessageY, Value(status == status_loading ? "LOADING" : "CONNECTION FAILED"));
    } else if (status == status_loaded) {
        Rows(self, other, width);
    }
    kvl::Script(self, other, scr::draw_leaderboard_nav);
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
    SetColour(self, other, Value(kWhite));
}

// One control of the bar: highlighted with the marker above and below while focused.
void Control(CInstance* self, CInstance* other, int focus, double x, int frame, const Value& up, const Value& down)
{
    // up and down are the colours of the two markers, separate from the icon's own, so that the
    // page list can show a blocked direction differently.
    Value colour = Colour(2);
    if (BoardInt(var::selected) == focus) {
        colour = Colour(3);
        Icon(self, other, kMarkerFrame, x, false, up);
        Icon(self, other, kMarkerFrame, x, true, down);
    }
    SetColour(self, other, colour);
    Icon(self, other, frame, x, false, colour);
}

}  // namespace

KVL_SCRIPT(steam_leaderboards_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const double width = kvl::Real(Game(var::width));
    if (!Exists(self, other, obj::steam_leaderboards_obj)) CreateOnInstances(self, other, obj::steam_leaderboards_obj);
    // Checked again because creation may not have produced an instance; the code below reads the
    // object's variables.
    if (!Exists(self, other, obj::steam_leaderboards_obj)) return result;
    const Value record = CurrentRecord(me);
    // Taken before the keys are handled, so a step is judged by the list as it stood when the pass
    // began.
    const Paging paging = Pagination(self, other);
    if (InputPass(me)) SteamLeaderboardsInput(self, other, me, record, paging);
    else SteamLeaderboardsDraw(self, other, width);
    return result;
}

// Gives scripts the same answer as an array of two, up first and then down; a full first page
// gives false, true.
KVL_SCRIPT(check_leaderboard_pagination)
{
    KVL_FRAME();
    const Paging p = Pagination(self, other);
    Value answer = kvl::Call(self, other, fn::NewKVLArray);
    kvl::Call(self, other, fn::array_push, {answer, kvl::Bool(p.up)});
    kvl::Call(self, other, fn::array_push, {answer, kvl::Bool(p.down)});
    return Return(result, answer);
}

KVL_SCRIPT(draw_leaderboard_nav)
{
    KVL_FRAME();
    const double cx = double(Half(Game(var::width)));
    const Paging paging = Pagination(self, other);
    const Value camera = kvl::Get(kvl::Global(), var::view_camera, 0);
    const double vx = kvl::Real(kvl::Call(self, other, fn::camera_get_view_x, {camera}));
    const double vw = kvl::Real(kvl::Call(self, other, fn::camera_get_view_width, {camera}));
    // Drawn 42 tall at half strength, then covered by the solid bar of 40, which leaves an edge of
    // 2 showing below. Both span the camera's view, while the controls are centred on half the
    // game's width.
    Bar(self, other, vx, 0, vw, kNavHeight + kNavEdge, Colour(0), 0.5);
    Bar(self, other, vx, 0, vw, kNavHeight, Colour(1), 1);
    SetColour(self, other, Colour(2));
    SetFont(self, other, 2);
    SetHalign(self, other, kAlignCentre);
    Control(self, other, focus_filter, cx - kNavSpacing, kFirstFilterFrame + BoardInt(var::selected_filter), Colour(2),
            Colour(2));
    Control(self, other, focus_board, cx, kFirstBoardFrame + BoardInt(var::selected_board), Colour(2), Colour(2));
    // Colour 0 in place of 2 marks a direction in which there is no page.
    Control(self, other, focus_pages, cx + kNavSpacing, kPagesFrame, Colour(paging.up ? 2 : 0),
            Colour(paging.down ? 2 : 0));
    return result;
}

// Asks for the page again at the next input pass.
KVL_SCRIPT(refresh_leaderboard)
{
    KVL_FRAME();
    SetBoard(var::status, Value(status_reload));
    return result;
}

KVL_GLOBAL_SCRIPT(steam_leaderboards_layout)
{
    KVL_FRAME();
    SCREENS_BIND(steam_leaderboards_layout);
    SCREENS_BIND(draw_leaderboard_nav);
    SCREENS_BIND(check_leaderboard_pagination);
    SCREENS_BIND(refresh_leaderboard);
    return result;
}
