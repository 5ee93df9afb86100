#pragma once
// Member definitions of Phase::Eos<E>; included only by the files that instantiate a form
// (PhaseVanDerWaals.cc, PhaseKwongRedlichSoave.cc, PhasePengRobinson.cc).
//
// Ideal and the equation of state both know a "rho_" (the density result of the one, the
// density operation of the other): every use here says which.
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Eos.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace Phase {

template <class E>
Eos<E>::Eos() = default;

template <class E>
Eos<E>::~Eos() = default;

template <class E>
void Eos<E>::initializeNonPersistents(const Vector& x, const Value& rho, const Value& Mw) try {
  const char* function = __PRETTY_FUNCTION__;
  Ideal::requireComponentCount(function);
  sumx_ = x.sum();
  // B_ needs no temperature, so a restored phase starts from its stored density.
  EosCubic::Interface::Bmix(x);
  const Value beta = this->B_ * rho / Mw / sumx_;
  // Outside [1e-6, 0.99], and for a density that gives no number, the plain bound.
  if (beta.toDouble() > 0.99)
    this->beta_ = 0.99;
  else if (!(beta.toDouble() >= 1e-6))
    this->beta_ = 1e-6;
  else
    this->beta_ = beta;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class E>
void Eos<E>::prepare(const Value& T, const Vector& x) {
  ORVAN_LOG(3, "Entered");
  Ideal::requireComponentCount(__PRETTY_FUNCTION__);
  EosCubic::Interface::precompute(T, x);
  sumx_ = x.sum();
}

template <class E>
const Value& Eos<E>::calculate_P_(const Value&, const Value& T, const Vector& x,
                                  const Value& sumx) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  Ideal::requireComponentCount(function);
  EosInterface::calculatePressureEos_(T, x, sumx, phaseType(), P_);
  return P_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class E>
const Value& Eos<E>::calculate_rho_(const Value& P, const Value& T, const Vector&) const try {
  ORVAN_LOG(3, "Entered");
  const Value rho = EosCubic::Interface::rho_(this->beta_, sumx_);
  ORVAN_LOG(4, "rho = " << printed(rho));
  EosInterface::calculateResiduals(P, T, sumx_);
  Ideal::rho_ = rho;
  return Ideal::rho_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class E>
const Value& Eos<E>::calculate_H_(const Value& P, const Value& T, const Vector& x) const {
  static const Value zero(0.0, "J/kmol");  // built once
  hmol_ = zero;
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (x[i] > Zero) hmol_ += x[i] * components[i]->hv(T, P);
  hmol_ += this->hResidual_;
  return hmol_;
}

template <class E>
const Value& Eos<E>::calculate_S_(const Value& P, const Value& T, const Vector& x) const {
  ORVAN_LOG(3, "Entered");
  static const Value zero(0.0, "J/kmol/K");  // built once
  smol_ = zero;
  // Ideal mixing with the fractions as passed, as the ideal model does.
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (x[i] > Zero) smol_ += x[i] * (components[i]->sv(T, P) - R * log(x[i]));
  smol_ += this->sResidual_;
  ORVAN_LOG(4, "smol_ = " << smol_.value().printFull());
  return smol_;
}

template <class E>
const Value& Eos<E>::calculate_Cp_(const Value& P, const Value& T, const Vector& x) const {
  static const Value zero(0.0, "J/kmol/K");  // built once
  cpmol_ = zero;
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (x[i] > Zero) cpmol_ += x[i] * components[i]->cpv(T, P);
  cpmol_ += this->cpResidual_;
  return cpmol_;
}

template <class E>
void Eos<E>::preparefugacity(const Value& P, const Value& T, const Vector& x,
                             const Value& sumx) const {
  const char* function = __PRETTY_FUNCTION__;
  static int verbosityLocal = 0;
  try {
    ORVAN_LOG_ADJ(3, verbosityLocal, "Entered");
    Ideal::requireComponentCount(function);
    EosCubic::Interface::preparefugacity_eos(P, T, x, sumx, phaseType(), fug_);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

}  // namespace Phase
