/*
 * Accepts a stream state inside the global temperature and pressure bounds as it stands, and one
 * beyond them only when its flash solves without an error code, non-convergence or clipping.
 */
#include "orvan/units/FlashOutcome.h"

#include "orvan/core/SolverNleInterface.h"
#include "orvan/streams/Stream.h"
#include "orvan/value/Value.h"

namespace flashoutcome {

bool flashed(Stream& s, int code) {
  return code == 0 && !s.solver()->nonConverged() && s.clipError().empty();
}

std::string refusedBeyondBounds(Stream& s) {
  const double t = s.Temperature().toDouble(), p = s.Pressure().toDouble();
  if (t >= Tmin.toDouble() && t <= Tmax.toDouble() && p >= Pmin.toDouble() && p <= Pmax.toDouble())
    return {};
  const int code = s.solveFlash(false, false);
  // An empty string means accepted; a clip error takes precedence over the code's message.
  if (flashed(s, code)) return {};
  return s.clipError().empty() ? s.message(code) : s.clipError();
}

}  // namespace flashoutcome
