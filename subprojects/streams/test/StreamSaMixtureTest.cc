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
#include <sstream>
#include <string>
#include <utility>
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

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pcsaft = "StreamPcsaftLiquidVapor";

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
bool ptAgrees(const char* type, const std::vector<double>& z, double P, double T, double alfa,
              double Sset, std::string& why) {
  auto p = teststreams::pt(type, P, T, z);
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
          teststreams::vapourFraction(*b) == alfa &&
          ptAgrees(type, z, b->P.toDouble(), b->T.toDouble(), alfa, Sset, why)) {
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
    double co2, P, Ta;          // the feed's CO2, the PA end's pressure and temperature
    double Pn[3], Tn[3];        // the states named, by pressure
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
        EXPECT_TRUE(ptAgrees(pr, z, c->P.toDouble(), c->T.toDouble(), alfa, Sset, why)) << why;
        EXPECT_NEAR(c->T.toDouble(), k.Tn[i], 0.01);
      }
    }
  }
}

// The water-rich kernel feed (CO2/CH4/water 5/5/90) at 10 kPa and 200 K splits at 0.09999946,
// a fraction flat in T (2.5e-7 per K): a temperature within 1e-7 of it can lie 0.35 K off its
// curve. The state is met by SA from the mirror start (30 MPa, 550 K). A point just above it
// (in PR 10,256.96 Pa and 200.053 K) has a fresh PT flash with the state's entropy (2e-11
// relative) and a fraction 9e-8 below, yet it is no state: at that pressure the fraction's
// curve lies 0.34 K higher and the split's entropy there 136 J/(kmol*K) above the state's.
TEST_F(SaMixture, WaterRichSplitFlatInTemperatureIsMetFromAfar) {
  struct Case {
    const char* type;
    double alfa;           // the split's fraction
    double Pnear, Tnear;   // off the curve, at the end's entropy
    double Tcurve, above;  // the curve's T at Pnear and its entropy less the end's
  };
  const Case cases[] = {{pr, 0.09999946, 10256.95744, 200.0528193, 200.3940, 136.47},
                        {srk, 0.09999963, 10254.86017, 200.0487253, 200.3873, 145.57}};
  const std::vector<double>& z = teststreams::kernelCompositions[6];
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    auto b = teststreams::pt(k.type, 1e4, 200.0, z);
    ASSERT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
    const double alfa = teststreams::vapourFraction(*b), Sset = total(*b).S.toDouble();
    EXPECT_NEAR(alfa, k.alfa, 1e-8);
    auto s = fresh(k.type, z, 3e7, 550.0);
    total(*s).S = Value(Sset, "J/(kmol*K)");
    fractionOf(*s, alfa, "SA");
    std::string thrown;
    ASSERT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
    EXPECT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    EXPECT_NEAR(s->P.toDouble(), 1e4, 1e-7 * 1e4);
    EXPECT_NEAR(s->T.toDouble(), 200.0, 1e-4);
    // Off the curve: the fraction within 1e-7, the entropy within 1e-9 relative.
    auto near = teststreams::pt(k.type, k.Pnear, k.Tnear, z);
    ASSERT_TRUE(near->errors.value.empty()) << teststreams::messages(*near);
    EXPECT_LT(std::fabs(teststreams::vapourFraction(*near) - alfa), 1e-7);
    EXPECT_NEAR(total(*near).S.toDouble(), Sset, 1e-9 * std::fabs(Sset));
    // On the curve at that pressure (PA, then a fresh PT flash at its end).
    auto c = fresh(k.type, z, k.Pnear, 200.0);
    fractionOf(*c, alfa, "PA");
    ASSERT_TRUE(teststreams::runFlash(*c, thrown) && c->errors.value.empty())
        << thrown << teststreams::messages(*c);
    EXPECT_NEAR(c->T.toDouble(), k.Tcurve, 1e-3);
    auto on = teststreams::pt(k.type, k.Pnear, c->T.toDouble(), z);
    EXPECT_NEAR(teststreams::vapourFraction(*on), alfa, 1e-9);
    EXPECT_NEAR(total(*on).S.toDouble() - Sset, k.above, 0.1);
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

// PC-SAFT's water-rich kernel feed (z6) at 200 K and P: where P is near 4.05 MPa its split's
// vapour fraction barely moves along T (at 4.05 MPa 0.0482 at 200 K, least near 205 K, met again
// at 210.06 K), and the fraction's curve in (T, P) folds back along P just below, near 4.01 MPa
// for the fraction at 4.05 MPa, near 3.98 MPa for that at 4.0 MPa. Along that curve the split's
// entropy falls and rises again: the state at 4.05 MPa and 200 K has its entropy and fraction
// again at 4.7157 MPa and 200.0965 K.
class SaPcsaftFold : public teststreams::WithPcsaftKernel {
protected:
  // SA at the entropy and fraction of the split at (P, 200 K), started from (P, T0): empty
  // where it is refused as met by two states, the split among them, each of which a fresh PT
  // flash at its own pressure and temperature finds with the fraction (1e-6) and the entropy
  // (1e-7 relative); else what it did. states: those named, by pressure.
  std::string refusedNamingTwo(double P, double T0,
                               std::vector<std::pair<double, double>>& states) {
    const std::vector<double>& z = teststreams::kernelCompositions[6];
    auto b = teststreams::pt(pcsaft, P, 200.0, z);
    if (!b->errors.value.empty()) return "its PT flash fails " + teststreams::messages(*b);
    const double alfa = teststreams::vapourFraction(*b), Sset = total(*b).S.toDouble();
    auto s = fresh(pcsaft, z, P, T0);
    total(*s).S = Value(Sset, "J/(kmol*K)");
    fractionOf(*s, alfa, "SA");
    std::string thrown;
    if (!teststreams::runFlash(*s, thrown)) return "thrown " + thrown;
    const FlashOutcome& o = s->outcome();
    states.clear();
    if (o.kind != FlashOutcome::Kind::metSeveralTimes || s->errors.value.empty())
      return "ended at " + std::to_string(s->P.toDouble()) + " Pa, " +
             std::to_string(s->T.toDouble()) + " K: " + o.message;
    // "... at the vapour fraction a: P Pa and T K, P Pa and T K (why)"
    std::istringstream in(o.message.substr(o.message.find(": ", o.message.find("fraction")) + 2));
    double Pn = NAN, Tn = NAN;
    std::string pa, et, k;
    while (in >> Pn >> pa >> et >> Tn >> k) {
      states.emplace_back(Pn, Tn);
      if (k != "K,") break;
    }
    if (states.size() != 2 || o.states.size() != 2) return "named " + o.message;
    std::string why = "named " + o.message;
    bool own = false;
    for (const auto& [Pm, Tm] : states) {
      own = own || (std::fabs(Pm / P - 1.0) <= 1e-6 && std::fabs(Tm - 200.0) <= 1e-4);
      if (!ptAgrees(pcsaft, z, Pm, Tm, alfa, Sset, why)) return why;
    }
    return own ? std::string() : why;
  }
};

// The split at 4.05 MPa and 200 K (fraction 0.0482) with its entropy again at 4.7157 MPa and
// 200.0965 K: SA there from 200.5 to 220 K and from 190 K names both (the split's walk along P
// from the one passes the other within its first step, and closes in on the fold to within
// 1 % of it), and no dense fluid the vapour phase cannot hold (6.6 GPa and 209.07 K).
TEST_F(SaPcsaftFold, SplitMetAgainAboveItsFoldIsRefusedNamingBoth) {
  const double P = 1e4 * std::pow(3000.0, 0.75);
  for (const double T0 : {200.5, 210.0, 220.0, 190.0}) {
    SCOPED_TRACE(T0);
    std::vector<std::pair<double, double>> states;
    EXPECT_EQ(refusedNamingTwo(P, T0, states), "");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NEAR(states[0].first, P, 1e-6 * P);
    EXPECT_NEAR(states[0].second, 200.0, 1e-4);
    EXPECT_NEAR(states[1].first, 4.7157e6, 100.0);
    EXPECT_NEAR(states[1].second, 200.0965, 1e-4);
  }
}

// Around it (a minute): from 185 to 225 K in 5 K steps at 4.05 MPa, and from 190 and 200.5 K
// at 3.99 to 4.1 MPa, whose splits lie 0.3 to 2.5 % above their folds: each SA refused naming
// its split and the second state above it (4.69 to 4.74 MPa, 200.09 to 200.11 K).
TEST_F(SaPcsaftFold, DISABLED_AroundTheFold) {
  struct Start {
    double P, T0;
  };
  std::vector<Start> starts;
  const double P = 1e4 * std::pow(3000.0, 0.75);
  for (int k = 0; k <= 8; ++k) starts.push_back({P, 185.0 + 5.0 * k});
  for (const double Pk : {3.99e6, 4.0e6, 4.02e6, 4.08e6, 4.1e6})
    for (const double T0 : {190.0, 200.5}) starts.push_back({Pk, T0});
  int refused = 0;
  for (const Start& s : starts) {
    std::vector<std::pair<double, double>> states;
    const std::string why = refusedNamingTwo(s.P, s.T0, states);
    EXPECT_EQ(why, "") << s.P << " Pa from " << s.T0 << " K";
    refused += why.empty() && states[1].first > 4.69e6 && states[1].first < 4.75e6 ? 1 : 0;
  }
  EXPECT_EQ(starts.size(), 19u);
  EXPECT_EQ(refused, 19);
}

}  // namespace
