// Transport properties of the ideal model: mixing rules over the pure components' routes,
// evaluated in plain floating point (the results carry no derivatives, except the liquid
// conductivity's with respect to the fractions).
#include <cmath>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Ideal.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"

using Orvan::Utility::PhaseType;
using Orvan::Utility::to_string;

namespace {

// Looked up once: the units of the results.
const FixedUnit& viscosityUnit() {
  static const FixedUnit u("Pa*s");
  return u;
}
const FixedUnit& conductivityUnit() {
  static const FixedUnit u("W/(m*K)");
  return u;
}

}  // namespace

Value Phase::Ideal::mu_(const Value& T, const Value& P, const Vector& x) const try {
  ORVAN_LOG(3, "Entered");
  switch (phaseType()) {
    case PhaseType::vapor: return vaporViscosity(T, P, x);
    case PhaseType::liquid: return liquidViscosity(T, x);
    default: {
      static const Value none(1e10, "Pa*s");
      return none;
    }
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Wilke's rule: mu = sum_j mu_j / (1 + sum_{k != j} (x_k / x_j) phi_jk) with
// phi_jk = (1 + sqrt(mu_j / mu_k) (M_k / M_j)^(1/4))^2 / sqrt(8 (1 + M_j / M_k)).
// phi_jj is 1, so a gas mixed with itself keeps its viscosity.
Value Phase::Ideal::vaporViscosity(const Value& T, const Value& P, const Vector& x) const {
  requireComponentCount(__PRETTY_FUNCTION__);
  muvv_ = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    muvi_[u] = components[i]->muv(T, P).toDouble();
    mwi_[u] = components[i]->MW().toDouble();
    ORVAN_LOG(4, "muv[" << i << "] = " << muvi_[u]);
  }
  for (int j = 0; j < NCOMPONENTS; ++j) {
    const double xj = x[j].toDouble();
    if (!(xj > 0.0)) continue;
    const std::size_t uj = static_cast<std::size_t>(j);
    double denominator = 1.0;
    for (int k = 0; k < NCOMPONENTS; ++k) {
      const double xk = x[k].toDouble();
      if (k == j || !(xk > 0.0)) continue;
      const std::size_t uk = static_cast<std::size_t>(k);
      const double root =
          1.0 + std::sqrt(muvi_[uj] / muvi_[uk]) * std::pow(mwi_[uk] / mwi_[uj], 0.25);
      const double phi = root * root / (2.8284271247461903 * std::sqrt(1.0 + mwi_[uj] / mwi_[uk]));
      denominator += xk / xj * phi;
    }
    muvv_ += muvi_[uj] / denominator;
  }
  ORVAN_LOG(4, "muvv_ = " << muvv_);
  return viscosityUnit()(muvv_);
}

// ln mu = sum_i x_i ln mu_i.
Value Phase::Ideal::liquidViscosity(const Value& T, const Vector& x) const {
  lnmul_ = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double xi = x[i].toDouble();
    if (!(xi > 0.0)) continue;
    lnmul_ += xi * std::log(components[i]->mul(T).toDouble());
  }
  ORVAN_LOG(4, "lnmul_ = " << lnmul_ << " mul = " << std::exp(lnmul_));
  return viscosityUnit()(std::exp(lnmul_));
}

Value Phase::Ideal::kappa_(const Value& T, const Value& P, const Vector& x) const try {
  ORVAN_LOG(3, "Entered");
  switch (phaseType()) {
    case PhaseType::vapor: return vaporConductivity(T, P, x);
    case PhaseType::liquid: return liquidConductivity(T, x);
    default: {
      static const Value none(1e10, "W/(m*K)");
      return none;
    }
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Wassiljewa's form: k = sum_i x_i k_i / (x_i + sum_{j != i} x_j A_ij) with
// A_ij = (1 + sqrt(mu_i / mu_j) (M_j / M_i)^(1/4))^2 / sqrt(8 (1 + M_j / M_i)).
Value Phase::Ideal::vaporConductivity(const Value& T, const Value& P, const Vector& x) const {
  std::vector<double> mu(static_cast<std::size_t>(NCOMPONENTS), 0.0);
  std::vector<double> mw(mu.size(), 0.0);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i].toDouble() > 0.0)) continue;
    mu[static_cast<std::size_t>(i)] = components[i]->muv(T, P).toDouble();
    mw[static_cast<std::size_t>(i)] = components[i]->MW().toDouble();
  }
  double k = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double xi = x[i].toDouble();
    if (!(xi > 0.0)) continue;
    const std::size_t ui = static_cast<std::size_t>(i);
    double denominator = xi;
    for (int j = 0; j < NCOMPONENTS; ++j) {
      const double xj = x[j].toDouble();
      if (j == i || !(xj > 0.0)) continue;
      const std::size_t uj = static_cast<std::size_t>(j);
      const double root = 1.0 + std::sqrt(mu[ui] / mu[uj]) * std::pow(mw[uj] / mw[ui], 0.25);
      denominator += xj * root * root / std::sqrt(8.0 * (1.0 + mw[uj] / mw[ui]));
    }
    k += xi * components[i]->kv(T, P).toDouble() / denominator;
  }
  return conductivityUnit()(k);
}

// k = (sum_i x_i k_i^-3.4)^(-1/3.4), with the derivatives with respect to the fractions.
Value Phase::Ideal::liquidConductivity(const Value& T, const Vector& x) const {
  Value s(Zero);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    s += x[i] / std::pow(components[i]->kl(T).toDouble(), 3.4);
  }
  static const Value unit(1.0, "W/m/K");
  return unit * pow(s, -1.0 / 3.4);
}

// Liquid: sigma = (sum_i e_i sigma_i^(1/4) / sum_i e_i)^4, with e_i = x_i / rho_i the
// component's share of the molar volume; no surface tension for other phase types.
Value Phase::Ideal::sigma_(const Value& T, const Value& P, const Vector& x) const try {
  const PhaseType type = phaseType();
  ORVAN_LOG(3, "Entered with T = " << printed(T) << " and phase type = " << to_string(type));
  static const FixedUnit tension("N/m");  // looked up once
  if (type != PhaseType::liquid) return tension(0.0);
  double volume = 0.0;
  double sum = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double xi = x[i].toDouble();
    if (!(xi > 0.0)) continue;
    const double e = xi / components[i]->rhol(T, P, nullptr).toDouble();
    const double sigma = components[i]->sigma(T).toDouble();
    ORVAN_LOG(4, "x[" << i << "] = " << xi << " e = " << e << " sigma = " << sigma);
    volume += e;
    sum += e * std::pow(sigma, 0.25);
  }
  const Value result = tension(std::pow(sum / volume, 4.0));
  ORVAN_LOG(4, "sigma = " << printed(result));
  return result;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
