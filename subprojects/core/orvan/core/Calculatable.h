#pragma once

#include <cstdint>

// The one operation the solution machinery asks of every element of a flowsheet graph,
// vertex or edge.
class Calculatable {
public:
  enum SolutionMode : std::int32_t {
    automatic = 0,     // simultaneous where the flowsheet supports it, else sequential
    sequential = 1,    // unit after unit
    simultaneous = 2,  // all equations together
    onePass = 3        // one pass through the units, to evaluate residuals
  };

  virtual ~Calculatable();

  // level is handed down by the caller and only shows in the callee's log lines.
  virtual void go(SolutionMode mode, int level) = 0;
};
