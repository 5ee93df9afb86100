#include "orvan/components/RouteVolumeLiquidWater.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/value/Value.h"

namespace {
// Built once: the unit constants of the comparisons and results (a unit text is looked up
// only here, not at every call).
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
const Value& pascal1e8() {
  static const Value v(1e8, "Pa");
  return v;
}
const Value& molarDensity1() {
  static const Value v(1, "kmol/m3");
  return v;
}
}  // namespace

RouteVolumeLiquidWater::~RouteVolumeLiquidWater() = default;

Value RouteVolumeLiquidWater::rhol(const Value& T, const Value& P, double* first) const {
  const char* const signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 3,
                  "Entered with T = " << printed(T) << " P = " << printed(P));
  const double t = T.toDouble();
  const double p = P.toDouble();
  const bool inRange = t >= 273.16 && t <= 1015;

  // Outside the fitted range the temperature is clipped (and loses its derivatives).
  Value theta = T / kelvin1();
  if (t > 1015)
    theta = Value(1015.0);
  else if (t < 273.16)
    theta = Value(273.16);
  double thetad = theta.toDouble();

  Value rho0 =
      44.144886689283 +
      theta * (0.112866296384922 + theta * (-0.000264728179188708 + theta * 1.22687357845896e-7));
  const double d = inRange ? 0.112866296384922 +
                                 thetad * (3 * 1.22687357845896e-7 * thetad - 0.000529456358377416)
                           : 0.0;
  Value rho;
  double derivative;
  if (p >= 1e8) {
    Value L = log10(P / pascal1e8());
    Value f = 1.2 + (theta - 300) / 1500;
    rho = rho0 * pow(f, L);
    const double fd = f.toDouble(), Ld = L.toDouble();
    derivative = inRange ? rho0.toDouble() * std::pow(fd, Ld - 1) * Ld / 1500 + d * std::pow(fd, Ld)
                         : d * std::pow(fd, Ld);
  } else {
    Value kappa;
    double dkappa;
    if (p < 2.21e7 && t > 647) {  // vapour side of the critical region
      theta = Value(647.0);
      thetad = 647.0;
      kappa = Value(4.3858479629);
      dkappa = 0.0;
    } else {
      kappa = 0.1686214114 + 0.0065181245 * T / kelvin1();
      dkappa = 0.0065181245;
    }
    if (t < 330) {
      Value dt = theta - 330;  // negative here: a product, not pow of a negative base
      kappa += -1.15e-6 * (dt * dt * dt);
      if (t >= 273.16) dkappa += -3.45e-6 * (thetad - 330) * (thetad - 330);
    } else if (t > 450) {
      kappa += 9.51590724799123e-7 * pow(theta - 450, 3.02587474345738);
      if ((p < 2.21e7 && t <= 647) || (p >= 2.21e7 && t <= 1015))
        dkappa += 2.879394340277969e-6 * std::pow(thetad - 450, 2.02587474345738);
    }
    rho = rho0 - kappa * (1 - P / pascal1e8());
    derivative = d - (1 - p / 1e8) * dkappa;
  }
  if (first) *first = derivative;
  return rho * molarDensity1();
}
