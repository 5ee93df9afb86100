// Water in the cubic liquid-vapour streams (Peng-Robinson and Soave-Redlich-Kwong): pure
// water along and around its saturation, and water-rich feeds over the kernel's components
// at 10-50 MPa at specified vapour fractions. Each state flashed again in PH and PS from
// 100 K below and above comes back to it or records an error; none ends elsewhere as a
// success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::from;
using teststreams::messages;
using teststreams::pt;
using teststreams::setFeed;
using teststreams::total;

using teststreams::vapourFraction;

namespace {

const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pr = "StreamPengRobinsonLiquidVapor";

std::unique_ptr<Stream> pa(const char* type, double P, double T0, double alfa,
                           const std::vector<double>& z) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "pa"));
  setFeed(*s, P, T0, 0.001, z);
  dynamic_cast<StreamVlTx&>(*s).Vphase->fraction = Value(alfa);
  s->flashoption = std::string("PA");
  s->go(Calculatable::sequential, 0);
  return s;
}

// What a round trip found: the state within its tolerances, the same state with its one
// phase named the other kind (fraction 0 for 1), a recorded error, or a success elsewhere
// (the first of which is kept to name it).
struct Trips {
  int flashes = 0, back = 0, renamed = 0, errors = 0, wrong = 0;
  std::string first;
};

double relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1.0); }

// A fresh stream flashed in mode (PH or PS) on the state's H, S and v from T0 either comes
// back to the state (T within 1e-4 K, P within 1e-6, H, S and v within 1e-5, the vapour
// fraction within 1e-5) or records an error.
void roundTrip(const char* type, const char* mode, Stream& state, double T0,
               const std::vector<double>& z, Trips& t) {
  const double P = state.P.toDouble(), T = state.T.toDouble();
  auto f = from(type, mode, state, P, T0, z);
  ++t.flashes;
  if (!f->errors.value.empty()) {
    ++t.errors;
    return;
  }
  const bool same = std::fabs(f->T.toDouble() - T) <= 1e-4 &&
                    relative(f->P.toDouble(), P) <= 1e-6 &&
                    relative(total(*f).H.toDouble(), total(state).H.toDouble()) <= 1e-5 &&
                    relative(total(*f).S.toDouble(), total(state).S.toDouble()) <= 1e-5 &&
                    relative(total(*f).v.toDouble(), total(state).v.toDouble()) <= 1e-5;
  const double a = vapourFraction(state), b = vapourFraction(*f);
  if (same && std::fabs(a - b) <= 1e-5) {
    ++t.back;
    return;
  }
  if (same && std::fabs(a - b) == 1.0) {
    ++t.renamed;
    return;
  }
  ++t.wrong;
  if (!t.first.empty()) return;
  char text[300];
  std::snprintf(text, sizeof text,
                "%s %s of (%.9g Pa, %.9g K, fraction %.9g) from %.1f K: %.9g K, fraction %.9g",
                type, mode, P, T, a, T0, f->T.toDouble(), b);
  t.first = text;
}

void roundTrips(const char* type, Stream& state, const std::vector<double>& z, Trips& t) {
  if (!state.errors.value.empty()) return;
  for (const char* mode : {"PH", "PS"})
    for (double dT : {-100.0, 100.0}) roundTrip(type, mode, state, state.T.toDouble() + dT, z, t);
}

class CubicWater : public teststreams::WithKernelComponents {};

}  // namespace

// A water-rich mixture at a specified vapour fraction at 30-50 MPa, near the mixture's
// critical region: equal fugacities also hold with both phases on the feed's root (any
// fraction) and with two phases a hair apart on a saddle of the tangent plane, where the feed
// splits at another fraction. No state of these feeds has the fraction specified: PT
// flashes 1 K apart over 400-900 K pass it only where the fraction jumps over it, at the
// temperatures of the table, and bisected to 1e-6 K the two sides of that jump still differ
// by more than 0.1. So each PA records an error; one that succeeds must be the split of the
// feed at its own P and T. (CO2/CH4/water/N2/O2 5/3/90/1/1 at 30 MPa jumps nowhere: its split
// ends at its dew point, alfa 0.9905 at 633.570 K, and at 634 K both trials run to the feed
// itself, a vapour.)
TEST_F(CubicWater, SpecifiedFractionOfAMixtureIsTheSplitAtItsState) {
  struct Case {
    const char* type;
    std::vector<double> z;  // CO2, CH4, H2O, N2, O2
    double P, alfa;
    double below, above;  // K: PT fractions on either side of alfa, 1 K apart
  } cases[] = {
      {pr, {0.05, 0.0, 0.95, 0.0, 0.0}, 30e6, 0.3, 624.0, 625.0},
      {pr, {0.1, 0.0, 0.85, 0.05, 0.0}, 50e6, 0.3, 613.0, 614.0},
      {pr, {0.1, 0.0, 0.85, 0.05, 0.0}, 40e6, 0.3, 624.0, 625.0},
      {srk, {0.05, 0.0, 0.95, 0.0, 0.0}, 50e6, 0.3, 624.0, 625.0},
      {srk, {0.0, 0.1, 0.9, 0.0, 0.0}, 50e6, 0.3, 604.0, 605.0},
  };
  int refused = 0, knifeEdges = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " P " + std::to_string(c.P) + " alfa " +
                 std::to_string(c.alfa));
    // The jump: the fraction at T on the side of alfa that the lower end lies on. At a
    // jump's edge a gas's incipient liquid can sum to just above 1 + 1e-8: the split's
    // stability test, to its 1e-8, calls the gas stable, its rows do not, and the flash
    // refuses the state by name; no other PT may fail.
    auto fraction = [&](double T) {
      auto q = pt(c.type, c.P, T, c.z);
      const std::string m = messages(*q);
      if (m.find("is no solution of the stream's equations") != std::string::npos)
        ++knifeEdges;
      else
        EXPECT_EQ(m, "") << T << " K";
      return vapourFraction(*q);
    };
    double lo = c.below, hi = c.above;
    const double low = fraction(lo), high = fraction(hi);
    ASSERT_NE(low > c.alfa, high > c.alfa);
    double atLo = low, atHi = high;
    while (hi - lo > 1e-6) {
      const double mid = 0.5 * (lo + hi), a = fraction(mid);
      ((a > c.alfa) == (low > c.alfa) ? lo : hi) = mid;
      ((a > c.alfa) == (low > c.alfa) ? atLo : atHi) = a;
    }
    EXPECT_GT(std::fabs(atHi - atLo), 0.1) << "at " << lo << " K";
    auto s = pa(c.type, c.P, 400.0, c.alfa, c.z);
    if (!s->errors.value.empty()) {
      ++refused;
      continue;
    }
    auto q = pt(c.type, c.P, s->T.toDouble(), c.z);
    EXPECT_NEAR(vapourFraction(*q), c.alfa, 1e-5) << "T " << s->T.toDouble();
    EXPECT_NEAR(total(*q).v.toDouble(), total(*s).v.toDouble(), 1e-5 * total(*s).v.toDouble());
  }
  EXPECT_EQ(refused, 5);
  EXPECT_LE(knifeEdges, 1);
}

// Pure water inside its two-phase range, PH and PS from 100 K below and above: at a fixed
// pressure the temperature is the equation's saturation and only the vapour fraction moves
// the enthalpy and entropy, so a solve on T alone ends "plateau", "dubious convergence" or
// "local minimum". Each comes back to the state.
TEST_F(CubicWater, OneComponentInsideItsTwoPhaseRangeComesBack) {
  const std::vector<double> water = {0, 0, 1, 0, 0};
  for (const char* type : {pr, srk})
    for (double P : {3000.0, 1.1e5, 61.2e5, 2e7})
      for (double alfa : {0.3, 0.999985}) {
        auto s = pa(type, P, 400.0, alfa, water);
        ASSERT_EQ(messages(*s), "");
        Trips t;
        roundTrips(type, *s, water, t);
        EXPECT_EQ(t.back, 4) << type << " P " << P << " fraction " << alfa << ": " << t.first
                             << " errors " << t.errors;
      }
}

namespace {

// Pure water over n pressures spaced evenly in log between 3 kPa and 21.5 MPa (saturation
// 297-643 K): PA at 0, 0.3 and 1, and PT at the saturation temperature times offsets and at
// the saturation pressure times offsets, each state then PH and PS from 100 K below and above.
void pureWaterSweep(const char* type, int n, const std::vector<double>& offsets, Trips& t,
                    int& paErrors, int& stateErrors) {
  const std::vector<double> water = {0, 0, 1, 0, 0};
  const double low = std::log(3e3), high = std::log(2.15e7);
  for (int k = 0; k < n; ++k) {
    const double P = std::exp(low + (high - low) * k / (n - 1));
    double Tsat = NAN;
    for (double alfa : {0.0, 0.3, 1.0}) {
      auto s = pa(type, P, 400.0, alfa, water);
      if (!s->errors.value.empty()) {
        ++paErrors;
        continue;
      }
      Tsat = s->T.toDouble();
      roundTrips(type, *s, water, t);
    }
    if (std::isnan(Tsat)) continue;
    for (double f : offsets) {
      for (const bool alongT : {true, false}) {
        auto state = alongT ? pt(type, P, Tsat * f, water) : pt(type, P * f, Tsat, water);
        if (!state->errors.value.empty()) ++stateErrors;
        roundTrips(type, *state, water, t);
      }
    }
  }
}

}  // namespace

// Along the saturation and 0.5 % off it: no wrong success, and every state comes back, the
// two-phase states' PH and PS included.
TEST_F(CubicWater, PureWaterAlongAndAroundSaturation) {
  for (const char* type : {pr, srk}) {
    Trips t;
    int paErrors = 0, stateErrors = 0;
    pureWaterSweep(type, 6, {0.995, 1.005}, t, paErrors, stateErrors);
    EXPECT_EQ(paErrors, 0) << type;
    EXPECT_EQ(stateErrors, 0) << type;
    EXPECT_EQ(t.flashes, 168) << type;
    EXPECT_EQ(t.wrong, 0) << type << ": " << t.first;
    EXPECT_EQ(t.back, 168) << type;
  }
}

// The same over 41 pressures, 0.1 % and 0.5 % off the saturation (about a minute): 41
// pressures x (3 PA + 8 PT) states x 4 round trips, every state a success that comes back,
// 21.52 MPa (97.5 % of the critical pressure) 0.1 % above the saturation pressure included
// (see JustAboveTheSaturationPressureNearTheCriticalPoint).
TEST_F(CubicWater, DISABLED_PureWaterAlongAndAroundSaturationFine) {
  for (const char* type : {pr, srk}) {
    Trips t;
    int paErrors = 0, stateErrors = 0;
    pureWaterSweep(type, 41, {0.995, 0.999, 1.001, 1.005}, t, paErrors, stateErrors);
    EXPECT_EQ(paErrors, 0) << type;
    EXPECT_EQ(stateErrors, 0) << type;
    EXPECT_EQ(t.flashes, 41 * 11 * 4) << type;
    EXPECT_EQ(t.wrong, 0) << type << ": " << t.first;
    EXPECT_EQ(t.back, 41 * 11 * 4) << type;
  }
}

namespace {

// Water-rich feeds over the kernel's components at 10-50 MPa: PA at 0, 0.3 and 1, each
// state then PH and PS from 100 K below and above.
void waterRichSweep(const char* type, const std::vector<std::vector<double>>& feeds,
                    const std::vector<double>& pressures, Trips& t, int& pas, int& paErrors) {
  for (const std::vector<double>& z : feeds)
    for (double P : pressures)
      for (double alfa : {0.0, 0.3, 1.0}) {
        auto s = pa(type, P, 400.0, alfa, z);
        ++pas;
        if (!s->errors.value.empty()) {
          ++paErrors;
          continue;
        }
        roundTrips(type, *s, z, t);
      }
}

const std::vector<std::vector<double>> waterRich = {
    {0.05, 0.03, 0.9, 0.01, 0.01}, {0.02, 0.06, 0.9, 0.01, 0.01},  {0.0, 0.1, 0.9, 0.0, 0.0},
    {0.05, 0.0, 0.95, 0.0, 0.0},   {0.03, 0.02, 0.93, 0.01, 0.01}, {0.1, 0.0, 0.85, 0.05, 0.0}};

}  // namespace

// A water-rich feed at 30-50 MPa, its specified fractions and their PH and PS round trips:
// no success elsewhere (a PA state at 30 MPa with its phases a hair apart on a saddle of the
// tangent plane, where the feed splits at 0.778, is no state), and every state named as its
// split names it (the bubble point at 40 MPa a liquid). The PAs that record an error are
// counted: they name no state at these pressures.
TEST_F(CubicWater, WaterRichMixturesAtHighPressure) {
  struct Count {
    const char* type;
    int paErrors, flashes, back, renamed;
  } counts[] = {{pr, 6, 12, 12, 0}, {srk, 6, 12, 12, 0}};
  const std::vector<std::vector<double>> feeds = {{0.05, 0.03, 0.9, 0.01, 0.01}};
  for (const Count& c : counts) {
    Trips t;
    int pas = 0, paErrors = 0;
    waterRichSweep(c.type, feeds, {30e6, 40e6, 50e6}, t, pas, paErrors);
    EXPECT_EQ(pas, 9);
    EXPECT_EQ(paErrors, c.paErrors) << c.type;
    EXPECT_EQ(t.flashes, c.flashes) << c.type;
    EXPECT_EQ(t.wrong, 0) << c.type << ": " << t.first;
    EXPECT_EQ(t.errors, 0) << c.type;
    EXPECT_EQ(t.back, c.back) << c.type;
    EXPECT_EQ(t.renamed, c.renamed) << c.type;
  }
}

// Six water-rich feeds at 10-50 MPa (about a minute): 90 PAs per equation, of which 45 in
// PR and 47 in SRK record an error, all where the feed has no state at the fraction (PT
// flashes 1 K apart pass it only where the fraction jumps over it) except SRK's bubble points
// of CO2 0.1 / N2 0.05 in water at 40 and 50 MPa; and four round trips from each state found,
// 176 back in PR and 172 in SRK. PR's bubble point of that feed at 40 MPa (624.80 K) is
// renamed: its PH and PS flashes name the one-phase fluid vapour, as both of its tangent-plane
// stationary points (a lighter and a denser one) lie within 5e-8 of zero distance and the
// phase split names the fluid by the nearer: its 4 round trips.
TEST_F(CubicWater, DISABLED_WaterRichMixturesAtHighPressureWide) {
  struct Count {
    const char* type;
    int paErrors, back, renamed;
  } counts[] = {{pr, 45, 176, 4}, {srk, 47, 172, 0}};
  for (const Count& c : counts) {
    Trips t;
    int pas = 0, paErrors = 0;
    waterRichSweep(c.type, waterRich, {10e6, 20e6, 30e6, 40e6, 50e6}, t, pas, paErrors);
    std::printf("%s: %d PA, %d errors; %d round trips, %d back, %d renamed, %d errors, %d wrong\n",
                c.type, pas, paErrors, t.flashes, t.back, t.renamed, t.errors, t.wrong);
    EXPECT_EQ(pas, 90);
    EXPECT_LE(paErrors, c.paErrors) << c.type;
    EXPECT_EQ(t.flashes, 4 * (pas - paErrors)) << c.type;
    EXPECT_EQ(t.wrong, 0) << c.type << ": " << t.first;
    EXPECT_EQ(t.errors, 0) << c.type;
    EXPECT_GE(t.back, c.back) << c.type;
    EXPECT_LE(t.renamed, c.renamed) << c.type;
  }
}

// Water 0.9 with CO2, CH4, N2 and O2 at 40 MPa past the mechanical-critical temperature:
// below its bubble point the feed splits with a little vapour (0.0065 at 1 K below), at it
// the specified fraction 0 finds the feed whole with an incipient vapour. Across the bubble
// point the PT flash's vapour fraction goes to 0, the fluid the liquid of that vapour, not a
// vapour of fraction 1. Away from the boundary (1 K above it, where the incipient vapour's
// tangent-plane distance passes 1e-4) the fluid is named by its reduced density and
// temperature: vapour.
TEST_F(CubicWater, TheFluidPastABubblePointIsTheLiquid) {
  const std::vector<double> z = {0.05, 0.03, 0.9, 0.01, 0.01};
  for (const char* type : {pr, srk}) {
    auto bubble = pa(type, 40e6, 400.0, 0.0, z);
    ASSERT_EQ(messages(*bubble), "") << type;
    // The PT flashes around it place the bubble point: a trace of vapour below, none at it.
    const double Tb = bubble->T.toDouble();
    for (double dT : {-1.0, -0.1, -0.01, 0.0, 0.01, 0.1, 1.0}) {
      auto q = pt(type, 40e6, Tb + dT, z);
      SCOPED_TRACE(std::string(type) + " " + std::to_string(dT) + " K from the bubble point");
      EXPECT_EQ(messages(*q), "");
      if (dT < 0.0) {
        EXPECT_GT(vapourFraction(*q), 0.0);
        EXPECT_LT(vapourFraction(*q), 0.007 * -dT + 1e-6);
      } else if (dT == 0.0) {
        // The PA's end meets its rows to their tolerance, within 1e-6 K of the bubble point
        // the PT flashes place (7.7e-7 K above it for Peng-Robinson): a vapour of at most
        // the slope's 0.007 per K over that.
        EXPECT_LE(vapourFraction(*q), 0.007 * 1e-6);
      } else {
        EXPECT_EQ(vapourFraction(*q), dT < 1.0 ? 0.0 : 1.0);
      }
    }
  }
}

// The fine sweep's last pressure, 21.5 MPa (97 % of the equation's critical pressure), its
// saturation pressure times 1.001 at its saturation temperature: compressed liquid, whose
// PH and PS come back to it from 100 K below and above.
TEST_F(CubicWater, JustAboveTheSaturationPressureNearTheCriticalPoint) {
  const std::vector<double> water = {0, 0, 1, 0, 0};
  for (const char* type : {pr, srk}) {
    SCOPED_TRACE(type);
    auto bubble = pa(type, 2.15e7, 400.0, 0.0, water);
    ASSERT_EQ(messages(*bubble), "");
    const double Tsat = bubble->T.toDouble();
    auto s = pt(type, 2.15e7 * 1.001, Tsat, water);
    ASSERT_EQ(messages(*s), "");
    EXPECT_EQ(vapourFraction(*s), 0.0);
    // Compressed: denser than the saturated liquid (PR 0.06139 against 0.06194 m3/kmol,
    // SRK 0.06732 against 0.06790).
    EXPECT_LT(total(*s).v.toDouble(), total(*bubble).v.toDouble());
    Trips t;
    roundTrips(type, *s, water, t);
    EXPECT_EQ(t.back, 4) << t.first;
  }
}

// The bubble points of CO2 0.1 / N2 0.05 in water at 40 and 50 MPa in Peng-Robinson: PT
// flashes 0.01 K apart fall continuously to the vapour fraction 0 between the table's
// temperatures (at 40 MPa 0.0065 at 624.79 K, at 50 MPa 0.0001 at 613.35 K), past which the
// fluid is one phase. The PA at 0 ends there from any start. Its Newton solve passes the
// mechanical-critical temperature of its incipient vapour's composition (475.86 K at 40 MPa,
// where that vapour lies at b/v 0.573, above its critical density), where the vapour's
// pressure row goes over to its substitute without a jump.
TEST_F(CubicWater, BubblePointsOfACarbonDioxideAndNitrogenFeedAt40And50MPa) {
  const std::vector<double> z = {0.1, 0.0, 0.85, 0.05, 0.0};
  struct Case {
    double P, below, above;
  } cases[] = {{40e6, 624.79, 624.80}, {50e6, 613.35, 613.36}};
  for (const Case& c : cases)
    for (double T0 : {400.0, 620.0}) {
      SCOPED_TRACE(std::to_string(c.P) + " Pa from " + std::to_string(T0) + " K");
      EXPECT_GT(vapourFraction(*pt(pr, c.P, c.below, z)), 0.0);
      auto s = pa(pr, c.P, T0, 0.0, z);
      EXPECT_EQ(messages(*s), "");
      EXPECT_GT(s->T.toDouble(), c.below);
      EXPECT_LT(s->T.toDouble(), c.above);
    }
}
