// Methane with 5 % N2 or CO2 in the Soave-Redlich-Kwong streams (with and without an inert
// solid) as compressed and near-critical liquids. At 173 K and 35 bar with N2 the absent
// vapour, nitrogen-rich, has a root of its kind just below the end of its branch, where its
// raw pressure rises to 1.0003 P and falls back through P before the next point of a scan
// of the raw pressure. The judge puts the absent phase on that root; a point of the scan off
// it leaves the vapour's pressure row 2.2e-3 off and the flash without an answer. Each
// answer is checked by roots and stability tests of their own (EosSplitChecker): the feed
// is one phase on its lowest-Gibbs root, and the stream holds it there.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/Stream.h"

namespace {

class NearCriticalHeldVapour : public teststreams::WithKernelComponents {
protected:
  void SetUp() override {
    teststreams::WithKernelComponents::SetUp();
    holder_ = teststreams::createStream<Stream>("StreamKwongRedlichSoaveVapor",
                                                Orvan::Persistency::Defaults("H", "store"));
  }
  void TearDown() override { holder_.reset(); }
  Phase::EosInterface& eos() {
    return dynamic_cast<Phase::EosInterface&>(
        dynamic_cast<Phase::Generic&>(*holder_->Tphase).model());
  }
  std::unique_ptr<Stream> holder_;
};

// CO2, CH4, H2O, N2, O2.
const std::vector<double> n2 = {0.0, 0.95, 0.0, 0.05, 0.0};

struct State {
  const std::vector<double>* z;
  double T, P;  // K, bar
};

const std::vector<double> co2 = {0.05, 0.95, 0.0, 0.0, 0.0};

// States of the fine sweep over these feeds that ended with an error in both streams: the
// compressed liquid at 173 K, and the near-critical liquids whose absent vapour's composition
// crosses its mechanical-critical temperature from step to step, where the end of the
// vapour's branch meets the critical density from below.
const State states[] = {
    {&n2, 173.0, 35.0},  {&co2, 194.0, 48.0}, {&co2, 194.0, 49.0}, {&co2, 194.0, 50.0},
    {&co2, 194.0, 51.0}, {&co2, 194.0, 52.0}, {&co2, 194.0, 53.0}, {&co2, 194.0, 54.0},
    {&n2, 186.0, 46.0},  {&n2, 186.0, 47.0},  {&n2, 186.0, 48.0},  {&n2, 186.0, 49.0},
    {&n2, 186.0, 50.0},
};

// Every state is answered in both streams as the one phase of the feed's lowest-Gibbs root
// (its molar volume to 1e-8), which no trial phase of the checker's lowers by 1e-7.
TEST_F(NearCriticalHeldVapour, CompressedLiquidsAreAnsweredOnTheirRoot) {
  int answered = 0;
  for (const State& c : states) {
    SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(c.P) + " bar");
    const double P = c.P * 1e5;
    teststreams::EosSplitChecker checker(eos());
    teststreams::EosSplitChecker::Root feed;
    ASSERT_TRUE(checker.lowest(P, c.T, *c.z, feed));
    ASSERT_GT(checker.leastDistance(P, c.T, *c.z), -1e-7);
    std::vector<Value> zv;
    for (double v : *c.z) zv.push_back(Value(v));
    std::vector<double> lnphi(c.z->size());
    const double rho = eos().lnphiAt(P, c.T, Vector(zv), feed.beta, lnphi);
    for (const char* type :
         {"StreamKwongRedlichSoaveLiquidVapor", "StreamKwongRedlichSoaveLiquidSolidVapor"}) {
      SCOPED_TRACE(type);
      auto s = teststreams::pt(type, P, c.T, *c.z);
      EXPECT_EQ(teststreams::messages(*s), "");
      if (!s->errors.value.empty()) continue;
      const double a = teststreams::vapourFraction(*s);
      EXPECT_TRUE(a == 0.0 || a == 1.0) << a;
      EXPECT_NEAR(teststreams::total(*s).v.toDouble() * rho, 1.0, 1e-8);
      ++answered;
    }
  }
  EXPECT_EQ(answered, 2 * 13);
}

}  // namespace
