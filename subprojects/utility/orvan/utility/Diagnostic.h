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
  bool logs(int level, int adjustment = 0) const {
    return verbosity_ + verbosityGlobal + adjustment >= level;
  }

private:
  std::int32_t verbosity_ = 0;
};
