#pragma once
// The UNIFAC model of a liquid phase: the ideal model plus activity coefficients predicted
// from the functional groups (subgroups) of every component.
//
//   ln gamma_i = ln gamma_i^comb + ln gamma_i^res
//   comb: (1 - V_i + ln V_i) - 5 q_i (1 - V_i/F_i + ln(V_i/F_i)),
//         V_i = r_i/sum_j r_j x_j, F_i = q_i/sum_j q_j x_j (coordination number 10)
//   res:  sum_k nu_k(i) (ln Gamma_k - ln Gamma_k(i)),
//         ln Gamma_k = Q_k (1 - ln S_k - sum_m Theta_m Psi_km / S_m),
//         S_m = sum_n Theta_n Psi_nm, Theta the group surface fractions,
//         Psi_kl = exp(-a(main k, main l)/T), 1 on the diagonal and within a main group.
//
// Every model carries its own copy of the published group tables (113 subgroups, 54 main
// groups, 1,270 ordered interaction parameters; the constants of UnifacTables.cc) and the
// group analysis of the components of ParametersUnifac as that store was when the model was
// built: later changes of the store do not reach it. A key the tables lack reads as 0 and
// is never inserted.
//
// setTemperature computes what depends on temperature alone (Psi and the pure-component
// references ln Gamma_k(i)); calculateExcess the coefficients at a composition (fractions
// that do not sum to 1 are taken normalised); prepare runs both. The excess enthalpy, entropy and
// heat capacity stay 0: UNIFAC phases carry no excess enthalpy, their H, S and Cp are the ideal
// ones. The fugacity value is ln(K_i gamma_i).
//
// Refusals, all ErrorRunTime, with nothing of the last results changed: a store whose size
// differs from the component list, a stored component with no subgroup, a subgroup the
// tables do not hold, a count below 1 or no surface area at all; a temperature that is not
// positive; a composition without a positive fraction; preparefugacity on a phase that is
// not liquid. A model can always be built (a phase with it created and restored); it only
// refuses to calculate.
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "orvan/phases/ActivityInterface.h"
#include "orvan/phases/Ideal.h"

namespace Phase::Activity {

class Unifac : public Phase::Ideal, public Interface {
public:
  // The registered name of the phase over this model.
  static constexpr std::string_view phaseTypeName = "PhaseUnifac";

  // Copies the group tables and analyses the components of ParametersUnifac.
  Unifac();
  ~Unifac() override;

  void prepare(const Value& T, const Vector& x) override;
  void preparefugacity(const Value& P, const Value& T, const Vector& x,
                       const Value& sumx) const override;
  const Value& calculate_H_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_S_(const Value& P, const Value& T, const Vector& x) const override;
  const Value& calculate_Cp_(const Value& P, const Value& T, const Vector& x) const override;

  void setTemperature(const Value& T) final;
  void calculateExcess(const Vector& x) final;

  // Read-only views of the tables and the analysis (for reports and tests).
  const std::map<int, std::map<int, double>>& amn() const { return amn_; }
  const std::map<int, double>& Rk() const { return Rk_; }
  const std::map<int, double>& Qk() const { return Qk_; }
  int nc() const { return nc_; }
  const std::set<int>& subgroups() const { return subgroups_; }
  const std::map<int, std::map<int, int>>& nu() const { return nu_; }
  const std::map<int, std::set<int>>& mainGroupSubgroups() const { return mainGroupSubgroups_; }
  const std::map<int, int>& mainGroup() const { return mainGroup_; }
  const std::vector<double>& r() const { return r_; }
  const std::vector<double>& q() const { return q_; }
  const std::map<int, std::map<int, double>>& X0() const { return X0_; }
  const std::map<int, std::map<int, double>>& Theta0() const { return Theta0_; }
  // a(m, n) in K; 0 for a pair not stored and for m = n.
  double a(int m, int n) const;

  // Results of the last setTemperature / calculateExcess.
  const std::map<int, std::map<int, Active>>& Psi() const { return Psi_; }
  const std::vector<Active>& logGammaC() const { return logGammaC_; }
  const std::vector<Active>& logGammaR() const { return logGammaR_; }
  const std::map<int, Active>& Theta() const { return Theta_; }
  const std::map<int, Active>& X() const { return X_; }

private:
  // Refuses a store that does not describe the component list or holds a component the
  // tables cannot analyse.
  void requireAnalysis(const char* function) const;
  double Q(int k) const;
  int main(int k) const;

  std::map<int, std::map<int, double>> amn_;
  std::map<int, double> Rk_;
  std::map<int, double> Qk_;
  int nc_;
  std::set<int> subgroups_;
  std::map<int, std::map<int, int>> nu_;
  std::map<int, std::set<int>> mainGroupSubgroups_;
  std::map<int, int> mainGroup_;
  std::vector<double> r_;
  std::vector<double> q_;
  std::map<int, std::map<int, double>> X0_;
  std::map<int, std::map<int, double>> Theta0_;
  std::map<int, Active> X_;
  std::vector<Active> V_;
  std::vector<Active> F_;
  std::map<int, std::map<int, Active>> Psi_;
  // dPsi/dT and d2Psi/dT2, for an excess enthalpy that this model does not derive.
  std::map<int, std::map<int, Active>> dPsidT_;
  std::map<int, std::map<int, Active>> d2PsidT2_;
  std::vector<std::map<int, Active>> logGAMMAi_;
  std::vector<Active> logGammaC_;
  std::map<int, Active> Theta_;
  std::map<int, Active> logGAMMA_;
  std::vector<Active> logGammaR_;
};

}  // namespace Phase::Activity
