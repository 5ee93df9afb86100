#pragma once

#include <ctime>
#include <memory>
#include <string>

class TimingImplementation;

// Stopwatch and local date and time texts. The stopwatch runs on a monotonic clock, so a
// measurement is never negative and does not jump with the wall clock; the texts and now()
// read the calendar clock, which can be replaced (tests fix it).
class Timing {
public:
  // The calendar clock: seconds since the epoch.
  using WallClock = std::time_t (*)();

  // Starts the stopwatch. Without a clock the system's calendar time is used.
  explicit Timing(WallClock clock = nullptr);
  ~Timing();
  Timing(const Timing& other);
  Timing& operator=(const Timing& other);

  // Starts the stopwatch again.
  void restart();
  // Seconds since construction or the last restart.
  double elapsed() const;

  // The calendar time in seconds since the epoch.
  int now();

  // Local date and time: "20261215-230509", "23:05:09", "20261215-2305".
  std::string yyyymmddhhmmss();
  std::string hhmmss();
  std::string yyyymmddhhmm();

private:
  std::unique_ptr<TimingImplementation> implementation_;
};
