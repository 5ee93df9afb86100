// Every route's derivatives against central finite differences: the automatic derivatives
// of the results (T in direction 0, P in direction 1) and the plain-number out-parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/RouteHeatSolidDummy.h"
#include "orvan/components/RouteTransportSimple.h"
#include "orvan/components/RouteVolumeLiquidWater.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Route = std::function<Value(const Value& T, const Value& P)>;

// One route at one point: f is evaluated at temperature t in K and pressure p in Pa, and what
// names the case in a failure.
struct AdCase {
  const char* what;
  Route f;
  double t, p;
};

// A biochemical-style transport route needs a host for Tc.
struct SimpleTransport : ComponentBase, RouteTransportSimple {
  SimpleTransport()
      : ComponentBase(Value(18.0153, "kg/kmol"), Value(2.2055e7, "Pa"), Value(647.13, "K"),
                      Value(322, "kg/m3"), Value(0.0), Value(0.0188308, "m3/kmol"),
                      Value(-2.41814e8, "J/kmol"), Value(-2.2859e8, "J/kmol"), Value(0.229),
                      Value(0.344861)),
        RouteTransportSimple(Value(0.01, "cP"), Value(1.0, "cP"), Value(0.02, "W/(m*K)"),
                             Value(0.5, "W/(m*K)"), Value(0.07, "N/m")) {}
};

// The error of this quotient falls with h squared, while rounding noise grows as h shrinks; the
// callers use h = 1e-5 * x, which is 0.003 at x = 300. x must not be zero, because h would then be
// zero and the division meaningless.
double central(const std::function<double(double)>& f, double x, double h) {
  return (f(x + h) - f(x - h)) / (2 * h);
}

// Google Test builds a new fixture for each test, so no test sees objects changed by another. The
// routes in the case tables refer to these members and must not outlive them.
class Derivatives : public testing::Test {
protected:
  std::unique_ptr<ComponentPdippr> water = testfluids::water("H2O");
  testfluids::ethanol ethanol{"ethanol"};
  // The same Henry pair goes into this component and into pgas, so that both kinds' own kvli forms
  // are differentiated with Henry data present.
  testfluids::ethanol henry{"gas", ParameterHenry(std::make_pair(0.0013, 1650.0))};
  std::unique_ptr<ComponentPdippr> pgas =
      testfluids::water("pgas", ParameterHenry(std::make_pair(0.0013, 1650.0)));
  // The density route works without a host, so it can be tested apart from a component.
  RouteVolumeLiquidWater waterDensity{nullptr};
  RouteHeatSolidDummy solid;
  SimpleTransport simple;
};

TEST_F(Derivatives, AutomaticDerivativesOfEveryRoute) {
  const ComponentGeneric& e = ethanol;
  const ComponentGeneric& w = *water;
  // cpl of the DIPPR bundles and cpv of the polynomial route carry no temperature
  // derivative of their own by design (the slope of dhvl enters as a plain number), and
  // the DIPPR transport routes and the diffusivities none at all; they are not listed.
  const std::vector<AdCase> cases = {
      {"ethanol psat below Tmin", [&](auto& T, auto&) { return e.psat(T, nullptr, nullptr); }, 120,
       1e5},
      {"ethanol psat in range", [&](auto& T, auto&) { return e.psat(T, nullptr, nullptr); }, 300,
       1e5},
      {"ethanol psat above Tmax", [&](auto& T, auto&) { return e.psat(T, nullptr, nullptr); }, 600,
       1e5},
      {"ethanol dhvl", [&](auto& T, auto&) { return e.dhvl(T, nullptr); }, 300, 1e5},
      {"ethanol dhvl below Tmin", [&](auto& T, auto&) { return e.dhvl(T, nullptr); }, 120, 1e5},
      {"ethanol hv", [&](auto& T, auto& P) { return e.hv(T, P); }, 400, 2e5},
      {"ethanol sv", [&](auto& T, auto& P) { return e.sv(T, P); }, 400, 2e5},
      {"ethanol cpv", [&](auto& T, auto& P) { return e.cpv(T, P); }, 400, 2e5},
      {"ethanol gv", [&](auto& T, auto& P) { return e.gv(T, P); }, 400, 2e5},
      {"ethanol hl", [&](auto& T, auto& P) { return e.hl(T, P); }, 320, 2e5},
      {"ethanol sl", [&](auto& T, auto& P) { return e.sl(T, P); }, 320, 2e5},
      {"ethanol rhol", [&](auto& T, auto& P) { return e.rhol(T, P, nullptr); }, 320, 2e5},
      {"ethanol rhov", [&](auto& T, auto& P) { return e.rhov(T, P, nullptr, nullptr); }, 320, 2e5},
      {"ethanol kvli", [&](auto& T, auto& P) { return e.kvli(T, P); }, 320, 2e5},
      {"Henry kvli (1e6 Pa form)", [&](auto& T, auto& P) { return henry.kvli(T, P); }, 310, 2e5},
      {"Henry kvli (1e8 Pa form)", [&](auto& T, auto& P) { return pgas->kvli(T, P); }, 310, 2e5},
      {"water psat", [&](auto& T, auto&) { return w.psat(T, nullptr, nullptr); }, 373.15, 1e5},
      {"water dhvl", [&](auto& T, auto&) { return w.dhvl(T, nullptr); }, 373.15, 1e5},
      {"water dhvl, supercritical", [&](auto& T, auto&) { return w.dhvl(T, nullptr); }, 800, 1e5},
      {"water hv", [&](auto& T, auto& P) { return w.hv(T, P); }, 500, 2e5},
      {"water sv", [&](auto& T, auto& P) { return w.sv(T, P); }, 500, 2e5},
      {"water hl", [&](auto& T, auto& P) { return w.hl(T, P); }, 350, 2e5},
      {"water sl", [&](auto& T, auto& P) { return w.sl(T, P); }, 350, 2e5},
      {"water kvli", [&](auto& T, auto& P) { return w.kvli(T, P); }, 350, 2e5},
      {"water density, liquid", [&](auto& T, auto& P) { return waterDensity.rhol(T, P, nullptr); },
       298.15, 101325},
      {"water density, cold", [&](auto& T, auto& P) { return waterDensity.rhol(T, P, nullptr); },
       320, 3e7},
      {"water density, hot", [&](auto& T, auto& P) { return waterDensity.rhol(T, P, nullptr); },
       500, 3e6},
      {"water density, vapour side",
       [&](auto& T, auto& P) { return waterDensity.rhol(T, P, nullptr); }, 700, 1e6},
      {"water density, supercritical",
       [&](auto& T, auto& P) { return waterDensity.rhol(T, P, nullptr); }, 700, 3e7},
      {"water density, compressed",
       [&](auto& T, auto& P) { return waterDensity.rhol(T, P, nullptr); }, 298.15, 2e8},
      {"water density, subcooled",
       [&](auto& T, auto& P) { return waterDensity.rhol(T, P, nullptr); }, 250, 101325},
      {"solid placeholder hs", [&](auto& T, auto& P) { return solid.hs(T, P); }, 300, 1e5},
      {"solid placeholder ss", [&](auto& T, auto& P) { return solid.ss(T, P); }, 300, 1e5},
      {"solid placeholder gs", [&](auto& T, auto& P) { return solid.gs(T, P); }, 300, 1e5},
      {"simple muv", [&](auto& T, auto& P) { return simple.muv(T, P); }, 330, 1e5},
      {"simple mul", [&](auto& T, auto&) { return simple.mul(T); }, 330, 1e5},
      {"simple kv", [&](auto& T, auto& P) { return simple.kv(T, P); }, 330, 1e5},
      {"simple kl", [&](auto& T, auto&) { return simple.kl(T); }, 330, 1e5},
      {"simple sigma", [&](auto& T, auto&) { return simple.sigma(T); }, 330, 1e5},
  };
  for (const AdCase& c : cases) {
    SCOPED_TRACE(c.what);
    double dT, dP;
    {
      // Two derivative directions are opened before T and P exist, and each input is then seeded
      // with its own. Reversing the two numbers would swap dT and dP below.
      BaseActive::rollContext(2);
      Value T(c.t, "K"), P(c.p, "Pa");
      T.value_rw().setActive(0);
      P.value_rw().setActive(1);
      Value y = c.f(T, P);
      // The derivatives are copied into plain doubles while the context is still open; the
      // comparison further down uses only these copies.
      dT = y.value().der(0);
      dP = y.value().der(1);
      T.value_rw().setInactive(0);
      P.value_rw().setInactive(1);
      BaseActive::unRollContext();
    }
    // The finite differences run after the context is closed and build fresh Values with no active
    // direction, so they are independent of the automatic derivatives they check. Each function
    // moves one input and holds the other at the case's point.
    auto inT = [&](double t) { return c.f(Value(t, "K"), Value(c.p, "Pa")).toDouble(); };
    auto inP = [&](double p) { return c.f(Value(c.t, "K"), Value(p, "Pa")).toDouble(); };
    const double fdT = central(inT, c.t, 1e-5 * c.t);
    const double fdP = central(inP, c.p, 1e-5 * c.p);
    // The relative part vanishes when the slope is zero, so a small share of the value itself is
    // added. Example: psat ignores P, both shifted calls return the same number, fdP is exactly 0,
    // and only the second term leaves room for dP. That term is divided by p in the pressure check
    // to put it on the scale of a slope. If value and slope are both zero, only an exact zero
    // passes.
    EXPECT_NEAR(dT, fdT, 1e-6 * std::fabs(fdT) + 1e-12 * std::fabs(inT(c.t)));
    EXPECT_NEAR(dP, fdP, 1e-6 * std::fabs(fdP) + 1e-12 * std::fabs(inP(c.p)) / c.p);
  }
}

// This compares automatic derivatives with another method of the same component instead of with
// finite differences. No step error enters, so the tolerance can be 1e-9 where the other tests use
// 1e-6. A change to hv, sv or cpv alone, without the matching change in the others, fails here.
TEST_F(Derivatives, HeatCapacityIsTheSlopeOfTheEnthalpy) {
  for (double t : {250.0, 400.0, 900.0}) {
    BaseActive::rollContext(1);
    Value T(t, "K");
    // Only T is seeded, so the pressure P0 is held constant and der(0) is the slope along
    // temperature.
    T.value_rw().setActive(0);
    const double dh = ethanol.hv(T, P0).value().der(0);
    const double ds = ethanol.sv(T, P0).value().der(0);
    const double dhw = water->hv(T, P0).value().der(0);
    T.value_rw().setInactive(0);
    BaseActive::unRollContext();
    const double cp = ethanol.cpv(Value(t, "K"), P0).toDouble();
    EXPECT_NEAR(dh, cp, 1e-9 * cp);
    // At constant pressure the slope of the entropy is the heat capacity divided by temperature:
    // at t = 400 the expected value is cp / 400.
    EXPECT_NEAR(ds, cp / t, 1e-9 * cp / t);
    const double cpw = water->cpv(Value(t, "K"), P0).toDouble();
    EXPECT_NEAR(dhw, cpw, 1e-9 * cpw);
  }
}

// A case for derivatives that a method writes through a pointer. f must also work with d null,
// because the finite differences call it that way. wrtPressure selects which of t and p is
// shifted; the other stays fixed.
struct OutCase {
  const char* what;
  // Returns the value at (t, p) and writes the claimed derivative.
  std::function<double(double t, double p, double* d)> f;
  double t, p;
  bool wrtPressure;
  // No case in the table overrides this default.
  double relTol = 1e-6;
};

TEST_F(Derivatives, OutParametersOfEveryRoute) {
  const ComponentGeneric& e = ethanol;
  const ComponentGeneric& w = *water;
  auto K = [](double t) { return Value(t, "K"); };
  auto Pa = [](double p) { return Value(p, "Pa"); };
  // These small factories turn a method into the common signature of OutCase. The returned
  // function keeps a reference to the component, which belongs to the fixture and so is still
  // there when the table is run, and its own copy of the unit helper.
  auto psat = [&](const ComponentGeneric& c) {
    return [&c, K](double t, double, double* d) { return c.psat(K(t), d, nullptr).toDouble(); };
  };
  // The second out-parameter is the slope of the first.
  auto slope = [&](const ComponentGeneric& c) {
    // Here the returned value is the first derivative and d receives the second, so differencing
    // the result checks the curvature. The pressure returned by psat is dropped. first is passed
    // even when d is null, since it is the result.
    return [&c, K](double t, double, double* d) {
      double first = 0;
      c.psat(K(t), &first, d);
      return first;
    };
  };
  auto dhvl = [&](const ComponentGeneric& c) {
    return [&c, K](double t, double, double* d) { return c.dhvl(K(t), d).toDouble(); };
  };
  // Taking the route's base type lets the ethanol component and the bare water density route share
  // this function.
  auto rhol = [&](const RouteVolumeLiquid& r) {
    return [&r, K, Pa](double t, double p, double* d) { return r.rhol(K(t), Pa(p), d).toDouble(); };
  };
  // A p of 0 marks functions that ignore pressure; it is harmless because those cases are shifted
  // in t only. In the last case the p field holds the density 0.05, not a pressure, and is passed
  // as the first argument of e.p.
  const std::vector<OutCase> cases = {
      {"psat below Tmin", psat(e), 120, 0, false},
      {"psat in range", psat(e), 300, 0, false},
      {"psat above Tmax", psat(e), 600, 0, false},
      {"psat curvature below Tmin", slope(e), 120, 0, false},
      {"psat curvature in range", slope(e), 300, 0, false},
      {"psat curvature above Tmax", slope(e), 600, 0, false},
      {"water psat", psat(w), 400, 0, false},
      {"water psat curvature", slope(w), 400, 0, false},
      {"dhvl ethanol", dhvl(e), 300, 0, false},
      {"dhvl ethanol below Tmin", dhvl(e), 130, 0, false},
      {"dhvl ethanol near Tmax", dhvl(e), 500, 0, false},
      // The water density also moves with the saturation pressure, worth some 1e-5 at
      // 400 K and 1e-4 at 450 K when left out.
      {"dhvl water", dhvl(w), 400, 0, false},
      {"dhvl water, hot", dhvl(w), 450, 0, false},
      // Past the critical point the liquid volume is held: only the vapour side moves.
      {"dhvl water, supercritical", dhvl(w), 800, 0, false},
      {"rhol DIPPR 105", rhol(e), 300, 1e5, false},
      {"rhol water, liquid", rhol(waterDensity), 298.15, 101325, false},
      {"rhol water, hot", rhol(waterDensity), 500, 3e6, false},
      {"rhol water, vapour side", rhol(waterDensity), 700, 1e6, false},
      {"rhol water, supercritical", rhol(waterDensity), 700, 3e7, false},
      {"rhol water, compressed", rhol(waterDensity), 298.15, 2e8, false},
      {"rhol water, compressed and hot", rhol(waterDensity), 600, 3e8, false},
      {"rhov in T",
       [&](double t, double p, double* d) { return e.rhov(K(t), Pa(p), d, nullptr).toDouble(); },
       350, 2e5, false},
      {"rhov in P",
       [&](double t, double p, double* d) { return e.rhov(K(t), Pa(p), nullptr, d).toDouble(); },
       350, 2e5, true},
      // p(rho, T): the second out-parameter is dP/dT at constant density.
      {"p in T", [&](double t, double p, double* d) { return e.p(p, t, nullptr, d); }, 350, 0.05,
       false},
  };
  for (const OutCase& c : cases) {
    SCOPED_TRACE(c.what);
    double claimed = 0;
    // Only the derivative written to claimed is wanted here, so the returned value is dropped.
    c.f(c.t, c.p, &claimed);
    // The shifted calls pass null for the derivative, so this also checks that the value does not
    // depend on whether a derivative is requested.
    const double fd =
        c.wrtPressure ? central([&](double p) { return c.f(c.t, p, nullptr); }, c.p, 1e-5 * c.p)
                      : central([&](double t) { return c.f(t, c.p, nullptr); }, c.t, 1e-5 * c.t);
    // The relative tolerance of 1e-6 is tight enough to notice the 1e-5 effect of the saturation
    // pressure described in the table. The constant 1e-14 only matters for slopes close to zero.
    EXPECT_NEAR(claimed, fd, c.relTol * std::fabs(fd) + 1e-14);
  }
}

}  // namespace
