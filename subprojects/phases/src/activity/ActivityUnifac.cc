/*
 * Computes the activity coefficients of a liquid mixture by the UNIFAC group method. The
 * constructor copies the group tables and the components' subgroups from ParametersUnifac and
 * forms what depends on neither temperature nor composition. setTemperature then forms the Psi
 * factors and the pure-component group terms, calculateExcess combines them with a composition
 * into gamma, and prepare runs both in that order. The component count is fixed at construction,
 * so the model has to be built after the UNIFAC store is filled, and requireAnalysis refuses a
 * count that no longer fits.
 */
#include "orvan/phases/ActivityUnifac.h"

#include <cmath>
#include <string>

#include "UnifacTables.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace Phase::Activity {

namespace {
// A negative count becomes 0, since a plain cast would turn it into a huge size.
std::size_t count(int n) { return static_cast<std::size_t>(n > 0 ? n : 0); }

// The entry of a map under key, or 0 when the map lacks it; never inserts.
template <class M>
typename M::mapped_type lookup(const M& map, int key) {
  const auto it = map.find(key);
  return it == map.end() ? typename M::mapped_type{} : it->second;
}
}  // namespace

// nc_ sizes the vectors that follow, so the class has to declare it before them: members are
// initialised in declaration order. Data that cannot be used does not throw here. A subgroup
// missing from the tables counts with R = Q = 0, and requireAnalysis reports it at the first
// calculation.
Unifac::Unifac()
    : nc_(ParametersUnifac::size()),
      r_(count(nc_), 0.0),
      q_(count(nc_), 0.0),
      V_(count(nc_), Active(0.0)),
      F_(count(nc_), Active(0.0)),
      logGAMMAi_(count(nc_)),
      logGammaC_(count(nc_), Active(0.0)),
      logGammaR_(count(nc_), Active(0.0)) {
  // The key is an ordered pair: a(m, n) and a(n, m) are separate entries.
  for (const auto& p : UnifacTables::interactions) amn_[p.m][p.n] = p.a;
  for (const auto& s : UnifacTables::subgroups) {
    Rk_[s.k] = s.R;
    Qk_[s.k] = s.Q;
  }
  for (const auto& s : UnifacTables::subgroups) {
    mainGroupSubgroups_[s.mainGroup].insert(s.k);
    mainGroup_[s.k] = s.mainGroup;
  }

  ORVAN_LOG(5, "component subgroups:");
  int i = 0;
  for (const auto& [key, component] : ParametersUnifac::components()) {
    ORVAN_LOG(5, "component[" << i << "]: subgroups = {");
    for (const auto& [k, n] : component.subgroups) {
      ORVAN_LOG(5, k << " ");
      subgroups_.insert(k);
    }
    ORVAN_LOG(5, "}");
    // nu_ is keyed by the running counter, while the loops below fetch components by store key.
    // The two agree as long as the store's keys run 0, 1, 2 without a gap.
    nu_[i] = component.subgroups;
    ++i;
  }
  ORVAN_LOG(5, "subgroups present:");
  for (int k : subgroups_) ORVAN_LOG(5, "  " << k);

  ORVAN_LOG(5, "normalized component volume and area parameters:");
  for (int c = 0; c < nc_; ++c) {
    const ComponentUnifac& component = ParametersUnifac::at(c);
    double& r = r_[static_cast<std::size_t>(c)];
    double& q = q_[static_cast<std::size_t>(c)];
    r = 0.0;
    q = 0.0;
    for (const auto& [k, n] : component.subgroups) {
      r += static_cast<double>(n) * lookup(Rk_, k);
      q += static_cast<double>(n) * lookup(Qk_, k);
    }
    ORVAN_LOG(5, "  r[" << c << "] = " << r);
    ORVAN_LOG(5, "  q[" << c << "] = " << q);
  }

  ORVAN_LOG(5, "subgroup molar fractions for all components:");
  for (int c = 0; c < nc_; ++c) {
    const ComponentUnifac& component = ParametersUnifac::at(c);
    // A component with two of one subgroup and one of another has total = 3 and the fractions 2/3
    // and 1/3.
    double total = 0.0;
    for (const auto& [k, n] : component.subgroups) total += static_cast<double>(n);
    for (const auto& [k, n] : component.subgroups) {
      X0_[c][k] = static_cast<double>(n) / total;
      ORVAN_LOG(5, "  X0[" << c << "][" << k << "] = " << X0_[c][k]);
    }
  }

  ORVAN_LOG(5, "subgroup surface area fractions for all components:");
  for (int c = 0; c < nc_; ++c) {
    const ComponentUnifac& component = ParametersUnifac::at(c);
    // With those fractions and Q values of 0.5 and 1.0, den1 = 2/3 * 0.5 + 1/3 * 1.0 = 2/3, and
    // both area fractions are 1/2. den1 equals q / total, so the check for q > 0 in
    // requireAnalysis also covers this division.
    double den1 = 0.0;
    for (const auto& [k, n] : component.subgroups) den1 += X0_[c][k] * lookup(Qk_, k);
    ORVAN_LOG(5, "den1 = " << den1);
    for (const auto& [k, n] : component.subgroups) {
      // A component the tables cannot analyse gets 0/0 here; calculations refuse it.
      Theta0_[c][k] = X0_[c][k] * lookup(Qk_, k) / den1;
      ORVAN_LOG(5, "  Theta0[" << c << "][" << k << "] = " << Theta0_[c][k]);
    }
  }
}

Unifac::~Unifac() {
  ORVAN_LOG(3, "Entered");
  ORVAN_LOG(4, "Done");
}

// A pair the table lacks gives 0, which setTemperature turns into Psi = exp(0) = 1.
double Unifac::a(int m, int n) const {
  const auto row = amn_.find(m);
  return row == amn_.end() ? 0.0 : lookup(row->second, n);
}

double Unifac::Q(int k) const { return lookup(Qk_, k); }

int Unifac::main(int k) const { return lookup(mainGroup_, k); }

// Runs before each calculation because NCOMPONENTS may have changed since construction, and
// because the constructor accepts data that the formulas cannot use. It throws on the first
// condition that fails and changes nothing.
void Unifac::requireAnalysis(const char* function) const {
  if (nc_ != NCOMPONENTS)
    throw ErrorRunTime(function, "the UNIFAC store described " + std::to_string(nc_) +
                                     " components when the model was built, the component "
                                     "list holds " +
                                     std::to_string(NCOMPONENTS));
  if (gamma_.size() != count(nc_))
    throw ErrorRunTime(function, "the component list changed after the model was built");
  for (int c = 0; c < nc_; ++c) {
    const auto it = nu_.find(c);
    if (it == nu_.end() || it->second.empty())
      throw ErrorRunTime(function, "UNIFAC component " + std::to_string(c) + " has no subgroup");
    for (const auto& [k, n] : it->second) {
      if (Rk_.find(k) == Rk_.end())
        throw ErrorRunTime(function, "UNIFAC component " + std::to_string(c) + ": subgroup " +
                                         std::to_string(k) + " is not in the group tables");
      if (n < 1)
        throw ErrorRunTime(function, "UNIFAC component " + std::to_string(c) + ": subgroup " +
                                         std::to_string(k) + " counted " + std::to_string(n) +
                                         " times");
    }
    // The negated comparison also refuses NaN, which q <= 0 would let through.
    if (!(q_[static_cast<std::size_t>(c)] > 0.0))
      throw ErrorRunTime(function,
                         "UNIFAC component " + std::to_string(c) + " has no surface area (q = 0)");
  }
}

void Unifac::setTemperature(const Value& T) {
  const char* function = __PRETTY_FUNCTION__;
  requireAnalysis(function);
  // Negated so that NaN is refused as well; T_ is a divisor below.
  if (!(T.value().val() > 0.0))
    throw ErrorRunTime(function,
                       "temperature " + std::to_string(T.value().val()) + " K is not positive");
  ORVAN_LOG(5, "temperature-dependent subgroup interaction parameters:");
  setTemp_(T);
  // Psi[k][l] takes a(main(k), main(l)) and is in general not equal to Psi[l][k], so the index
  // order in the sums below matters.
  for (int k : subgroups_) {
    for (int l : subgroups_) {
      Active& psi = Psi_[k][l];
      if (k == l) {
        psi = 1.0;
        dPsidT_[k][l] = 0.0;
        d2PsidT2_[k][l] = 0.0;
      } else {
        const double amn = a(main(k), main(l));
        psi = exp(-amn / T_);
        const Active T2 = T_ * T_;
        // The first and second derivatives of exp(-a/T) by T, written in terms of psi. For a = 300
        // K at T = 300 K, psi = exp(-1) = 0.368 and the first derivative is 300 * 0.368 / 90000 =
        // 0.00123 per K.
        dPsidT_[k][l] = amn * psi / T2;
        d2PsidT2_[k][l] = amn * amn * psi / (T2 * T2) - 2.0 * amn * psi / (T2 * T_);
      }
      ORVAN_LOG(5, "  Psi[" << k << "][" << l << "] = " << psi.val());
    }
  }
  ORVAN_LOG(5,
            "activity coefficient of subgroup j in a reference solution containing only "
            "molecules of component i:");
  for (int c = 0; c < nc_; ++c) {
    const std::map<int, double>& theta = Theta0_[c];
    std::map<int, Active>& logGAMMAi = logGAMMAi_[static_cast<std::size_t>(c)];
    // Runs over the subgroups of the whole mixture; those the component lacks enter with an area
    // fraction of 0.
    for (int k : subgroups_) {
      Active sum1 = 0.0, sum2 = 0.0;
      for (int m : subgroups_) {
        const double thetam = lookup(theta, m);
        sum1 += thetam * Psi_[m][k];
        Active den = 0.0;
        for (int n : subgroups_) den += lookup(theta, n) * Psi_[n][m];
        sum2 += thetam * Psi_[k][m] / den;
        ORVAN_LOG(5, "    sum1 = " << sum1.val() << " sum2 = " << sum2.val());
      }
      // For a component made of a single subgroup, sum1 and sum2 are both 1, so the term is Q * (1
      // - 0 - 1) = 0.
      logGAMMAi[k] = Q(k) * ((1.0 - log(sum1)) - sum2);
      ORVAN_LOG(5, "  logGAMMAi[" << c << "][" << k << "] = " << logGAMMAi[k].val());
    }
  }
}

void Unifac::calculateExcess(const Vector& x) {
  const char* function = __PRETTY_FUNCTION__;
  requireAnalysis(function);
  // Refused before anything is written: without a positive fraction every sum below is 0.
  bool positive = false;
  for (int c = 0; c < nc_; ++c) positive = positive || x[c].value().val() > 0.0;
  if (!positive) throw ErrorRunTime(function, "the composition has no positive fraction");
  // setTemperature creates one row of Psi_ per subgroup, so a different size means it has not run.
  // The test cannot tell which temperature was set: after a change of T, setTemperature has to run
  // again first.
  if (Psi_.size() != subgroups_.size())
    throw ErrorRunTime(function, "no temperature set before the composition");

  ORVAN_LOG(5, "component volume and surface fractions:");
  // Over the fractions normalised: a flash hands a phase fractions that sum to 1 only at its
  // solution (and a phase absent from the split never does), and the activity coefficients
  // are those of the composition, whatever the amount passed (the residual part's group
  // fractions are ratios already).
  Active sr = 0.0, sq = 0.0, sx = 0.0;
  for (int c = 0; c < nc_; ++c) {
    sr += r_[static_cast<std::size_t>(c)] * x[c].value();
    sq += q_[static_cast<std::size_t>(c)] * x[c].value();
    sx += x[c].value();
  }
  // Fractions 0.2 and 0.2 with r = 1 and 3 give sr = 0.8 / 0.4 = 2, the same as 0.5 and 0.5 would.
  sr /= sx;
  sq /= sx;
  for (int c = 0; c < nc_; ++c) {
    // These are the volume and surface fractions already divided by the mole fraction. A component
    // with x = 0 therefore still gets finite logarithms below, and its coefficient is the one at
    // infinite dilution.
    V_[static_cast<std::size_t>(c)] = r_[static_cast<std::size_t>(c)] / sr;
    F_[static_cast<std::size_t>(c)] = q_[static_cast<std::size_t>(c)] / sq;
  }

  ORVAN_LOG(5, "combinatorial term of the liquid activity coefficient:");
  for (int c = 0; c < nc_; ++c) {
    const std::size_t u = static_cast<std::size_t>(c);
    const Active& V = V_[u];
    // A pure component has V = VF = 1, which makes both brackets of the combinatorial term 0.
    const Active VF = V / F_[u];
    // 5 is half the coordination number 10.
    logGammaC_[u] = (1.0 - V + log(V)) - 5.0 * q_[u] * (1.0 - VF + log(VF));
    ORVAN_LOG(5, "  logGammaC[" << c << "] = " << logGammaC_[u].val());
  }

  ORVAN_LOG(5, "subgroup molar fractions at mixture composition:");
  // D counts the subgroups of all components, weighted by x. With x = 0.5 each, one component of
  // two groups a and another of one a and one b give D = 2, X[a] = 1.5 / 2 = 0.75 and X[b] = 0.25.
  Active D = 0.0;
  for (int c = 0; c < nc_; ++c)
    for (const auto& [k, n] : nu_[c]) D += static_cast<double>(n) * x[c].value();
  for (int k : subgroups_) {
    Active& Xk = X_[k];
    Xk = 0.0;
    for (int c = 0; c < nc_; ++c) Xk += static_cast<double>(lookup(nu_[c], k)) * x[c].value();
    Xk /= D;
    ORVAN_LOG(5, "  X[" << k << "] = " << Xk.val());
  }

  ORVAN_LOG(5, "subgroup surface area fraction at mixture composition:");
  Active E = 0.0;
  for (int k : subgroups_) E += Q(k) * X_[k];
  ORVAN_LOG(5, "den = " << E.val());
  for (int k : subgroups_) {
    Theta_[k] = Q(k) * X_[k] / E;
    ORVAN_LOG(5, "  Theta[" << k << "] = " << Theta_[k].val());
  }

  ORVAN_LOG(5, "subgroup activity coefficients at mixture composition:");
  // Sum_n Theta_n Psi_nm once per m, not once per (k, m).
  std::map<int, Active> den;
  for (int m : subgroups_) {
    Active& d = den[m];
    d = 0.0;
    for (int n : subgroups_) d += Theta_[n] * Psi_[n][m];
  }
  // The same expression as for the reference solutions in setTemperature, now with the mixture's
  // area fractions. The two have to stay alike, or the residual term of a pure component would no
  // longer vanish.
  for (int k : subgroups_) {
    Active sum1 = 0.0, sum2 = 0.0;
    for (int m : subgroups_) {
      sum1 += Theta_[m] * Psi_[m][k];
      sum2 += Theta_[m] * Psi_[k][m] / den[m];
      ORVAN_LOG(5, "    sum1 = " << sum1.val() << " sum2 = " << sum2.val());
    }
    logGAMMA_[k] = Q(k) * ((1.0 - log(sum1)) - sum2);
    ORVAN_LOG(5, "  logGAMMA[" << k << "] = " << logGAMMA_[k].val());
  }

  ORVAN_LOG(5, "residual term of the liquid activity coefficient:");
  for (int c = 0; c < nc_; ++c) {
    const std::size_t u = static_cast<std::size_t>(c);
    Active& res = logGammaR_[u];
    // Reset first, because the member still holds the sum of the previous call.
    res = 0.0;
    for (const auto& [k, n] : nu_[c])
      res += static_cast<double>(n) * (logGAMMA_[k] - logGAMMAi_[u][k]);
    ORVAN_LOG(5, "  logGammaR[" << c << "] = " << res.val());
  }

  ORVAN_LOG(5, "liquid activity coefficient:");
  // Dissolved gases are singled out only here; their groups have counted in the sums above and so
  // influence the other components' coefficients.
  for (int c = 0; c < NCOMPONENTS; ++c) {
    const std::size_t u = static_cast<std::size_t>(c);
    Active& gamma = setGamma_(c);
    // A dissolved gas follows Henry's law in its K-value and has no coefficient of its own.
    if (components[c]->isGas())
      gamma = Active(1.0);
    else
      gamma = exp(logGammaC_[u] + logGammaR_[u]);
    ORVAN_LOG(5, "gamma[" << c << "] = " << gamma.val());
  }
}

void Unifac::prepare(const Value& T, const Vector& x) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered");
    // Both checks before the temperature step, so that a refused call changes nothing.
    requireAnalysis(function);
    bool positive = false;
    for (int c = 0; c < nc_; ++c) positive = positive || x[c].value().val() > 0.0;
    if (!positive) throw ErrorRunTime(function, "the composition has no positive fraction");
    setTemperature(T);
    calculateExcess(x);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    // Adds this function's name to the error on its way up; the bare throw passes on the same
    // exception object.
    e.append(function);
    throw;
  }
}

// The composition and the last argument are not read.
void Unifac::preparefugacity(const Value& P, const Value& T, const Vector&, const Value&) const {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered");
    if (phaseType() != Orvan::Utility::PhaseType::liquid)
      throw ErrorRunTime(function, "phaseType() == Orvan::Utility::PhaseType::liquid");
    requireComponentCount(function);
    // The loop below fills fug_ for each component, so its size has to match the one the
    // coefficients were built for.
    if (gamma_.size() != fug_.size())
      throw ErrorRunTime(function, "the component list changed after the model was built");
    for (int c = 0; c < NCOMPONENTS; ++c) fug_[static_cast<std::size_t>(c)] = lnKgamma(c, T, P);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

const Value& Unifac::calculate_H_(const Value& P, const Value& T, const Vector& x) const {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered with HE = " << printed(HE_));
    Ideal::calculate_H_(P, T, x);
    // Adds the excess part to the ideal value. The base call has to come first in each call, as
    // HE_ would otherwise pile up on the previous result. The returned reference is to the member,
    // which the next call overwrites.
    hmol_ += HE_;
    return hmol_;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

const Value& Unifac::calculate_S_(const Value& P, const Value& T, const Vector& x) const {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered with SE = " << printed(SE_));
    Ideal::calculate_S_(P, T, x);
    ORVAN_LOG(3, "smol_ ideal = " << printed(smol_));
    // Works on the member in place, like the enthalpy above, so the ideal entropy has to be formed
    // anew before SE_ is added.
    smol_ += SE_;
    ORVAN_LOG(3, "smol_ real = " << printed(smol_));
    return smol_;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Same pattern for the heat capacity, but without a try block, so an error passes up without this
// function's name.
const Value& Unifac::calculate_Cp_(const Value& P, const Value& T, const Vector& x) const {
  Ideal::calculate_Cp_(P, T, x);
  cpmol_ += CpE_;
  return cpmol_;
}

}  // namespace Phase::Activity
