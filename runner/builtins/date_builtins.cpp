/*
 * Implements the date functions on dates held as a real number of days, and registers them by
 * name. Readers turn a date into seconds and then into struct tm fields through Date_Split, while
 * creation and increments come back through Rebuild and Date_FromSeconds. Spans and comparisons
 * work on the numbers directly, without calendar fields. The shared state is g_DateTimezoneLocal,
 * which picks local time or UTC for creating and reading; increments and the validity check ignore
 * it.
 */
#include "runner/builtins/date_builtins.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/count_limit.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/thread_locale.h"

// True means local time, the setting at start. A change affects how later calls read and build
// fields; date values already handed out stay as they are.
bool g_DateTimezoneLocal = true;

// The instance pointers and the argument count are left unnamed, so a body can use just result and
// args and has to rely on the count given at registration.
#define DATE_BUILTIN(name) static void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

namespace {

// Lengths for a common year, January at index 0; MonthLength puts in the 29 for a leap February.
const int s_monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr double SECONDS_PER_DAY = 86400.0;

// month must be 1 to 12, as it indexes the table unchecked; callers test or derive it first.
int MonthLength(int month, int year) { return month == 2 && is_leap_year(year) ? 29 : s_monthDays[month - 1]; }

// Releases what result held before overwriting it. The number is passed by value, so a caller's
// expression over args is worked out before the release.
void ReturnReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// Turns fields back into seconds by the zone setting (or as UTC); -1 when the system cannot.
time_t Rebuild(struct tm* fields, bool utc) { return utc ? timegm(fields) : mktime(fields); }

bool SplitArg(RValue* args, int n, struct tm* fields) { return Date_Split(VXGetReal(args, n), false, fields); }

// tm_yday counts from 0, so 1 January gives 1 and 31 December gives 365 or 366.
int DayOfYear(const struct tm& fields) { return fields.tm_yday + 1; }

int64_t SecondOfYear(const struct tm& f)
{
    return GetSecondOfYear(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
}

// Gives 1, 0 or -1. If either side is NaN both tests fail and the answer is -1.
double Sign(double a, double b) { return a > b ? 1.0 : (a == b ? 0.0 : -1.0); }

DATE_BUILTIN(F_DateCurrentDateTime) { ReturnReal(result, Date_FromSeconds((int64_t)time(nullptr))); }

DATE_BUILTIN(F_DateCreateDateTime)
{
    struct tm f;
    memset(&f, 0, sizeof f);
    int year = VXGetInt32(args, 0);
    // Years before 1900 are raised to 1900, so the year field is not negative: 1850 becomes 0,
    // 2024 becomes 124.
    f.tm_year = (year < 1900 ? 1900 : year) - 1900;
    f.tm_mon = VXGetInt32(args, 1) - 1;
    f.tm_mday = VXGetInt32(args, 2);
    f.tm_hour = VXGetInt32(args, 3);
    f.tm_min = VXGetInt32(args, 4);
    f.tm_sec = VXGetInt32(args, 5);
    // A negative value has mktime work out for itself whether daylight saving applies on that
    // date; the 0 left by memset would claim standard time.
    f.tm_isdst = -1;
    // Fields out of range are carried over, not refused: month 14 of 2023 comes out as February
    // 2024.
    time_t t = Rebuild(&f, !g_DateTimezoneLocal);
    if (t == (time_t)-1) {
        // The result is set before the error is raised, so it holds 0 whatever VXError does next.
        ReturnReal(result, 0);
        VXError("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        return;
    }
    ReturnReal(result, Date_FromSeconds((int64_t)t));
}

DATE_BUILTIN(F_DateValidDateTime)
{
    int year = VXGetInt32(args, 0), month = VXGetInt32(args, 1), day = VXGetInt32(args, 2);
    int hour = VXGetInt32(args, 3), minute = VXGetInt32(args, 4), second = VXGetInt32(args, 5);
    // Stricter than creation, which carries excess fields over: here 31 April, hour 24 or second
    // 60 gives 0. The fields are checked as numbers, without building a time.
    bool valid = year >= 1970 && date_is_valid(day, month, year) && hour >= 0 && hour <= 23 && minute >= 0 &&
                 minute <= 59 && second >= 0 && second <= 59;
    ReturnReal(result, valid ? 1 : 0);
}

enum DateField { FIELD_YEAR, FIELD_MONTH, FIELD_WEEK, FIELD_DAY, FIELD_HOUR, FIELD_MINUTE, FIELD_SECOND };

// Increments work on UTC fields whatever the zone setting, so a day is always 24 hours.
void Increment(RValue& result, RValue* args, DateField field, const char* name)
{
    struct tm f;
    const int64_t n = VXGetInt64(args, 1);
    // Puts the failure value in place first, so a count that CountIn32Bits turns down leaves -1 as
    // the answer.
    ReturnReal(result, -1);
    if (!CountIn32Bits(name, n)) return;
    if (!Date_Split(VXGetReal(args, 0), true, &f)) {
        ReturnReal(result, -1);
        return;
    }
    // Wide arithmetic: a field pushed past what the calendar fields hold is a date out of range.
    int* target = nullptr;
    // Kept in 64 bits so that the week case can multiply a 32-bit count by 7 without overflow.
    int64_t step = n;
    switch (field) {
    case FIELD_YEAR:
        target = &f.tm_year;
        break;
    case FIELD_MONTH:
        target = &f.tm_mon;
        break;
    case FIELD_WEEK:
        target = &f.tm_mday;
        // The calendar fields have no week, so weeks move the day of the month: 3 weeks add 21 to
        // tm_mday.
        step *= 7;
        break;
    case FIELD_DAY:
        target = &f.tm_mday;
        break;
    case FIELD_HOUR:
        target = &f.tm_hour;
        break;
    case FIELD_MINUTE:
        target = &f.tm_min;
        break;
    case FIELD_SECOND:
        target = &f.tm_sec;
        break;
    }
    int64_t moved = (int64_t)*target + step;
    if (moved < INT_MIN || moved > INT_MAX) {
        ReturnReal(result, -1);
        return;
    }
    *target = (int)moved;
    // timegm carries the moved field into its neighbours. One month after 31 January 2023 is first
    // 31 February, which becomes 3 March; the day is not clamped to the month's end.
    time_t t = Rebuild(&f, true);
    ReturnReal(result, t == (time_t)-1 ? -1.0 : Date_FromSeconds((int64_t)t));
}

DATE_BUILTIN(F_DateIncYear) { Increment(result, args, FIELD_YEAR, "date_inc_year"); }
DATE_BUILTIN(F_DateIncMonth) { Increment(result, args, FIELD_MONTH, "date_inc_month"); }
DATE_BUILTIN(F_DateIncWeek) { Increment(result, args, FIELD_WEEK, "date_inc_week"); }
DATE_BUILTIN(F_DateIncDay) { Increment(result, args, FIELD_DAY, "date_inc_day"); }
DATE_BUILTIN(F_DateIncHour) { Increment(result, args, FIELD_HOUR, "date_inc_hour"); }
DATE_BUILTIN(F_DateIncMinute) { Increment(result, args, FIELD_MINUTE, "date_inc_minute"); }
DATE_BUILTIN(F_DateIncSecond) { Increment(result, args, FIELD_SECOND, "date_inc_second"); }

enum DateGet { GET_YEAR, GET_MONTH, GET_DAY, GET_HOUR, GET_MINUTE, GET_SECOND, GET_WEEKDAY };

// Shared body of the single-field getters. The fields follow the zone setting, so the same date
// can give another hour or day after date_set_timezone; a date that cannot be split gives -1.
void Get(RValue& result, RValue* args, DateGet which)
{
    struct tm f;
    if (!SplitArg(args, 0, &f)) {
        ReturnReal(result, -1);
        return;
    }
    int value = 0;
    switch (which) {
    case GET_YEAR:
        value = f.tm_year + 1900;
        break;
    case GET_MONTH:
        value = f.tm_mon + 1;
        break;
    case GET_DAY:
        value = f.tm_mday;
        break;
    case GET_HOUR:
        value = f.tm_hour;
        break;
    case GET_MINUTE:
        value = f.tm_min;
        break;
    case GET_SECOND:
        value = f.tm_sec;
        break;
    case GET_WEEKDAY:
        // Runs from 0 for Sunday to 6 for Saturday.
        value = f.tm_wday;
        break;
    }
    ReturnReal(result, value);
}

DATE_BUILTIN(F_DateGetYear) { Get(result, args, GET_YEAR); }
DATE_BUILTIN(F_DateGetMonth) { Get(result, args, GET_MONTH); }
DATE_BUILTIN(F_DateGetDay) { Get(result, args, GET_DAY); }
DATE_BUILTIN(F_DateGetHour) { Get(result, args, GET_HOUR); }
DATE_BUILTIN(F_DateGetMinute) { Get(result, args, GET_MINUTE); }
DATE_BUILTIN(F_DateGetSecond) { Get(result, args, GET_SECOND); }
DATE_BUILTIN(F_DateGetWeekday) { Get(result, args, GET_WEEKDAY); }

enum YearCount { COUNT_WEEK, COUNT_DAY, COUNT_HOUR, COUNT_MINUTE, COUNT_SECOND };

// Shared body of the getters that count from the start of the year. Days count from 1, while
// hours, minutes and seconds count those fully passed: 2 January 03:00 is day 2 but hour 97200 /
// 3600 = 27.
void CountInYear(RValue& result, RValue* args, YearCount which)
{
    struct tm f;
    if (!SplitArg(args, 0, &f)) {
        ReturnReal(result, -1);
        return;
    }
    // GetSecondOfYear has no answer for negative years, so every count is 0 for them, the day and
    // week included.
    if (f.tm_year + 1900 < 0) {
        ReturnReal(result, 0);
        return;
    }
    int64_t seconds = SecondOfYear(f);
    double value = 0;
    switch (which) {
    case COUNT_WEEK:
        // Integer division of a day number that starts at 1: 1 to 6 January are week 0, 7 January
        // is week 1, and day 365 is week 52.
        value = DayOfYear(f) / 7;
        break;
    case COUNT_DAY:
        value = DayOfYear(f);
        break;
    case COUNT_HOUR:
        value = (double)(seconds / 3600);
        break;
    case COUNT_MINUTE:
        value = (double)(seconds / 60);
        break;
    case COUNT_SECOND:
        value = (double)seconds;
        break;
    }
    ReturnReal(result, value);
}

DATE_BUILTIN(F_DateGetWeek) { CountInYear(result, args, COUNT_WEEK); }
DATE_BUILTIN(F_DateGetDayOfYear) { CountInYear(result, args, COUNT_DAY); }
DATE_BUILTIN(F_DateGetHourOfYear) { CountInYear(result, args, COUNT_HOUR); }
DATE_BUILTIN(F_DateGetMinuteOfYear) { CountInYear(result, args, COUNT_MINUTE); }
DATE_BUILTIN(F_DateGetSecondOfYear) { CountInYear(result, args, COUNT_SECOND); }

// The difference in days, without sign, times the units in a day. The result keeps its fraction
// and the order of the dates does not matter: 1.5 days apart is 36 hours.
void Span(RValue& result, RValue* args, double factor)
{
    ReturnReal(result, std::fabs(VXGetReal(args, 0) - VXGetReal(args, 1)) * factor);
}

DATE_BUILTIN(F_DateYearSpan) { Span(result, args, 1.0 / 365.25); }
// A month here is a twelfth of 365.25 days, or 30.4375 days, whatever months lie between.
DATE_BUILTIN(F_DateMonthSpan) { Span(result, args, 12.0 / 365.25); }
DATE_BUILTIN(F_DateWeekSpan) { Span(result, args, 1.0 / 7.0); }
DATE_BUILTIN(F_DateDaySpan) { Span(result, args, 1.0); }
DATE_BUILTIN(F_DateHourSpan) { Span(result, args, 24.0); }
DATE_BUILTIN(F_DateMinuteSpan) { Span(result, args, 1440.0); }
DATE_BUILTIN(F_DateSecondSpan) { Span(result, args, 86400.0); }

DATE_BUILTIN(F_DateCompareDateTime) { ReturnReal(result, Sign(VXGetReal(args, 0), VXGetReal(args, 1))); }
// Compares the day numbers alone. Days turn over at midnight UTC in this count, whatever the zone
// setting.
DATE_BUILTIN(F_DateCompareDate) { ReturnReal(result, Sign(VXGetInt32(args, 0), VXGetInt32(args, 1))); }

// The time of day as part of a day: 0.25 is 06:00 UTC. modf keeps the sign, so -1.25 gives -0.25.
double Fraction(double d)
{
    double whole;
    return std::modf(d, &whole);
}

DATE_BUILTIN(F_DateCompareTime)
{
    ReturnReal(result, Sign(Fraction(VXGetReal(args, 0)), Fraction(VXGetReal(args, 1))));
}
DATE_BUILTIN(F_DateDateOf) { ReturnReal(result, VXGetInt32(args, 0)); }
DATE_BUILTIN(F_DateTimeOf) { ReturnReal(result, Fraction(VXGetReal(args, 0))); }

void Text(RValue& result, RValue* args, const char* format)
{
    struct tm f;
    if (!SplitArg(args, 0, &f)) {
        VXCreateString(&result, "invalid time");
        return;
    }
    char buffer[1024];
    size_t n;
    {
        // The locale scope lasts for this block, which holds just the strftime call, because %c,
        // %x and %X take their layout from the locale.
        VXUserLocaleScope locale;
        n = strftime(buffer, sizeof buffer, format, &f);
    }
    // strftime returns 0 when the text does not fit and then leaves the buffer's contents
    // undefined, so ending it at 0 yields an empty string.
    buffer[n < sizeof buffer ? n : 0] = 0;
    VXCreateString(&result, buffer);
}

DATE_BUILTIN(F_DateDateTimeString) { Text(result, args, "%c"); }
DATE_BUILTIN(F_DateDateString) { Text(result, args, "%x"); }
DATE_BUILTIN(F_DateTimeString) { Text(result, args, "%X"); }

DATE_BUILTIN(F_DateDaysInMonth)
{
    struct tm f;
    // A date that cannot be split has 0 days in its month, whereas date_days_in_year answers 365
    // for it.
    ReturnReal(result, SplitArg(args, 0, &f) ? MonthLength(f.tm_mon + 1, f.tm_year + 1900) : 0);
}

DATE_BUILTIN(F_DateDaysInYear)
{
    struct tm f;
    bool leap = SplitArg(args, 0, &f) && is_leap_year(f.tm_year + 1900);
    ReturnReal(result, leap ? 366 : 365);
}

DATE_BUILTIN(F_DateLeapYear)
{
    struct tm f;
    ReturnReal(result, SplitArg(args, 0, &f) && is_leap_year(f.tm_year + 1900) ? 1 : 0);
}

DATE_BUILTIN(F_DateIsToday)
{
    struct tm day, today;
    // Both dates are split by the same zone setting, so "today" is the local day or the UTC day
    // accordingly. A failed split ends the chain and gives 0.
    bool same = SplitArg(args, 0, &day) && Date_Split(Date_FromSeconds((int64_t)time(nullptr)), false, &today) &&
                day.tm_year == today.tm_year && day.tm_mon == today.tm_mon && day.tm_yday == today.tm_yday;
    ReturnReal(result, same ? 1 : 0);
}

// 0 chooses local time and any other number UTC, so setting 5 reads back as 1. The result is left
// untouched.
DATE_BUILTIN(F_DateSetTimezone) { g_DateTimezoneLocal = VXGetInt32(args, 0) == 0; }
DATE_BUILTIN(F_DateGetTimezone) { ReturnReal(result, g_DateTimezoneLocal ? 0 : 1); }

}  // namespace

// The half second makes the way back land on the same second.
double Date_FromSeconds(int64_t seconds) { return ((double)seconds + 0.5) / SECONDS_PER_DAY + DATE_UNIX_EPOCH_DAY; }

int64_t Date_ToSeconds(double date)
{
    // Days from the Unix epoch, as seconds: 25570.5 is 1.5 days past it, or 129600, which is 2
    // January 1970 12:00 UTC.
    double seconds = (date - DATE_UNIX_EPOCH_DAY) * SECONDS_PER_DAY;
    // Out of any calendar's reach (and NaN): the split refuses it rather than overflowing.
    if (!(std::fabs(seconds) < 1e17)) return INT64_MIN;
    // The magnitude is below 1e17 here, which int64_t holds, so the cast is defined and drops the
    // fraction: 10.5 becomes 10.
    return (int64_t)seconds;
}

bool Date_Split(double date, bool utc, struct tm* fields)
{
    int64_t seconds = Date_ToSeconds(date);
    // INT64_MIN cannot be a real answer, since accepted values stay below 1e17 in size, so it can
    // stand for failure.
    if (seconds == INT64_MIN) return false;
    time_t t = (time_t)seconds;
    bool asUtc = utc || !g_DateTimezoneLocal;
    if ((asUtc ? gmtime_r(&t, fields) : localtime_r(&t, fields)) == nullptr) return false;
    // Every reader adds 1900 to the year field: a year past what an int holds is out of range.
    return fields->tm_year <= INT_MAX - 1900;
}

// 2024 and 2000 are leap years, 1900 is not: a century year needs to divide by 400.
bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool date_is_valid(int day, int month, int year)
{
    // The month is tested first; && then keeps a bad month from reaching the table in MonthLength.
    return month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(month, year);
}

int64_t GetSecondOfYear(int year, int month, int day, int hour, int minute, int second)
{
    // A month outside 1 to 12 also gives 0, which keeps the loop below within the table. Day and
    // time are taken as they come.
    if (year < 0 || month < 1 || month > 12) return 0;
    int64_t days = day - 1;
    // Adds the full months before this one: for 1 March 2024 that is 31 + 29 = 60 days, or 5184000
    // seconds.
    for (int m = 1; m < month; ++m) days += MonthLength(m, year);
    return days * 86400 + (int64_t)hour * 3600 + (int64_t)minute * 60 + second;
}

void InitDateFunctions()
{
    // The number is how many arguments the function takes. The bodies read args by index without
    // checking a count, so it must cover the highest index read.
    Function_Add("date_current_datetime", F_DateCurrentDateTime, 0, false);
    Function_Add("date_create_datetime", F_DateCreateDateTime, 6, false);
    Function_Add("date_valid_datetime", F_DateValidDateTime, 6, false);
    Function_Add("date_inc_year", F_DateIncYear, 2, false);
    Function_Add("date_inc_month", F_DateIncMonth, 2, false);
    Function_Add("date_inc_week", F_DateIncWeek, 2, false);
    Function_Add("date_inc_day", F_DateIncDay, 2, false);
    Function_Add("date_inc_hour", F_DateIncHour, 2, false);
    Function_Add("date_inc_minute", F_DateIncMinute, 2, false);
    Function_Add("date_inc_second", F_DateIncSecond, 2, false);
    Function_Add("date_get_year", F_DateGetYear, 1, false);
    Function_Add("date_get_month", F_DateGetMonth, 1, false);
    Function_Add("date_get_week", F_DateGetWeek, 1, false);
    Function_Add("date_get_day", F_DateGetDay, 1, false);
    Function_Add("date_get_hour", F_DateGetHour, 1, false);
    Function_Add("date_get_minute", F_DateGetMinute, 1, false);
    Function_Add("date_get_second", F_DateGetSecond, 1, false);
    Function_Add("date_get_weekday", F_DateGetWeekday, 1, false);
    Function_Add("date_get_day_of_year", F_DateGetDayOfYear, 1, false);
    Function_Add("date_get_hour_of_year", F_DateGetHourOfYear, 1, false);
    Function_Add("date_get_minute_of_year", F_DateGetMinuteOfYear, 1, false);
    Function_Add("date_get_second_of_year", F_DateGetSecondOfYear, 1, false);
    Function_Add("date_year_span", F_DateYearSpan, 2, false);
    Function_Add("date_month_span", F_DateMonthSpan, 2, false);
    Function_Add("date_week_span", F_DateWeekSpan, 2, false);
    Function_Add("date_day_span", F_DateDaySpan, 2, false);
    Function_Add("date_hour_span", F_DateHourSpan, 2, false);
    Function_Add("date_minute_span", F_DateMinuteSpan, 2, false);
    Function_Add("date_second_span", F_DateSecondSpan, 2, false);
    Function_Add("date_compare_datetime", F_DateCompareDateTime, 2, false);
    Function_Add("date_compare_date", F_DateCompareDate, 2, false);
    Function_Add("date_compare_time", F_DateCompareTime, 2, false);
    Function_Add("date_date_of", F_DateDateOf, 1, false);
    Function_Add("date_time_of", F_DateTimeOf, 1, false);
    Function_Add("date_datetime_string", F_DateDateTimeString, 1, false);
    Function_Add("date_date_string", F_DateDateString, 1, false);
    Function_Add("date_time_string", F_DateTimeString, 1, false);
    Function_Add("date_days_in_month", F_DateDaysInMonth, 1, false);
    Function_Add("date_days_in_year", F_DateDaysInYear, 1, false);
    Function_Add("date_leap_year", F_DateLeapYear, 1, false);
    Function_Add("date_is_today", F_DateIsToday, 1, false);
    Function_Add("date_set_timezone", F_DateSetTimezone, 1, false);
    Function_Add("date_get_timezone", F_DateGetTimezone, 0, false);
}
