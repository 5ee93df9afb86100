// A mixture's PA met at a second temperature: along an isobar the feed's vapour fraction can
// fall and rise again inside its two-phase range (water 0.9 with CO2 and CH4 at 30 MPa, CO2/N2
// 80/20 at 9.56 MPa), so that a fraction there names several states. Each case is a PT state's
// fraction, flashed PA on a stream calculated PT beside it first: refused as met by each
// state, and at each state named a fresh PT flash has that fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "GridCompositions.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";

using teststreams::kernelCompositions;

class PaMetTwice : public teststreams::WithKernelComponents {};

// The PT state's vapour fraction at (P, T), NaN where its flash fails.
double fractionAt(const char* type, const std::vector<double>& z, double P, double T) {
  auto s = teststreams::pt(type, P, T, z);
  return s->errors.value.empty() ? teststreams::vapourFraction(*s) : NAN;
}

// Whether the feed splits at alfa at T: a fresh PT flash there within 1e-6 of it, or, where the
// fraction is steeper than 0.1 a kelvin (beside a critical point), on either side of it 1e-5 K
// below and above.
bool splitsAt(const char* type, const std::vector<double>& z, double P, double T, double alfa) {
  if (std::fabs(fractionAt(type, z, P, T) - alfa) <= 1e-6) return true;
  return (fractionAt(type, z, P, T - 1e-5) - alfa) * (fractionAt(type, z, P, T + 1e-5) - alfa) <
         0.0;
}

// The PA at alfa and P on a stream flashed PT at (P, T0) first.
std::unique_ptr<Stream> pa(const char* type, const std::vector<double>& z, double P, double T0,
                           double alfa) {
  auto s = teststreams::pt(type, P, T0, z);
  s->flashoption = std::string("PA");
  dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(alfa);
  s->resetErrors();
  std::string thrown;
  EXPECT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
  return s;
}

// The fraction of each state named within 1e-6 (the judge's own 1e-5 is looser), each
// temperature within 0.01 K.
TEST_F(PaMetTwice, FractionMetAtSeveralTemperaturesIsRefusedNamingEach) {
  struct Case {
    const char* type;
    std::size_t z;
    double P, T;                // the PT state
    double T0;                  // the PA's start, K
    std::vector<double> named;  // the temperatures the refusal names, K
  };
  // From 560 K the water-rich feed's Newton solve ends at 550 K, whence the fraction rises
  // to 0.294 at 628.86 K (each K within 1.63 of 1) and, inside the walk's next step to one
  // phase at 647.73 K, falls through its set point at 631.244 K to one phase by 631.30 K.
  const Case cases[] = {
      {srk, 6, 30e6, 550.0, 560.0, {550.0, 631.244}},
      {srk, 6, 30e6, 550.0, 540.0, {550.0, 631.244}},
      {srk, 5, 9558497.85, 236.842105, 246.842105, {191.425, 236.842}},
      {pr, 0, 9558497.85, 255.263158, 265.263158, {241.377, 252.734, 255.263}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " z" + std::to_string(c.z) + " " + std::to_string(c.T));
    const std::vector<double>& z = kernelCompositions[c.z];
    const double alfa = fractionAt(c.type, z, c.P, c.T);
    ASSERT_TRUE(alfa > 0.0 && alfa < 1.0) << alfa;
    auto s = pa(c.type, z, c.P, c.T0, alfa);
    const FlashOutcome& o = s->outcome();
    ASSERT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes)
        << "ended at " << s->T.toDouble() << " K: " << o.message;
    EXPECT_FALSE(s->errors.value.empty());
    ASSERT_EQ(o.states.size(), c.named.size()) << o.message;
    for (std::size_t i = 0; i < c.named.size(); ++i) {
      EXPECT_NEAR(o.states[i], c.named[i], 0.01) << o.message;
      EXPECT_NEAR(fractionAt(c.type, z, c.P, o.states[i]), alfa, 1e-6) << o.states[i];
    }
  }
}

struct Counts {
  int states = 0, right = 0, several = 0, refused = 0, elsewhere = 0, wrong = 0;
};

// The PT state's PA from 10 K above (a stream calculated PT there first): right at the state
// (within 1e-4 K), several where refused as met by states that each split the feed at the fraction
// (splitsAt) and name the state among them, refused for another reason,
// elsewhere at another state with the fraction, wrong anywhere else.
void count(const char* type, const std::vector<double>& z, double P, double T, Counts& c) {
  const double alfa = fractionAt(type, z, P, T);
  if (!(alfa > 0.0 && alfa < 1.0)) return;
  ++c.states;
  auto s = pa(type, z, P, T + 10.0, alfa);
  const FlashOutcome& o = s->outcome();
  if (o.kind == FlashOutcome::Kind::metSeveralTimes) {
    bool named = false, split = true;
    for (const double Tn : o.states) {
      named = named || std::fabs(Tn - T) <= 1e-4;
      split = split && splitsAt(type, z, P, Tn, alfa);
    }
    ++(named && split ? c.several : c.wrong);
  } else if (!s->errors.value.empty()) {
    ++c.refused;
  } else if (std::fabs(s->T.toDouble() - T) <= 1e-4) {
    ++c.right;
  } else {
    ++(std::fabs(fractionAt(type, z, P, s->T.toDouble()) - alfa) <= 1e-6 ? c.elsewhere : c.wrong);
  }
}

// The grid's water-rich feed and CO2/N2 80/20 over its 15 pressures and 20 temperatures: of
// the two-phase states about a third of the water-rich feed's and a quarter of CO2/N2's have
// their fraction at a second temperature too, and none ends there. SRK's water-rich feed at
// 30 MPa has its fraction 0.0997 of 531.58 K again at 631.246 K, past where its split's
// fraction turns near the critical point (0.1115 at 631.24 K, 0.0926 at 631.25 K).
TEST_F(PaMetTwice, DISABLED_OverTheGridsStates) {
  struct Expected {
    const char* type;
    std::size_t z;
    Counts counts;
  };
  const Expected types[] = {
      {pr, 6, {183, 119, 64, 0, 0, 0}},
      {pr, 5, {21, 16, 5, 0, 0, 0}},
      {srk, 6, {183, 117, 66, 0, 0, 0}},
      {srk, 5, {22, 17, 5, 0, 0, 0}},
  };
  for (const Expected& t : types) {
    SCOPED_TRACE(std::string(t.type) + " z" + std::to_string(t.z));
    Counts c;
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 15; ++j)
        count(t.type, kernelCompositions[t.z], 1e4 * std::pow(3000.0, j / 14.0),
              200.0 + 350.0 * i / 19.0, c);
    std::printf("%s z%zu: %d states, right %d, several %d, refused %d, elsewhere %d, wrong %d\n",
                t.type, t.z, c.states, c.right, c.several, c.refused, c.elsewhere, c.wrong);
    EXPECT_EQ(c.states, t.counts.states);
    EXPECT_EQ(c.right, t.counts.right);
    EXPECT_EQ(c.several, t.counts.several);
    EXPECT_EQ(c.refused, t.counts.refused);
    EXPECT_EQ(c.elsewhere, t.counts.elsewhere);
    EXPECT_EQ(c.wrong, 0);
  }
}

}  // namespace
