// Placeholder routes, the heat-capacity polynomial, and how routes refuse bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/ParameterVolp.h"
#include "orvan/components/RouteHeatSolidDummy.h"
#include "orvan/components/RouteHeatVaporVolp.h"
#include "orvan/components/RouteTransportCmu.h"
#include "orvan/components/RouteTransportDummy.h"
#include "orvan/components/RouteVolumeSolidDummy.h"
#include "orvan/components/RouteVolumeVaporDummy.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

// K and Pa attach a unit to a bare number; handing a route the wrong one, as in kl(Pa(300)), is
// how the tests below provoke ErrorUnit.
Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

// Transport routes read the component's constants; give them some.
template <class Route>
struct WithConstants : ComponentBase, Route {
  // ComponentBase stands first in the base list, so the 18 kg/kmol is in place before Route's
  // constructor runs with the forwarded arguments.
  template <class... Args>
  explicit WithConstants(Args... args) : ComponentBase(Value(18, "kg/kmol")), Route(args...) {}
};

// The size test must come first: the sizes are unsigned, so with a longer tail the subtraction
// would wrap to a huge position and compare would throw. An empty tail matches any text.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PlaceholderRoutes, FixedValues) {
  WithConstants<RouteTransportDummy> t;
  RouteVolumeSolidDummy s;
  RouteVolumeVaporDummy v;
  RouteHeatSolidDummy h;
  // 18 kg/kmol times 4186.8 J/(kg K) is 75362.4 J/(kmol K). The solid route is built without a
  // component, so this 18 does not come from WithConstants.
  const double cpw = 18 * 4186.8;
  for (double temperature : {1.0, 300.0, 2000.0}) {
    const Value T = K(temperature), P = Pa(3e5);
    EXPECT_DOUBLE_EQ(t.muv(T, P).toDouble(), 0.02e-3);
    EXPECT_DOUBLE_EQ(t.mul(T).toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(t.kv(T, P).toDouble(), 0.026);
    EXPECT_DOUBLE_EQ(t.kl(T).toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(t.sigma(T).toDouble(), 0.08);
    // Seven is a marker: the constant density leaves the caller's derivative slot unwritten, so a
    // caller must set it beforehand. The vapour dummy is checked likewise with a and b.
    double untouched = 7;
    EXPECT_DOUBLE_EQ(s.rhos(T, P, &untouched).toDouble(), 1000.0 / 18.0);
    EXPECT_EQ(untouched, 7);
    double a = 1, b = 2;
    EXPECT_EQ(v.rhov(T, P, &a, &b).toDouble(), 1.0);
    EXPECT_EQ(v.p(3, temperature, &a, &b), 0.0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_DOUBLE_EQ(h.cps(T, P).toDouble(), cpw);
    EXPECT_DOUBLE_EQ(h.hs(T, P).toDouble(), cpw * temperature);
    EXPECT_NEAR(h.ss(T, P).toDouble(), cpw * std::log(temperature), 1e-9);
    // With constant heat capacity, h = cp T and s = cp ln T, so g = h - T s = cp T (1 - ln T). The
    // tolerance scales with cp T because the result grows from about 7.5e4 at 1 K to about -1e9 at
    // 2000 K.
    EXPECT_NEAR(h.gs(T, P).toDouble(), cpw * temperature * (1 - std::log(temperature)),
                1e-9 * cpw * temperature);
  }
  // ln 1 is 0, so the entropy at 1 K is exactly zero and needs no tolerance.
  EXPECT_EQ(h.ss(K(1), P0).toDouble(), 0.0);
  EXPECT_THROW(h.ss(Pa(300), P0), ErrorUnit);
}

TEST(PlaceholderRoutes, TwoCoefficientViscosity) {
  WithConstants<RouteTransportCmu> t(500.0, 400.0);
  // The second coefficient is the temperature at which the bracket vanishes. At 300 K it is 1/300
  // - 1/400 = 8.33e-4, which times 500 and 1e-3 gives about 4.17e-4.
  EXPECT_DOUBLE_EQ(t.mul(K(300)).toDouble(), 500 * (1.0 / 300 - 1.0 / 400) * 1e-3);
  EXPECT_EQ(t.muv(K(300), P0).toDouble(), 0.0);
  EXPECT_EQ(t.kv(K(300), P0).toDouble(), 0.0);
  EXPECT_EQ(t.kl(K(300)).toDouble(), 0.0);
  EXPECT_EQ(t.sigma(K(300)).toDouble(), 0.0);
}

TEST(ParameterVolpTest, Evaluation) {
  ParameterVolp one(1);
  // A single coefficient leaves only the constant term, so 0.3 and 7.0 give the same value.
  one[0] = 4.5;
  EXPECT_EQ(one.eval(0.3), 4.5);
  EXPECT_EQ(one.eval(Value(7.0)).toDouble(), 4.5);
  ParameterVolp water = testfluids::waterCp();
  // The polynomial runs in the logarithm of its argument: at 1.0 every term but the first drops
  // out, leaving the first coefficient exactly.
  EXPECT_DOUBLE_EQ(water.eval(1.0), -2558.7254408);
  EXPECT_NEAR(water.eval(298.15), 33.37, 0.005);
  EXPECT_NEAR(water.eval(Value(298.15)).toDouble(), water.eval(298.15), 1e-12);
  // The Value overload takes a dimensionless number, so a caller holding a temperature in K has to
  // strip the unit first.
  EXPECT_THROW(water.eval(Value(298.15, "K")), ErrorUnit);
  // A negative coefficient count is refused with the standard library's exception, not one of the
  // Error classes used elsewhere here.
  EXPECT_THROW(ParameterVolp(-1), std::length_error);
  // Copies are independent.
  ParameterVolp copy = water;
  copy[0] = 0;
  EXPECT_EQ(water[0], -2558.7254408);
}

TEST(ParameterVolpTest, NonPositiveArgumentsAreErrors) {
  // An error, not a stopped process: a solver's trial point may ask for it.
  ParameterVolp water = testfluids::waterCp();
  // The logarithm has no finite value at zero and none below it; both the plain and the Value
  // overload must refuse such arguments.
  EXPECT_THROW(water.eval(0.0), ErrorRunTime);
  EXPECT_THROW(water.eval(-3.0), ErrorRunTime);
  EXPECT_THROW(water.eval(Value(0.0)), ErrorRunTime);
}

// Each case names the function expected to raise the error, which need not be the method called:
// water's cpv at 0 K fails in ParameterVolp::eval, below the route.
TEST(RouteErrors, NonPositiveTemperaturesAndPressuresAreErrors) {
  testfluids::ethanol e("ethanol");
  auto w = testfluids::water("H2O");
  struct {
    const char* what;
    std::function<void()> call;
    const char* thrower;
  } cases[] = {
      {"psat at 0 K", [&] { e.psat(K(0), nullptr, nullptr); }, "dippr::psat"},
      {"psat at -5 K", [&] { w->psat(K(-5), nullptr, nullptr); }, "pdippr::psat"},
      {"sv at 0 Pa", [&] { e.sv(K(300), Pa(0)); }, "RouteHeatVaporDippr::sv"},
      {"sv at 0 K", [&] { e.sv(K(0), P0); }, "RouteHeatVaporDippr::sv"},
      {"water sv at 0 Pa", [&] { w->sv(K(300), Pa(0)); }, "RouteHeatVaporVolp::sv"},
      {"water cpv at 0 K", [&] { w->cpv(K(0), P0); }, "ParameterVolp::eval"},
      {"mul at 0 K", [&] { e.mul(K(0)); }, "RouteTransportDippr::mul"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached only when the call returned normally. It records a failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (ErrorRunTime& err) {
      // Searched anywhere in the message, so the check holds whatever text precedes or follows the
      // thrower's line.
      EXPECT_NE(err.message().find(std::string("thrown by function: ") + c.thrower),
                std::string::npos)
          << err.message();
    }
  }
}

// The name must close the message, newline included, so the expected function is the last one on
// the trail. For hv and gv the temperature is right and the pressure argument carries K instead.
TEST(RouteErrors, WrongUnitsCarryTheCallTrail) {
  testfluids::ethanol e("ethanol");
  auto w = testfluids::water("H2O");
  struct {
    const char* what;
    std::function<void()> call;
    const char* lastLine;
  } cases[] = {
      {"kl", [&] { e.kl(Pa(300)); }, "RouteTransportDippr::kl"},
      {"kv", [&] { e.kv(Pa(300), P0); }, "RouteTransportDippr::kv"},
      {"mul", [&] { e.mul(Pa(300)); }, "RouteTransportDippr::mul"},
      {"muv", [&] { e.muv(Pa(300), P0); }, "RouteTransportDippr::muv"},
      {"sigma", [&] { e.sigma(Pa(300)); }, "RouteTransportDippr::sigma"},
      {"psat", [&] { e.psat(Pa(300), nullptr, nullptr); }, "dippr::psat"},
      {"dhvl", [&] { e.dhvl(Pa(300), nullptr); }, "dippr::dhvl"},
      {"hl", [&] { e.hl(Pa(300), P0); }, "dippr::hl"},
      {"cpl", [&] { e.cpl(Pa(300), P0); }, "dippr::cpl"},
      {"hv", [&] { e.hv(K(300), K(300)); }, "RouteHeatVaporDippr::hv"},
      {"cpv", [&] { e.cpv(Pa(300), P0); }, "RouteHeatVaporDippr::cpv"},
      {"kvli", [&] { e.kvli(Pa(300), P0); }, "ComponentDippr::kvli"},
      {"gv", [&] { e.gv(K(300), K(300)); }, "RouteHeatVapor::gv"},
      {"water hl", [&] { w->hl(Pa(300), P0); }, "pdippr::hl"},
      {"water hv", [&] { w->hv(Pa(300), P0); }, "RouteHeatVaporVolp::hv"},
      {"water kvli", [&] { w->kvli(Pa(300), P0); }, "ComponentPdippr::kvli"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "accepted";
    } catch (ErrorUnit& err) {
      EXPECT_NE(err.message().find("incompatible units"), std::string::npos);
      EXPECT_TRUE(
          endsWith(err.message(), std::string("Called from function: ") + c.lastLine + "\n"))
          << err.message();
    }
  }
}

}  // namespace
