#pragma once

#include <cstdint>

// Process-wide part of the verbosity sum that decides whether a diagnostic line is written.
// 0 at load time; the library initialiser raises it to 2.
extern std::int32_t verbosityGlobal;

// Per-object verbosity. Classes that can reach it along several paths derive from it
// virtually, so one object holds exactly one verbosity.
class Diagnostic {
public:
  Diagnostic() = default;
  virtual ~Diagnostic();

  void setVerbosity(std::int32_t verbosity) { verbosity_ = verbosity; }
  std::int32_t verbosity() const { return verbosity_; }

  // Whether a line of this level is written for this object; adjustment is the writing
  // function's own offset.
  // The sum is taken in 64 bits: verbosities near the int limits must not wrap around.
  bool logs(int level, int adjustment = 0) const {
    return std::int64_t{verbosity_} + verbosityGlobal + adjustment >= level;
  }

private:
  std::int32_t verbosity_ = 0;
};

// Shifts the global verbosity by a number of levels for the lifetime of the object (louder
// for a check, quieter for the many calculations of a study). The shifted value stops at the
// int limits instead of wrapping, and the destructor takes back exactly the shift that was
// applied, however the scope ends.
class VerbosityShift {
public:
  explicit VerbosityShift(std::int32_t by);
  ~VerbosityShift();
  VerbosityShift(const VerbosityShift&) = delete;
  VerbosityShift& operator=(const VerbosityShift&) = delete;

private:
  std::int64_t applied_;
};
