/*
 * Evaluates the NRTL liquid model: activity coefficients and excess enthalpy, entropy and heat
 * capacity. Control runs in two stages: setTemperature fills the tables of tau, G and their
 * temperature derivatives, then calculateExcess combines them with a composition. Nrtl1 and Nrtl2
 * supply only the formulas for alpha and tau and the check of their parameter stores. The fugacity
 * and property methods read what the last calculateExcess left behind, so prepare, or both stages
 * in order, must run first.
 */
#include "orvan/phases/ActivityNrtl.h"

#include <cmath>
#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace Phase::Activity {

// computeAlfa and computeTau return references to these two, which all models share. The value
// must be copied out before the next call of the same function overwrites it, as setTemperature
// does.
Active Nrtl::a_;
Active Nrtl::t_;

namespace {
std::size_t count(int n) { return static_cast<std::size_t>(n > 0 ? n : 0); }
}  // namespace

// The number of components is fixed here, and the pair tables are flat n*n arrays. Members
// initialise in declaration order, so n_ and tau_ must stay declared ahead of the members sized
// from them.
Nrtl::Nrtl()
    : n_(NCOMPONENTS > 0 ? NCOMPONENTS : 0),
      tau_(count(n_) * count(n_), Active(0.0)),
      G_(tau_.size(), Active(0.0)),
      sumG_(count(n_), Active(0.0)),
      sumGtau_(count(n_), Active(0.0)),
      tauBar_(count(n_), Active(0.0)),
      dtaudt_(tau_.size(), Active(0.0)),
      d2taudt2_(tau_.size(), Active(0.0)),
      dGdt_(tau_.size(), Active(0.0)),
      d2Gdt2_(tau_.size(), Active(0.0)),
      dsumGdt_(count(n_), Active(0.0)),
      d2sumGdt2_(count(n_), Active(0.0)),
      dsumGtaudt_(count(n_), Active(0.0)),
      d2sumGtaudt2_(count(n_), Active(0.0)) {}

Nrtl::~Nrtl() {
  ORVAN_LOG(3, "Entered");
  ORVAN_LOG(4, "Done");
}

// Row-major position of a pair: with three components, (1, 2) lands at 1*3 + 2 = 5. The loops
// below use the same layout without the check, because their indices are bounded by n_.
std::size_t Nrtl::pair(int i, int j) const {
  if (i < 0 || j < 0 || i >= n_ || j >= n_)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "pair (" + std::to_string(i) + ", " +
                                                std::to_string(j) + ") outside the model's " +
                                                std::to_string(n_) + " components");
  return static_cast<std::size_t>(i * n_ + j);
}

// The tables are never resized, so a component list of another length would be indexed wrongly;
// the model refuses to run instead.
void Nrtl::requireSizes(const char* function) const {
  if (n_ != NCOMPONENTS)
    throw ErrorRunTime(function, "the component list changed after the model was built (" +
                                     std::to_string(n_) + " components then, " +
                                     std::to_string(NCOMPONENTS) + " now)");
}

// Fills every pair table for one temperature. None of it depends on composition, so
// calculateExcess can be called repeatedly at the same T without coming back here.
void Nrtl::setTemperature(const Value& T) try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  requireSizes(function);
  // Refused before anything is written: a store that does not fit, a temperature at
  // which tau = B/T or ln T has no value.
  if (n_ > 1) requireParameters(function);
  // The negated comparison also refuses NaN.
  if (!(T.value().val() > 0.0))
    throw ErrorRunTime(function,
                       "temperature " + std::to_string(T.value().val()) + " K is not positive");
  // Scratch shared by all models (one thread).
  static Active alpha, dalpha, d2alpha;
  // Must come before the loop, since computeTau and computeAlfa read T_ rather than take a
  // temperature.
  setTemp_(T);
  for (int i = 0; i < n_; ++i) {
    for (int j = 0; j < n_; ++j) {
      const std::size_t k = static_cast<std::size_t>(i * n_ + j);
      // A component paired with itself has tau = 0 and G = 1 at every temperature, whatever the
      // parameter store holds on its diagonal.
      if (i == j) {
        tau_[k] = 0.0;
        dtaudt_[k] = 0.0;
        d2taudt2_[k] = 0.0;
        G_[k] = 1.0;
        dGdt_[k] = 0.0;
        d2Gdt2_[k] = 0.0;
        continue;
      }
      tau_[k] = computeTau(i, j, dtaudt_[k], d2taudt2_[k]);
      alpha = computeAlfa(i, j, dalpha, d2alpha);
      // For alpha = 0.3 and tau = 0.5 this is exp(-0.15), about 0.861.
      G_[k] = exp(-(alpha * tau_[k]));
      ORVAN_LOG(3, "G(" << i << ", " << j << ") = " << G_[k].val());
      // f1 and f2 are the first and second temperature derivatives of alpha*tau by the product
      // rule. Since G = exp(-alpha*tau), it follows that G' = -G*f1 and G'' = G*(f1*f1 - f2).
      const Active f1 = dalpha * tau_[k] + alpha * dtaudt_[k];
      const Active f2 = d2alpha * tau_[k] + 2.0 * dalpha * dtaudt_[k] + alpha * d2taudt2_[k];
      dGdt_[k] = -(G_[k] * f1);
      d2Gdt2_[k] = G_[k] * (f1 * f1 - f2);
    }
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Works from the tables of the last setTemperature and passes over the composition three times:
// column sums, excess functions, then coefficients. Each pass needs the one before it complete for
// all components.
void Nrtl::calculateExcess(const Vector& x) try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  requireSizes(function);
  // Scratch shared by all models (one thread).
  static Active a, b, c;
  // The sums first: a composition that leaves one of them at zero (all fractions zero)
  // has no coefficients, and is refused before any result is overwritten.
  for (int j = 0; j < n_; ++j) {
    const std::size_t uj = static_cast<std::size_t>(j);
    // S0 is the sum over k of x_k*G_kj and S1 the sum of x_k*G_kj*tau_kj; the endings d and dd
    // mark first and second temperature derivatives. The first index runs, so these are column
    // sums.
    Active& S0 = sumG_[uj];
    Active& S0d = dsumGdt_[uj];
    Active& S0dd = d2sumGdt2_[uj];
    Active& S1 = sumGtau_[uj];
    Active& S1d = dsumGtaudt_[uj];
    Active& S1dd = d2sumGtaudt2_[uj];
    S0 = 0.0;
    S0d = 0.0;
    S0dd = 0.0;
    S1 = 0.0;
    S1d = 0.0;
    S1dd = 0.0;
    for (int k = 0; k < n_; ++k) {
      const std::size_t kj = static_cast<std::size_t>(k * n_ + j);
      const Active& xk = x[k].value();
      a = xk * G_[kj];
      b = xk * dGdt_[kj];
      c = xk * d2Gdt2_[kj];
      S0 += a;
      S0d += b;
      S0dd += c;
      S1 += a * tau_[kj];
      S1d += b * tau_[kj] + a * dtaudt_[kj];
      S1dd += c * tau_[kj] + 2.0 * b * dtaudt_[kj] + a * d2taudt2_[kj];
    }
    // Written as a negation so that a NaN sum is refused along with a zero one.
    if (!(std::fabs(S0.val()) > 0.0))
      throw ErrorRunTime(function, "sum of x_k*G_k" + std::to_string(j) + " is " +
                                       std::to_string(S0.val()) +
                                       ": the composition has no positive fraction");
  }
  gE_ = 0.0;
  dgEdT_ = 0.0;
  d2gEdT2_ = 0.0;
  for (int j = 0; j < n_; ++j) {
    const std::size_t uj = static_cast<std::size_t>(j);
    const Active& S0 = sumG_[uj];
    const Active& S0d = dsumGdt_[uj];
    const Active& S0dd = d2sumGdt2_[uj];
    const Active& S1 = sumGtau_[uj];
    const Active& S1d = dsumGtaudt_[uj];
    const Active& S1dd = d2sumGtaudt2_[uj];
    const Active& xj = x[j].value();
    // The G-weighted mean of tau in column j. With two components at x = 0.5, all G = 1, tau_01 =
    // 0.5 and tau_10 = 0.8, the means are 0.4 and 0.25, and gE_ is 0.325.
    tauBar_[uj] = S1 / S0;
    gE_ += xj * tauBar_[uj];
    const Active S0sq = S0 * S0;
    // First and second derivatives of the quotient S1/S0. The fractions are held constant, so x_j
    // stays outside.
    dgEdT_ += xj * (S1d / S0 - S0d * S1 / S0sq);
    d2gEdT2_ += xj * (S1dd / S0 - (2.0 * S0d * S1d + S0dd * S1) / S0sq +
                      2.0 * S0d * S0d * S1 / (S0sq * S0));
  }
  // gE_ is the excess Gibbs energy over R*T, so hE_ is the excess enthalpy over R*T, while sE_ and
  // cpE_ still need a factor T to become multiples of R. If gE_ goes as 1/T, its derivative is
  // -gE_/T: hE_ then equals gE_, and sE_ and cpE_ vanish.
  hE_ = -(T_ * dgEdT_);
  sE_ = (hE_ - gE_) / T_;
  cpE_ = -2.0 * dgEdT_ - T_ * d2gEdT2_;
  HE_ = R * Temp_ * Value(hE_, dimensionlessUnit);
  SE_ = R * Value(T_ * sE_, dimensionlessUnit);
  CpE_ = R * Value(T_ * cpE_, dimensionlessUnit);
  ORVAN_LOG(4, "T() = " << T_.val() << " sE_ = " << sE_.val() << " hE_ = " << hE_.val()
                        << " gE_ = " << gE_.val());
  for (int i = 0; i < n_; ++i) {
    Active& gamma = setGamma_(i);
    if (components[i]->isGas()) {
      // A dissolved gas follows Henry's law in its K-value: no coefficient of its own,
      // though it still dilutes the others above.
      gamma = 1.0;
    } else {
      // Adds up ln(gamma_i), which is turned into gamma_i only after the loop. This sum runs along
      // row i, unlike the column sums. In the example above, component 0 gets 0.4 + 0.5*(0 - 0.4)
      // + 0.5*(0.5 - 0.25) = 0.325, so gamma is about 1.384.
      gamma = tauBar_[static_cast<std::size_t>(i)];
      for (int k = 0; k < n_; ++k) {
        const std::size_t ik = static_cast<std::size_t>(i * n_ + k);
        const std::size_t uk = static_cast<std::size_t>(k);
        gamma += x[k].value() * G_[ik] * (tau_[ik] - tauBar_[uk]) / sumG_[uk];
      }
      gamma = exp(gamma);
    }
    ORVAN_LOG(5, "gamma[" << i << "] = " << gamma.val());
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The order matters: calculateExcess would otherwise combine the new composition with the tables
// of an earlier temperature.
void Nrtl::prepare(const Value& T, const Vector& x) try {
  ORVAN_LOG(3, "Entered");
  setTemperature(T);
  calculateExcess(x);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Stores ln(kvli*gamma) per component in fug_. The composition argument is ignored: the
// coefficients are those of the last calculateExcess, and T and P enter only through kvli. Callers
// must therefore have prepared the model at the same T and composition.
void Nrtl::preparefugacity(const Value& P, const Value& T, const Vector&, const Value&) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  if (phaseType() != Orvan::Utility::PhaseType::liquid)
    throw ErrorRunTime(function, "phaseType() == Orvan::Utility::PhaseType::liquid");
  requireComponentCount(function);
  requireSizes(function);
  for (int i = 0; i < n_; ++i) fug_[static_cast<std::size_t>(i)] = lnKgamma(i, T, P);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Nrtl::calculate_H_(const Value& P, const Value& T, const Vector& x) const try {
  ORVAN_LOG(3, "Entered with HE = " << printed(HE_));
  Ideal::calculate_H_(P, T, x);
  // The ideal part comes first so that hmol_ starts afresh before the excess is added. HE_ belongs
  // to the composition last given to calculateExcess, not to the x passed here; the entropy and
  // heat capacity below work the same way.
  hmol_ += HE_;
  return hmol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Nrtl::calculate_S_(const Value& P, const Value& T, const Vector& x) const try {
  ORVAN_LOG(3, "Entered with SE = " << printed(SE_));
  Ideal::calculate_S_(P, T, x);
  ORVAN_LOG(3, "smol_ ideal = " << printed(smol_));
  smol_ += SE_;
  ORVAN_LOG(3, "smol_ real = " << printed(smol_));
  return smol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Nrtl::calculate_Cp_(const Value& P, const Value& T, const Vector& x) const {
  Ideal::calculate_Cp_(P, T, x);
  cpmol_ += CpE_;
  return cpmol_;
}

// NRTL-1: alpha_ij = A(i, j); tau_ij = B(i, j)/T.

Nrtl1::Nrtl1() = default;
Nrtl1::~Nrtl1() = default;

// The parameters sit in a store reached through static functions, so its size is compared with the
// current component list before each use.
void Nrtl1::requireParameters(const char* function) const {
  if (ParametersNrtl1::size() != NCOMPONENTS)
    throw ErrorRunTime(function, "NCOMPONENTS == ParametersNrtl1::size()");
}

// This alpha does not depend on temperature, hence both derivatives are zero.
const Active& Nrtl1::computeAlfa(int i, int j, Active& d1, Active& d2) {
  requireParameters(__PRETTY_FUNCTION__);
  d1 = 0.0;
  d2 = 0.0;
  a_ = ParametersNrtl1::A(i, j);
  return a_;
}

// B = 150 at T = 300 gives tau = 0.5, a first derivative of -150/90000, about -0.00167, and a
// second of 300/27000000, about 0.0000111.
const Active& Nrtl1::computeTau(int i, int j, Active& d1, Active& d2) {
  requireParameters(__PRETTY_FUNCTION__);
  const double b = ParametersNrtl1::B(i, j);
  ORVAN_LOG(3, "tau(" << i << ", " << j << ") = " << b / T_.val());
  const Active T2 = T_ * T_;
  d1 = -b / T2;
  d2 = 2.0 * b / (T2 * T_);
  t_ = b / T_;
  return t_;
}

// NRTL-2: alpha_ij = AA + AB*(T - 273.15); tau_ij = TA + TB/T + TC*ln T + TD*T.

Nrtl2::Nrtl2() = default;
Nrtl2::~Nrtl2() = default;

void Nrtl2::requireParameters(const char* function) const {
  if (ParametersNrtl2::size() != NCOMPONENTS)
    throw ErrorRunTime(function, "NCOMPONENTS == ParametersNrtl2::size()");
}

const Active& Nrtl2::computeAlfa(int i, int j, Active& d1, Active& d2) {
  requireParameters(__PRETTY_FUNCTION__);
  const double aa = ParametersNrtl2::AA(i, j);
  const double ab = ParametersNrtl2::AB(i, j);
  d1 = ab;
  d2 = 0.0;
  // AA is alpha at 273.15 K and AB its slope: 0.3 and 0.001 give 0.325 at 298.15 K.
  a_ = aa + ab * (T_ - 273.15);
  return a_;
}

const Active& Nrtl2::computeTau(int i, int j, Active& d1, Active& d2) {
  requireParameters(__PRETTY_FUNCTION__);
  const double ta = ParametersNrtl2::TA(i, j);
  const double tb = ParametersNrtl2::TB(i, j);
  const double tc = ParametersNrtl2::TC(i, j);
  const double td = ParametersNrtl2::TD(i, j);
  const Active T2 = T_ * T_;
  // Term by term from the tau formula; the constant TA drops out here and the linear TD in the
  // second derivative. The logarithm and the divisions need T_ > 0, which setTemperature has
  // checked.
  d1 = -tb / T2 + tc / T_ + td;
  d2 = 2.0 * tb / (T2 * T_) - tc / T2;
  t_ = ta + tb / T_ + tc * log(T_) + td * T_;
  return t_;
}

}  // namespace Phase::Activity
