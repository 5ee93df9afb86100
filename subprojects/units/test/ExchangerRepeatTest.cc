// An exchanger calculated again after its hot outlet's temperature moves below the hot
// gas's dew point gives what a fresh exchanger gives: the hot outlet's vapour fraction to
// the flash's tolerance, or the same error. The exchanger's duty estimate flashes the hot
// outlet at the cold inlet's temperature, from the last calculation's outlet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Mass.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;

namespace {

// CO2, CH4, H2O, N2, O2.
const std::vector<double> naturalGas = {0.05, 0.9, 0.0, 0.05, 0.0};
const std::vector<double> nitrogen = {0.0, 0.0, 0.0, 1.0, 0.0};
const char* const pr = "StreamPengRobinsonLiquidVapor";

struct Unit {
  std::unique_ptr<Exchanger> x;
  std::unique_ptr<Stream> hi, ci, ho, co;
};

// The natural gas at 30 bar and 220 K cooled by nitrogen at 10 bar and 120 K to hotT.
Unit exchanger(double hotT) {
  Unit u;
  std::unique_ptr<Node> node(
      NodeFactory().create("Exchanger", Defaults("X", "exchanger"), 0, nullptr, nullptr, nullptr));
  u.x.reset(dynamic_cast<Exchanger*>(node.release()));
  u.hi = stream("HI", pr);
  u.ci = stream("CI", pr);
  u.ho = stream("HO", pr);
  u.co = stream("CO", pr);
  connect(*u.x, *u.hi, "hotin");
  connect(*u.x, *u.ci, "coldin");
  connect(*u.x, *u.ho, "hotout");
  connect(*u.x, *u.co, "coldout");
  setState(*u.hi, 30e5, 220.0, 0.02, naturalGas);
  setState(*u.ci, 10e5, 120.0, 0.1, nitrogen);
  u.x->option = std::string("Thot");
  u.x->hotT = Value(hotT, "K");
  return u;
}

double vapourFraction(Stream& s) {
  Phase::Mass* v = s.findPhase(Orvan::Utility::PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

class ExchangerRepeat : public testrouting::WithKernelComponents {};

// The hot outlet at 195 K (all vapour), then at 185, 181 and 178 K (two phases), in each
// mode of a lone unit's calculation.
TEST_F(ExchangerRepeat, HotOutletBelowTheDewPointEqualsAFreshExchanger) {
  int count = 0, differ = 0;
  for (const Calculatable::SolutionMode mode : {Calculatable::automatic, Calculatable::sequential})
    for (const double to : {185.0, 181.0, 178.0}) {
      SCOPED_TRACE(std::to_string(to) + " K, mode " + std::to_string(static_cast<int>(mode)));
      Unit fresh = exchanger(to);
      fresh.x->go(mode, 0);
      Unit u = exchanger(195.0);
      u.x->go(mode, 0);
      ASSERT_TRUE(u.x->errors.value.empty()) << u.x->errors.value.front();
      u.x->resetErrors();
      u.x->hotT = Value(to, "K");
      u.x->go(mode, 0);
      ++count;
      const bool freshFailed = !fresh.x->errors.value.empty();
      EXPECT_FALSE(freshFailed) << fresh.x->errors.value.front();
      EXPECT_GT(vapourFraction(*fresh.ho), 0.0);
      EXPECT_LT(vapourFraction(*fresh.ho), 1.0);
      const bool same =
          freshFailed ? !u.x->errors.value.empty()
                      : u.x->errors.value.empty() &&
                            std::fabs(vapourFraction(*u.ho) - vapourFraction(*fresh.ho)) <= 1e-7;
      EXPECT_TRUE(same) << vapourFraction(*u.ho) << " against " << vapourFraction(*fresh.ho);
      if (!same) ++differ;
    }
  EXPECT_EQ(count, 6);
  EXPECT_EQ(differ, 0);
}

// A set point swept from the hot gas all vapour down into two phases (Thot), and the
// nitrogen's outlet swept up to where the hot gas still heats it (Tcold), each calculated
// fresh in each mode: every calculation succeeds, and its set-point outlet is the lone flash
// of its inlet at that temperature (vapour fraction to 1e-7).
TEST_F(ExchangerRepeat, ASetPointSweptOverItsRangeSucceedsInEveryMode) {
  struct Case {
    const char* option;
    double from, to, step;
  };
  const Case cases[] = {{"Thot", 214.0, 176.0, -2.0}, {"Tcold", 122.0, 178.0, 8.0}};
  int count = 0, failed = 0, differ = 0;
  for (const Calculatable::SolutionMode mode : {Calculatable::automatic, Calculatable::sequential})
    for (const Case& c : cases)
      for (double t = c.from; c.step < 0.0 ? t >= c.to : t <= c.to; t += c.step) {
        SCOPED_TRACE(std::string(c.option) + " " + std::to_string(t) + " K, mode " +
                     std::to_string(static_cast<int>(mode)));
        const bool hot = std::string(c.option) == "Thot";
        Unit u = exchanger(195.0);
        u.x->option = std::string(c.option);
        (hot ? u.x->hotT : u.x->coldT) = Value(t, "K");
        u.x->go(mode, 0);
        ++count;
        if (!u.x->errors.value.empty()) {
          ++failed;
          ADD_FAILURE() << u.x->errors.value.front();
          continue;
        }
        std::unique_ptr<Stream> alone = stream("A", pr);
        setState(*alone, hot ? 30e5 : 10e5, t, hot ? 0.02 : 0.1, hot ? naturalGas : nitrogen);
        Stream& out = hot ? *u.ho : *u.co;
        const bool same = std::fabs(out.T.toDouble() - t) <= 1e-6 &&
                          std::fabs(vapourFraction(out) - vapourFraction(*alone)) <= 1e-7;
        EXPECT_TRUE(same) << out.T.toDouble() << " K, vapour fraction " << vapourFraction(out)
                          << " against " << vapourFraction(*alone);
        if (!same) ++differ;
      }
  EXPECT_EQ(count, 2 * (20 + 8));
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(differ, 0);
}

}  // namespace
