// labels: string_builtins dates
// The date built-ins under TZ=UTC and in zones east and west of it, across leap years, with the
// zone setting switched between local time and UTC.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "runner/builtins/date_builtins.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Calls the date built-ins by name and checks the numbers and texts they give. Dates are counts of
// days: a test builds one from fields with Make and reads a field back with Get, both under the
// zone setting in force at that moment. That setting and the TZ variable belong to the whole
// process, so they are put back to local time and UTC before and after each test. A test that
// wants another zone must call Zone before it makes its first date.
class DateBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        // gtest sets a suite up again when its tests are repeated in one process; the flag keeps
        // registration to a single run.
        static bool registered = false;
        if (!registered) InitDateFunctions();
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        Zone("UTC");
        g_DateTimezoneLocal = true;
    }
    void TearDown() override
    {
        Zone("UTC");
        g_DateTimezoneLocal = true;
        BuiltinCall::TearDown();
    }
    static void Zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        // Changing TZ in the environment is not enough: localtime_r need not reread it, while
        // tzset does.
        tzset();
    }
    static double Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return Num("date_create_datetime", {y, mo, d, h, mi, s});
    }
    static double Get(const char* fn, double date) { return Num(fn, {date}); }
};

TEST_F(DateBuiltins, TheEpochAndItsHalfSecond)
{
    // Day 25569 is 1 January 1970 counted from 30 December 1899. The 0.5 / 86400 is half a second
    // in days, so a created date lies in the middle of its second.
    EXPECT_DOUBLE_EQ(Make(1970, 1, 1), 25569 + 0.5 / 86400);
    EXPECT_EQ(Get("date_get_weekday", Make(1970, 1, 1)), 4);
    EXPECT_EQ(Get("date_get_second", Make(2000, 1, 1, 0, 0, 59)), 59);
    EXPECT_EQ(Get("date_get_year", Make(1850, 6, 15)), 1900);
    // Month 13 carries over: the date is January 2022.
    EXPECT_EQ(Get("date_get_month", Make(2021, 13, 1)), 1);
    EXPECT_EQ(Get("date_get_year", Make(2021, 13, 1)), 2022);
}

TEST_F(DateBuiltins, FieldsAndCountsAcrossLeapYears)
{
    // Weeks are the day of the year, counted from 1, divided by 7 and cut: day 6 gives 0, day 7
    // gives 1, day 366 gives 52. The counts "of year" start at 0 on 1 January, so 2 January
    // 01:02:03 is 86400 + 3600 + 120 + 3 = 90123 seconds.
    const struct {
        int y, mo, d, h, mi, s;
        const char* fn;
        double expected;
    } cases[] = {
        {2021, 1, 6, 0, 0, 0, "date_get_week", 0},
        {2021, 1, 7, 0, 0, 0, "date_get_week", 1},
        {2020, 12, 31, 0, 0, 0, "date_get_week", 52},
        {2020, 12, 31, 0, 0, 0, "date_get_day_of_year", 366},
        {2021, 12, 31, 0, 0, 0, "date_get_day_of_year", 365},
        {2020, 3, 1, 0, 0, 0, "date_get_day_of_year", 61},
        {2021, 1, 2, 1, 2, 3, "date_get_second_of_year", 90123},
        {2021, 1, 2, 1, 2, 3, "date_get_minute_of_year", 1502},
        {2021, 1, 2, 1, 2, 3, "date_get_hour_of_year", 25},
        {2020, 2, 10, 0, 0, 0, "date_days_in_month", 29},
        {2021, 2, 10, 0, 0, 0, "date_days_in_month", 28},
        {2100, 2, 10, 0, 0, 0, "date_days_in_month", 28},
        {2000, 2, 10, 0, 0, 0, "date_days_in_month", 29},
        {2000, 6, 1, 0, 0, 0, "date_days_in_year", 366},
        {1900, 6, 1, 0, 0, 0, "date_days_in_year", 365},
        {2024, 6, 1, 0, 0, 0, "date_leap_year", 1},
        {2023, 6, 1, 0, 0, 0, "date_leap_year", 0},
        {2021, 7, 4, 13, 45, 30, "date_get_hour", 13},
        {2021, 7, 4, 13, 45, 30, "date_get_minute", 45},
        {2021, 7, 4, 13, 45, 30, "date_get_day", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.fn, Make(c.y, c.mo, c.d, c.h, c.mi, c.s)), c.expected) << c.fn << " case " << (&c - cases);
}

TEST_F(DateBuiltins, IncrementsNormaliseOnUtcFields)
{
    // The month is raised first and the day carried after: 31 February 2021 is 3 days past the
    // 28th, so 3 March. In 2020 the month has 29 days and the result is 2 March; 29 February plus
    // a year becomes 1 March 2021.
    double jan31 = Make(2021, 1, 31);
    double march = Num("date_inc_month", {jan31, 1});
    EXPECT_EQ(Get("date_get_month", march), 3);
    EXPECT_EQ(Get("date_get_day", march), 3);
    double leap = Num("date_inc_month", {Make(2020, 1, 31), 1});
    EXPECT_EQ(Get("date_get_day", leap), 2);
    EXPECT_EQ(Get("date_get_day", Num("date_inc_year", {Make(2020, 2, 29), 1})), 1);
    EXPECT_NEAR(Num("date_inc_week", {jan31, 2}) - jan31, 14, 1e-9);
    EXPECT_NEAR(Num("date_inc_second", {jan31, 86400}) - jan31, 1, 1e-9);
    // NAN stands for no date, and both the increments and the field getters answer it with -1.
    EXPECT_EQ(Num("date_inc_day", {NAN, 1}), -1);
    EXPECT_EQ(Get("date_get_year", NAN), -1);
}

// A count is taken whole: one past the 32-bit range is refused with an error, not cut to its low
// bits (2^31 would move the date back, 10^18 by 47 years); the bound itself is counted.
TEST_F(DateBuiltins, IncrementCountsPastThe32BitRangeAreRefused)
{
    const double jan31 = Make(2021, 1, 31);
    const struct {
        const char* fn;
        double count;
        double moved;  // days the date moves; NAN where the count is refused
    } cases[] = {
        {"date_inc_second", 2147483647.0, 2147483647.0 / 86400},
        {"date_inc_second", -2147483648.0, -2147483648.0 / 86400},
        {"date_inc_second", 2147483648.0, NAN},
        {"date_inc_second", -2147483649.0, NAN},
        {"date_inc_second", 1e18, NAN},
        {"date_inc_minute", 2147483648.0, NAN},
        {"date_inc_hour", 4294967296.0 + 1, NAN},
        {"date_inc_day", 2147483648.0, NAN},
        {"date_inc_week", 2147483648.0, NAN},
        {"date_inc_month", 2147483648.0, NAN},
        {"date_inc_year", 2147483648.0, NAN},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.fn, {jan31, c.count});
        if (std::isnan(c.moved)) {
            EXPECT_NE(error.find(std::string(c.fn) + ": a count of "), std::string::npos) << c.fn << " " << c.count;
            EXPECT_NE(error.find("is outside the 32-bit range"), std::string::npos) << error;
            // With errors suppressed the refused call returns, and its -1 can be read. The flag is
            // global, so it is cleared again before the next case, which needs its error raised.
            g_fSuppressErrors = true;
            EXPECT_EQ(Num(c.fn, {jan31, c.count}), -1) << c.fn << " " << c.count;
            g_fSuppressErrors = false;
        } else {
            EXPECT_EQ(error, "") << c.fn << " " << c.count;
            // A second is about 1.2e-5 of a day, so a tolerance of 1e-6 still catches a count that
            // is off by one.
            EXPECT_NEAR(Num(c.fn, {jan31, c.count}) - jan31, c.moved, 1e-6) << c.fn << " " << c.count;
        }
    }
}

TEST_F(DateBuiltins, Validity)
{
    // Nothing is carried here, unlike in creation: month 0, 31 April, hour 24 and second -1 are
    // all invalid. So is the last day of 1969, a real date but before the epoch.
    const struct {
        int y, mo, d, h, mi, s;
        double valid;
    } cases[] = {
        {1969, 12, 31, 0, 0, 0, 0}, {2020, 2, 29, 23, 59, 59, 1}, {2021, 2, 29, 0, 0, 0, 0}, {2021, 0, 1, 0, 0, 0, 0},
        {2021, 4, 31, 0, 0, 0, 0},  {2021, 1, 1, 24, 0, 0, 0},    {2021, 1, 1, 0, 60, 0, 0}, {2021, 1, 1, 0, 0, -1, 0},
        {2000, 2, 29, 0, 0, 0, 1},  {1900, 2, 29, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Num("date_valid_datetime", {c.y, c.mo, c.d, c.h, c.mi, c.s}), c.valid) << "case " << (&c - cases);
}

TEST_F(DateBuiltins, SpansComparisonsAndParts)
{
    // A month is 365.25 / 12 = 30.4375 days, and spans have no sign: the year span below gets its
    // dates in reverse order and is still 1.
    EXPECT_EQ(Num("date_month_span", {1000.0, 1365.25}), 12);
    EXPECT_EQ(Num("date_year_span", {1365.25, 1000.0}), 1);
    EXPECT_EQ(Num("date_week_span", {0.0, 3.5}), 0.5);
    EXPECT_EQ(Num("date_hour_span", {0.0, 0.5}), 12);
    EXPECT_EQ(Num("date_second_span", {0.0, 1.0}), 86400);
    double morning = Make(2021, 5, 5, 8), evening = Make(2021, 5, 5, 20);
    EXPECT_EQ(Num("date_compare_date", {morning, evening}), 0);
    EXPECT_EQ(Num("date_compare_datetime", {morning, evening}), -1);
    EXPECT_EQ(Num("date_compare_datetime", {evening, morning}), 1);
    EXPECT_EQ(Num("date_compare_datetime", {NAN, morning}), -1);
    // The day is ignored: 20:00 in 2020 comes after 08:00 in 2021.
    EXPECT_EQ(Num("date_compare_time", {Make(2020, 1, 1, 20), morning}), 1);
    EXPECT_EQ(Num("date_date_of", {1234.75}), 1234);
    EXPECT_EQ(Num("date_time_of", {1234.75}), 0.75);
    // The fraction keeps the date's sign, being cut towards zero; rounding down would give 0.75.
    EXPECT_EQ(Num("date_time_of", {-2.25}), -0.25);
}

TEST_F(DateBuiltins, TextFormsAndTheirFailure)
{
    // LC_ALL outranks LC_TIME and LANG, so the machine's own choice in those does not alter the
    // expected texts.
    setenv("LC_ALL", "C.UTF-8", 1);
    double d = Make(2021, 1, 31, 13, 45, 0);
    EXPECT_EQ(Str("date_date_string", {d}), "01/31/21");
    EXPECT_EQ(Str("date_time_string", {d}), "13:45:00");
    EXPECT_EQ(Str("date_datetime_string", {d}), "Sun Jan 31 13:45:00 2021");
    EXPECT_EQ(Str("date_date_string", {NAN}), "invalid time");
}

TEST_F(DateBuiltins, ZoneSettingAndTheCurrentDay)
{
    Call("date_set_timezone", {5});
    EXPECT_EQ(Num("date_get_timezone", {}), 1);
    Call("date_set_timezone", {0});
    EXPECT_EQ(Num("date_get_timezone", {}), 0);
    double now = Num("date_current_datetime", {});
    // Two seconds of slack, as the clock can turn between the built-in's reading and this one.
    EXPECT_NEAR(now, Date_FromSeconds(time(nullptr)), 2.0 / 86400);
    EXPECT_EQ(Num("date_is_today", {now}), 1);
    EXPECT_EQ(Num("date_is_today", {now - 1}), 0);
}

TEST_F(DateBuiltins, ALocalZoneEastOfUtc)
{
    // POSIX gives the hours to add to reach UTC, so -5 is a zone five hours ahead: 03:00 on the
    // 31st is 22:00 UTC on the 30th.
    Zone("XST-5");
    double d = Make(2021, 1, 31, 3);
    EXPECT_EQ(Get("date_get_hour", d), 3);
    EXPECT_EQ(Get("date_get_day", d), 31);
    // The same instant read as UTC is the evening before.
    Call("date_set_timezone", {1});
    EXPECT_EQ(Get("date_get_hour", d), 22);
    EXPECT_EQ(Get("date_get_day", d), 30);
    EXPECT_EQ(Get("date_get_day_of_year", d), 30);
    // Written as UTC fields, the same numbers name an instant five hours later.
    EXPECT_NEAR(Make(2021, 1, 31, 3) - d, 5.0 / 24, 1e-9);
}

TEST_F(DateBuiltins, AZoneWithDaylightSavingWestOfUtc)
{
    // Daylight saving runs from the second Sunday of March, the 14th in 2021, to the first Sunday
    // of November. Noon on the 13th plus 24 hours is therefore 13:00 on the 14th.
    Zone("EST5EDT,M3.2.0,M11.1.0");
    double before = Make(2021, 3, 13, 12);
    // A day added on UTC fields is 24 hours, so across the spring change the local hour moves on.
    double after = Num("date_inc_day", {before, 1});
    EXPECT_EQ(Get("date_get_day", after), 14);
    EXPECT_EQ(Get("date_get_hour", after), 13);
    EXPECT_EQ(Get("date_get_hour", Make(2021, 7, 1, 12)), 12);
    // In UTC this is already 1 January 2021, 04:00, so 366 shows that the local day is counted.
    EXPECT_EQ(Get("date_get_day_of_year", Make(2020, 12, 31, 23)), 366);
}

TEST_F(DateBuiltins, CreationBeforeTheEpochInUtcRaises)
{
    Call("date_set_timezone", {1});
    EXPECT_EQ(ErrorOf("date_create_datetime", {1969, 12, 31, 23, 59, 59}),
              "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    g_fSuppressErrors = true;
    // Suppressed, a failed creation gives 0, not the -1 of the increments.
    EXPECT_EQ(Num("date_create_datetime", {1969, 12, 31, 23, 59, 59}), 0);
    g_fSuppressErrors = false;
}

}  // namespace
