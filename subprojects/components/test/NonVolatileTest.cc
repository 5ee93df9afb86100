// The routes of the kinds that never evaporate: placeholder saturation and vapour heats,
// the fixed-coefficient Antoine and calorie-polynomial routes, the Choi-Okos correlations
// and the biochemical components. Worked numbers with stated tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/ComponentBiochem.h"
#include "orvan/components/RouteHeatVaporCmu.h"
#include "orvan/components/RouteHeatVaporDummy.h"
#include "orvan/components/RouteSaturationCmu.h"
#include "orvan/components/RouteSaturationDummy.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

Value K(double t) { return Value(t, "K"); }
// Pa also builds deliberately wrong arguments: Pa(300) in a temperature position has a plausible
// number but the wrong unit and must raise ErrorUnit.
Value Pa(double p) { return Value(p, "Pa"); }

// The calorie polynomial reads dh0 and dg0 from its component.
struct CmuGas : ComponentBase, RouteHeatVaporCmu {
  // The seventh and eighth numbers are dh0 and dg0. They give the reference entropy (dh0 - dg0)/T0
  // = -1e7/298.15, about -33540, which the entropy checks subtract.
  CmuGas()
      : ComponentBase(Value(30, "kg/kmol"), Value(5e6, "Pa"), Value(400, "K"), Value(300, "kg/m3"),
                      Value(0.0), Value(0.05, "m3/kmol"), Value(-1.0e8, "J/kmol"),
                      Value(-0.9e8, "J/kmol"), Value(0.28), Value(0.1)),
        RouteHeatVaporCmu(7, 0.001, 0, 0) {}
};

// Completes the Antoine route with some enthalpy of vaporisation.
struct Antoine : RouteSaturationCmu {
  // The numbers are A, B, C, then the upper range end before the lower one: ln P = 23 - 3800/(T -
  // 40) between 250 K and 500 K. At 350 K this gives about 4.6e4 Pa.
  Antoine() : RouteSaturationCmu(23, 3800, -40, 500, 250) {}
  // The constant only makes the class instantiable. It ignores the temperature and leaves the
  // derivative pointer unwritten, and no psat expectation depends on it.
  Value dhvl(const Value&, double*) const override { return Value(3e7, "J/kmol"); }
};

ComponentBiochem protein() {
  // The first Choi-Okos set is the heat capacity and the second the density, both per kilogram and
  // in degrees Celsius. The molar mass turns them into molar values.
  return ComponentBiochem("Protein", Value(18.0153, "kg/kmol"), Value(0.02, "cP"), Value(100, "cP"),
                          Value(0.026, "W/(m*K)"), Value(0.6, "W/(m*K)"), Value(0.08, "N/m"),
                          ParameterChoiOkos(2008.2, 1.2089, -0.0013129),
                          ParameterChoiOkos(1329.9, -0.51814, 0));
}

// Differentiates f at t kelvin by automatic differentiation, not by finite differences, which is
// why callers can use tolerances as tight as 1e-12.
double slope(const std::function<Value(const Value&)>& f, double t) {
  BaseActive::rollContext(1);
  Value T = K(t);
  // Slot 0 is the only independent variable of the context just opened, so der(0) of the result is
  // df/dT.
  T.value_rw().setActive(0);
  // The derivative is copied into a plain double before the context is rolled back, so the result
  // does not depend on it.
  const double d = f(T).value().der(0);
  T.value_rw().setInactive(0);
  BaseActive::unRollContext();
  return d;
}

TEST(PlaceholderVapour, DummyWorkedNumbers) {
  const RouteHeatVaporDummy r;
  // With a constant heat capacity of 20000, 100 K above the reference adds 2e6 to the enthalpy:
  // -2.41814e8 becomes -2.39814e8.
  EXPECT_NEAR(r.hv(K(298.15), P0).toDouble(), -2.41814e8, 1e-3);
  EXPECT_NEAR(r.hv(K(398.15), P0).toDouble(), -2.39814e8, 1e-3);
  EXPECT_NEAR(r.sv(K(298.15), P0).toDouble(), 0.0, 1e-9);
  // 20000 ln 2 and -8314.4 ln 2.
  EXPECT_NEAR(r.sv(K(596.3), P0).toDouble(), 1.3863e4, 0.1);
  EXPECT_NEAR(r.sv(K(298.15), Pa(2 * 101325)).toDouble(), -5.7631e3, 0.1);
  // Since g = h - T s and the entropy is zero at the reference state, g equals h there.
  EXPECT_NEAR(r.gv(K(298.15), P0).toDouble(), -2.41814e8, 1e-3);
  EXPECT_EQ(r.cpv(K(1234), Pa(7)).toDouble(), 20000.0);
  EXPECT_NEAR(slope([&](const Value& T) { return r.hv(T, P0); }, 400), 20000.0, 1e-9);
  // ds/dT is cp/T, here 20000/400 = 50.
  EXPECT_NEAR(slope([&](const Value& T) { return r.sv(T, P0); }, 400), 50.0, 1e-12);
  // A solver's trial point at P = 0 or T = 0 is refused with an Error, and gv says where.
  EXPECT_THROW(r.sv(K(300), Pa(0)), ErrorRunTime);
  EXPECT_THROW(r.sv(K(0), P0), ErrorRunTime);
  try {
    // ADD_FAILURE catches the case where nothing is thrown. The message must hold both the failed
    // condition and the function name, so renaming the parameter P or rewording the check breaks
    // this test.
    r.gv(K(300), Pa(-1));
    ADD_FAILURE();
  } catch (const ErrorRunTime& e) {
    EXPECT_NE(std::string(e.what()).find("P.toDouble() > 0.0"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("RouteHeatVapor::gv"), std::string::npos);
  }
}

TEST(PlaceholderVapour, CaloriePolynomialWorkedNumbers) {
  const CmuGas gas;
  // cp = 4186.8 (7 + 0.001 T); h - dh0 and s - (dh0 - dg0)/T0 its integrals from 298.15 K.
  EXPECT_NEAR(gas.cpv(K(398.15), P0).toDouble(), 30974.57442, 1e-6);
  // Adding 1e8 removes dh0 and leaves the integral 4186.8 (7 * 100 + 0.0005 (398.15^2 - 298.15^2))
  // = 4186.8 * 734.815.
  EXPECT_NEAR(gas.hv(K(398.15), P0).toDouble() + 1.0e8, 3076523.442, 1e-4);
  const double sRef = (-1.0e8 + 0.9e8) / 298.15;
  // One expected value serves all three pressures: this route's entropy has no pressure term,
  // unlike the dummy route's.
  for (double p : {1e3, 101325.0, 1e7})
    EXPECT_NEAR(gas.sv(K(398.15), Pa(p)).toDouble() - sRef, 8895.378785819947, 1e-6);
  // At T0 the integral vanishes, so dh0 must come back exactly, without a tolerance.
  EXPECT_EQ(gas.hv(T0, P0).toDouble(), -1.0e8);
  EXPECT_NEAR(slope([&](const Value& T) { return gas.hv(T, P0); }, 500),
              gas.cpv(K(500), P0).toDouble(), 1e-8);
  EXPECT_NEAR(slope([&](const Value& T) { return gas.sv(T, P0); }, 500),
              gas.cpv(K(500), P0).toDouble() / 500, 1e-10);
  EXPECT_THROW(gas.sv(K(-5), P0), ErrorRunTime);
}

TEST(PlaceholderSaturation, AntoineIsContinuedLinearly) {
  const Antoine a;
  // An independent copy of the range formula, so the route is not compared with itself.
  auto P = [](double t) { return std::exp(23 - 3800 / (t - 40)); };
  for (double end : {250.0, 500.0}) {
    SCOPED_TRACE(end);
    // The start value -1 makes the curvature check fail if psat leaves the argument unwritten.
    double first = 0, second = -1;
    // At the range ends the range formula serves (curvature reported).
    const double atEnd = a.psat(K(end), &first, &second).toDouble();
    EXPECT_NEAR(atEnd, P(end), 1e-12 * P(end));
    EXPECT_GT(second, 0.0);
    // The analytic slope B P/(T + C)^2, which the continuation has to keep outside the range.
    const double s1 = 3800 * P(end) / ((end - 40) * (end - 40));
    EXPECT_NEAR(first, s1, 1e-12 * s1);
    // Just outside: value and slope continue, the curvature drops to 0.
    const double step = end == 250.0 ? -10.0 : 10.0;
    double firstOut = 0, secondOut = -1;
    // At 250 K the pressure is about 134.9 Pa with a slope of 11.63 Pa/K, so at 240 K the line
    // gives about 18.7 Pa.
    const double out = a.psat(K(end + step), &firstOut, &secondOut).toDouble();
    EXPECT_NEAR(out, P(end) + step * s1, 1e-12 * P(end));
    EXPECT_NEAR(firstOut, s1, 1e-12 * s1);
    EXPECT_EQ(secondOut, 0.0);
    // A step of a millionth of a kelvin would expose a jump at the range end that the 10 K step
    // alone could not localise.
    const double tiny = end == 250.0 ? -1e-6 : 1e-6;
    EXPECT_NEAR(a.psat(K(end + tiny), nullptr, nullptr).toDouble(), atEnd + tiny * s1,
                1e-10 * atEnd);
    // The derivative carried by the returned Value must agree with the one written through the
    // pointer.
    EXPECT_NEAR(slope([&](const Value& T) { return a.psat(T, nullptr, nullptr); }, end + step), s1,
                1e-9 * s1);
  }
  EXPECT_NEAR(slope([&](const Value& T) { return a.psat(T, nullptr, nullptr); }, 350),
              3800 * P(350) / (310.0 * 310.0), 1e-9 * P(350));
  EXPECT_THROW(a.psat(Pa(300), nullptr, nullptr), ErrorUnit);
}

TEST(PlaceholderSaturation, DummyNeitherEvaporatesNorWritesOutParameters) {
  const RouteSaturationDummy d;
  for (double t : {1.0, 300.0, 5000.0}) {
    // 7 and 9 are markers: they must survive the call, so a caller cannot rely on this route to
    // set its derivatives.
    double first = 7, second = 9;
    const Value p = d.psat(K(t), &first, &second);
    EXPECT_EQ(p.toDouble(), 0.0);
    // The zero still has to carry a pressure unit, because unit checking applies to it like to any
    // other vapour pressure.
    EXPECT_EQ(p.unit(), Value(1, "Pa").unit());
    EXPECT_EQ(first, 7.0);
    EXPECT_EQ(second, 9.0);
    double dh = 3;
    EXPECT_DOUBLE_EQ(d.dhvl(K(t), &dh).toDouble(), 500 * 4186.8);
    EXPECT_EQ(dh, 3.0);
  }
}

TEST(ChoiOkosProtein, WorkedNumbers) {
  const ComponentBiochem c = protein();
  // Integrals of the quadratic from 25 degrees Celsius; ss by quadrature.
  const struct {
    // The expected cps at 373.15 K is (2008.2 + 1.2089 * 100 - 0.0013129 * 100^2) * 18.0153 =
    // 38119.67. The density there is (1329.9 - 51.814)/18.0153 = 70.944.
    double t, cps, hs, ss, rhos;
  } cases[] = {
      {250.0, 35661.47285068645, -1742735.3629371747, -6372.332178629162, 74.48640549976965},
      {298.15, 36708.010184643754, 0.0, 0.0, 73.10155812004241},
      {373.15, 38119.672203300004, 2807701.141003594, 8394.107909500812, 70.94447497404984}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.t);
    const Value T = K(k.t);
    EXPECT_NEAR(c.cps(T, P0).toDouble(), k.cps, 1e-9 * k.cps);
    // The tolerances for hs and ss are absolute, because both are zero at 298.15 K and a relative
    // one would shrink to nothing.
    EXPECT_NEAR(c.hs(T, P0).toDouble(), k.hs, 1e-9 * 3e6);
    EXPECT_NEAR(c.ss(T, P0).toDouble(), k.ss, 1e-6 * 1e4);
    EXPECT_NEAR(c.rhos(T, P0, nullptr).toDouble(), k.rhos, 1e-9 * k.rhos);
    // The liquid calls must return exactly the solid values, hence equality without tolerance.
    EXPECT_EQ(c.hl(T, P0).toDouble(), c.hs(T, P0).toDouble());
    EXPECT_EQ(c.sl(T, P0).toDouble(), c.ss(T, P0).toDouble());
    EXPECT_EQ(c.cpl(T, P0).toDouble(), c.cps(T, P0).toDouble());
    EXPECT_EQ(c.rhol(T, P0, nullptr).toDouble(), c.rhos(T, P0, nullptr).toDouble());
    // cp = dh/dT = T ds/dT.
    const double cp = c.cps(T, P0).toDouble();
    EXPECT_NEAR(slope([&](const Value& x) { return c.hs(x, P0); }, k.t), cp, 1e-9 * cp);
    EXPECT_NEAR(k.t * slope([&](const Value& x) { return c.ss(x, P0); }, k.t), cp, 1e-9 * cp);
  }
  // The density varies with temperature, yet the derivative argument stays untouched; callers have
  // to initialise it themselves.
  double drho = 42;
  c.rhos(K(300), P0, &drho);
  EXPECT_EQ(drho, 42.0);
  try {
    c.ss(K(0), P0);
    ADD_FAILURE();
  } catch (const ErrorRunTime& e) {
    EXPECT_NE(std::string(e.what()).find("ChoiOkos::ss"), std::string::npos);
  }
  EXPECT_THROW(c.hs(Pa(300), P0), ErrorUnit);
}

TEST(Biochem, ConstantsOfWaterAndTransport) {
  const ComponentBiochem c = protein();
  // The critical data and formation values are not passed to the constructor; the class supplies
  // those of water. Only the molar mass checked below comes from protein().
  EXPECT_EQ(c.Tc().toDouble(), 647.13);
  EXPECT_EQ(c.Pc().toDouble(), 2.2055e7);
  EXPECT_NEAR(c.Vc().toDouble(), 0.0558664, 1e-7);
  EXPECT_EQ(c.diffvol().toDouble(), 0.0);
  EXPECT_EQ(c.dh0().toDouble(), -2.41814e8);
  EXPECT_EQ(c.dg0().toDouble(), -2.2859e8);
  EXPECT_EQ(c.MW().toDouble(), 18.0153);
  EXPECT_TRUE(c.isSolid());
  EXPECT_FALSE(c.isGas());
  for (double t : {200.0, 350.0, 900.0}) {
    // The distribution ratio is a tiny positive constant, not zero, at temperatures on both sides
    // of Tc.
    const Value k = c.kvli(K(t), Pa(1e5));
    EXPECT_EQ(k.toDouble(), 1e-20);
    EXPECT_EQ(k.unit(), dimensionlessUnit);
  }
  EXPECT_EQ(c.psat(K(350), nullptr, nullptr).toDouble(), 0.0);
  EXPECT_EQ(c.rhov(K(350), P0, nullptr, nullptr).toDouble(), 1.0);

  // 293.15 K is the reference temperature of the liquid laws, so the 100 cP given to the
  // constructor return as 0.1 Pa s.
  EXPECT_NEAR(c.mul(K(293.15)).toDouble(), 0.1, 1e-12);
  // For kl the law is 0.6 (3 + 20 (1 - Tr)^(2/3)) over the same bracket at 293.15 K: 0.6 *
  // 14.9033/16.3769 = 0.546012.
  const struct {
    const char* what;
    double value, expected;
  } at350[] = {{"mul", c.mul(K(350)).toDouble(), 0.0250274},
               {"kl", c.kl(K(350)).toDouble(), 0.546012},
               {"sigma", c.sigma(K(350)).toDouble(), 0.0646146},
               {"muv", c.muv(K(350), P0).toDouble(), 2.36260e-5}};
  for (const auto& k : at350) {
    SCOPED_TRACE(k.what);
    EXPECT_NEAR(k.value, k.expected, 1e-5 * k.expected);
  }
  // Above Tc the laws hold the reduced temperature at 1: finite, sigma 0, kl its value at
  // Tc, no temperature slope.
  const double klTc = 0.6 * 3 / (3 + 20 * std::pow(1 - 293.15 / 647.13, 2.0 / 3.0));
  for (double t : {647.13, 700.0, 1500.0}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(c.sigma(K(t)).toDouble(), 0.0);
    EXPECT_NEAR(c.kl(K(t)).toDouble(), klTc, 1e-12);
    // Tc itself is the critical case: the slope of (1 - Tr)^(2/3) grows without bound as Tr
    // approaches 1, so the held branch must already apply there.
    EXPECT_EQ(slope([&](const Value& T) { return c.kl(T); }, t), 0.0);
    EXPECT_EQ(slope([&](const Value& T) { return c.sigma(T); }, t), 0.0);
  }
  EXPECT_TRUE(std::isfinite(slope([&](const Value& T) { return c.kl(T); }, 600)));
}

}  // namespace
