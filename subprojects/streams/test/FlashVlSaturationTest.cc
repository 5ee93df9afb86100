// Pure water in the ideal two-fluid stream near its own vapour pressure (the component's
// kvli): on either side of it the state is one phase with a vapour fraction of exactly 1
// or 0, and PH and PS on that state's enthalpy and entropy come back to its temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

std::unique_ptr<StreamVlT> idealWater() {
  return teststreams::createStream<StreamVlT>("StreamIdealLiquidVapor", Defaults("W", "water"));
}

class PureWater : public testing::Test {
protected:
  void SetUp() override { orvantesting::ScopedComponents::install({new purecomps::water("H2O")}); }
  orvantesting::ScopedComponents scoped_;

  static double psat(double T) { return teststreams::idealK(1.0, T)[0]; }
};

// (T, P / psat(T)). Within 1e-3 of the vapour pressure a plain one-component split residual
// meets its tolerance at any split, which would stop PH and PS of these vapours, started 5 K
// below, at the vapour pressure with the fraction of the start; at K = 1 to the last bit a
// split below 0 would end PS of the liquid at 370 K from 375 K on the vapour pressure,
// 0.00275 K high; started on the other side of the vapour pressure, a liquid's PH would run
// off along the vapour to T below 50 K. PH and PS from 5 K either side come back to the state.
TEST_F(PureWater, OneSideOfTheVapourPressureIsOnePhaseExactly) {
  struct Case {
    double T, ratio;
  } cases[] = {{450.0, 0.999},   {550.0, 0.999}, {450.0, 1.001}, {550.0, 1.001}, {373.15, 0.9999},
               {373.15, 1.0001}, {320.0, 0.99},  {600.0, 1.1},   {370.0, 1.0001}};
  for (const Case& c : cases) {
    const double P = c.ratio * psat(c.T);
    const bool vapour = c.ratio < 1.0;
    SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(P) + " Pa");
    auto pt = idealWater();
    ASSERT_NE(pt, nullptr);
    setFeed(*pt, P, c.T, 0.01, {1.0});
    pt->go(Calculatable::sequential, 0);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    EXPECT_EQ(pt->Vphase->fraction.toDouble(), vapour ? 1.0 : 0.0);
    const double H = total(*pt).H.toDouble();
    const double S = total(*pt).S.toDouble();
    for (const char* mode : {"PH", "PS"}) {
      for (const double offset : {5.0, -5.0}) {
        SCOPED_TRACE(std::string(mode) + " from " + std::to_string(c.T + offset) + " K");
        auto s = idealWater();
        setFeed(*s, P, c.T + offset, 0.01, {1.0});
        if (std::string(mode) == "PH")
          total(*s).H = Value(H, "J/kmol");
        else
          total(*s).S = Value(S, "J/(kmol*K)");
        s->flashoption = std::string(mode);
        s->go(Calculatable::sequential, 0);
        ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
        EXPECT_NEAR(s->T.toDouble(), c.T, 1e-4);
        EXPECT_EQ(s->Vphase->fraction.toDouble(), vapour ? 1.0 : 0.0);
        // The total is its one phase (it carried the 1e-9 of liquid the solve left).
        const auto& phase =
            dynamic_cast<const Phase::MassMolarProperties&>(vapour ? *s->Vphase : *s->Lphase);
        EXPECT_NEAR(total(*s).H.toDouble(), phase.H.toDouble(), 1e-13 * std::fabs(H));
        EXPECT_NEAR(total(*s).v.toDouble(), phase.v.toDouble(), 1e-13 * phase.v.toDouble());
      }
    }
  }
}

// At its vapour pressure water splits in any proportion: PA at 400 K's vapour pressure and a
// fraction of 0.3 ends at 400 K, and PH and PS on that state's enthalpy and entropy come
// back to it from either side, the split inside [0, 1] untouched by the one-phase ends.
TEST_F(PureWater, ASplitAtTheVapourPressureStays) {
  const double P = psat(400.0);
  auto pa = idealWater();
  setFeed(*pa, P, 390.0, 0.01, {1.0});
  pa->Vphase->fraction = Value(0.3);
  pa->flashoption = std::string("PA");
  pa->go(Calculatable::sequential, 0);
  ASSERT_TRUE(pa->errors.value.empty()) << pa->errors.value.front();
  EXPECT_NEAR(pa->T.toDouble(), 400.0, 1e-6);
  EXPECT_EQ(pa->Vphase->fraction.toDouble(), 0.3);
  for (const char* mode : {"PH", "PS"})
    for (const double T0 : {300.0, 399.0, 401.0, 500.0}) {
      SCOPED_TRACE(std::string(mode) + " from " + std::to_string(T0) + " K");
      auto s = idealWater();
      setFeed(*s, P, T0, 0.01, {1.0});
      total(*s).H = total(*pa).H;
      total(*s).S = total(*pa).S;
      s->flashoption = std::string(mode);
      s->go(Calculatable::sequential, 0);
      ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
      EXPECT_NEAR(s->T.toDouble(), 400.0, 1e-6);
      EXPECT_NEAR(s->Vphase->fraction.toDouble(), 0.3, 1e-8);
    }
}

}  // namespace

namespace {

// The sweep behind the table above: z over 300-600 K in steps, P = the vapour (bubble,
// dew) pressure times 1 -+ 1e-6 ... 1e-1; PT, then PH and PS from 5 K either side and from
// 300 K. Counts
// what comes back within 1e-4 K with the PT fraction (to 1e-8), what fails with an error,
// and what succeeds elsewhere; SWEEP_VERBOSE lists the misses.
struct Counts {
  int pt = 0, ptWrong = 0, inexact = 0, trips = 0, back = 0, backInexact = 0, failed = 0, wrong = 0;
};

Counts sweep(const std::vector<double>& z, double step) {
  Counts n;
  const bool verbose = std::getenv("SWEEP_VERBOSE") != nullptr;
  for (double T = 300.0; T <= 600.0; T += step) {
    const std::vector<double> K = teststreams::idealK(1.0, T);
    double bubble = 0.0, dew = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      bubble += z[i] * K[i];
      dew += z[i] / K[i];
    }
    dew = 1.0 / dew;
    for (double d : {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1})
      for (const double P : {bubble * (1.0 + d), dew * (1.0 - d)}) {
        const double alfa = P > bubble ? 0.0 : 1.0;
        auto s0 = idealWater();
        setFeed(*s0, P, T, 0.01, z);
        s0->go(Calculatable::sequential, 0);
        ++n.pt;
        const double a0 = s0->Vphase->fraction.toDouble();
        if (s0->errors.value.empty() && a0 != alfa && std::fabs(a0 - alfa) < 1e-8) ++n.inexact;
        if (!s0->errors.value.empty() || std::fabs(a0 - alfa) >= 1e-8) {
          ++n.ptWrong;
          if (verbose)
            std::printf("PT %g K %.8g Pa: %g %s\n", T, P, a0,
                        s0->errors.value.empty() ? "" : s0->errors.value.front().c_str());
          continue;
        }
        for (const char* mode : {"PH", "PS"})
          for (const double start : {T + 5.0, T - 5.0, 300.0}) {
            auto s = idealWater();
            setFeed(*s, P, start, 0.01, z);
            total(*s).H = total(*s0).H;
            total(*s).S = total(*s0).S;
            s->flashoption = std::string(mode);
            s->go(Calculatable::sequential, 0);
            ++n.trips;
            const double a = s->Vphase->fraction.toDouble();
            if (!s->errors.value.empty()) {
              ++n.failed;
              if (verbose)
                std::printf("failed %s %g K %.8g Pa from %g: %s\n", mode, T, P, start,
                            s->errors.value.front().c_str());
            } else if (std::fabs(s->T.toDouble() - T) <= 1e-4 && std::fabs(a - alfa) < 1e-8) {
              ++n.back;
              if (a != alfa) ++n.backInexact;
            } else {
              ++n.wrong;
              if (verbose)
                std::printf("%s %g K %.8g Pa from %g: %.8g K, %.10g\n", mode, T, P, start,
                            s->T.toDouble(), a);
            }
          }
      }
  }
  std::printf(
      "PT %d (wrong %d, fraction within 1e-8 but not exact %d); PH/PS %d: back %d (fraction "
      "not exact %d), failed %d, wrong %d\n",
      n.pt, n.ptWrong, n.inexact, n.trips, n.back, n.backInexact, n.failed, n.wrong);
  return n;
}

// A coarse grid of it, every 50 K: each state comes back, with its fraction exactly.
TEST_F(PureWater, EveryStateAroundTheVapourPressureComesBack) {
  const Counts n = sweep({1.0}, 50.0);
  EXPECT_EQ(n.pt, 84);
  EXPECT_EQ(n.ptWrong + n.inexact, 0);
  EXPECT_EQ(n.trips, 504);
  EXPECT_EQ(n.back, n.trips);
  EXPECT_EQ(n.backInexact, 0);
}

// The fine grid, every 10 K: the same, exactly.
TEST_F(PureWater, SweepAroundTheVapourPressure) {
  const Counts n = sweep({1.0}, 10.0);
  EXPECT_EQ(n.pt, 372);
  EXPECT_EQ(n.ptWrong + n.inexact, 0);
  EXPECT_EQ(n.trips, 2232);
  EXPECT_EQ(n.back, n.trips);
  EXPECT_EQ(n.backInexact, 0);
}

class WaterMethanol : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::water("H2O"), new purecomps::methanol("CH3OH")});
  }
  orvantesting::ScopedComponents scoped_;
};

// Water and methanol 50/50 every 10 K: every PT state and every PH and PS from either side
// ends at its temperature with its fraction exactly, and none fails.
TEST_F(WaterMethanol, SweepAroundBubbleAndDew) {
  const Counts n = sweep({0.5, 0.5}, 10.0);
  EXPECT_EQ(n.pt, 372);
  EXPECT_EQ(n.ptWrong + n.inexact, 0);
  EXPECT_EQ(n.trips, 2232);
  EXPECT_EQ(n.back, n.trips);
  EXPECT_EQ(n.backInexact, 0);
}

}  // namespace
