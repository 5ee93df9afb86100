// A PA flash whose Newton solve leaves the state's side, or fails, finds the state by its
// temperature search: a fresh PT flash at the PA's end splits the feed at the fraction set.
// The worked examples are states of the flash group's grid (PA from 10 K above); their
// temperatures are those of fresh PT flashes along T at P, within 1e-4 K.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

using teststreams::Set;

namespace {

// What the PA flashes of the states around an example came to.
struct Counts {
  int states = 0, right = 0, elsewhere = 0, refused = 0, wrong = 0;
};

struct Case {
  const char* type;
  Set set;
  const std::vector<double>* z;
  double P;     // Pa
  double Tpt;   // K, the PT state whose fraction PA is set to; 0: the fraction is alfa
  double alfa;  // where Tpt is 0
  double T0;    // K, the PA's start
  double T;     // K, the state
  Counts around;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.type << " at " << c.P << " Pa"; }

// CO2, CH4, H2O, N2, O2; the GERG set begins CH4, N2, CO2.
const std::vector<double> water = {0.05, 0.05, 0.9, 0, 0};
const std::vector<double> wetGas = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> methaneCo2 = [] {
  std::vector<double> z(18, 0.0);
  z[0] = 0.6;
  z[2] = 0.4;
  return z;
}();

const Case cases[] = {
    // The solve ends at 124.567 K on a "vapour" of packing fraction 0.431, a second liquid.
    {"StreamPcsaftLiquidVapor",
     Set::pcsaft,
     &water,
     9558497.85,
     365.789474,
     0.0,
     375.789474,
     365.789474,
     {25, 17, 0, 8, 0}},
    // The solve ends at 186.162 K, where the water-rich liquid splits again (below 196.079 K);
    // the fraction, 0.94199489, moves by 1.8e-8 a kelvin.
    {"StreamPengRobinsonLiquidVapor",
     Set::kernel,
     &wetGas,
     547722.558,
     200.0,
     0.0,
     210.0,
     200.0,
     {17, 17, 0, 0, 0}},
    // The solve fails; below 106.970 K (113.182 K) the feed splits into a dense fluid of 0.6
    // and a liquid, which the search's steps of 3 % crossed past the vapour of 0.5.
    {"StreamGerg2004LiquidVapor",
     Set::gerg,
     &methaneCo2,
     55602.896,
     0.0,
     0.5,
     541.578947,
     107.9041701,
     {25, 25, 0, 0, 0}},
    {"StreamGerg2004LiquidVapor",
     Set::gerg,
     &methaneCo2,
     98506.1205,
     0.0,
     0.5,
     541.578947,
     116.2811997,
     {25, 25, 0, 0, 0}},
};

std::unique_ptr<Stream> fresh(const Case& c, double P, double T) {
  auto s = teststreams::createStream<Stream>(c.type, Orvan::Persistency::Defaults("S", "PA back"));
  teststreams::setFeed(*s, P, T, 0.001, *c.z);
  return s;
}

// A fresh PA flash at P and the fraction alfa from T0.
std::unique_ptr<Stream> pa(const Case& c, double P, double T0, double alfa) {
  auto a = fresh(c, P, T0);
  a->flashoption = std::string("PA");
  dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(alfa);
  a->go(Calculatable::sequential, 0);
  return a;
}

// The vapour fraction of a fresh PT flash at (P, T), NaN where it records an error.
double ptFraction(const Case& c, double P, double T) {
  auto s = fresh(c, P, T);
  s->go(Calculatable::sequential, 0);
  return s->errors.value.empty() ? teststreams::vapourFraction(*s) : NAN;
}

class PaBack : public teststreams::WithSetOf<Case> {};

TEST_P(PaBack, EndsAtTheState) {
  const Case& c = GetParam();
  const double alfa = c.Tpt > 0.0 ? ptFraction(c, c.P, c.Tpt) : c.alfa;
  ASSERT_TRUE(std::isfinite(alfa));
  auto a = pa(c, c.P, c.T0, alfa);
  ASSERT_TRUE(a->errors.value.empty()) << teststreams::messages(*a);
  EXPECT_NEAR(a->T.toDouble(), c.T, 1e-4);
  // A fresh PT flash there splits the feed at the fraction, within the flash's tolerance.
  EXPECT_NEAR(ptFraction(c, c.P, a->T.toDouble()), alfa, 1e-8);
}

// The states around each example, PT at five pressures from 0.64 to 1.5625 times its own and
// five temperatures 2.5 K apart about it (the grid's one-phase state 10 K below the start),
// each flashed PA from 10 K above at its fraction (0.5 where it is one phase). An end where a
// fresh PT flash splits the feed at the fraction within 1e-8 is right (a two-phase state's
// within 1e-4 K of it) or elsewhere (another temperature of the fraction); one where it does
// not is wrong. A fraction met at two temperatures is refused naming both (PC-SAFT's at 11.95
// and 14.94 MPa falls and rises again along T).
TEST_P(PaBack, DISABLED_AroundTheExample) {
  const Case& c = GetParam();
  const double centre = c.Tpt > 0.0 ? c.Tpt : c.T0 - 10.0;
  Counts n;
  for (const double f : {0.64, 0.8, 1.0, 1.25, 1.5625}) {
    for (int k = -2; k <= 2; ++k) {
      const double P = f * c.P, T = centre + 2.5 * k;
      const double alfa = ptFraction(c, P, T);
      if (!std::isfinite(alfa)) continue;
      ++n.states;
      const bool two = alfa > 0.0 && alfa < 1.0;
      auto a = pa(c, P, T + 10.0, two ? alfa : 0.5);
      if (!a->errors.value.empty()) {
        ++n.refused;
        continue;
      }
      const bool splits = std::fabs(ptFraction(c, P, a->T.toDouble()) - (two ? alfa : 0.5)) <= 1e-8;
      const bool there = !two || std::fabs(a->T.toDouble() - T) <= 1e-4;
      ++(!splits ? n.wrong : there ? n.right : n.elsewhere);
    }
  }
  std::printf("%s at %g Pa: %d states, right %d, elsewhere %d, refused %d, wrong %d\n", c.type, c.P,
              n.states, n.right, n.elsewhere, n.refused, n.wrong);
  EXPECT_EQ(n.states, c.around.states);
  EXPECT_EQ(n.right, c.around.right);
  EXPECT_EQ(n.elsewhere, c.around.elsewhere);
  EXPECT_EQ(n.refused, c.around.refused);
  EXPECT_EQ(n.wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, PaBack, ::testing::ValuesIn(cases));

}  // namespace
