#pragma once
// The ideal thermodynamic model: ideal gas for vapour phases, ideal mixing of the pure
// components' properties for liquid and solid phases. Every other model derives from it,
// calls its operations for the ideal part and adds its own terms to the same kept results
// (hmol_, smol_, cpmol_, P_, fug_), which is why they are protected.
#include <string_view>
#include <vector>

#include "orvan/phases/GenericInterface.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/Value.h"

namespace Phase {

class Ideal : public GenericInterface, public virtual Diagnostic {
public:
  // The registered name of the creatable phase over this model (PhaseGeneric<Ideal>).
  static constexpr std::string_view phaseTypeName = "PhaseIdeal";

  // Sizes the per-component caches to the component list as it is now: the list must be
  // complete before any model is built.
  Ideal();
  ~Ideal() override;

  void initializeNonPersistents(const Vector& x, const Value& rho, const Value& AMW) override;
  void prepare(const Value& T, const Vector& x) override;
  // ln of the ideal K-value for liquid and solid phases, 0 for vapour phases.
  void preparefugacity(const Value& P, const Value& T, const Vector& x,
                       const Value& sumx) const override;
  const Value& calculate_P_(const Value& rho, const Value& T, const Vector& x,
                            const Value& sumx) const override;
  const Value& calculate_rho_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_H_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_S_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_Cp_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& fugacity(int i) const override;
  Value mu_(const Value& T, const Value& P, const Vector& x) const override;
  Value kappa_(const Value& T, const Value& P, const Vector& x) const override;
  Value sigma_(const Value& T, const Value& P, const Vector& x) const override;

protected:
  mutable double muvv_;               // vapour mixture viscosity of the last vapour mu_, Pa*s
  mutable double lnmul_;              // ln of the liquid mixture viscosity of the last liquid mu_
  mutable std::vector<double> muvi_;  // pure vapour viscosities of the last vapour mu_, Pa*s
  mutable std::vector<double> mwi_;   // molecular weights of the last vapour mu_, kg/kmol
  mutable Value P_;                   // result of calculate_P_
  mutable Value rho_;                 // result of calculate_rho_, kmol/m3
  mutable Value v_;                   // molar volume sum of the last condensed calculate_rho_
  mutable Value rhoi_;                // pure-component molar density in hand
  mutable Value hmol_;                // result of calculate_H_, J/kmol
  mutable Value hi_;                  // pure-component molar enthalpy in hand
  mutable Value smol_;                // result of calculate_S_, J/(kmol*K)
  mutable Value si_;                  // pure-component molar entropy in hand
  mutable Value cpmol_;               // result of calculate_Cp_, J/(kmol*K)
  mutable Value cpi_;                 // pure-component molar heat capacity in hand
  mutable std::vector<Value> fug_;    // ln(fugacity coefficient) per component

  // The per-component caches were sized when the model was built; a list that has grown
  // since would be written past their end.
  void requireComponentCount(const char* function) const;

private:
  Value vaporViscosity(const Value& T, const Value& P, const Vector& x) const;
  Value liquidViscosity(const Value& T, const Vector& x) const;
  Value vaporConductivity(const Value& T, const Value& P, const Vector& x) const;
  Value liquidConductivity(const Value& T, const Vector& x) const;
};

}  // namespace Phase
