// The SA flash of a cubic mixture: the entropy and the vapour fraction fix both its pressure
// and its temperature. Each state is a PA end of CO2/CH4 (a bubble point, a split inside the
// two-phase range or a dew point); a fresh stream started off it at (1.1 P, T + 3 K) and at
// (0.9 P, T - 3 K) is flashed SA at the state's entropy and fraction. A success counts as
// right where its residuals (the entropy's among them) meet the flash's tolerance and a fresh
// PT flash at its own pressure and temperature has the specified vapour fraction and
// entropy; a recorded error counts as refused where the flash says
// why the specification names no state (its outcome a refusal), as failed where the solver
// stopped; any other success, or a throw, is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "SaBack.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::Set;
using teststreams::total;

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";

struct Counts {
  int states = 0, sa = 0, right = 0, refused = 0, failed = 0, wrong = 0;
  int back = 0;  // right at the PA end's own state (T within 1e-4 K, P within 1e-6)
  // right at another state with the end's entropy and fraction: the specification names
  // several, and the flash answered one
  int elsewhere = 0;
  std::string text;
};

using sa::fresh;

void fractionOf(Stream& s, double alfa, const char* mode) {
  dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction = Value(alfa);
  s.flashoption = std::string(mode);
}

// Whether a fresh PT flash at the SA's end is its state: the vapour fraction within 1e-6 and
// the entropy within 1e-7 of Sset relative to it. Both flashes meet their rows to the
// tolerance (1e-8) alone, and a split's fraction that far off moves its entropy by about
// twice that (CO2/CH4 70/30 at 2 MPa and 0.7: 1.6e-8 in the fraction).
bool ptAgrees(const char* type, const std::vector<double>& z, Stream& b, double alfa, double Sset,
              std::string& why) {
  auto p = teststreams::pt(type, b.P.toDouble(), b.T.toDouble(), z);
  std::string thrown;
  if (!teststreams::runFlash(*p, thrown) || !p->errors.value.empty()) {
    why = "its PT flash fails " + thrown + teststreams::messages(*p);
    return false;
  }
  const double a = teststreams::vapourFraction(*p), S = total(*p).S.toDouble();
  char line[200];
  std::snprintf(line, sizeof line, "its PT flash has the vapour fraction %.10g and S %.12g", a, S);
  why = line;
  return std::fabs(a - alfa) <= 1e-6 && std::fabs(S - Sset) <= 1e-7 * std::fabs(Sset);
}

// The PA end of z at (P, alfa) from T0, then SA at its entropy plus each shift and the
// fraction, from either side of the end.
void saBack(const char* type, const std::vector<double>& z, double P, double T0, double alfa,
            const std::vector<double>& shifts, Counts& c) {
  auto a = fresh(type, z, P, T0);
  fractionOf(*a, alfa, "PA");
  std::string thrown;
  char where[200];
  std::snprintf(where, sizeof where, "%s CO2 %.2f at %.6g Pa, alfa %g", type, z[0], P, alfa);
  if (!teststreams::runFlash(*a, thrown) || !a->errors.value.empty()) {
    c.text += std::string("  PA failed: ") + where + "\n";
    return;
  }
  ++c.states;
  const double Ta = a->T.toDouble();
  for (const double shift : shifts)
    for (const double side : {1.0, -1.0}) {
      ++c.sa;
      const double Sset = total(*a).S.toDouble() + shift;
      auto b = fresh(type, z, P * (1.0 + 0.1 * side), Ta + 3.0 * side);
      total(*b).S = Value(Sset, "J/(kmol*K)");
      fractionOf(*b, alfa, "SA");
      const bool ended = teststreams::runFlash(*b, thrown);
      char line[700];
      if (ended && !b->errors.value.empty()) {
        const FlashOutcome& o = b->outcome();
        (o.refusal() && !o.message.empty() ? c.refused : c.failed) += 1;
        std::snprintf(line, sizeof line, "  %s %s, S %+g, from %+g: %s",
                      o.refusal() ? "refused" : "failed", where, shift, side, o.message.c_str());
        c.text += std::string(line) + "\n";
        continue;
      }
      std::string why = thrown;
      const double r = ended ? teststreams::largestResidual(*b) : NAN;
      if (ended && r <= teststreams::flashTolerance(*b) &&
          teststreams::vapourFraction(*b) == alfa && ptAgrees(type, z, *b, alfa, Sset, why)) {
        ++c.right;
        if (shift != 0.0) continue;
        if (std::fabs(b->T.toDouble() - Ta) <= 1e-4 &&
            std::fabs(b->P.toDouble() / P - 1.0) <= 1e-6) {
          ++c.back;
          continue;
        }
        // Another state with the end's entropy and fraction: the specification names two.
        ++c.elsewhere;
        c.text += sa::elsewhere(where, side, Ta, *b);
        continue;
      }
      ++c.wrong;
      std::snprintf(
          line, sizeof line,
          "  wrong %s, S %+g, from %+g: state %.8g K; SA %.8g K, %.8g Pa, residual %g: %s", where,
          shift, side, Ta, b->T.toDouble(), b->P.toDouble(), r, why.c_str());
      c.text += std::string(line) + "\n";
    }
}

void print(const char* type, const Counts& c) {
  std::printf(
      "%s: %d states, %d SA: %d right (%d back at their state, %d elsewhere), %d refused, "
      "%d failed, %d wrong\n%s",
      type, c.states, c.sa, c.right, c.back, c.elsewhere, c.refused, c.failed, c.wrong,
      c.text.c_str());
}

class SaMixture : public testing::Test {
protected:
  void SetUp() override { teststreams::install(Set::kernel); }
  void TearDown() override { teststreams::uninstall(Set::kernel); }
  orvantesting::ScopedComponents scoped_;
};

// CO2/CH4 50/50 at 3 and 5 MPa: a bubble point, a split at 0.3 and a dew point at 3 MPa (the
// bubble point at 196.742 K in PR), the split and the dew point at 5 MPa: every SA back from
// either side ends on its state.
TEST_F(SaMixture, CubicCarbonDioxideMethaneComesBackFromEitherSide) {
  const std::vector<double> z = {0.5, 0.5, 0, 0, 0};
  struct Case {
    double P, alfa;
  };
  const Case cases[] = {{3e6, 0.0}, {3e6, 0.3}, {3e6, 1.0}, {5e6, 0.3}, {5e6, 1.0}};
  for (const char* type : {pr, srk}) {
    SCOPED_TRACE(type);
    Counts c;
    for (const Case& k : cases) saBack(type, z, k.P, 230.0, k.alfa, {0.0}, c);
    print(type, c);
    EXPECT_EQ(c.states, 5);
    EXPECT_EQ(c.right, 10);
    EXPECT_EQ(c.back, 10);
    EXPECT_EQ(c.wrong, 0);
  }
}

// Inside the two-phase range the split's entropy at a fraction falls and rises again along
// the pressure, so that a PA end's entropy is met again at other pressures. CO2/CH4 30/70 in PR
// at 0.7: the end at 2 MPa (196.97 K) has its entropy again near 69.4 kPa and 134.15 K, and
// once more near 6.36 MPa and 232.91 K where the split's entropy turns up toward the critical
// region. CO2/CH4 10/90 at 0.7: the end at 1 MPa (155.32 K) again at 0.669 MPa, where the
// entropy turns back within a fifth of the pressure, and at 4.25 MPa; the end at 3 MPa
// (186.59 K) again at 2.72 MPa and at 325 kPa, where the SA's Newton solve ends. SA at that
// entropy names no single state: refused as met by the three, and each pressure named is such
// a state (a fresh PA there, then a fresh PT flash at its end, has the fraction and the
// entropy).
TEST_F(SaMixture, CubicSplitWhoseEntropyIsMetAtSeveralPressuresIsRefusedNamingEach) {
  struct Case {
    double co2, P, Ta;       // the feed's CO2, the PA end's pressure and temperature
    double Pn[3], Tn[3];     // the states named, by pressure
    std::vector<double> sides;  // the SA's starts: (1.1 P, T + 3 K) and (0.9 P, T - 3 K)
  };
  const Case cases[] = {
      {0.3, 2e6, 196.97, {69.4e3, 2e6, 6.36e6}, {134.15, 196.97, 232.91}, {1.0, -1.0}},
      {0.1, 1e6, 155.32, {668.5e3, 1e6, 4.2477e6}, {146.01, 155.32, 198.20}, {1.0}},
      {0.1, 3e6, 186.59, {324.9e3, 2.7199e6, 3e6}, {131.78, 183.44, 186.59}, {-1.0}},
  };
  const double alfa = 0.7;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.co2);
    SCOPED_TRACE(k.P);
    const std::vector<double> z = {k.co2, 1.0 - k.co2, 0, 0, 0};
    auto a = fresh(pr, z, k.P, 230.0);
    fractionOf(*a, alfa, "PA");
    std::string thrown;
    ASSERT_TRUE(teststreams::runFlash(*a, thrown)) << thrown;
    ASSERT_TRUE(a->errors.value.empty()) << teststreams::messages(*a);
    const double Ta = a->T.toDouble(), Sset = total(*a).S.toDouble();
    EXPECT_NEAR(Ta, k.Ta, 0.01);
    for (const double side : k.sides) {
      SCOPED_TRACE(side);
      auto b = fresh(pr, z, k.P * (1.0 + 0.1 * side), Ta + 3.0 * side);
      total(*b).S = Value(Sset, "J/(kmol*K)");
      fractionOf(*b, alfa, "SA");
      ASSERT_TRUE(teststreams::runFlash(*b, thrown)) << thrown;
      const FlashOutcome& o = b->outcome();
      ASSERT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes)
          << "ended at " << b->T.toDouble() << " K, " << b->P.toDouble() << " Pa: " << o.message;
      EXPECT_FALSE(b->errors.value.empty());
      EXPECT_NE(o.message.find("met by 3 states"), std::string::npos) << o.message;
      ASSERT_EQ(o.states.size(), 3u) << o.message;
      for (std::size_t i = 0; i < 3; ++i) {
        const double Pn = o.states[i];
        SCOPED_TRACE(Pn);
        EXPECT_NEAR(Pn, k.Pn[i], 1e-3 * k.Pn[i]);
        auto c = fresh(pr, z, Pn, 200.0);
        fractionOf(*c, alfa, "PA");
        ASSERT_TRUE(teststreams::runFlash(*c, thrown) && c->errors.value.empty())
            << thrown << teststreams::messages(*c);
        std::string why;
        EXPECT_TRUE(ptAgrees(pr, z, *c, alfa, Sset, why)) << why;
        EXPECT_NEAR(c->T.toDouble(), k.Tn[i], 0.01);
      }
    }
  }
}

// Over compositions, pressures and fractions, at each PA end's entropy and 5,000 J/(kmol*K)
// either side of it (minutes): every SA ends on a state with its entropy and fraction or is
// refused saying why, and none ends on no state.
TEST_F(SaMixture, DISABLED_OverCompositionsAndEntropies) {
  struct Expected {
    const char* type;
    int states, right, back, elsewhere;
  };
  // Of each type's 304 SA at a PA end's own entropy, 276 come back; the others are refused as
  // met by several states (26 in each, at 0.7, where the split's entropy falls and rises again
  // along the pressure, CO2/CH4 10/90 and 30/70, each naming the PA end among them) or as
  // found at no pressure (the bubble point of CO2/CH4 30/70 at 7 MPa, near its critical
  // point, from either side); none ends on another state. The shifted entropies end on a
  // state or are refused as found at no pressure, or in Peng-Robinson, CO2/CH4 90/10 at 0.5 MPa
  // and 0.3 less 5000, as met at 114.24 kPa and again at 1.087e-5 Pa and 66.23 K.
  const Expected types[] = {{pr, 152, 772, 276, 0}, {srk, 152, 769, 276, 0}};
  for (const Expected& t : types) {
    SCOPED_TRACE(t.type);
    Counts c;
    for (const double co2 : {0.1, 0.3, 0.5, 0.7, 0.9})
      for (const double P : {0.5e6, 1e6, 2e6, 3e6, 4e6, 5e6, 6e6, 7e6})
        for (const double alfa : {0.0, 0.3, 0.7, 1.0})
          saBack(t.type, {co2, 1.0 - co2, 0, 0, 0}, P, 230.0, alfa, {0.0, 5000.0, -5000.0}, c);
    print(t.type, c);
    EXPECT_EQ(c.wrong, 0);
    EXPECT_EQ(c.failed, 0);
    EXPECT_LE(c.elsewhere, t.elsewhere);
    EXPECT_EQ(c.states, t.states);
    EXPECT_GE(c.right, t.right);
    EXPECT_GE(c.back, t.back);
  }
}

}  // namespace
