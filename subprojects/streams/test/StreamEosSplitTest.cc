// The two-phase equation-of-state streams ("StreamKwongRedlichSoaveLiquidVapor",
// "StreamPengRobinsonLiquidVapor") over the kernel's five components: a flash that reports
// success ends on the phase split of its P and T. One phase has the vapour fraction exactly 0
// or 1 (a fraction of 2.9e-10 with a second phase out of equilibrium is no state), and a pure
// component off its saturation line is one phase on its lowest-Gibbs root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pr = "StreamPengRobinsonLiquidVapor";

// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> water = {0, 0, 1, 0, 0};
const std::vector<double> co2Methane = {0.7, 0.3, 0, 0, 0};
const std::vector<double> biogas = {0.38, 0.6, 0.02, 0, 0};
const std::vector<double> flueGas = {0.14, 0, 0.08, 0.74, 0.04};
const std::vector<double> waterRich = {0.1, 0.05, 0.8, 0.04, 0.01};

std::string messages(const Stream& s) {
  std::string all;
  for (const std::string& e : s.errors.value) all += "error: " + e + "\n";
  return all;
}

double vapourFraction(Stream& s) { return dynamic_cast<StreamVlTx&>(s).Vphase->fraction.toDouble(); }

std::unique_ptr<Stream> pt(const char* type, double P, double T, const std::vector<double>& z) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "split"));
  setFeed(*s, P, T, 0.001, z);
  s->go(Calculatable::sequential, 0);
  return s;
}

// A fresh stream flashed in mode on the PT stream's H, S and v, started at (P0, T0).
std::unique_ptr<Stream> from(const char* type, const char* mode, Stream& state, double P0,
                             double T0, const std::vector<double>& z) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "split"));
  setFeed(*s, P0, T0, 0.001, z);
  total(*s).H = total(state).H;
  total(*s).S = total(state).S;
  total(*s).v = total(state).v;
  s->flashoption = std::string(mode);
  s->go(Calculatable::sequential, 0);
  return s;
}

// A calculated split is a state: one phase exactly, or two phases both present.
void expectNoNearBoundSplit(Stream& s) {
  const double a = vapourFraction(s);
  if (a != 0.0 && a != 1.0) EXPECT_GT(std::min(a, 1.0 - a), 1e-6) << "vapour fraction " << a;
}

class EosSplit : public teststreams::WithKernelComponents {};

// Each state the flashes once returned a wrong split at, as a success.
TEST_F(EosSplit, NoWrongSplitReportedAsSuccess) {
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double P, T;
    double alfa;  // expected vapour fraction, or -1 for a true split
  } cases[] = {
      // Pure water at 1 atm is liquid below 373 K (PS once ended at 318.024 K, 0.0948).
      {pr, &water, 101325.0, 351.4, 0.0},
      {srk, &water, 101325.0, 351.4, 0.0},
      // Liquid CO2 (a vapour at 6.6e-4 with a Gibbs energy 62 kJ/kmol above the liquid's).
      {srk, &co2, 49.2e5, 284.2, 0.0},
      {pr, &co2, 49.2e5, 284.2, 0.0},
      // Near CO2 saturation (PH/PS came back -0.0035 K and -0.0066 K).
      {srk, &co2, 50e5, 288.15, 1.0},
      {pr, &co2, 50e5, 288.15, 1.0},
      // CO2 near its critical point (PH once ended 8.94 K off).
      {srk, &co2, 73.773e5, 305.0, 1.0},
      {pr, &co2, 73.773e5, 305.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " P " + std::to_string(c.P) + " T " + std::to_string(c.T));
    auto s = pt(c.type, c.P, c.T, *c.z);
    ASSERT_EQ(messages(*s), "");
    EXPECT_EQ(vapourFraction(*s), c.alfa);
    for (const char* mode : {"PH", "PS", "RT"}) {
      for (double away : {0.905, 1.1}) {
        SCOPED_TRACE(std::string(mode) + " from x" + std::to_string(away));
        const bool rt = std::string(mode) == "RT";
        auto f = from(c.type, mode, *s, rt ? away * c.P : c.P, rt ? c.T : away * c.T, *c.z);
        EXPECT_EQ(messages(*f), "");
        EXPECT_NEAR(f->T.toDouble(), c.T, 1e-4);
        EXPECT_NEAR(f->P.toDouble() / c.P, 1.0, 1e-6);
        EXPECT_EQ(vapourFraction(*f), c.alfa);
      }
    }
  }
}

// 70/30 CO2-CH4 at 260 K and 7 MPa ended at a vapour fraction of 2.9e-10 with a nominal
// second phase out of equilibrium.
TEST_F(EosSplit, SplitAtABoundIsOnePhase) {
  for (const char* type : {srk, pr}) {
    SCOPED_TRACE(type);
    auto s = pt(type, 7e6, 260.0, co2Methane);
    ASSERT_EQ(messages(*s), "");
    expectNoNearBoundSplit(*s);
  }
}

// Gas states a drum, pipe or divider meets ("Flash convergence failure", "unknown error code
// 9" once).
TEST_F(EosSplit, PlainGasStatesFlash) {
  struct Case {
    const std::vector<double>* z;
    double P, T;
  } cases[] = {{&teststreams::kernelFeed, 27.6e5, 504.5}, {&waterRich, 314.9e3, 439.08}};
  for (const Case& c : cases)
    for (const char* type : {srk, pr}) {
      SCOPED_TRACE(std::string(type) + " T " + std::to_string(c.T));
      auto s = pt(type, c.P, c.T, *c.z);
      EXPECT_EQ(messages(*s), "");
      expectNoNearBoundSplit(*s);
    }
}

// The coarse grid of the region: every PT converges without a near-bound split, and PH, PS
// and RT from 10 % off come back within 1e-4 K.
TEST_F(EosSplit, GridOfTheKernelsMixtures) {
  const std::vector<double>* mixtures[] = {&co2, &co2Methane, &biogas, &flueGas, &waterRich};
  for (const char* type : {srk, pr})
    for (const std::vector<double>* z : mixtures)
      for (double T : {250.0, 320.0, 450.0, 600.0})
        for (double P : {1e5, 20e5, 70e5}) {
          SCOPED_TRACE(std::string(type) + " z0 " + std::to_string((*z)[0]) + " T " +
                       std::to_string(T) + " P " + std::to_string(P));
          auto s = pt(type, P, T, *z);
          ASSERT_EQ(messages(*s), "");
          expectNoNearBoundSplit(*s);
          for (const char* mode : {"PH", "PS", "RT"}) {
            const bool rt = std::string(mode) == "RT";
            auto f = from(type, mode, *s, rt ? 1.1 * P : P, rt ? T : 1.1 * T, *z);
            EXPECT_EQ(messages(*f), "") << mode;
            EXPECT_NEAR(f->T.toDouble(), T, 1e-4) << mode;
            EXPECT_NEAR(f->P.toDouble() / P, 1.0, 1e-6) << mode;
          }
        }
}

}  // namespace
