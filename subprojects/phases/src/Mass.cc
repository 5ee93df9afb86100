/*
 * Keeps the flow and composition of a phase on a mass basis: a total mass flow, mass fractions and
 * component mass flows. A caller sets either the total and the fractions or the component flows,
 * then calls calculateX with the matching mode, which rebuilds the rest. The arithmetic operators
 * and the add and subtract methods work on flows, and those that change single components end in a
 * rebuild from flows. Nothing is rebuilt on a plain write, so the three stay consistent only if
 * that call follows.
 */
#include "orvan/phases/Mass.h"

#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/phases/Composition.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::MassBalanceMode;

namespace Phase {

// Drops the fraction part of a mode and keeps its basis, so Nw gives N and Mw gives M. It is used
// after component flows were edited, when the fractions are out of date and must not serve as
// input.
MassBalanceMode flowonly(const MassBalanceMode& mode) {
  switch (mode) {
    case MassBalanceMode::Nx:
    case MassBalanceMode::Nw:
    case MassBalanceMode::N: return MassBalanceMode::N;
    case MassBalanceMode::Mx:
    case MassBalanceMode::Mw:
    case MassBalanceMode::M: return MassBalanceMode::M;
  }
  throw ErrorSmartEnum(__PRETTY_FUNCTION__, "massbalance", Orvan::Utility::to_string(mode));
}

Mass::Mass(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root)
    : Model(std::move(defaults), id, store, parent, root),
      phaseType_(static_cast<Orvan::Utility::PhaseType>(0)),
      phaseIndex_(static_cast<Orvan::Utility::PhaseIndex>(0)),
      fraction("fraction", "phase fraction", 1.0, "", nullptr),
      mdot("mdot", "mass flow", 10000.0, "kg/h", nullptr) {
  ORVAN_LOG(3, "Entered");
  // Checked before addVariables, which divides by the number of components.
  if (NCOMPONENTS == 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "no components defined");
  addVariables();
  Object::readParameters(store);
  ORVAN_LOG(4, "Done");
}

Mass::~Mass() = default;

void Mass::addVariables() {
  addVariable(fraction);
  addVariable(mdot);
  const double n = NCOMPONENTS;
  // The defaults agree with each other: with 4 components each fraction is 0.25 and each flow 2500
  // kg/h, a quarter of the 10000 kg/h total.
  addComponentVectorVariable(w, "w", "mass fraction", Value(1.0 / n));
  addComponentVectorVariable(mdotcomps, "mdotcomps", "mass flow", Value(10000.0 / n, "kg/h"));
  fraction.setOutput();
  mdot.setOutput();
  for (Quantity& wi : w) wi.setOutput();
}

void Mass::requireComponents(const char* function) {
  if (NCOMPONENTS < 1) throw ErrorRunTime(function, "No components defined");
}

void Mass::requireIndex(const char* function, int k) {
  if (k < 0 || k >= NCOMPONENTS) throw ErrorRunTime(function, std::to_string(k));
}

void Mass::unsupportedMode(const char* function, const MassBalanceMode& mode) {
  throw ErrorSmartEnum(function, "massbalance", Orvan::Utility::to_string(mode));
}

// All values are checked before the first is assigned, so the target is either replaced as a whole
// or left untouched. A composition that is not finite gives a warning, not an exception, and the
// caller goes on with the old one.
void Mass::writeComposition(const char* function, std::vector<Quantity>& target,
                            const char* variable, const std::vector<Value>& values) {
  if (composition::finite(values)) {
    composition::assign(target, values);
    return;
  }
  ORVAN_LOG(3, "Composition not finite, " << variable << " left as it was");
  warnOnce(shorten(function) + ": the composition would not be finite, " + variable +
           " left as it was");
}

// Compares the full text with the warnings already recorded, so a set-up repeated many times
// leaves one entry, while another function or variable name still gets its own.
void Mass::warnOnce(const std::string& message) {
  for (const std::string& recorded : warnings.value)
    if (recorded == message) return;
  setWarning(message);
}

Orvan::Utility::Category Mass::category() const { return Orvan::Utility::Category::phase; }

void Mass::calculate(int) {
  requireComponents(__PRETTY_FUNCTION__);
  // The qualified call runs this class's version even for an object of a derived class that has
  // its own.
  Mass::calculateMw_();
}

void Mass::setup() { requireComponents(__PRETTY_FUNCTION__); }

ObjectiveNleAd* Mass::objectiveFunction() { return nullptr; }

void Mass::setPhaseType(Orvan::Utility::PhaseType type) { phaseType_ = type; }

void Mass::setPhaseIndex(Orvan::Utility::PhaseIndex base, int offset) {
  // The increment works on the by-value copy, and the member is written only once it has returned.
  Orvan::Utility::increment(base, offset);
  phaseIndex_ = base;
}

// Must match what totalFlow, flow and fracs return, since addComponents and subtractComponents
// pick their rebuild from it.
MassBalanceMode Mass::representation() const { return MassBalanceMode::Mw; }

Value& Mass::totalFlow() { return mdot; }

Value& Mass::flow(int i) {
  requireComponents(__PRETTY_FUNCTION__);
  return mdotcomps[i];
}

const Value& Mass::flow(int i) const {
  requireComponents(__PRETTY_FUNCTION__);
  // at() throws on an index out of range, whereas the non-const overload uses an unchecked [].
  return mdotcomps.at(i);
}

Value& Mass::frac(int i) {
  requireComponents(__PRETTY_FUNCTION__);
  return w[i];
}

std::vector<Quantity>& Mass::fracs() {
  requireComponents(__PRETTY_FUNCTION__);
  return w;
}

void Mass::calculateProperties(const Value&, const Value&, bool writeH) {
  requireComponents(__PRETTY_FUNCTION__);
  ORVAN_LOG(3, "Entered with writeH = " << (writeH ? "true" : "false"));
}

// The mode names what is input; the rest is overwritten. Only the two mass modes are accepted
// here, and a molar one throws.
void Mass::calculateX(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered with " << Orvan::Utility::to_string(mode));
    switch (mode) {
      case MassBalanceMode::Mw: calculateMw_(); break;
      case MassBalanceMode::M: calculateM_(); break;
      default: unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// Takes the total and the fractions as given. The fractions are normalised first, because
// otherwise the component flows would not add up to the total: w = {2, 6} with a total of 100
// becomes {0.25, 0.75} and flows of 25 and 75. If the fractions sum to zero, the total stays and
// the component flows are cleared.
void Mass::calculateMw_() try {
  ORVAN_LOG(3, "Entered");
  Value sum(Zero);
  for (const Quantity& wi : w) sum += wi;
  if (sum.toDouble() != 0.0) {
    for (Quantity& wi : w) wi /= sum;
    for (std::size_t i = 0; i < mdotcomps.size(); ++i) mdotcomps[i] = mdot * w[i];
  } else {
    for (Quantity& mi : mdotcomps) mi.clear();
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Takes the component flows as given: 30 and 10 give a total of 40 and fractions 0.75 and 0.25.
// With a zero total there is no share to form, so the fractions are cleared instead of divided by
// zero.
void Mass::calculateM_() try {
  ORVAN_LOG(3, "Entered");
  mdot.clear();
  for (const Quantity& mi : mdotcomps) mdot += mi;
  if (mdot.toDouble() != 0.0) {
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = mdotcomps[i] / mdot;
  } else {
    for (Quantity& wi : w) wi.clear();
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The comparison is exact: one fraction must equal 1 and the others 0. A phase whose fractions are
// all zero is not pure.
bool Mass::isPure() {
  requireComponents(__PRETTY_FUNCTION__);
  bool found = false;
  for (const Quantity& wi : w) {
    const double v = wi.toDouble();
    if (v == 1.0) {
      if (found) return false;
      found = true;
    } else if (v != 0.0) {
      return false;
    }
  }
  return found;
}

Mass& Mass::operator+=(const Mass& other) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    for (int i = 0; i < NCOMPONENTS; ++i) mdotcomps[i] += other.mdotcomps.at(i);
    calculateM_();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

Mass& Mass::operator-=(const Mass& other) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    static const Value zeroFlow(0.0, "kg/s");
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const Quantity& o = other.mdotcomps.at(i);
      // Each component stops at zero instead of going negative, so the new total need not be the
      // difference of the totals: {5, 10} minus {8, 4} leaves {0, 6}, a total of 6 and not 3.
      if (o.toDouble() > mdotcomps[i].toDouble())
        mdotcomps[i] = zeroFlow;
      else
        mdotcomps[i] -= o;
    }
    calculateM_();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

// Scaling leaves the fractions unchanged, so no rebuild is needed. A factor of 0 therefore stops
// the flow but keeps the composition, which calculateM_ would have cleared.
Mass& Mass::operator*=(const Value& factor) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered with factor = " << printed(factor));
    mdot *= factor;
    for (Quantity& mi : mdotcomps) mi *= factor;
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

// Adds the flows of the components from first up to but not including end. Both phases must have
// the same representation, or mass flows would be added to molar ones.
Mass& Mass::addComponents(const Mass& rhs, int first, int end) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    ORVAN_ASSERT(representation() == rhs.representation());
    for (int i = first; i < end; ++i) flow(i) += rhs.flow(i);
    // Rebuilds from the flows just changed. Using representation() directly would take the old
    // fractions as input and overwrite the sums.
    calculateX(flowonly(representation()));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

Mass& Mass::subtractComponents(const Mass& rhs, int first, int end) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    ORVAN_ASSERT(representation() == rhs.representation());
    for (int i = first; i < end; ++i) {
      // A reference into the phase's own storage, so clearing or subtracting below changes the
      // component flow itself.
      Value& mine = flow(i);
      const Value& theirs = rhs.flow(i);
      if (mine < theirs)
        mine.clear();
      else
        mine -= theirs;
    }
    calculateX(flowonly(representation()));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

}  // namespace Phase
