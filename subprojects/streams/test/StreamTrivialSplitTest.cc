// A vapour fraction specified where the feed is one phase has no answer: the rows of the
// two-fluid flash also hold with both phases the feed itself on one root (x = y, K = 1, any
// fraction), and the flash refuses that end instead of returning it as a split. Peng-Robinson
// natural gas and a CO2-rich gas over the kernel's components, flashed by pressure and vapour
// fraction from 200 K (the feeds of the drums' tests).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"

using teststreams::messages;

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const std::vector<double> natural = {0.05, 0.9, 0.0, 0.05, 0.0};
const std::vector<double> rich = {0.3, 0.65, 0.0, 0.05, 0.0};

class TrivialSplit : public teststreams::WithKernelComponents {};

std::unique_ptr<Stream> pa(const std::vector<double>& z, double P, double T0, double alfa) {
  auto s = teststreams::createStream<Stream>(pr, Orvan::Persistency::Defaults("S", "trivial"));
  teststreams::setFeed(*s, P, T0, 0.001, z);
  dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(alfa);
  s->flashoption = std::string("PA");
  s->go(Calculatable::sequential, 0);
  return s;
}

// The sum of |x_i - y_i| of the stream's two phases.
double apart(Stream& s) {
  auto& two = dynamic_cast<StreamVlTx&>(s);
  auto& x = dynamic_cast<Phase::MassMolarProperties&>(*two.Lphase).x;
  auto& y = dynamic_cast<Phase::MassMolarProperties&>(*two.Vphase).x;
  double d = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) d += std::fabs(x[i].toDouble() - y[i].toDouble());
  return d;
}

}  // namespace

// The feed on one root meets the flash's rows at the vapour fraction specified. The stream's
// own flash refuses that end. Evaluated inside an enclosing solve (a sheet's Newton
// evaluation, which a trial may pass through on its way) it gives its rows without a throw:
// the enclosing solve's end check judges an end there once. A real split evaluated there
// stands.
TEST_F(TrivialSplit, TheOwnFlashRefusesTheFeedOnOneRootAnEvaluationPassesIt) {
  struct Case {
    const std::vector<double>* feed;
    double P, alfa;
    bool same;  // the stream's own flash ends on the feed's one root
  };
  const Case cases[] = {
      {&natural, 120e5, 0.0, true}, {&natural, 100e5, 0.0, true}, {&natural, 60e5, 0.5, true},
      {&natural, 40e5, 0.5, false}, {&rich, 60e5, 1.0, false},
  };
  int refused = 0, stood = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "CO2 " << (*c.feed)[0] << " at " << c.P << " Pa, alfa "
                                    << c.alfa);
    auto s = pa(*c.feed, c.P, 200.0, c.alfa);
    if (c.same) {
      ASSERT_EQ(s->outcome().kind, FlashOutcome::Kind::refused) << messages(*s);
      // On one root as the sweep below counts it: the phases as far apart as the solve's
      // tolerance leaves them (1.8e-9 at 60 bar, its largest residual 7.5e-9).
      ASSERT_LT(apart(*s), 1e-6);
      EXPECT_NO_THROW(s->solveFlash(true, false));
      EXPECT_LT(apart(*s), 1e-6);
      ++refused;
    } else {
      ASSERT_EQ(messages(*s), "");
      ASSERT_GT(apart(*s), 0.1);
      EXPECT_EQ(s->solveFlash(true, false), 0);
      EXPECT_TRUE(s->outcome().succeeded());
      ++stood;
    }
  }
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(stood, 2);
}

// The two gases by pressure and vapour fraction at 40-150 bar, each from 200 K (the drums'
// feed temperature), 240 K and 246.85 K: no success on the feed's one root, and every end
// right (two phases apart, no error, and a fresh PT flash of the feed at its T and P splits
// at the fraction, to 1e-4 at a bubble or dew point) or refused.
TEST_F(TrivialSplit, DISABLED_SweepCounts) {
  int right = 0, refused = 0, failed = 0, trivial = 0, wrong = 0;
  for (const auto* z : {&natural, &rich})
    for (double P : {40e5, 50e5, 60e5, 70e5, 80e5, 90e5, 100e5, 120e5, 150e5})
      for (double alfa : {0.0, 0.5, 1.0})
        for (double T0 : {200.0, 240.0, 246.85}) {
          SCOPED_TRACE(testing::Message() << "CO2 " << (*z)[0] << " at " << P << " Pa, alfa "
                                          << alfa << " from " << T0 << " K");
          auto s = pa(*z, P, T0, alfa);
          const bool ok = s->errors.value.empty();
          if (ok && apart(*s) <= 1e-6) {
            ++trivial;
            ADD_FAILURE() << "a success on the feed's one root at " << s->T.toDouble() << " K";
          } else if (ok) {
            auto q = teststreams::createStream<Stream>(pr,
                                                       Orvan::Persistency::Defaults("Q", "trivial"));
            teststreams::setFeed(*q, P, s->T.toDouble(), 0.001, *z);
            q->flashoption = std::string("PT");
            q->go(Calculatable::sequential, 0);
            const double off = std::fabs(teststreams::vapourFraction(*q) - alfa);
            if (q->errors.value.empty() && off <= (alfa == 0.5 ? 1e-6 : 1e-4)) {
              ++right;
            } else {
              ++wrong;
              ADD_FAILURE() << "fresh PT at " << s->T.toDouble() << " K: fraction off by " << off;
            }
          } else if (s->outcome().kind == FlashOutcome::Kind::refused) {
            ++refused;
          } else {
            ++failed;
          }
        }
  EXPECT_EQ(trivial, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(right, 54);
  // 66 refusals name the feed on one root, where the solve has met its rows; 42 where the
  // solve fails (plateau, iteration limit, no headway) say that no temperature is found at
  // which the feed's split has the fraction.
  EXPECT_EQ(refused, 108);
  EXPECT_EQ(failed, 0);
}
