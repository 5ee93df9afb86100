#pragma once
// The thermodynamic model of a fluid phase that follows a cubic equation of state E
// (Phase::EosCubic::VanDerWaals, KwongRedlichSoave or PengRobinson): the ideal model for
// the ideal-gas part and the transport properties, E for pressure, density, the residual
// properties and the fugacity coefficients at the reduced density beta_.
//
// The model never solves for beta_: the stream's flash holds it as an unknown and drives
// it until calculate_P_ equals the stream's pressure. calculate_rho_ also forms the
// residual properties, which calculate_H_, calculate_S_ and calculate_Cp_ add to the
// ideal-gas parts, so the density comes first at a state (as the phases ask for it).
//
// Every property is the ideal gas at (T, P) plus the residual of E relative to it, for
// vapour and liquid alike: the residual of a liquid root already holds the condensation,
// which the pure liquid routes would count a second time.
//
// The member definitions are in src/cubic/EosDefinitions.h; each form is instantiated once
// in its own file (PhaseVanDerWaals.cc, ...), see PhaseCubic.h.
#include <string_view>

#include "orvan/phases/EosCubic.h"
#include "orvan/phases/Ideal.h"

namespace Phase {

template <class E>
class Eos : public Ideal, public E {
public:
  // The phase over this model is registered under its form's name ("PhasePengRobinson").
  static constexpr std::string_view phaseTypeName = E::phaseTypeName;

  Eos();
  ~Eos() override;

  // Starts beta_ from the phase's stored mass density (kg/m3) and average molecular
  // weight (kg/kmol), clipped into [1e-6, 0.99]; a density that gives no number starts low.
  void initializeNonPersistents(const Vector& x, const Value& rho, const Value& Mw) override;
  void prepare(const Value& T, const Vector& x) override;
  void preparefugacity(const Value& P, const Value& T, const Vector& x,
                       const Value& sumx) const override;
  // The pressure at the current beta_; the density argument plays no part.
  const Value& calculate_P_(const Value& rho, const Value& T, const Vector& x,
                            const Value& sumx) const override;
  // sumx_*beta_/B_ of the last prepare; the composition passed is not read.
  const Value& calculate_rho_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_H_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_S_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_Cp_(const Value& P, const Value& T, const Vector& x) const override;

  // The sum of the composition of the last prepare or initializeNonPersistents.
  const Value& sumx() const { return sumx_; }

private:
  Value sumx_;
};

}  // namespace Phase
