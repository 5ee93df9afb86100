/*
 * Keeps a phase's flows and composition consistent on a molar and a mass basis at once. The mode
 * given to calculateX names the input: a total flow with molar or mass fractions, or the component
 * flows of one basis. From it the average molar mass, the other total, both sets of component
 * flows and the remaining fractions are derived, in that order when starting from fractions. The
 * operators edit component flows of one basis and then rebuild from that same basis.
 */
#include "orvan/phases/MassMolar.h"

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::MassBalanceMode;

namespace Phase {

namespace {
const Value& molarMass(int i) { return components[i]->MW(); }
// A total counts as non-zero when it differs from 0 or is not a number.
bool nonZero(const Value& total) { return total.toDouble() != 0.0; }

// Summed as a Value and not as a double, so that derivatives carried by the fractions reach the
// normalised result. It starts from a plain Zero and is meant for fractions, not for flows with a
// unit.
Value sumOf(const std::vector<Quantity>& fractions) {
  Value sum(Zero);
  for (const Quantity& f : fractions) sum += f;
  return sum;
}

// Scales the fractions to sum to 1; false, leaving them as they are, when they sum to zero.
bool normalise(std::vector<Quantity>& fractions) {
  // The sum is taken before the loop, since the divisions change the elements it is made of: {1,
  // 3} becomes {0.25, 0.75}.
  const Value sum = sumOf(fractions);
  if (!nonZero(sum)) return false;
  for (Quantity& f : fractions) f /= sum;
  return true;
}

// Each flow's share of the total; all zero when nothing flows.
void setFractions(std::vector<Quantity>& fractions, const std::vector<Quantity>& flows,
                  const Value& total) {
  // Decided once for the whole list, so that a zero total never becomes a divisor.
  const bool flowing = nonZero(total);
  for (int i = 0; i < NCOMPONENTS; ++i) fractions[i] = flowing ? flows[i] / total : Zero;
}
}  // namespace

MassMolar::MassMolar(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Mass(std::move(defaults), id, store, parent, root),
      mw_(0.0, "kg/kmol"),
      mwinv_(0.0, "kmol/kg"),
      AMW("AMW", "Average molecular weight", 18.0, "kg/kmol", nullptr),
      ndot("ndot", "Molar flow", 10000.0 / 18.0, "kmol/h", nullptr) {
  // The base constructor has already registered the mass variables and read parameters. The molar
  // variables exist only from here on, which is why readParameters runs again below.
  addVariable(AMW);
  addVariable(ndot);
  const double n = NCOMPONENTS;
  addComponentVectorVariable(x, "x", "molar fraction", Value(1.0 / n));
  // The defaults match the mass side: 10000 / 18 kmol/h at an average of 18 kg/kmol is the base
  // class's 10000 kg/h.
  addComponentVectorVariable(ndotcomps, "ndotcomps", "molar flow",
                             Value(10000.0 / 18.0 / n, "kmol/h"));
  Object::readParameters(store);
}

MassMolar::~MassMolar() = default;

// Goes with totalFlow, flow and fracs below, which return the molar variables. All four must stay
// on one basis, because code shared with the mass phase relies on them to rebuild from the right
// flows.
MassBalanceMode MassMolar::representation() const { return MassBalanceMode::Nx; }

Value& MassMolar::totalFlow() { return ndot; }

Value& MassMolar::flow(int i) {
  requireComponents(__PRETTY_FUNCTION__);
  return ndotcomps[i];
}

const Value& MassMolar::flow(int i) const {
  requireComponents(__PRETTY_FUNCTION__);
  return ndotcomps.at(i);
}

Value& MassMolar::frac(int i) {
  requireComponents(__PRETTY_FUNCTION__);
  return x[i];
}

std::vector<Quantity>& MassMolar::fracs() {
  requireComponents(__PRETTY_FUNCTION__);
  return x;
}

void MassMolar::calculate(int) {
  requireComponents(__PRETTY_FUNCTION__);
  calculateNx_();
}

// Whatever the mode does not name is overwritten. After writing mass fractions, for example, Nw or
// Mw must be used, since Nx would replace them with values derived from the old molar fractions.
void MassMolar::calculateX(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered with " << Orvan::Utility::to_string(mode));
    switch (mode) {
      case MassBalanceMode::Nx: calculateNx_(); break;
      case MassBalanceMode::Mx: calculateMx_(); break;
      case MassBalanceMode::Nw: calculateNw_(); break;
      case MassBalanceMode::Mw: calculateMw_(); break;
      case MassBalanceMode::N: calculateN_(); break;
      case MassBalanceMode::M: calculateM_(); break;
      default: unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// The mole-weighted mean, which is right only for fractions that sum to 1: halves of molar masses
// 2 and 18 give 10. The result lives in mw_, which mww also writes, so the returned reference must
// be copied before either is called again.
const Value& MassMolar::mwx() const {
  ORVAN_LOG(3, "Entered");
  mw_.clear();
  for (int i = 0; i < NCOMPONENTS; ++i) mw_ += x.at(i) * molarMass(i);
  ORVAN_LOG(4, "Done, mw_ = " << mw_.value().printFull());
  return mw_;
}

const Value& MassMolar::mww() const {
  ORVAN_LOG(3, "Entered");
  mwinv_.clear();
  // Per unit of mass the moles add up, so the average is the inverse of the sum of w / M: 0.1 / 2
  // + 0.9 / 18 = 0.1, which gives 10. With all fractions zero the sum is zero and the average is
  // cleared instead.
  for (int i = 0; i < NCOMPONENTS; ++i) mwinv_ += w.at(i) / molarMass(i);
  if (nonZero(mwinv_))
    mw_ = 1.0 / mwinv_;
  else
    mw_.clear();
  return mw_;
}

void MassMolar::calculateNx_() try {
  ORVAN_LOG(3, "Entered");
  // Logged before the fractions are normalised, so the log shows the sum as it was given.
  ORVAN_LOG(4, "sumx = " << printed(sumOf(x)));
  if (fromMolarFractions(true)) ORVAN_LOG(4, "mdot = " << printed(mdot));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolar::calculateMx_() try {
  ORVAN_LOG(3, "Entered");
  fromMolarFractions(false);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolar::calculateNw_() try {
  ORVAN_LOG(3, "Entered");
  fromMassFractions(true);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolar::calculateMw_() try {
  ORVAN_LOG(3, "Entered");
  fromMassFractions(false);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Each step needs the one before it: normalised fractions, average, other total, component flows,
// mass fractions. With ndot = 10, x = {1, 1} and molar masses 2 and 18, x becomes {0.5, 0.5}, the
// average 10, mdot 100, the mass flows 10 and 90, and w {0.1, 0.9}. Returns false if the fractions
// sum to zero.
bool MassMolar::fromMolarFractions(bool molarTotalGiven) {
  if (!normalise(x)) {
    clearDerived(molarTotalGiven, w);
    return false;
  }
  AMW = mwx();
  deriveOtherTotal(molarTotalGiven);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    ndotcomps[i] = ndot * x[i];
    mdotcomps[i] = ndotcomps[i] * molarMass(i);
  }
  // With a zero total flow this sets the mass fractions to zero, while the molar fractions given
  // as input remain.
  setFractions(w, mdotcomps, mdot);
  return true;
}

// The mirror image of fromMolarFractions, with the mass flows computed first and the molar flows
// from them. With mdot = 100 and w = {0.1, 0.9} for molar masses 2 and 18, the average is 10, ndot
// is 10 and each molar flow is 5.
void MassMolar::fromMassFractions(bool molarTotalGiven) {
  if (!normalise(w)) {
    clearDerived(molarTotalGiven, x);
    return;
  }
  AMW = mww();
  deriveOtherTotal(molarTotalGiven);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    mdotcomps[i] = w[i] * mdot;
    ndotcomps[i] = mdotcomps[i] / molarMass(i);
  }
  setFractions(x, ndotcomps, ndot);
}

// Reads AMW, so the average must have been updated from the current fractions first.
void MassMolar::deriveOtherTotal(bool molarTotalGiven) {
  if (molarTotalGiven) {
    mdot = ndot * AMW;
  } else if (nonZero(AMW)) {
    ndot = mdot / AMW;
  } else {
    ndot.clear();
  }
}

// Used when the given fractions sum to zero. The given total and the given fractions are left
// alone, so that a later call with a usable composition can still distribute that total.
void MassMolar::clearDerived(bool molarTotalGiven, std::vector<Quantity>& otherFractions) {
  (molarTotalGiven ? mdot : ndot).clear();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    mdotcomps[i].clear();
    ndotcomps[i].clear();
    otherFractions[i].clear();
  }
}

void MassMolar::calculateN_() try {
  ORVAN_LOG(3, "Entered");
  static const Value zero(0.0, "kmol/s");  // built once
  ndot = zero;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    ORVAN_LOG(4, "ndotcomps[" << i << "] = " << ndotcomps[i].value().printFull());
    ndot += ndotcomps[i];
  }
  if (nonZero(ndot)) {
    for (int i = 0; i < NCOMPONENTS; ++i) {
      x[i] = ndotcomps[i] / ndot;
      mdotcomps[i] = ndotcomps[i] * molarMass(i);
    }
    // mwx reads the molar fractions, so it can run only after the loop above has filled them.
    AMW = mwx();
    deriveOtherTotal(true);
    setFractions(w, mdotcomps, mdot);
  } else {
    // No material: equal fractions, so that the phase still has a composition. Component
    // flows that are all zero give zero flows that keep their derivatives: a Newton solve
    // whose unknowns they are sees what a step to a flow feeds.
    bool none = true;
    for (int i = 0; i < NCOMPONENTS; ++i) none = none && ndotcomps[i].toDouble() == 0.0;
    // Reached when the flows cancel without being zero, such as 1 and -1. The component molar
    // flows are kept, but the total and the mass flows are cleared.
    if (!none) ndot.clear();
    mdot.clear();
    const Value equal = One / NCOMPONENTS;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      if (none) {
        mdotcomps[i] = ndotcomps[i] * molarMass(i);
        // Summed from the products rather than left cleared, so the total mass flow also carries
        // their derivatives.
        mdot += mdotcomps[i];
      } else {
        mdotcomps[i].clear();
      }
      x[i] = equal;
      w[i] = equal;
    }
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Molar masses 2 and 18 with flows of 10 and 90 kg/s give w = {0.1, 0.9}, molar flows of 5 each
// and ndot = 10. Unlike calculateN_, a zero total leaves all fractions at zero and not at equal
// shares.
void MassMolar::calculateM_() try {
  ORVAN_LOG(3, "Entered");
  static const Value zero(0.0, "kg/s");  // built once
  mdot = zero;
  for (int i = 0; i < NCOMPONENTS; ++i) mdot += mdotcomps[i];
  if (nonZero(mdot)) {
    for (int i = 0; i < NCOMPONENTS; ++i) {
      w[i] = mdotcomps[i] / mdot;
      ndotcomps[i] = mdotcomps[i] / molarMass(i);
    }
    AMW = mww();
    deriveOtherTotal(false);
    setFractions(x, ndotcomps, ndot);
  } else {
    mdot.clear();
    ndot.clear();
    for (int i = 0; i < NCOMPONENTS; ++i) {
      ndotcomps[i].clear();
      w[i].clear();
      x[i].clear();
    }
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Looks at the molar fractions only and allows for rounding, unlike the exact test of the mass
// phase: {1 - 1e-15, 1e-15} is pure, {1 - 1e-14, 1e-14} is not.
bool MassMolar::isPure() {
  requireComponents(__PRETTY_FUNCTION__);
  constexpr double tolerance = 2.220446049250313e-15;  // ten machine epsilons
  bool found = false;
  for (const Quantity& xi : x) {
    const double v = xi.toDouble();
    if (v > 1.0 - tolerance) {
      if (found) return false;
      found = true;
    } else if (v > tolerance) {
      return false;
    }
  }
  return found;
}

void MassMolar::clearComposition(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    for (int i = 0; i < NCOMPONENTS; ++i) {
      // The switch sits inside the loop, but an unsupported mode throws at the first component,
      // before anything is written. Only the variable of the mode is zeroed; totals and the other
      // variables wait for calculateX.
      switch (mode) {
        case MassBalanceMode::Nx:
        case MassBalanceMode::Mx: x[i] = Zero; break;
        case MassBalanceMode::Nw:
        case MassBalanceMode::Mw: w[i] = Zero; break;
        case MassBalanceMode::N: ndotcomps[i].clear(); break;
        case MassBalanceMode::M: mdotcomps[i].clear(); break;
        default: unsupportedMode(__PRETTY_FUNCTION__, mode);
      }
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// Both bases are scaled by the same factor, so the fractions and the average molar mass stay valid
// without a rebuild, even for a factor of 0.
Mass& MassMolar::operator*=(const Value& factor) {
  try {
    ORVAN_LOG(3, "Entered with factor = " << printed(factor));
    ndot *= factor;
    mdot *= factor;
    for (Quantity& ni : ndotcomps) ni *= factor;
    for (Quantity& mi : mdotcomps) mi *= factor;
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

Mass& MassMolar::operator+=(const Mass& other) {
  try {
    ORVAN_LOG(3, "Entered");
    // Another molar phase is added by moles. A plain mass phase has only mass flows to offer, so
    // the sum is made on that side and the molar side is derived from it.
    if (const auto* molar = dynamic_cast<const MassMolar*>(&other)) {
      for (int i = 0; i < NCOMPONENTS; ++i) {
        const Quantity& theirs = molar->ndotcomps.at(i);
        ORVAN_LOG(4, "Summing " << i << "-th component " << printed(theirs) << " to "
                                << printed(ndotcomps[i]));
        ndotcomps[i] = ndotcomps[i] + theirs;
      }
      calculateN_();
    } else {
      for (int i = 0; i < NCOMPONENTS; ++i) {
        const Quantity& theirs = other.mdotcomps.at(i);
        ORVAN_LOG(4, "Summing " << i << "-th component mass flow " << printed(theirs) << " to "
                                << printed(mdotcomps[i]));
        mdotcomps[i] = mdotcomps[i] + theirs;
      }
      calculateM_();
    }
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

Mass& MassMolar::operator-=(const Mass& other) {
  try {
    ORVAN_LOG(3, "Entered");
    const auto* molar = dynamic_cast<const MassMolar*>(&other);
    // The basis is chosen once and both references follow it, so the loop never mixes molar and
    // mass flows.
    std::vector<Quantity>& mine = molar ? ndotcomps : mdotcomps;
    const std::vector<Quantity>& theirs = molar ? molar->ndotcomps : other.mdotcomps;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const Quantity& removed = theirs.at(i);
      // Components are limited to zero one by one, so removing more than is there leaves none of
      // it and does not reduce the others.
      if (mine[i] < removed)
        mine[i].clear();
      else
        mine[i] = mine[i] - removed;
    }
    // The rebuild must start from the flows that were edited; the other one would overwrite them
    // from the untouched basis.
    if (molar)
      calculateN_();
    else
      calculateM_();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

}  // namespace Phase
