/*
 * Runs a stream's balances in a fixed order: calculateX has updateFlash settle the phase
 * separation, calculateXnoFlash turns the phase fractions into phase flows and compositions, and
 * only then are properties evaluated, the total phase's last. Called alone, calculateXnoFlash
 * works from the fractions the phases already hold.
 */
#include <string>
#include <vector>

#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::to_string;

namespace {

// 1000 and 10 * sqrt of the double machine epsilon.
constexpr double flowTolerance = 2.220446049250313e-13;
constexpr double fractionTolerance = 1.4901161193847656e-07;

}  // namespace

void Stream::calculateX(const MassBalanceMode& mode) try {
  ORVAN_LOG(3, "Entered for " << fullTag() << " of type " << type()
                              << " with MassBalanceMode = " << to_string(mode));
  ORVAN_LOG(4, "Now calculating phase separation balances");
  updateFlash();
  ORVAN_LOG(4, "Perform the mass balances for the phases");
  calculateXnoFlash(mode);
  ORVAN_LOG(4, "Now computing P- and T-dependent properties for the phases");
  // A single-phase stream has its total phase as its only phase, so the last call below covers it.
  if (vphases_ + lphases_ + sphases_ >= 2) {
    for (Phase::Mass* phase : phases()) {
      if (phase == nullptr) continue;
      // A phase that holds nothing (no solid in a solid-bearing stream) has no composition
      // to evaluate and adds nothing to the totals: its properties stay as they are.
      if (!(phase->fraction > Zero)) continue;
      ORVAN_LOG(4, "Now processing " << to_string(phase->phaseIndex()));
      phase->calculateProperties(P, T, true);
    }
  }
  ORVAN_LOG(4, "Now computing total properties for the total phase");
  // The torn copy of a cut stream carries its enthalpy across the cut: kept.
  Tphase->calculateProperties(P, T, cutsource.value.empty());
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Stream::calculateXnoFlash(const MassBalanceMode& mode) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  Tphase->calculateX(mode);
  const Value& F = Tphase->totalFlow();
  // A flow within 2.2e-13 of zero only warns, whatever its sign: -1e-14 counts as no flow, -1e-12
  // is an error.
  if (F.toDouble() < -flowTolerance)
    setError("negative material flow");
  else if (F.toDouble() <= flowTolerance)
    setWarning("zero material flow");

  std::vector<Phase::Mass*> listed;
  for (Phase::Mass* phase : phases())
    if (phase) listed.push_back(phase);
  if (listed.size() < 2) return;

  const MassBalanceMode representation = Tphase->representation();
  Value sum = Zero;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    Phase::Mass* phase = listed[k];
    ORVAN_LOG(4, "Now processing " << to_string(phase->phaseType()));
    // Without flow the phases share equally, 0.5 each for two. The test is for exactly zero: a
    // flow of 1e-14 draws the warning above but keeps its fractions.
    if (F.toDouble() == 0.0) phase->fraction = One / static_cast<double>(listed.size());
    phase->totalFlow() = F * phase->fraction;
    phase->calculateX(representation);
    const double fraction = phase->fraction.toDouble();
    if (k + 1 < listed.size()) {
      if (fraction < -fractionTolerance)
        setError("negative phase fraction in Stream::calculateXnoFlash");
      if (fraction > 1.0 + fractionTolerance)
        setError("phase fraction larger than one in Stream::calculateXnoFlash");
      sum += phase->fraction;
    } else {
      // The last phase takes the remainder, whatever it held before: 0.5 and 0.3 leave 0.2. A sum
      // of 1 + 1e-8 passes and leaves -1e-8, which calculateX skips as an empty phase.
      if (sum.toDouble() > 1.0 + fractionTolerance) setError("sum of phase fractions exceeds one");
      phase->fraction = One - sum;
    }
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
