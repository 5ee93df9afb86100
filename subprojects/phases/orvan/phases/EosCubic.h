#pragma once
// The two-parameter cubic equations of state: the generic part (mixing rules, the change
// between the reduced density beta = b*rho and the molar volume, pressure and its
// derivatives, the residual Helmholtz function, the start value of beta and the fugacity
// coefficients) and the three published forms, Van der Waals, Soave-Redlich-Kwong and
// Peng-Robinson. A form supplies a_i(T) with two temperature derivatives, b_i, the pressure
// with its derivatives in the molar volume and the attraction factor f(V, B) of the
// residual Helmholtz energy; the generic part does the rest.
//
// Mixing: one-fluid rules with the geometric mean for the cross attraction and no binary
// parameter, applied to the composition as passed (not normalised), so B_ carries the
// factor sumx and A_ its square; per kmol b = B_/sumx and a = A_/sumx^2, the molar volume
// is b/beta and V = B_/beta the volume of sumx kmol.
//
// The generic part (EosCubic.cc) and the forms (EosCubicForms.cc) keep function-local
// static work values: no two cubic equations of state may be evaluated at once, which the
// one-threaded library never does.
#include <string_view>
#include <vector>

#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/value/Value.h"

namespace Phase::EosCubic {

class Interface : public virtual EosInterface {
public:
  // betac is b/v at the critical point of the form; the bounds of the density unknown are
  // 1.2*betac for a vapour and 0.8*betac for a liquid. Above the mechanical-critical
  // temperature of the last estimate a vapour ranges up to 1: the one fluid there may be
  // denser than 1.2*betac, and the vapour preset must reach it as the liquid one does.
  Interface(double OmegaA, double OmegaB, double betac);
  ~Interface() override;

  // a_i in Pa*m6/kmol2 with da_i/dT and d2a_i/dT2 written into the arguments.
  virtual Value a(int i, const Value& T, Value& dadT, Value& d2adT2) const = 0;
  // a(i, T, ...) on plain numbers for the n components at once, from their critical
  // temperatures Tc, critical pressures Pc and acentric factors omega as the caller read them,
  // into ai, dadT and d2adT2: the same operations in the same order, so equal to its values
  // bit for bit; false where the form has no such form.
  virtual bool a(std::size_t n, double T, const double* Tc, const double* Pc, const double* omega,
                 double* ai, double* dadT, double* d2adT2) const {
    (void)n, (void)T, (void)Tc, (void)Pc, (void)omega, (void)ai, (void)dadT, (void)d2adT2;
    return false;
  }
  // b_i in m3/kmol.
  virtual Value b(int i) const = 0;
  // b(i) on plain numbers into bi, equal to its value bit for bit: OmegaB R Tc/Pc in every
  // form.
  bool b(int i, double& bi) const;
  // Pressure and its derivatives at the molar volume v for per-kmol a and b.
  virtual Value eos(const Value& T, const Value& v, const Value& a, const Value& b) const = 0;
  virtual Value deosdv(const Value& T, const Value& v, const Value& a, const Value& b) const = 0;
  virtual Value deosdT(const Value& T, const Value& v, const Value& a, const Value& b) const = 0;
  // The attraction factor of the residual Helmholtz energy, F = n*ln(V/(V - B)) - A*f/T,
  // and its derivative in V.
  virtual Value f(const Value& V, const Value& B) const = 0;
  virtual Value fV(const Value& V, const Value& B) const = 0;

  void estimate(const Value& P, const Value& T, const Vector& x,
                Orvan::Utility::PhaseType type) override;
  const double& upperBound(Orvan::Utility::PhaseType type) const override;
  // Refuses a beta_ where the raw pressure falls with density (a root that only the
  // pressure substitutes of calculatePressureEos_ made), and below the mechanical-critical
  // temperature a vapour above or a liquid below betac.
  std::string offBranch(const Value& T, const Vector& x, const Value& sumx,
                        Orvan::Utility::PhaseType type) const override;
  void precompute(const Value& T, const Vector& x) const override;
  // ln(phi_i) = -ln Z (+ ln(Pcalc_/P) for a liquid held above P, + ln(P/Pcalc_) for a vapour
  // held below it) + helmholtzi(i), with the
  // terms that every component shares formed once here rather than through helmholtzi.
  // Uses Pcalc_ of the last calculatePressureEos_ where it is the raw pressure at beta_ as
  // it is now, else forms the raw pressure at beta_.
  void preparefugacity_eos(const Value& P, const Value& T, const Vector& x, const Value& sumx,
                           Orvan::Utility::PhaseType type,
                           std::vector<Value>& lnphi) const override;
  // Ppositive(P): preparefugacity_eos's Z reads it.
  double lnphiPressure(double P) const override;
  // lnphiAt's ln phi after a precompute on plain numbers: the raw pressure at beta, the
  // density and preparefugacity_eos's terms in the same order on plain numbers, so equal to
  // them bit for bit, and the same Error where they are not finite. Writes no member. false
  // where the last precompute formed Values, or a member carries a derivative or another
  // unit, or the form has no plain attraction factor. lnphiPlain holds the phase at its raw
  // pressure.
  bool lnphiPlain(double beta, std::vector<double>& lnphi, double& rho) const override;
  bool lnphiPlainAt(double P, Orvan::Utility::PhaseType type, double beta,
                    std::vector<double>& lnphi, double& rho) const override;
  const Value& betac(const Value& sumx) const override;
  Value rho_(const Value& beta, const Value& sumx) const override;
  Value eos(const Value& T, const Value& beta, const Value& sumx) const override;
  Value deosdbeta(const Value& T, const Value& beta, const Value& sumx) const override;
  Value deosdV(const Value& T, const Value& beta, const Value& sumx) const override;
  Value deosdT(const Value& T, const Value& beta, const Value& sumx) const override;
  Value Tcriticalmechanical(const Value& sumx) const override;
  // A vapour's end margin: slopeMargin far below the mechanical-critical temperature, none
  // at and above it, following the slope at betac between (EosCubic.cc); a liquid's
  // slopeMargin. After precompute at T.
  Value endMargin(const Value& T, const Value& sumx, Orvan::Utility::PhaseType type) const override;
  Value helmholtz(const Value& sumx, const Value& T, const Value& beta) const override;
  Value helmholtzi(const Value& sumx, const Value& T, const Value& beta, int i) const override;
  // Both use the attraction factor of the last helmholtz or helmholtzi.
  Value helmholtzT(const Value& sumx, const Value& T, const Value& beta) const override;
  Value helmholtzT2(const Value& sumx, const Value& T, const Value& beta) const override;

  // Mixing rules over the pure parameters of the last precompute. Amixi(x, i) also
  // writes the two temperature derivatives of that entry.
  Value Amixi(const Vector& x, int i) const;
  const Value& Amixi(int i) const { return amixi_[static_cast<std::size_t>(i)]; }
  const Value& Amix(const Vector& x) const;
  // Needs no temperature: b_i are constants.
  const Value& Bmix(const Vector& x) const;

  // The computing forms of the Helmholtz operations at the volume V of n kmol.
  Value helmholtz(const Value& n, const Value& T, const Value& V, Value A, Value B) const;
  Value helmholtzi(const Value& n, const Value& T, const Value& V, Value A, Value amixi, Value B,
                   int i) const;
  Value helmholtzT(const Value& n, const Value& T, const Value& V, Value A, Value dAdT,
                   Value B) const;
  Value helmholtzT2(const Value& n, const Value& T, const Value& V, Value A, Value dAdT,
                    Value d2AdT2, Value B) const;

  double OmegaA() const { return OmegaA_; }
  double OmegaB() const { return OmegaB_; }

protected:
  // The mixing parameters of precompute and the working values of the fugacities, with the
  // base's members.
  void keepState_() override;
  void putBackState_() override;

  // The per-component vectors were sized when the equation was built; a component list
  // that has changed since would be read past their end.
  void requireComponentCount(const char* function) const;

  // precompute where T, x and the components' constants carry no derivatives (the phase
  // split's trial compositions, by the thousand): the same operations in the same order on
  // plain numbers, so every member equal to precompute's bit for bit. false, with nothing
  // written, where an input carries a derivative or a unit that precompute would check, or
  // a number formed is not finite; precompute then forms them on Values.
  bool precomputePlain_(const Value& T, const Vector& x) const;
  // The raw pressure at beta (n = 1) and the attraction factor f with fV at V = B_/beta, on
  // plain numbers with the operations of eos, f and fV in the same order; false where the
  // form has no such form.
  virtual bool plainForms(double T, double beta, double& P, double& f, double& fV) const {
    (void)T, (void)beta, (void)P, (void)f, (void)fV;
    return false;
  }

  // 1 kg/m3: makes the unit exponents of a_i even before the square root.
  Value sqrtUnit_;
  mutable std::vector<Value> sqrtai_;
  // dsqrtai_/dT and d2sqrtai_/dT2, which the mixing rules are formed from.
  mutable std::vector<Value> dsqrtai_;
  mutable std::vector<Value> d2sqrtai_;
  mutable std::vector<Value> daidT_;
  mutable std::vector<Value> d2aidT2_;
  mutable std::vector<Value> amixi_;
  mutable std::vector<Value> damixidT_;
  mutable std::vector<Value> d2amixidT2_;
  mutable Value lnphiBase_;
  mutable Value f_;
  double OmegaA_;
  double OmegaB_;
  // The vapour's upper bound: betavm_ or, above the mechanical-critical temperature, 1.
  double vaporUpper_;
  // The temperature (K) of the last precompute where it formed plain numbers, else NaN.
  mutable double plainT_;

private:
  // The copy of keepState_.
  struct Kept {
    KeptValues sqrtai, dsqrtai, d2sqrtai, daidT, d2aidT2, amixi, damixidT, d2amixidT2;
    KeptValue lnphiBase, f, A, dAdT, d2AdT2, B;
    double plainT = 0.0;
  };
  Kept kept_;
  // Both lnphiPlain forms: the phase held at *held, or where that is null at its raw pressure.
  bool lnphiPlain_(const double* held, Orvan::Utility::PhaseType type, double beta,
                   std::vector<double>& lnphi, double& rho) const;

public:
  // Mixture parameters of the last precompute (A_ carries sumx^2, B_ sumx); read by the
  // models, which form their density from B_.
  mutable Value A_;
  mutable Value dAdT_;
  mutable Value d2AdT2_;
  mutable Value B_;
};

class VanDerWaals : public Interface {
public:
  // The name under which the phase over this form is registered.
  static constexpr std::string_view phaseTypeName = "PhaseVanDerWaals";

  VanDerWaals();
  ~VanDerWaals() override;

  using Interface::a;
  Value a(int i, const Value& T, Value& dadT, Value& d2adT2) const override;
  using Interface::b;
  Value b(int i) const override;
  using Interface::deosdT;
  using Interface::eos;
  Value eos(const Value& T, const Value& v, const Value& a, const Value& b) const override;
  Value deosdv(const Value& T, const Value& v, const Value& a, const Value& b) const override;
  Value deosdT(const Value& T, const Value& v, const Value& a, const Value& b) const override;
  Value f(const Value& V, const Value& B) const override;
  Value fV(const Value& V, const Value& B) const override;
};

// P = R*T/(v - b) - a/((v + d1*b)*(v + d2*b)) with Soave's temperature function
// alpha = (1 + m*(1 - sqrt(T/Tc)))^2; the forms differ in the constants and in m(omega).
class KwongPengRedlichRobinsonSoave : public Interface {
public:
  KwongPengRedlichRobinsonSoave(double OmegaA, double OmegaB, double betac, double d1, double d2);
  ~KwongPengRedlichRobinsonSoave() override;

  Value a(int i, const Value& T, Value& dadT, Value& d2adT2) const override;
  using Interface::a;
  using Interface::b;
  Value b(int i) const override;
  using Interface::deosdT;
  using Interface::eos;
  Value eos(const Value& T, const Value& v, const Value& a, const Value& b) const override;
  Value deosdv(const Value& T, const Value& v, const Value& a, const Value& b) const override;
  Value deosdT(const Value& T, const Value& v, const Value& a, const Value& b) const override;
  Value f(const Value& V, const Value& B) const override;
  Value fV(const Value& V, const Value& B) const override;
  // The slope of Soave's temperature function.
  virtual Value m(const Value& omega) const = 0;
  // The pressure of eos(T, beta, One) on the values alone, with the same operations in the
  // same order, so equal to it bit for bit.
  double rawPressure(const Value& T, double beta) const override;
  // The same with rawSlope(T, beta, One) into slope: the numbers of eos and deosdbeta, NaN
  // both where the pressure is not finite, as the Value form gives them.
  double rawPressure(const Value& T, double beta, double& slope) const override;
  // deosdbeta(T, beta, sumx) on the values alone, NaN where eos(T, beta, sumx) is not finite:
  // the same operations in the same order, so equal to it bit for bit.
  double rawSlope(const Value& T, double beta, const Value& sumx) const override;

protected:
  bool plainForms(double T, double beta, double& P, double& f, double& fV) const override;
  // The plain a of the forms with m their slope on plain numbers, in a's order.
  template <class Slope>
  void plainA(Slope m, std::size_t n, double T, const double* Tc, const double* Pc,
              const double* omega, double* ai, double* dadT, double* d2adT2) const;

public:
  const Value& d1() const { return d1_; }
  const Value& d2() const { return d2_; }

protected:
  Value d1_;
  Value d2_;
};

class KwongRedlichSoave : public KwongPengRedlichRobinsonSoave {
public:
  static constexpr std::string_view phaseTypeName = "PhaseKwongRedlichSoave";

  KwongRedlichSoave();
  ~KwongRedlichSoave() override;
  // 0.48 + omega*(1.574 - 0.176*omega)
  Value m(const Value& omega) const override;
  using KwongPengRedlichRobinsonSoave::a;
  bool a(std::size_t n, double T, const double* Tc, const double* Pc, const double* omega,
         double* ai, double* dadT, double* d2adT2) const override;
};

class PengRobinson : public KwongPengRedlichRobinsonSoave {
public:
  static constexpr std::string_view phaseTypeName = "PhasePengRobinson";

  PengRobinson();
  ~PengRobinson() override;
  // The 1976 slope below omega 0.5, the 1978 one from there on; the two do not meet.
  Value m(const Value& omega) const override;
  using KwongPengRedlichRobinsonSoave::a;
  bool a(std::size_t n, double T, const double* Tc, const double* Pc, const double* omega,
         double* ai, double* dadT, double* d2adT2) const override;
};

}  // namespace Phase::EosCubic
