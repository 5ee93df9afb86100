// The IAPWS-95 water model's operations; its Helmholtz function is in IapwsHelmholtz.cc.
#include "orvan/phases/Iapws.h"

#include <cmath>
#include <sstream>

#include "orvan/components/ListComponents.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Printed.h"

namespace Phase {
namespace {

using Active = GenericActive<double>;

// R_w in J/(kg*K), the model's own gas constant.
constexpr double kRw = 1000.0 * Riapws;
// R_w*M, J/(kmol*K): the model's molar gas constant, not the system's R.
const double kRwM = Riapws * 18.015268 * 1000.0;
// Relative step of the finite differences of cp.
constexpr double kStep = 1e-6;

const Value& gasConstant() {
  static const Value Rw(kRw, "J/kg/K");
  return Rw;
}

Value perKmolK(const Active& a) {
  static const FixedUnit unit("J/kmol/K");  // looked up once
  return unit(a);
}

std::string stateText(double delta, double T) {
  std::ostringstream text;
  text << "IAPWS-95 water needs a positive reduced density and temperature: delta = " << delta
       << ", T = " << T << " K";
  return text.str();
}

}  // namespace

Iapws::Iapws() {
  if (!components.exists("H2O"))
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "IAPWS-95 water needs a component \"H2O\" in the component list");
  ad_AD_Init(2, DerivFamily::Iapws);
  adDelta_.grad[0] = 1.0;
  adTau_.grad[1] = 1.0;
}

Iapws::~Iapws() = default;

const Value& Iapws::rhoc() {
  static const Value value(data_.rhoc, "kg/m3");
  return value;
}

void Iapws::evaluate() const {
  ad_aphiig(&adPhiig_, adDelta_, adTau_);
  ad_aphir(&adPhir_, adDelta_, adTau_);
}

void Iapws::evaluateAt(const Value& T, const char* function) const {
  const double delta = delta_.toDouble(), t = T.toDouble();
  // Below these the logarithms and fractional powers give no number, which the solver
  // would carry into its residuals; an error rejects the trial point instead.
  if (!(delta > 0) || !(t > 0) || !std::isfinite(delta) || !std::isfinite(t))
    throw ErrorRunTime(function, stateText(delta, t));
  adDelta_.value = delta_.value();
  adTau_.value = data_.Tc / T.value();
  evaluate();
}

void Iapws::initializeNonPersistents(const Vector&, const Value& rho, const Value&) try {
  ORVAN_LOG(3, "Entered");
  delta_ = rho / rhoc();
  ORVAN_LOG(4, "Done, delta = " << printed(delta_));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// A model without a density yet (new, before its start value) has nothing to evaluate;
// the pressure, which every property waits for, refuses that state.
void Iapws::prepare(const Value& T, const Vector&) {
  if (delta_.toDouble() > 0) evaluateAt(T, __PRETTY_FUNCTION__);
}

const Value& Iapws::calculate_P_(const Value&, const Value& T, const Vector&, const Value&) const
    try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  evaluateAt(T, function);
  deltaPhirDelta_ = adDelta_.value * adPhir_.grad[0];
  P_ = gasConstant() * (1.0 + deltaPhirDelta_) * rhoc() * delta_ * T;
  ORVAN_LOG(4, "Done, P = " << printed(P_));
  return P_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Iapws::calculate_rho_(const Value&, const Value&, const Vector&) const {
  static const Value scale(data_.rhoc / data_.M, "kmol/m3");
  rho_ = scale * delta_;
  return rho_;
}

const Value& Iapws::calculate_S_(const Value&, const Value&, const Vector&) const try {
  ORVAN_LOG(3, "Entered");
  const Active& tau = adTau_.value;
  smol_ = perKmolK(kRwM *
                   (tau * (adPhiig_.grad[1] + adPhir_.grad[1]) - adPhiig_.value - adPhir_.value));
  ORVAN_LOG(4, "Done, smol_ = " << smol_.value().printFull());
  return smol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Iapws::calculate_H_(const Value&, const Value& T, const Vector&) const try {
  ORVAN_LOG(3, "Entered");
  const Active& tau = adTau_.value;
  umol_ = perKmolK(kRwM * tau * (adPhiig_.grad[1] + adPhir_.grad[1])) * T;
  hmol_ = umol_ + perKmolK(kRwM * (1.0 + deltaPhirDelta_)) * T;
  ORVAN_LOG(4, "Done, hmol_ = " << hmol_.value().printFull());
  return hmol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Iapws::calculate_Cp_(const Value&, const Value& T, const Vector&) const try {
  ORVAN_LOG(3, "Entered");
  const double rhoc = data_.rhoc;
  const Active& t = T.value();
  const Active delta = adDelta_.value;
  const Active tau = adTau_.value;
  // Pressure (Pa) and energy (kJ/kg) at (delta, tau) of the records as they stand.
  auto pressure = [&](const Active& d, const Active& temperature) {
    return kRw * (1.0 + d * adPhir_.grad[0]) * rhoc * d * temperature;
  };
  auto energy = [&](const Active& ta, const Active& temperature) {
    return ta * (adPhiig_.grad[1] + adPhir_.grad[1]) * Riapws * temperature;
  };
  const Active P0 = pressure(delta, t);
  const Active u0 = energy(tau, t);

  const Active t1 = t + kStep * t;
  adTau_.value = data_.Tc / t1;
  evaluate();
  const Active P1 = pressure(delta, t1);
  const Active u1 = energy(adTau_.value, t1);
  adTau_.value = tau;

  const Active v = 1.0 / (rhoc * delta);
  const Active v2 = v + kStep * v;
  adDelta_.value = (1.0 / v2) / rhoc;
  evaluate();
  const Active P2 = pressure(adDelta_.value, t);
  adDelta_.value = delta;
  // Back at the base point, so what is asked next reads the state's own records.
  evaluate();

  const Active dPdT = (P1 - P0) / (kStep * t);
  const Active dPdv = (P2 - P0) / (kStep * v);
  const Active cv = (u1 - u0) / (kStep * t);
  cpmol_ = perKmolK(data_.M * (1000.0 * cv - t * dPdT * dPdT / dPdv));
  ORVAN_LOG(4, "Done, cpmol_ = " << cpmol_.value().printFull());
  return cpmol_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Iapws::preparefugacity(const Value& P, const Value&, const Vector&, const Value&) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  requireComponentCount(function);
  const Active Z = 1.0 + deltaPhirDelta_;
  // ln Z has no number at a non-positive model pressure (inside the two-phase region).
  if (!(Z.val() > 0)) {
    std::ostringstream text;
    text << "IAPWS-95 water has no fugacity at a non-positive compressibility factor: Z = "
         << Z.val() << " at delta = " << delta_.toDouble();
    throw ErrorRunTime(function, text.str());
  }
  Value L(adPhir_.value + deltaPhirDelta_ - log(Z), dimensionlessUnit);
  if (phaseType() == Orvan::Utility::PhaseType::liquid) {
    Value ratio = One;
    if (P_.toDouble() > P.toDouble()) ratio = Ppositive(P_) / Ppositive(P);
    ORVAN_LOG(4, "P / Pres = " << printed(P_ / P) << " ratio = " << printed(ratio));
    L += log(ratio);
  }
  for (int i = 0; i < NCOMPONENTS; ++i)
    fug_[static_cast<std::size_t>(i)] = components.name(i) == "H2O" ? L : Zero;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

double Iapws::saturatedLiquidRho(double T) {
  if (T < 275) return 1000;
  if (T > 647.096) return 322;
  const double x = 275 / T;
  return x * (-35652.2 + x * (236737 + x * (-592369 + x * (731265 + x * (-448252 + 109273 * x)))));
}

double Iapws::saturatedLiquidPressure(double T) {
  if (T > 647.096) return 22055000;
  const double y = one / T;
  return std::exp(((-3.64089e7 * y + 58408.1) * y - 4482.67) * y + 23.8159);
}

double Iapws::saturatedLiquidTemperature(double P) const {
  const double b = std::log(P);
  if (P > 22055000) return 647.096;
  return 1 / (((2.55258e-8 * b - 2.76373e-6) * b - 1.48349e-4) * b + 0.00471683);
}

}  // namespace Phase
