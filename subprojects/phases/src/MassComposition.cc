// The composition set-ups of the mass phase: mass fractions for Mw, component mass flows
// for M. None runs a balance.
#include "ComponentListInterface.h"
#include "Composition.h"
#include "Error.h"
#include "Log.h"
#include "Mass.h"

using Orvan::Utility::MassBalanceMode;
using namespace Phase::composition;

namespace Phase {

void Mass::setEquimolar(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    switch (mode) {
      case MassBalanceMode::Mw:
        writeComposition(__PRETTY_FUNCTION__, w, "w", proportional(molarMasses()));
        break;
      case MassBalanceMode::M:
        writeComposition(__PRETTY_FUNCTION__, mdotcomps, "mdotcomps",
                         inUnit(molarMasses(), "kg/s"));
        break;
      default:
        unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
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
    switch (mode) {
      case MassBalanceMode::Mw:
        writeComposition(__PRETTY_FUNCTION__, w, "w", uniform(n, One / n));
        break;
      case MassBalanceMode::M:
        writeComposition(__PRETTY_FUNCTION__, mdotcomps, "mdotcomps",
                         uniform(n, Value(1.0, "kg/s")));
        break;
      default:
        unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setPure(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    const int n = NCOMPONENTS;
    switch (mode) {
      case MassBalanceMode::Mw:
        writeComposition(__PRETTY_FUNCTION__, w, "w", keyed(n, Zero, k, One));
        break;
      case MassBalanceMode::M:
        writeComposition(__PRETTY_FUNCTION__, mdotcomps, "mdotcomps",
                         keyed(n, Value(0.0, "kg/s"), k, Value(1.0, "kg/s")));
        break;
      default:
        unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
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
    const double others = (n - 1) * impurity;
    switch (mode) {
      case MassBalanceMode::Mw:
        writeComposition(__PRETTY_FUNCTION__, w, "w",
                         keyed(n, Value(impurity), k, One - others));
        break;
      case MassBalanceMode::M:
        writeComposition(__PRETTY_FUNCTION__, mdotcomps, "mdotcomps",
                         keyed(n, Value(impurity, "kg/s"), k, Value(1.0 - others, "kg/s")));
        break;
      default:
        unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setEquimolarNoKey(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    switch (mode) {
      case MassBalanceMode::Mw:
        writeComposition(__PRETTY_FUNCTION__, w, "w", proportional(without(molarMasses(), k)));
        break;
      case MassBalanceMode::M:
        writeComposition(__PRETTY_FUNCTION__, mdotcomps, "mdotcomps",
                         inUnit(without(molarMasses(), k), "kg/s"));
        break;
      default:
        unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setEquimassNoKey(const MassBalanceMode& mode, int k) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    requireIndex(__PRETTY_FUNCTION__, k);
    const int n = NCOMPONENTS;
    switch (mode) {
      case MassBalanceMode::Mw:
        // With a single component, the one left out, the share 1 / (n - 1) goes nowhere.
        writeComposition(__PRETTY_FUNCTION__, w, "w",
                         keyed(n, n > 1 ? One / (n - 1) : Zero, k, Zero));
        break;
      case MassBalanceMode::M:
        writeComposition(__PRETTY_FUNCTION__, mdotcomps, "mdotcomps",
                         keyed(n, Value(1.0, "kg/s"), k, Value(0.0, "kg/s")));
        break;
      default:
        unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::clearComposition(const MassBalanceMode& mode) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    const int n = NCOMPONENTS;
    switch (mode) {
      case MassBalanceMode::Mw:
        writeComposition(__PRETTY_FUNCTION__, w, "w", uniform(n, Zero));
        break;
      case MassBalanceMode::M:
        writeComposition(__PRETTY_FUNCTION__, mdotcomps, "mdotcomps",
                         uniform(n, Value(0.0, "kg/s")));
        break;
      default:
        unsupportedMode(__PRETTY_FUNCTION__, mode);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setSymmetrical(const MassBalanceMode& mode, double blend) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    if (mode != MassBalanceMode::Mw) unsupportedMode(__PRETTY_FUNCTION__, mode);
    writeComposition(__PRETTY_FUNCTION__, w, "w",
                     blended(symmetricalProfile(NCOMPONENTS), blend));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void Mass::setAsymmetrical(const MassBalanceMode& mode, bool rising, double blend) {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    if (mode != MassBalanceMode::Mw) unsupportedMode(__PRETTY_FUNCTION__, mode);
    writeComposition(__PRETTY_FUNCTION__, w, "w",
                     blended(asymmetricalProfile(NCOMPONENTS, rising), blend));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

}  // namespace Phase
