#pragma once
// The thermodynamic model of a fluid phase after the PC-SAFT equation of state: pressure,
// density and the fugacity coefficients from EosPcsaft at the packing fraction beta_,
// everything else (enthalpy, entropy, heat capacity, transport) from the ideal model, with
// no residual part. The stream's flash holds beta_ as an unknown and drives it until
// calculate_P_ equals the stream's pressure; estimate starts it from the ideal density.
//
// The parameter store holds at most 9 components: building a model over a longer
// component list is refused with an Error.
#include <string_view>

#include "orvan/phases/EosPcsaft.h"
#include "orvan/phases/Ideal.h"

namespace Phase {

class Pcsaft : public Ideal, public EosPcsaft {
public:
  static constexpr std::string_view phaseTypeName = "PhasePcsaft";

  // Sizes the parameter store to the component list (k_ij of the components already in
  // use are kept); betavm = pi/(3 sqrt 2), the close packing of equal spheres, betalm = 0.
  Pcsaft();
  ~Pcsaft() override;

  // A restored phase starts from the fixed start values of EosPcsaft::estimate: its
  // stored density would need the parameters of a state not yet prepared.
  void initializeNonPersistents(const Vector& x, const Value& rho, const Value& Mw) override;
  void prepare(const Value& T, const Vector& x) override;
  // The fugacities at beta_ and the state of the last prepare.
  void preparefugacity(const Value& P, const Value& T, const Vector& x,
                       const Value& sumx) const override;
  // The pressure at beta_; the density argument plays no part.
  const Value& calculate_P_(const Value& rho, const Value& T, const Vector& x,
                            const Value& sumx) const override;
  // The density at beta_ and the composition of the last precompute; the arguments are not
  // read.
  const Value& calculate_rho_(const Value& P, const Value& T, const Vector& x) const override;
  // precompute(T, x), then beta_ from the ideal model's density at (P, T, x) for the
  // model's own phase type; the type argument is not read. A liquid whose start lies where
  // the equation's pressure is below P is moved up in steps of 0.01 until it reaches P (at
  // most to 0.7).
  void estimate(const Value& P, const Value& T, const Vector& x,
                Orvan::Utility::PhaseType type) override;
  // No residual caloric part.
  void calculateResiduals(const Value& P, const Value& T, const Value& sumx) const override;
};

}  // namespace Phase
