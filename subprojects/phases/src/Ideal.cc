#include "orvan/phases/Ideal.h"

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::PhaseType;
using Orvan::Utility::to_string;

namespace {
// Zero results in the units of the kept values; built on first use, after the unit engine.
const Value& zeroMolarVolume() {
  static const Value v(0.0, "m3/kmol");
  return v;
}
const Value& zeroMolarDensity() {
  static const Value v(0.0, "kmol/m3");
  return v;
}
const Value& zeroEnthalpy() {
  static const Value v(0.0, "J/kmol");
  return v;
}
const Value& zeroEntropy() {
  static const Value v(0.0, "J/(kmol*K)");
  return v;
}
}  // namespace

// The caches start defined: no phase type, no viscosity yet.
Phase::Ideal::Ideal()
    : muvv_(0.0),
      lnmul_(0.0),
      muvi_(static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0), 0.0),
      mwi_(muvi_.size(), 0.0),
      P_(0.0, "Pa"),
      fug_(muvi_.size()) {
  setPhaseType(static_cast<PhaseType>(0));
}

Phase::Ideal::~Ideal() = default;

void Phase::Ideal::initializeNonPersistents(const Vector&, const Value&, const Value&) {}

void Phase::Ideal::prepare(const Value&, const Vector&) {}

void Phase::Ideal::requireComponentCount(const char* function) const {
  if (fug_.size() != static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0))
    throw ErrorRunTime(function, "the component list changed after the model was built");
}

const Value& Phase::Ideal::fugacity(int i) const { return fug_[static_cast<std::size_t>(i)]; }

const Value& Phase::Ideal::calculate_P_(const Value& rho, const Value& T, const Vector&,
                                        const Value& sumx) const try {
  ORVAN_LOG(3, "Entered");
  P_ = sumx * R * T * rho;
  return P_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_rho_(const Value& P, const Value& T, const Vector& x) const
    try {
  ORVAN_LOG(3, "Entered");
  v_ = zeroMolarVolume();
  const PhaseType type = phaseType();
  if (type == PhaseType::vapor) {
    // Ideal gas: the fractions need not add up to 1.
    rho_ = P / R / T;
    return rho_;
  }
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    if (type == PhaseType::liquid)
      rhoi_ = components[i]->rhol(T, P, nullptr);
    else if (type == PhaseType::solid)
      rhoi_ = components[i]->rhos(T, P, nullptr);
    else
      rhoi_ = zeroMolarDensity();
    if (rhoi_ > zeroMolarDensity()) v_ += x[i] / rhoi_;
  }
  // Nothing to add up (no fractions, or no type with a density route): a density cannot
  // be formed, and an infinite one must not pass for a result.
  if (!(v_ > zeroMolarVolume()))
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "no component with a positive fraction and a positive density in phase "
                       "type " +
                           to_string(type));
  rho_ = One / v_;
  return rho_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_H_(const Value& P, const Value& T, const Vector& x) const try {
  const PhaseType type = phaseType();
  ORVAN_LOG(3, "Entered with Pres = " << printed(P) << " Temp = " << printed(T)
                                      << " phaseType = " << to_string(type));
  hmol_ = zeroEnthalpy();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    const char* route = "";
    if (type == PhaseType::vapor) {
      hi_ = components[i]->hv(T, P);
      route = " components[i]->hv = ";
    } else if (type == PhaseType::liquid) {
      hi_ = components[i]->hl(T, P);
      route = " components[i]->hl = ";
    } else if (type == PhaseType::solid) {
      hi_ = components[i]->hs(T, P);
      route = " components[i]->hs = ";
    } else {
      hi_ = zeroEnthalpy();
      route = " h = ";
    }
    ORVAN_LOG(4, "x[" << i << "] = " << printed(x[i]) << route << printed(hi_));
    hmol_ += x[i] * hi_;
  }
  ORVAN_LOG(3, "hmol_ = " << fullText(hmol_));
  return hmol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_S_(const Value& P, const Value& T, const Vector& x) const try {
  ORVAN_LOG(3, "Entered");
  const PhaseType type = phaseType();
  smol_ = zeroEntropy();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    if (type == PhaseType::vapor)
      si_ = components[i]->sv(T, P);
    else if (type == PhaseType::liquid)
      si_ = components[i]->sl(T, P);
    else if (type == PhaseType::solid)
      si_ = components[i]->ss(T, P);
    else
      si_ = zeroEntropy();
    ORVAN_LOG(4, "smol[" << i << "] = " << fullText(si_));
    // Ideal mixing: the fractions enter unnormalised.
    smol_ += x[i] * (si_ - R * log(x[i]));
  }
  ORVAN_LOG(4, "smol_ = " << fullText(smol_));
  return smol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_Cp_(const Value& P, const Value& T, const Vector& x) const
    try {
  ORVAN_LOG(3, "Entered");
  const PhaseType type = phaseType();
  cpmol_ = zeroEntropy();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    if (type == PhaseType::vapor)
      cpi_ = components[i]->cpv(T, P);
    else if (type == PhaseType::liquid)
      cpi_ = components[i]->cpl(T, P);
    else if (type == PhaseType::solid)
      cpi_ = components[i]->cps(T, P);
    else
      cpi_ = zeroEntropy();
    ORVAN_LOG(3, "x[" << i << "] = " << printed(x[i]) << " cpmol = " << printed(cpi_));
    cpmol_ += x[i] * cpi_;
  }
  ORVAN_LOG(3, "Done");
  return cpmol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Phase::Ideal::preparefugacity(const Value& P, const Value& T, const Vector&,
                                   const Value&) const try {
  ORVAN_LOG(3, "Entered");
  const PhaseType type = phaseType();
  const bool condensed = type == PhaseType::liquid || type == PhaseType::solid;
  requireComponentCount(__PRETTY_FUNCTION__);
  // Every component gets its entry, present or not: the streams form K-values of all.
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (condensed)
      fug_[static_cast<std::size_t>(i)] = log(components[i]->kvli(T, P));
    else
      fug_[static_cast<std::size_t>(i)] = Zero;
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
