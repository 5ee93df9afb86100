#pragma once
// The PC-SAFT equation of state (hard-sphere, hard-chain and dispersion terms; no
// association) for up to PcsaftParameters::NC components. Its reduced density beta_ is the
// packing fraction eta. A state is built in three steps, each using what the earlier ones
// left in the working storage:
//   precompute(T, x)      the parameters at T and x (diameters, pair tables, zeta'_n, the
//                         dispersion coefficients a_n, b_n and their x-derivatives, D1, D2);
//   pressure(eta)         contact values, pressure and dP/deta (the pressure bounded
//                         below by Ppositive);
//   preparefugacity_eos   the residual Helmholtz energy and the fugacity coefficients.
// Everything that depends on T, x or eta is an automatic-derivative number, so the results
// carry their derivatives into the flash. The composition is normalised in precompute: a
// mixture's density, pressure and ln phi do not depend on the amount passed. Units: Angstrom, K,
// molecules per cubic Angstrom inside; Pa and kmol/m3 outside.
//
// The operations of the interface that nothing prepares for this model (deosdV, deosdT,
// Tcriticalmechanical, the Helmholtz operations) raise an Error.
#include <string>
#include <vector>

#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/value/GenericActive.h"
#include "orvan/value/Value.h"

namespace Phase {

// base^exponent for plain numbers, and the active power for an active base.
double pow_dd(const double* base, const double* exponent);
GenericActive<double> pow_dd(const GenericActive<double>* base, const double* exponent);

class EosPcsaft : public PcsaftParameters, public virtual EosInterface {
public:
  using Active = GenericActive<double>;

  EosPcsaft();
  ~EosPcsaft() override;

  // eta_c of each component's segment number, mixed linearly with the composition of the
  // last precompute (normalised there) and divided by sumx.
  const Value& betac(const Value& sumx) const override;
  // beta_ = 1e-5 for a vapour, 0.5 for a liquid or solid.
  void estimate(const Value& P, const Value& T, const Vector& x,
                Orvan::Utility::PhaseType type) override;
  // Refuses a beta_ where the pressure falls with the packing fraction, and below the
  // mixture's pseudo-critical temperature (sum x_i Tc_i) a vapour denser or a liquid
  // lighter than betac: the flash's end check, as the cubic equations have it. Above it a
  // liquid lighter than betac/2 (a gas's density) is refused too.
  std::string offBranch(const Value& T, const Vector& x, const Value& sumx,
                        Orvan::Utility::PhaseType type) const override;
  // 0: the pressure row of PC-SAFT takes the raw pressure at every density and refuses no
  // slope.
  Value slopeMargin(const Value& T, const Value& sumx) const override;
  // Where dP/deta falls to 0 on the type's side of betac, at any temperature (PC-SAFT has
  // no mechanical-critical temperature); betac itself where the pressure rises there.
  BranchSearch searchBranchEnd(const Value& T, const Vector& x, const Value& sumx,
                               Orvan::Utility::PhaseType type) const override;
  // Refused (ErrorRunTime) when the store's count is not the component count or a
  // component has m <= 0, sigma <= 0 or epsilon/k < 0 (unset parameters included). Where the
  // state held was formed from the same T, x and parameters, to the bit and in the same form
  // of the derivative context, it is that state already: nothing is formed again (a phase's
  // prepare, its pressure and the end of its branch all install the flash's T and x).
  void precompute(const Value& T, const Vector& x) const override;
  // The molar density (kmol/m3) of the packing fraction beta at the last precompute.
  Value rho_(const Value& beta, const Value& sumx) const override;
  Value eos(const Value& T, const Value& beta, const Value& sumx) const override;
  // dP/deta of the last pressure.
  Value deosdbeta(const Value& T, const Value& beta, const Value& sumx) const override;
  Value deosdV(const Value& T, const Value& beta, const Value& sumx) const override;
  Value deosdT(const Value& T, const Value& beta, const Value& sumx) const override;
  Value Tcriticalmechanical(const Value& sumx) const override;
  // The packing fraction of spheres in close packing, pi / (3 sqrt 2): the equation's
  // pressure stays finite up to 1, but no fluid is packed denser.
  double densestBeta() const override { return 0.7404804896930609; }
  // The pressure of pressure(eta) (bounded below by Ppositive) on the values alone, with
  // the same operations in the same order, so equal to it bit for bit; the working storage
  // is left as it was.
  double rawPressure(const Value& T, double eta) const override;
  // With dP/deta of pressure(eta) (deosdbeta) into slope, alike.
  double rawPressure(const Value& T, double eta, double& slope) const override;
  double rawSlope(const Value& T, double eta, const Value& sumx) const override;
  // The pressure of eos (sumx is not read), alike.
  double rawEos(const Value& T, double eta, const Value& sumx) const override;
  // pressure(eta), density() and preparefugacity_eos (Qf_eos__, Qphieos_) on the values
  // alone, with the same operations in the same order, so equal to them bit for bit; the
  // working storage is left as it was.
  bool lnphiPlain(double eta, std::vector<double>& lnphi, double& rho) const override;
  // ln phi of every component at the state of the last precompute and pressure; where no
  // pressure followed that precompute (a phase copied or restored, prepared and asked for
  // its fugacities at once), the pressure at beta_ is evaluated first. The arguments other
  // than lnphi are not read.
  void preparefugacity_eos(const Value& P, const Value& T, const Vector& x, const Value& sumx,
                           Orvan::Utility::PhaseType type,
                           std::vector<Value>& lnphi) const override;
  Value helmholtz(const Value& sumx, const Value& T, const Value& beta) const override;
  Value helmholtzi(const Value& sumx, const Value& T, const Value& beta, int i) const override;
  Value helmholtzT(const Value& sumx, const Value& T, const Value& beta) const override;
  Value helmholtzT2(const Value& sumx, const Value& T, const Value& beta) const override;

  // The pressure (Pa) at the packing fraction eta, which must lie in (0, 1), bounded below by
  // Ppositive (the fugacities' ln Z reads that); with onBranch, where it rises with the
  // density, as the equation gives it.
  Value pressure(const Value& eta, bool onBranch = false) const;
  // The pressure and dP/deta of rawPressure; NaN (both) where pressure(eta) throws.
  double pressureAndSlope_(double eta, double& slope) const;
  // The molar density (kmol/m3) of the last pressure's packing fraction.
  Value density() const;
  // beta_ from a molar density (kmol/m3) at the composition of the last precompute.
  void setbeta(const Value& rho);
  // precompute(T, x), then the pressure at beta_ into P, a liquid's on its branch as the
  // equation gives it. No mechanical-critical handling.
  void calculatePressureEos_(const Value& T, const Vector& x, const Value& sumx,
                             Orvan::Utility::PhaseType type, Value& P) const;

  // The critical packing fraction of a pure component with segment number m.
  static double etaCritical(double m);

  // Working storage (tables sized for NC; pairs at i + NC*j, coefficients at k + NC*n).
  mutable double segments[NC] = {};
  mutable double epsilonMix[NC * NC] = {};
  mutable double sigmaMix[NC * NC] = {};
  // sigmaMix cubed; the three pair tables depend on the parameters alone and are formed
  // again only where the parameters in use differ from those they were formed from
  // (pairsFrom_, its count pairsCount_; -1: none yet).
  mutable double sigmaMix3[NC * NC] = {};
  mutable double pairsFrom_[3 * NC + NC * NC] = {};
  mutable int pairsCount_ = -1;
  // etaCritical of each component's segment number, formed with the pair tables.
  mutable double etaCritical_[NC] = {};
  mutable Active temperature;
  mutable Active fractions[NC];
  mutable Active packing;
  mutable Active coefADx[7 * NC];
  mutable Active coefBDx[7 * NC];
  mutable Active dispersionSum1;
  mutable Active dispersionSum2;
  mutable Active coefA[7];
  mutable Active coefB[7];
  mutable Active zetaPerRho[4];
  mutable Active diameterRatio[NC * NC];
  mutable Active diameters[NC];
  const double pi = 3.14159265359;
  const double avogadro = 6.022045e23;
  const double boltzmann = 8.31441 / 6.022045e23;
  mutable Active pressureResult;
  mutable Active pressureDerivative;
  mutable Active contactRdf[NC * NC];
  mutable Active fugacityCoefficients[NC];
  mutable Active residualHelmholtz;
  // Whether a pressure followed the last precompute: pressureResult, pressureDerivative,
  // contactRdf and packing then belong to its T and x.
  mutable bool pressureAtState_ = false;

  // Whether the parameters in use are those the pair tables were formed from, and the
  // tables formed where they are not.
  bool pairsCurrent_() const;
  void formPairs_() const;
  // Qpertpar_ where no direction of derivatives exists: on the values alone.
  int QpertparValues_() const;

  // The equations; each works on the members above.
  int Qpertpar_() const;
  int Qp_eos__() const;
  int Qf_eos__() const;
  int Qphieos_() const;

protected:
  // The working storage that depends on T, x or eta, with the base's members (the pair
  // tables depend on the parameters alone, which no probe changes).
  void keepState_() override;
  void putBackState_() override;

private:
  // The copy of keepState_.
  struct Kept {
    Active temperature, packing, dispersionSum1, dispersionSum2, pressureResult, pressureDerivative,
        residualHelmholtz;
    Active fractions[NC], diameters[NC], fugacityCoefficients[NC];
    Active coefADx[7 * NC], coefBDx[7 * NC], coefA[7], coefB[7], zetaPerRho[4];
    Active diameterRatio[NC * NC], contactRdf[NC * NC];
    bool pressureAtState = false;
  };
  Kept kept_;
  // The members into kept_ (keep) or back from it, the entries of the ncomp components.
  void carryState_(bool keep);
};

}  // namespace Phase
