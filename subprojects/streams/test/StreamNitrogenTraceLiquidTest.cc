// Nitrogen with a trace of isopentane (1e-7 to 1e-5) in the GERG-2004 two-phase stream just
// below nitrogen's vapour pressure. The gas is supersaturated in isopentane, which condenses
// an isopentane-rich liquid of a few 1e-6 of the feed beside it: a pair in equilibrium below
// the feed's Gibbs energy. Yet that pair's gas is unstable: the feed's stable split holds a
// nitrogen-rich liquid of several percent, in which the isopentane dissolves (at 110 K and
// 0.99998 of the vapour pressure, a vapour fraction of 0.922). Each answer is checked by roots,
// stability tests and a split of their own (EosSplitChecker); nitrogen's vapour pressure is
// found from the checker's roots of pure nitrogen, where both have the same Gibbs energy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/streams/Stream.h"

namespace {

using Checker = teststreams::EosSplitChecker;

const char* const gerg = "StreamGerg2004LiquidVapor";
constexpr std::size_t nitrogen = 1, isopentane = 8;

class NitrogenTraceLiquid : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(testmodels::gergComponents());
    holder_ = teststreams::createStream<Stream>("StreamGerg2004Vapor",
                                                Orvan::Persistency::Defaults("H", "store"));
  }
  void TearDown() override { holder_.reset(); }
  Phase::EosInterface& eos() {
    return dynamic_cast<Phase::EosInterface&>(
        dynamic_cast<Phase::Generic&>(*holder_->Tphase).model());
  }
  orvantesting::ScopedComponents scoped_;
  std::unique_ptr<Stream> holder_;
};

std::vector<double> feed(double trace) {
  std::vector<double> z(18, 0.0);
  z[nitrogen] = 1.0 - trace;
  z[isopentane] = trace;
  return z;
}

// Pure nitrogen's vapour pressure at T: the pressure where its light and dense roots have the
// same Gibbs energy, by bisection to 1e-12 of P.
double saturation(Checker& checker, double T) {
  const std::vector<double> pure = feed(0.0);
  double lo = 0.3e6, hi = 3.3e6;
  for (int it = 0; it < 60 && hi - lo > 1e-12 * hi; ++it) {
    const double P = 0.5 * (lo + hi);
    const std::vector<Checker::Root> roots = checker.roots(P, T, pure);
    if (roots.empty()) return NAN;
    // Above the vapour pressure the dense root is the lower; one root alone lies far from
    // it, a liquid (b/v above 0.2) above it.
    const bool above =
        roots.size() == 1 ? roots[0].beta > 0.2 : roots.back().g < roots.front().g;
    (above ? hi : lo) = P;
  }
  return 0.5 * (lo + hi);
}

// The stream's answer against the checker's: right where its residuals meet the flash's
// tolerance and each phase it holds stands on the lowest-Gibbs root of its composition (1e-6
// in beta) and is stable (no trial of the checker's lowers its tangent plane by 1e-7), so
// that no other state of the feed lies lower; where the checker also forms a stable split
// of its own, the vapour fraction is that split's (1e-5). Refused where the stream records
// an error; wrong otherwise, with why.
struct Verdict {
  bool right = false, refused = false;
  std::string why;
};

Verdict judged(Checker& checker, double P, double T, double trace) {
  const std::vector<double> z = feed(trace);
  auto s = teststreams::pt(gerg, P, T, z);
  Verdict v;
  if (!s->errors.value.empty()) {
    v.refused = true;
    v.why = teststreams::messages(*s);
    return v;
  }
  const double a = teststreams::vapourFraction(*s);
  if (!(teststreams::largestResidual(*s) < teststreams::flashTolerance(*s))) v.why += "residual; ";
  for (const char* name : {"Vphase", "Lphase"}) {
    if (!((name[0] == 'V' ? a : 1.0 - a) > 0.0)) continue;
    auto& phase = dynamic_cast<Phase::Generic&>(s->at(name));
    std::vector<double> x;
    for (const Value& xi : phase.x) x.push_back(xi.toDouble());
    x = teststreams::normalisedFractions(x);
    const double beta = dynamic_cast<Phase::EosInterface&>(phase.model()).beta_.toDouble();
    Checker::Root least;
    if (!checker.lowest(P, T, x, least) || !(std::fabs(least.beta - beta) <= 1e-6 * least.beta))
      v.why += std::string(name) + " at beta " + teststreams::number(beta) + " off its lowest root; ";
    if (const double d = checker.leastDistance(P, T, x); !(d >= -1e-7))
      v.why += std::string(name) + " unstable (" + teststreams::number(d) + "); ";
  }
  double alfa = -1.0;
  if (teststreams::stableTwoPhaseSplit(checker, P, T, z, alfa) && !(std::fabs(a - alfa) <= 1e-5))
    v.why += "vapour fraction " + teststreams::number(a) + " against " + teststreams::number(alfa);
  v.right = v.why.empty();
  return v;
}

// The worked example: 1e-6 of isopentane at 0.99998 of nitrogen's vapour pressure. The
// checker's split holds a nitrogen-rich liquid (vapour fraction 0.928, 0.922, 0.912); the
// stream answers that split.
TEST_F(NitrogenTraceLiquid, BelowTheVapourPressureTheNitrogenRichLiquidForms) {
  struct Case {
    double T, alfa;  // K; the checker's vapour fraction, to 1e-3
  } const cases[] = {{106.7, 0.928}, {110.0, 0.922}, {113.6, 0.912}};
  Checker checker(eos());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K");
    const double Psat = saturation(checker, c.T);
    ASSERT_TRUE(std::isfinite(Psat));
    const double P = 0.99998 * Psat;
    double alfa = -1.0;
    ASSERT_TRUE(teststreams::stableTwoPhaseSplit(checker, P, c.T, feed(1e-6), alfa));
    EXPECT_NEAR(alfa, c.alfa, 1e-3);
    const Verdict v = judged(checker, P, c.T, 1e-6);
    EXPECT_TRUE(v.right) << v.why;
  }
}

// At 0.999995 of the vapour pressure, 110 K, more of the nitrogen-rich liquid forms, and its
// composition lies a few 1e-6 from the gas's: two phases on roots apart all the same, which
// the stream answers as its split (not as the feed twice, nor with an error of the rows).
TEST_F(NitrogenTraceLiquid, NearerTheVapourPressureTheSplitIsAnswered) {
  Checker checker(eos());
  const double Psat = saturation(checker, 110.0);
  ASSERT_TRUE(std::isfinite(Psat));
  const Verdict v = judged(checker, 0.999995 * Psat, 110.0, 1e-6);
  EXPECT_TRUE(v.right) << v.why;
}

// 105 to 115 K, 0.99 to 1.0001 of nitrogen's vapour pressure, 1e-7 to 1e-5 of isopentane:
// every state is answered right or refused, none wrong.
TEST_F(NitrogenTraceLiquid, DISABLED_AroundTheVapourPressureSweep) {
  Checker checker(eos());
  int states = 0, right = 0, refused = 0;
  std::vector<std::string> wrong;
  for (double T : {105.0, 107.5, 110.0, 112.5, 115.0}) {
    const double Psat = saturation(checker, T);
    ASSERT_TRUE(std::isfinite(Psat)) << T;
    for (double share : {0.99, 0.995, 0.999, 0.9999, 0.99998, 0.999995, 1.0, 1.0001})
      for (double trace : {1e-7, 1e-6, 1e-5}) {
        ++states;
        const Verdict v = judged(checker, share * Psat, T, trace);
        right += v.right;
        refused += v.refused;
        if (!v.right && !v.refused)
          wrong.push_back(teststreams::number(T) + " K, " + teststreams::number(share) +
                          " of the vapour pressure, " + teststreams::number(trace) + ": " + v.why);
      }
  }
  EXPECT_EQ(states, 5 * 8 * 3);
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(right, states);
  EXPECT_EQ(refused, 0);
}

}  // namespace
