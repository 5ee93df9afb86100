// A GERG-2004 gas far from any split at a warm temperature and some 56 kPa: the flash's answer
// is the vapour, and its work, read from the stream's solver's meter, is what a one-phase gas
// costs. The flash's first Newton solve keeps the absent liquid on the pseudo-root of its
// corrected pressure row (packing fraction about 0.2139) while the vapour fraction lies inside;
// each whole step that puts the fraction on 1 lands on the liquid's held row, whose end lies at
// 0.2599 (a residual of -0.177), unless its trial puts the liquid at that end: without it the
// line search cut every step to a tenth and the solve crept (3,900 to 8,400 evaluations a
// flash, f falling a few percent over ten iterations, above the no-headway window's 1 %).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;

namespace {

class GergWarmGas : public testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::gerg); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::gerg); }
  orvantesting::ScopedComponents scoped_;

  // x over GERG-2004's order: CH4, N2, CO2, ...
  static std::unique_ptr<Stream> gas(double P, double T, const std::vector<double>& head) {
    auto s = teststreams::createStream<Stream>("StreamGerg2004LiquidVapor", Defaults("S", "warm"));
    std::vector<double> x(18, 0.0);
    std::copy(head.begin(), head.end(), x.begin());
    teststreams::setFeed(*s, P, T, 0.001, x);
    return s;
  }

  struct Outcome {
    bool right = false;
    long long evaluations = 0;
    std::string why;
  };

  static Outcome flash(double P, double T, const std::vector<double>& head) {
    auto s = gas(P, T, head);
    std::string thrown;
    const long long before = s->solver()->meteredEvaluations();
    const bool finished = teststreams::runFlash(*s, thrown);
    Outcome o;
    o.evaluations = s->solver()->meteredEvaluations() - before;
    if (!finished)
      o.why = thrown;
    else if (!s->errors.value.empty())
      o.why = teststreams::messages(*s);
    else if (teststreams::vapourFraction(*s) != 1.0)
      o.why = "not the vapour";
    else if (!(teststreams::largestResidual(*s) < teststreams::flashTolerance(*s)))
      o.why = "residual above the tolerance";
    else
      o.right = true;
    return o;
  }
};

const double P0 = 1e4 * std::pow(3000.0, 3.0 / 14.0);  // 55,602.9 Pa
const std::vector<double> methaneCo2 = {0.6, 0.0, 0.4};
const std::vector<double> naturalGas = {0.9, 0.05, 0.05};

// Three states where the flash's first Newton solve crept (8,419, 4,637 and 3,891
// evaluations); 27 to 30 with the held trial.
TEST_F(GergWarmGas, KnifeEdgeStatesCostWhatNeighboursCost) {
  struct Case {
    const std::vector<double>* x;
    double T;
  };
  const Case cases[] = {{&methaneCo2, 200.0 + 350.0 * 14.0 / 19.0},
                        {&methaneCo2, 457.895},
                        {&naturalGas, 255.263}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.T << " K");
    const Outcome o = flash(P0, c.T, *c.x);
    EXPECT_TRUE(o.right) << o.why;
    EXPECT_LE(o.evaluations, 400);
  }
}

// The states around both: T in 0.01 K steps over 0.4 K, three pressures, both gases; every
// flash ends on the vapour within the tolerance, at most 400 evaluations (the knife edges cost
// 3,900 to 8,400 without the held trial).
TEST_F(GergWarmGas, DISABLED_SweepAroundTheKnifeEdges) {
  struct Centre {
    const std::vector<double>* x;
    double T;
  };
  const Centre centres[] = {{&methaneCo2, 200.0 + 350.0 * 14.0 / 19.0}, {&naturalGas, 255.263}};
  const double scales[] = {0.8, 1.0, 1.25};
  int flashes = 0, right = 0;
  long long most = 0;
  for (const Centre& c : centres)
    for (const double scale : scales)
      for (int k = -20; k <= 20; ++k) {
        const double T = c.T + 0.01 * k, P = scale * P0;
        SCOPED_TRACE(testing::Message() << T << " K, " << P << " Pa");
        const Outcome o = flash(P, T, *c.x);
        ++flashes;
        EXPECT_TRUE(o.right) << o.why;
        if (o.right) ++right;
        most = std::max(most, o.evaluations);
      }
  EXPECT_EQ(flashes, 246);
  EXPECT_EQ(right, 246);
  EXPECT_LE(most, 400);  // 68
}

}  // namespace
