// An SA flash fixes the entropy and the vapour fraction: both together name the state, its
// temperature and its pressure. Each state here is a PA end (one component on its saturation,
// a mixture at its bubble point, inside its two-phase range or at its dew point); a fresh
// stream started off it at (1.1 P, T + 3 K) and at (0.9 P, T - 3 K) is flashed SA at the
// state's own entropy and vapour fraction. Right is T back within 1e-4 K and P within 1e-6
// relative, with the residuals within the flash's tolerance; a recorded error is a refusal
// (the specification met by several states, which it names) or a failure. A success elsewhere is counted apart where it is a state of its own (its
// residuals hold and a PA at its pressure and fraction ends at its temperature): the
// entropy then names two states. Anything else (a success on no state, a throw) is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "GridCompositions.h"
#include "SaBack.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::Set;
using teststreams::total;

namespace {

struct Counts {
  int states = 0;    // PA ends flashed back
  int paFailed = 0;  // PA ends that recorded an error (no state to flash back to)
  int sa = 0;        // SA flashes
  int right = 0;
  int refused = 0;    // SA refused as met by several states, which it names
  int failed = 0;     // SA recorded any other error
  int elsewhere = 0;  // SA ended as a success on another state that meets the specification
  int wrong = 0;      // SA ended as a success on no state, or threw
  std::string text;
};

using sa::fresh;

// A fresh stream at (P, T) asked for the vapour fraction alfa in mode (PA or SA).
std::unique_ptr<Stream> atFraction(const char* type, const std::vector<double>& z, double P,
                                   double T, double alfa, const char* mode) {
  auto s = fresh(type, z, P, T);
  dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(alfa);
  s->flashoption = std::string(mode);
  return s;
}

// An SA at a's entropy and the fraction alfa, started 10 % in P and 3 K in T to one side.
std::unique_ptr<Stream> saFrom(const char* type, const std::vector<double>& z, Stream& a,
                               double P, double alfa, double side) {
  auto b = atFraction(type, z, P * (1.0 + 0.1 * side), a.T.toDouble() + 3.0 * side, alfa, "SA");
  total(*b).S = total(a).S;
  return b;
}

// The PA end at (P, alfa) from T0, then SA at its entropy and fraction from either side.
void saBack(const char* type, const std::vector<double>& z, double P, double T0, double alfa,
            Counts& c) {
  auto a = atFraction(type, z, P, T0, alfa, "PA");
  std::string thrown;
  char where[200];
  std::snprintf(where, sizeof where, "%s at %.6g Pa, alfa %g", type, P, alfa);
  if (!teststreams::runFlash(*a, thrown) || !a->errors.value.empty()) {
    ++c.paFailed;
    c.text += std::string("  PA failed: ") + where + "\n";
    return;
  }
  ++c.states;
  const double Ta = a->T.toDouble(), Sa = total(*a).S.toDouble();
  for (const double side : {1.0, -1.0}) {
    ++c.sa;
    auto b = saFrom(type, z, *a, P, alfa, side);
    const bool ended = teststreams::runFlash(*b, thrown);
    char line[600];
    if (ended && !b->errors.value.empty()) {
      const bool several = b->outcome().kind == FlashOutcome::Kind::metSeveralTimes &&
                           b->outcome().states.size() >= 2;
      ++(several ? c.refused : c.failed);
      std::snprintf(line, sizeof line, "  %s %s from %+g: %s", several ? "refused" : "failed",
                    where, side, b->errors.value.front().c_str());
      c.text += std::string(line) + "\n";
      continue;
    }
    const double r = ended ? teststreams::largestResidual(*b) : NAN;
    if (ended && r < teststreams::flashTolerance(*b) && std::fabs(b->T.toDouble() - Ta) <= 1e-4 &&
        std::fabs(b->P.toDouble() / P - 1.0) <= 1e-6 && teststreams::vapourFraction(*b) == alfa) {
      ++c.right;
      continue;
    }
    if (ended && r < teststreams::flashTolerance(*b) && teststreams::vapourFraction(*b) == alfa) {
      // Another state: a PA at its pressure and fraction from a fresh stream ends at its T.
      auto p = atFraction(type, z, b->P.toDouble(), b->T.toDouble() + 3.0, alfa, "PA");
      if (teststreams::runFlash(*p, thrown) && p->errors.value.empty() &&
          std::fabs(p->T.toDouble() - b->T.toDouble()) <= 1e-4) {
        ++c.elsewhere;
        c.text += sa::elsewhere(where, side, Ta, *b);
        continue;
      }
    }
    ++c.wrong;
    std::snprintf(line, sizeof line,
                  "  wrong %s from %+g: state %.8g K, %.8g Pa, S %.8g; SA %.8g K, %.8g Pa, S "
                  "%.8g, residual %g %s",
                  where, side, Ta, P, Sa, b->T.toDouble(), b->P.toDouble(), total(*b).S.toDouble(),
                  r, ended ? "" : thrown.c_str());
    c.text += std::string(line) + "\n";
  }
}

struct Family {
  const char* type;
  Set set;
  std::vector<double> z;
  std::vector<double> pressures;
  double T0;
  int right;          // SA flashes right at least (of 6 per pressure)
  int elsewhere = 0;  // SA flashes on another state at most
  int refused = 0;    // SA flashes refused as met by several states
};

// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> water = {0, 0, 1, 0, 0};
const std::vector<double> co2Methane = {0.5, 0.5, 0, 0, 0};
const std::vector<double> co2Water = {0.2, 0, 0.8, 0, 0};
// H2O, MeOH, EtOH.
const std::vector<double> ethanol = {0, 0, 1};
const std::vector<double> aqueous = {0.7, 0.2, 0.1};
using teststreams::gerg;

// The enabled table: each type at one or two pressures.
std::vector<Family> families() {
  const char* const ideal = "StreamIdealLiquidVapor";
  const char* const pr = "StreamPengRobinsonLiquidVapor";
  const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
  return {
      {ideal, Set::kernel, water, {1e5, 10e5}, 380.0, 12},
      {ideal, Set::kernel, co2Water, {1e5, 10e5}, 380.0, 12},
      {"StreamNrtl1LiquidVapor", Set::activity, ethanol, {1e5, 5e5}, 350.0, 12},
      {"StreamNrtl1LiquidVapor", Set::activity, aqueous, {1e5, 5e5}, 350.0, 12},
      {"StreamNrtl2LiquidVapor", Set::activity, ethanol, {1e5, 5e5}, 350.0, 12},
      {"StreamNrtl2LiquidVapor", Set::activity, aqueous, {1e5, 5e5}, 350.0, 12},
      {"StreamUnifacLiquidVapor", Set::activity, ethanol, {1e5, 5e5}, 350.0, 12},
      {"StreamUnifacLiquidVapor", Set::activity, aqueous, {1e5, 5e5}, 350.0, 12},
      {pr, Set::kernel, co2, {3e6, 5e6}, 270.0, 12},
      {pr, Set::kernel, co2Methane, {3e6, 5e6}, 230.0, 12},
      {srk, Set::kernel, co2, {3e6, 5e6}, 270.0, 12},
      {srk, Set::kernel, co2Methane, {3e6, 5e6}, 230.0, 12},
      {"StreamPcsaftLiquidVapor", Set::pcsaft, co2, {5e6}, 270.0, 6},
      {"StreamPcsaftLiquidVapor", Set::pcsaft, co2Methane, {3e6}, 230.0, 6},
      {"StreamGerg2004LiquidVapor", Set::gerg, gerg({0, 0, 1}), {5e6}, 270.0, 6},
      {"StreamGerg2004LiquidVapor", Set::gerg, gerg({0.5, 0, 0.5}), {3e6}, 230.0, 6},
      {"StreamIapwsLiquidVapor", Set::water, {1.0}, {1e5, 20e5}, 380.0, 12},
      {"StreamIdealLiquidSolidVapor", Set::kernel, water, {1e5, 10e5}, 380.0, 12},
      {"StreamIdealLiquidSolidVapor", Set::kernel, co2Water, {1e5, 10e5}, 380.0, 12},
      {"StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel, co2, {3e6, 5e6}, 270.0, 12},
      {"StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel, co2Methane, {3e6, 5e6}, 230.0, 12},
      {"StreamNrtl1LiquidSolidVapor", Set::activity, aqueous, {1e5, 5e5}, 350.0, 12},
      {"StreamNrtl2LiquidSolidVapor", Set::activity, ethanol, {1e5, 5e5}, 350.0, 12},
  };
}

void PrintTo(const Family& f, std::ostream* os) { *os << f.type; }

class SaFlash : public teststreams::WithSetOf<Family> {
protected:
  orvantesting::ScopedComponents scoped_;
};

TEST_P(SaFlash, EntropyAndFractionGiveThePaEndBack) {
  const Family& f = GetParam();
  Counts c;
  for (const double P : f.pressures)
    for (const double alfa : {0.0, 0.3, 1.0}) saBack(f.type, f.z, P, f.T0, alfa, c);
  std::printf(
      "%s: %d states (%d PA failed), %d SA: %d right, %d refused, %d failed, %d elsewhere, "
      "%d wrong\n%s",
      f.type, c.states, c.paFailed, c.sa, c.right, c.refused, c.failed, c.elsewhere, c.wrong,
      c.text.c_str());
  EXPECT_EQ(c.wrong, 0);
  EXPECT_GE(c.right, f.right);
  EXPECT_LE(c.elsewhere, f.elsewhere);
  EXPECT_EQ(c.refused, f.refused);
}

// A solve that stops short leaves the fluid's fraction where it stopped (CO2/CH4 in SRK with
// a solid, SA at 5 MPa and 0.3 from 4.5 MPa: 0.436): the search and the check for other
// states take the fraction the set point fixes, so the SA comes back to its PA end, which no
// other state at 0.3 matches (the split at 0.436 has its entropy at 2.94 MPa and 214.96 K).
TEST(SaFlashWithSolid, StoppedSolveSeeksTheFractionSet) {
  orvantesting::ScopedComponents scoped;
  teststreams::install(Set::kernel);
  const char* const type = "StreamKwongRedlichSoaveLiquidSolidVapor";
  auto a = atFraction(type, co2Methane, 5e6, 230.0, 0.3, "PA");
  std::string thrown;
  ASSERT_TRUE(teststreams::runFlash(*a, thrown)) << thrown;
  ASSERT_TRUE(a->errors.value.empty()) << teststreams::messages(*a);
  EXPECT_NEAR(a->T.toDouble(), 230.814411, 1e-5);
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    auto b = saFrom(type, co2Methane, *a, 5e6, 0.3, side);
    ASSERT_TRUE(teststreams::runFlash(*b, thrown)) << thrown;
    EXPECT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
    EXPECT_NEAR(b->T.toDouble(), a->T.toDouble(), 1e-4);
    EXPECT_NEAR(b->P.toDouble(), 5e6, 5.0);
    EXPECT_EQ(teststreams::vapourFraction(*b), 0.3);
  }
  teststreams::uninstall(Set::kernel);
}

// Pure CO2 in PR: the split at the fraction 0.5 of its saturation at 3 MPa (267.7748 K) has
// the entropy of the split at 0.5 at 124.76 K and 317.43 Pa as well, where the vapour's
// entropy has risen steeply: the SA names no single state and says so, naming both, from
// either side of the first.
TEST(SaFlashOneComponent, EntropyMetAtTwoSaturationsIsRefusedNamingBoth) {
  orvantesting::ScopedComponents scoped;
  teststreams::install(Set::kernel);
  const char* const pr = "StreamPengRobinsonLiquidVapor";
  auto a = atFraction(pr, co2, 3e6, 270.0, 0.5, "PA");
  std::string thrown;
  ASSERT_TRUE(teststreams::runFlash(*a, thrown)) << thrown;
  ASSERT_TRUE(a->errors.value.empty()) << teststreams::messages(*a);
  EXPECT_NEAR(a->T.toDouble(), 267.7748, 1e-4);
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    auto b = saFrom(pr, co2, *a, 3e6, 0.5, side);
    ASSERT_TRUE(teststreams::runFlash(*b, thrown)) << thrown;
    const FlashOutcome& o = b->outcome();
    EXPECT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes) << teststreams::messages(*b);
    ASSERT_EQ(o.states.size(), 2u);
    EXPECT_FALSE(b->errors.value.empty());
    const double hot = std::max(o.states[0], o.states[1]);
    const double cold = std::min(o.states[0], o.states[1]);
    EXPECT_NEAR(hot, a->T.toDouble(), 1e-4);
    EXPECT_NEAR(cold, 124.76, 0.01);
  }
  teststreams::uninstall(Set::kernel);
}

// Around the table's pressures, at half, 0.7 and 1.4 times each (minutes): no SA ends on no
// state, and none throws.
TEST_P(SaFlash, DISABLED_AroundTheTablesPressures) {
  const Family& f = GetParam();
  Counts c;
  for (const double P : f.pressures)
    for (const double times : {0.5, 0.7, 1.4})
      for (const double alfa : {0.0, 0.3, 1.0}) saBack(f.type, f.z, P * times, f.T0, alfa, c);
  std::printf(
      "%s: %d states (%d PA failed), %d SA: %d right, %d refused, %d failed, %d elsewhere, "
      "%d wrong\n%s",
      f.type, c.states, c.paFailed, c.sa, c.right, c.refused, c.failed, c.elsewhere, c.wrong,
      c.text.c_str());
  EXPECT_EQ(c.wrong, 0);
}

std::string name(const testing::TestParamInfo<Family>& info) {
  return std::string(info.param.type) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(EveryTwoFluidType, SaFlash, testing::ValuesIn(families()), name);

}  // namespace
