#include "orvan/phases/Pcsaft.h"

#include <cmath>
#include <string>
#include <utility>

#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::PhaseType;

namespace Phase {

Pcsaft::Pcsaft() try {
  ORVAN_LOG(3, "Entered");
  betavm_ = 0.7404804896930609;
  betalm_ = 0.0;
  if (NCOMPONENTS > NC)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "a PC-SAFT phase holds at most 9 components, not " +
                                                std::to_string(NCOMPONENTS));
  resize(NCOMPONENTS);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Pcsaft::~Pcsaft() = default;

void Pcsaft::initializeNonPersistents(const Vector&, const Value&, const Value&) {
  beta_ = phaseType() == PhaseType::vapor ? Value(1e-5) : Value(0.5);
}

void Pcsaft::prepare(const Value& T, const Vector& x) try {
  ORVAN_LOG(3, "Entered");
  Ideal::requireComponentCount(__PRETTY_FUNCTION__);
  EosPcsaft::precompute(T, x);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Pcsaft::preparefugacity(const Value& P, const Value& T, const Vector& x,
                             const Value& sumx) const try {
  ORVAN_LOG(3, "Entered");
  Ideal::requireComponentCount(__PRETTY_FUNCTION__);
  // The phase's fugacities are those at beta_: where the last pressure was at another
  // packing fraction (the flash moved beta_ since), the pressure at beta_ comes first.
  if (pressureAtState_ && packing.val() != beta_.toDouble()) EosPcsaft::pressure(beta_);
  EosPcsaft::preparefugacity_eos(P, T, x, sumx, phaseType(), fug_);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Pcsaft::calculate_P_(const Value&, const Value& T, const Vector& x,
                                  const Value& sumx) const try {
  ORVAN_LOG(3, "Entered");
  EosPcsaft::calculatePressureEos_(T, x, sumx, phaseType(), P_);
  return P_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Pcsaft::calculate_rho_(const Value&, const Value&, const Vector&) const try {
  ORVAN_LOG(3, "Entered");
  // At beta_ itself, not at the packing fraction of the last pressure: a density
  // specification reads it before the pressure is formed at the flash's new beta_.
  Value rho = EosPcsaft::rho_(beta_, One);
  if (!std::isfinite(rho.toDouble()))
    throw ErrorRunTime(__PRETTY_FUNCTION__, "the density is not finite at packing fraction " +
                                                std::to_string(beta_.toDouble()));
  Ideal::rho_ = std::move(rho);
  ORVAN_LOG(4, "rho = " << printed(Ideal::rho_));
  return Ideal::rho_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Pcsaft::estimate(const Value& P, const Value& T, const Vector& x, PhaseType) try {
  ORVAN_LOG(3, "Entered");
  EosPcsaft::precompute(T, x);
  const Value rho = Ideal::calculate_rho_(P, T, x);
  EosPcsaft::setbeta(rho);
  // The ideal liquid's density can fall where the equation's pressure is negative (between
  // the spinodals), and there the bounded pressure is flat: the flash would find no slope
  // towards the liquid root. A liquid starts on the dense branch instead, where the
  // pressure reaches the set-point: the flash's liquid is not the composition estimated at
  // (equal fractions), and a start where the pressure is merely positive lies inside its loop
  // (pure CO2 at 210 K and 30 MPa: 0.194, from which the first Newton step takes it onto the
  // gas branch, whose top of 2.3 MPa meets no root and turns the steps about it).
  if (phaseType() == PhaseType::liquid) {
    double eta = beta_.toDouble();
    if (!(eta > 0.0 && eta < 1.0)) eta = 0.5;
    while (eta < 0.7 && EosPcsaft::pressure(Value(eta)).toDouble() < P.toDouble()) eta += 0.01;
    if (eta != beta_.toDouble()) beta_ = Value(eta);
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Pcsaft::calculateResiduals(const Value&, const Value&, const Value&) const {}

}  // namespace Phase
