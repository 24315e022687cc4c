// labels: ds grids
// Grids: which cells rectangles, disks and grid regions reach, what the statistics count, the
// cell operations on mixed kinds, the checked and fast single-cell forms.
#include <cmath>
#include <string>

#include "runner/data/grid.h"
#include "tests/data/ds_call.h"

namespace {

// Fixture that starts each test with the checked forms of the built-ins installed; passing false
// to the setup call swaps in the fast ones.
class Grids : public DsTest {
protected:
    void SetUp() override
    {
        DsTest::SetUp();
        DsRegisterOnce();
        Setup_SetupDataStructureFunctions(true);
    }
    void TearDown() override
    {
        // The function table is global and a test may end in release mode, as
        // ExtremesThroughTheBuiltInsWarnOnlyInDebugMode does, so the checked forms are put back
        // for whatever runs next.
        Setup_SetupDataStructureFunctions(true);
        DsTest::TearDown();
    }
};

// Rows top to bottom, cells as numbers (strings in quotes, undefined as u).
std::string Layout(const CDS_Grid& g)
{
    // Slashes part the rows and spaces the cells. Whatever is neither string nor undefined is read
    // as a double and rounded, so the text does not show the kind of a cell; where that matters, a
    // test checks the kind as well.
    std::string out;
    for (int y = 0; y < g.Height(); ++y) {
        if (y) out += "/";
        for (int x = 0; x < g.Width(); ++x) {
            const RValue* c = g.Cell(x, y);
            if (x) out += " ";
            if (KIND_RValue(c) == VALUE_STRING) out += "'" + TextOf(c) + "'";
            else if (KIND_RValue(c) == VALUE_UNDEFINED) out += "u";
            else out += std::to_string((int)std::lround(c->val));
        }
    }
    return out;
}

// A grid whose cell (x, y) holds x + 10 * y.
void Number(CDS_Grid& g)
{
    // With fewer than ten columns each value names its origin: 13 can only come from column 3 of
    // row 1. That makes moved cells easy to trace in the layouts.
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x) {
            RValue v = MakeReal(x + 10 * y);
            g.Set(x, y, &v);
        }
}

TEST_F(Grids, RegionsClipAndTakeCornersInEitherOrder)
{
    // Both corners belong to the region, so 1,0 to 2,1 sets four cells. The last case needs
    // clipping before any width is worked out, since INT32_MAX - INT32_MIN does not fit in 32
    // bits.
    const struct {
        int x1, y1, x2, y2;
        const char* after;
    } cases[] = {
        {1, 0, 2, 1, "0 1 1 0/0 1 1 0/0 0 0 0"},
        {2, 1, 1, 0, "0 1 1 0/0 1 1 0/0 0 0 0"},  // corners swapped
        {-5, 2, 1, 9, "0 0 0 0/0 0 0 0/1 1 0 0"},  // clipped to the grid
        {3, 0, 3, 0, "0 0 0 1/0 0 0 0/0 0 0 0"},  // one cell
        {4, 0, 9, 2, "0 0 0 0/0 0 0 0/0 0 0 0"},  // wholly outside
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "1 1 1 1/1 1 1 1/1 1 1 1"},
    };
    for (const auto& c : cases) {
        CDS_Grid g(4, 3);
        Val one = Real(1);
        g.Region_Operation(DS_GRID_SET, c.x1, c.y1, c.x2, c.y2, one.get());
        EXPECT_EQ(Layout(g), c.after) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Grids, DisksTouchTheCellsWithinTheRadius)
{
    // A cell counts when the distance from its integer coordinates to the centre is at most r.
    // Around 2,2 a radius of 1 gives the centre and four neighbours, and 1.5 adds the diagonals at
    // about 1.41. From 2.5,2.5 the nearest cells lie about 0.71 away, so 0.5 reaches none and 0.75
    // reaches four. A radius of -1 must reach nothing although its square is 1, and the square of
    // 1e300 overflows to infinity yet must still cover the grid.
    const struct {
        double xm, ym, r;
        int cells;
    } cases[] = {
        {2, 2, 1, 5},       {2, 2, 1.5, 9},       {2, 2, 0, 1},     {0, 0, 1, 3},
        {2.5, 2.5, 0.5, 0}, {2.5, 2.5, 0.75, 4},  {2, 2, -1, 0},    {2, 2, 1e300, 25},
        {NAN, 2, 1, 0},     {2, 2, INFINITY, 25}, {-1e18, 2, 1, 0}, {1e18, 1e18, 1e19, 25},
    };
    for (const auto& c : cases) {
        CDS_Grid g(5, 5);
        Val one = Real(1);
        g.Disk_Operation(DS_GRID_SET, c.xm, c.ym, c.r, one.get());
        // Touched cells hold 1 and the others 0, so the sum over the whole grid is the number of
        // cells reached.
        EXPECT_EQ(g.Sum(0, 0, 4, 4), c.cells) << c.xm << "," << c.ym << " r " << c.r;
        EXPECT_EQ(g.DiskSum(c.xm, c.ym, c.r), c.cells) << "the disk sum visits the same cells";
    }
    // The count alone would not notice five wrong cells, so one disk is also compared by shape.
    CDS_Grid g(5, 5);
    Val one = Real(1);
    g.Disk_Operation(DS_GRID_SET, 2, 2, 1, one.get());
    EXPECT_EQ(Layout(g), "0 0 0 0 0/0 0 1 0 0/0 1 1 1 0/0 0 1 0 0/0 0 0 0 0");
}

TEST_F(Grids, CellOperationsOnMixedKinds)
{
    std::string longText(1020, 'x');
    // The cell is the left operand: "cd" plus "ab" gives "cdab". Multiplying with a string on
    // either side leaves the cell as it was, and true counts as 1, so true times 5 is 5.
    const struct {
        Val cell;
        int op;
        Val value;
        const char* after;
    } cases[] = {
        {Str("cd"), DS_GRID_ADD, Str("ab"), "'cdab'"},
        {Str("cdab"), DS_GRID_ADD, Real(1), "1"},  // a number replaces a string
        {Real(1), DS_GRID_ADD, Str("s"), "'s'"},  // and a string a number
        {Str("cd"), DS_GRID_MULTIPLY, Real(2), "'cd'"},  // strings do not multiply
        {Real(3), DS_GRID_MULTIPLY, Str("2"), "3"},
        {Real(3), DS_GRID_ADD, I32(4), "7"},
        {Bool(true), DS_GRID_MULTIPLY, Real(5), "5"},
        {Real(3), DS_GRID_SET, Undef(), "u"},
    };
    for (const auto& c : cases) {
        CDS_Grid g(1, 1);
        g.Set(0, 0, c.cell.get());
        // The result says whether the cell lies in the grid, not whether it changed: the string
        // multiplications return true as well.
        EXPECT_TRUE(g.Cell_Operation(c.op, 0, 0, c.value.get()));
        EXPECT_EQ(Layout(g), c.after) << "op " << c.op;
        // Numeric results must be stored as reals even when an int32 or a bool went in, which the
        // layout would not reveal. The first character of the expected text tells strings and
        // undefined apart from numbers.
        if (c.after[0] != '\'' && c.after[0] != 'u') EXPECT_EQ(g.Cell(0, 0)->kind, VALUE_REAL);
    }
    // Joined strings are cut to 1023 bytes.
    CDS_Grid g(1, 1);
    // 1020 bytes plus 8 would make 1028; the limit leaves room for three of the eight, hence the
    // "abc" at the end.
    Val a = Str(longText.c_str()), b = Str("abcdefgh");
    g.Set(0, 0, a.get());
    g.Cell_Operation(DS_GRID_ADD, 0, 0, b.get());
    EXPECT_EQ(TextOf(g.Cell(0, 0)), longText + "abc");
    EXPECT_FALSE(g.Cell_Operation(DS_GRID_ADD, 1, 0, b.get()));
    EXPECT_FALSE(g.Cell_Operation(DS_GRID_ADD, -1, 0, b.get()));
}

TEST_F(Grids, AddingANumberToAnArrayReportsTheConversion)
{
    CDS_Grid g(1, 1);
    Val arr(DS_MakeArray(1));
    g.Set(0, 0, arr.get());
    Val one = Real(1);
    // The conversion error has to come before the cell is written, or the array would be lost.
    EXPECT_THROW(g.Cell_Operation(DS_GRID_ADD, 0, 0, one.get()), VXKVLException);
    EXPECT_EQ(KIND_RValue(g.Cell(0, 0)), VALUE_ARRAY) << "the cell is untouched";
}

TEST_F(Grids, GridRegionsCopyLikeAMemoryMove)
{
    // The first four numbers are the source rectangle, the last two the place where its top left
    // corner lands. Moving 0 1 2 3 one to the right within a row must give 0 0 1 2 3; a plain left
    // to right pass would overwrite each source cell before reading it and smear the 0 along. The
    // move to the left has the same trouble in the other direction.
    const struct {
        int x1, y1, x2, y2, xpos, ypos;
        const char* after;
    } cases[] = {
        {0, 0, 3, 0, 1, 0, "0 0 1 2 3/10 11 12 13 14"},  // onto itself, one to the right
        {1, 0, 4, 0, 0, 0, "1 2 3 4 4/10 11 12 13 14"},  // one to the left
        {0, 0, 3, 0, 1, 1, "0 1 2 3 4/10 0 1 2 3"},  // down and right
        {0, 1, 4, 1, 0, 0, "10 11 12 13 14/10 11 12 13 14"},
        {0, 0, 4, 0, -2, 1, "0 1 2 3 4/2 3 4 13 14"},  // leading columns dropped
        {0, 0, 4, 1, 3, -1, "0 1 2 10 11/10 11 12 13 14"},  // leading row dropped, right cut
        {0, 0, 4, 1, 5, 0, "0 1 2 3 4/10 11 12 13 14"},  // lands outside
        {0, 0, 4, 1, INT32_MIN, INT32_MAX, "0 1 2 3 4/10 11 12 13 14"},
    };
    for (const auto& c : cases) {
        // The grid is numbered afresh for each case because it is source and destination at once.
        CDS_Grid g(5, 2);
        Number(g);
        g.Grid_Operation(DS_GRID_SET, &g, c.x1, c.y1, c.x2, c.y2, c.xpos, c.ypos);
        EXPECT_EQ(Layout(g), c.after) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << c.xpos << ","
                                      << c.ypos;
    }
    // Another grid, with add: each destination cell takes the source cell as the value.
    CDS_Grid dest(3, 2), src(2, 2);
    Number(dest);
    Number(src);
    // The source lands one column in, so column 0 stays as it was. The top row becomes 1 + 0 and 2
    // + 1, the lower one 11 + 10 and 12 + 11.
    dest.Grid_Operation(DS_GRID_ADD, &src, 0, 0, 1, 1, 1, 0);
    EXPECT_EQ(Layout(dest), "0 1 3/10 21 23");
}

TEST_F(Grids, StatisticsCountWhatTheyShould)
{
    // One column, visited top to bottom: 2, int32 4, undefined, 5, int32 5, "7".
    CDS_Grid g(1, 6);
    Val cells[] = {Real(2), I32(4), Undef(), Real(5), I32(5), Str("7")};
    for (int y = 0; y < 6; ++y) g.Set(0, y, cells[y].get());

    // Rows 0 to 2 hold 2, int32 4 and undefined. Only the first enters both total and count, so
    // the mean is 2 / 1.
    EXPECT_EQ(g.Mean(0, 0, 0, 2), 2) << "only plain reals count towards a mean";
    EXPECT_EQ(g.Sum(0, 0, 0, 1), 6) << "the sum reads integers as numbers";
    EXPECT_EQ(g.Sum(0, 4, 0, 5), 12) << "and strings that hold numbers";
    EXPECT_THROW(g.Sum(0, 0, 0, 2), VXKVLException) << "undefined is no number";
    // The disk covers the same three rows for which Sum throws: it skips the int32 and the
    // undefined cell and returns 2.
    EXPECT_EQ(g.DiskSum(0, 1, 1.0), 2) << "the disk sum counts only plain reals";
    EXPECT_EQ(g.DiskMean(0, 3, 0.0), 5);
    // With no cell counted the mean must be 0 and not a division by zero.
    EXPECT_EQ(g.Mean(5, 5, 9, 9), 0) << "an empty rectangle";
    EXPECT_EQ(g.Sum(5, 5, 9, 9), 0);

    // Starts out true so that the false expected below shows the call writes the flag itself. An
    // int32 next to a real is no mix; a string next to numbers is.
    bool mixed = true;
    const RValue* best = g.Extreme(0, 3, 0, 4, 1, &mixed);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best, g.Cell(0, 3)) << "ties keep the earliest cell";
    EXPECT_FALSE(mixed);
    EXPECT_EQ(g.Extreme(0, 3, 0, 5, 1, &mixed), g.Cell(0, 5));
    EXPECT_TRUE(mixed) << "a string met numbers";
    // A region without cells has no extreme, so callers must be ready for a null pointer.
    EXPECT_EQ(g.Extreme(3, 3, 4, 4, 1, &mixed), nullptr);

    CDS_Grid r(3, 1);
    Val reals[] = {Real(4), Real(2), Real(2)};
    for (int x = 0; x < 3; ++x) r.Set(x, 0, reals[x].get());
    // The direction argument is 1 for the greatest value and -1 for the least.
    EXPECT_EQ(r.Extreme(0, 0, 2, 0, -1, &mixed), r.Cell(1, 0)) << "the least, earliest on ties";
    EXPECT_EQ(r.DiskExtreme(1, 0, 1, 1, &mixed), r.Cell(0, 0));
}

TEST_F(Grids, ExtremesThroughTheBuiltInsWarnOnlyInDebugMode)
{
    Val g = DsCall("ds_grid_create", {Real(2), Real(1)});
    DsCall("ds_grid_set", {g, Real(0), Real(0), Real(3)});
    DsCall("ds_grid_set", {g, Real(1), Real(0), Str("a")});
    ConsoleCapture cap;
    Val best = DsCall("ds_grid_get_max", {g, Real(0), Real(0), Real(1), Real(0)});
    EXPECT_EQ(best.v.val, 3);
    EXPECT_NE(cap.Text().find("Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"),
              std::string::npos);
    // Emptying the capture between calls makes each check see the output of its own call only.
    ConsoleCapture::Reset();
    DsCall("ds_grid_get_disk_min", {g, Real(0), Real(0), Real(5)});
    EXPECT_NE(cap.Text().find("ds_grid_get_disk_min called"), std::string::npos);
    // The same call on the same mixed grid now has to stay silent. The fast forms remain installed
    // until TearDown.
    Setup_SetupDataStructureFunctions(false);
    ConsoleCapture::Reset();
    DsCall("ds_grid_get_max", {g, Real(0), Real(0), Real(1), Real(0)});
    EXPECT_EQ(cap.Text(), "");
    EXPECT_EQ(KIND_RValue(DsCall("ds_grid_get_max", {g, Real(5), Real(5), Real(6), Real(6)}).get()), VALUE_UNDEFINED);
}

TEST_F(Grids, SearchesFindTheFirstInColumnOrder)
{
    // The two matches are at 3,0 and 1,2. Going down each column before moving right meets 1,2
    // first, whereas going row by row would meet 3,0 first.
    Val g = DsCall("ds_grid_create", {Real(4), Real(3)});
    DsCall("ds_grid_set", {g, Real(3), Real(0), Str("k")});
    DsCall("ds_grid_set", {g, Real(1), Real(2), Str("k")});
    EXPECT_EQ(DsNum("ds_grid_value_x", {g, Real(0), Real(0), Real(3), Real(2), Str("k")}), 1);
    EXPECT_EQ(DsNum("ds_grid_value_y", {g, Real(0), Real(0), Real(3), Real(2), Str("k")}), 2);
    EXPECT_EQ(DsNum("ds_grid_value_exists", {g, Real(2), Real(0), Real(3), Real(1), Str("k")}), 1);
    EXPECT_EQ(DsNum("ds_grid_value_x", {g, Real(0), Real(0), Real(0), Real(2), Str("k")}), -1);
    // The disk around 3,1 reaches 3,0 at distance 1 but not 1,2. In the next line both matches lie
    // 2 away from 3,2, outside a radius of 0.9.
    EXPECT_EQ(DsNum("ds_grid_value_disk_x", {g, Real(3), Real(1), Real(1), Str("k")}), 3);
    EXPECT_EQ(DsNum("ds_grid_value_disk_exists", {g, Real(3), Real(2), Real(0.9), Str("k")}), 0);
}

TEST_F(Grids, SortMovesWholeRowsAndShuffleKeepsEveryValue)
{
    CDS_Grid g(2, 4);
    // Column 1 holds the keys and column 0 a tag of 100 plus the original row, so the layout shows
    // whether a tag travelled with its key: key 1 started in row 1 and must arrive beside 101.
    const double keys[] = {3, 1, 4, 2};
    for (int y = 0; y < 4; ++y) {
        Val k = Real(keys[y]), tag = Real(100 + y);
        g.Set(0, y, tag.get());
        g.Set(1, y, k.get());
    }
    g.Sort(1, true);
    EXPECT_EQ(Layout(g), "101 1/103 2/100 3/102 4");
    g.Sort(1, false);
    EXPECT_EQ(Layout(g), "102 4/100 3/103 2/101 1");
    g.Sort(2, true);
    g.Sort(-1, true);
    EXPECT_EQ(Layout(g), "102 4/100 3/103 2/101 1") << "a column outside the grid sorts nothing";

    // Mixed kinds have no total order: the sort must still only permute rows.
    Val s = Str("z"), u = Undef();
    g.Set(1, 0, s.get());
    g.Set(1, 2, u.get());
    g.Sort(1, true);
    // No particular order is expected, only that the four rows are still there. One row doubled
    // over another would change the sum of the tags, 406.
    double tags = 0;
    for (int y = 0; y < 4; ++y) tags += g.Cell(0, y)->val;
    EXPECT_EQ(tags, 100 + 101 + 102 + 103);

    CDS_Grid n(3, 3);
    Number(n);
    // A shuffle has no predictable layout, so the total, 99 for this grid, stands in for the set
    // of values.
    double before = n.Sum(0, 0, 2, 2);
    n.Shuffle();
    EXPECT_EQ(n.Sum(0, 0, 2, 2), before);
}

TEST_F(Grids, ResizeKeepsTheOverlapAndEmptyGridsKeepTheirSize)
{
    CDS_Grid g(3, 2);
    Number(g);
    // The 2 by 2 overlap keeps its values, column 2 is dropped and the new third row starts at 0.
    g.Resize(2, 3);
    EXPECT_EQ(Layout(g), "0 1/10 11/0 0");
    g.Resize(0, 5);
    EXPECT_EQ(g.Width(), 0);
    EXPECT_EQ(g.Height(), 5);
    EXPECT_FALSE(g.HasCells());
    // The product of -3 and -4 is 12, so a test on the product alone would take this grid for one
    // with twelve cells.
    g.Resize(-3, -4);
    EXPECT_FALSE(g.InRange(0, 0)) << "a negative size has no cells, whatever its product";
    // This asks for 2 to the power 40 cells, a count that would wrap to 0 in 32 bits and pass for
    // an empty grid.
    EXPECT_THROW(g.Resize(1 << 20, 1 << 20), VXKVLException);
    EXPECT_FALSE(g.HasCells());
    // When the error layer returns, the grid carries on with no cells and a size to match.
    g_fSuppressErrors = true;
    g.Resize(1 << 20, 1 << 20);
    // The flag is global and is switched off at once, since other checks expect errors to throw.
    g_fSuppressErrors = false;
    EXPECT_FALSE(g.HasCells());
    EXPECT_EQ(g.Width(), 0) << "a refused size claims no cells";
}

TEST_F(Grids, CheckedSetPrintsAndStoresNothingOutside)
{
    // A width of 0 leaves no valid cell even though the height is 5. The messages below name
    // handles 0 and 1, so the order in which the two grids are created matters.
    Val g = DsCall("ds_grid_create", {Real(0), Real(5)});
    EXPECT_EQ(DsNum("ds_grid_width", {g}), 0);
    EXPECT_EQ(DsNum("ds_grid_height", {g}), 5);
    ConsoleCapture cap;
    DsCall("ds_grid_set", {g, Real(0), Real(0), Real(1)});
    EXPECT_EQ(cap.Text(), "Grid 0, index out of bounds writing [0,0] - size is [0,5]\n");

    Val h = DsCall("ds_grid_create", {Real(2), Real(2)});
    ConsoleCapture::Reset();
    EXPECT_EQ(KIND_RValue(DsCall("ds_grid_get", {h, Real(2), Real(0)}).get()), VALUE_UNDEFINED);
    EXPECT_EQ(cap.Text(), "Grid 1, index out of bounds reading [2,0] - size is [2,2]\n");
    DsCall("ds_grid_set", {h, Real(1), Real(1), Real(7)});
    // The post form returns the value it replaces, 7, while storing 8; the pre form returns the 9
    // it has just stored.
    EXPECT_EQ(DsNum("ds_grid_set_post", {h, Real(1), Real(1), Real(8)}), 7);
    EXPECT_EQ(DsNum("ds_grid_set_pre", {h, Real(1), Real(1), Real(9)}), 9);
    EXPECT_EQ(DsNum("ds_grid_get", {h, Real(1), Real(1)}), 9);
    EXPECT_EQ(DsErrorOf("ds_grid_get", {Real(7), Real(0), Real(0)}), "Data structure with index does not exist.");
}

TEST_F(Grids, ReleaseModeSwapsInTheFastFormsWhichStillCheckBounds)
{
    // The ids stay the same across a mode change; only the routine behind each table entry is
    // exchanged, so they can be looked up once.
    int setId = -1, getId = -1;
    ASSERT_TRUE(Code_Function_Find("ds_grid_set", &setId));
    ASSERT_TRUE(Code_Function_Find("ds_grid_get", &getId));
    EXPECT_EQ(the_functions[setId].f_routine, F_DsGridSet_debug);
    Setup_SetupDataStructureFunctions(false);
    EXPECT_EQ(the_functions[setId].f_routine, F_DsGridSet_release);
    EXPECT_EQ(the_functions[getId].f_routine, F_DsGridGet_release);

    // As the first grid of the test it gets handle 0, the one the out of range entries below aim
    // at.
    Val g = DsCall("ds_grid_create", {Real(3), Real(3)});
    ConsoleCapture cap;
    // Out of range and bad handles: nothing written (the sanitizers watch), nothing said.
    const int bad[][3] = {{0, -1, 0}, {0, 3, 0}, {0, 0, 3}, {0, INT32_MIN, 1}, {9, 0, 0}, {-1, 0, 0}};
    // Each entry is a handle, x and y, tried through the built-ins and again through the functions
    // that compiled code calls directly, which have to follow the mode too.
    for (const auto& b : bad) {
        DsCall("ds_grid_set", {Real(b[0]), Real(b[1]), Real(b[2]), Real(5)});
        EXPECT_EQ(KIND_RValue(DsCall("ds_grid_get", {Real(b[0]), Real(b[1]), Real(b[2])}).get()), VALUE_UNDEFINED);
        VXKVL_ds_grid_set(b[0], b[1], b[2], MakeReal(5));
        RValue r = MakeUndefined();
        VXKVL_ds_grid_get(r, b[0], b[1], b[2]);
        EXPECT_EQ(KIND_RValue(&r), VALUE_UNDEFINED);
    }
    EXPECT_EQ(cap.Text(), "");
    // A sum of 0 shows that none of the refused writes landed in another cell. The write after it
    // shows that the fast form does store within range.
    EXPECT_EQ(DsNum("ds_grid_get_sum", {g, Real(0), Real(0), Real(2), Real(2)}), 0);
    DsCall("ds_grid_set", {g, Real(2), Real(2), Real(4)});
    EXPECT_EQ(DsNum("ds_grid_get", {g, Real(2), Real(2)}), 4);

    Setup_SetupDataStructureFunctions(true);
    EXPECT_EQ(the_functions[setId].f_routine, F_DsGridSet_debug);
    EXPECT_EQ(the_functions[getId].f_routine, F_DsGridGet_debug);
}

TEST_F(Grids, CompiledCodeEntriesCheckInDebugMode)
{
    int g = VXKVL_ds_grid_create(3, 3);
    ConsoleCapture cap;
    VXKVL_ds_grid_set(g, -1, 0, MakeReal(1));
    EXPECT_EQ(cap.Text(), "Grid 0, index out of bounds writing [-1,0] - size is [3,3]\n");
    Val v = Str("cell");
    VXKVL_ds_grid_set(g, 1, 2, v.v);
    RValue r = MakeUndefined();
    // r is used again for the later reads, so each call has to replace what the previous one left
    // there.
    VXKVL_ds_grid_get(r, g, 1, 2);
    EXPECT_EQ(TextOf(&r), "cell");
    ConsoleCapture::Reset();
    VXKVL_ds_grid_get(r, g, 1, 3);
    EXPECT_EQ(KIND_RValue(&r), VALUE_UNDEFINED) << "the previous result was released";
    EXPECT_EQ(cap.Text(), "Grid 0, index out of bounds reading [1,3] - size is [3,3]\n");
    // In debug mode an unknown handle throws, while the release forms above ignore one without a
    // word.
    EXPECT_THROW(VXKVL_ds_grid_set(7, 0, 0, MakeReal(1)), VXKVLException);

    int empty = VXKVL_ds_grid_create(0, 0);
    ConsoleCapture::Reset();
    VXKVL_ds_grid_get(r, empty, 0, 0);
    EXPECT_EQ(KIND_RValue(&r), VALUE_UNDEFINED);
}

TEST_F(Grids, ArraysInCellsSurviveACollection)
{
    CDS_Grid* g = new CDS_Grid(2, 2);
    int h = DS_TableAdd(Function_Data_Structures::thegrids, g);
    {
        // The inner scope drops the test's own reference, so during the collection only the grid
        // holds the array.
        Val arr(DS_MakeArray(3));
        g->Set(1, 1, arr.get());
    }
    DoFullGC();
    ASSERT_EQ(KIND_RValue(g->Cell(1, 1)), VALUE_ARRAY);
    EXPECT_EQ(DS_ArrayLength(g->Cell(1, 1)), 3);
    // The target starts as 1 by 1 and must take on the source's size, or cell 1,1 read below would
    // not exist.
    Val copy = DsCall("ds_grid_create", {Real(1), Real(1)});
    DsCall("ds_grid_copy", {copy, Real(h)});
    // The original goes before the second collection, so the array can no longer be reached
    // through it.
    DsCall("ds_grid_destroy", {Real(h)});
    DoFullGC();
    CDS_Grid* c = static_cast<CDS_Grid*>(DS_TableGet(Function_Data_Structures::thegrids, (int)copy.v.val));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(DS_ArrayLength(c->Cell(1, 1)), 3) << "the copy holds the array through its own proxy";
}

}  // namespace
