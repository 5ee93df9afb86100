#pragma once
// The NRTL (non-random two-liquid) models of a liquid phase: the ideal model plus activity
// coefficients from binary pair parameters, with the excess enthalpy, entropy and heat
// capacity added to the ideal values and ln(K_i*gamma_i) as the fugacity coefficient.
//
// For each ordered pair (i, j) a form gives the non-randomness alpha_ij and the interaction
// tau_ij with their first and second temperature derivatives; G_ij = exp(-alpha_ij*tau_ij).
// Nrtl1 reads ParametersNrtl1, Nrtl2 ParametersNrtl2. With S0_j = sum_k x_k G_kj and
// S1_j = sum_k x_k G_kj tau_kj:
//   gE/(RT)  = sum_j x_j S1_j/S0_j
//   ln g_i   = S1_i/S0_i + sum_k x_k G_ik (tau_ik - S1_k/S0_k)/S0_k
// The temperature derivatives that HE and CpE need are carried analytically beside every
// sum, so HE = -R T^2 d(gE/RT)/dT and CpE = dHE/dT hold exactly; the automatic derivatives
// (temperature, composition) run through all of it as well.
//
// Temperature is separated from composition: setTemperature evaluates the N(N-1) pairs once
// per temperature, calculateExcess reuses them for every composition. calculate_H_, _S_ and
// _Cp_ add the excess of the last prepare, so prepare runs first at the same state.
//
// Refusals, all ErrorRunTime with nothing written: a store not sized for the component list
// ("NCOMPONENTS == ParametersNrtl1::size()"), a component list changed since the model was
// built, a composition whose sum S0_j is zero, preparefugacity on a phase that is not liquid.
//
// One thread: computeAlfa and computeTau return references to the class statics a_ and t_,
// and the scratch numbers of setTemperature and calculateExcess are shared by all models.
#include <string_view>
#include <vector>

#include "orvan/phases/ActivityInterface.h"
#include "orvan/phases/Ideal.h"

namespace Phase::Activity {

class Nrtl : public Phase::Ideal, public Interface {
public:
  Nrtl();
  ~Nrtl() override;

  void prepare(const Value& T, const Vector& x) override;
  void preparefugacity(const Value& P, const Value& T, const Vector& x,
                       const Value& sumx) const override;
  const Value& calculate_H_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_S_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_Cp_(const Value& P, const Value& T, const Vector& x) const override;

  void setTemperature(const Value& T) final;
  void calculateExcess(const Vector& x) final;

  // alpha_ij or tau_ij at the stored temperature, the first and second temperature
  // derivatives written into d1 and d2. The result lives in a_ or t_: copy it at once.
  virtual const Active& computeAlfa(int i, int j, Active& d1, Active& d2) = 0;
  virtual const Active& computeTau(int i, int j, Active& d1, Active& d2) = 0;

  // The pair matrices of the last setTemperature; indices outside the model's component
  // count raise ErrorRunTime.
  const Active& tau(int i, int j) const { return tau_[pair(i, j)]; }
  const Active& G(int i, int j) const { return G_[pair(i, j)]; }
  const Active& dtaudt(int i, int j) const { return dtaudt_[pair(i, j)]; }
  const Active& dGdt(int i, int j) const { return dGdt_[pair(i, j)]; }
  const Active& d2taudt2(int i, int j) const { return d2taudt2_[pair(i, j)]; }
  const Active& d2Gdt2(int i, int j) const { return d2Gdt2_[pair(i, j)]; }

protected:
  // Refuses a parameter store that is not sized for the component list.
  virtual void requireParameters(const char* function) const = 0;

  static Active a_;
  static Active t_;

private:
  std::size_t pair(int i, int j) const;
  // The matrices were sized when the model was built: refuses a list that changed since.
  void requireSizes(const char* function) const;

  int n_;  // component count at construction
  std::vector<Active> tau_;
  std::vector<Active> G_;
  std::vector<Active> sumG_;     // S0_j
  std::vector<Active> sumGtau_;  // S1_j
  std::vector<Active> tauBar_;   // S1_j/S0_j
  std::vector<Active> dtaudt_;
  std::vector<Active> d2taudt2_;
  std::vector<Active> dGdt_;
  std::vector<Active> d2Gdt2_;
  std::vector<Active> dsumGdt_;
  std::vector<Active> d2sumGdt2_;
  std::vector<Active> dsumGtaudt_;
  std::vector<Active> d2sumGtaudt2_;
};

class Nrtl1 : public Nrtl {
public:
  // The registered name of the phase over this model.
  static constexpr std::string_view phaseTypeName = "PhaseNrtl1";

  Nrtl1();
  ~Nrtl1() override;
  const Active& computeAlfa(int i, int j, Active& d1, Active& d2) override;
  const Active& computeTau(int i, int j, Active& d1, Active& d2) override;

protected:
  void requireParameters(const char* function) const override;
};

class Nrtl2 : public Nrtl {
public:
  static constexpr std::string_view phaseTypeName = "PhaseNrtl2";

  Nrtl2();
  ~Nrtl2() override;
  const Active& computeAlfa(int i, int j, Active& d1, Active& d2) override;
  const Active& computeTau(int i, int j, Active& d1, Active& d2) override;

protected:
  void requireParameters(const char* function) const override;
};

}  // namespace Phase::Activity
