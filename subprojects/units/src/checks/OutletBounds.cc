/*
 * Lets an outlet state within the global temperature and pressure bounds pass without a solve, and
 * one beyond them only if its flash succeeds; otherwise returns the reason.
 */
#include "orvan/units/OutletBounds.h"

#include "orvan/streams/Stream.h"
#include "orvan/value/Value.h"

namespace outletbounds {

std::string refusedBeyondBounds(Stream& s) {
  const double t = s.Temperature().toDouble(), p = s.Pressure().toDouble();
  if (t >= Tmin.toDouble() && t <= Tmax.toDouble() && p >= Pmin.toDouble() && p <= Pmax.toDouble())
    return {};
  s.solveFlash(false, false);
  const FlashOutcome& outcome = s.outcome();
  if (outcome.succeeded()) return {};
  return outcome.message.empty() ? s.message(outcome.code) : outcome.message;
}

}  // namespace outletbounds
