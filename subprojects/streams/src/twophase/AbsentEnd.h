#pragma once
// The absent phase of a one-phase state of the equation-of-state streams with no root of its
// kind: the vapour fraction on a bound, the phase's raw pressure at its branch's end
// (EosInterface::branchEnd) on the side of P where no root of its kind lies. Its density is
// held at that end, with its derivatives in T and the composition so that the rows stay
// smooth; the split row holds the fraction there.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include <boost/math/tools/roots.hpp>

#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/value/Value.h"

namespace twofluid {

struct AbsentEnd {
  int phase = -1;  // 0: the vapour, 1: the liquid, -1: no phase held
  Value beta;      // the reduced density it is held at
  // With no phase held beside a one-phase state, the end of the branch its root lies on.
  double end = std::numeric_limits<double>::quiet_NaN();
  Phase::EosInterface* eos = nullptr;  // the held phase's equation
};

// The root of its kind of an absent phase that has one (absentEnd_ gives its branch's end) at
// w as the stream holds it (sw kmol): the scan's point (EosInterface::ownBranch) where it is a
// root to 1e-10 of P, else the single root between the branch's outer edge and its end (the
// scan misses it where the raw pressure rises little above P), else the scan's point.
inline double absentRoot(Phase::EosInterface& eos, const Value& P, const Value& T, const Vector& w,
                         const Value& sw, bool vapour, double end, double scanned) {
  const Phase::EosInterface::Untouched untouched(eos);
  try {
    eos.precompute(T, w);
    const double p = P.toDouble();
    auto excess = [&](double beta) { return eos.eos(T, Value(beta), sw).toDouble() - p; };
    if (scanned > 0.0 && std::fabs(excess(scanned)) <= 1e-10 * p) return scanned;
    if (!(end > 0.0 && end < 1.0)) return scanned;
    const double top = eos.densestBeta();
    double lo = vapour ? 1e-12 : end, hi = vapour ? end : top - 1e-12 * (top - end);
    const double flo = excess(lo), fhi = excess(hi);
    if (!(flo <= 0.0 && fhi >= 0.0)) return scanned;
    std::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(
        excess, lo, hi, flo, fhi, boost::math::tools::eps_tolerance<double>(), iterations);
    return std::fabs(excess(a)) <= std::fabs(excess(b)) ? a : b;
  } catch (std::exception&) {  // an Error among them
    return scanned;
  }
}

}  // namespace twofluid
