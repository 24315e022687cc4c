#pragma once
// Calendar dates: a date is a real counting days since 30 December 1899 00:00 UTC. The zone
// setting decides whether fields are read and written as local time or as UTC.
#include <cstdint>
#include <ctime>

constexpr double DATE_UNIX_EPOCH_DAY = 25569.0;

extern bool g_DateTimezoneLocal;

double Date_FromSeconds(int64_t seconds);
int64_t Date_ToSeconds(double date);
// Splits a date into calendar fields by the zone setting (or as UTC when utc); false when the
// system cannot.
bool Date_Split(double date, bool utc, struct tm* fields);
bool is_leap_year(int year);
bool date_is_valid(int day, int month, int year);
// Seconds from 1 January 00:00 of year to the given fields; 0 for a negative year.
int64_t GetSecondOfYear(int year, int month, int day, int hour, int minute, int second);

// Registered by the miscellaneous built-ins' routine in their place among its names.
void InitDateFunctions();
