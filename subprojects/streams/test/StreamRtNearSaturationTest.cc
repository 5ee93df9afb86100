// Pure water and a water-rich mixture near their vapour pressure in the liquid-vapour streams
// of the activity models and in the Peng-Robinson stream: an RT flash given the temperature
// and the density of a PT state, started from 0.9 and 1.1 times its pressure, either comes
// back to it (P within 1e-6 relative, vapour fraction within 1e-8) or records an error.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/components/purecomps/ethanol.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;
using namespace Phase::Activity;

namespace {

const char* const nrtl1 = "StreamNrtl1LiquidVapor";
const char* const unifac = "StreamUnifacLiquidVapor";
const char* const pr = "StreamPengRobinsonLiquidVapor";

double vapourFraction(Stream& s) {
  return s.phases()[0]->fraction.toDouble();
}

struct Trip {
  bool calculated = false;  // the PT state itself
  int back = 0, errors = 0, wrong = 0;
  double worstdP = 0.0;  // relative pressure miss of the worst wrong success
};

// The PT state at (P, T) and the RT flashes from 0.9 P and 1.1 P at its T and density.
Trip roundTrip(const char* type, double P, double T, const std::vector<double>& z) {
  Trip t;
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "rt"));
  setFeed(*s, P, T, 0.001, z);
  s->go(Calculatable::sequential, 0);
  if (!s->errors.value.empty()) return t;
  t.calculated = true;
  const double alfa = vapourFraction(*s);
  for (double start : {0.9, 1.1}) {
    auto f = teststreams::createStream<Stream>(type, Defaults("S", "rt"));
    setFeed(*f, start * P, T, 0.001, z);
    total(*f).v = total(*s).v;
    f->flashoption = std::string("RT");
    f->go(Calculatable::sequential, 0);
    if (!f->errors.value.empty()) {
      ++t.errors;
      continue;
    }
    const double dP = f->P.toDouble() / P - 1.0;
    if (std::fabs(dP) <= 1e-6 && std::fabs(vapourFraction(*f) - alfa) <= 1e-8) {
      ++t.back;
    } else {
      ++t.wrong;
      if (std::fabs(dP) >= std::fabs(t.worstdP)) t.worstdP = dP;
    }
  }
  return t;
}

class RtNearSaturation : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::water("H2O"), new purecomps::ethanol("EtOH")});
    ParametersNrtl1::resize();
    ParametersNrtl1::setA(0, 1, 0.3);
    ParametersNrtl1::setB(0, 1, 650.0, -60.0);
    ParametersUnifac::clearComponents();
    ParametersUnifac::addComponent(ComponentUnifac{{{16, 1}}});                  // water
    ParametersUnifac::addComponent(ComponentUnifac{{{1, 1}, {2, 1}, {14, 1}}});  // ethanol
  }
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersNrtl1::resize();
    ParametersUnifac::clearComponents();
  }
  orvantesting::ScopedComponents scoped_;

  static double psat(double T) { return teststreams::idealK(1.0, T)[0]; }
};

}  // namespace

// Water just below its vapour pressure (a vapour), just above it (a liquid, whose density
// fixes no pressure) and an ethanol-water liquid at ambient pressure. The one-component
// split residual of the streams that solve their K-values takes the exact one-component
// form: the mixtures' corrections leave (K - 1)^2 (1 - alfa) / K, below the tolerance at any
// split within a few percent of the vapour pressure, where RT from 1.1 P stops on the
// liquid's side with a vapour fraction short of 1 and P a few 1e-5 low (water at 300 K:
// 0.99997, -3.1e-5).
TEST_F(RtNearSaturation, StatesComeBackOrFail) {
  struct Case {
    const char* type;
    double T, ratio;  // P = ratio * psat(T), or P itself where ratio > 10
    std::vector<double> z;
    // Of the two RT flashes: a vapour's and the compressible cubic liquid's come back, the
    // activity liquids' are refused (their density fixes no pressure).
    int back;
  } cases[] = {{nrtl1, 300.0, 0.999, {1.0, 0.0}, 2},  {unifac, 300.0, 0.999, {1.0, 0.0}, 2},
               {nrtl1, 373.15, 0.999, {1.0, 0.0}, 2}, {unifac, 373.15, 0.999, {1.0, 0.0}, 2},
               {nrtl1, 450.0, 0.999, {1.0, 0.0}, 2},  {unifac, 450.0, 0.999, {1.0, 0.0}, 2},
               {nrtl1, 300.0, 1.001, {1.0, 0.0}, 0},  {unifac, 450.0, 1.001, {1.0, 0.0}, 0},
               {nrtl1, 298.15, 1e5, {0.7, 0.3}, 0},   {unifac, 298.15, 1e5, {0.7, 0.3}, 0},
               {pr, 300.0, 0.999, {1.0, 0.0}, 2},     {pr, 300.0, 1.001, {1.0, 0.0}, 2}};
  for (const Case& c : cases) {
    const double P = c.ratio > 10.0 ? c.ratio : c.ratio * psat(c.T);
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.T) + " K, " + std::to_string(P) +
                 " Pa");
    const Trip t = roundTrip(c.type, P, c.T, c.z);
    ASSERT_TRUE(t.calculated);
    EXPECT_EQ(t.wrong, 0) << "dP/P " << t.worstdP;
    EXPECT_EQ(t.back, c.back);
  }
}

// Water from 300 to 450 K at 0.99 to 1.01 of its vapour pressure in both activity streams:
// no RT flash reports success on a wrong state. The vapours come back or say why not (at
// 300 K, 1e-4 below the vapour pressure, from 1.1 P, both models' coefficients of pure
// water 1 whatever the sum of the absent liquid's fractions, the Newton solve stops and says
// so); a liquid's density does not depend on its pressure, so every RT flash of the liquids
// is refused.
TEST_F(RtNearSaturation, WaterSweepHasNoWrongSuccess) {
  int states = 0, back = 0, errors = 0, wrong = 0;
  for (const char* type : {nrtl1, unifac})
    for (double T = 300.0; T <= 450.0; T += 25.0)
      for (double ratio : {0.99, 0.999, 0.9999, 1.0001, 1.001, 1.01}) {
        const Trip t = roundTrip(type, ratio * psat(T), T, {1.0, 0.0});
        if (!t.calculated) continue;
        ++states;
        back += t.back;
        errors += t.errors;
        wrong += t.wrong;
        if (t.wrong)
          ADD_FAILURE() << type << " " << T << " K ratio " << ratio << " dP/P " << t.worstdP;
      }
  EXPECT_EQ(states, 84);
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(back, 82);
  EXPECT_LE(errors, 86);
  std::printf("RT near saturation: %d states, %d back, %d errors, %d wrong\n", states, back, errors,
              wrong);
}
// Water in the Peng-Robinson stream, whose liquid is compressible, and an ethanol-water
// mixture 0.7 / 0.3 in the activity streams, from 0.95 to 1.05 of the vapour pressure (the
// mixture's: of half water's) at 300 to 450 K: every RT flash from either side comes back.
TEST_F(RtNearSaturation, CompressibleWaterAndMixtureSweepsComeBack) {
  for (const char* type : {pr, nrtl1, unifac}) {
    const bool cubic = std::string(type) == pr;
    const std::vector<double> z = cubic ? std::vector<double>{1.0, 0.0} : std::vector<double>{0.7, 0.3};
    int states = 0, back = 0;
    for (double T = 300.0; T <= 450.0; T += 25.0)
      for (double ratio :
           {0.95, 0.97, 0.98, 0.99, 0.995, 0.999, 1.001, 1.005, 1.01, 1.02, 1.03, 1.05}) {
        const double P = ratio * (cubic ? 1.0 : 0.5) * psat(T);
        const Trip t = roundTrip(type, P, T, z);
        if (!t.calculated) continue;
        ++states;
        back += t.back;
        if (t.back != 2)
          ADD_FAILURE() << type << " " << T << " K ratio " << ratio << " dP/P " << t.worstdP
                        << ", " << t.errors << " errors";
      }
    EXPECT_EQ(states, 84) << type;
    EXPECT_EQ(back, 168) << type;
  }
}
