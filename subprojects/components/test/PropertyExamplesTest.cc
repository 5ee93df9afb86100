// The worked examples of the property routes, one table; tolerances are relative to the
// digits the examples give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "orvan/components/RouteHeatVaporDippr.h"
#include "orvan/components/RouteHeatVaporVolp.h"
#include "orvan/components/RouteTransportDippr.h"
#include "orvan/components/RouteVolumeLiquidDippr.h"
#include "orvan/components/RouteVolumeLiquidWater.h"
#include "orvan/components/TransportExtrapolation.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/value/Value.h"

namespace {

Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

// One table row. The value is a callable and not a number, so it is computed inside check, where a
// failure is reported under the row's name.
struct Example {
  const char* what;
  std::function<double()> compute;
  double expected;
  double relTol;  // the examples' digits: 5e-5 for five, 5e-6 for six significant digits
};

void check(const std::vector<Example>& examples) {
  for (const Example& e : examples) {
    SCOPED_TRACE(e.what);
    // A relative tolerance is useless when zero is expected, so relTol is then taken as an
    // absolute limit.
    const double got = e.compute();
    if (e.expected == 0.0)
      EXPECT_NEAR(got, 0.0, e.relTol);
    else
      EXPECT_NEAR(got, e.expected, std::fabs(e.expected) * e.relTol) << e.what;
  }
}

// Water as the data bank builds it, and the transport sets of water with its Tc.
class PropertyExamples : public testing::Test {
protected:
  // Each test gets fresh components, as the fixture is constructed anew for every TEST_F.
  std::unique_ptr<ComponentPdippr> water = testfluids::water("H2O");
  testfluids::ethanol ethanol{"ethanol"};
};

TEST_F(PropertyExamples, VapourPressure) {
  // Both components are used through the common base interface, so the rows exercise the calls as
  // other code sees them.
  const ComponentGeneric& w = *water;
  const ComponentGeneric& e = ethanol;
  // The ethanol rows allow 1 percent because their examples give few digits. The last row closes
  // the loop: kvli at a pressure equal to psat must be 1.
  check({
      {"ethanol psat 351.44 K", [&] { return e.psat(K(351.44), nullptr, nullptr).toDouble(); },
       1.01e5, 0.01},
      {"ethanol psat 150 K (lower extension)",
       [&] { return e.psat(K(150), nullptr, nullptr).toDouble(); }, 5.0e-5, 0.01},
      {"water psat 273.16 K", [&] { return w.psat(K(273.16), nullptr, nullptr).toDouble(); },
       610.563, 5e-6},
      {"water psat 298.15 K", [&] { return w.psat(K(298.15), nullptr, nullptr).toDouble(); },
       3170.39, 5e-6},
      {"water psat 373.15 K", [&] { return w.psat(K(373.15), nullptr, nullptr).toDouble(); },
       101261, 5e-6},
      {"water psat 647.13 K (upper end)",
       [&] { return w.psat(K(647.13), nullptr, nullptr).toDouble(); }, 2.19396e7, 5e-6},
      {"water kvli 373.15 K at its vapour pressure",
       [&] { return w.kvli(K(373.15), Pa(101261)).toDouble(); }, 1.0, 5e-6},
  });
}

TEST_F(PropertyExamples, IdealGasHeats) {
  const ComponentGeneric& w = *water;
  const ComponentGeneric& e = ethanol;
  // The formation enthalpy is far larger than the heating terms, so the rows subtract it to
  // compare only the part that depends on temperature.
  const double dh0w = w.dh0().toDouble(), dh0e = e.dh0().toDouble();
  // Follows from g = h - T s at the reference state, solved for s.
  const double s0e = (e.dh0().toDouble() - e.dg0().toDouble()) / 298.15;
  // Doubling the pressure lowers the entropy by 8314.4 ln 2, about 5763.1, at any temperature. The
  // dh0 row uses another pressure, 3e5 Pa, since the ideal gas enthalpy does not depend on it.
  check({
      {"water cpv 298.15 K", [&] { return w.cpv(K(298.15), P0).toDouble(); }, 33365.7, 5e-6},
      {"water cpv 373.15 K", [&] { return w.cpv(K(373.15), P0).toDouble(); }, 33677.3, 5e-6},
      {"water cpv 1000 K", [&] { return w.cpv(K(1000), P0).toDouble(); }, 41534.5, 5e-6},
      {"water hv-dh0 298.15 K", [&] { return w.hv(K(298.15), P0).toDouble() - dh0w; }, 0.0, 1e-6},
      {"water hv-dh0 373.15 K", [&] { return w.hv(K(373.15), P0).toDouble() - dh0w; }, 2.5114e6,
       5e-5},
      {"water hv-dh0 1000 K", [&] { return w.hv(K(1000), P0).toDouble() - dh0w; }, 2.59643e7, 5e-6},
      {"ethanol cpv 298.15 K", [&] { return e.cpv(K(298.15), P0).toDouble(); }, 6.51e4, 5e-3},
      {"ethanol hv-dh0 400 K", [&] { return e.hv(K(400), P0).toDouble() - dh0e; }, 7.48e6, 5e-3},
      {"ethanol hv 298.15 K is dh0", [&] { return e.hv(K(298.15), Pa(3e5)).toDouble(); }, dh0e,
       1e-12},
      {"ethanol sv at the reference state", [&] { return e.sv(K(298.15), P0).toDouble(); }, s0e,
       1e-9},
      {"ethanol sv: doubling P lowers it by R ln 2",
       [&] { return e.sv(K(350), Pa(101325)).toDouble() - e.sv(K(350), Pa(202650)).toDouble(); },
       8314.4 * std::log(2.0), 1e-9},
  });
}

TEST_F(PropertyExamples, MonatomicHeatCapacityIsConstant) {
  // c1 = 0: a constant heat capacity whatever c2..c4 hold.
  ComponentBase host(Value(39.948, "kg/kmol"));
  // The host is declared before the route that receives its address, so it outlives it. The
  // expected hv has no offset: 20786 * 101.85 = 2117054.1, so the host contributes no formation
  // enthalpy.
  RouteHeatVaporDippr argon(&host, ParameterDippr7(20786, 0, 123, 456, 789, 100, 1500));
  check({
      {"cpv 700 K", [&] { return argon.cpv(K(700), P0).toDouble(); }, 20786, 1e-14},
      {"hv 400 K", [&] { return argon.hv(K(400), P0).toDouble(); }, 20786 * (400 - 298.15), 1e-12},
      {"sv 400 K, 2 bar", [&] { return argon.sv(K(400), Pa(2e5)).toDouble(); },
       20786 * std::log(400 / 298.15) - 8314.4 * std::log(2e5 / 101325), 1e-12},
  });
}

TEST(TransportExamples, WaterSetsInsideAndOutsideTheirRanges) {
  auto w = testfluids::water("H2O");
  // The reference points into the component owned by w, which must stay alive while the rows run.
  const RouteTransport& t = *w;
  // The rows at 250 K and 700 K lie outside at least some of the fitted ranges and exercise the
  // extrapolation tested separately below.
  check({
      {"kl 298.15", [&] { return t.kl(K(298.15)).toDouble(); }, 0.6063, 1e-4},
      {"kv 298.15", [&] { return t.kv(K(298.15), P0).toDouble(); }, 0.018698, 5e-5},
      {"muv 298.15", [&] { return t.muv(K(298.15), P0).toDouble(); }, 9.7690e-6, 5e-5},
      {"mul 298.15", [&] { return t.mul(K(298.15)).toDouble(); }, 9.12531e-4, 5e-6},
      {"sigma 298.15", [&] { return t.sigma(K(298.15)).toDouble(); }, 0.0728167, 5e-6},
      {"sigma 373.15", [&] { return t.sigma(K(373.15)).toDouble(); }, 0.0582123, 5e-6},
      {"kl 250", [&] { return t.kl(K(250)).toDouble(); }, 0.52850, 5e-5},
      {"kv 250", [&] { return t.kv(K(250), P0).toDouble(); }, 0.015594, 5e-5},
      {"muv 250", [&] { return t.muv(K(250), P0).toDouble(); }, 8.0913e-6, 5e-5},
      {"mul 250", [&] { return t.mul(K(250)).toDouble(); }, 3.4706e-3, 5e-5},
      {"sigma 250", [&] { return t.sigma(K(250)).toDouble(); }, 0.082759, 5e-5},
      {"mul 700", [&] { return t.mul(K(700)).toDouble(); }, 2.8620e-5, 5e-5},
      {"muv 700", [&] { return t.muv(K(700), P0).toDouble(); }, 2.5462e-5, 5e-5},
      {"kl 700", [&] { return t.kl(K(700)).toDouble(); }, 0.30493, 5e-5},
      {"sigma 700 (held at Tmax = Tc)", [&] { return t.sigma(K(700)).toDouble(); }, 0.0, 1e-15},
      {"DL 298.15", [&] { return t.DL(K(298.15)).toDouble(); }, 2.9073e-9, 5e-5},
      {"DL 350", [&] { return t.DL(K(350)).toDouble(); }, 8.3248e-9, 5e-5},
  });
}

TEST(TransportExamples, ExtrapolationFunctions) {
  // The arguments are the temperature, the range end, and value and slope there. Where the
  // property grows outward it goes on linearly: 2 + 0.01 * 23.16 = 2.2316 on the left. Where it
  // shrinks, the left side matches 2 exp(-0.01 * 23.16/2) = 1.7813 and the right side 2
  // (400/300)^(-1.5) = 1.2990, with -1.5 = -0.01 * 300/2. Both shrinking forms stay above zero.
  check({
      {"left, falling", [] { return extrapolateTransportLeft(250, 273.16, 2.0, -0.01); }, 2.2316,
       5e-5},
      {"left, rising", [] { return extrapolateTransportLeft(250, 273.16, 2.0, 0.01); }, 1.7813,
       5e-5},
      {"right, rising", [] { return extrapolateTransportRight(400, 300, 2.0, 0.01); }, 3.0, 1e-12},
      {"right, falling", [] { return extrapolateTransportRight(400, 300, 2.0, -0.01); }, 1.2990,
       5e-5},
  });
}

TEST(TransportExamples, GasDiffusivityOfCarbonDioxideInNitrogen) {
  // DG reads the component's molar mass and diffusion volume.
  DipprData data = testfluids::ethanolData();
  // The ethanol data only fill the remaining fields; molar mass and diffusion volume are replaced
  // before the component is constructed from them.
  data.mw = Value(44.0095, "kg/kmol");
  data.diffvol = Value(26.9);
  ComponentDippr co2("CO2", data);
  check({
      {"DG 298.15 K, 1 atm",
       [&] {
         // The second gas is not a component here: its molar mass and diffusion volume are passed
         // as arguments.
         return co2.DG(K(298.15), Pa(101325), Value(28.0134, "kg/kmol"), Value(18.5)).toDouble();
       },
       1.6245e-5, 5e-5},
  });
}

TEST(VolumeExamples, WaterDensityAndItsDerivative) {
  // No component is given, so these points must be computable from temperature and pressure alone.
  RouteVolumeLiquidWater route(nullptr);
  struct Point {
    double T, P, rho, drho;
    // Where this is false, the 0 in drho is a filler and is not compared.
    bool hasDerivative;
  } points[] = {
      {298.15, 101325, 55.36805, -0.0152881, true},
      {373.15, 101325, 53.17628, -0.0399626, true},
      {500, 3e6, 46.27939, 0, false},
      {600, 2e7, 36.87443, 0, false},
      {700, 3e7, 20.19789, 0, false},
      {700, 1e6, 22.91668, -0.0774027, true},
      {298.15, 2e8, 60.74113, -0.00279249, true},
      {250, 101325, 55.71572, -0.00651152, true},
      {1100, 101325, 1.55216, 0, true},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.T << " K, " << p.P << " Pa");
    // The start value 123 makes an unwritten derivative visible, also in the row that expects 0.
    double d = 123.0;
    const double rho = route.rhol(K(p.T), Pa(p.P), &d).toDouble();
    EXPECT_NEAR(rho, p.rho, 5e-6);  // five decimals given
    if (p.hasDerivative) {
      // The added 1e-12 keeps the tolerance above zero for the 1100 K row, whose expected
      // derivative is 0.
      EXPECT_NEAR(d, p.drho, std::fabs(p.drho) * 5e-6 + 1e-12);
    }
  }
}

TEST(VolumeExamples, DipprLiquidDensityHeldOutsideItsRange) {
  RouteVolumeLiquidDippr route(nullptr, testfluids::ethanolDensity());
  struct Point {
    // The derivative is already 0 at the range ends 159.05 K and 514 K themselves, not only beyond
    // them.
    double T, rho, drho;
  } points[] = {{298.15, 17.05909, -0.0193572},
                {159.05, 19.41040, 0},
                {100, 19.41040, 0},
                {514, 5.92959, 0},
                {600, 5.92959, 0}};
  for (const Point& p : points) {
    SCOPED_TRACE(p.T);
    double d = 123.0;
    EXPECT_NEAR(route.rhol(K(p.T), P0, &d).toDouble(), p.rho, 5e-6);
    // For the held rows this tolerance is 0, so the derivative has to be exactly 0.
    EXPECT_NEAR(d, p.drho, std::fabs(p.drho) * 5e-6);
  }
  // This set yields its first number, 3.5, whatever 0.3 and 0.2 hold, both inside the range 100 to
  // 200 K and far above it.
  RouteVolumeLiquidDippr constant(nullptr, ParameterDippr7(3.5, 0.3, 0, 0.2, 0, 100, 200));
  EXPECT_EQ(constant.rhol(K(150), P0, nullptr).toDouble(), 3.5);
  EXPECT_EQ(constant.rhol(K(1500), P0, nullptr).toDouble(), 3.5);
}

TEST(VolumeExamples, IdealGas) {
  testfluids::ethanol e("ethanol");
  double dT = 0, dP = 0;
  // With rho = P/(R T), the temperature derivative is -rho/T = -0.0408744/298.15 and the pressure
  // derivative is rho/P = 0.0408744/101325.
  const double rho = e.rhov(K(298.15), Pa(101325), &dT, &dP).toDouble();
  EXPECT_NEAR(rho, 0.0408744, 0.0408744 * 5e-6);
  EXPECT_NEAR(dT, -1.37093e-4, 1.37093e-4 * 5e-6);
  EXPECT_NEAR(dP, 4.03398e-7, 4.03398e-7 * 5e-6);
  double first = 0, second = 0;
  // Densities from 1e6 kmol/m3 up count as 1e6: no zero volume.
  EXPECT_DOUBLE_EQ(e.p(2e6, 300, &first, &second), 8314.4 * 300 / 1e-6);
  // The first derivative is divided by the molar mass 46.069, which makes it a slope against mass
  // density, although the density argument is molar. The second is the slope against temperature
  // at fixed volume.
  EXPECT_DOUBLE_EQ(first, 8314.4 * 300 / 46.069);
  EXPECT_DOUBLE_EQ(second, 8314.4 / 1e-6);
  // Below the limit the pressure is plainly rho R T, here 99772.8 Pa, and both derivative pointers
  // may be null.
  EXPECT_DOUBLE_EQ(e.p(0.04, 300, nullptr, nullptr), 8314.4 * 300 * 0.04);
}

TEST(HenryExamples, DistributionRatioOfDissolvedGases) {
  // Stored numbers k0 = 0.0013, B = 1650.
  const ParameterHenry henry(std::make_pair(0.0013, 1650.0));
  // The pair constructor keeps 0.0013 unscaled; the two-number constructor would divide it by 100
  // and shift every expected value.
  testfluids::ethanol gas("gas", henry);
  auto pgas = testfluids::water("pgas", henry);
  // The pressure that stands in for psat: 1e6/(0.0013 * 18.0153) is about 4.27e7 Pa, and divided
  // by 101325 Pa it gives the ratio 421.4.
  const double ps298 = 1e6 / (0.0013 * 18.0153);
  // The exponent is 1650 * (1/323.15 - 1/298.15), about -0.428, so warming raises the pressure to
  // about 6.55e7 Pa: the gas dissolves less.
  const double ps323 = ps298 / std::exp(1650 * (1 / 323.15 - 1 / 298.15));
  // Calling kvli at 1 Pa makes the ratio numerically equal to the pressure itself. The two
  // component kinds differ by a factor of 100 for the same stored numbers, and the last two rows
  // pin that down.
  check({
      {"Dippr K 298.15 K", [&] { return gas.kvli(K(298.15), Pa(101325)).toDouble(); },
       ps298 / 101325, 1e-12},
      {"Dippr K 298.15 K, about 421.4", [&] { return gas.kvli(K(298.15), Pa(101325)).toDouble(); },
       421.4, 5e-4},
      {"Dippr ps 323.15 K, about 6.55e7", [&] { return gas.kvli(K(323.15), Pa(1)).toDouble(); },
       6.55e7, 5e-3},
      {"Dippr K 323.15 K", [&] { return gas.kvli(K(323.15), Pa(101325)).toDouble(); },
       ps323 / 101325, 1e-12},
      {"Pdippr K 298.15 K: 100 times", [&] { return pgas->kvli(K(298.15), Pa(101325)).toDouble(); },
       100 * ps298 / 101325, 1e-12},
      {"Pdippr K 323.15 K: 100 times", [&] { return pgas->kvli(K(323.15), Pa(101325)).toDouble(); },
       100 * ps323 / 101325, 1e-12},
  });
  // Both report themselves as gases with these Henry numbers, although they are built from ethanol
  // and water data.
  EXPECT_TRUE(gas.isGas());
  EXPECT_TRUE(pgas->isGas());
}

}  // namespace
