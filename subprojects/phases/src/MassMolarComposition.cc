// The composition set-ups of the molar phase, in all six modes: Nx and Mx write the molar
// fractions, Nw and Mw the mass fractions, N the component molar flows and M the component
// mass flows. None runs a conversion.
#include <string>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/phases/Composition.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::MassBalanceMode;
using namespace Phase::composition;

namespace Phase {

namespace {
// The variable written in a mode; anything else was refused before.
enum class Column { x, w, N, M };

// The default branch also catches values that are no mode at all, so known() has to be asked
// first.
Column column(const MassBalanceMode& mode) {
  switch (mode) {
    case MassBalanceMode::Nx:
    case MassBalanceMode::Mx: return Column::x;
    case MassBalanceMode::Nw:
    case MassBalanceMode::Mw: return Column::w;
    case MassBalanceMode::N: return Column::N;
    default: return Column::M;
  }
}

// Relies on the six modes being numbered 1 to 6 without a gap. A change to that numbering, or a
// further mode, has to be followed here and in column().
bool known(const MassBalanceMode& mode) {
  const int m = static_cast<int>(mode);
  return m >= 1 && m <= 6;
}

// 1 / (n - 1) for every component but one; nothing to share with a single component.
Value shareWithoutOne(int n) { return n > 1 ? One / (n - 1) : Zero; }

// Element k cleared: value and derivatives 0 in the element's own unit.
std::vector<Value> withCleared(const std::vector<Value>& values, int k, const Quantity& element) {
  // Works on a copy, so the phase's own element is not changed while the list is being prepared.
  Value cleared(element);
  cleared.clear();
  return replaced(values, k, cleared);
}
}  // namespace

// Gives the list to write together with its name for the warning text. An unsupported mode throws
// here, before the setters compute any value.
std::vector<Quantity>& MassMolar::target(const char* function, const MassBalanceMode& mode,
                                         const char*& variable) {
  if (!known(mode)) unsupportedMode(function, mode);
  switch (column(mode)) {
    case Column::x: variable = "x"; return x;
    case Column::w: variable = "w"; return w;
    case Column::N: variable = "ndotcomps"; return ndotcomps;
    case Column::M: break;
  }
  // The mass flow case leaves the switch and ends here, so that every path returns a reference.
  variable = "mdotcomps";
  return mdotcomps;
}

// Every mode describes the same mixture. For molar masses 2 and 18 that is x = {0.5, 0.5}, mass
// fractions in the ratio 1 to 9, molar flows of 1 kmol/s each, or mass flows of 2 and 18 kg/s.
void MassMolar::setEquimolar(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    const char* variable = nullptr;
    std::vector<Quantity>& t = target(__PRETTY_FUNCTION__, mode, variable);
    const int n = NCOMPONENTS;
    std::vector<Value> values;
    switch (column(mode)) {
      case Column::x: values = uniform(n, One / n); break;
      case Column::w: values = proportional(molarMasses()); break;
      case Column::N: values = uniform(n, Value(1.0, "kmol/s")); break;
      case Column::M: values = inUnit(molarMasses(), "kg/s"); break;
    }
    writeComposition(__PRETTY_FUNCTION__, t, variable, values);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MassMolar::setEquimass(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    const char* variable = nullptr;
    std::vector<Quantity>& t = target(__PRETTY_FUNCTION__, mode, variable);
    const int n = NCOMPONENTS;
    std::vector<Value> values;
    switch (column(mode)) {
      // Equal masses hold moles in inverse ratio to the molar masses: 1/2 to 1/18 for molar masses
      // 2 and 18, so the molar fractions stand 9 to 1.
      case Column::x: values = proportional(inverseMolarMasses()); break;
      case Column::w: values = uniform(n, One / n); break;
      case Column::N:
        // 1 kg/s of each component, as a molar flow.
        values = inUnit(inverseMolarMasses(), "kmol/s");
        break;
      case Column::M: values = uniform(n, Value(1.0, "kg/s")); break;
    }
    writeComposition(__PRETTY_FUNCTION__, t, variable, values);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MassMolar::setPure(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    const int n = NCOMPONENTS;
    // Tested before the mode, so if both are wrong the index is what gets reported. The message
    // also states the number of components.
    if (k < 0 || k >= n)
      throw ErrorRunTime(__PRETTY_FUNCTION__, "Wrong component index = " + std::to_string(k) +
                                                  "  NCOMPONENTS = " + std::to_string(n));
    const char* variable = nullptr;
    std::vector<Quantity>& t = target(__PRETTY_FUNCTION__, mode, variable);
    std::vector<Value> values;
    switch (column(mode)) {
      case Column::x:
      // A pure component has fraction 1 on either basis, so both kinds of fraction share one list.
      case Column::w: values = keyed(n, Zero, k, One); break;
      case Column::N: values = keyed(n, Value(0.0, "kmol/s"), k, Value(1.0, "kmol/s")); break;
      case Column::M: values = keyed(n, Value(0.0, "kg/s"), k, Value(1.0, "kg/s")); break;
    }
    writeComposition(__PRETTY_FUNCTION__, t, variable, values);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MassMolar::setImpure(const MassBalanceMode& mode, int k, double impurity) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    const char* variable = nullptr;
    std::vector<Quantity>& t = target(__PRETTY_FUNCTION__, mode, variable);
    const int n = NCOMPONENTS;
    // The same numbers serve as fractions or as flows. With 5 components and an impurity of 0.02,
    // component k gets 0.92 and the sum is 1, so the flows total 1 kmol/s or 1 kg/s. The impurity
    // is a molar or a mass share depending on the mode, so the mixtures differ between the two.
    const double main = 1.0 - (n - 1) * impurity;
    std::vector<Value> values;
    switch (column(mode)) {
      case Column::x:
      case Column::w: values = keyed(n, Value(impurity), k, Value(main)); break;
      case Column::N: values = keyed(n, Value(impurity, "kmol/s"), k, Value(main, "kmol/s")); break;
      case Column::M: values = keyed(n, Value(impurity, "kg/s"), k, Value(main, "kg/s")); break;
    }
    writeComposition(__PRETTY_FUNCTION__, t, variable, values);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MassMolar::setEquimolarNoKey(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    const char* variable = nullptr;
    std::vector<Quantity>& t = target(__PRETTY_FUNCTION__, mode, variable);
    const int n = NCOMPONENTS;
    std::vector<Value> values;
    switch (column(mode)) {
      // With 3 components and k = 2 this gives 0.5, 0.5 and 0.
      case Column::x: values = keyed(n, shareWithoutOne(n), k, Zero); break;
      case Column::w: values = proportional(without(molarMasses(), k)); break;
      case Column::N:
        // The other components get 1 kmol/s each, while the flow of k becomes a zero in the unit
        // it already has.
        values = withCleared(uniform(n, Value(1.0, "kmol/s")), k, ndotcomps[k]);
        break;
      case Column::M: values = inUnit(without(molarMasses(), k), "kg/s"); break;
    }
    writeComposition(__PRETTY_FUNCTION__, t, variable, values);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MassMolar::setEquimassNoKey(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    const char* variable = nullptr;
    std::vector<Quantity>& t = target(__PRETTY_FUNCTION__, mode, variable);
    const int n = NCOMPONENTS;
    std::vector<Value> values;
    switch (column(mode)) {
      // Component k is taken out before the shares are formed, so the remaining molar fractions
      // are set by the other components alone.
      case Column::x: values = proportional(without(inverseMolarMasses(), k)); break;
      case Column::w: values = keyed(n, shareWithoutOne(n), k, Zero); break;
      case Column::N:
        // Here each remaining component carries 1 kg/s, written in moles: a molar mass of 2 gives
        // 0.5 kmol/s. The entry of k is replaced after the conversion.
        values = withCleared(inUnit(inverseMolarMasses(), "kmol/s"), k, ndotcomps[k]);
        break;
      case Column::M: values = withCleared(uniform(n, Value(1.0, "kg/s")), k, mdotcomps[k]); break;
    }
    writeComposition(__PRETTY_FUNCTION__, t, variable, values);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// Shared by the two profile setters, which pass their own names so that errors and warnings refer
// to them.
void MassMolar::writeProfile(const char* function, const MassBalanceMode& mode,
                             const std::vector<double>& profile, double blend) {
  // Only the four modes with fractions are allowed. The check is needed because target() would
  // accept N and M, and the profile's plain numbers would then be written as flows.
  if (!known(mode) || column(mode) == Column::N || column(mode) == Column::M)
    unsupportedMode(function, mode);
  const char* variable = nullptr;
  std::vector<Quantity>& t = target(function, mode, variable);
  writeComposition(function, t, variable, blended(profile, blend));
}

void MassMolar::setSymmetrical(const MassBalanceMode& mode, double blend) try {
  ORVAN_LOG(3, "Entered");
  // The profile is computed before the mode is checked inside writeProfile, but nothing is stored
  // until that check has passed.
  writeProfile(__PRETTY_FUNCTION__, mode, symmetricalProfile(NCOMPONENTS), blend);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolar::setAsymmetrical(const MassBalanceMode& mode, bool rising, double blend) try {
  ORVAN_LOG(3, "Entered");
  // The direction matters only for building the profile; from there on the path is the same as for
  // the symmetrical one, so x or w is written according to the mode.
  writeProfile(__PRETTY_FUNCTION__, mode, asymmetricalProfile(NCOMPONENTS, rising), blend);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

}  // namespace Phase
