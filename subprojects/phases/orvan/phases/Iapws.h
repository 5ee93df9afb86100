#pragma once
// The thermodynamic model of pure water and steam after IAPWS-95. Every property comes from
// the dimensionless Helmholtz energy phi(delta, tau) = phi0 + phir, with delta = rho/rhoc
// and tau = Tc/T, evaluated with its first derivatives in delta and tau in one pass on
// derivative records (DerivativeRecords.h). Each record entry also carries the solver's
// derivatives, so the slopes of every property along T and delta reach the Jacobian.
//
// The reduced density delta_ is an unknown of the stream's flash (IapwsInterface): the
// model never solves for it. Only prepare and calculate_P_ evaluate phi at the current
// (delta_, T); enthalpy, entropy, heat capacity and fugacity reuse that evaluation, so a
// caller asks for the pressure first, as the streams and phases do.
//
// The phase is pure water whatever the composition: the composition vector is never read,
// and only the entry of the component "H2O" gets a fugacity coefficient. A component list
// without "H2O" is refused at construction, because the model would report water's
// properties for material that holds none.
//
// Sections: the coefficient table and the Helmholtz function with its twins are in
// src/iapws95/IapwsHelmholtz.cc, the model's operations in src/iapws95/Iapws.cc, the
// search for a phase's own density branch (start values and the end check) in
// src/iapws95/IapwsBranch.cc.
#include <cstdint>
#include <string_view>

#include "orvan/phases/DerivativeRecords.h"
#include "orvan/phases/IapwsInterface.h"
#include "orvan/phases/Ideal.h"

namespace Phase {

// The specific gas constant of water, kJ/(kg*K).
inline constexpr double Riapws = 0.46151805;

class Iapws : public Ideal, public IapwsInterface {
public:
  static constexpr std::string_view phaseTypeName = "PhaseIapws";

  // The coefficients of the formulation. Arrays keep the published term numbers: entry 0
  // exists and is never read. Terms 52-54 are entries 1-3 of the Gaussian arrays, terms 55
  // and 56 entries 1-2 of the non-analytic ones.
  struct Data {
    double nIdeal[9];
    double gammaIdeal[9];
    std::int32_t c[52];
    std::int32_t d[52];
    double t[52];
    double n[52];
    std::int32_t tGauss[4];
    std::int32_t betaGauss[4];
    double nGauss[4];
    double gammaGauss[4];
    double bNonAnalytic[3];
    double nNonAnalytic[3];
    double CNonAnalytic[3];
    double DNonAnalytic[3];
    std::int32_t dGauss;
    std::int32_t alphaGauss;
    std::int32_t epsilonGauss;
    double aNonAnalytic;
    double BNonAnalytic;
    double ANonAnalytic;
    double betaNonAnalytic;
    double Rgas;  // kJ/(kg*K); the model reads Riapws
    double M;     // kg/kmol
    double rhoc;  // kg/m3
    double Tc;    // K
    double Pc;    // Pa, of the saturation correlations (22.055 MPa)
    Data();
  };
  static const Data data_;

  Iapws();
  ~Iapws() override;

  // delta_ := rho/rhoc from the phase's stored mass density (kg/m3).
  void initializeNonPersistents(const Vector& x, const Value& rho, const Value& Mw) override;
  // Evaluates phi at (delta_, T) once delta_ is positive.
  void prepare(const Value& T, const Vector& x) override;
  // ln(phi) of water from the last pressure evaluation, referred to P for a liquid whose
  // model pressure is above P; 0 for every other component.
  void preparefugacity(const Value& P, const Value& T, const Vector& x,
                       const Value& sumx) const override;
  // Evaluates phi at (delta_, T) and returns R_w (1 + delta phir_delta) rhoc delta T, Pa;
  // the density argument plays no part.
  const Value& calculate_P_(const Value& rho, const Value& T, const Vector& x,
                            const Value& sumx) const override;
  // rhoc/M delta_, kmol/m3.
  const Value& calculate_rho_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_H_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_S_(const Value& P, const Value& T, const Vector& x) const override;
  // cp by forward differences of the pressure and energy (relative step 1e-6); the records
  // are evaluated at the base point again before it returns, so properties asked after it
  // do not depend on whether cp was asked.
  const Value& calculate_Cp_(const Value& P, const Value& T, const Vector& x) const override;

  // delta_ := the density where the pressure equals P on the branch of a phase of that type
  // at T (any type but vapour counts as liquid), found from the ideal-gas density for a
  // vapour and from the saturated-liquid fit for a liquid; where the branch never reaches
  // P, its end nearest to P. Sets the ranges of the unknown for T (IapwsInterface).
  void estimate(const Value& P, const Value& T, Orvan::Utility::PhaseType type) override;
  // delta_ := the root of its branch at (P, T) when that lies within 1e-6 of it.
  void settleAt(const Value& P, const Value& T, Orvan::Utility::PhaseType type) override;
  // Refuses a delta_ where dP/ddelta <= 0, and below the critical temperature a vapour
  // denser or a liquid lighter than the critical density.
  std::string offBranch(const Value& T, const Vector& x, const Value& sumx,
                        Orvan::Utility::PhaseType type) const override;

  // phi0 and phir as plain functions.
  double aphiig(double delta, double tau) const;
  double aphir(double delta, double tau) const;
  // The same sums on derivative records: value and the gradient along the seeds of the
  // delta and tau records (copies; the caller's records stay as they are).
  void ad_aphiig(DERIV_TYPE_IAPWS* result, DERIV_TYPE_IAPWS delta, DERIV_TYPE_IAPWS tau) const;
  void ad_aphir(DERIV_TYPE_IAPWS* result, DERIV_TYPE_IAPWS delta, DERIV_TYPE_IAPWS tau) const;

  // The residual record of the last evaluation.
  const DERIV_TYPE_IAPWS& phir() const { return adPhir_; }
  const DERIV_TYPE_IAPWS& phiig() const { return adPhiig_; }
  // 322 kg/m3.
  static const Value& rhoc();

  // The model's own saturation fits, in plain doubles (not IAPWS auxiliary equations):
  // saturated-liquid density (kg/m3), vapour pressure (Pa), saturation temperature (K).
  static double saturatedLiquidRho(double T);
  static double saturatedLiquidPressure(double T);
  double saturatedLiquidTemperature(double P) const;

  // The model's pressure (Pa) and its slope dP/ddelta (Pa) at (delta, T) in plain doubles;
  // the model's own records are left as they are.
  double pressureAt(double delta, double T) const;
  double slopeAt(double delta, double T) const;
  // The molar enthalpy (J/kmol) and entropy (J/(kmol*K)) at (delta, T) in plain doubles, as
  // calculate_H_ and calculate_S_ give them; the model's own records are left as they are.
  double enthalpyAt(double delta, double T) const;
  double entropyAt(double delta, double T) const;
  // The reduced density where the branch of a phase of that type at T below the critical
  // temperature ends (dP/ddelta = 0), on the branch's side: the liquid's is found from a
  // compressed liquid down, the vapour's from a dilute gas up.
  double spinodalDensity(double T, Orvan::Utility::PhaseType type) const;
  // The reduced density of estimate.
  double branchDensity(double P, double T, Orvan::Utility::PhaseType type) const;
  // ln(phi) of water at (delta, T) in plain doubles, at the model's own pressure.
  double lnPhiAt(double delta, double T) const;
  // The model's saturation temperature at P (Pa): from the fit, the temperature where the
  // roots of both branches have equal fugacities; just below Tc at and above the critical
  // pressure.
  double saturationTemperature(double P) const;
  // offBranch at (delta, T).
  std::string offBranchAt(double delta, double T, Orvan::Utility::PhaseType type) const;

private:
  // phir and its gradient at (delta, T) on records of their own.
  DERIV_TYPE_IAPWS residualAt(double delta, double T) const;
  // The records at (delta, tau) as the adDelta_ and adTau_ values hold them.
  void evaluate() const;
  // Sets the two independent records from delta_ and T, refusing a state without a
  // positive reduced density and temperature, then evaluates.
  void evaluateAt(const Value& T, const char* function) const;

  mutable DERIV_TYPE_IAPWS adPhiig_;
  mutable DERIV_TYPE_IAPWS adPhir_;
  mutable DERIV_TYPE_IAPWS adDelta_;
  mutable DERIV_TYPE_IAPWS adTau_;
  mutable GenericActive<double> deltaPhirDelta_;
  mutable Value umol_;
};

}  // namespace Phase
