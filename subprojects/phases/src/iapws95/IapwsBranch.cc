// Which density root of IAPWS-95 a phase takes. Below the critical temperature the pressure
// along delta rises on the vapour branch up to the vapour spinodal, falls through the
// unstable region (below zero at low temperatures) and rises again on the liquid branch
// from the liquid spinodal; at and above it, it rises everywhere. A Newton solve of
// P(delta) = P converges to whichever root lies nearest its start, the unstable one
// included, so the start is the root of the phase's own branch itself, found by brackets
// on the sign of dP/ddelta (the spinodal) and of P(delta) - P.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "orvan/phases/Iapws.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Printed.h"

namespace Phase {
namespace {

using Orvan::Utility::PhaseType;

// J/(kg*K), and J/(kmol*K) with the model's own molar mass.
constexpr double kRw = 1000.0 * Riapws;
constexpr double kRwM = kRw * 18.015268;
// Steps of the walks along a branch: additive on the liquid side (its density changes
// little), by a factor elsewhere.
constexpr double kLiquidStep = 0.02;
constexpr double kFactor = 1.25;
constexpr int kMaxSteps = 400;
// Where a branch never reaches P, the start lies this far inside it from the spinodal,
// where the slope and with it the solver's Jacobian would vanish.
constexpr double kInside = 1e-3;

}  // namespace

namespace {

// The independent records delta and tau, seeded along delta (0) and tau (1).
struct Seeds {
  DERIV_TYPE_IAPWS delta, tau;
  Seeds(double d, double t) {
    delta.value = d;
    delta.grad[0] = 1.0;
    delta.grad[1] = 0.0;
    tau.value = t;
    tau.grad[0] = 0.0;
    tau.grad[1] = 1.0;
  }
};

// phi0 with its gradient at (delta, tau): the ideal part of enthalpy and entropy.
DERIV_TYPE_IAPWS idealAt(const Iapws& water, double delta, double tau) {
  Seeds s(delta, tau);
  DERIV_TYPE_IAPWS ideal;
  water.ad_aphiig(&ideal, s.delta, s.tau);
  return ideal;
}

}  // namespace

// phir with its gradient at (delta, T) on records of its own.
DERIV_TYPE_IAPWS Iapws::residualAt(double delta, double T) const {
  Seeds s(delta, data_.Tc / T);
  DERIV_TYPE_IAPWS r;
  ad_aphir(&r, s.delta, s.tau);
  return r;
}

double Iapws::enthalpyAt(double delta, double T) const {
  const DERIV_TYPE_IAPWS r = residualAt(delta, T);
  const double t = data_.Tc / T;
  const DERIV_TYPE_IAPWS ideal = idealAt(*this, delta, t);
  return kRwM * T * (1.0 + t * (ideal.grad[1].val() + r.grad[1].val()) + delta * r.grad[0].val());
}

double Iapws::entropyAt(double delta, double T) const {
  const DERIV_TYPE_IAPWS r = residualAt(delta, T);
  const double t = data_.Tc / T;
  const DERIV_TYPE_IAPWS ideal = idealAt(*this, delta, t);
  return kRwM * (t * (ideal.grad[1].val() + r.grad[1].val()) - ideal.value.val() - r.value.val());
}

double Iapws::pressureAt(double delta, double T) const {
  const DERIV_TYPE_IAPWS r = residualAt(delta, T);
  return kRw * data_.rhoc * delta * T * (1.0 + delta * r.grad[0].val());
}

// dP/ddelta from phir's second derivative in delta, taken as the outer derivative of its
// gradient on a context of one direction of its own. A difference quotient carries the
// rounding of P over its step (some 1e-10 of the slope's scale at a step of 1e-6): the
// spinodal bisected on its sign then jumps by 1e-11 of itself between temperatures 1e-13
// apart, and so does every density held at a branch's end.
double Iapws::slopeAt(double delta, double T) const {
  struct OwnDirection {
    OwnDirection() { BaseActive::rollContext(1); }
    ~OwnDirection() { BaseActive::unRollContext(); }
  } const context;
  Seeds s(delta, data_.Tc / T);
  s.delta.value.setActive(0);
  DERIV_TYPE_IAPWS r;
  ad_aphir(&r, s.delta, s.tau);
  s.delta.value.setInactive(0);
  const double phird = r.grad[0].val(), phirdd = r.grad[0].der(0);
  return kRw * data_.rhoc * T * (1.0 + delta * (2.0 * phird + delta * phirdd));
}

double Iapws::branchDensity(double P, double T, PhaseType type) const {
  const double top = deltaLiquidMaximum;
  auto p = [&](double d) { return pressureAt(d, T); };
  // The root of P(d) = P in [lo, hi] with P(lo) < P <= P(hi) and one crossing between,
  // by regula falsi in its Illinois form.
  auto root = [&](double lo, double hi) {
    double flo = p(lo) - P, fhi = p(hi) - P;
    int side = 0;
    for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
      double d = hi - fhi * (hi - lo) / (fhi - flo);
      if (!(d > lo && d < hi)) d = 0.5 * (lo + hi);
      const double f = p(d) - P;
      if (f == 0.0) return d;
      if (f < 0.0) {
        lo = d;
        flo = f;
        if (side < 0) fhi *= 0.5;
        side = -1;
      } else {
        hi = d;
        fhi = f;
        if (side > 0) flo *= 0.5;
        side = 1;
      }
    }
    // The bracket's last digits go to the noise of P; a Newton step from its better end
    // takes the rest.
    double d = std::fabs(flo) < std::fabs(fhi) ? lo : hi;
    for (int i = 0; i < 2; ++i) {
      const double next = d - (p(d) - P) / slopeAt(d, T);
      if (!(std::fabs(next - d) < 1e-9 * d)) break;
      d = next;
    }
    return d;
  };
  // Up from lo (P(lo) < P) along a rising branch until P is reached, at most to the top.
  auto rise = [&](double lo, double d, auto next) {
    for (int i = 0; i < kMaxSteps; ++i) {
      if (p(d) >= P) return root(lo, d);
      lo = d;
      d = next(d);
    }
    return lo;
  };
  auto towardsTop = [&](double d) { return std::min(d * kFactor, 0.5 * (d + top)); };
  const double ideal = std::min(P / (kRw * T * data_.rhoc), 0.5 * top);

  if (T >= data_.Tc) {
    // One fluid: the pressure rises with density everywhere.
    double d = ideal;
    if (p(d) < P) return rise(d, towardsTop(d), towardsTop);
    double hi = d;
    for (int i = 0; i < kMaxSteps && p(d) >= P; ++i) {
      hi = d;
      d /= kFactor;
    }
    return root(d, hi);
  }

  if (type == PhaseType::vapor) {
    // Below the vapour spinodal the pressure rises with density: the root lies between a
    // density whose pressure is below P and the spinodal.
    const double end = spinodalDensity(T, type);
    if (p(end) < P) return end * (1.0 - kInside);
    double d = std::min(ideal, end);
    if (p(d) < P) return root(d, end);
    double hi = d;
    for (int i = 0; i < kMaxSteps && p(d) >= P; ++i) {
      hi = d;
      d /= kFactor;
    }
    return root(d, hi);
  }

  // A liquid: up its branch from the liquid spinodal.
  const double end = spinodalDensity(T, PhaseType::liquid);
  if (p(end) >= P) return end * (1.0 + kInside);
  return rise(end, end, [&](double d) { return std::min(d + kLiquidStep, 0.5 * (d + top)); });
}

double Iapws::spinodalDensity(double T, PhaseType type) const {
  auto stable = [&](double d) { return slopeAt(d, T) > 0.0; };
  // The spinodal between a stable and an unstable density, on the stable side.
  auto spinodal = [&](double in, double out) {
    for (int i = 0; i < 60 && std::fabs(in - out) > 1e-14 * in; ++i) {
      const double mid = 0.5 * (in + out);
      (stable(mid) ? in : out) = mid;
    }
    return in;
  };
  const double top = deltaLiquidMaximum;
  if (type == PhaseType::vapor) {
    // Up from a dilute gas: the first unstable density ends the branch.
    double lo = std::min(1e-6, 1e-3 * T / data_.Tc);
    for (int i = 0; i < kMaxSteps; ++i) {
      // Halving the way to the critical density, which the spinodal lies short of below Tc,
      // keeps the narrow unstable region near Tc from being stepped over.
      const double next = std::min(lo * kFactor, 0.5 * (lo + 1.0));
      if (!stable(next)) return spinodal(lo, next);
      lo = next;
    }
    return lo;
  }
  // Down from a compressed liquid well above the saturated-liquid fit (which runs below the
  // saturated liquid above about 500 K, where the formulation has stable loops inside the
  // unstable region that belong to no phase): the first unstable density ends the branch.
  double in = std::min(saturatedLiquidRho(T) / data_.rhoc + 0.3, 0.5 * (1.0 + top));
  for (int i = 0; i < kMaxSteps && !stable(in) && in < top; ++i)
    in = std::min(in + kLiquidStep, 0.5 * (in + top));
  for (int i = 0; i < kMaxSteps; ++i) {
    const double out = std::max(in - kLiquidStep, 0.5 * (in + 1.0));
    if (!stable(out)) return spinodal(in, out);
    in = out;
  }
  return in;
}

double Iapws::lnPhiAt(double delta, double T) const {
  const DERIV_TYPE_IAPWS r = residualAt(delta, T);
  const double dPhirDelta = delta * r.grad[0].val();
  return r.value.val() + dPhirDelta - std::log(1.0 + dPhirDelta);
}

double Iapws::saturationTemperature(double P) const {
  const double top = (1.0 - 1e-6) * data_.Tc;
  const double start = std::min(saturatedLiquidTemperature(P), top);
  if (!(P > 0.0)) return start;
  // -1 below the saturation temperature (no vapour root, or the liquid the more stable),
  // +1 above it; g = ln(phiL/phiV) where both roots exist.
  auto side = [&](double T, double& g) {
    const double dV = branchDensity(P, T, PhaseType::vapor);
    if (std::fabs(pressureAt(dV, T) / P - 1.0) > 1e-6) return -1;
    const double dL = branchDensity(P, T, PhaseType::liquid);
    if (std::fabs(pressureAt(dL, T) / P - 1.0) > 1e-6) return 1;
    g = lnPhiAt(dL, T) - lnPhiAt(dV, T);
    return g < 0.0 ? -1 : 1;
  };
  double glo = 0.0, ghi = 0.0, g = 0.0;
  double lo = start, hi = start;
  const int first = side(start, g);
  (first < 0 ? glo : ghi) = g;
  double step = 1.0;
  for (int i = 0; i < 60; ++i, step *= 1.5) {
    if (first < 0) {
      hi = std::min(lo + step, top);
      if (side(hi, ghi) > 0) break;
      lo = hi;
      glo = ghi;
      if (hi >= top) return top;
    } else {
      lo = hi - step;
      if (lo <= 200.0 || side(lo, glo) < 0) break;
      hi = lo;
      ghi = glo;
    }
  }
  // Regula falsi where both ends carry g, bisection elsewhere.
  for (int i = 0; i < 100 && hi - lo > 1e-12 * hi; ++i) {
    double T = 0.5 * (lo + hi);
    if (glo < 0.0 && ghi > 0.0) {
      const double secant = hi - ghi * (hi - lo) / (ghi - glo);
      if (secant > lo && secant < hi) T = secant;
    }
    g = 0.0;
    if (side(T, g) < 0) {
      lo = T;
      glo = g;
    } else {
      hi = T;
      ghi = g;
    }
  }
  return 0.5 * (lo + hi);
}

void Iapws::estimate(const Value& P, const Value& T, PhaseType type) try {
  ORVAN_LOG(3, "Entered with T = " << printed(T));
  const double t = T.toDouble();
  rangeAsFluid(t >= data_.Tc);
  delta_ = Value(branchDensity(P.toDouble(), t, type));
  ORVAN_LOG(4, "Done, delta = " << delta_.toDouble());
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Iapws::settleAt(const Value& P, const Value& T, PhaseType type) {
  const double d = delta_.toDouble(), t = T.toDouble(), p = P.toDouble();
  if (!(p > 0.0) || !offBranchAt(d, t, type).empty()) return;
  const double settled = branchDensity(p, t, type);
  // Keeps the derivatives the solver gave the unknown.
  if (std::fabs(settled - d) <= 1e-6 * d) delta_ += settled - d;
}

std::string Iapws::offBranch(const Value& T, const Vector&, const Value&, PhaseType type) const {
  return offBranchAt(delta_.toDouble(), T.toDouble(), type);
}

std::string Iapws::offBranchAt(double d, double t, PhaseType type) const {
  const char* phase = type == PhaseType::vapor ? "vapour" : "liquid";
  std::ostringstream text;
  text << "IAPWS-95 water: the density of the " << phase << ", " << d * data_.rhoc << " kg/m3 at "
       << t << " K, ";
  if (!(d > 0.0) || !(t > 0.0) || !std::isfinite(d) || !std::isfinite(t))
    return text.str() + "is no state";
  if (!(slopeAt(d, t) > 0.0)) return text.str() + "is mechanically unstable (dP/drho <= 0)";
  if (t < data_.Tc && type == PhaseType::vapor && d > 1.0)
    return text.str() + "is above the critical density: no vapour";
  if (t < data_.Tc && type != PhaseType::vapor && d < 1.0)
    return text.str() + "is below the critical density: no liquid";
  // A stable density cut off from the phase's branch by an unstable one lies on one of the
  // formulation's loops inside the two-phase region: no phase at all.
  if (t < data_.Tc && type == PhaseType::vapor && d > spinodalDensity(t, type))
    return text.str() + "lies beyond the vapour spinodal: no vapour";
  if (t < data_.Tc && type != PhaseType::vapor && d < spinodalDensity(t, type))
    return text.str() + "lies beyond the liquid spinodal: no liquid";
  return {};
}

}  // namespace Phase
