// The liquid-vapour streams of the activity models (an ideal vapour beside an NRTL or UNIFAC
// liquid) over water, methanol and ethanol. At 50 MPa ethanol is far above its critical
// pressure: its extrapolated saturated liquid holds more enthalpy than its vapour, and H along
// the isobar rises, falls across the saturation and rises again, so that a vapour's H is met by
// a liquid below and by a split between them as well. A PH, PS or RT flash of such a value is
// refused with the outcome "met several times", naming the states, the PT state among them. One
// component at a low pressure splits at its vapour pressure's temperature alone: a PH of a PA
// end comes back to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::pt;
using teststreams::total;

namespace {

const char* const nrtl1 = "StreamNrtl1LiquidVapor";
const char* const nrtl2 = "StreamNrtl2LiquidVapor";
const char* const unifac = "StreamUnifacLiquidVapor";

// Water, methanol, ethanol.
const std::vector<double> ethanol = {0.0, 0.0, 1.0};
const std::vector<double> ethanolWet = {1e-6, 0.0, 1.0 - 1e-6};
const std::vector<double> water = {1.0, 0.0, 0.0};

bool names(const Stream& s, double v, double within) {
  const FlashOutcome& o = s.outcome();
  return o.kind == FlashOutcome::Kind::metSeveralTimes &&
         std::any_of(o.states.begin(), o.states.end(),
                     [&](double x) { return std::fabs(x - v) <= within; });
}

class ActivityMetTwice : public testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::activity); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::activity); }
};

}  // namespace

// Ethanol (and ethanol with 1e-6 water) at 50 MPa, a vapour at 705.263 K: its H is met by the
// liquid at 659.106 K too (and by the saturation, or the narrow split, at 690.09 K). A PH from
// 100 K below ended on the liquid as a success; from either side the flash is refused naming
// the vapour and the liquid.
TEST_F(ActivityMetTwice, VapourMetByLiquidIsRefusedNamingBoth) {
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double T0;
  } cases[] = {
      {unifac, &ethanol, 605.263},   {unifac, &ethanol, 805.263},
      {unifac, &ethanolWet, 605.263}, {unifac, &ethanolWet, 805.263},
      {nrtl1, &ethanol, 605.263},    {nrtl2, &ethanolWet, 605.263},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " from " + std::to_string(c.T0) + " K, " +
                 std::to_string(c.z->front()) + " water");
    auto s = pt(c.type, 50e6, 705.263, *c.z);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    ASSERT_EQ(teststreams::vapourFraction(*s), 1.0);
    auto f = from(c.type, "PH", *s, 50e6, c.T0, *c.z);
    EXPECT_TRUE(names(*f, 705.263, 1e-3)) << teststreams::messages(*f);
    EXPECT_TRUE(names(*f, 659.106, 0.1)) << teststreams::messages(*f);
  }
}

// RT at 50 MPa from half or twice the pressure. Ethanol's liquid at 650 K has its density at
// every pressure (the activity liquid's volume is its components' own, independent of P):
// refused, its density fixing no pressure (from half the pressure it ended at its vapour
// pressure, 32.05 MPa, as a success). A vapour comes back to 50 MPa or is refused naming it.
TEST_F(ActivityMetTwice, RtAtHighPressure) {
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double T, P0;
  } cases[] = {
      {nrtl1, &ethanol, 650.0, 25e6},      {nrtl1, &ethanol, 650.0, 100e6},
      {unifac, &ethanol, 650.0, 25e6},     {nrtl2, &ethanol, 650.0, 100e6},
      {unifac, &ethanol, 705.263, 100e6},  {unifac, &ethanolWet, 750.0, 25e6},
      {unifac, &ethanolWet, 750.0, 100e6}, {nrtl1, &ethanolWet, 705.263, 100e6},
  };
  constexpr double P = 50e6;
  for (const Case& c : cases) {
    auto s = pt(c.type, P, c.T, *c.z);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    const bool liquid = teststreams::vapourFraction(*s) == 0.0;
    SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.T) + " K from " +
                 std::to_string(c.P0) + " Pa");
    auto f = from(c.type, "RT", *s, c.P0, c.T, *c.z);
    if (liquid) {
      const std::string& why = f->outcome().message;
      EXPECT_FALSE(f->outcome().succeeded());
      EXPECT_TRUE(why.find("fixes no pressure") != std::string::npos ||
                  why.find("does not depend on the pressure") != std::string::npos)
          << teststreams::messages(*f);
    } else {
      const bool back = f->errors.value.empty() && std::fabs(f->P.toDouble() / P - 1.0) <= 1e-6;
      EXPECT_TRUE(back || names(*f, P, 1e-5 * P)) << teststreams::messages(*f);
    }
  }
}

// Pure ethanol and pure water at 1.03 bar and the vapour fraction 0.3 (NRTL1: ethanol at
// 351.87742 K): the PH of the PA end's enthalpy from 30 K above and 5 K below comes back to it,
// the vapour fraction 0.3 within 1e-7; likewise in the twin with an inert solid, fed none.
TEST_F(ActivityMetTwice, OneComponentPhOfPaEndComesBack) {
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double T0;
  } cases[] = {
      {nrtl1, &ethanol, 340.0}, {nrtl2, &ethanol, 340.0}, {unifac, &ethanol, 340.0},
      {nrtl1, &water, 360.0},   {unifac, &water, 360.0},
      {"StreamNrtl1LiquidSolidVapor", &water, 360.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.z == &water ? " water" : " ethanol"));
    auto a = teststreams::createStream<Stream>(c.type, Orvan::Persistency::Defaults("S", "PA"));
    teststreams::setFeed(*a, 1.03e5, c.T0, 0.001, *c.z);
    dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(0.3);
    a->flashoption = std::string("PA");
    a->go(Calculatable::sequential, 0);
    ASSERT_TRUE(a->errors.value.empty()) << teststreams::messages(*a);
    const double Ta = a->T.toDouble();
    if (c.type == nrtl1 && c.z == &ethanol) {
      EXPECT_NEAR(Ta, 351.87742, 1e-4);
      EXPECT_NEAR(total(*a).H.toDouble(), -259440872.7, 1.0);
    }
    for (const double off : {30.0, -5.0}) {
      SCOPED_TRACE("PH from " + std::to_string(off) + " K");
      auto b = from(c.type, "PH", *a, 1.03e5, Ta + off, *c.z);
      EXPECT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
      EXPECT_NEAR(b->T.toDouble(), Ta, 1e-4);
      EXPECT_NEAR(teststreams::vapourFraction(*b), 0.3, 1e-7);
    }
  }
}

// Water and ethanol in the three activity streams at 50 MPa, 400-800 K: PT, then PH and PS
// from 100 K below and above. H (S) along the isobar from PT flashes every 0.5 K over 300-900 K
// counts the states that meet each value: a flash comes back to the PT state where its value
// is crossed once, and is refused naming the state where it is crossed more than once. No
// flash ends elsewhere as a success and none records another error.
TEST_F(ActivityMetTwice, DISABLED_SweepAtHighPressure) {
  const std::vector<std::vector<double>> feeds = {
      ethanol, ethanolWet, {0.5, 0.0, 0.5}, {0.9, 0.0, 0.1}, {0.7, 0.2, 0.1}};
  constexpr double P = 50e6, Tlow = 300.0, Thigh = 900.0, dT = 0.5;
  int states = 0, flashes = 0, back = 0, named = 0, other = 0, once = 0, wrong = 0;
  std::string first;
  for (const char* type : {nrtl1, nrtl2, unifac})
    for (const auto& z : feeds) {
      std::vector<double> H, S;
      for (double T = Tlow; T <= Thigh; T += dT) {
        auto p = pt(type, P, T, z);
        if (!p->outcome().succeeded()) continue;
        H.push_back(total(*p).H.toDouble());
        S.push_back(total(*p).S.toDouble());
      }
      auto crossings = [](const std::vector<double>& q, double value) {
        int n = 0;
        for (std::size_t k = 1; k < q.size(); ++k) n += (q[k - 1] < value) != (q[k] < value);
        return n;
      };
      for (double T = 400.0; T <= 800.0; T += 50.0) {
        auto s = pt(type, P, T, z);
        if (!s->errors.value.empty()) continue;
        ++states;
        for (const char* mode : {"PH", "PS"}) {
          const bool h = std::string(mode) == "PH";
          const int n = crossings(h ? H : S, (h ? total(*s).H : total(*s).S).toDouble());
          once += n == 1;
          for (const double T0 : {T - 100.0, T + 100.0}) {
            auto f = from(type, mode, *s, P, T0, z);
            ++flashes;
            const bool came = f->errors.value.empty() && std::fabs(f->T.toDouble() - T) <= 1e-4;
            const bool refusedNaming = names(*f, T, 1e-3);
            back += came;
            named += refusedNaming;
            other += !came && !refusedNaming && !f->errors.value.empty();
            if ((n == 1 && !came) || (n > 1 && !refusedNaming) || n == 0) {
              ++wrong;
              if (first.empty())
                first = std::string(type) + " " + mode + " at " + std::to_string(T) + " K from " +
                        std::to_string(T0) + " K, " + std::to_string(n) +
                        " crossings: ends at " + std::to_string(f->T.toDouble()) + " K: " +
                        teststreams::messages(*f);
            }
          }
        }
      }
    }
  std::printf("%d states, %d flashes: %d back, %d refused naming the state, %d other errors, %d "
              "crossed once, %d wrong\n",
              states, flashes, back, named, other, once, wrong);
  EXPECT_EQ(wrong, 0) << first;
  EXPECT_EQ(states, 135);
  EXPECT_EQ(flashes, 4 * states);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(back + named, flashes);
  EXPECT_EQ(back, 2 * once);
  EXPECT_EQ(named, 72);
}

namespace {
class IdealTouch : public teststreams::WithKernelComponents {};
}  // namespace

// CO2/CH4 40/60 in the ideal stream at 50 MPa, a split at 292.36 K (vapour fraction 0.9037):
// H along the isobar falls towards the dew point at 294.2383 K and rises past it, its least
// distance from the value there 5.0e-8 of it, five times the flash's tolerance. The value is
// met once: the PH from either side comes back to the split, and fresh PT flashes every
// 0.01 K from 292.5 K to 296 K, and at the dew point itself, stay above it by more than the
// tolerance.
TEST_F(IdealTouch, DewPointBesideTheValueIsNoSecondState) {
  const char* const ideal = "StreamIdealLiquidVapor";
  const std::vector<double> z = {0.4, 0.6, 0, 0, 0};
  constexpr double P = 50e6, T = 292.36, dew = 294.2383071;
  auto s = pt(ideal, P, T, z);
  ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
  EXPECT_NEAR(teststreams::vapourFraction(*s), 0.903691, 1e-6);
  const double H = total(*s).H.toDouble(), tolerance = teststreams::flashTolerance(*s);
  for (const double T0 : {192.36, 392.36, 287.36, 297.36}) {
    SCOPED_TRACE("PH from " + std::to_string(T0) + " K");
    auto f = from(ideal, "PH", *s, P, T0, z);
    EXPECT_TRUE(f->errors.value.empty()) << teststreams::messages(*f);
    EXPECT_NEAR(f->T.toDouble(), T, 1e-6);
  }
  double least = INFINITY;
  std::vector<double> grid{dew};
  for (double t = 292.5; t <= 296.0; t += 0.01) grid.push_back(t);
  for (const double t : grid) {
    auto p = pt(ideal, P, t, z);
    ASSERT_TRUE(p->errors.value.empty()) << teststreams::messages(*p);
    least = std::min(least, (total(*p).H.toDouble() - H) / std::fabs(H));
  }
  EXPECT_NEAR(least, 4.996e-8, 1e-10);
  EXPECT_GT(least, tolerance);
}

namespace {
class PcsaftKindTwice : public teststreams::WithPcsaftKernel {};
const char* const pcsaft = "StreamPcsaftLiquidVapor";
// CO2, CH4, H2O, N2, O2.
const std::vector<double> air = {0, 0, 0, 0.79, 0.21};
const std::vector<double> wet = {0.05, 0.03, 0.9, 0.01, 0.01};
}  // namespace

// PC-SAFT air at 50 MPa and 326 K is a lone root named liquid. Its H is met again by the
// vapour at 889.750 K, its S by the vapour at 1,405.660 K (the liquid's S, extrapolated far
// past the critical temperatures, falls again above them, so the liquid's value there bounds
// nothing): each PH and PS, from 100 K below or above, is refused naming both. The
// water-rich mixture's liquid at 452.63 K and 23.08 MPa, whose H and S along the isobar cross
// the value once, comes back from either side.
TEST_F(PcsaftKindTwice, LoneRootOfEachKindIsNamedOrTheStateComesBack) {
  struct Case {
    const std::vector<double>* z;
    double P, T;
    const char* mode;
    double other;  // the second state's T, 0 where the flash comes back
  } cases[] = {
      {&air, 50e6, 326.0, "PH", 889.7502}, {&air, 50e6, 326.0, "PS", 1405.6597},
      {&wet, 23.08e6, 452.63, "PH", 0.0},  {&wet, 23.08e6, 452.63, "PS", 0.0},
  };
  for (const Case& c : cases) {
    auto s = pt(pcsaft, c.P, c.T, *c.z);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    for (const double T0 : {c.T - 100.0, c.T + 100.0}) {
      SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.T) + " K from " +
                   std::to_string(T0) + " K");
      auto f = from(pcsaft, c.mode, *s, c.P, T0, *c.z);
      if (c.other > 0.0) {
        EXPECT_TRUE(names(*f, c.T, 1e-4)) << teststreams::messages(*f);
        EXPECT_TRUE(names(*f, c.other, 1e-3)) << teststreams::messages(*f);
      } else {
        EXPECT_TRUE(f->errors.value.empty()) << teststreams::messages(*f);
        EXPECT_NEAR(f->T.toDouble(), c.T, 1e-4);
      }
    }
  }
}

// Air and the water-rich mixture in PC-SAFT at 20-50 MPa, 250-800 K every 25 K: PT, then PH and PS from
// 100 K below and above. A success comes back to the PT state; a refusal as met more than
// once names it.
TEST_F(PcsaftKindTwice, DISABLED_SweepAboveTheCriticalPressure) {
  int states = 0, flashes = 0, back = 0, named = 0, other = 0, wrong = 0;
  std::string first;
  for (const auto* z : {&air, &wet})
    for (const double P : {20e6, 35e6, 50e6})
      for (double T = 250.0; T <= 800.0; T += 25.0) {
        auto s = pt(pcsaft, P, T, *z);
        if (!s->errors.value.empty()) continue;
        ++states;
        for (const char* mode : {"PH", "PS"})
          for (const double T0 : {T - 100.0, T + 100.0}) {
            auto f = from(pcsaft, mode, *s, P, T0, *z);
            ++flashes;
            const bool came = f->errors.value.empty() && std::fabs(f->T.toDouble() - T) <= 1e-4;
            const bool refusedNaming = names(*f, T, 1e-3);
            back += came;
            named += refusedNaming;
            const bool failed = !came && !refusedNaming && !f->errors.value.empty() &&
                                f->outcome().kind != FlashOutcome::Kind::metSeveralTimes;
            other += failed;
            if (!came && !refusedNaming && !failed) {
              ++wrong;
              if (first.empty())
                first = std::string(mode) + " at " + std::to_string(T) + " K, " +
                        std::to_string(P) + " Pa from " + std::to_string(T0) + " K: ends at " +
                        std::to_string(f->T.toDouble()) + " K: " + teststreams::messages(*f);
            }
          }
      }
  std::printf("%d states, %d flashes: %d back, %d refused naming the state, %d other errors, %d "
              "wrong\n",
              states, flashes, back, named, other, wrong);
  EXPECT_EQ(wrong, 0) << first;
  EXPECT_EQ(states, 138);
  EXPECT_EQ(flashes, 4 * states);
  EXPECT_EQ(back, 338);
  EXPECT_EQ(named, 212);
  EXPECT_LE(other, 2);
}

// PA ends of water and ethanol in the activity streams at 50 MPa and the vapour fractions 0,
// 0.3 and 1, each flashed back in PH from 5 K below and above: it comes back to the PA end
// within 1e-4 K, or is refused naming the PA end among the states that meet its enthalpy;
// none ends elsewhere as a success. The bubble point's enthalpy of ethanol with 1e-6 water
// (690.0935 K) is met by the vapour at 823.585 K too, where the split's H touches the value on
// the bubble point without changing sign: from 5 K above it ended there as a success.
TEST_F(ActivityMetTwice, DISABLED_PaEndsAtHighPressure) {
  const std::vector<std::vector<double>> feeds = {
      ethanol, ethanolWet, {0.5, 0.0, 0.5}, {0.9, 0.0, 0.1}, {0.7, 0.2, 0.1}};
  int pa = 0, paFailed = 0, back = 0, named = 0, other = 0, wrong = 0;
  std::string first;
  for (const char* type : {nrtl1, nrtl2, unifac})
    for (const auto& z : feeds)
      for (const double alfa : {0.0, 0.3, 1.0}) {
        ++pa;
        auto a = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "PA"));
        teststreams::setFeed(*a, 50e6, 600.0, 0.001, z);
        dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(alfa);
        a->flashoption = std::string("PA");
        a->go(Calculatable::sequential, 0);
        if (!a->errors.value.empty()) {
          ++paFailed;
          continue;
        }
        const double Ta = a->T.toDouble();
        for (const double off : {-5.0, 5.0}) {
          auto b = from(type, "PH", *a, 50e6, Ta + off, z);
          const bool came = b->errors.value.empty() && std::fabs(b->T.toDouble() - Ta) <= 1e-4;
          const bool refusedNaming = names(*b, Ta, 1e-4);
          back += came;
          named += refusedNaming;
          other += !came && !refusedNaming && !b->errors.value.empty();
          if (!came && !refusedNaming && b->errors.value.empty()) {
            ++wrong;
            if (first.empty())
              first = std::string(type) + " PA " + std::to_string(alfa) + " end " +
                      std::to_string(Ta) + " K, PH from " + std::to_string(off) +
                      " K ends at " + std::to_string(b->T.toDouble()) + " K";
          }
        }
      }
  std::printf("%d PA (%d failed): PH %d back, %d refused naming the end, %d other errors, %d "
              "wrong\n",
              pa, paFailed, back, named, other, wrong);
  EXPECT_EQ(pa, 45);
  EXPECT_EQ(paFailed, 0);
  EXPECT_EQ(wrong, 0) << first;
  EXPECT_EQ(other, 0);
  EXPECT_EQ(back, 54);
  EXPECT_EQ(named, 36);
}
