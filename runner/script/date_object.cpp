// The Date object: time values in milliseconds since 1970 UTC, the calendar arithmetic over
// them, Date.parse of ISO date-time texts and toISOString. This layer has no time zone: local
// time is UTC.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "runner/core/conversions.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_text_objects.h"
#include "runner/script/js_throw.h"
#include "runner/script/text_internal.h"

namespace {

// Converts between millisecond time values and calendar fields, and offers the result to scripts
// as Date. Building a time runs from the fields through MakeDay and MakeTime to MakeDate and
// TimeClip; reading one back starts at YearFromTime, on which month and date rest. The constructor
// keeps the time in the object's "[[PrimitiveValue]]" property, where toISOString finds it.
// JS_DateObjectSetup has to run first: it fills g_Nan, the answer of the Make functions to
// non-finite input, and s_datePrototype, which new Date objects are given.
constexpr double kMsPerDay = 86400000.0;
// Days before the first of each month in a common year, January at index 0. Users add the leap day
// themselves from index 2, March, on.
const int kMonthDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

double g_Nan = 0;
VXObjectBase* s_datePrototype = nullptr;

double NaNPattern()
{
    // Sign clear, exponent and fraction bits all ones: a NaN in IEEE 754. Copying the bytes
    // respects the aliasing rules, which a pointer cast would break.
    uint64_t bits = 0x7fffffffffffffffULL;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// x modulo y with the sign of y.
double Mod(double x, double y)
{
    double r = std::fmod(x, y);
    // fmod takes the sign of x, so a remainder of the wrong sign is shifted by one y: Mod(-1, 24)
    // goes from -1 to 23. This keeps clock fields in range before 1970.
    return r != 0 && (r < 0) != (y < 0) ? r + y : r;
}

double Day(double t) { return std::floor(t / kMsPerDay); }
double DaysInYear(double y)
{
    return std::fmod(y, 4) == 0 && (std::fmod(y, 100) != 0 || std::fmod(y, 400) == 0) ? 366 : 365;
}
double DayFromYear(double y)
{
    // Day number of January 1 of y; the floor terms count the leap days since 1970. For 1973 that
    // is 1095 + 1 - 0 + 0 = 1096. For 2001 it is 11315 + 8 - 1 + 1 = 11323: 2000 is taken out as a
    // century and put back by the 400-year rule.
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}
double TimeFromYear(double y) { return kMsPerDay * DayFromYear(y); }
int InLeapYear(double t) { return DaysInYear(YearFromTime(t)) == 366 ? 1 : 0; }
double DayWithinYear(double t) { return Day(t) - DayFromYear(YearFromTime(t)); }

// The time value the constructor and Date.UTC build from their year-to-milliseconds fields.
double FromFields(int argc, RValue* args, double yearDefault)
{
    // The day of the month defaults to 1 because MakeDay counts it from one. Missing or unset
    // arguments leave these values, and those after the seventh are not read.
    double f[7] = {yearDefault, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7 && i < argc; ++i)
        if (!js::IsUnset(args[i])) f[i] = VXGetReal(args, i);
    if (g_fThrownExceptionUnwinding) return 0;
    double year = f[0];
    if (std::isfinite(year)) {
        double y = std::trunc(year);
        // Short years fall in the 1900s: 70 becomes 1970, and 99.9, cut to 99, becomes 1999.
        if (y >= 0 && y <= 99) year = 1900 + y;
    }
    return TimeClip(MakeDate(MakeDay(year, f[1], f[2]), MakeTime(f[3], f[4], f[5], f[6])));
}

double DateGetNow() { return double(std::time(nullptr)) * 1000.0; }

// Reads exactly count decimal digits. Both p and out change only on success, so a failed read
// leaves the caller's default in place. The terminating zero is no digit, which keeps the scan
// inside the text.
bool Digits(const char*& p, int count, int* out)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + (p[i] - '0');
    }
    p += count;
    *out = v;
    return true;
}

// A separator then a field of count digits; on a mismatch nothing is consumed.
bool Field(const char*& p, char sep, int count, int* out)
{
    if (*p != sep) return false;
    const char* q = p + 1;
    if (!Digits(q, count, out)) return false;
    p = q;
    return true;
}

}  // namespace

double YearFromTime(double t)
{
    if (!std::isfinite(t)) return t;
    // The mean Gregorian year gives a guess that the loops correct by whole years. For 1971-01-01,
    // 365 / 365.2425 floors to 0, hence 1970; the second loop then steps to 1971, which starts
    // exactly at t.
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    while (TimeFromYear(y) > t) --y;
    while (TimeFromYear(y + 1) <= t) ++y;
    return y;
}

// Zero-based month, found by comparing the day of the year with the month ends. A leap year moves
// the ends from February's on by one: day 59 is February 29 there (59 < 60) and March 1 otherwise.
double MonthFromTime(double t)
{
    const double d = DayWithinYear(t);
    const int leap = InLeapYear(t);
    if (d < 31) return 0;
    if (d < 59 + leap) return 1;
    for (int m = 2; m < 12; ++m) {
        int next = m + 1 < 12 ? kMonthDays[m + 1] : 365;
        if (d < next + leap) return m;
    }
    return 11;
}

// One-based day of the month. The leap day is subtracted only from March on: in a leap year March
// 1 is day 60, and 60 - 59 + 1 - 1 = 1.
double DateFromTime(double t)
{
    const double d = DayWithinYear(t);
    const int leap = InLeapYear(t);
    const int m = int(MonthFromTime(t));
    if (m == 0) return d + 1;
    if (m == 1) return d - 30;
    return d - kMonthDays[m] + 1 - leap;
}

// Sunday is 0. Day 0, January 1 1970, was a Thursday, hence the 4; day -5 gives Mod(-1, 7) = 6, a
// Saturday.
double WeekDay(double t) { return Mod(Day(t) + 4, 7); }
double LocalTime(double t) { return t; }
double UTC(double t) { return t; }
double HourFromTime(double t) { return Mod(std::floor(t / 3600000.0), 24); }
double MinFromTime(double t) { return Mod(std::floor(t / 60000.0), 60); }
double SecFromTime(double t) { return Mod(std::floor(t / 1000.0), 60); }
double msFromTime(double t) { return Mod(t, 1000); }

double MakeTime(double h, double m, double s, double ms)
{
    if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms)) return g_Nan;
    return std::floor(h) * 3600000.0 + std::floor(m) * 60000.0 + std::floor(s) * 1000.0 + std::floor(ms);
}

double MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return g_Nan;
    const double y = std::floor(year), m = std::floor(month), dt = std::floor(date);
    // Months outside 0 to 11 carry into the year: month -1 of 2021 has floor(-1 / 12) = -1, so ym
    // is 2020 and mn is 11, December.
    const double ym = y + std::floor(m / 12);
    const int mn = int(Mod(m, 12));
    double day = DayFromYear(ym) + kMonthDays[mn];
    if (mn >= 2 && DaysInYear(ym) == 366) day += 1;
    return day + dt - 1;
}

double MakeDate(double day, double time)
{
    if (!std::isfinite(day) || !std::isfinite(time)) return g_Nan;
    return day * kMsPerDay + time;
}

double TimeClip(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return g_Nan;
    return std::floor(t);
}

// Absent fields keep their defaults, so "2020-03" is March 1 at midnight. The time part may follow
// the year, month or day, and an offset is looked for only after minutes.
double JS_DateParseText(const char* text)
{
    const char* p = text ? text : "";
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0, offH = 0, offM = 0;
    char sign = 0;
    if (!Digits(p, 4, &year)) return 0;
    if (Field(p, '-', 2, &month)) Field(p, '-', 2, &day);
    if (Field(p, 'T', 2, &hour)) {
        if (Field(p, ':', 2, &minute)) {
            if (Field(p, ':', 2, &second)) Field(p, '.', 3, &ms);
            if ((*p == '+' || *p == '-') && Field(p, *p, 2, &offH)) {
                // Field has moved p past the sign and two digits, so the sign is three characters
                // back.
                sign = p[-3];
                Field(p, ':', 2, &offM);
            }
        }
    }
    double t = MakeDate(MakeDay(year, month - 1, day), MakeTime(hour, minute, second, ms));
    // The text gives local clock time, and UTC is that minus the offset: 02:00+02:00 becomes 00:00
    // UTC.
    const double offset = offH * 3600000.0 + offM * 60000.0;
    if (sign == '+') t -= offset;
    if (sign == '-') t += offset;
    return t;
}

void JS_DateISOText(double t, char* out, int size)
{
    if (!std::isfinite(t)) {
        std::snprintf(out, size_t(size), "Invalid Date");
        return;
    }
    std::snprintf(out, size_t(size), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int(YearFromTime(t)),
                  int(MonthFromTime(t)) + 1, int(DateFromTime(t)), int(HourFromTime(t)), int(MinFromTime(t)),
                  int(SecFromTime(t)), int(msFromTime(t)));
}

void JS_Date_create(RValue& result, double time)
{
    VXObjectBase* obj = JS_NewPlainObject();
    JS_PrepareObject(obj, s_datePrototype, "Date");
    obj->Add("[[PrimitiveValue]]", time, 0);
    FREE_RValue(&result);
    result = js::ObjectValue(obj);
}

void JS_Date_constructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double t;
    if (argc == 0) {
        t = DateGetNow();
    } else if (argc == 1) {
        if (KIND_RValue(&args[0]) == VALUE_STRING) t = JS_DateParseText(js::TextOf(args[0]));
        else t = VXGetReal(args, 0);
    } else {
        t = FromFields(argc, args, 0);
    }
    JS_Date_create(result, t);
}

// Date called without new: it builds an object just as the constructor does and answers with its
// text. If the conversion to text fails, result is left as it was.
void JS_DateCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    jstext::Val date;
    JS_Date_constructor(date.v, self, other, argc, args);
    std::string text;
    if (!jstext::ToText(&date.v, text)) return;
    jstext::SetText(result, text);
}

void JS_Date_now(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(DateGetNow()); }

void JS_Date_UTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = MakeReal(FromFields(argc, args, 0));
}

void JS_Date_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = MakeReal(argc > 0 ? JS_DateParseText(VXGetString(args, 0)) : 0);
}

void JS_Date_toISOString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    RValue prim = MakeUnset();
    if (obj != nullptr) JS_GetOwnProperty(obj, &prim, "[[PrimitiveValue]]");
    if (js::IsUnset(prim)) JSThrowRangeError("NoMessage");
    // The constructor stores a lone number without TimeClip, so the range has to be tested here,
    // before formatting.
    const double t = KIND_RValue(&prim) == VALUE_REAL ? prim.val : REAL_RValue_Ex(&prim);
    // Beyond every valid time value, so the year never outgrows the buffer.
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15) JSThrowRangeError("Invalid time value");
    char text[1024];
    JS_DateISOText(t, text, sizeof text);
    VXCreateString(&result, text);
}

void JS_DateObjectSetup()
{
    constexpr int kMethod = ERV_Configurable | ERV_Writable;
    g_Nan = NaNPattern();
    VXObjectBase* proto = JS_NewPlainObject();
    JS_PrepareObject(proto, g_VXJSStandardBuiltInObjectPrototype, "Date");
    s_datePrototype = proto;
    static const char* const kMethods[] = {
        "toString",
        "toDateString",
        "toTimeString",
        "toLocaleString",
        "toLocaleDateString",
        "toLocaleTimeString",
        "valueOf",
        "getTime",
        "getFullYear",
        "getUTCFullYear",
        "getMonth",
        "getUTCMonth",
        "getDate",
        "getUTCDate",
        "getDay",
        "getUTCDay",
        "getHours",
        "getUTCHours",
        "getMinutes",
        "getUTCMinutes",
        "getSeconds",
        "getUTCSeconds",
        "getMilliseconds",
        "getUTCMilliseconds",
        "getTimezoneOffset",
        "setTime",
        "setMilliseconds",
        "setUTCMilliseconds",
        "setSeconds",
        "setUTCSeconds",
        "setMinutes",
        "setUTCMinutes",
        "setHours",
        "setUTCHours",
        "setDate",
        "setUTCDate",
        "setMonth",
        "setUTCMonth",
        "setFullYear",
        "setUTCFullYear",
        "toUTCString",
        "toISOString",
        "toJSON",
    };
    for (const char* name : kMethods) {
        JSNativeFn fn = std::strcmp(name, "toISOString") == 0 ? JS_Date_toISOString : JS_Global_unimplemented;
        proto->Add(name, static_cast<VXObjectBase*>(JS_SetupFunction(fn, 0, false)), kMethod);
    }
    // One function object with two entry points: a plain call reaches JS_DateCall and yields text,
    // while m_constructFn serves new and yields an object.
    CScriptRef* ctor = JS_SetupFunction(JS_DateCall, 7, false);
    ctor->m_constructFn = JS_Date_constructor;
    ctor->Add("now", static_cast<VXObjectBase*>(JS_SetupFunction(JS_Date_now, 0, false)), 0);
    ctor->Add("UTC", static_cast<VXObjectBase*>(JS_SetupFunction(JS_Date_UTC, 7, false)), 0);
    ctor->Add("parse", static_cast<VXObjectBase*>(JS_SetupFunction(JS_Date_parse, 0, false)), 0);
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), 0);
    {
        GCContextGuard ctx(ctor);
        js::StoreCell(ctor->InternalGetVXVar(0), js::ObjectValue(proto, kMethod));
    }
    g_pGlobal->Add("Date", static_cast<VXObjectBase*>(ctor), 0);
}
