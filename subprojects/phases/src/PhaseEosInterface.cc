#include "orvan/phases/PhaseEosInterface.h"

#include <cmath>
#include <sstream>

#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::PhaseType;

namespace Phase {

namespace {

// A correction that would divide by zero (beta on the bound it divides by) or a result
// that is not finite is no pressure: the solver has to reject the trial point.
void requireFinite(const Value& v, const char* function, const char* what, const Value& beta) {
  if (std::isfinite(v.toDouble())) return;
  std::ostringstream text;
  text << what << " is not finite at beta = " << beta.toDouble();
  throw ErrorRunTime(function, text.str());
}

void requireOffBound(const Value& beta, double bound, const char* function, const char* rule) {
  if (beta.toDouble() != bound) return;
  std::ostringstream text;
  text << "the pressure correction " << rule << " divides by zero at beta = " << bound;
  throw ErrorRunTime(function, text.str());
}

}  // namespace

EosInterface::EosInterface() : Pcalc_(P0) {}

EosInterface::~EosInterface() = default;

const double& EosInterface::lowerBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::liquid ? betalm_ : zero;
}

const double& EosInterface::upperBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::vapor ? betavm_ : one;
}

void EosInterface::calculatePressureEos_(const Value& T, const Vector& x, const Value& sumx,
                                         PhaseType type, Value& P) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for phase " << Orvan::Utility::to_string(type));
  precompute(T, x);
  Pcalc_ = eos(T, beta_, sumx);
  P = Pcalc_;
  ORVAN_LOG(4, "P = " << printed(P));
  Pcm_ = eos(T, betac(sumx), sumx);
  ORVAN_LOG(4, "Temp = " << printed(T) << " Tcm = " << printed(Tcriticalmechanical(sumx))
                         << " betac = " << printed(betac_) << " Pcm = " << printed(Pcm_));
  const Value Tcm = Tcriticalmechanical(sumx);
  const double beta = beta_.toDouble();
  const double betac = betac_.toDouble();

  enum class Branch { none, atCritical, atBeta };
  Branch branch = Branch::none;
  if (T.toDouble() < Tcm.toDouble()) {
    if (type == PhaseType::vapor)
      branch = beta > betac ? Branch::atCritical : Branch::atBeta;
    else if (type == PhaseType::liquid)
      branch = beta < betac ? Branch::atCritical : Branch::atBeta;
    else
      branch = Branch::atBeta;
  } else if (type == PhaseType::liquid && beta < betac) {
    branch = Branch::atCritical;
  }

  if (branch != Branch::none) {
    // 2 % of R*T times the density at beta = 1: the least slope that counts as stable.
    const Value margin = R * T * rho_(One, sumx) / 50.0;
    if (branch == Branch::atCritical) {
      P = Pcm_;
      ORVAN_LOG(4, "pressure @ betac = " << printed(P));
      dpdbeta_ = deosdbeta(T, betac_, sumx) - margin;
    } else {
      dpdbeta_ = deosdbeta(T, beta_, sumx) - margin;
    }
    ORVAN_LOG(4, "dpdbeta = " << printed(dpdbeta_));

    // The frozen part of rules 1 and 2 leaves the Jacobian to the correction term alone.
    Value Pf = P;
    Pf.value_rw().clearderivative();
    const bool unstable = dpdbeta_.toDouble() < 0.0;
    if (unstable && type == PhaseType::liquid) {
      requireOffBound(beta_, betalm_, function, "for an unstable liquid");
      P = Pf + dpdbeta_ / (beta_ - betalm_) / 10.0;
      ORVAN_LOG(4, "corrected pressure 1 = " << printed(P));
    } else if (unstable) {
      requireOffBound(beta_, betavm_, function, "for an unstable vapour");
      P = Pf + dpdbeta_ / (beta_ - betavm_) / 10.0;
      ORVAN_LOG(4, "corrected pressure 2 = " << printed(P));
    } else if (type == PhaseType::liquid && beta < betac) {
      P = P * (pow(beta_ - betalm_, 3.0) / pow(betac_ - betalm_, 3.0));
      ORVAN_LOG(4, "corrected pressure 3 = " << printed(P));
    } else if (type == PhaseType::vapor && beta > betac) {
      requireOffBound(beta_, betavm_, function, "for a vapour beyond the critical density");
      P = P * (betac_ - betavm_) / (beta_ - betavm_);
      ORVAN_LOG(4, "corrected pressure 4 = " << printed(P));
    }
  }
  requireFinite(P, function, "the pressure", beta_);
  ORVAN_LOG(4, "P = " << printed(P));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void EosInterface::calculateResiduals(const Value& P, const Value& T, const Value& n) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  const Value& beta = beta_;
  // helmholtzT and helmholtzT2 of the cubic equations reuse a factor of helmholtz.
  const Value F = helmholtz(n, T, beta);
  const Value FT = helmholtzT(n, T, beta);
  const Value FTT = helmholtzT2(n, T, beta);
  const Value PT = deosdT(T, beta, n);
  const Value PV = deosdV(T, beta, n);
  const Value rho = rho_(beta, n);
  const Value Z = P / (rho * R * T);
  const Value s = n * R * log(Z) - R * F - R * T * FT;
  ORVAN_LOG(4,
            "beta = " << printed(beta) << " Z = " << printed(Z) << " sResidual_ = " << printed(s));
  const Value h = P / rho_(beta, One) - R * T * T * FT - n * R * T;
  const Value cp = -R * T * (T * FTT + 2.0 * FT) - T * PT * PT / PV - n * R;
  // All three or none: the caloric operations add them together.
  requireFinite(s, function, "the residual entropy", beta);
  requireFinite(h, function, "the residual enthalpy", beta);
  requireFinite(cp, function, "the residual heat capacity", beta);
  sResidual_ = s;
  hResidual_ = h;
  cpResidual_ = cp;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

}  // namespace Phase
