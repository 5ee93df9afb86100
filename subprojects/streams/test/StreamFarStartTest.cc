// RT (density and temperature given) and SA (entropy and vapour fraction given) started from
// a pressure far from their state: a stream given the specification of its PT state B,
// started at the pressure and temperature of a state A a factor of 18-3000 away. Each B has
// its state, which a stream started beside B meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "GridCompositions.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::Set;
using teststreams::total;

namespace {

std::unique_ptr<Stream> stream(const char* type, const std::vector<double>& z, double P, double T) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "from afar"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

// A stream given b's specification in mode (RT or SA), started at PA and TA (repeated: from
// its PT flash there), calculated.
std::unique_ptr<Stream> from(const char* type, const std::vector<double>& z, Stream& b,
                             const std::string& mode, double PA, double TA, bool repeated = false) {
  auto s = stream(type, z, PA, TA);
  if (repeated) s->go(Calculatable::sequential, 0);
  if (mode == "RT") {
    s->T = b.T;
    total(*s).v = total(b).v;
  } else {
    total(*s).S = total(b).S;
    dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(teststreams::vapourFraction(b));
  }
  s->flashoption = mode;
  s->resetErrors();
  s->go(Calculatable::sequential, 0);
  return s;
}

struct FarStart {
  std::string mode;
  std::size_t z;
  double TB, PB, TA, PA;
  // Where given, the specification is met again at this pressure: the refusal names both.
  double again = 0.0;
  bool repeated = false;
};

void PrintTo(const FarStart& c, std::ostream* os) {
  *os << c.mode << " z" << c.z << " B " << c.TB << " K " << c.PB << " Pa from " << c.TA << " K "
      << c.PA << " Pa" << (c.repeated ? " repeated" : "");
}

class FarStartState : public teststreams::WithKernelComponents,
                      public ::testing::WithParamInterface<FarStart> {};

TEST_P(FarStartState, IsMetOrNamed) {
  const char* pr = "StreamPengRobinsonLiquidVapor";
  const FarStart& c = GetParam();
  const std::vector<double>& z = teststreams::kernelCompositions[c.z];
  auto b = stream(pr, z, c.PB, c.TB);
  b->go(Calculatable::sequential, 0);
  ASSERT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
  auto s = from(pr, z, *b, c.mode, c.PA, c.TA, c.repeated);
  if (c.again > 0.0) {
    // The verdict carries the states' pressures: both named, to 1e-5 of P (where the fraction
    // barely moves along T, z0 near 200 K at 3e-8 per K, the solver's tolerance fixes the
    // state no closer than some 4e-7 of P).
    const FlashOutcome& o = s->outcome();
    ASSERT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes) << teststreams::messages(*s);
    for (const double P : {c.PB, c.again})
      EXPECT_TRUE(
          std::ranges::any_of(o.states, [&](double v) { return std::fabs(v / P - 1.0) < 1e-5; }))
          << P << ": " << o.message;
    return;
  }
  EXPECT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
  EXPECT_NEAR(s->P.toDouble() / c.PB, 1.0, 1e-7);
  EXPECT_NEAR(s->T.toDouble(), c.TB, 1e-6);
}

const double P1 = 1e4 * std::pow(3000.0, 0.25), P2 = 1e4 * std::sqrt(3000.0),
             P3 = 1e4 * std::pow(3000.0, 0.75);

// The kernel gas in PR. RT: a vapour at 10 kPa from 30 MPa, liquids at 4.05 MPa (the ideal
// gas's pressure at their density 11 times theirs) and at 30 MPa from 10 kPa, a water-rich
// split at 30 MPa from 10 kPa (a search that can run to the pressure's bound). SA: splits 55
// and 3000 times below and 55 times above their start, beyond the first search's factor of
// ten, and z5's at 4.05 MPa from 74 kPa, where the feed splits at its fraction at no pressure
// below 2.5 MPa. z0's at 547.7 kPa, whose fraction moves 3e-8 per K there, is met at 200 K and
// again at 804.057 kPa and 218.373 K (a fresh PT flash there: the fraction to 6e-15, the
// entropy to 3e-11 of it; at 796.7 kPa and 217.917 K, the entropy to 5e-11, the fraction 7e-8
// below), from 550 K and repeated from 210 K: that flash meets 804.057 kPa first, and the walk
// down from it steps from 767 kPa, on the fraction's curve (which goes on to some 540 kPa), to
// 502.5 kPa, a jump 5e-7 off the fraction. z6's at 4.05 MPa from 74 kPa, whose search
// starts beside a jump of the fraction (a split 1e-3 off it at 148 kPa). z6's at 258.33 K (4.05
// and 30 MPa) and at 316.67 K and 30 MPa lie where the fraction falls along T, whose rising
// side holds no state: at 4.05 MPa its entropy is met again at 14.81 and 77.10 MPa; at 30 MPa
// again at 43.86 MPa and at 2.593 MPa and 244.9 K, beyond the pressures (3.5 to 6.3 MPa) where
// the fraction jumps past 0.09946 on a third phase's edge.
INSTANTIATE_TEST_SUITE_P(
    PengRobinson, FarStartState,
    ::testing::Values(FarStart{"RT", 0, 375.0, 1e4, 375.0, 3e7},
                      FarStart{"RT", 0, 1300.0 / 3.0, 1e4, 950.0 / 3.0, 3e7},
                      FarStart{"RT", 1, 200.0, P3, 550.0, P1},
                      FarStart{"RT", 1, 950.0 / 3.0, 3e7, 1300.0 / 3.0, 1e4},
                      FarStart{"RT", 6, 1300.0 / 3.0, 3e7, 950.0 / 3.0, 1e4},
                      FarStart{"SA", 0, 200.0, P1, 550.0, P3},
                      FarStart{"SA", 0, 775.0 / 3.0, 3e7, 1475.0 / 3.0, 1e4},
                      FarStart{"SA", 0, 375.0, P3, 375.0, P1},
                      FarStart{"SA", 5, 200.0, P3, 550.0, P1},
                      FarStart{"SA", 0, 200.0, P2, 550.0, P2, 804057.07},
                      FarStart{"SA", 0, 200.0, P2, 210.0, P2, 804057.07, true},
                      FarStart{"SA", 6, 950.0 / 3.0, P3, 1300.0 / 3.0, P1},
                      FarStart{"SA", 6, 775.0 / 3.0, P3, 1475.0 / 3.0, P1, 14813660.4},
                      FarStart{"SA", 6, 775.0 / 3.0, 3e7, 1475.0 / 3.0, 1e4, 2592627.1},
                      FarStart{"SA", 6, 950.0 / 3.0, 3e7, 1300.0 / 3.0, 1e4}));

// GERG-2004's rich gas (the grid's third) split at 200 K and 4.05 MPa, vapour fraction
// 0.5917: its entropy at that fraction is met again at 508.88 Pa and 73.974 K. Started there,
// the check for another state walked 40 steps of 25 % up, to 3.8 MPa, and let the end stand.
class FarAbove : public ::testing::Test {
protected:
  void SetUp() override { teststreams::install(Set::gerg); }
  void TearDown() override { teststreams::uninstall(Set::gerg); }
};

TEST_F(FarAbove, SecondStateIsNamed) {
  const char* gerg = "StreamGerg2004LiquidVapor";
  const std::vector<double>& z = teststreams::gergCompositions[2];
  auto b = stream(gerg, z, P3, 200.0);
  b->go(Calculatable::sequential, 0);
  ASSERT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
  auto s = from(gerg, z, *b, "SA", 508.88, 73.974);
  ASSERT_EQ(s->errors.value.size(), 1u) << teststreams::messages(*s);
  const std::string& e = s->errors.value.front();
  EXPECT_NE(e.find("is met by 2 states"), std::string::npos) << e;
  EXPECT_NE(e.find("508.878"), std::string::npos) << e;
  EXPECT_NE(e.find("4053600."), std::string::npos) << e;
}

struct MirrorType {
  const char* type;
  Set set;
  const std::vector<std::vector<double>>* compositions;
  // RT: met, failed, elsewhere; SA of a split: met, refused as met several times, failed,
  // elsewhere.
  int rtMet, rtFailed, rtElsewhere, saMet, saSeveral, saFailed, saElsewhere;
};

void PrintTo(const MirrorType& m, std::ostream* os) { *os << m.type; }

class FromTheMirror : public ::testing::TestWithParam<MirrorType> {
protected:
  void SetUp() override { teststreams::install(GetParam().set); }
  void TearDown() override { teststreams::uninstall(GetParam().set); }
};

// Fresh streams from the repeat sweep's far starts: each B of the flash group's compositions
// on 7 temperatures (200-550 K) and 5 pressures (10 kPa-30 MPa), from the mirror state (750 K
// less its T, 3e11 Pa^2 over its P), by RT and, where B splits, by SA. Each meets its state,
// is refused naming it beside another or ends with an error. A sweep: a minute or two of CPU.
TEST_P(FromTheMirror, DISABLED_EachMeetsItsStateOrFails) {
  const MirrorType& m = GetParam();
  std::unique_ptr<Stream> holder;
  if (m.set == Set::pcsaft) holder = teststreams::pcsaftParameters();
  int rt[3] = {0, 0, 0}, sa[4] = {0, 0, 0, 0};
  for (const std::vector<double>& z : *m.compositions)
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 5; ++j) {
        const double TB = 200.0 + 350.0 * i / 6.0, PB = 1e4 * std::pow(3000.0, j / 4.0);
        auto b = stream(m.type, z, PB, TB);
        b->go(Calculatable::sequential, 0);
        if (!b->errors.value.empty()) continue;
        const double a = teststreams::vapourFraction(*b);
        for (const std::string mode : {"RT", "SA"}) {
          if (mode == "SA" && !(a > 0.0 && a < 1.0)) continue;
          auto s = from(m.type, z, *b, mode, 1e4 * std::pow(3000.0, (4 - j) / 4.0), 750.0 - TB);
          const std::string error = s->errors.value.empty() ? "" : s->errors.value.front();
          const bool met = error.empty() && std::fabs(s->P.toDouble() / PB - 1.0) <= 1e-7;
          const bool several = error.find("is met by") != std::string::npos;
          int& count = mode == "RT" ? rt[met              ? 0
                                         : !error.empty() ? 1
                                                          : 2]
                                    : sa[met              ? 0
                                         : several        ? 1
                                         : !error.empty() ? 2
                                                          : 3];
          ++count;
          if (!met && !several)
            std::printf("%s z%zu %g K %g Pa: %s %.12g Pa\n", mode.c_str(),
                        static_cast<std::size_t>(&z - m.compositions->data()), TB, PB,
                        error.empty() ? "elsewhere" : error.c_str(), s->P.toDouble());
        }
      }
  std::printf(
      "%s from the mirror state: RT %d met, %d failed, %d elsewhere; SA %d met, %d met "
      "several times, %d failed, %d elsewhere\n",
      m.type, rt[0], rt[1], rt[2], sa[0], sa[1], sa[2], sa[3]);
  EXPECT_EQ(rt[0], m.rtMet);
  EXPECT_EQ(rt[1], m.rtFailed);
  EXPECT_EQ(rt[2], m.rtElsewhere);
  EXPECT_EQ(sa[0], m.saMet);
  EXPECT_EQ(sa[1], m.saSeveral);
  EXPECT_EQ(sa[2], m.saFailed);
  EXPECT_EQ(sa[3], m.saElsewhere);
}

// In each cubic the water-rich z6's SAs whose states lie where the fraction falls along T are
// met (316.67 K, 30 MPa) or refused naming their states (258.33 K at 4.05 and at 30 MPa). In
// PC-SAFT z6's at 200 K and 4.05 MPa is refused naming it and 4.7157 MPa and 200.0965 K.
INSTANTIATE_TEST_SUITE_P(
    EquationsOfState, FromTheMirror,
    ::testing::Values(MirrorType{"StreamPengRobinsonLiquidVapor", Set::kernel,
                                 &teststreams::kernelCompositions, 240, 0, 0, 31, 7, 0, 0},
                      MirrorType{"StreamKwongRedlichSoaveLiquidVapor", Set::kernel,
                                 &teststreams::kernelCompositions, 240, 0, 0, 31, 7, 0, 0},
                      MirrorType{"StreamPcsaftLiquidVapor", Set::pcsaft,
                                 &teststreams::kernelCompositions, 243, 0, 0, 7, 5, 0, 0},
                      MirrorType{"StreamGerg2004LiquidVapor", Set::gerg,
                                 &teststreams::gergCompositions, 245, 0, 0, 4, 4, 0, 0}),
    [](const ::testing::TestParamInfo<MirrorType>& info) { return std::string(info.param.type); });

}  // namespace
