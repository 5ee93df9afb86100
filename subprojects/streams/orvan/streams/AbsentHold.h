#pragma once
// The hold of a one-phase state's absent phase that the two-fluid streams' flashes decide.
#include <cmath>

#include "orvan/value/Value.h"

// A one-phase state's absent phase held at the end of its branch (phase 0: the vapour, 1:
// the liquid, -1: none) at the packing fraction beta. The hold is a decision of the flash
// that found the state: it applies to every evaluation while that flash solves, and after
// it only to an evaluation at the state the flash ended on, where it keeps that state's
// equations met: P and T within the flash solver's step tolerance (a relative 1e-7) of the
// end, which an enclosing solve that polishes the state moves them by (through its scaling,
// to its own tolerance). Anywhere else (a unit's or a flowsheet's later solve at another
// input, the next flash) the stream's equations stand as they are.
struct AbsentHold {
  int phase = -1;
  double beta = 0.0;
  bool flashing = false;
  double endP = 0.0, endT = 0.0;
  int at(const Value& P, const Value& T) const {
    if (phase < 0) return -1;
    return flashing || (near(P.toDouble(), endP) && near(T.toDouble(), endT)) ? phase : -1;
  }
  static bool near(double a, double b) { return std::fabs(a - b) <= 1e-7 * std::fabs(b); }
};
