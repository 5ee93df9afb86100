// The composition set-ups of the mass phase: mass fractions for Mw, component mass flows
// for M. None runs a balance.
#include "orvan/core/ComponentListInterface.h"
#include "orvan/phases/Composition.h"
#include "orvan/phases/Mass.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::MassBalanceMode;
using namespace Phase::composition;

namespace Phase {

// Callers prepare both forms of the same mixture and the mode picks the one written. The total and
// the other form keep their old values until calculateX is called with that mode. The function
// name passed in is that of the public setter, so warnings and errors point there.
void Mass::writeMassSetUp(const char* function, const MassBalanceMode& mode,
                          const std::vector<Value>& fractions, const std::vector<Value>& flows) {
  switch (mode) {
    case MassBalanceMode::Mw: writeComposition(function, w, "w", fractions); break;
    case MassBalanceMode::M: writeComposition(function, mdotcomps, "mdotcomps", flows); break;
    default: unsupportedMode(function, mode);
  }
}

// Equal moles mean masses in the ratio of the molar masses. For molar masses 2 and 18 the mass
// fractions stand 1 to 9, and the flows are 2 and 18 kg/s, which is 1 kmol/s of each.
void Mass::setEquimolar(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    writeMassSetUp(__PRETTY_FUNCTION__, mode, proportional(molarMasses()),
                   inUnit(molarMasses(), "kg/s"));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setEquimass(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    const int n = NCOMPONENTS;
    // The flows are 1 kg/s per component and not a share of 1 kg/s, so with 4 components the
    // fractions are 0.25 but the flows add up to 4 kg/s.
    writeMassSetUp(__PRETTY_FUNCTION__, mode, uniform(n, One / n), uniform(n, Value(1.0, "kg/s")));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setPure(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    // The index is checked before any list is built, so a wrong one throws and leaves the
    // composition as it was.
    requireIndex(__PRETTY_FUNCTION__, k);
    const int n = NCOMPONENTS;
    writeMassSetUp(__PRETTY_FUNCTION__, mode, keyed(n, Zero, k, One),
                   keyed(n, Value(0.0, "kg/s"), k, Value(1.0, "kg/s")));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setImpure(const MassBalanceMode& mode, int k, double impurity) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    const int n = NCOMPONENTS;
    // What the other components take together is removed from component k, so the sum stays 1:
    // with 4 components and an impurity of 0.01 they take 0.03 and k gets 0.97. The share of k
    // stays non-negative only for impurities up to 1 / (n - 1).
    const double others = (n - 1) * impurity;
    writeMassSetUp(__PRETTY_FUNCTION__, mode, keyed(n, Value(impurity), k, One - others),
                   keyed(n, Value(impurity, "kg/s"), k, Value(1.0 - others, "kg/s")));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// An equimolar mixture of all components except k. For molar masses 2, 18 and 30 with k = 1, the
// other two get mass flows of 2 and 30 kg/s, or fractions in the ratio 1 to 15.
void Mass::setEquimolarNoKey(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    writeMassSetUp(__PRETTY_FUNCTION__, mode, proportional(without(molarMasses(), k)),
                   inUnit(without(molarMasses(), k), "kg/s"));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// With 3 components and k = 0 the fractions are 0, 0.5 and 0.5, while the flows are 0, 1 and 1
// kg/s, a total of n - 1 kg/s.
void Mass::setEquimassNoKey(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    const int n = NCOMPONENTS;
    // With a single component, the one left out, the share 1 / (n - 1) goes nowhere.
    writeMassSetUp(__PRETTY_FUNCTION__, mode, keyed(n, n > 1 ? One / (n - 1) : Zero, k, Zero),
                   keyed(n, Value(1.0, "kg/s"), k, Value(0.0, "kg/s")));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// Zeroes only the fractions or only the component flows. A following calculateX differs by mode:
// Mw keeps the total and clears the component flows, while M brings the total to zero and clears
// the fractions.
void Mass::clearComposition(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    const int n = NCOMPONENTS;
    writeMassSetUp(__PRETTY_FUNCTION__, mode, uniform(n, Zero), uniform(n, Value(0.0, "kg/s")));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setSymmetrical(const MassBalanceMode& mode, double blend) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    // The profile consists of fractions and has no counterpart in flows, so M is refused here
    // although the other set-ups accept it.
    if (mode != MassBalanceMode::Mw) unsupportedMode(__PRETTY_FUNCTION__, mode);
    writeComposition(__PRETTY_FUNCTION__, w, "w", blended(symmetricalProfile(NCOMPONENTS), blend));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setAsymmetrical(const MassBalanceMode& mode, bool rising, double blend) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    // Refused before the profile is computed, so the fractions are unchanged when this throws.
    if (mode != MassBalanceMode::Mw) unsupportedMode(__PRETTY_FUNCTION__, mode);
    writeComposition(__PRETTY_FUNCTION__, w, "w",
                     blended(asymmetricalProfile(NCOMPONENTS, rising), blend));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

}  // namespace Phase
