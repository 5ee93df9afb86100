#include "orvan/phases/Ideal.h"

#include <array>
#include <cmath>
#include <utility>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::PhaseType;
using Orvan::Utility::to_string;

namespace {
// Zero results in the units of the kept values; built on first use, after the unit engine.
const Value& zeroMolarVolume() {
  static const Value v(0.0, "m3/kmol");
  return v;
}
const Value& zeroMolarDensity() {
  static const Value v(0.0, "kmol/m3");
  return v;
}
const Value& zeroEnthalpy() {
  static const Value v(0.0, "J/kmol");
  return v;
}
const Value& zeroEntropy() {
  static const Value v(0.0, "J/(kmol*K)");
  return v;
}

// The ideal liquid's pure component i derives from one Gibbs energy: the ideal gas at the
// reference pressure p(T) its K-value uses (its vapour pressure, or for a dissolved gas the
// Henry constant), brought to P along the liquid's own molar volume v(T, P), the volume
// integral starting at q(T):
//   g_i(T, P) = g_i^ig(T, p) + I,  I = int_q^P v dP',  J = int_q^P (dv/dT)_P' dP'
//   ln phi_i = ln(p/P) + I/(RT)
// A condensable component starts at its vapour pressure (q = p): with the vaporisation
// enthalpy from Clapeyron on an ideal vapour, its own saturated liquid (hl, sl) is then the
// reference, and at P = psat nothing moves but cp, which now follows h along P. Above its
// critical temperature the vapour pressure is an extrapolation that climbs to hundreds of
// MPa, and the integral from there would turn the K-value back down with temperature (a
// mixture would find a second, spurious bubble point near 1500 K). There q leaves p
// smoothly, its slope decaying from the critical one:
//   q = pc + pc' tc (1 - exp(-(T - tc)/tc)),
// Past tc the vapour-pressure routes extrapolate ln p linearly in 1/T; q' v/(RT) then stays
// below d ln p/dT (by about the critical compressibility at tc, more so beyond), so that
// ln(p/P) + I/(RT) keeps rising. With q' != p' the saturated reference takes c = p' v(T, p) - q'
// v(T, q) along:
//   h_i = hl + I - T J - T c,   s_i = sl - J - c.
// A dissolved gas's Henry constant holds at the solvent's low vapour pressure, taken as
// q = 0; its reference is the gas at p: h_ref = hv - R T^2 L, s_ref = sv(T, p) - R T L,
// L = d ln p/dT. A component without a positive liquid density has no volume in the phase
// and no pressure term.
//
// The slopes along T are taken on plain numbers, five points each, and the derivatives the
// callers' T and P carry are attached once; a volume that does not depend on pressure (the
// common route) then needs five densities for h, s and cp alike.

constexpr double temperatureStep = 1e-4;  // relative, for the temperature slopes below

const Value& kelvin() {
  static const Value k(1.0, "K");
  return k;
}

// A function of temperature and its first three slopes, from five plain samples (errors of
// order step^4, step^4 and step^2: close to 1e-9 even a few kelvin below a critical
// temperature, where v(T) is steep).
struct Slopes {
  double f0, f1, f2, f3;
  UnitArray unit = dimensionlessUnit;  // of f
};

template <class F>
Slopes slopes(double t, F f) {
  const double h = temperatureStep * t;
  const Value c = f(t);
  const double m2 = f(t - 2 * h).toDouble(), m1 = f(t - h).toDouble(), z = c.toDouble(),
               p1 = f(t + h).toDouble(), p2 = f(t + 2 * h).toDouble();
  return {z, (8 * (p1 - m1) - (p2 - m2)) / (12 * h),
          (16 * (p1 + m1) - (p2 + m2) - 30 * z) / (12 * h * h),
          ((p2 - m2) - 2 * (p1 - m1)) / (2 * h * h * h), c.unit()};
}

// f0 with the derivatives of T times slope: the function to first order about T's number.
Value along(double f0, double slope, const Value& T, const UnitArray& unit) {
  return Value(f0, unit) +
         Value(slope, unit) * ((T - Value(T.toDouble(), T.packedUnit())) / kelvin());
}

// f, f' and f'' as Values, each carrying the next slope along T.
struct Expansion {
  Value f, f1, f2;
};
Expansion expansion(const Slopes& s, const Value& T) {
  return {along(s.f0, s.f1, T, s.unit), along(s.f1, s.f2, T, s.unit) / kelvin(),
          along(s.f2, s.f3, T, s.unit) / kelvin() / kelvin()};
}

Value liquidVolume(int i, const Value& T, const Value& P) {
  return One / components[i]->rhol(T, P, nullptr);
}

// The temperature slope of f by five points, on Values (their derivatives follow).
template <class F>
Value temperatureSlope(const Value& T, F f) {
  const Value dT = kelvin() * (temperatureStep * T.toDouble());
  return ((f(T + dT) - f(T - dT)) * 8.0 - (f(T + dT * 2.0) - f(T - dT * 2.0))) / (dT * 12.0);
}

// The reference pressure p(T), from the K-value the flash uses.
Value referencePressure(int i, const Value& T, const Value& P) {
  return components[i]->kvli(T, P) * P;
}

bool aboveCritical(int i, double t) {
  const double tc = components[i]->Tc().toDouble();
  return !components[i]->isGas() && tc > 0.0 && t > tc;
}

// The lower end q of the volume integrals and its slopes q' and q'' (zero without slopes);
// below the critical temperature p is given (with slopes when asked).
struct Start {
  Value q, q1, q2;
};
Start integralStart(int i, const Value& T, const Value& P, const Value& p, const Value& p1,
                    const Value& p2) {
  static const Value zeroPressure(0.0, "Pa"), zeroSlope(0.0, "Pa/K"), zeroCurvature(0.0, "Pa/K2");
  if (components[i]->isGas()) return {zeroPressure, zeroSlope, zeroCurvature};
  if (!aboveCritical(i, T.toDouble())) return {p, p1, p2};
  // Critical pressure and slope: the vapour pressure's own slope where the K-value is
  // psat/P, else five points on the saturated side.
  const double tc = components[i]->Tc().toDouble(), h = temperatureStep * tc;
  const Value Tc(tc, T.unit());
  const Value pc = referencePressure(i, Tc, P);
  double pc1 = 0.0;
  const double psat = components[i]->psat(Tc, &pc1, nullptr).toDouble();
  if (!(std::fabs(psat - pc.toDouble()) <= 1e-12 * std::fabs(psat))) {
    const Value Pplain(P.toDouble(), P.unit());
    auto pressure = [&](double t) {
      return referencePressure(i, Value(t, T.packedUnit()), Pplain).toDouble();
    };
    pc1 = (25 * pc.toDouble() - 48 * pressure(tc - h) + 36 * pressure(tc - 2 * h) -
           16 * pressure(tc - 3 * h) + 3 * pressure(tc - 4 * h)) /
          (12 * h);
  }
  const Value tau = kelvin() * tc;
  const Value e = exp(-(T - tau) / tau);
  const Value slope = Value(pc1, pc.packedUnit()) / kelvin();
  return {pc + slope * tau * (One - e), slope * e, -slope * e / tau};
}

// The liquid density on plain numbers, for the choices below: a component without a
// positive one has no volume in the phase; one equal at q and P marks a volume independent
// of pressure (then I = (P - q) v).
double plainDensity(int i, const Value& T, const Value& P) {
  return components[i]
      ->rhol(Value(T.toDouble(), T.packedUnit()), Value(P.toDouble(), P.packedUnit()), nullptr)
      .toDouble();
}

// I by three-point Gauss-Legendre over [q, P]: exact for a volume independent of pressure,
// and for the water route's linear density to about 1e-13. With slopes, J alike.
struct Compression {
  Value I, J;
};
Compression gauss(int i, const Value& T, const Value& P, const Value& q, bool slopes) {
  static const double node = std::sqrt(0.6);
  const Value mid = (P + q) * 0.5, half = (P - q) * 0.5;
  Compression c{zeroEnthalpy(), zeroEntropy()};
  for (auto [xi, w] : {std::pair{-node, 5.0 / 9.0}, {0.0, 8.0 / 9.0}, {node, 5.0 / 9.0}}) {
    const Value Pk = mid + half * xi;
    c.I += half * w * liquidVolume(i, T, Pk);
    if (slopes)
      c.J += half * w * temperatureSlope(T, [&](const Value& t) { return liquidVolume(i, t, Pk); });
  }
  return c;
}

// What the pure liquid adds to its reference (hl, sl, cpl; for a dissolved gas the gas at
// its Henry constant): h, s and cp.
struct Departure {
  Value h, s, cp;
};

// The reference pressure with its slopes along T (taken at the plain P).
struct Reference {
  Value p;
  Slopes slopes;
};
Reference reference(int i, const Value& T, const Value& P) {
  const Value Pplain(P.toDouble(), P.unit());
  return {referencePressure(i, T, P), slopes(T.toDouble(), [&](double t) {
            return referencePressure(i, Value(t, T.packedUnit()), Pplain);
          })};
}

// The volume integrals from five plain temperature samples of v at each node of a
// quadrature over [q, P]: one node for a volume independent of pressure (exact), else
// four-point Gauss-Lobatto (exact to degree 5, about 1e-13 for the water route's linear
// density), whose end nodes give v at q and P. With K = int_q^P v'' dP', and p' = q' unless
// the volume is independent of pressure (q leaves p only above the critical temperature):
//   c = (p' - q') v(T, q)
//   h_dep = I - T J - T c,   s_dep = -J - c
//   cp_dep = -p' v_q + T (2 q' - p') v_q' - T K - T (p'' - q'') v_q
// (p' and p'' zero for a dissolved gas, whose reference carries them). The derivatives the
// callers' T, P and q carry are attached to I, J and K: dI = J dT + v_P dP - v_q dq, and so
// on one slope up.
Departure departureByQuadrature(int i, const Value& T, const Value& P, const Value& p1,
                                const Value& p2, const Start& start, bool constantVolume) {
  const double t = T.toDouble(), P0 = P.toDouble(), q0 = start.q.toDouble(), span = P0 - q0;
  auto samples = [&](double pressure) {
    const Value Pk(pressure, P.unit());
    return slopes(t, [&](double tk) { return liquidVolume(i, Value(tk, T.packedUnit()), Pk); });
  };
  static const double inner = 1.0 / std::sqrt(5.0);
  std::array<Slopes, 4> nodes;
  std::array<double, 4> weights{};
  int n = 1;
  if (constantVolume) {
    nodes[0] = samples(P0);
    weights[0] = span;
  } else {
    n = 4;
    const double mid = 0.5 * (P0 + q0), half = 0.5 * span;
    const double x[4] = {-1.0, -inner, inner, 1.0};
    for (int k = 0; k < 4; ++k) {
      nodes[static_cast<std::size_t>(k)] = samples(mid + half * x[k]);
      weights[static_cast<std::size_t>(k)] = (k == 0 || k == 3 ? 1.0 / 6.0 : 5.0 / 6.0) * half;
    }
  }
  double I0 = 0, J0 = 0, K0 = 0, L0 = 0;
  for (int k = 0; k < n; ++k) {
    const Slopes& v = nodes[static_cast<std::size_t>(k)];
    const double w = weights[static_cast<std::size_t>(k)];
    I0 += w * v.f0;
    J0 += w * v.f1;
    K0 += w * v.f2;
    L0 += w * v.f3;
  }
  const Slopes& atQ = nodes[0];
  const Slopes& atP = nodes[static_cast<std::size_t>(n - 1)];
  const UnitArray unit = atQ.unit;
  const Value pascal(1.0, P.unit());
  const Value dT = (T - Value(t, T.packedUnit())) / kelvin();
  const Value dP = P - Value(P0, P.packedUnit()), dq = start.q - Value(q0, P.packedUnit());
  auto integral = [&](double f, double slope, double fP, double fq) {
    return (Value(f, unit) + Value(slope, unit) * dT) * pascal + Value(fP, unit) * dP -
           Value(fq, unit) * dq;
  };
  const Value I = integral(I0, J0, atP.f0, atQ.f0);
  const Value J = integral(J0, K0, atP.f1, atQ.f1) / kelvin();
  const Value K = integral(K0, L0, atP.f2, atQ.f2) / kelvin() / kelvin();
  const Expansion vq = expansion(atQ, T);
  const Value c = (p1 - start.q1) * vq.f;
  return {I - T * J - T * c, -J - c,
          -p1 * vq.f + T * (start.q1 * 2.0 - p1) * vq.f1 - T * K - T * (p2 - start.q2) * vq.f};
}

// A volume that moves with pressure above the critical temperature (water beyond 647 K),
// where q leaves p: Gauss for I and J on the Values, cp by five points of h.
Departure departureOfGeneralVolume(int i, const Value& T, const Value& P, const Value& p,
                                   const Value& p1, const Start& start, bool heatCapacity);

Departure departureAt(int i, const Value& T, const Value& P, bool heatCapacity) {
  const double rho = plainDensity(i, T, P);
  if (!(rho > 0.0)) return {zeroEnthalpy(), zeroEntropy(), zeroEntropy()};
  static const Value zeroSlope(0.0, "Pa/K"), zeroCurvature(0.0, "Pa/K2");
  const bool gas = components[i]->isGas();
  Value p, p1 = zeroSlope, p2 = zeroCurvature;
  // Below the critical temperature h and s need no slope of p (c = 0), cp does.
  if (gas || !(heatCapacity || aboveCritical(i, T.toDouble()))) {
    p = referencePressure(i, T, P);
  } else {
    const Reference r = reference(i, T, P);
    const Expansion e = expansion(r.slopes, T);
    p = r.p;
    p1 = e.f1;
    p2 = e.f2;
  }
  const Start start = integralStart(i, T, P, p, p1, p2);
  const bool constantVolume = rho == plainDensity(i, T, start.q);
  if (!constantVolume && aboveCritical(i, T.toDouble()))
    return departureOfGeneralVolume(i, T, P, p, p1, start, heatCapacity);
  return departureByQuadrature(i, T, P, p1, p2, start, constantVolume);
}

Departure departureOfGeneralVolume(int i, const Value& T, const Value& P, const Value& p,
                                   const Value& p1, const Start& start, bool heatCapacity) {
  const Compression g = gauss(i, T, P, start.q, true);
  const Value c = p1 * liquidVolume(i, T, p) - start.q1 * liquidVolume(i, T, start.q);
  Departure d{g.I - T * g.J - T * c, -g.J - c, zeroEntropy()};
  if (heatCapacity) {
    // The slope of h on plain temperatures (P keeps its derivatives), the curvature from
    // the same five samples for cp's own slope along T.
    const double t = T.toDouble(), step = temperatureStep * t;
    auto h = [&](double k) {
      return departureAt(i, Value(t + k * step, T.packedUnit()), P, false).h;
    };
    const Value m2 = h(-2), m1 = h(-1), p1 = h(1), p2 = h(2);
    const Value dT = kelvin() * step;
    const double curvature =
        (16 * (p1 + m1).toDouble() - (p2 + m2).toDouble() - 30 * d.h.toDouble()) /
        (12 * step * step);
    d.cp = ((p1 - m1) * 8.0 - (p2 - m2)) / (dT * 12.0) + Value(curvature, d.h.packedUnit()) *
                                                             (T - Value(t, T.packedUnit())) /
                                                             kelvin() / kelvin();
  }
  return d;
}

// The reference of a dissolved gas, the gas at its Henry constant p: h, s or cp (what is
// not asked for is left zero).
enum class Property { enthalpy, entropy, heatCapacity };
Value gasReference(int i, const Value& T, const Value& P, Property what) {
  const Reference r = reference(i, T, P);
  // L = p'/p and its slopes.
  const Slopes& s = r.slopes;
  const double a = s.f1 / s.f0, b = s.f2 / s.f0, c = s.f3 / s.f0;
  const Value L = along(a, b - a * a, T, dimensionlessUnit) / kelvin();
  switch (what) {
    case Property::enthalpy: return components[i]->hv(T, r.p) - R * T * T * L;
    case Property::entropy: return components[i]->sv(T, r.p) - R * T * L;
    case Property::heatCapacity: break;
  }
  const Value L1 =
      along(b - a * a, c - 3 * a * b + 2 * a * a * a, T, dimensionlessUnit) / kelvin() / kelvin();
  return components[i]->cpv(T, r.p) - R * (T * L * 2.0 + T * T * L1);
}

// h_i, s_i and cp_i of the pure liquid at (T, P).
Value liquidEnthalpy(int i, const Value& T, const Value& P) {
  const Departure d = departureAt(i, T, P, false);
  if (!components[i]->isGas()) return components[i]->hl(T, P) + d.h;
  return gasReference(i, T, P, Property::enthalpy) + d.h;
}

Value liquidEntropy(int i, const Value& T, const Value& P) {
  const Departure d = departureAt(i, T, P, false);
  if (!components[i]->isGas()) return components[i]->sl(T, P) + d.s;
  return gasReference(i, T, P, Property::entropy) + d.s;
}

Value liquidHeatCapacity(int i, const Value& T, const Value& P) {
  const Departure d = departureAt(i, T, P, true);
  if (!components[i]->isGas()) return components[i]->cpl(T, P) + d.cp;
  return gasReference(i, T, P, Property::heatCapacity) + d.cp;
}

// ln phi_i = ln(p/P) + I/(RT): I needs no slopes, so it is taken on the Values directly.
Value liquidLogFugacity(int i, const Value& T, const Value& P) {
  const Value K = components[i]->kvli(T, P);
  const Value rho = components[i]->rhol(T, P, nullptr);
  if (!(rho.toDouble() > 0.0)) return log(K);
  static const Value zeroSlope(0.0, "Pa/K"), zeroCurvature(0.0, "Pa/K2");
  const Value p = K * P;
  const Value q = integralStart(i, T, P, p, zeroSlope, zeroCurvature).q;
  const Value I =
      rho.toDouble() == plainDensity(i, T, q) ? (P - q) / rho : gauss(i, T, P, q, false).I;
  return log(K) + I / (R * T);
}
}  // namespace

// The caches start defined: no phase type, no viscosity yet.
Phase::Ideal::Ideal()
    : muvv_(0.0),
      lnmul_(0.0),
      muvi_(static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0), 0.0),
      mwi_(muvi_.size(), 0.0),
      P_(0.0, "Pa"),
      fug_(muvi_.size()) {
  setPhaseType(static_cast<PhaseType>(0));
}

Phase::Ideal::~Ideal() = default;

void Phase::Ideal::initializeNonPersistents(const Vector&, const Value&, const Value&) {}

void Phase::Ideal::prepare(const Value&, const Vector&) {}

void Phase::Ideal::requireComponentCount(const char* function) const {
  if (fug_.size() != static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0))
    throw ErrorRunTime(function, "the component list changed after the model was built");
}

const Value& Phase::Ideal::fugacity(int i) const { return fug_[static_cast<std::size_t>(i)]; }

const Value& Phase::Ideal::calculate_P_(const Value& rho, const Value& T, const Vector&,
                                        const Value& sumx) const try {
  ORVAN_LOG(3, "Entered");
  P_ = sumx * R * T * rho;
  return P_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_rho_(const Value& P, const Value& T, const Vector& x) const
    try {
  ORVAN_LOG(3, "Entered");
  v_ = zeroMolarVolume();
  const PhaseType type = phaseType();
  if (type == PhaseType::vapor) {
    // Ideal gas: the fractions need not add up to 1.
    rho_ = P / R / T;
    return rho_;
  }
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    if (type == PhaseType::liquid)
      rhoi_ = components[i]->rhol(T, P, nullptr);
    else if (type == PhaseType::solid)
      rhoi_ = components[i]->rhos(T, P, nullptr);
    else
      rhoi_ = zeroMolarDensity();
    if (rhoi_ > zeroMolarDensity()) v_ += x[i] / rhoi_;
  }
  // Nothing to add up (no fractions, or no type with a density route): a density cannot
  // be formed, and an infinite one must not pass for a result.
  if (!(v_ > zeroMolarVolume()))
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "no component with a positive fraction and a positive density in phase "
                       "type " +
                           to_string(type));
  rho_ = One / v_;
  return rho_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_H_(const Value& P, const Value& T, const Vector& x) const try {
  const PhaseType type = phaseType();
  ORVAN_LOG(3, "Entered with Pres = " << printed(P) << " Temp = " << printed(T)
                                      << " phaseType = " << to_string(type));
  hmol_ = zeroEnthalpy();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    const char* route = "";
    if (type == PhaseType::vapor) {
      hi_ = components[i]->hv(T, P);
      route = " components[i]->hv = ";
    } else if (type == PhaseType::liquid) {
      hi_ = liquidEnthalpy(i, T, P);
      route = " components[i]->hl = ";
    } else if (type == PhaseType::solid) {
      hi_ = components[i]->hs(T, P);
      route = " components[i]->hs = ";
    } else {
      hi_ = zeroEnthalpy();
      route = " h = ";
    }
    ORVAN_LOG(4, "x[" << i << "] = " << printed(x[i]) << route << printed(hi_));
    hmol_ += x[i] * hi_;
  }
  ORVAN_LOG(3, "hmol_ = " << fullText(hmol_));
  return hmol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_S_(const Value& P, const Value& T, const Vector& x) const try {
  ORVAN_LOG(3, "Entered");
  const PhaseType type = phaseType();
  smol_ = zeroEntropy();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    if (type == PhaseType::vapor)
      si_ = components[i]->sv(T, P);
    else if (type == PhaseType::liquid)
      si_ = liquidEntropy(i, T, P);
    else if (type == PhaseType::solid)
      si_ = components[i]->ss(T, P);
    else
      si_ = zeroEntropy();
    ORVAN_LOG(4, "smol[" << i << "] = " << fullText(si_));
    // Ideal mixing: the fractions enter unnormalised.
    smol_ += x[i] * (si_ - R * log(x[i]));
  }
  ORVAN_LOG(4, "smol_ = " << fullText(smol_));
  return smol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Phase::Ideal::calculate_Cp_(const Value& P, const Value& T, const Vector& x) const
    try {
  ORVAN_LOG(3, "Entered");
  const PhaseType type = phaseType();
  cpmol_ = zeroEntropy();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(x[i] > Zero)) continue;
    if (type == PhaseType::vapor)
      cpi_ = components[i]->cpv(T, P);
    else if (type == PhaseType::liquid)
      cpi_ = liquidHeatCapacity(i, T, P);
    else if (type == PhaseType::solid)
      cpi_ = components[i]->cps(T, P);
    else
      cpi_ = zeroEntropy();
    ORVAN_LOG(3, "x[" << i << "] = " << printed(x[i]) << " cpmol = " << printed(cpi_));
    cpmol_ += x[i] * cpi_;
  }
  ORVAN_LOG(3, "Done");
  return cpmol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value Phase::Ideal::liquidLnPhi(int i, const Value& T, const Value& P) {
  return liquidLogFugacity(i, T, P);
}

void Phase::Ideal::preparefugacity(const Value& P, const Value& T, const Vector&,
                                   const Value&) const try {
  ORVAN_LOG(3, "Entered");
  const PhaseType type = phaseType();
  const bool condensed = type == PhaseType::liquid || type == PhaseType::solid;
  requireComponentCount(__PRETTY_FUNCTION__);
  // Every component gets its entry, present or not: the streams form K-values of all.
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (type == PhaseType::liquid)
      fug_[static_cast<std::size_t>(i)] = liquidLnPhi(i, T, P);
    else if (condensed)
      fug_[static_cast<std::size_t>(i)] = log(components[i]->kvli(T, P));
    else
      fug_[static_cast<std::size_t>(i)] = Zero;
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
