#pragma once
// The one verdict of a flash. Every flash solved alone sets it once, at its end, and every
// caller (the stream's own calculation, a unit that flashes its outlet, the flowsheet that
// flashes a feed) reads it and nothing else: whether the flash found a state, why not (a
// kind and the message), the largest residual at its end against the solver's tolerance,
// and, where the specification is met by several states, those states. The int code the
// flash returns agrees with it: a failure's code is never 0 (a success's is 0, or the
// solver's warning where it stopped otherwise at a point within its tolerance).
#include <string>
#include <utility>
#include <vector>

struct FlashOutcome {
  enum class Kind {
    succeeded,        // a state: every residual at the end within the solver's tolerance
                      // or on the rounding floor of its own evaluation, which the solver
                      // takes as met (largestResidual may then exceed tolerance)
    notConverged,     // the solver stopped short of the tolerance (its code says how)
    notANumber,       // T or P became no number and was clipped to a bound: no state
    refused,          // the end is no state of the model; the message says why
    metSeveralTimes,  // the specification names no single state; states lists them
  };
  // The code of a refusal: a converged end that is no state. Positive, as every failure's
  // code, and none the solver itself returns.
  static constexpr int refusedCode = 10;

  Kind kind = Kind::succeeded;
  int code = 0;
  std::string message;
  double largestResidual = 0.0;
  double tolerance = 0.0;
  // The values of the free variable (T in K for PH and PS, P in Pa for RT) of the states
  // that meet the specification, where it is met more than once.
  std::vector<double> states;

  // A step's refusal of the end as the step returns it: why, of which kind, the states where
  // the specification is met by several, and the code the flash returns with it.
  static FlashOutcome refused(std::string why, Kind kind = Kind::refused,
                              std::vector<double> states = {}, int code = refusedCode) {
    FlashOutcome o;
    o.kind = kind;
    o.code = code;
    o.message = std::move(why);
    o.states = std::move(states);
    return o;
  }

  bool succeeded() const { return kind == Kind::succeeded; }
  // The end is no state for a reason of its own (not the solver's stop).
  bool refusal() const { return kind != Kind::succeeded && kind != Kind::notConverged; }
};
