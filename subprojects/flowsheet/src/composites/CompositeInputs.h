#pragma once
// The check a composite unit makes on its own inputs before a pass writes them into its
// units. A value outside the range it may take (NaN and +-inf lie outside every range)
// records one error on the composite that names the input, its value and the range, as
// "theta = 1.5 must lie in (0, 1]", so that a user reads the fault on the composite and not
// as a failed solve of the flowsheet around it. Every input is checked, so one run names all
// faulty ones; then done() throws, before anything of the composite has changed, so the
// composite calculates again once the input is put right.
//
//   CompositeInputs check(*this, __PRETTY_FUNCTION__);
//   check("theta", theta, compositeinputs::efficiency);
//   check.done();
#include <limits>
#include <string>

#include "orvan/value/ValueFwd.h"

class Model;

namespace compositeinputs {

// lo .. hi, each end closed or open; an infinite end is open.
struct Range {
  double lo;
  double hi;
  bool loClosed;
  bool hiClosed;

  bool contains(double x) const;
  // "(0, 1]", "[0, inf)".
  std::string text() const;
};

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr Range finite{-inf, inf, false, false};
inline constexpr Range positive{0.0, inf, false, false};
inline constexpr Range nonNegative{0.0, inf, true, false};
inline constexpr Range fraction{0.0, 1.0, true, true};
// Some of the ideal work, never more, never none; a share that must not vanish.
inline constexpr Range efficiency{0.0, 1.0, false, true};

}  // namespace compositeinputs

class CompositeInputs {
public:
  CompositeInputs(Model& unit, const char* function) : unit_(unit), function_(function) {}

  // Records the error on the composite and returns false when the value lies outside.
  bool operator()(const std::string& name, double value, const compositeinputs::Range& range);
  bool operator()(const std::string& name, const Value& value, const compositeinputs::Range& range);
  // ErrorRunTime with every recorded fault when any check failed.
  void done() const;

private:
  Model& unit_;
  const char* function_;
  std::string faults_;
};
