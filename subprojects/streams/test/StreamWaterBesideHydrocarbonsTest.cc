// Water beside hydrocarbons through the two-fluid streams of the cubic equations and
// GERG-2004 (which splits on Soave-Redlich-Kwong's equilibrium): a liquid of nearly pure
// water lies far from both of Wilson's trial phases, whose substitution runs to the
// hydrocarbons' own liquid or back to the feed, so a gas that condenses water and a hexane or
// heptane liquid that water does not dissolve in were one phase of the feed's composition.
// Methane beside water at 112.8 K splits into a methane liquid and water, at the fraction and
// compositions of the gas on its vapour root beside water (which is no root at 10 bar): the
// split's densities tell them apart.
// Each state flashed PT is either a success whose every phase is stable by the independent
// checker's tangent-plane distance on the library's own equation (no trial below -1e-7), on
// the lowest-Gibbs root of its composition, or an error: where the checker finds no stable
// two-phase split of the feed, or where that split is two liquids, which a liquid-vapour
// stream does not hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "StreamChecks.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/streams/StreamTwo.h"

namespace {

// The 18 GERG-2004 components: CH4 0, n-hexane 9, n-heptane 10, water 15.
constexpr std::size_t ch4 = 0, hexane = 9, heptane = 10, water = 15;

std::vector<double> mixture(std::initializer_list<std::pair<std::size_t, double>> parts) {
  std::vector<double> z(18, 0.0);
  for (const auto& [i, v] : parts) z[i] = v;
  return z;
}

class WaterBesideHydrocarbons : public testing::Test {
protected:
  WaterBesideHydrocarbons() {
    orvantesting::ScopedComponents::install(testmodels::gergComponents());
  }
  orvantesting::ScopedComponents scoped_;
};

struct State {
  const char* name;
  std::vector<double> z;
  double T, P;
  bool twoLiquids = false;  // the stable split is a hydrocarbon liquid beside water
};

struct Outcome {
  bool ok = false;
  double alfa = 0.0, waterInLiquid = 0.0;
  double expected = NAN;  // the vapour fraction of the checker's stable split
  std::string why;        // why a success is wrong or an error unfounded; empty where right
};

template <class Values>
std::vector<double> normalised(const Values& x) {
  std::vector<double> out;
  for (const auto& v : x) out.push_back(v.toDouble());
  return teststreams::normalisedFractions(out);
}

// PT at the state, judged by the independent checker on the stream's vapour model.
Outcome judged(const char* type, const State& st) {
  Outcome o;
  auto s = teststreams::pt(type, st.P, st.T, st.z);
  auto& two = dynamic_cast<StreamVlTx&>(*s);
  auto& eos = dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
  teststreams::EosSplitChecker checker(eos);
  if (!s->errors.value.empty()) {
    double alfa = 0.0;
    if (!st.twoLiquids && teststreams::stableTwoPhaseSplit(checker, st.P, st.T, st.z, alfa))
      o.why = "refused where a split at " + teststreams::number(alfa) +
              " is stable: " + teststreams::messages(*s);
    return o;
  }
  o.ok = true;
  o.alfa = two.Vphase->fraction.toDouble();
  if (o.alfa > 0.0 && o.alfa < 1.0 &&
      !teststreams::stableTwoPhaseSplit(checker, st.P, st.T, st.z, o.expected))
    o.expected = NAN;
  o.waterInLiquid = normalised(two.LphaseGeneric->x)[water];
  if (!(teststreams::largestResidual(*s) < 1e-8)) o.why += "residuals; ";
  for (Phase::Generic* phase : {two.VphaseGeneric, two.LphaseGeneric}) {
    const bool vapour = phase == two.VphaseGeneric;
    if ((vapour ? o.alfa : 1.0 - o.alfa) <= 0.0) continue;
    const std::vector<double> w = normalised(phase->x);
    const double beta = dynamic_cast<Phase::EosInterface&>(phase->model()).beta_.toDouble();
    teststreams::EosSplitChecker::Root lowest;
    if (!checker.lowest(st.P, st.T, w, lowest) || !(std::fabs(lowest.beta - beta) <= 1e-6 * beta))
      o.why += std::string(vapour ? "vapour" : "liquid") + " off its lowest-Gibbs root (" +
               teststreams::number(beta) + " against " + teststreams::number(lowest.beta) + "); ";
    const double least = checker.leastDistance(st.P, st.T, w);
    if (!(least > -1e-7))
      o.why += std::string(vapour ? "vapour" : "liquid") + " not stable (distance " +
               teststreams::number(least) + "); ";
  }
  return o;
}

const char* const types[] = {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor",
                             "StreamGerg2004LiquidVapor"};

// The named states and the pressures around them: no wrong success and no unfounded error.
// CH4/n-hexane/water at 338.4 K and 3.49 bar splits into a vapour (0.961 on SRK and
// GERG-2004) beside a liquid of nearly pure water on every type, at the checker's fraction
// (1e-6).
TEST_F(WaterBesideHydrocarbons, EverySuccessIsStableEveryErrorHasNoSplit) {
  std::vector<State> states;
  for (double P : {2.5e5, 3.0e5, 3.49e5, 5e5, 10e5})
    states.push_back({"CH4 0.7, n-hexane 0.2, water 0.1",
                      mixture({{ch4, 0.7}, {hexane, 0.2}, {water, 0.1}}), 338.4, P});
  for (double P : {2e5, 3.49e5, 6e5})
    states.push_back(
        {"n-hexane 0.8, water 0.2", mixture({{hexane, 0.8}, {water, 0.2}}), 338.4, P, true});
  for (double P : {30e5, 38.2e5})
    states.push_back(
        {"n-heptane 0.54, water 0.46", mixture({{heptane, 0.54}, {water, 0.46}}), 398.19, P, true});
  for (double P : {6e5, 10e5})
    states.push_back({"CH4 0.9, water 0.1", mixture({{ch4, 0.9}, {water, 0.1}}), 112.8, P, true});
  int flashes = 0, successes = 0, wrong = 0;
  for (const char* type : types)
    for (const State& st : states) {
      SCOPED_TRACE(std::string(type) + ", " + st.name + " at " + std::to_string(st.T) + " K, " +
                   std::to_string(st.P) + " Pa");
      ++flashes;
      const Outcome o = judged(type, st);
      successes += o.ok ? 1 : 0;
      if (!o.why.empty()) {
        ++wrong;
        ADD_FAILURE() << o.why;
      }
      if (st.P == 3.49e5 && st.z[ch4] > 0.0) {
        ASSERT_TRUE(o.ok);
        EXPECT_NEAR(o.alfa, o.expected, 1e-6);
        if (std::string(type) != types[0]) {
          EXPECT_NEAR(o.alfa, 0.961, 5e-4);
        }
        EXPECT_GT(o.waterInLiquid, 0.999);
      }
    }
  std::printf("%d flashes, %d successes, %d wrong\n", flashes, successes, wrong);
  EXPECT_EQ(flashes, 36);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
