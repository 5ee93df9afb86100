/*
 * Checks the calendar texts of Timing, which follow a clock function handed to its constructor,
 * and its stopwatch, which does not. The replacement clock reads one shared variable, so a test
 * sets that variable before it asks for a text. The stopwatch tests sleep for real and keep their
 * bounds loose.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "orvan/utility/Timing.h"

namespace {

std::time_t fixedTime = 0;
std::time_t fixedClock() { return fixedTime; }

// The calendar time of a local date and time, in whatever zone the test runs.
std::time_t local(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0: December 2026 is stored as 126 and 11.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime decide whether daylight saving applies on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

struct StampCase {
  std::time_t time;
  std::string full, clock, minute;
};

TEST(Timing, TimeStampTexts) {
  const StampCase cases[] = {
      {local(2026, 12, 15, 23, 5, 9), "20261215-230509", "23:05:09", "20261215-2305"},
      {local(2027, 1, 1, 0, 0, 0), "20270101-000000", "00:00:00", "20270101-0000"},
      {local(2026, 3, 4, 9, 7, 5), "20260304-090705", "09:07:05", "20260304-0907"},
  };
  Timing timing(fixedClock);
  for (const StampCase& c : cases) {
    fixedTime = c.time;
    EXPECT_EQ(timing.yyyymmddhhmmss(), c.full);
    EXPECT_EQ(timing.hhmmss(), c.clock);
    EXPECT_EQ(timing.yyyymmddhhmm(), c.minute);
    EXPECT_EQ(timing.now(), static_cast<int>(c.time));
  }
}

// The texts follow the process's time zone.
TEST(Timing, TextsAreLocalTime) {
  const char* saved = std::getenv("TZ");
  // Copied, since the setenv calls below may invalidate what getenv returned; saved then only
  // tells unset from empty.
  const std::string previous = saved ? saved : "";
  fixedTime = 1797375909;  // 2026-12-15 23:05:09 UTC
  Timing timing(fixedClock);
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(timing.yyyymmddhhmmss(), "20261215-230509");
  setenv("TZ", "XYZ-2", 1);  // two hours east of UTC
  tzset();
  // 23:05:09 plus two hours passes midnight, so the date must move too.
  EXPECT_EQ(timing.yyyymmddhhmmss(), "20261216-010509");
  if (saved)
    setenv("TZ", previous.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(Timing, StopwatchFollowsRealTime) {
  Timing timing;
  const double atStart = timing.elapsed();
  EXPECT_GE(atStart, 0.0);
  EXPECT_LT(atStart, 0.05);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const double later = timing.elapsed();
  EXPECT_GE(later, 0.029);
  EXPECT_LT(later, 5.0);
  timing.restart();
  EXPECT_GE(timing.elapsed(), 0.0);
  EXPECT_LT(timing.elapsed(), later);
}

// A wall clock that jumps (a month end, a clock correction) does not move the stopwatch.
TEST(Timing, StopwatchIgnoresTheCalendarClock) {
  fixedTime = local(2026, 1, 31, 23, 59, 59);
  Timing timing(fixedClock);
  // Two calendar seconds pass here, so a stopwatch run by fixedClock would break the 1.0 bound.
  fixedTime = local(2026, 2, 1, 0, 0, 1);
  EXPECT_GE(timing.elapsed(), 0.0);
  EXPECT_LT(timing.elapsed(), 1.0);
}

TEST(Timing, CopyIsIndependent) {
  Timing a;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Timing b(a);
  // With a shared start time this would reset a as well, losing its 10 ms lead.
  b.restart();
  EXPECT_GT(a.elapsed(), b.elapsed());
}

}  // namespace
