#include "orvan/phases/Ideal.h"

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
// Henry constant), brought to P along the liquid's own molar volume v(T, P):
//   g_i(T, P) = g_i^ig(T, p) + I,  I = int_q^P v dP',  J = int_q^P (dv/dT)_P' dP'
//   ln phi_i = ln(p/P) + I/(RT),   h_i = h_ref + I - T J,   s_i = s_ref - J
// A condensable component starts the volume integral at its vapour pressure (q = p): with
// the vaporisation enthalpy from Clapeyron on an ideal vapour, its own saturated liquid
// (hl, sl) is then the reference, and at P = psat nothing moves but cp, which now follows
// h along P. A dissolved gas's Henry constant holds at the solvent's low vapour pressure,
// taken as q = 0; its reference is the gas at p: h_ref = hv - R T^2 L, s_ref = sv(T, p) -
// R T L, L = d ln p/dT. A component without a positive liquid density has no volume in the
// phase and no pressure term.
struct Compression {
  Value I, J;
};

constexpr double temperatureStep = 1e-4;  // relative, for the temperature slopes below

Value liquidVolume(int i, const Value& T, const Value& P) {
  return One / components[i]->rhol(T, P, nullptr);
}

// The temperature slope of f by five points (error of order step^4: the slopes stay
// close to 1e-9 even a few kelvin below a critical temperature, where v(T) is steep).
template <class F>
Value temperatureSlope(const Value& T, F f) {
  const Value dT(temperatureStep * T.toDouble(), "K");
  return ((f(T + dT) - f(T - dT)) * 8.0 - (f(T + dT * 2.0) - f(T - dT * 2.0))) / (dT * 12.0);
}

// (dv/dT)_P, kept as a Value so that its own slopes follow.
Value liquidVolumeSlope(int i, const Value& T, const Value& P) {
  return temperatureSlope(T, [&](const Value& t) { return liquidVolume(i, t, P); });
}

bool hasLiquidVolume(int i, const Value& T, const Value& P) {
  return components[i]->rhol(T, P, nullptr) > Value(0.0, "kmol/m3");
}

// The reference pressure p(T), from the K-value the flash uses.
Value referencePressure(int i, const Value& T, const Value& P) {
  return components[i]->kvli(T, P) * P;
}

// The lower end q of the volume integrals.
Value integralStart(int i, const Value& T, const Value& P) {
  return components[i]->isGas() ? Value(0.0, "Pa") : referencePressure(i, T, P);
}

// I and J by three-point Gauss-Legendre over [q, P]: exact for a volume independent of
// pressure (taken once then), and for the water route's linear density to about 1e-13.
// Without slopes J is left zero (the fugacity needs I only).
Compression compression(int i, const Value& T, const Value& P, bool slopes = true) {
  if (!hasLiquidVolume(i, T, P)) return {zeroEnthalpy(), zeroEntropy()};
  const Value q = integralStart(i, T, P);
  const Value span = P - q;
  if (components[i]->rhol(T, P, nullptr).toDouble() ==
      components[i]->rhol(T, q, nullptr).toDouble())
    return {span * liquidVolume(i, T, P),
            slopes ? span * liquidVolumeSlope(i, T, P) : zeroEntropy()};
  static const double node = std::sqrt(0.6);
  const Value mid = (P + q) * 0.5, half = span * 0.5;
  Compression c{zeroEnthalpy(), zeroEntropy()};
  for (auto [xi, w] : {std::pair{-node, 5.0 / 9.0}, {0.0, 8.0 / 9.0}, {node, 5.0 / 9.0}}) {
    const Value Pk = mid + half * xi;
    c.I += half * w * liquidVolume(i, T, Pk);
    if (slopes) c.J += half * w * liquidVolumeSlope(i, T, Pk);
  }
  return c;
}

// d ln p/dT, a Value for its own slopes.
Value referenceSlope(int i, const Value& T, const Value& P) {
  return temperatureSlope(T, [&](const Value& t) { return log(components[i]->kvli(t, P)); });
}

// h_i and s_i of the pure liquid at (T, P).
Value liquidEnthalpy(int i, const Value& T, const Value& P) {
  const Compression c = compression(i, T, P);
  const Value h = c.I - T * c.J;
  if (!components[i]->isGas()) return components[i]->hl(T, P) + h;
  return components[i]->hv(T, referencePressure(i, T, P)) - R * T * T * referenceSlope(i, T, P) + h;
}

Value liquidEntropy(int i, const Value& T, const Value& P) {
  const Compression c = compression(i, T, P);
  if (!components[i]->isGas()) return components[i]->sl(T, P) - c.J;
  return components[i]->sv(T, referencePressure(i, T, P)) - R * T * referenceSlope(i, T, P) - c.J;
}

// cp_i = (dh_i/dT)_P: the component's cpl (or the gas's cpv) for the terms it knows, the
// slope of the rest by five points along plain temperatures (its pressure slope kept).
Value liquidHeatCapacity(int i, const Value& T, const Value& P) {
  const bool gas = components[i]->isGas();
  const Value rest = temperatureSlope(Value(T.toDouble(), "K"), [&](const Value& t) {
    return liquidEnthalpy(i, t, P) - (gas ? components[i]->hv(t, P) : components[i]->hl(t, P));
  });
  return (gas ? components[i]->cpv(T, P) : components[i]->cpl(T, P)) + rest;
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
      route = " liquid h = ";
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
  return log(components[i]->kvli(T, P)) + compression(i, T, P, false).I / (R * T);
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
