/*
 * Keeps a stopwatch on the monotonic clock apart from calendar readings, so setting the system
 * time does not disturb elapsed(). The calendar methods take a fresh reading each time, from the
 * clock handed in at construction or else from the system, and leave it in the private part.
 * Threads that share an object therefore need a lock around them.
 */
#include "orvan/utility/Timing.h"

#include <chrono>
#include <cstdio>

// The private part: stopwatch start, the calendar clock and the last time read for texts.
class TimingImplementation {
public:
  explicit TimingImplementation(Timing::WallClock clock) : clock_(clock) {}

  // The stopwatch reading in seconds on the monotonic clock.
  static double now() {
    using namespace std::chrono;
    // The clock's zero point is not specified, so only the difference of two readings has a
    // meaning.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

  std::time_t readCalendar() {
    calendarTime_ = clock_ ? clock_() : std::time(nullptr);
    return calendarTime_;
  }

  // The local broken-down time of a fresh calendar reading.
  const std::tm& readLocal() {
    const std::time_t t = readCalendar();
    // The reentrant form fills this object's own buffer instead of one shared by the process. The
    // reference returned shows new values after the next reading.
    localtime_r(&t, &localTime_);
    return localTime_;
  }

  double start = 0.0;

private:
  Timing::WallClock clock_;
  std::time_t calendarTime_ = 0;
  std::tm localTime_{};
};

Timing::Timing(WallClock clock) : implementation_(std::make_unique<TimingImplementation>(clock)) {
  restart();
}

// The private class is complete at this point, which unique_ptr needs in order to delete it.
Timing::~Timing() = default;

// The copy gets a private part of its own with the same start, so its stopwatch runs on from there
// and a restart of one leaves the other alone.
Timing::Timing(const Timing& other)
    : implementation_(std::make_unique<TimingImplementation>(*other.implementation_)) {}

Timing& Timing::operator=(const Timing& other) {
  // Copies into the existing private part, so no memory is allocated.
  if (this != &other) *implementation_ = *other.implementation_;
  return *this;
}

void Timing::restart() { implementation_->start = TimingImplementation::now(); }

double Timing::elapsed() const { return TimingImplementation::now() - implementation_->start; }

int Timing::now() { return static_cast<int>(implementation_->readCalendar()); }

std::string Timing::yyyymmddhhmmss() {
  const std::tm& t = implementation_->readLocal();
  char text[64];
  // tm counts years from 1900 and months from zero: tm_year 99 and tm_mon 0 print as 199901.
  std::snprintf(text, sizeof text, "%d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::string Timing::hhmmss() {
  const std::tm& t = implementation_->readLocal();
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::string Timing::yyyymmddhhmm() {
  const std::tm& t = implementation_->readLocal();
  char text[64];
  std::snprintf(text, sizeof text, "%d%02d%02d-%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min);
  return text;
}
