#include "orvan/components/RouteTransportSimple.h"

#include <cmath>

namespace {

// Built once: the constants of the correlations.
const Value& reference() {
  static const Value v(293.15, "K");
  return v;
}

}  // namespace

RouteTransportSimple::RouteTransportSimple(Value muvref, Value mulref, Value kvref, Value klref,
                                           Value sigmaref)
    : muvref_(std::move(muvref)),
      mulref_(std::move(mulref)),
      kvref_(std::move(kvref)),
      klref_(std::move(klref)),
      sigmaref_(std::move(sigmaref)) {}

RouteTransportSimple::~RouteTransportSimple() = default;

Value RouteTransportSimple::muv(const Value& T, const Value&) const {
  return muvref_ * pow(T / reference(), 0.94);
}

Value RouteTransportSimple::kv(const Value& T, const Value&) const {
  return kvref_ * pow(T / reference(), 0.94);
}

Value RouteTransportSimple::mul(const Value& T) const {
  // mulref*exp(2500 K*(1/T - 1/293.15 K)); 8.528057308545113 = 2500/293.15.
  const double m = mulref_.toDouble();
  static const Value viscosity1(1, "Pa*s");
  static const Value activation(2500, "K");
  return viscosity1 * exp((std::log(m) - 8.528057308545113) + activation / T);
}

// From Tc on the reduced temperature is held at 1 (without derivative): the fractional
// powers of 1 - Tr would be NaN above it, and their slopes are infinite at it.
Value RouteTransportSimple::kl(const Value& T) const {
  const double tc = Tc().toDouble();
  Value Tr = T / Tc();
  const double reference = 3 + 20 * std::pow(1 - 293.15 / tc, 0.6666666666666666);
  if (!(Tr.toDouble() < 1.0)) return klref_.inactivated() * (3 / reference);
  return klref_ * (3 + 20 * pow(1 - Tr, 0.6666666666666666)) / reference;
}

Value RouteTransportSimple::sigma(const Value& T) const {
  const double tc = Tc().toDouble();
  const double q = std::pow(1 - 293.15 / tc, 1.22);
  Value Tr = T / Tc();
  if (!(Tr.toDouble() < 1.0)) return sigmaref_.inactivated() * 0.0;
  return (sigmaref_ / q) * pow(1 - Tr, 1.22);
}
